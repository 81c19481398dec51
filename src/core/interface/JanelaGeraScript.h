#pragma once
// FRM_GERASCRIPT, "Gerar Script": the creation script of one central table,
// written to "<table>.sql" in the user's Documents folder.
#include <QWidget>

class QLineEdit;

namespace tarimo {

class JanelaGeraScript : public QWidget {
    Q_OBJECT
public:
    explicit JanelaGeraScript(QWidget* pai = nullptr);

    bool carrega();
    // The button: the path written, or empty when nothing was.
    QString GeraScript();

private:
    QLineEdit* txtTbl_;
};

} // namespace tarimo
