#pragma once
// PDV_VD_CONS_OPER, "PDV - Consulta valores por operador": one operator's
// totals of a store day on the store connection of PDV_MOV. The sums live in
// ValoresOperador; the window keeps no state beyond its lists.
#include <QDialog>
#include <QMap>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace tarimo {

struct TotaisOperador;

inline const QString TituloValoresOperador = QStringLiteral("PDV - Consulta valores por operador");

class JanelaValoresOperador : public QDialog {
    Q_OBJECT
public:
    // cdFilialLoja: the branch whose store the store connection serves.
    explicit JanelaValoresOperador(qint32 cdFilialLoja, QWidget* pai = nullptr);

    // The load: top left corner, the central connection when it is not open,
    // the user's branches, Limpar.
    void carrega();

    void Limpar();
    bool Valida();
    void Pesquisar();
    void Fechar();

    // Click handlers (the entry's selection has already been toggled).
    void FilialClick(int indice);
    void CaixaClick(int indice);
    void OperadorClick(int indice);

    // Fill the lists (item data in Qt::UserRole). extra: fixed program text
    // appended with AND.
    void Carrega_Pdv_Cx_Filial(QListWidget* lista, qint32 cdFilial, bool selecionado = false,
                               const QString& condicaoExtra = QString());
    void Carrega_Pdv_Cx_Oper(QListWidget* lista, qint32 cdFilial, const QList<qint32>& caixas, const QDate& dia,
                             bool selecionado = false, const QString& condicaoExtra = QString());

private:
    void montaControles();
    void zeraValores();
    void mostra(const TotaisOperador& t);
    QDate dia() const;

    qint32 cdFilialLoja_;
    QListWidget* lstFilial_ = nullptr;
    QListWidget* lstCx_ = nullptr;
    QListWidget* lstOperadores_ = nullptr;
    QLineEdit* mskDtMov_ = nullptr;
    QGroupBox* frmOperador_ = nullptr;
    QMap<QString, QLabel*> valores_;
};

// What CmdValoresOperador of PDV_MOV runs: the window, modally.
void AbreValoresOperador(QWidget* pai, qint32 cdFilialLoja);

} // namespace tarimo
