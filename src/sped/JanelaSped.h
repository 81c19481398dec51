#pragma once
// FRM_PIS_COFINS, "Sped Pis Cofins - Ajustes": the economic group, its
// branches and a period; five occurrence types, each with its tab, grid,
// search and save. This class holds the frame (filters, validation, dispatch,
// progress, labels, copy, help) and tab 0, the missing summary maps searched
// and saved through MapasResumo; tabs 1 to 4 live in their own classes
// (AbaParticipantes, AbaChaves, AbaCanceladas, AbaSeries) and reach the frame
// through MolduraSped.
#include <QDate>
#include <QDialog>
#include <QList>
#include <functional>

#include "sped/AbaSped.h"
#include "sped/FiltrosSped.h"
#include "sped/MapasResumo.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace tarimo {

class Grade;
class SelecaoGrade;

inline const QString TituloSped = QStringLiteral("Sped Pis Cofins - Ajustes");

// Opens the help page (tests replace it; failures are ignored).
std::function<void(const QString& endereco)>& abridorPaginaAjuda();
// The help page: [Outros Parametros] "Pagina Ajuda Sped" when set, otherwise
// the Portuguese page shipped with the program (written out on first use).
QString EnderecoPaginaAjuda();
void AbrePaginaAjuda();

class JanelaSped : public QDialog, public MolduraSped {
    Q_OBJECT
public:
    explicit JanelaSped(QWidget* pai = nullptr);
    ~JanelaSped() override;

    // The load: central connection, company 1, caption, default branch,
    // catalogue, Limpar. false when the connection could not be opened.
    bool carrega();

    bool Valida() override;
    void Limpar();
    void Desabilita_Frm() override;
    void Libera_Frm() override;
    void Fechar();

    // What the tabs use of the frame.
    FiltroSped filtro() const override;
    QList<QPair<qint32, bool>> entradasFiliais() const override;
    QLabel* lblInfo() const override { return lblInfo_; }
    QLabel* lblTmp() const override { return lblTmp_; }
    QLabel* lblQtd() const override { return lblQtd_; }
    QProgressBar* pb() const override { return pb_; }
    void habilitaGravar(bool habilita) override;
    bool gravarHabilitado() const override;
    void mostraAba(TipoOcorrencia tipo) override;
    void LimparJanela() override { Limpar(); }
    void pesquisarDeNovo() override { pesquisar(); }
    void reiniciaCancelamento() override;
    // The tab of an occurrence type (nullptr for the maps, which the frame holds).
    AbaSped* aba(TipoOcorrencia tipo) const;

    void pesquisar();
    void gravar();
    void mudarUsuario();
    void copiar();

    TipoOcorrencia tipo() const;
    Grade* grade(TipoOcorrencia tipo) const;
    SelecaoGrade* selecao(TipoOcorrencia tipo) const;
    QDate dataFallback() const { return dataServidor_; }

    // Part of the maps' search and save.
    void BuscaMapasNaoGravados();
    void GravaMapasNaoGravados();

private:
    bool eventFilter(QObject* alvo, QEvent* evento) override;
    void grupoClicado(int linha);
    void tipoEscolhido(TipoOcorrencia tipo);
    void corrigeData(QLineEdit* caixa);
    void mostraContagem(int quantidade, bool quatroDigitos = false);
    QList<qint32> filiaisMarcadas() const;
    qint32 grupoSelecionado() const;

    QWidget* frame_ = nullptr;
    QListWidget* lstGrpEcon_ = nullptr;
    QListWidget* lstFilial_ = nullptr;
    QCheckBox* chkTodasFiliais_ = nullptr;
    QLineEdit* mskDtInicial_ = nullptr;
    QLineEdit* mskDtFinal_ = nullptr;
    QList<QRadioButton*> opcoes_;
    QPushButton* cmdPesq_ = nullptr;
    QPushButton* cmdCorrige_ = nullptr;
    QPushButton* btnLogar_ = nullptr;
    QPushButton* cmdCopiar_ = nullptr;
    QTabWidget* ssTab_ = nullptr;
    QProgressBar* pb_ = nullptr;
    QLabel* lblInfo_ = nullptr;
    QLabel* lblTmp_ = nullptr;
    QLabel* lblQtd_ = nullptr;
    QLabel* label14_ = nullptr;
    Grade* gradeMapas_ = nullptr;
    SelecaoGrade* selecaoMapas_ = nullptr;
    QCheckBox* todosMapas_ = nullptr;
    QList<AbaSped*> abas_; // tabs 1 to 4, in the order of the tab control
    QDate dataServidor_;
    QList<DiaSemMapa> mapas_; // the rows of FLEX_MAPAS_N, by the index in its hidden column
};

} // namespace tarimo
