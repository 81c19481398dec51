#pragma once
// Service-order reversal: removes an order of the central database with its
// quotes, salespeople, services, parts, staff, requisitions and, when it has a
// billing of its own, that billing with its links, in one transaction.
#include <QSqlDatabase>
#include <QString>
#include <functional>

#include "core/dados/Dinheiro.h"

namespace tarimo {

struct OrdemServico {
    bool encontrada = false;
    QString cliente;
    Dinheiro valor;
};

// The order's client name and value (services + parts), through the generic
// select. Not found: encontrada false.
OrdemServico BuscaOrdemServico(qint32 numero, qint32 ano);

enum class FimEstorno {
    Excluida,
    NaoEncontrada,       // " Ordem de Serviço nao encontrada"
    Faturamento,         // ST_OS 1 or 2
    FaturaCompartilhada, // its billing carries other orders too
    Desistiu,            // the question was not answered Yes
    Falha,               // a statement failed and the user cancelled: nothing removed
};

inline const QString MsgOSNaoEncontrada = QStringLiteral(" Ordem de Serviço nao encontrada");
inline const QString MsgOSFaturamento =
    QStringLiteral(" Ordem de Serviço com Processo de faturamento iniciado ou já finalizado!");
inline const QString MsgOSFaturaCompartilhada = QStringLiteral("Ordem de Serviço faturada junto com outras ordens!");
inline const QString MsgOSExcluida = QStringLiteral("Ordem de Serviço excluída com sucesso");

// The statement that reads ST_OS of one order and locks its row until the end
// of the transaction, in the dialect of the database kind ("SQL SERVER" and
// "MSDE" take UPDLOCK, the others FOR UPDATE).
QString InstrucaoStatusComTrava(const QString& tipoBanco);

// Runs the reversal. `confirma` asks the question and answers true for Yes.
// The state and the billing's other orders are read again inside the
// transaction with the order's row locked, so a billing started meanwhile is
// refused. A failure goes to the error window (Cancel and Repeat) after the
// rollback; Repeat starts the removal again in a new transaction.
FimEstorno EstornaOrdemServico(QSqlDatabase conexao, qint32 numero, qint32 ano, const std::function<bool()>& confirma);

} // namespace tarimo
