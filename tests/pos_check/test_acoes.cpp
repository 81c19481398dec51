// The corrective actions on real store and central databases: rows of both
// databases after each action, the rewritten cells and marks, the question
// answered No, the blocked closing, the agreement look-up, the consolidation
// correction and its resend, and a central backend killed half-way through a
// multi-row cancel.
#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "pos_check/AcoesCupom.h"
#include "pos_check/Conferencia.h"
#include "pos_check/LigacaoLoja.h"
#include "support/BancoTeste.h"
#include "support/Derrubada.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// The seeding SQL repeats this day as the literal 2024-03-15; change both together, or the
// searches will not find the rows.
const QDate Dia(2024, 3, 15);

// Each test seeds a store and a central database, runs the real search to get the grid rows, hands
// those rows to an action, and then checks three things: the result's row lists, the cells
// rewritten in place, and the rows in both databases. Questions and error dialogs are answered
// from script queues, so an answer has to be queued before the action that asks for it.
class AcoesBanco : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("acc")};
    BancoTeste loja{Modelo::Loja, QStringLiteral("acl")};

    // The process-wide state comes first, then the two connections that searches and actions use.
    // The assertion is fatal: if the store cannot be reached, the test body does not run.
    void SetUp() override {
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        estado().cdEmp = 1;
        central.abre(NomeConexaoCentral);
        const ServidorTeste s = servidorTeste();
        ASSERT_TRUE(ConectaBancoLoja(s.host, s.usuario, s.senha, loja.nome(), s.porta.toInt()));
    }
    // The statement hook is global and may hold references to a test's local variables, so it is
    // cleared here even if the test ended early. Both connections close before the database
    // members are destroyed.
    void TearDown() override {
        DefineGanchoInstrucao({});
        DesconectaBancoLoja();
        conexaoCentral().close();
    }

    // Branch 7, register 2 and the fixed day. They must agree with filtro and with the values
    // written into the seeding SQL, since the actions write by this key and the searches read by
    // it.
    static ContextoAcao contexto() { return ContextoAcao{7, 2, Dia}; }
    static FiltroConferencia filtro() {
        FiltroConferencia f;
        f.filial = 7;
        f.caixa = 2;
        f.data = Dia;
        return f;
    }
    // Keeps just the cell texts, the form in which the actions take their rows and rewrite them.
    static QList<QStringList> celulas(const QList<LinhaConferencia>& linhas) {
        QList<QStringList> r;
        for (const LinhaConferencia& l : linhas)
            r << l.celulas;
        return r;
    }
    // Runs a new search on every call. Rows already held by a test show what an action wrote into
    // the grid, while a further call shows what the databases now hold.
    QList<QStringList> fiscais() {
        const ResultadoFiscal r = ConfereFiscal(filtro());
        EXPECT_EQ(r.situacao, Situacao::Ok);
        return celulas(r.linhas);
    }
    QList<QStringList> naoFiscais() {
        const ResultadoLista r = ConfereNaoFiscal(filtro());
        EXPECT_EQ(r.situacao, Situacao::Ok);
        return celulas(r.linhas);
    }

    // The uuid goes into the SQL unquoted, so the caller passes null for NULL or 'U1' with its
    // quotes for a text. Every sale starts as already consolidated (flag 1) with cancel_uuid C,
    // which lets a test see a reopened sale as flag 0 with both UUIDs empty. The cancelling user
    // is 44, and that number turns up later in the head office's rows.
    void vendaLoja(int cdVd, int nrEcf, const char* valor, int st = 0, const char* uuid = "null", int cli = 55,
                   int conv = 0, const char* vlrConv = "0") {
        loja.executa(QStringLiteral("insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, dt_vd, vlr_liq_vd, "
                                    "st_vd, nr_ecf_uuid, cancel_uuid, flag_consolidado, cd_cli, cd_conv, vlr_conv, "
                                    "cd_usu, cd_usu_cancel) values (1, 7, %1, 2, %2, '2024-03-15', %3, %4, %5, 'C', 1, "
                                    "%6, %7, %8, 9, 44)")
                         .arg(cdVd)
                         .arg(nrEcf)
                         .arg(QLatin1String(valor))
                         .arg(st)
                         .arg(QLatin1String(uuid))
                         .arg(cli)
                         .arg(conv)
                         .arg(QLatin1String(vlrConv)));
    }
    // Writes the coupon and, when cdVd is above 0, also its sale, with the same status. A cdVd of
    // 0 gives a coupon whose sale never arrived, the case that the resend from origin and the
    // reconsolidation need. The two UUIDs are separate so that coupon and sale can disagree.
    void cupomMatriz(int nrEcf, const char* valor, int st, const char* uuidCupom, int cdVd, const char* uuidVenda,
                     int filial = 7) {
        // Each arg call replaces the lowest marker still left, so the calls follow the marker
        // numbers and not their places in the text: the branch is %5 and comes last, though it
        // stands second among the values.
        central.executa(QStringLiteral("insert into pdv_vd_cupons (cd_emp, cd_filial, cd_cx, nr_ecf, dt_vd, tp_cupom, "
                                       "vlr_liq_vd, st_vd, nr_ecf_uuid) values (1, %5, 2, %1, '2024-03-15', 0, %2, %3, "
                                       "%4)")
                            .arg(nrEcf)
                            .arg(QLatin1String(valor))
                            .arg(st)
                            .arg(QLatin1String(uuidCupom))
                            .arg(filial));
        if (cdVd > 0)
            central.executa(QStringLiteral("insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, dt_vd, st_vd, "
                                           "nr_ecf_uuid) values (1, %4, %1, 2, %2, '2024-03-15', %5, %3)")
                                .arg(cdVd)
                                .arg(nrEcf)
                                .arg(QLatin1String(uuidVenda))
                                .arg(filial)
                                .arg(st));
    }
    QString lojaVal(const QString& sql) { return loja.valor(sql); }
    QString centralVal(const QString& sql) { return central.valor(sql); }

    // Everything the actions may write, on both sides, as text.
    QString fotografia() {
        // Casting the whole row to text makes a change in any column visible, without a list of
        // columns to keep up to date. Sorting by that text makes two snapshots comparable even if
        // the server returns the rows in another order.
        return loja.valor(QStringLiteral("select string_agg(t, '|' order by t) from (select row(v.*)::text t from pdv_vd "
                                         "v union all select row(n.*)::text from pdv_cupom_nao_fiscal n) x")) +
               QStringLiteral(" // ") +
               central.valor(QStringLiteral(
                   "select string_agg(t, '|' order by t) from (select row(v.*)::text t from pdv_vd v union all "
                   "select row(c.*)::text from pdv_vd_cupons c union all select row(x.*)::text from pdv_vd_cancel x "
                   "union all select row(p.*)::text from pdv_consld_vd_cupom_pendencia p union all "
                   "select row(n.*)::text from pdv_cupom_nao_fiscal n union all "
                   "select row(d.*)::text from pdv_consld_vd d) y"));
    }
};

QStringList textos(const MenuAcoes& m) {
    QStringList r;
    for (const ItemMenu& i : m.itens)
        r << i.texto;
    return r;
}

} // namespace

// ---------------------------------------------------------------------------
// menus

TEST(AcoesMenu, FiscalItensPorLinha) {
    // Builds a grid row from the cells that the menu cases vary; the remaining cells of the 18
    // stay empty.
    auto linha = [](const char* cdVd, const char* stLoja, const char* stTarimo, const char* cdTarimo,
                    const char* uuidLoja, const char* uuidCupons, const char* vlrConv, const char* conv) {
        QStringList l(18);
        l[ColunaFiscal::CdVdLoja] = QLatin1String(cdVd);
        l[ColunaFiscal::StatusLoja] = QLatin1String(stLoja);
        l[ColunaFiscal::StatusTarimo] = QLatin1String(stTarimo);
        l[ColunaFiscal::CdVdTarimo] = QLatin1String(cdTarimo);
        l[ColunaFiscal::UuidLoja] = QLatin1String(uuidLoja);
        l[ColunaFiscal::UuidCupons] = QLatin1String(uuidCupons);
        l[ColunaFiscal::ValorConvenio] = QLatin1String(vlrConv);
        l[ColunaFiscal::Convenio] = QLatin1String(conv);
        return l;
    };
    // The first two cases have no store sale, code 0 or empty, and so no menu. The next three have
    // no head office sale: not found gives the resend from the store, a coupon UUID beside a store
    // UUID the resend from origin, and a coupon UUID alone the reconsolidation. The others vary
    // the status on each side and the agreement, which is looked up for a value of 1,50 with
    // agreement 0 but not for 2,00 with agreement 4. The status in the sixth case has spaces and a
    // capital letter, so the comparison must ignore both.
    struct Caso {
        QStringList linha;
        QStringList itens;
    } casos[] = {
        {linha("0", "", "", "0", "", "", "0,00", "0"), {}},
        {linha("", "", "", "0", "", "", "0,00", "0"), {}},
        {linha("5", "", "Nao encontrado", "0", "U", "", "0,00", "0"), {ItemReenviarLoja}},
        {linha("5", "", "", "0", "U", "X", "0,00", "0"), {ItemReenviarOrigem}},
        {linha("5", "", "", "0", "", "X", "0,00", "0"), {ItemReconsolidar}},
        {linha("5", " Cancelado ", "", "9", "U", "U", "1,50", "0"),
         {ItemCancelarCupomFiscal, ItemBuscarConvenio, ItemEqualizarUuid}},
        // not found at the head office: nothing to cancel there
        {linha("5", "cancelado", "Nao encontrado", "0", "U", "", "0,00", "3"), {ItemReenviarLoja}},
        {linha("5", "", "cancelado", "9", "U", "U", "0,00", "0"), {ItemAtivarCupomFiscal, ItemEqualizarUuid}},
        {linha("5", "cancelado", "cancelado", "9", "U", "U", "2,00", "4"), {ItemEqualizarUuid}},
    };
    // Comparing whole lists also fixes the order of the items in the menu, not just their
    // presence.
    for (const Caso& c : casos)
        EXPECT_EQ(textos(MenuFiscal(c.linha)), c.itens) << c.linha.join(QLatin1Char(',')).toStdString();
}

// These rows are addressed by bare column numbers: 0 is the store's code, 5 and 7 the status at
// the store and at the head office, 8 the text saying whether it was imported, 9 the head office's
// code and 11 the coupon's UUID. A change in the column order has to be repeated here.
TEST(AcoesMenu, NaoFiscalItensPorLinha) {
    auto linha = [](const char* cd, const char* stLoja, const char* stTarimo, const char* enc, const char* cdTarimo,
                    const char* uuidCupons) {
        QStringList l(13);
        l[0] = QLatin1String(cd);
        l[5] = QLatin1String(stLoja);
        l[7] = QLatin1String(stTarimo);
        // This text holds accented letters in UTF-8; read as Latin-1, each of them would become
        // two characters and no longer match.
        l[8] = QString::fromUtf8(enc);
        l[9] = QLatin1String(cdTarimo);
        l[11] = QLatin1String(uuidCupons);
        return l;
    };
    EXPECT_TRUE(MenuNaoFiscal(linha("", "", "", "", "", ""), true).vazio());
    EXPECT_EQ(textos(MenuNaoFiscal(linha("3", "", "", "Não Importado Matriz", "0", ""), true)),
              QStringList{ItemReenviarLoja});
    // The same row is tried with both values of the second argument: false takes away the
    // activation and leaves the resend.
    EXPECT_EQ(textos(MenuNaoFiscal(linha("3", "", "cancelado", "Importado Matriz", "8", "U"), true)),
              (QStringList{ItemReenviarNaoCancelado, ItemAtivarNaoFiscal}));
    EXPECT_EQ(textos(MenuNaoFiscal(linha("3", "", "cancelado", "Importado Matriz", "8", "U"), false)),
              QStringList{ItemReenviarNaoCancelado});
    // Differs from the first non-empty case just in the coupon UUID: with one the row is
    // reconsolidated, without one it is resent from the store.
    EXPECT_EQ(textos(MenuNaoFiscal(linha("3", "", "", "Não Importado Matriz", "0", "U"), true)),
              QStringList{ItemReconsolidar});
    EXPECT_TRUE(MenuNaoFiscal(linha("3", "", "", "Importado Matriz", "8", "U"), true).vazio());
}

// ---------------------------------------------------------------------------
// fiscal actions

TEST_F(AcoesBanco, ReenviarDaLojaReabreTodosOsCuponsFaltantes) {
    // Three sales are missing at the head office and the fourth is there with its coupon, so it
    // must keep flag 1, U4 and C.
    vendaLoja(101, 1, "10.00", 0, "'U1'");
    vendaLoja(102, 2, "20.00", 0, "'U2'");
    vendaLoja(103, 3, "30.00", 0, "'U3'");
    vendaLoja(104, 4, "40.00", 0, "'U4'");
    cupomMatriz(4, "40.00", 0, "'U4'", 504, "'U4'");
    QList<QStringList> linhas = fiscais();
    ASSERT_EQ(linhas.size(), 4);
    roteiro().respostas << true;
    // The action is started on row 0 but works on the whole list: rows 0, 1 and 2 are all reopened
    // and marked.
    const ResultadoAcao r = ExecutaAcaoCupom(AcaoCupom::ReenviarLoja, linhas, 0, contexto());
    EXPECT_TRUE(r.executada);
    EXPECT_EQ(r.marcadas, (QList<int>{0, 1, 2}));
    EXPECT_EQ(r.falhas, 0);
    EXPECT_EQ(roteiro().perguntas.value(0).texto, PerguntaGravarRegistro);
    EXPECT_EQ(lojaVal(QStringLiteral("select string_agg(cd_vd || ':' || flag_consolidado || ':' || "
                                     "coalesce(nr_ecf_uuid, '-') || ':' || coalesce(cancel_uuid, '-'), ',' order by "
                                     "cd_vd) from pdv_vd")),
              QStringLiteral("101:0:-:-,102:0:-:-,103:0:-:-,104:1:U4:C"));
}

TEST_F(AcoesBanco, ReenviarDaOrigemReconsolidarEEqualizar) {
    vendaLoja(101, 1, "10.00", 0, "'U1'");                  // head office has the coupon, not the sale
    vendaLoja(102, 2, "20.00", 0, "'U2'");                  // sale without UUID: equalise
    // The spaces around both coupon UUIDs are there on purpose: what the actions write to the
    // central database must be trimmed.
    cupomMatriz(1, "10.00", 0, "' UC1 '", 0, "null");
    cupomMatriz(2, "20.00", 0, "' UC2 '", 502, "null");
    // The same sale code in branch 8. An update that left the branch out of its condition would
    // overwrite the O.
    central.executa(QStringLiteral("insert into pdv_vd (cd_emp, cd_filial, cd_vd, nr_ecf_uuid) values (1, 8, 502, 'O')"));

    QList<QStringList> linhas = fiscais();
    ASSERT_EQ(linhas.size(), 2);
    // One answer for each of the three actions, taken in this order.
    roteiro().respostas << true << true << true;
    // The rows are not searched again between the three actions, so the later ones work on the
    // grid as it stands in memory, although sale 101 has already changed in the store.
    ResultadoAcao r = ExecutaAcaoCupom(AcaoCupom::ReenviarOrigem, linhas, 0, contexto());
    EXPECT_EQ(r.marcadas, QList<int>{0});
    EXPECT_EQ(lojaVal(QStringLiteral("select flag_consolidado || coalesce(nr_ecf_uuid, '-') from pdv_vd where cd_vd = 101")),
              QStringLiteral("0-"));

    r = ExecutaAcaoCupom(AcaoCupom::Reconsolidar, linhas, 0, contexto());
    EXPECT_EQ(r.marcadas, QList<int>{0});
    // The pending row takes its UUID from the coupon, trimmed to UC1. Its user is 1, not the 9
    // that the store's sale carries.
    EXPECT_EQ(centralVal(QStringLiteral("select cd_emp || ',' || flag_consolidado || ',' || cd_filial || ',' || dt_vd || "
                                        "',' || nr_ecf || ',' || cd_cx || ',' || cd_usu || ',' || tp_cupom || ',' || "
                                        "nr_ecf_uuid || ',' || (dt_cad is not null) from "
                                        "pdv_consld_vd_cupom_pendencia")),
              QStringLiteral("1,1,7,2024-03-15,1,2,1,0,UC1,true"));

    r = ExecutaAcaoCupom(AcaoCupom::EqualizarUuid, linhas, 0, contexto());
    // Equalising reports its row as altered, because cells were rewritten, and not as marked,
    // which is how the two earlier actions report theirs.
    EXPECT_EQ(r.alteradas, QList<int>{1});
    EXPECT_TRUE(r.marcadas.isEmpty());
    // The cell keeps the coupon's text with its spaces, while the database receives it trimmed:
    // the query below expects UC2.
    EXPECT_EQ(linhas[1][ColunaFiscal::UuidTarimo], QStringLiteral(" UC2 "));
    EXPECT_EQ(linhas[1][ColunaFiscal::Encontrado], TextoImportadoMatriz);
    EXPECT_EQ(centralVal(QStringLiteral("select string_agg(cd_filial || ':' || nr_ecf_uuid, ',' order by cd_filial) "
                                        "from pdv_vd where cd_vd = 502")),
              QStringLiteral("7:UC2,8:O"));
}

TEST_F(AcoesBanco, CancelarSoOsAtivosNaMatrizEAtivarDeVolta) {
    // The four sales cover the choices the cancel has to make, and just the first qualifies:
    // cancelled at the store and still active at the head office.
    vendaLoja(101, 1, "10.00", 1, "'U1'"); // cancelled at the store only
    vendaLoja(102, 2, "20.00", 1, "'U2'"); // cancelled on both sides
    vendaLoja(103, 3, "30.00", 1, "'U3'"); // never reached the head office
    vendaLoja(104, 4, "40.00", 0, "'U4'");
    cupomMatriz(1, "10.00", 0, "'U1'", 501, "'U1'");
    cupomMatriz(2, "20.00", 1, "'U2'", 502, "'U2'");
    cupomMatriz(4, "40.00", 0, "'U4'", 504, "'U4'");
    cupomMatriz(1, "10.00", 0, "'Z'", 501, "'Z'", 8); // same codes in another branch
    // Sale 501 already has a cancel record by user 3. Cancelling must end with a single record by
    // user 44 in branch 7, while the one in branch 8 stays with user 3.
    central.executa(QStringLiteral("insert into pdv_vd_cancel (cd_emp, cd_filial, cd_vd, cd_usu) values (1, 7, 501, 3), "
                                   "(1, 8, 501, 3)"));

    QList<QStringList> linhas = fiscais();
    ASSERT_EQ(linhas.size(), 4);
    roteiro().respostas << true;
    ResultadoAcao r = ExecutaAcaoCupom(AcaoCupom::CancelarFiscal, linhas, 0, contexto());
    EXPECT_TRUE(r.recalculaTotais);
    EXPECT_EQ(r.alteradas, QList<int>{0});
    // The action rewrites the grid row itself, value and status, which is why it also asks for the
    // totals to be worked out again.
    EXPECT_EQ(linhas[0][ColunaFiscal::ValorTarimo], QStringLiteral("0,00"));
    EXPECT_EQ(linhas[0][ColunaFiscal::StatusTarimo], QStringLiteral("Cancelado"));
    EXPECT_EQ(linhas[2][ColunaFiscal::StatusTarimo], TextoNaoEncontrado);
    // The -1 stands for a NULL user and the last field tells whether the change date was set. Sale
    // 502 was cancelled before and keeps -1 and false, which shows that the action skipped it and
    // did not write it a second time.
    EXPECT_EQ(centralVal(QStringLiteral("select string_agg(cd_filial || ':' || cd_vd || ':' || st_vd || ':' || "
                                        "coalesce(cd_usu_cancel, -1) || ':' || (dt_ult_alt is not null), ',' order by "
                                        "cd_filial, cd_vd) from pdv_vd")),
              QStringLiteral("7:501:1:44:true,7:502:1:-1:false,7:504:0:-1:false,8:501:0:-1:false"));
    EXPECT_EQ(centralVal(QStringLiteral("select string_agg(cd_filial || ':' || nr_ecf || ':' || st_vd, ',' order by "
                                        "cd_filial, nr_ecf) from pdv_vd_cupons")),
              QStringLiteral("7:1:1,7:2:1,7:4:0,8:1:0"));
    EXPECT_EQ(centralVal(QStringLiteral("select string_agg(cd_filial || ':' || cd_vd || ':' || cd_usu, ',' order by "
                                        "cd_filial) from pdv_vd_cancel")),
              QStringLiteral("7:501:44,8:501:3"));

    // Back to active: the row as the head office now has it.
    linhas = fiscais();
    ASSERT_EQ(linhas[3][ColunaFiscal::StatusTarimo], QString());
    // The sale is made active at the store again, since a row cancelled on both sides would offer
    // nothing to activate. The new search then has to show it as cancelled at the head office.
    loja.executa(QStringLiteral("update pdv_vd set st_vd = 0 where cd_vd = 101"));
    linhas = fiscais();
    ASSERT_EQ(linhas[0][ColunaFiscal::StatusTarimo], TextoCancelado);
    roteiro().respostas << true;
    r = ExecutaAcaoCupom(AcaoCupom::AtivarFiscal, linhas, 0, contexto());
    EXPECT_FALSE(r.recalculaTotais);
    EXPECT_EQ(r.alteradas, QList<int>{0});
    EXPECT_EQ(linhas[0][ColunaFiscal::StatusTarimo], QString());
    // Activation clears the status but the value cell reads 0,00, although the coupon was seeded
    // with 10.00; here the totals are not asked for again either.
    EXPECT_EQ(linhas[0][ColunaFiscal::ValorTarimo], QStringLiteral("0,00"));
    // The cancelling user goes back to 0 and not to NULL. With a NULL the whole concatenated text
    // would be NULL and the comparison would fail.
    EXPECT_EQ(centralVal(QStringLiteral("select st_vd || ':' || cd_usu_cancel from pdv_vd where cd_filial = 7 and "
                                        "cd_vd = 501")),
              QStringLiteral("0:0"));
    EXPECT_EQ(centralVal(QStringLiteral("select st_vd from pdv_vd_cupons where cd_filial = 7 and nr_ecf = 1")),
              QStringLiteral("0"));
    // The cancel record of branch 7 is gone and the one of branch 8 is still there.
    EXPECT_EQ(centralVal(QStringLiteral("select string_agg(cd_filial::text, ',') from pdv_vd_cancel")),
              QStringLiteral("8"));
}

TEST_F(AcoesBanco, BuscarConvenioComESemConvenioHabilitado) {
    vendaLoja(101, 1, "10.00", 0, "'U1'", 55, 0, "5.00");
    vendaLoja(102, 2, "10.00", 0, "'U2'", 66, 0, "5.00");
    // conv_habilitado works the other way round from its name: 0 is the enabled value. Client 55
    // has agreement 30, type 0 with flag 0, and it is found. Client 66 has 31, with flag 1, and
    // 32, of type 1, and neither counts.
    central.executa(QStringLiteral(
        "insert into rc_cli_conv (cd_emp, cd_conv, tp_conv, conv_habilitado) values (1, 30, 0, 0), (1, 31, 0, 1), "
        "(1, 32, 1, 0); insert into rc_cli_conv_rc_cli (cd_emp, cd_conv, cd_cli) values (1, 30, 55), (1, 31, 66), "
        "(1, 32, 66)"));
    QList<QStringList> linhas = fiscais();
    ASSERT_EQ(linhas.size(), 2);
    const QString antes = fotografia();
    // No enabled agreement of type 0: nothing changes, nothing is said, no question.
    ResultadoAcao r = ExecutaAcaoCupom(AcaoCupom::BuscarConvenio, linhas, 1, contexto());
    EXPECT_FALSE(r.executada);
    EXPECT_EQ(fotografia(), antes);
    EXPECT_TRUE(roteiro().mensagens.isEmpty());
    EXPECT_TRUE(roteiro().perguntas.isEmpty());

    // Works on the given row alone: sale 101 takes agreement 30 and is reopened, with flag 0 and
    // both UUIDs empty, while 102 keeps its values.
    r = ExecutaAcaoCupom(AcaoCupom::BuscarConvenio, linhas, 0, contexto());
    EXPECT_TRUE(r.executada);
    EXPECT_EQ(r.marcadas, QList<int>{0});
    EXPECT_EQ(linhas[0][ColunaFiscal::Convenio], QStringLiteral("30"));
    EXPECT_EQ(lojaVal(QStringLiteral("select string_agg(cd_vd || ':' || cd_conv || ':' || flag_consolidado || ':' || "
                                     "coalesce(nr_ecf_uuid, '-') || coalesce(cancel_uuid, '-'), ',' order by cd_vd) "
                                     "from pdv_vd")),
              QStringLiteral("101:30:0:--,102:0:1:U2C"));
    // Unlike the other actions tested here, this one writes without asking, so no answer was
    // queued for it.
    EXPECT_TRUE(roteiro().perguntas.isEmpty());
}

// ---------------------------------------------------------------------------
// non-fiscal actions

namespace {
// Fills both sides with three non-fiscal coupons in different states, and adds head office rows
// that differ from coupon 2 in one part of the key each: D has another date, F another branch and
// T another coupon type. An update with an incomplete condition would change one of them.
void semeiaNaoFiscais(BancoTeste& loja, BancoTeste& central) {
    // 1: not at the head office; 2: cancelled at the head office only;
    // 3: at the head office, equal.
    loja.executa(QStringLiteral(
        "insert into pdv_cupom_nao_fiscal (cd_emp, cd_filial, cd_ctr, cd_cx, nr_coo, dt_cupom, vlr_to_cupom, st_cupom, "
        "nr_ecf_uuid, flag_consolidado) values (1, 7, 11, 2, 1, '2024-03-15', 5, 0, 'N1', 1), "
        "(1, 7, 12, 2, 2, '2024-03-15', 6, 0, 'N2', 1), (1, 7, 13, 2, 3, '2024-03-15', 7, 0, 'N3', 1)"));
    central.executa(QStringLiteral(
        "insert into pdv_vd_cupons (cd_emp, cd_filial, cd_cx, nr_ecf, dt_vd, tp_cupom, vlr_liq_vd, st_vd, nr_ecf_uuid) "
        "values (1, 7, 2, 2, '2024-03-15', 1, 6, 1, 'N2'), (1, 7, 2, 3, '2024-03-15', 1, 7, 0, 'N3'), "
        "(1, 7, 2, 2, '2024-03-16', 1, 6, 1, 'D'), (1, 8, 2, 2, '2024-03-15', 1, 6, 1, 'F'), "
        "(1, 7, 2, 2, '2024-03-15', 0, 6, 1, 'T');"
        "insert into pdv_cupom_nao_fiscal (cd_emp, cd_filial, cd_ctr, cd_cx, nr_coo, dt_cupom, st_cupom, nr_ecf_uuid) "
        "values (1, 7, 802, 2, 2, '2024-03-15', 1, 'N2'), (1, 7, 803, 2, 3, '2024-03-15', 0, 'N3'), "
        "(1, 8, 802, 2, 2, '2024-03-15', 1, 'F')"));
}
} // namespace

TEST_F(AcoesBanco, NaoFiscalReenviosNaLoja) {
    semeiaNaoFiscais(loja, central);
    QList<QStringList> linhas = naoFiscais();
    ASSERT_EQ(linhas.size(), 3);
    const QString consulta = QStringLiteral("select string_agg(cd_ctr || ':' || flag_consolidado || ':' || "
                                            "coalesce(nr_ecf_uuid, '-'), ',' order by cd_ctr) from "
                                            "pdv_cupom_nao_fiscal");
    // Each case gives the action, the rows it should mark and the store's table afterwards, as
    // code, flag and UUID. All are started on row 0, yet the second marks row 1: the action picks
    // its rows by their state and not by the row it was called on.
    struct Caso {
        AcaoCupom acao;
        QList<int> marcadas;
        QString loja;
    } casos[] = {
        {AcaoCupom::NaoFiscalReenviarLoja, {0}, QStringLiteral("11:0:-,12:1:N2,13:1:N3")},
        {AcaoCupom::NaoFiscalReenviarNaoCancelado, {1}, QStringLiteral("11:1:N1,12:0:-,13:1:N3")},
        {AcaoCupom::NaoFiscalReconsolidar, {0}, QStringLiteral("11:0:-,12:1:N2,13:1:N3")},
    };
    for (const Caso& c : casos) {
        // Puts the table back before each case, since the action before it reopened a coupon. The
        // UUIDs are rebuilt from the coupon numbers, so coupon 2 gets N2 again.
        loja.executa(QStringLiteral("update pdv_cupom_nao_fiscal set flag_consolidado = 1, nr_ecf_uuid = 'N' || nr_coo"));
        roteiro().respostas << true;
        const ResultadoAcao r = ExecutaAcaoCupom(c.acao, linhas, 0, contexto());
        EXPECT_TRUE(r.executada);
        EXPECT_EQ(r.marcadas, c.marcadas);
        EXPECT_EQ(lojaVal(consulta), c.loja);
    }
}

TEST_F(AcoesBanco, AtivarNaoFiscalSoNaChaveDaPesquisa) {
    semeiaNaoFiscais(loja, central);
    QList<QStringList> linhas = naoFiscais();
    ASSERT_EQ(linhas[1][7], TextoCancelado);
    roteiro().respostas << true;
    const ResultadoAcao r = ExecutaAcaoCupom(AcaoCupom::NaoFiscalAtivar, linhas, 1, contexto());
    // The result tells the caller to rebuild the non-fiscal list. The test does so with a new
    // search at its end, where the status must be empty.
    EXPECT_TRUE(r.reconstroiNaoFiscal);
    // Just coupon 2 of branch 7, on the searched day and of type 1, goes to status 0. The rows
    // with another type, date or branch keep their 1.
    EXPECT_EQ(centralVal(QStringLiteral("select string_agg(cd_filial || ':' || nr_ecf || ':' || dt_vd || ':' || tp_cupom "
                                        "|| ':' || st_vd, ',' order by cd_filial, nr_ecf, dt_vd, tp_cupom) from "
                                        "pdv_vd_cupons")),
              QStringLiteral("7:2:2024-03-15:0:1,7:2:2024-03-15:1:0,7:2:2024-03-16:1:1,7:3:2024-03-15:1:0,"
                             "8:2:2024-03-15:1:1"));
    EXPECT_EQ(centralVal(QStringLiteral("select string_agg(cd_filial || ':' || cd_ctr || ':' || st_cupom, ',' order by "
                                        "cd_filial, cd_ctr) from pdv_cupom_nao_fiscal")),
              QStringLiteral("7:802:0,7:803:0,8:802:1"));
    EXPECT_EQ(naoFiscais()[1][7], QString());
}

TEST_F(AcoesBanco, RespostaNaoEDiaBloqueadoNaoMudamNada) {
    // The mix gives the actions something to act on: sale 101 is cancelled at the store only and
    // its head office sale has no UUID, sale 102 is missing at the head office, and coupon 3
    // exists at the head office alone.
    vendaLoja(101, 1, "10.00", 1, "'U1'", 55, 0, "5.00");
    vendaLoja(102, 2, "20.00", 0, "'U2'");
    cupomMatriz(1, "10.00", 0, "'U1'", 501, "null");
    cupomMatriz(3, "10.00", 1, "'U3'", 503, "'U3'");
    semeiaNaoFiscais(loja, central);
    const QList<QStringList> fiscal = fiscais(), naoFiscal = naoFiscais();
    const QString antes = fotografia();
    // The agreement look-up is not in this list because it asks no question and so could not be
    // answered No.
    const AcaoCupom todas[] = {AcaoCupom::ReenviarLoja,          AcaoCupom::ReenviarOrigem,
                               AcaoCupom::Reconsolidar,          AcaoCupom::EqualizarUuid,
                               AcaoCupom::CancelarFiscal,        AcaoCupom::AtivarFiscal,
                               AcaoCupom::NaoFiscalReenviarLoja, AcaoCupom::NaoFiscalReenviarNaoCancelado,
                               AcaoCupom::NaoFiscalReconsolidar, AcaoCupom::NaoFiscalAtivar};
    for (AcaoCupom a : todas) {
        // Each action gets its own copy of the rows, so comparing it with the untouched list shows
        // whether a cell was rewritten despite the No.
        QList<QStringList> linhas = AcaoNaoFiscal(a) ? naoFiscal : fiscal;
        roteiro().respostas << false;
        EXPECT_FALSE(ExecutaAcaoCupom(a, linhas, 0, contexto()).executada);
        EXPECT_EQ(linhas, AcaoNaoFiscal(a) ? naoFiscal : fiscal);
    }
    EXPECT_EQ(fotografia(), antes);
    EXPECT_TRUE(roteiro().mensagens.isEmpty());

    // A blocked closing refuses every non-fiscal action after the question.
    central.executa(QStringLiteral("insert into pdv_vd_fecha_mov values (1, 7, '2024-03-15', 1)"));
    // The day is accepted as 15/03/2024 and as 2024-03-15, and the block holds for its own branch
    // and date. A text that is no date, such as 99/99/9999, counts as blocked, so a day that
    // cannot be read stops the action.
    EXPECT_TRUE(VerificaFechamentoBloqueado(7, QStringLiteral("15/03/2024")));
    EXPECT_FALSE(VerificaFechamentoBloqueado(7, QStringLiteral("16/03/2024")));
    EXPECT_FALSE(VerificaFechamentoBloqueado(8, QStringLiteral("2024-03-15")));
    EXPECT_TRUE(VerificaFechamentoBloqueado(7, QStringLiteral("99/99/9999")));
    for (AcaoCupom a : todas) {
        if (!AcaoNaoFiscal(a))
            continue;
        QList<QStringList> linhas = naoFiscal;
        roteiro().respostas << true;
        // Cleared so that the last text can come from this action and not from the one before.
        roteiro().mensagens.clear();
        EXPECT_FALSE(ExecutaAcaoCupom(a, linhas, 0, contexto()).executada);
        EXPECT_EQ(roteiro().ultimoTexto(), MsgFechamentoBloqueado);
    }
    // The blocking row sits in a table that the snapshot does not read, so the earlier snapshot
    // still serves for the comparison.
    EXPECT_EQ(fotografia(), antes);
    // ...and no fiscal one.
    QList<QStringList> linhas = fiscal;
    // The same day and the same answer, but a fiscal action: the cancel goes through while the
    // closing is blocked.
    roteiro().respostas << true;
    EXPECT_TRUE(ExecutaAcaoCupom(AcaoCupom::CancelarFiscal, linhas, 0, contexto()).executada);
    EXPECT_EQ(centralVal(QStringLiteral("select st_vd from pdv_vd where cd_filial = 7 and cd_vd = 501")),
              QStringLiteral("1"));
}

// ---------------------------------------------------------------------------
// faults

TEST_F(AcoesBanco, BackendMortoNoMeioDoCancelamentoNaoDeixaLinhaPelaMetade) {
    for (int i = 1; i <= 3; ++i) {
        vendaLoja(100 + i, i, "10.00", 1, "'U'");
        cupomMatriz(i, "10.00", 0, "'U'", 500 + i, "'U'");
    }
    QList<QStringList> linhas = fiscais();
    ASSERT_EQ(linhas.size(), 3);
    QSqlQuery q(conexaoCentral());
    // The process number is asked on the application's own connection, because that is the session
    // to be ended. The query is finished at once so that it holds no result open during the
    // action.
    ASSERT_TRUE(q.exec(QStringLiteral("select pg_backend_pid()")) && q.next());
    const QString pid = q.value(0).toString();
    q.finish();
    // The second row's sale is already updated when its session dies.
    DefineGanchoInstrucao([&](int linha, int instrucao) {
        // Both numbers count from 0: row 1 is the second row, coupon 2, and instruction 1 comes
        // after the update of its sale. The lambda holds pid by reference, so the hook must be
        // removed before this test returns.
        if (linha == 1 && instrucao == 1)
            central.executa(QStringLiteral("select pg_terminate_backend(%1)").arg(pid));
    });
    roteiroErro().escolhas << QStringLiteral("CANCELAR");
    roteiroErro().permiteSemRoteiro = true;
    roteiro().respostas << true;
    const ResultadoAcao r = ExecutaAcaoCupom(AcaoCupom::CancelarFiscal, linhas, 0, contexto());
    DefineGanchoInstrucao({});
    // At least one and not exactly one: the third row may fail as well, or be written on a new
    // connection, and the test accepts both.
    EXPECT_GE(r.falhas, 1);
    EXPECT_FALSE(roteiroErro().mostradas.isEmpty());
    EXPECT_EQ(linhas[1][ColunaFiscal::StatusTarimo], QString());
    EXPECT_EQ(linhas[0][ColunaFiscal::StatusTarimo], TextoCanceladoMatriz);
    // Every row is whole: sale, coupon and cancel record agree.
    const QString estados = centralVal(QStringLiteral(
        "select string_agg(v.nr_ecf || ':' || v.st_vd || c.st_vd || (x.cd_vd is not null)::int, ',' order by v.nr_ecf) "
        "from pdv_vd v join pdv_vd_cupons c on c.cd_filial = v.cd_filial and c.nr_ecf = v.nr_ecf left join "
        "pdv_vd_cancel x on x.cd_filial = v.cd_filial and x.cd_vd = v.cd_vd"));
    for (const QString& e : estados.split(QLatin1Char(',')))
        EXPECT_TRUE(e.endsWith(QLatin1String(":111")) || e.endsWith(QLatin1String(":000"))) << e.toStdString();
    // Row 1 stays written and row 2 is undone as a whole, which shows that each row is committed
    // by itself and not the list in one transaction.
    EXPECT_TRUE(estados.startsWith(QLatin1String("1:111,2:000"))) << estados.toStdString();
    // The grid says what the databases hold.
    EXPECT_EQ(linhas[2][ColunaFiscal::StatusTarimo] == TextoCanceladoMatriz, estados.endsWith(QLatin1String("3:111")));
}

// Each writing action with the server process of its connection ended at its
// write, on the head office or on the store: answered "Cancelar", the row
// stays as it was, is reported as a failure and not marked; the same action
// again, answered "Repetir" after another loss, writes the row whole on a
// connection opened again by itself.
TEST_F(AcoesBanco, ConexaoPerdidaDeixaALinhaComoEstavaERepetirGrava) {
    struct Caso {
        const char* nome;
        AcaoCupom acao;
        bool naLoja;             // the write is the store's
        QString tabela;          // the statement the backend is ended at
        std::function<void()> prepara;
        QString estado, intocado, inteiro;
    };
    // Reads sale status, coupon status and number of cancel records as one text. The connection is
    // lost at the coupon's statement, so a sale or a cancel record left behind would show here as
    // something like 1:0:0.
    const QString naMatriz = QStringLiteral(
        "select v.st_vd || ':' || c.st_vd || ':' || (select count(*) from pdv_vd_cancel x where x.cd_filial = 7 and "
        "x.cd_vd = v.cd_vd) from pdv_vd v join pdv_vd_cupons c on c.cd_filial = v.cd_filial and c.nr_ecf = v.nr_ecf "
        "where v.cd_filial = 7 and v.nr_ecf = 1");
    const QList<Caso> casos = {
        {"cancelar", AcaoCupom::CancelarFiscal, false, QStringLiteral("pdv_vd_cupons"),
         [&] {
             vendaLoja(101, 1, "10.00", 1, "'U1'");
             cupomMatriz(1, "10.00", 0, "'U1'", 501, "'U1'");
         },
         naMatriz, QStringLiteral("0:0:0"), QStringLiteral("1:1:1")},
        {"ativar", AcaoCupom::AtivarFiscal, false, QStringLiteral("pdv_vd_cupons"),
         [&] {
             vendaLoja(101, 1, "10.00", 0, "'U1'");
             cupomMatriz(1, "10.00", 1, "'U1'", 501, "'U1'");
             central.executa(QStringLiteral("insert into pdv_vd_cancel (cd_emp, cd_filial, cd_vd, cd_usu) values "
                                            "(1, 7, 501, 3)"));
         },
         naMatriz, QStringLiteral("1:1:1"), QStringLiteral("0:0:0")},
        {"reenviar da loja", AcaoCupom::ReenviarLoja, true, QStringLiteral("pdv_vd"),
         [&] { vendaLoja(101, 1, "10.00", 0, "'U1'"); },
         QStringLiteral("select flag_consolidado || ':' || coalesce(nr_ecf_uuid, '-') || ':' || "
                        "coalesce(cancel_uuid, '-') from pdv_vd where cd_vd = 101"),
         QStringLiteral("1:U1:C"), QStringLiteral("0:-:-")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases reuse the same codes, so both databases are emptied first. The assertion on
        // the untouched state then proves that the preparation worked before a connection is
        // ended.
        loja.executa(QStringLiteral("delete from pdv_vd"));
        central.executa(QStringLiteral("delete from pdv_vd_cancel; delete from pdv_vd; delete from pdv_vd_cupons"));
        c.prepara();
        const BancoTeste& banco = c.naLoja ? loja : central;
        auto estado = [&] { return banco.valor(c.estado); };
        ASSERT_EQ(estado(), c.intocado);
        // Cancelar has to come first: it leaves the row unwritten, which is the starting state
        // that Repetir needs.
        for (const QString& escolha : {QStringLiteral("CANCELAR"), QStringLiteral("REPETIR")}) {
            SCOPED_TRACE(escolha.toStdString());
            // A new search for each choice. After Cancelar it also has to work over the connection
            // that was lost in the round before.
            QList<QStringList> linhas = fiscais();
            ASSERT_EQ(linhas.size(), 1);
            const QStringList antes = linhas[0];
            // The list of shown errors grows over the rounds and would otherwise not hold exactly
            // one entry.
            roteiroErro().mostradas.clear();
            roteiroErro().escolhas << escolha;
            roteiro().respostas << true;
            ResultadoAcao r;
            {
                // The block ends the object's life before the state is read, so the checks below
                // run without it.
                DerrubadaNaInstrucao derrubada(banco, c.tabela);
                r = ExecutaAcaoCupom(c.acao, linhas, 0, contexto());
                EXPECT_TRUE(derrubada.derrubou());
            }
            EXPECT_EQ(roteiroErro().mostradas.size(), 1);
            // An empty queue proves that the dialog really took the scripted choice, so a row
            // written after Repetir was not simply written at the first try.
            EXPECT_TRUE(roteiroErro().escolhas.isEmpty());
            if (escolha == QLatin1String("CANCELAR")) {
                EXPECT_EQ(r.falhas, 1);
                EXPECT_TRUE(r.marcadas.isEmpty());
                EXPECT_TRUE(r.alteradas.isEmpty());
                EXPECT_EQ(linhas[0], antes);
                EXPECT_EQ(estado(), c.intocado);
            } else {
                EXPECT_EQ(r.falhas, 0);
                // The cancel and the activation report their row as altered, the resend from the
                // store as marked, so either list will do.
                EXPECT_TRUE(r.marcadas.contains(0) || r.alteradas.contains(0));
                EXPECT_EQ(estado(), c.inteiro);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// day consolidation

TEST_F(AcoesBanco, CorrecaoDaConsolidacaoAPartirDaLoja) {
    vendaLoja(101, 3, "1000.10", 0);
    vendaLoja(102, 7, "234.47", 0);
    vendaLoja(103, 9, "500.00", 1); // cancelled: left out
    // Five items, of which two are deducted: item 1 of sale 101 with 2 x 10.005 - 0.01 = 20.00,
    // and item 1 of sale 102 with 3 - 1 = 2.00. The other three each miss one condition: a NULL
    // tipo_imposto, product 902 whose last value in est_prod_cpl is 0, and an item with st_it 2.
    loja.executa(QStringLiteral(
        "update pdv_vd set cd_usu = 12 where cd_vd = 102;"
        "insert into est_prod_cpl values (1, 7, 900, 10), (1, 7, 901, 11), (1, 7, 902, 0);"
        "insert into pdv_vd_it (cd_emp, cd_filial, cd_vd, cd_it, cd_prod, qt_it, vlr_it, vlr_desc_it, st_it, "
        "tipo_imposto) values (1, 7, 101, 1, 900, 2, 10.005, 0.01, 1, 1), (1, 7, 101, 2, 901, 1, 5, 0, 1, null), "
        "(1, 7, 102, 1, 901, 1, 3, 1, 1, 1), (1, 7, 102, 2, 902, 1, 50, 0, 1, 1), "
        "(1, 7, 102, 3, 900, 1, 70, 0, 2, 1)"));
    // The row of register 3 is there to stay as it is: the correction must write for the register
    // of the context alone.
    central.executa(QStringLiteral("insert into pdv_consld_vd (cd_emp, cd_filial, cd_cx, dt_mov, vlr_vd_liq) values "
                                   "(1, 7, 2, '2024-03-15', 1), (1, 7, 3, '2024-03-15', 2)"));
    // Coupon range, net value, user, two further values, UUID and whether the row was stamped
    // today. NULO makes a NULL UUID visible, since a bare NULL would turn the whole text into
    // NULL.
    const QString consulta = QStringLiteral(
        "select nr_cupom_ini || ',' || nr_cupom_fim || ',' || vlr_vd_liq || ',' || cd_usu || ',' || vl_serv || ',' || "
        "vl_receb || ',' || coalesce(nr_ecf_uuid, 'NULO') || ',' || (dt_cad::date = current_date) from pdv_consld_vd "
        "where cd_filial = 7 and cd_cx = 2");

    // After a No the result is Cancelada and the old value of 1.00 must still be there.
    roteiro().respostas << false;
    EXPECT_EQ(CorrigeConsolidacao(contexto(), QStringLiteral("X")), ResultadoCorrecao::Cancelada);
    EXPECT_EQ(centralVal(QStringLiteral("select vlr_vd_liq from pdv_consld_vd where cd_cx = 2")),
              QStringLiteral("1.00"));

    // 1000,10 - (2 x 10,005 - 0,01) + 234,47 - (3 - 1) = 1212,57
    roteiro().respostas << true;
    // A UUID made of blanks is stored as NULL. Coupons 3 and 7 are the first and last active ones,
    // as 9 is cancelled, and the user is the 12 of sale 102, not the 9 of sale 101.
    EXPECT_EQ(CorrigeConsolidacao(contexto(), QStringLiteral("   ")), ResultadoCorrecao::Gravada);
    EXPECT_EQ(roteiro().perguntas.last().texto, PerguntaRealizarGravacao);
    EXPECT_EQ(centralVal(consulta), QStringLiteral("3,7,1212.57,12,0.00,0.00,NULO,true"));
    roteiro().respostas << true;
    // The correction can be repeated over its own result: the figures stay the same and the UUID
    // is stored without its spaces and line break.
    EXPECT_EQ(CorrigeConsolidacao(contexto(), QStringLiteral(" UUID-9 \n")), ResultadoCorrecao::Gravada);
    EXPECT_EQ(centralVal(consulta), QStringLiteral("3,7,1212.57,12,0.00,0.00,UUID-9,true"));
    EXPECT_EQ(centralVal(QStringLiteral("select vlr_vd_liq from pdv_consld_vd where cd_cx = 3")),
              QStringLiteral("2.00"));

    // A day without active sales: the defaults.
    loja.executa(QStringLiteral("update pdv_vd set st_vd = 1"));
    roteiro().respostas << true;
    // With every sale cancelled the correction still succeeds and writes the day with zeros, so an
    // empty day is not taken for a failed read of the store.
    EXPECT_EQ(CorrigeConsolidacao(contexto(), QString()), ResultadoCorrecao::Gravada);
    EXPECT_EQ(centralVal(consulta), QStringLiteral("0,0,0.00,0,0.00,0.00,NULO,true"));
}

TEST_F(AcoesBanco, CorrecaoSemLeituraDaLojaMantemAConsolidacao) {
    central.executa(QStringLiteral("insert into pdv_consld_vd (cd_emp, cd_filial, cd_cx, dt_mov, vlr_vd_liq, "
                                   "nr_ecf_uuid) values (1, 7, 2, '2024-03-15', 99.99, 'VELHO')"));
    // Without this table the store's figures cannot be read, although the connection itself is
    // fine. The failure must be told apart from a day with no sales, which would write zeros over
    // the 99.99.
    loja.executa(QStringLiteral("drop table est_prod_cpl"));
    roteiroErro().escolhas << QStringLiteral("CANCELAR");
    roteiro().respostas << true;
    // The answer to the question is Yes and the error dialog is cancelled, so the result is
    // FalhaLoja and not Cancelada; the old row keeps both its value and its UUID.
    EXPECT_EQ(CorrigeConsolidacao(contexto(), QStringLiteral("NOVO")), ResultadoCorrecao::FalhaLoja);
    EXPECT_EQ(roteiro().ultimoTexto(), MsgConsolidacaoSemLoja);
    EXPECT_EQ(centralVal(QStringLiteral("select vlr_vd_liq || nr_ecf_uuid from pdv_consld_vd")),
              QStringLiteral("99.99VELHO"));
}

TEST_F(AcoesBanco, ReenvioDaConsolidacaoDoDia) {
    // Three answers for three calls: the No returns false and leaves no row, and each Yes adds
    // one.
    roteiro().respostas << false << true << true;
    EXPECT_FALSE(ReenviaConsolidacao(contexto(), QStringLiteral("U")));
    EXPECT_TRUE(ReenviaConsolidacao(contexto(), QStringLiteral(" U-5 ")));
    EXPECT_TRUE(ReenviaConsolidacao(contexto(), QString()));
    // The order by nr_seq gives the rows as they were written: U-5 without its spaces, then the
    // empty text stored as NULL. The day goes out with tp_cupom 5, while Reconsolidar writes its
    // coupon with 0, and nr_ecf holds 2, the same number as the register.
    EXPECT_EQ(centralVal(QStringLiteral("select string_agg(cd_emp || ',' || cd_filial || ',' || dt_vd || ',' || nr_ecf "
                                        "|| ',' || cd_cx || ',' || cd_usu || ',' || tp_cupom || ',' || "
                                        "coalesce(nr_ecf_uuid, 'NULO'), '|' order by nr_seq) from "
                                        "pdv_consld_vd_cupom_pendencia")),
              QStringLiteral("1,7,2024-03-15,2,2,1,5,U-5|1,7,2024-03-15,2,2,1,5,NULO"));
}
