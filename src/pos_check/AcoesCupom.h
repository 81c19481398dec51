#pragma once
// The corrective actions of PDV_MOV on the rows a search left in the fiscal
// and non-fiscal grids, free of widgets: which menu items a row offers, the
// eleven actions, the day consolidation correction and its resend.
//
// Rows are the grid's cells (the same lists Conferencia builds, hidden key
// columns included); an action rewrites the cells it changes in place and
// says which rows to mark red. Keys always come from the search (branch, cash
// desk, day) and from the row's own cells, bound as typed values.
//
// Central writes of one row run in one transaction: a failure leaves that row
// as it was, goes to the error window (Repeat runs the row again) and the walk
// goes on with the next row.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/interface/Dialogos.h"
#include "core/dados/Dinheiro.h"

namespace tarimo {

// Menu items (the system's own texts).
inline const QString ItemCancelarCupomFiscal = QStringLiteral("Cancelar cupom fiscal");
inline const QString ItemAtivarCupomFiscal = QStringLiteral("Ativar cupom fiscal cancelado");
inline const QString ItemBuscarConvenio = QStringLiteral("Buscar codigo do convenio do conveniado");
inline const QString ItemReenviarLoja = QStringLiteral("Reenviar cupom fiscal a partir da loja");
inline const QString ItemReenviarOrigem = QStringLiteral("Reenviar cupom fiscal a partir da origem");
inline const QString ItemEqualizarUuid = QStringLiteral("Equalizar UUID do cupom fiscal");
inline const QString ItemReconsolidar = QStringLiteral("Reconsolidar o cupom fiscal");
inline const QString ItemReenviarNaoCancelado =
    QStringLiteral("Reenviar cupom fiscal não Cancelado a partir da loja");
inline const QString ItemAtivarNaoFiscal = QStringLiteral("Ativar cupom não fiscal");

// Questions and messages.
inline const QString PerguntaGravarRegistro = QStringLiteral("Deseja gravar o registro atual?");
inline const QString PerguntaRealizarGravacao = QStringLiteral("Deseja realizar a gravacao do registro?");
inline const QString MsgFechamentoBloqueado = QStringLiteral("Fechamento de caixa com movimento bloqueado.");
inline const QString MsgConsolidacaoSemLoja = QStringLiteral(
    "Não foi possível ler as vendas do caixa no banco de dados da loja. A consolidação do dia não foi alterada.");
inline const QString TextoCanceladoMatriz = QStringLiteral("Cancelado");
// %1: how many rows of the grid matched no record (left unchanged, not marked).
inline const QString MsgNenhumRegistroAtualizado =
    QStringLiteral("Nenhum registro foi atualizado para %1 linha(s): o cupom não foi encontrado com a filial, o caixa "
                   "e o dia da pesquisa. Pesquise novamente.");
// A filter was edited after the search: the rows no longer match the boxes.
inline const QString MsgPesquiseNovamente =
    QStringLiteral("Os filtros foram alterados depois da pesquisa. Pesquise novamente antes de corrigir.");

enum class AcaoCupom {
    // fiscal grid
    ReenviarLoja,
    ReenviarOrigem,
    Reconsolidar,
    EqualizarUuid,
    CancelarFiscal,
    AtivarFiscal,
    BuscarConvenio,
    // non-fiscal grid
    NaoFiscalReenviarLoja,
    NaoFiscalReenviarNaoCancelado,
    NaoFiscalReconsolidar,
    NaoFiscalAtivar,
};

bool AcaoNaoFiscal(AcaoCupom acao);

// A menu as the seam shows it, with the action of each item.
struct MenuAcoes {
    QList<ItemMenu> itens;
    QList<AcaoCupom> acoes;
    bool vazio() const { return itens.isEmpty(); }
};

// The items a fiscal row offers, in order (none when its store sale code is
// 0 or empty).
MenuAcoes MenuFiscal(const QStringList& linha);
// The items a non-fiscal row offers; `caixaEscolhido`: a cash desk is chosen.
MenuAcoes MenuNaoFiscal(const QStringList& linha, bool caixaEscolhido);

// Shows the menu through the dialog seam; the chosen action, or nothing when
// dismissed (or when there is no menu).
std::optional<AcaoCupom> EscolheAcao(const MenuAcoes& menu);

// What the actions act on: the search's branch, cash desk and day.
struct ContextoAcao {
    qint32 filial = 0;
    qint32 caixa = -1;
    QDate dia;
};

struct ResultadoAcao {
    bool executada = false;  // asked, confirmed and not refused
    QList<int> marcadas;     // rows (indexes into the list) to mark red
    QList<int> alteradas;    // rows whose cells were rewritten
    int falhas = 0;          // rows left as they were after a failure (reported)
    int semRegistro = 0;     // rows whose update matched no record (reported, not marked)
    bool recalculaTotais = false;     // fiscal totals of the tab to be summed again
    bool reconstroiNaoFiscal = false; // the non-fiscal list to be searched again
};

// Runs one action over the rows (top to bottom) that meet its condition; the
// agreement look-up acts on `linhaCorrente` only (index into `linhas`).
ResultadoAcao ExecutaAcaoCupom(AcaoCupom acao, QList<QStringList>& linhas, int linhaCorrente,
                               const ContextoAcao& contexto);

// true when the day's closing of the branch is blocked (BLQ_ALT_FECHA not 0).
// The day as "dd/mm/yyyy" or "yyyy-mm-dd". A day that is not a date, or a read
// that failed (reported), also answers true: nothing is written on a closing
// that could not be checked.
bool VerificaFechamentoBloqueado(qint32 filial, const QString& dia);

// The store's day consolidation of the cash desk (PDV_CONSLD_VD), for the
// frame "Dados do F8 (PDV)". false when the read failed (reported).
struct ConsolidacaoLoja {
    bool encontrada = false;
    Dinheiro valor;
    QString uuid;
};
bool LeConsolidacaoLoja(const ContextoAcao& contexto, ConsolidacaoLoja& consolidacao);

// CMDCorrigirConsldVd: the day consolidation rebuilt from the store's sales.
enum class ResultadoCorrecao { Cancelada, FalhaLoja, FalhaCentral, Gravada };
ResultadoCorrecao CorrigeConsolidacao(const ContextoAcao& contexto, const QString& uuid);

// CmdReenviar: the day consolidation of the cash desk queued again.
// true when the pending record was written.
bool ReenviaConsolidacao(const ContextoAcao& contexto, const QString& uuid);

// For tests: called after each statement of a row's central transaction
// (row index, statement index from 0), so that a test can break the
// connection half-way through a row. Empty outside tests.
void DefineGanchoInstrucao(std::function<void(int linha, int instrucao)> gancho);

} // namespace tarimo
