#pragma once
// PDV_MOV, "Conferência de movimento de lojas x Matriz": one branch, one cash
// desk and one day of a store's movement against the head office. The window
// only wires its controls: the store link and the comparisons live in
// LigacaoLoja and Conferencia, shared with the command line.
#include <QColor>
#include <QWidget>
#include <optional>

#include "pos_check/Conferencia.h"
#include "pos_check/LigacaoLoja.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace tarimo {

class Grade;

inline const QString TituloPdvMov = QStringLiteral("Conferência de movimento de lojas x Matriz");
inline const QString CaptionConectar = QStringLiteral("&Conectar");
inline const QString CaptionDesconectar = QStringLiteral("&Desconectar");
inline const QString CaptionLblCriarUma = QStringLiteral(
    "A conexão com o banco de dados da loja será feita através da configuração de banco no Módulo Config");

// Tabs of SSTab1.
namespace AbaPdvMov {
inline constexpr int Fiscal = 0, NaoFiscal = 1, Mfd = 2, Receitas = 3, Recebimentos = 4, DebitosCrediario = 5;
}

class JanelaPdvMov : public QWidget {
    Q_OBJECT
public:
    explicit JanelaPdvMov(QWidget* pai = nullptr);
    ~JanelaPdvMov() override;

    // The window's load: the central connection from VELA2.ini (when it is
    // not open yet), top left corner, blank date box, Limpar. false when the
    // central connection could not be opened.
    bool carrega();

    // Connected exactly when the caption of Cmd_Con is not "&Conectar".
    bool conectada() const;

    // Procedures other windows and later actions call.
    void Limpar();
    void BuscaDadosFilial();
    // CMD_PESQ: validation, then every list of the search in order.
    void Pesquisar();
    bool Busca_Pdv_Vd();
    bool Busca_Pdv_Vd_Nao_Fiscal();
    bool Busca_Pdv_Vd_Nao_Fiscal_Rec();
    bool Busca_Pdv_Vd_Receita();
    bool BuscaDebCrediario();

    // Row 0 means the last row. Pinta_Row also makes the row bold.
    static void Pinta_Row(Grade& grade, const QColor& cor, int linha);
    // Row 0: every cell of the column whose text is a number greater than 0.
    static void Pintar_Celulas_Flex(Grade& grade, int coluna, const QColor& cor, int linha);

    // The legend colours (back colour of Label7, Label8 and Label12).
    QColor corPendencia() const;
    QColor corCancelado() const;
    QColor corAtencao() const;

    // The search's filter as the controls hold it now.
    FiltroConferencia filtro() const;
    // The filter of the last search, kept with its results; empty before a
    // search and as soon as a filter box is edited afterwards. The repairs
    // act on this, never on the boxes.
    std::optional<FiltroConferencia> filtroPesquisado() const { return pesquisado_; }

private:
    void montaControles();
    void conectaOuDesconecta();
    void testaTodasFiliais();
    ProvaLoja provaLoja(const ParametrosLoja& parametros, MensagemFalhaLoja* falha);
    bool ValidaPesquisa();
    void abaSelecionada(int indice);
    void mostraLista(Grade& grade, const ResultadoLista& resultado);
    void habilitaJanela(bool habilita);
    bool eventFilter(QObject* alvo, QEvent* evento) override;
    void filtroAlterado();
    void limpaResultados();
    FiltroConferencia filtroBusca() const { return pesquisado_.value_or(filtro()); }

    QLineEdit* txtFilial_ = nullptr;
    QLabel* lblFilial_ = nullptr;
    QPushButton* cmdCon_ = nullptr;
    QLabel* lblCriarUma_ = nullptr;
    QPushButton* cmdExecutar_ = nullptr;
    QPushButton* cmdValoresOperador_ = nullptr;
    QComboBox* cboCaixa_ = nullptr;
    QLineEdit* txtCupomIni_ = nullptr;
    QLineEdit* txtCupomFim_ = nullptr;
    QLineEdit* mskDtIni_ = nullptr;
    QPushButton* cmdPesq_ = nullptr;
    QGroupBox* frame2_ = nullptr;
    QLabel* lblVlrVendaLiquida_ = nullptr;
    QPlainTextEdit* txtUuid_ = nullptr;
    QPushButton* cmdReenviar_ = nullptr;
    QTabWidget* ssTab1_ = nullptr;
    Grade* gradeFiscal_ = nullptr;
    Grade* gradeNaoFiscal_ = nullptr;
    Grade* gradeMfd_ = nullptr;
    Grade* gradeReceitas_ = nullptr;
    Grade* gradeRecebimentos_ = nullptr;
    Grade* gradeDebitos_ = nullptr;
    QLabel* lblArquivoMfd_ = nullptr;
    QLabel* label7_ = nullptr;
    QLabel* label8_ = nullptr;
    QLabel* label12_ = nullptr;
    QLabel* lblTotVdLiq_ = nullptr;
    QLabel* lblTotVdTarimo_ = nullptr;
    QLabel* lblTotIssqn_ = nullptr;
    QPushButton* cmdCorrigirConsldVd_ = nullptr;
    bool ocupada_ = false; // a search runs: tab clicks load nothing
    std::optional<FiltroConferencia> pesquisado_;
};

} // namespace tarimo
