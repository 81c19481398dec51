#pragma once
// Electronic invoices without access key: the search of the active invoices
// of the chosen branches and period whose electronic record has no key, the
// look-up of each key in the outside ERP or in the outgoing invoice of a
// transfer (by batches, never one statement per invoice), the check of every
// key found against its invoice, the save of the valid keys (one transaction
// per invoice, logged), the daily integration procedures and the
// cancellation of invoices from this list. Widget-free: the window's tab and
// the command-line check share it.
#include <QDate>
#include <QList>
#include <QString>
#include <functional>

#include "core/dados/Dinheiro.h"
#include "sped/ChavesGravacao.h"

namespace tarimo {

// Where the search looks for the keys (the tab's two options).
enum class OrigemChave {
    Nenhuma,  // neither ticked: the save runs the integration procedures
    Erp,      // "Localizar chave no protheus antes de gravar"
    NotaSaida // "Localizar chave na Nota de Saída antes de gravar": incoming invoices only
};

struct FiltrosChaves {
    QList<qint32> filiais;
    QDate de, ate;
    OrigemChave origem = OrigemChave::Nenhuma;
    bool criterioData = false;  // "Critério Data" (outgoing invoice's issue date)
    bool criterioValor = false; // "Critério Valor" (outgoing invoice's value)
};

// What the look-up gave for one invoice.
enum class SituacaoChave {
    NaoPesquisada, // no look-up asked
    Encontrada,    // one key, sound and fitting the invoice
    Invalida,      // one key, failing the check (motivo holds the reason)
    SemChave,      // the invoice was found, its key is blank
    NaoEncontrada, // no invoice matched
    Ambigua        // several invoices matched with different keys: none taken
};

inline const QString TextoEntrada = QStringLiteral("ENTRADA");
inline const QString TextoSaida = QStringLiteral("SAÍDA");

// One row of FLEX_CHAVE.
struct NotaSemChave {
    NotaCentral nota;
    QDate data;           // entry date (incoming) or issue date (outgoing)
    QDate emissao;        // issue date, for the key's year and month
    Dinheiro valor;       // VLR_NF
    QString destinatario; // participant name ("SEM  CADASTRO" when missing)
    QString codigoPessoa; // CD_PES: "FOR_12", "CLI_5", "FIL_2", "SEM_..."
    qint32 codigoParticipante = 0;
    int destOrig = -1; // participant kind: 0 client, 1 supplier, 2 branch
    QString serie;     // the invoice's series text
    QString emitente;  // CNPJ/CPF the key must carry when known (branch or participant)
    QString chave;     // key found (trimmed), empty when none
    SituacaoChave situacao = SituacaoChave::NaoPesquisada;
    QString motivo; // why the key cannot be written (check failure, ambiguity)

    QString tipo() const { return nota.entrada ? TextoEntrada : TextoSaida; }
    // A row the grid lets the user select and the save writes: a key that
    // passed the check against its invoice.
    bool gravavel() const { return situacao == SituacaoChave::Encontrada && !chave.isEmpty(); }
};

struct BuscaChaves {
    QList<NotaSemChave> notas; // ordered by branch, type, CD_NF
    int chavesEncontradas = 0; // keys found (valid or not)
    int semChave = 0;          // invoices found without key
    int naoEncontradas = 0;
    int ambiguas = 0;  // counted apart: several matches
    int invalidas = 0; // keys found that fail the check
};

// Labels after the look-up ("N Chaves Localizadas.", "N Notas localizadas,
// mas sem a chave informada." ...), as the window shows them.
struct TextosBuscaChaves {
    QString info, tmp;
};
TextosBuscaChaves TextosDaBuscaChaves(const BuscaChaves& busca, OrigemChave origem);

// The search (company 1, active invoices). Opens nothing: the central
// connection must be open, and with OrigemChave::Erp the outside ERP
// connection too (AbreConexaoErp). false after a failure, already reported
// through the error window. `progresso` is told (done, total).
bool BuscaNotasSemChave(const FiltrosChaves& filtros, BuscaChaves& resultado,
                        const std::function<void(int, int)>& progresso = {});

// Keys already written that fail the check against their invoice (active
// invoices of company 1 in the branches and period): each row carries the
// stored key, SituacaoChave::Invalida and the reason. For the command-line
// check; the same rows as the search otherwise.
bool BuscaChavesGravadasInvalidas(const FiltrosChaves& filtros, QList<NotaSemChave>& resultado);

// Writes the keys of the selected rows; rows that are not gravavel() are
// refused without touching the database. Per invoice, one transaction: the
// electronic record's key when it exists and is still empty (a key written
// meanwhile fails the occurrence: "alterada por outro usuário"), else a new
// batch (code under the table lock) and record; then the log row of
// EST_NF_ALT_CHAVE under a savepoint (a failed log keeps the key: "gravado
// sem log").
QList<ResultadoOcorrencia> GravaChavesEletronicas(const QList<NotaSemChave>& selecionadas, qint32 usuario,
                                                  const std::function<void(int, int)>& progresso = {});

// The integration by branch and day: for every branch, every day of the
// period, "{call P_INTEGRA_NF_ENT_CHAVE_NFE(?,?)}" then the outgoing one,
// with the branch and the day as "yyyy-mm-dd", no time limit, outside any
// transaction. The first failed call ends the run; what was done stays.
struct ResultadoIntegracao {
    int chamadas = 0;       // calls that succeeded
    bool concluida = false; // every call ran
    QString parada;         // where it stopped and why, when not concluded
    // "Processamento finalizado." only when concluded, else the stop.
    QString mensagem() const;
};
inline const QString MsgProcessamentoFinalizado = QStringLiteral("Processamento finalizado.");
ResultadoIntegracao IntegraChavesPorDia(const QList<qint32>& filiais, const QDate& de, const QDate& ate,
                                        const std::function<void(qint32 filial, const QDate& dia)>& progresso = {});

// The right-click "Cancelar nota fiscal": the selected invoices get STS_NF 1
// and a log row of EST_NF_ALT_CANCEL, as the cancellation tab does (one
// transaction per invoice, the row as seen: active, company 1).
QList<ResultadoOcorrencia> CancelaNotasSelecionadas(const QList<NotaSemChave>& selecionadas, qint32 usuario);

} // namespace tarimo
