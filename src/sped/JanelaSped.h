#pragma once
// FRM_PIS_COFINS, "Sped Pis Cofins - Ajustes": the economic group, its
// branches and a period; five occurrence types, each with its tab, grid,
// search and save. This class holds the frame (filters, validation, dispatch,
// row selection, progress, copy, help); the missing summary maps are searched
// and saved through MapasResumo.
#include <QDate>
#include <QDialog>
#include <QList>
#include <functional>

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
inline const QString MsgSemRegistros = QStringLiteral("Não há Registros para estes parâmetros.");
inline const QString TextoSelecionarTodos = QStringLiteral("Selecionar todos os registros");

// Opens the help page (tests replace it; failures are ignored).
std::function<void(const QString& endereco)>& abridorPaginaAjuda();
// The help page: [Outros Parametros] "Pagina Ajuda Sped" when set, otherwise
// the Portuguese page shipped with the program (written out on first use).
QString EnderecoPaginaAjuda();
void AbrePaginaAjuda();

class JanelaSped : public QDialog {
    Q_OBJECT
public:
    explicit JanelaSped(QWidget* pai = nullptr);
    ~JanelaSped() override;

    // The load: central connection, company 1, caption, default branch,
    // catalogue, Limpar. false when the connection could not be opened.
    bool carrega();

    bool Valida();
    void Limpar();
    void Desabilita_Frm();
    void Libera_Frm();
    void Fechar();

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
    void mostraContagem(int quantidade);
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
    QList<Grade*> grades_;
    QList<SelecaoGrade*> selecoes_;
    QList<QCheckBox*> todos_;
    QDate dataServidor_;
    QList<DiaSemMapa> mapas_; // the rows of FLEX_MAPAS_N, by the index in its hidden column
};

} // namespace tarimo
