/*
 * Turns the rows of the fiscal and non-fiscal grids into menu items, and a chosen item into SQL on
 * the store or the central database. A menu is built from one row, but ExecutaAcaoCupom walks all
 * rows and tests each one with condicao, except for the agreement look-up, which stays on the
 * current row. The statements of a row go through gravaLinhaOuNada as one transaction, and cells
 * are rewritten only after it commits. The day consolidation functions use the same writer, with
 * keys from the context instead of a grid row. The rows share no transaction, so earlier rows stay
 * written when a later one fails.
 */
#include "pos_check/AcoesCupom.h"

#include <QSqlQuery>
#include <QVariantList>

#include "core/configuracao/Conexoes.h"
#include "core/dados/Dados.h"
#include "core/configuracao/Estado.h"
#include "core/erros/Falha.h"
#include "core/interface/Mensagens.h"
#include "core/interface/Relogio.h"
#include "core/dados/Transacao.h"
#include "core/erros/TrataErro.h"
#include "pos_check/Conferencia.h"
#include "core/dados/FormasSqlServer.h"

namespace tarimo {

namespace {

// Columns of the non-fiscal grid the actions read.
namespace ColunaNaoFiscal {
// Positions in the row's string list. They must follow the order in which the non-fiscal list is
// built, because cells are read by index alone.
inline constexpr int CdCtrLoja = 0, Cupom = 1, StatusLoja = 5, ValorTarimo = 6, StatusTarimo = 7, Encontrado = 8,
                     CdCtrTarimo = 9, UuidCupons = 11;
}

// One function object for the whole program, created on first use and empty until
// DefineGanchoInstrucao fills it, so it has to be tested before it is called.
std::function<void(int, int)>& gancho() {
    static std::function<void(int, int)> g;
    return g;
}

// QStringList::value answers an empty string for an index past the end, so a short row reads as
// blank cells.
QString celula(const QStringList& linha, int coluna) { return linha.value(coluna).trimmed(); }

// Texts of the grid compared as the operator reads them: blanks around and
// case do not count.
bool igual(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// Blank, non-numeric or overflowing text all give 0, so "12,5" reads as 0 just like an empty cell.
// The conditions and menus rely on this: 0 stands for "no code".
qint64 numero(const QStringList& linha, int coluna) {
    bool ok = false;
    const qint64 n = celula(linha, coluna).toLongLong(&ok);
    return ok ? n : 0;
}

// Text that does not parse as an amount counts as the default Dinheiro, so a bad cell cannot make
// a "greater than zero" test pass.
Dinheiro valor(const QStringList& linha, int coluna) {
    return Dinheiro::dePtBr(celula(linha, coluna)).value_or(Dinheiro());
}

// Text bound as text, null when blank.
QVariant textoOuNulo(const QString& texto) {
    // The null keeps the QString type, so the driver still binds a text parameter rather than an
    // untyped one.
    const QString t = texto.trimmed();
    return t.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t);
}

// The parameters are positional: their order must be that of the question marks in the SQL, which
// differs from one statement to the next.
struct Instrucao {
    QString sql;
    QVariantList parametros;
    // The statement must change a row: matching none means the row of the
    // grid no longer names a record (rolled back and reported, not painted).
    bool exigeLinha = false;
};

// Matching no row is not a failure here: the result is still true and only nenhumaLinha tells. The
// flag is set but not cleared, so the caller has to reset it before each attempt.
bool roda(QSqlDatabase& conexao, const Instrucao& i, Falha& falha, bool* nenhumaLinha) {
    QSqlQuery q(conexao);
    q.setForwardOnly(true);
    bool ok = q.prepare(i.sql);
    if (ok) {
        for (const QVariant& v : i.parametros)
            q.addBindValue(v);
        ok = q.exec();
    }
    // numRowsAffected answers -1 when the driver cannot tell. Only an exact 0 counts as no record,
    // so an unknown count lets the row go on.
    if (ok && i.exigeLinha && q.numRowsAffected() == 0)
        *nenhumaLinha = true;
    if (ok)
        AnotaInstrucao(i.sql, QStringLiteral("ExecutaAcaoCupom"));
    if (!ok) {
        // A driver error can arrive with no details. A general failure is put in its place so that
        // the error window has something to show.
        falha = falhaDeSql(q, QStringLiteral("ExecutaAcaoCupom"));
        if (falha.vazia())
            falha = Falha{CodigoFalha::Geral, QStringLiteral("Falha ao gravar."), QStringLiteral("ExecutaAcaoCupom"),
                          {}};
    }
    return ok;
}

// The statements of one row in one transaction on one connection. A failure
// rolls the row back and goes to the error window: Repeat runs the whole row
// again, Cancel leaves it as it was. A connection lost by an earlier row is
// opened again with its own settings before the row starts.
enum class Gravacao { Gravada, Falhou, SemRegistro };
Gravacao gravaLinhaOuNada(bool loja, const QList<Instrucao>& instrucoes, int linha) {
    for (;;) {
        // Flag, connection and failure are set up afresh on each turn, so Repeat starts from the
        // first statement with nothing left over from the previous attempt.
        bool nenhumaLinha = false;
        QSqlDatabase c = loja ? conexaoLoja() : conexaoCentral();
        if (!c.isOpen()) {
            c.open();
            EsqueceTempoLimite(c);
        }
        Falha falha;
        bool ok = false;
        {
            // The inner block ends the transaction object's life before TrataErro is called below,
            // so it does not stay alive while the error window waits for an answer.
            Transacao t(c);
            if (!t.iniciada()) {
                falha = t.falha();
            } else {
                ok = true;
                for (int n = 0; ok && n < instrucoes.size(); ++n) {
                    estado().ultimaInstrucao = instrucoes[n].sql;
                    ok = roda(c, instrucoes[n], falha, &nenhumaLinha);
                    // Tested after each statement, so the later ones do not run. When cancelling a
                    // sale, the DELETE has already run if the UPDATE finds no sale; the rollback
                    // brings the deleted cancel record back.
                    if (ok && nenhumaLinha) {
                        t.desfaz();
                        return Gravacao::SemRegistro;
                    }
                    if (ok) {
                        GravaLogConsulta(instrucoes[n].sql);
                        // Runs while the transaction is still open, for store rows as well as
                        // central ones, with the grid row and the statement's index.
                        if (gancho())
                            gancho()(linha, n);
                    }
                }
                // A commit that fails is treated like a failed statement: the row counts as not
                // written and the operator may repeat it.
                if (ok && !t.confirma()) {
                    ok = false;
                    falha = t.falha();
                } else if (!ok) {
                    t.desfaz();
                }
            }
        }
        if (ok)
            return Gravacao::Gravada;
        if (!TrataErro(falha, true, true))
            return Gravacao::Falhou;
    }
}

// Folds "no record" and "failed" into false. That is enough for the consolidation writes, whose
// statements do not demand a matched row.
bool gravaLinha(bool loja, const QList<Instrucao>& instrucoes, int linha) {
    return gravaLinhaOuNada(loja, instrucoes, linha) == Gravacao::Gravada;
}

// The server's today and now as literals of the central dialect, read once
// per action (not inside the rows' transactions).
struct MomentoServidor {
    // These strings are spliced into the SQL text, not bound, so each must be a complete SQL
    // literal.
    QString dia;
    QString agora;
};
MomentoServidor momentoServidor() {
    MomentoServidor m;
    m.dia = DataServidor();
    m.agora = HoraServidor();
    // The order matters: dia gets its fallback first because agora may borrow it. With both empty,
    // both become NULL and the statements stay well formed.
    if (m.dia.isEmpty())
        m.dia = QStringLiteral("NULL");
    if (m.agora.isEmpty())
        m.agora = m.dia;
    return m;
}

// ---------------------------------------------------------------------------
// store updates

Instrucao reenviaVendaLoja(const ContextoAcao& c, const QStringList& l) {
    // Clears the consolidated flag and both UUIDs of the store's sale. The sale is found by
    // branch, cash desk and store sale code, and it must exist.
    return {QStringLiteral("UPDATE PDV_VD SET FLAG_CONSOLIDADO = 0, NR_ECF_UUID = NULL, CANCEL_UUID = NULL "
                           "WHERE CD_EMP = 1 AND CD_FILIAL = ? AND CD_CX = ? AND CD_VD = ?"),
            {c.filial, c.caixa, numero(l, ColunaFiscal::CdVdLoja)},
            true};
}

// With comCaixa the key includes the searched cash desk. Without it, branch and CD_CTR alone find
// the coupon, whatever desk was searched.
Instrucao reenviaNaoFiscalLoja(const ContextoAcao& c, const QStringList& l, bool comCaixa) {
    if (comCaixa)
        return {QStringLiteral("UPDATE PDV_CUPOM_NAO_FISCAL SET FLAG_CONSOLIDADO = 0, NR_ECF_UUID = NULL "
                               "WHERE CD_EMP = 1 AND CD_FILIAL = ? AND CD_CX = ? AND CD_CTR = ?"),
                {c.filial, c.caixa, numero(l, ColunaNaoFiscal::CdCtrLoja)},
                true};
    return {QStringLiteral("UPDATE PDV_CUPOM_NAO_FISCAL SET FLAG_CONSOLIDADO = 0, NR_ECF_UUID = NULL "
                           "WHERE CD_EMP = 1 AND CD_FILIAL = ? AND CD_CTR = ?"),
            {c.filial, numero(l, ColunaNaoFiscal::CdCtrLoja)},
            true};
}

// ---------------------------------------------------------------------------
// head-office writes

// Cancelling or reactivating a head-office sale: its cancel record, the sale
// and the received coupon. The sale code is the head office's own per
// branch, so the branch is part of every key.
QList<Instrucao> mudaSituacaoVenda(const ContextoAcao& c, const QStringList& l, bool cancela,
                                   const MomentoServidor& m) {
    const qint64 cdVd = numero(l, ColunaFiscal::CdVdTarimo);
    const qint64 cupom = numero(l, ColunaFiscal::Cupom);
    QList<Instrucao> r;
    // Deleting first serves both directions: reactivating must leave no cancel record, and
    // cancelling inserts a new one below without doubling an old one. There may be nothing to
    // delete, so no matched row is demanded.
    r << Instrucao{QStringLiteral("DELETE FROM PDV_VD_CANCEL WHERE CD_EMP = 1 AND CD_FILIAL = ? AND CD_VD = ?"),
                   {c.filial, cdVd}};
    // The one statement here that must match. Cancelling writes ST_VD 1 and the user from the row;
    // reactivating writes 0 in both.
    r << Instrucao{QStringLiteral("UPDATE PDV_VD SET ST_VD = ?, CD_USU_CANCEL = ?, DT_ULT_ALT = ") + m.dia +
                       QStringLiteral(" WHERE CD_EMP = 1 AND CD_FILIAL = ? AND CD_VD = ?"),
                   {cancela ? 1 : 0, cancela ? numero(l, ColunaFiscal::CdUsuCancel) : 0, c.filial, cdVd},
                   true};
    // The received coupon is found by desk, coupon number and day, not by sale code. TP_CUPOM = 0
    // keeps a non-fiscal coupon with the same number out of it. Matching none does not undo the
    // row.
    r << Instrucao{QStringLiteral("UPDATE PDV_VD_CUPONS SET ST_VD = ? WHERE CD_EMP = 1 AND CD_FILIAL = ? "
                                  "AND CD_CX = ? AND NR_ECF = ? AND DT_VD = ? AND TP_CUPOM = 0"),
                   {cancela ? 1 : 0, c.filial, c.caixa, cupom, c.dia}};
    if (cancela)
        r << Instrucao{QStringLiteral("INSERT INTO PDV_VD_CANCEL (CD_VD, CD_EMP, CD_FILIAL, CD_USU, DT_CONSD) "
                                      "VALUES (?, 1, ?, ?, ") +
                           m.agora + QLatin1Char(')'),
                       {cdVd, c.filial, numero(l, ColunaFiscal::CdUsuCancel)}};
    return r;
}

// ---------------------------------------------------------------------------

bool condicao(AcaoCupom acao, const QStringList& l) {
    using namespace ColunaFiscal;
    namespace N = ColunaNaoFiscal;
    // Decides whether a row takes part when an action runs over the whole grid. It is separate
    // from the menu tests and sometimes stricter, so a row that offers an item may still be passed
    // over. A change to an action's rule usually concerns both places.
    switch (acao) {
    case AcaoCupom::ReenviarLoja:
        return numero(l, CdVdTarimo) == 0 && celula(l, UuidCupons).isEmpty();
    // May hold together with ReenviarLoja, when the coupon UUID is blank and the store UUID is
    // filled. The menu then offers ReenviarLoja, which it tests first.
    case AcaoCupom::ReenviarOrigem:
        return numero(l, CdVdTarimo) == 0 && !celula(l, UuidLoja).isEmpty();
    // Compared exactly, case included, unlike the conditions that go through igual.
    case AcaoCupom::Reconsolidar:
        return celula(l, Encontrado) == TextoFaltaGravacao;
    case AcaoCupom::EqualizarUuid:
        return igual(celula(l, Encontrado), TextoEqualizarUuid) && numero(l, CdVdTarimo) > 0;
    case AcaoCupom::CancelarFiscal:
        // Only a sale the head office holds can be cancelled there.
        return igual(celula(l, StatusLoja), TextoCancelado) && celula(l, StatusTarimo).isEmpty() &&
               numero(l, CdVdTarimo) > 0;
    // With the head office cancelled and the store blank the row qualifies; with both cancelled it
    // does not, since the two sides already agree.
    case AcaoCupom::AtivarFiscal:
        return igual(celula(l, StatusTarimo), TextoCancelado) && !igual(celula(l, StatusLoja), celula(l, StatusTarimo));
    // An agreement amount of 10,00 with code 0 qualifies; the same amount with code 7 does not.
    case AcaoCupom::BuscarConvenio:
        return valor(l, ValorConvenio) > Dinheiro() && numero(l, Convenio) == 0;
    // A narrower form of NaoFiscalReconsolidar: the same text in Encontrado, but the coupon UUID
    // must also be blank.
    case AcaoCupom::NaoFiscalReenviarLoja:
        return igual(celula(l, N::Encontrado), TextoNaoImportadoMatriz) && celula(l, N::UuidCupons).isEmpty();
    case AcaoCupom::NaoFiscalReenviarNaoCancelado:
        return !igual(celula(l, N::StatusTarimo), celula(l, N::StatusLoja));
    case AcaoCupom::NaoFiscalReconsolidar:
        return igual(celula(l, N::Encontrado), TextoNaoImportadoMatriz);
    case AcaoCupom::NaoFiscalAtivar:
        return !igual(celula(l, N::StatusTarimo), celula(l, N::StatusLoja)) &&
               igual(celula(l, N::StatusTarimo), TextoCancelado);
    }
    return false;
}

// Both lists grow together, because EscolheAcao uses the chosen item's position as the index into
// acoes.
void adiciona(MenuAcoes& m, const QString& texto, AcaoCupom acao) {
    m.itens << ItemMenu{texto, true, false};
    m.acoes << acao;
}

// Works on one row, and asks no question before writing. A bad index, an unmet condition or no
// agreement found returns with executada still false.
ResultadoAcao buscaConvenio(QList<QStringList>& linhas, int corrente, const ContextoAcao& c) {
    ResultadoAcao r;
    if (corrente < 0 || corrente >= linhas.size() || !condicao(AcaoCupom::BuscarConvenio, linhas[corrente]))
        return r;
    QStringList& l = linhas[corrente];
    // Several enabled agreements: the lowest code, the same on every run.
    const QVariant lido = BuscaValorCampo(
        QStringLiteral("rc_cli_conv_rc_cli INNER JOIN rc_cli_conv ON rc_cli_conv.cd_emp = rc_cli_conv_rc_cli.cd_emp "
                       "AND rc_cli_conv.cd_conv = rc_cli_conv_rc_cli.cd_conv"),
        QStringLiteral("MIN(rc_cli_conv_rc_cli.cd_conv)"),
        QStringLiteral("rc_cli_conv_rc_cli.CD_EMP = 1 AND rc_cli_conv_rc_cli.cd_cli = ? AND rc_cli_conv.tp_conv = 0 "
                       "AND rc_cli_conv.conv_habilitado = 0"),
        {numero(l, ColunaFiscal::Cliente)});
    // MIN over no rows is null, which converts to 0, so a customer without an enabled agreement
    // leaves here with nothing written.
    const qint64 convenio = lido.toLongLong();
    if (convenio < 1)
        return r;
    r.executada = true;
    // Along with the agreement code, this resets the same flag and UUIDs as reenviaVendaLoja, so
    // the sale is also put back to not consolidated.
    const Instrucao i{QStringLiteral("UPDATE PDV_VD SET CD_CONV = ?, NR_ECF_UUID = NULL, CANCEL_UUID = NULL, "
                                     "FLAG_CONSOLIDADO = 0 WHERE CD_EMP = 1 AND CD_FILIAL = ? AND CD_CX = ? "
                                     "AND CD_VD = ?"),
                      {convenio, c.filial, c.caixa, numero(l, ColunaFiscal::CdVdLoja)},
                      true};
    const Gravacao g = gravaLinhaOuNada(true, {i}, corrente);
    if (g == Gravacao::SemRegistro) {
        ++r.semRegistro;
        MsgInconsistencia(MsgNenhumRegistroAtualizado.arg(1));
        return r;
    }
    if (g != Gravacao::Gravada) {
        ++r.falhas;
        return r;
    }
    // Written only after the commit. With a code in this cell the condition no longer holds, so
    // the item is not offered again for the row.
    l[ColunaFiscal::Convenio] = QString::number(convenio);
    r.marcadas << corrente;
    r.alteradas << corrente;
    return r;
}

} // namespace

// ExecutaAcaoCupom checks the day's closing only for the actions listed here. A new non-fiscal
// action has to be added, or it will skip that check.
bool AcaoNaoFiscal(AcaoCupom acao) {
    switch (acao) {
    case AcaoCupom::NaoFiscalReenviarLoja:
    case AcaoCupom::NaoFiscalReenviarNaoCancelado:
    case AcaoCupom::NaoFiscalReconsolidar:
    case AcaoCupom::NaoFiscalAtivar:
        return true;
    default:
        return false;
    }
}

MenuAcoes MenuFiscal(const QStringList& l) {
    using namespace ColunaFiscal;
    MenuAcoes m;
    if (numero(l, CdVdLoja) == 0)
        return m;
    const qint64 cdVdTarimo = numero(l, CdVdTarimo);
    // This item and the next exclude each other: each wants one side cancelled and the other side
    // different.
    if (igual(celula(l, StatusLoja), TextoCancelado) && !igual(celula(l, StatusTarimo), celula(l, StatusLoja)) &&
        cdVdTarimo > 0)
        adiciona(m, ItemCancelarCupomFiscal, AcaoCupom::CancelarFiscal);
    if (igual(celula(l, StatusTarimo), TextoCancelado) && !igual(celula(l, StatusLoja), celula(l, StatusTarimo)))
        adiciona(m, ItemAtivarCupomFiscal, AcaoCupom::AtivarFiscal);
    if (condicao(AcaoCupom::BuscarConvenio, l))
        adiciona(m, ItemBuscarConvenio, AcaoCupom::BuscarConvenio);
    // Exactly one item comes out of this chain. The last branch is reached only when the head
    // office has no sale, the coupon UUID is filled and the store UUID is blank.
    if (cdVdTarimo == 0 && celula(l, UuidCupons).isEmpty())
        adiciona(m, ItemReenviarLoja, AcaoCupom::ReenviarLoja);
    else if (cdVdTarimo == 0 && !celula(l, UuidLoja).isEmpty())
        adiciona(m, ItemReenviarOrigem, AcaoCupom::ReenviarOrigem);
    else if (cdVdTarimo != 0)
        adiciona(m, ItemEqualizarUuid, AcaoCupom::EqualizarUuid);
    else
        adiciona(m, ItemReconsolidar, AcaoCupom::Reconsolidar);
    return m;
}

MenuAcoes MenuNaoFiscal(const QStringList& l, bool caixaEscolhido) {
    namespace N = ColunaNaoFiscal;
    MenuAcoes m;
    // The empty row a reset leaves has nothing to act on.
    if (numero(l, N::CdCtrLoja) == 0)
        return m;
    const bool diferentes = !igual(celula(l, N::StatusTarimo), celula(l, N::StatusLoja));
    // At most one of these three is offered. A row with equal statuses, a head-office code and a
    // filled coupon UUID gets none, and its menu can be empty.
    if (celula(l, N::UuidCupons).isEmpty() && igual(celula(l, N::Encontrado), TextoNaoImportadoMatriz))
        adiciona(m, ItemReenviarLoja, AcaoCupom::NaoFiscalReenviarLoja);
    else if (diferentes)
        adiciona(m, ItemReenviarNaoCancelado, AcaoCupom::NaoFiscalReenviarNaoCancelado);
    else if (numero(l, N::CdCtrTarimo) == 0)
        adiciona(m, ItemReconsolidar, AcaoCupom::NaoFiscalReconsolidar);
    // Activation also updates PDV_VD_CUPONS by cash desk, so it needs a chosen desk. It can appear
    // beside one of the items above.
    if (caixaEscolhido && diferentes && igual(celula(l, N::StatusTarimo), TextoCancelado))
        adiciona(m, ItemAtivarNaoFiscal, AcaoCupom::NaoFiscalAtivar);
    return m;
}

std::optional<AcaoCupom> EscolheAcao(const MenuAcoes& menu) {
    if (menu.vazio())
        return std::nullopt;
    const int escolhido = dialogos().menu(menu.itens);
    // A negative answer means dismissed. The upper bound keeps the index inside acoes.
    if (escolhido < 0 || escolhido >= menu.acoes.size())
        return std::nullopt;
    return menu.acoes[escolhido];
}

bool VerificaFechamentoBloqueado(qint32 filial, const QString& dia) {
    QDate d = QDate::fromString(dia.trimmed(), QStringLiteral("dd/MM/yyyy"));
    // "2024-03-05" fails the first format and is read by this one; "31/02/2024" fails both and
    // answers blocked.
    if (!d.isValid())
        d = QDate::fromString(dia.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return true;
    ResultadoSql r;
    ExecutaConsulta(r,
                    QStringLiteral("SELECT BLQ_ALT_FECHA FROM PDV_VD_FECHA_MOV WHERE CD_EMP = ? AND CD_FILIAL = ? "
                                   "AND DT_MOV = ?"),
                    {qint32(estado().cdEmp), filial, d});
    if (!r.executado())
        return true;
    // No closing row for the day, or a null flag, counts as open. Only a read that failed is taken
    // as blocked.
    if (!r.next() || r.isNull(0))
        return false;
    return r.value(0).toLongLong() != 0;
}

ResultadoAcao ExecutaAcaoCupom(AcaoCupom acao, QList<QStringList>& linhas, int linhaCorrente,
                               const ContextoAcao& c) {
    // Leaves before the question and the closing check, so the walk below does not meet this
    // action; its case in the switch only completes the enumeration.
    if (acao == AcaoCupom::BuscarConvenio)
        return buscaConvenio(linhas, linhaCorrente, c);
    ResultadoAcao r;
    if (!Pergunta(PerguntaGravarRegistro))
        return r;
    // An invalid day formats as an empty string, which the check cannot parse and answers as
    // blocked, so nothing is written.
    if (AcaoNaoFiscal(acao) && VerificaFechamentoBloqueado(c.filial, c.dia.toString(QStringLiteral("dd/MM/yyyy")))) {
        MsgAdvertencia(MsgFechamentoBloqueado);
        return r;
    }
    r.executada = true;
    MomentoServidor m;
    // Only these actions splice the server's time into their SQL. Another action that uses m must
    // be added here, since the empty strings would leave a gap in the statement.
    if (acao == AcaoCupom::Reconsolidar || acao == AcaoCupom::CancelarFiscal || acao == AcaoCupom::AtivarFiscal)
        m = momentoServidor();

    for (int i = 0; i < linhas.size(); ++i) {
        // A reference, so the cell changes after the commit land in the caller's list.
        QStringList& l = linhas[i];
        if (!condicao(acao, l))
            continue;
        CedeInterface();
        bool loja = false;
        QList<Instrucao> instrucoes;
        switch (acao) {
        case AcaoCupom::ReenviarLoja:
        case AcaoCupom::ReenviarOrigem:
            // Sends the statement to the store's connection; the cases that leave loja false write
            // to the central one.
            loja = true;
            instrucoes << reenviaVendaLoja(c, l);
            break;
        case AcaoCupom::Reconsolidar:
            // CD_EMP is left to the table's default, as the integration expects.
            instrucoes << Instrucao{QStringLiteral("INSERT INTO PDV_CONSLD_VD_CUPOM_PENDENCIA (FLAG_CONSOLIDADO, "
                                                   "CD_FILIAL, DT_VD, NR_ECF, CD_CX, CD_USU, DT_CAD, TP_CUPOM, "
                                                   "NR_ECF_UUID) VALUES (1, ?, ?, ?, ?, 1, ") +
                                        m.agora + QStringLiteral(", 0, ?)"),
                                    {c.filial, c.dia, numero(l, ColunaFiscal::Cupom), c.caixa,
                                     textoOuNulo(celula(l, ColunaFiscal::UuidCupons))}};
            break;
        // Copies the coupon UUID shown in the grid onto the head-office sale. A blank cell writes
        // NULL.
        case AcaoCupom::EqualizarUuid:
            instrucoes << Instrucao{QStringLiteral("UPDATE PDV_VD SET NR_ECF_UUID = ? WHERE CD_EMP = 1 "
                                                   "AND CD_FILIAL = ? AND CD_VD = ?"),
                                    {textoOuNulo(celula(l, ColunaFiscal::UuidCupons)), c.filial,
                                     numero(l, ColunaFiscal::CdVdTarimo)},
                                    true};
            break;
        case AcaoCupom::CancelarFiscal:
            instrucoes = mudaSituacaoVenda(c, l, true, m);
            break;
        case AcaoCupom::AtivarFiscal:
            instrucoes = mudaSituacaoVenda(c, l, false, m);
            break;
        case AcaoCupom::NaoFiscalReenviarLoja:
        case AcaoCupom::NaoFiscalReenviarNaoCancelado:
            loja = true;
            instrucoes << reenviaNaoFiscalLoja(c, l, true);
            break;
        case AcaoCupom::NaoFiscalReconsolidar:
            loja = true;
            instrucoes << reenviaNaoFiscalLoja(c, l, false);
            break;
        // The coupon must match, the received copy need not. TP_CUPOM = 1 picks the non-fiscal
        // copy, where mudaSituacaoVenda uses 0 for the fiscal one.
        case AcaoCupom::NaoFiscalAtivar:
            instrucoes << Instrucao{QStringLiteral("UPDATE PDV_CUPOM_NAO_FISCAL SET ST_CUPOM = 0 WHERE CD_EMP = 1 "
                                                   "AND CD_FILIAL = ? AND CD_CTR = ?"),
                                    {c.filial, numero(l, ColunaNaoFiscal::CdCtrTarimo)},
                                    true};
            instrucoes << Instrucao{QStringLiteral("UPDATE PDV_VD_CUPONS SET ST_VD = 0 WHERE CD_EMP = 1 "
                                                   "AND CD_FILIAL = ? AND CD_CX = ? AND DT_VD = ? AND NR_ECF = ? "
                                                   "AND TP_CUPOM = 1"),
                                    {c.filial, c.caixa, c.dia, numero(l, ColunaNaoFiscal::Cupom)}};
            break;
        case AcaoCupom::BuscarConvenio:
            break;
        }
        const Gravacao g = gravaLinhaOuNada(loja, instrucoes, i);
        // Counted and skipped: the cells keep their old values, the row enters neither list, and
        // the walk goes on.
        if (g == Gravacao::SemRegistro) {
            ++r.semRegistro;
            continue;
        }
        if (g != Gravacao::Gravada) {
            ++r.falhas;
            continue;
        }
        switch (acao) {
        case AcaoCupom::EqualizarUuid:
            // Writing through the index needs the column to exist, unlike celula, which tolerates
            // a short row.
            l[ColunaFiscal::UuidTarimo] = l.value(ColunaFiscal::UuidCupons);
            l[ColunaFiscal::Encontrado] = TextoImportadoMatriz;
            r.alteradas << i;
            break;
        case AcaoCupom::CancelarFiscal:
            l[ColunaFiscal::ValorTarimo] = Dinheiro().ptBr();
            // The condition for cancelling wants this cell blank, so the row is not cancelled
            // again on a second run over the same list.
            l[ColunaFiscal::StatusTarimo] = TextoCanceladoMatriz;
            r.alteradas << i;
            break;
        case AcaoCupom::AtivarFiscal:
            l[ColunaFiscal::ValorTarimo] = Dinheiro().ptBr();
            l[ColunaFiscal::StatusTarimo] = QString();
            r.alteradas << i;
            break;
        // The row enters neither list; the caller learns from reconstroiNaoFiscal that the list
        // has to be searched again.
        case AcaoCupom::NaoFiscalAtivar:
            break;
        // Resends and reconsolidation only queue or flag the record, so no cell has a new value to
        // show and the row is just marked.
        default:
            r.marcadas << i;
            break;
        }
    }
    // One message for the whole walk: three unmatched rows give a single text with 3 in it.
    if (r.semRegistro > 0)
        MsgInconsistencia(MsgNenhumRegistroAtualizado.arg(r.semRegistro));
    // Both flags depend on the action alone, so they are set even when no row was written.
    r.recalculaTotais = acao == AcaoCupom::CancelarFiscal;
    r.reconstroiNaoFiscal = acao == AcaoCupom::NaoFiscalAtivar;
    return r;
}

bool LeConsolidacaoLoja(const ContextoAcao& c, ConsolidacaoLoja& consolidacao) {
    // Reset first, so a failed read does not leave an earlier desk's figures behind. A true result
    // with encontrada false means the store has no record for the day.
    consolidacao = ConsolidacaoLoja{};
    ResultadoSql r;
    ExecutaConsulta(r,
                    QStringLiteral("SELECT VLR_VD_LIQ, COALESCE(NR_ECF_UUID, '') AS NR_ECF_UUID FROM PDV_CONSLD_VD "
                                   "WHERE CD_EMP = 1 AND CD_FILIAL = ? AND CD_CX = ? AND DT_MOV = ?"),
                    {c.filial, c.caixa, c.dia}, ConexaoEscolhaLoja);
    if (!r.executado())
        return false;
    if (r.next()) {
        consolidacao.encontrada = true;
        consolidacao.valor = Dinheiro::deVariant(r.value(0)).value_or(Dinheiro());
        consolidacao.uuid = r.value(1).toString();
    }
    return true;
}

namespace {

bool contextoValido(const ContextoAcao& c) {
    // -1 is the context's default for "no desk chosen"; desk 0 passes.
    if (c.caixa < 0) {
        MsgInconsistencia(MsgEscolhaCaixa);
        return false;
    }
    if (!c.dia.isValid()) {
        MsgDataInvalida();
        return false;
    }
    return true;
}

} // namespace

ResultadoCorrecao CorrigeConsolidacao(const ContextoAcao& c, const QString& uuid) {
    if (!Pergunta(PerguntaRealizarGravacao))
        return ResultadoCorrecao::Cancelada;
    if (!contextoValido(c))
        return ResultadoCorrecao::Cancelada;

    // The new consolidation is computed from the store first: the day's old
    // one is only replaced once its successor is known.
    ResultadoSql loja;
    // Service items are summed per sale before the join, so a sale with several items still counts
    // once. A sale of 100 with a service item of 2 x 15 less 5 contributes 100 - 25 = 75; a sale
    // without services keeps its full value through COALESCE. The day is bound before the desk
    // here.
    ExecutaConsulta(
        loja,
        QStringLiteral(
            "SELECT SUM(V.VLR_LIQ_VD - COALESCE(S.VLR_SERV, 0)) AS VLR_LIQ, MIN(V.NR_ECF) AS NR_INI, "
            "MAX(V.NR_ECF) AS NR_FIM, MAX(V.CD_USU) AS CD_USU FROM PDV_VD V LEFT OUTER JOIN "
            "(SELECT I.CD_EMP, I.CD_FILIAL, I.CD_VD, SUM(CASE WHEN COALESCE(I.TIPO_IMPOSTO, 0) = 1 "
            "THEN (I.VLR_IT * I.QT_IT) - I.VLR_DESC_IT ELSE 0 END) AS VLR_SERV FROM PDV_VD_IT I "
            "INNER JOIN EST_PROD_CPL P ON P.CD_EMP = I.CD_EMP AND P.CD_FILIAL = I.CD_FILIAL AND P.CD_PROD = I.CD_PROD "
            "WHERE I.ST_IT = 1 AND P.TP_PROD IN (10, 11) GROUP BY I.CD_EMP, I.CD_FILIAL, I.CD_VD) S "
            "ON S.CD_EMP = V.CD_EMP AND S.CD_FILIAL = V.CD_FILIAL AND S.CD_VD = V.CD_VD "
            "WHERE V.CD_EMP = 1 AND V.CD_FILIAL = ? AND V.DT_VD = ? AND V.CD_CX = ? AND V.ST_VD = 0"),
        {c.filial, c.dia, c.caixa}, ConexaoEscolhaLoja);
    // An aggregate without GROUP BY returns one row even for a day without sales, with nulls in
    // it. This branch therefore means the read failed, not that nothing was sold.
    if (!loja.executado() || !loja.next()) {
        MsgAdvertencia(MsgConsolidacaoSemLoja);
        return ResultadoCorrecao::FalhaLoja;
    }

    const MomentoServidor m = momentoServidor();
    // Sums a day without active sales lacks take the table's defaults.
    QStringList nomes{QStringLiteral("CD_EMP"), QStringLiteral("CD_FILIAL"), QStringLiteral("CD_CX"),
                      QStringLiteral("DT_MOV")};
    // Names and marks run in parallel, but only a "?" takes an entry in valores; literals such as
    // this 1 take none.
    QStringList marcas{QStringLiteral("1"), QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?")};
    QVariantList valores{c.filial, c.caixa, c.dia};
    // Adds to the three lists together or to none, which keeps columns, marks and bound values
    // aligned.
    auto opcional = [&](const QString& nome, const QVariant& v) {
        if (v.isNull())
            return;
        nomes << nome;
        marcas << QStringLiteral("?");
        valores << v;
    };
    opcional(QStringLiteral("NR_CUPOM_INI"), loja.isNull(1) ? QVariant() : QVariant(loja.value(1).toLongLong()));
    opcional(QStringLiteral("NR_CUPOM_FIM"), loja.isNull(2) ? QVariant() : QVariant(loja.value(2).toLongLong()));
    const std::optional<Dinheiro> liquido = Dinheiro::deVariant(loja.value(0));
    opcional(QStringLiteral("VLR_VD_LIQ"), liquido ? liquido->paraSql() : QVariant());
    opcional(QStringLiteral("CD_USU"), loja.isNull(3) ? QVariant() : QVariant(loja.value(3).toLongLong()));
    // The UUID comes last in both the marks and the values. With all four optional columns there
    // are eight bound values: three keys, four sums and the UUID. With none there are four.
    nomes << QStringLiteral("DT_CAD") << QStringLiteral("VL_SERV") << QStringLiteral("VL_RECEB")
          << QStringLiteral("NR_ECF_UUID");
    marcas << m.dia << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("?");
    valores << textoOuNulo(uuid);

    // Both statements share one transaction, so a failed insert restores the old consolidation.
    // The DELETE may match nothing, which lets a day that had none receive its first.
    const QList<Instrucao> instrucoes{
        {QStringLiteral("DELETE FROM PDV_CONSLD_VD WHERE CD_EMP = 1 AND CD_FILIAL = ? AND CD_CX = ? AND DT_MOV = ?"),
         {c.filial, c.caixa, c.dia}},
        {QStringLiteral("INSERT INTO PDV_CONSLD_VD (") + nomes.join(QStringLiteral(", ")) +
             QStringLiteral(") VALUES (") + marcas.join(QStringLiteral(", ")) + QLatin1Char(')'),
         valores},
    };
    return gravaLinha(false, instrucoes, 0) ? ResultadoCorrecao::Gravada : ResultadoCorrecao::FalhaCentral;
}

bool ReenviaConsolidacao(const ContextoAcao& c, const QString& uuid) {
    if (!Pergunta(PerguntaGravarRegistro))
        return false;
    if (!contextoValido(c))
        return false;
    const MomentoServidor m = momentoServidor();
    // The desk is bound twice, as NR_ECF and as CD_CX, because this record stands for a whole desk
    // and not one coupon. TP_CUPOM 5 sets it apart from the 0 that Reconsolidar writes.
    return gravaLinha(false,
                      {{QStringLiteral("INSERT INTO PDV_CONSLD_VD_CUPOM_PENDENCIA (CD_EMP, CD_FILIAL, DT_VD, NR_ECF, "
                                       "CD_CX, CD_USU, DT_CAD, TP_CUPOM, NR_ECF_UUID) VALUES (1, ?, ?, ?, ?, 1, ") +
                            m.agora + QStringLiteral(", 5, ?)"),
                        {c.filial, c.dia, c.caixa, c.caixa, textoOuNulo(uuid)}}},
                      0);
}

// Replaces the previous hook; passing an empty function removes it.
void DefineGanchoInstrucao(std::function<void(int, int)> g) { gancho() = std::move(g); }

} // namespace tarimo
