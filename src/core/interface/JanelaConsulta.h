#pragma once
// GLB_CONSULTA: the generic search window. Configured by a DefinicaoConsulta
// (DefinicaoConsulta.h), it lists at most 1000 rows, filters them by text,
// number, date range or value range, sorts them by a click on a header, and
// hands back one row (mode 0: estado().retornos) or the marked rows (modes 1
// and 2: estado().itensMarcados, see ItemMarcado()).
//
// Callers normally use AbreConsulta(); the window is shown through
// dialogos().executaModal, so tests drive it by its controls' object names or
// through the public slots below.
#include <QDialog>
#include <QList>
#include <QStringList>
#include <QTimer>

#include "core/dados/Dados.h"
#include "core/interface/DefinicaoConsulta.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QKeyEvent;

namespace tarimo {

// A store data source that exists but could not be opened (%1 = its name).
inline const QString MsgPesquisaSemFonte =
    QStringLiteral("Não foi possível pesquisar na fonte de dados %1 (banco de dados do P.D.V.).");

class Grade;

class JanelaConsulta : public QDialog {
    Q_OBJECT
public:
    explicit JanelaConsulta(QWidget* pai = nullptr);
    ~JanelaConsulta() override;

    // Takes the search definition and prepares the window (also empties the
    // return values and the marked items).
    void InicializaVariaveis_Pesq(const DefinicaoConsulta& definicao);
    // Shows the text in LBL_INFO_ADICIONAIS when it is not blank.
    void IniciaLabelInformacao(const QString& strMensagem);

    const DefinicaoConsulta& definicao() const { return definicao_; }
    Grade& grade() const { return *grade_; }
    // The marking list: per entry, column 0 and its sub-items.
    const QList<QStringList>& marcados() const { return marcados_; }
    // The one-second timer of the not-found notice.
    const QTimer& temporizadorAviso() const { return aviso_; }
    // The grid row whose choice a Enter or double click would make.
    int linhaCorrente() const;

public slots:
    void pesquisa();              // CMD_PESQ
    void trocaCampo(int indice);  // CBO_CAMPOS
    void escolheLinha(int linha); // double click or Enter on a data row
    void marcaTodos();            // CMD_CONFIRMA_TODOS
    void lembraItem(int indice);  // click on a marking-list entry
    void desmarcaItem();          // CMD_DESMARCAITEM
    void desmarcaTodos();         // CMD_DESMARCATODOS
    void confirma();              // CMD_CONFIRMA
    void cancela();               // CMD_CANCELA
    void copia();                 // cmdCopiar

protected:
    void done(int resultado) override;
    void closeEvent(QCloseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    class FiltroTeclas;
    friend class FiltroTeclas;
    bool teclaPrevia(QWidget* alvo, QKeyEvent* tecla);

    void monta();
    void combina(bool ligado);
    EntradaPesquisa entrada() const;
    bool executa(ResultadoSql& resultado, const FiltroPesquisa& filtro);
    void mostraResultado(const ResultadoSql& resultado, const QDateTime& inicio);
    void naoEncontrado();
    void focaEntrada();
    bool adicionaMarcado(int linha, bool avisa);
    void atualizaListaMarcados();
    void fechamento();
    QDate hojeServidor() const;

    DefinicaoConsulta definicao_;
    QList<CampoPesquisa> campos_;
    QList<QStringList> marcados_;
    int itemLembrado_ = -1;
    int campoAnterior_ = -1;
    int colunaDestaque_ = 0;
    bool fechado_ = false;
    ResultadoSql resultado_;
    QTimer aviso_;

    QFrame* frame1_ = nullptr;
    QLabel* label4_ = nullptr;
    QComboBox* campos_Box_ = nullptr;
    QFrame* frame5_ = nullptr;
    QLabel* lblCampoPesq_ = nullptr;
    QLineEdit* procura_ = nullptr;
    QCheckBox* iniciado_ = nullptr;
    QFrame* frame2_ = nullptr;
    QLabel* label9_ = nullptr;
    QLineEdit* dt1_ = nullptr;
    QLabel* label2_ = nullptr;
    QLineEdit* dt2_ = nullptr;
    QFrame* frame4_ = nullptr;
    QLineEdit* valor1_ = nullptr;
    QLineEdit* valor2_ = nullptr;
    QCheckBox* combinar_ = nullptr;
    QCheckBox* somenteAtivos_ = nullptr;
    QCheckBox* concorrentes_ = nullptr;
    QCheckBox* cpfsDuplicados_ = nullptr;
    QCheckBox* somenteKit_ = nullptr;
    QLabel* lblTipo_ = nullptr;
    QComboBox* tipoMov_ = nullptr;
    QPushButton* pesq_ = nullptr;
    QPushButton* copiar_ = nullptr;
    Grade* grade_ = nullptr;
    QFrame* framAviso_ = nullptr;
    QFrame* frame3_ = nullptr;
    QTreeWidget* lista_ = nullptr;
    QPushButton* confirmaTodos_ = nullptr;
    QPushButton* desmarcaTodos_ = nullptr;
    QPushButton* desmarcaItem_ = nullptr;
    QPushButton* confirma_ = nullptr;
    QPushButton* cancela_ = nullptr;
    QLabel* qtReg_ = nullptr;
    QLabel* tmp_ = nullptr;
    QLabel* infoAdicionais_ = nullptr;
};

// Opens the search window modally for a definition; true when the user chose
// a row (mode 0) or confirmed marked rows (modes 1 and 2). The choice is in
// estado().retornos / estado().itensMarcados either way.
bool AbreConsulta(const DefinicaoConsulta& definicao, QWidget* pai = nullptr);

} // namespace tarimo
