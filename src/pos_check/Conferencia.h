#pragma once
// The comparison of one cash desk's day between a store's database and the
// central one, free of widgets: the window PDV_MOV and the command line show
// the same rows, cells, paints and totals.
//
// Each list reads each side with a fixed number of set-based statements (the
// store's rows of the day, then the head office's rows of that branch, cash
// desk and day in one statement, matched in memory), never one head-office
// look-up per coupon: a day can hold thousands of coupons and a store can be
// far away. Failures are reported by the data-access layer (error window) and
// end the list with Situacao::Falha, keeping the rows built so far.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/dados/Dinheiro.h"

namespace tarimo {

// Messages of the search.
inline const QString MsgFilialDesconectada = QStringLiteral("Filial desconectada");
inline const QString MsgEscolhaCaixa = QStringLiteral("Escolha um caixa da loja!");
inline const QString MsgCupomFinalMenor = QStringLiteral("Cupom final menor que o inicial!");
inline const QString PerguntaDebitosCrediario =
    QStringLiteral("Essa consulta pode demorar alguns minutos, deseja continuar?");

// Texts of the cells.
inline const QString TextoCancelado = QStringLiteral("cancelado");
inline const QString TextoNaoEncontrado = QStringLiteral("Nao encontrado");
inline const QString TextoImportadoMatriz = QStringLiteral("Importado Matriz");
inline const QString TextoEqualizarUuid = QStringLiteral("Equalizar UUID");
inline const QString TextoFaltaGravacao = QStringLiteral("Falta efetuar gravacao");
inline const QString TextoNaoImportadoMatriz = QStringLiteral("Não Importado Matriz");
inline const QString TextoExportadoPdv = QStringLiteral("Exportado PDV");
inline const QString TextoNaoExportadoPdv = QStringLiteral("Não exportado PDV");

struct FiltroConferencia {
    qint32 filial = 0;
    qint32 caixa = -1;   // < 0: no cash desk chosen
    QDate data;          // invalid: no valid day in the box
    qint32 cupomIni = 0; // 0: no coupon range
    qint32 cupomFim = 0;
    bool operator==(const FiltroConferencia&) const = default;
};

// Checks of the search that do not depend on the window (connection and focus
// are the window's): the cash desk, the coupon range, the day.
enum class ValidacaoFiltro { Ok, CaixaInvalido, CupomFinalMenor, DataInvalida };
ValidacaoFiltro ValidaFiltro(const FiltroConferencia& filtro);

// Whole-row paint (the legend colours: red = pending consolidation, grey =
// cancelled at the store); single yellow cells come apart.
enum class Pintura { Nenhuma, Vermelho, Cinza };

// One grid row: the cells exactly as the grid shows them (hidden columns
// included), its paint and the columns of the cells painted yellow.
struct LinhaConferencia {
    QStringList celulas;
    Pintura pintura = Pintura::Nenhuma;
    QList<int> celulasAmarelas;
};
using LinhaFiscal = LinhaConferencia;

enum class Situacao {
    Ok,           // the list was read (it may have no rows)
    DataInvalida, // refused before reading: no valid day
    Falha,        // a statement failed (already reported); rows so far kept
};

// Columns of the fiscal grid.
namespace ColunaFiscal {
inline constexpr int CdVdLoja = 0, Cupom = 1, Data = 2, ValorPdv = 3, StatusLoja = 4, ValorTarimo = 5, StatusTarimo = 6,
                     Encontrado = 7, CdVdTarimo = 8, UuidLoja = 9, UuidCupons = 10, UuidTarimo = 11, Pend = 12,
                     CdUsuCancel = 13, ValorConvenio = 14, Convenio = 15, Cliente = 16, ValorIssqn = 17,
                     Quantidade = 18;
}

struct ResultadoFiscal {
    Situacao situacao = Situacao::Ok;
    QList<LinhaFiscal> linhas;

    // Sums of the shown cells of columns 3, 5 and 17; meaningful only with
    // rows (without rows the totals stay empty in the window).
    Dinheiro totalLoja, totalMatriz, totalIssqn;

    // The store's day consolidation (PDV_CONSLD_VD): 0,00 and "" when absent.
    bool consolidacaoEncontrada = false;
    Dinheiro consolidacaoValor;
    QString consolidacaoUuid;

    // A row missing at the head office or with different statuses blocks the
    // day consolidation correction; equal totals and no block enable it.
    bool bloqueado = false;
    bool corrigirHabilitado = false;

    // Counts for reports.
    int cuponsMatriz = 0;           // head-office fiscal coupons of the branch, cash desk and day (same range)
    int faltando = 0;               // "Nao encontrado"
    int cancelamentoDivergente = 0; // found, with a different status
    int pendentes = 0;
    int uuidDivergente = 0; // "Equalizar UUID"
};

// The other lists: rows and the totals of the tab (empty for prescriptions).
struct TotalConferencia {
    QString nome;   // label of the window (LBL_TOT_VD_LIQ_NAO, ...)
    QString chave;  // name in the command line's "#nome=valor" lines
    int coluna = 0; // summed column
    Dinheiro valor;
};

struct ResultadoLista {
    Situacao situacao = Situacao::Ok;
    QList<LinhaConferencia> linhas;
    QList<TotalConferencia> totais; // filled only when there are rows
};

// The layout of a tab's grid: the format string of Grade::defineFormato, the
// captions in order (column 0's is empty) and the hidden columns.
struct FormatoConferencia {
    QString formato;
    QStringList cabecalhos;
    QList<int> ocultas;
};
enum class Aba { Fiscal, NaoFiscal, Recebimentos, Receitas, DebitosCrediario };
FormatoConferencia FormatoAba(Aba aba);

// The store's day consolidation and the fiscal coupons (store connection and
// central connection must be open).
ResultadoFiscal ConfereFiscal(const FiltroConferencia& filtro);
ResultadoLista ConfereNaoFiscal(const FiltroConferencia& filtro);
ResultadoLista ConfereRecebimentos(const FiltroConferencia& filtro);
ResultadoLista ConfereReceitas(const FiltroConferencia& filtro);
// A store's period read at once (the batch): every cash desk and day of the
// branch with a fixed number of statements on each side (at most five on the
// store, four on the head office), however many cash desks, days and coupons,
// the rows split in memory by cash desk and day. Each day gives the rows,
// totals and counts the per-day functions above give for it: those read the
// same statements narrowed to one cash desk's day.
class PeriodoConferencia {
public:
    struct Listas {
        bool fiscal = true, naoFiscal = true, recebimentos = true, receitas = true;
    };
    PeriodoConferencia();
    ~PeriodoConferencia();
    PeriodoConferencia(const PeriodoConferencia&) = delete;
    PeriodoConferencia& operator=(const PeriodoConferencia&) = delete;

    // Reads the chosen lists of every cash desk of the branch from `de` to
    // `ate`; false when a statement failed (reported by the data-access layer).
    bool le(qint32 filial, const QDate& de, const QDate& ate, const Listas& listas);
    // The same for one cash desk's day, with its coupon range.
    bool le(const FiltroConferencia& filtro, const Listas& listas);

    // One cash desk's day of what was read (situation Ok).
    ResultadoFiscal fiscal(qint32 caixa, const QDate& dia) const;
    ResultadoLista naoFiscal(qint32 caixa, const QDate& dia) const;
    ResultadoLista recebimentos(qint32 caixa, const QDate& dia) const;
    ResultadoLista receitas(qint32 caixa, const QDate& dia) const;

private:
    struct Dados;
    std::unique_ptr<Dados> d_;
};

// Store-credit closings of the day listed from the store database, each
// checked on the central one. The cash desk and coupon range are not used.
ResultadoLista ConfereDebitosCrediario(const FiltroConferencia& filtro);

// Text of a non-fiscal coupon type ("" for an unknown type).
QString TextoTipoCupomNaoFiscal(int tipo);

// Statements the engine has run since the program started (for tests that
// prove the count does not grow with the number of coupons).
qint64 InstrucoesConferencia();

} // namespace tarimo
