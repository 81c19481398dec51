#pragma once
// PDV_VD_CONS_OPER_DIG, "PDV - Digitação de consolidação Caixa": connects to a
// store through its data source, compares a cash desk's day sales with the
// store's day consolidation and writes the keyed consolidation. The reads and
// the write live in ConsolidacaoDigitada.
#include <QWidget>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarimo {

inline const QString TituloConsolidacaoDigitada = QStringLiteral("PDV - Digitação de consolidação Caixa");
inline const QString CaptionConectarDig = QStringLiteral("Con&ectar");
inline const QString CaptionDesconectarDig = QStringLiteral("&Desconectar");

class JanelaConsolidacaoDigitada : public QWidget {
    Q_OBJECT
public:
    explicit JanelaConsolidacaoDigitada(QWidget* pai = nullptr);

    // The load: central connection, centre, version, Limpar, the branches
    // (branch 1 preselected), then the login, since the write records the
    // logged-in user.
    void carrega();
    // The login step of the load; production shows GLB_LOGIN (MostraLogin).
    void defineLogin(std::function<void()> login) { login_ = std::move(login); }

    // Window-command convention.
    bool Valida();
    void Limpar();
    void Excluir();
    void Gravar();
    // Returns the new action mode: 1 becomes 2 (frame enabled); 2 and 4 save
    // with the window disabled; anything else becomes 1.
    int Acao_momento(int modo);
    void Libera_Frm();
    void Desabilita_Frm();
    void Fechar();

    void Conecta();
    void Pesquisa_Movimento_Dia();
    void GravaConsolidacaoDigitada();

private:
    void montaControles();
    void formataValor();
    qint32 filialEscolhida() const;
    qint32 caixaEscolhido() const;
    QDate dia() const;

    std::function<void()> login_;
    QGroupBox* frame_ = nullptr;
    QComboBox* cboFiliais_ = nullptr;
    QComboBox* cboCaixa_ = nullptr;
    QPushButton* cmdCon_ = nullptr;
    QPushButton* cmdPesq_ = nullptr;
    QPushButton* cmdGravar_ = nullptr;
    QLabel* lblFilial_ = nullptr;
    QLineEdit* mskDtMov_ = nullptr;
    QLineEdit* txtCupomIni_ = nullptr;
    QLineEdit* txtCupomFim_ = nullptr;
    QLineEdit* txtVlrVdLiq_ = nullptr;
    QLabel* lblVdLiquidaInf_ = nullptr;
    QLabel* lblDif_ = nullptr;
    QLabel* lblVersao_ = nullptr;
};

} // namespace tarimo
