#pragma once
// One tab of FRM_PIS_COFINS: its controls, its grid(s) and their selection
// rules, its search and its save. The tab reaches the frame (filters,
// validation, progress, labels, the Gravar button) through MolduraSped, so the
// frame stays a frame and each tab lives in its own file.
#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

#include "sped/FiltrosSped.h"

class QLabel;
class QProgressBar;

namespace tarimo {

class Grade;
class SelecaoGrade;

// Light red of the legend "CPF ou CNPJ inválido" (12632319) and the light
// green of the central columns of the cancelled invoices (12648384).
inline const QColor CorDocumentoInvalido(0xFF, 0xC0, 0xC0);
inline const QColor CorColunasTarimo(0xC0, 0xFF, 0xC0);

inline const QString MsgSemRegistros = QStringLiteral("Não há Registros para estes parâmetros.");
inline const QString TextoSelecionarTodos = QStringLiteral("Selecionar todos os registros");
inline const QString MsgNaoFoiPossivelGravar = QStringLiteral("Não foi possível gravar o(s) registro(s).");

struct FiltroSped {
    QDate de;
    QDate ate;
    QList<qint32> filiais; // the ticked branches, in list order
    qint32 grupo = 0;
};

// What a tab uses of the window frame.
class MolduraSped {
public:
    virtual ~MolduraSped() = default;
    virtual bool Valida() = 0;
    virtual FiltroSped filtro() const = 0;
    // Every entry of the branch list in list order, with its tick.
    virtual QList<QPair<qint32, bool>> entradasFiliais() const = 0;
    virtual QLabel* lblInfo() const = 0;
    virtual QLabel* lblTmp() const = 0;
    virtual QLabel* lblQtd() const = 0;
    virtual QProgressBar* pb() const = 0;
    virtual void habilitaGravar(bool habilita) = 0;
    virtual bool gravarHabilitado() const = 0;
    virtual void mostraAba(TipoOcorrencia tipo) = 0;
    // Limpar of the whole window.
    virtual void LimparJanela() = 0;
    // "Pesquisar" again, with its question.
    virtual void pesquisarDeNovo() = 0;
    // Tab 3's options back to their state after a search elsewhere: "Desfazer
    // cancelamento" hidden, "Cancelar Notas Fiscais no Tarimo" unticked and enabled.
    virtual void reiniciaCancelamento() = 0;
    virtual void Desabilita_Frm() = 0;
    virtual void Libera_Frm() = 0;
};

// One occurrence of a save as the window shows it (each engine's result is
// turned into this by its tab).
struct OcorrenciaJanela {
    enum class Estado { Gravado, GravadoSemLog, NaoGravado };
    int linha = 0; // the grid row it came from
    qint32 filial = 0;
    QString numero; // invoice number, or the participant's code
    Estado estado = Estado::NaoGravado;
    QString motivo;
    bool gravado() const { return estado != Estado::NaoGravado; }
};

struct MensagemJanela {
    enum class Tipo { Sucesso, Parcial, Nenhum } tipo = Tipo::Sucesso;
    QString texto;  // the main message
    QString avisos; // shown apart: written without log (success) or the reasons (none written)
};
// All written: "Registro gravado com sucesso."; some: "N registro(s)
// gravado(s); M não gravado(s):" and a line per failure with branch, number
// and reason; none: "Transação não efetuada!" and the reasons.
MensagemJanela MontaMensagemGravacao(const QList<OcorrenciaJanela>& ocorrencias);

class AbaSped : public QWidget {
    Q_OBJECT
public:
    AbaSped(MolduraSped& moldura, QWidget* pai);

    virtual TipoOcorrencia tipo() const = 0;
    // The grid shown now (the copy button copies it) and its selection.
    virtual Grade* grade() const = 0;
    virtual SelecaoGrade* selecao() const = 0;
    // The tab's part of the window's Limpar.
    virtual void Limpar() = 0;
    // The option button of the tab was chosen.
    virtual void tipoEscolhido() {}
    // Options a search of another tab puts back (the cancellation tab's).
    virtual void reiniciaOpcoes() {}
    // Before Pesquisar: the question to ask (empty: none). false when the
    // search must not run (the tab showed why).
    virtual bool preparaPesquisa(QString& pergunta) = 0;
    virtual void pesquisa() = 0;
    virtual void grava() = 0;

protected:
    // Shows a save's outcome: all written clears the window; otherwise the
    // written rows leave the grid and the failed ones stay selected.
    void mostraResultado(const QList<OcorrenciaJanela>& ocorrencias, Grade& grade);
    // "Não há Registros para estes parâmetros." or the count as the frame shows it.
    void mostraContagem(int quantidade, int localizados);
    // Progress from its minimum with this maximum.
    void iniciaProgresso(int maximo);
    void avancaProgresso(int valor);
    void terminaProgresso();

    MolduraSped& moldura_;
};

// "007": a branch as three digits.
QString TresDigitos(qint64 valor);
// "0012": a count as four digits.
QString QuatroDigitos(qint64 valor);

} // namespace tarimo
