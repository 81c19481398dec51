#pragma once
// The error window GLB_ERR_SIST: explanation, last statement on request, the
// failure's code and text in an expandable details area, and the buttons that
// give the user's choice back to TrataErro.
#include <QDialog>
#include <QPixmap>

#include "core/erros/TrataErro.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace tarimo {

class JanelaErroSistema : public QDialog {
    Q_OBJECT
public:
    // 1 twip = 1/15 pixel at 96 dpi
    static constexpr int AlturaRecolhida = 2925 / 15;
    static constexpr int AlturaExpandida = 8490 / 15;
    static constexpr int Largura = 7200 / 15;

    explicit JanelaErroSistema(QWidget* pai = nullptr);

    void preenche(const DadosJanelaErro& dados);
    // "CANCELAR" until a button says otherwise
    QString escolha() const { return escolha_; }
    bool expandida() const { return height() >= AlturaExpandida; }

    // 32 by 32: a red disc with a white cross
    static QPixmap figuraErro();

public slots:
    void alternaDetalhes();
    void done(int resultado) override;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void escolhe(const QString& escolha, int resultado);
    void defineAltura(int altura);

    QLabel* lblNmTela_;
    QLabel* imgFigura_;
    QPlainTextEdit* lblErro_;
    QLabel* lblVersion_;
    QLabel* lblMotivo_;
    QPushButton* btnSql_;
    QPushButton* btnRepetir_;
    QPushButton* btnCancelar_;
    QPushButton* btnAbortar_;
    QPushButton* btnDetalhes_;
    QPushButton* btnParamConexao_;
    QPlainTextEdit* txtErro_;
    QTimer* timer1_;
    QString ultimaInstrucao_;
    QString escolha_ = QStringLiteral("CANCELAR");
};

} // namespace tarimo
