#pragma once
// Invoices cancelled in the outside ERP and still active in the central
// database: the ERP's cancellations of the chosen branches and period, each
// compared with the central invoices by branch, number, exact value and
// participant (and the date when asked), all at once per batch; the
// cancellation of the central twins and its undo, each logged in
// EST_NF_ALT_CANCEL; and the list of the cancellations made here.
// Widget-free: the window's tab and the command-line check share it.
#include <QDate>
#include <QList>
#include <QString>
#include <functional>

#include "core/dados/Dinheiro.h"
#include "sped/ChavesGravacao.h"

namespace tarimo {

struct FiltrosCanceladas {
    QList<qint32> filiais;
    QDate de, ate;
    bool filtroData = false; // "Incluir Filtro Data da Nota ao buscar nota no Tarimo"
};

enum class SituacaoCancelada {
    Ativa,         // one active central twin: may be cancelled
    NaoEncontrada, // no central twin
    Ambigua        // several central twins: none proposed (counted apart)
};

// One row of FLEX_NOTA_CANC in the comparison layout.
struct NotaCanceladaErp {
    // the ERP side
    qint16 filial = 0;
    bool entrada = false; // "ENT" / "SAI"
    QString dataErp;      // "YYYYMMDD" as the view gives it
    QString numeroErp;
    Dinheiro valorErp;
    QString codigoErp, nomeErp;
    // the central twin (empty unless Ativa)
    SituacaoCancelada situacao = SituacaoCancelada::NaoEncontrada;
    NotaCentral nota;
    QDate data;
    Dinheiro valor; // VLR_TOT_PROD
    QString destinatario;
    qint32 codigoParticipante = 0;

    QString tipo() const { return entrada ? QStringLiteral("ENT") : QStringLiteral("SAI"); }
    bool selecionavel() const { return situacao == SituacaoCancelada::Ativa && nota.cdNf != 0; }
};

struct BuscaCanceladas {
    QList<NotaCanceladaErp> notas; // the ERP's order: branch, date, participant
    int encontradas = 0;           // active central twins
    int naoEncontradas = 0;
    int ambiguas = 0;
    int jaCanceladas = 0; // twins already cancelled: neither listed nor counted as found
};

// "Total de notas encontradas no Tarimo: 0003" and, when some were not
// found, "Total de notas NÃO encontradas no Tarimo: 0001"; the ambiguous ones
// on a line of their own.
struct TextosBuscaCanceladas {
    QString info, tmp;
};
TextosBuscaCanceladas TextosDaBuscaCanceladas(const BuscaCanceladas& busca);

// The comparison. Needs the central and the outside ERP connections open.
// false after a failure, already reported through the error window.
bool BuscaNotasCanceladasProtheus(const FiltrosCanceladas& filtros, BuscaCanceladas& resultado,
                                  const std::function<void(int, int)>& progresso = {});

// One row of the list of cancellations made here (layout 1).
struct CancelamentoFeito {
    NotaCentral nota;
    QDate data;
    Dinheiro valor; // VLR_NF
    QString destinatario;
    QString tipo() const { return nota.entrada ? QStringLiteral("ENTRADA") : QStringLiteral("SAÍDA"); }
};
// Cancelled invoices of the branches and period with a log row of
// EST_NF_ALT_CANCEL, ordered by branch, type and name. Central connection only.
bool BuscaCancelamentosFeitos(const FiltrosCanceladas& filtros, QList<CancelamentoFeito>& resultado);

inline const QString MsgDesejaDesfazerCancelamento =
    QStringLiteral("Deseja desfazer o cancelamento dos registros selecionados?");
inline const QString MsgDesejaCancelarSelecionados = QStringLiteral("Deseja cancelar os registros selecionados?");

// Cancels the given invoices: per invoice one transaction, STS_NF 0 -> 1
// under company 1 (nothing changed: "alterada por outro usuário"), then the
// log row under a savepoint ("gravado sem log" when it fails).
QList<ResultadoOcorrencia> CancelaNotas(const QList<NotaCentral>& notas, qint32 usuario,
                                        const std::function<void(int, int)>& progresso = {});
// Undoes cancellations made here: only an invoice with a log row and STS_NF 1
// goes back to 0; its log rows are removed under a savepoint.
QList<ResultadoOcorrencia> DesfazCancelamentos(const QList<NotaCentral>& notas, qint32 usuario,
                                               const std::function<void(int, int)>& progresso = {});

} // namespace tarimo
