// Incoming series change on a real central database: the statements as SQL
// Server text, the series lists, the search (only invoices whose record has a
// key), the refused new series, and the save with its logs, the savepoint
// path, a concurrent change and a killed backend.
#include <gtest/gtest.h>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/dados/Dialeto.h"
#include "sped/SerieEntrada.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

// Follows a change of series from search to save. BuscaNotasSerie gives the invoices of one series
// within the filter, GravaNovaSerie takes those rows with the new series and the user and returns
// one result per row in the same order, and MensagemDaGravacao sums the results up. The fixture
// fills estado() and the central connection that these functions work on, so SetUp must run before
// them. After a save, series() and logs() read the tables back to compare what was really stored.
TEST(SeriesTexto, InstrucoesSqlServer) {
    const auto d = criaDialeto(QStringLiteral("SQL SERVER"));
    // The series appears twice: the first parameter is the new one, the last is the one the
    // invoice had when it was searched. If somebody changed it in between, the UPDATE matches no
    // row, which is how a concurrent change shows.
    EXPECT_EQ(InstrucaoAtualizaSerie(), QStringLiteral("UPDATE EST_NF_ENT SET CD_NF_SERIE = ? WHERE CD_EMP = 1 AND "
                                                       "CD_FILIAL = ? AND CD_NF = ? AND CD_NF_SERIE = ?"));
    // The 2 is the number of branches and becomes the two markers in IN (?,?).
    const QString s = InstrucaoNotasSerie(*d, 2);
    EXPECT_TRUE(s.startsWith(QStringLiteral("SELECT N.CD_NF AS CD_NF, CASE WHEN M.DEST_ORIG = 1 THEN F.RZ_FORN")));
    EXPECT_TRUE(s.endsWith(QStringLiteral(
        "WHERE E.NR_AUTORIZADOR IS NOT NULL AND S.TP_SR_NFE = 0 AND N.CD_EMP = 1 AND N.CD_NF_SERIE = ? AND N.DT_ENT "
        "BETWEEN ? AND ? AND N.CD_FILIAL IN (?,?) ORDER BY N.CD_FILIAL, N.NR_NF, N.CD_NF")));
    EXPECT_EQ(d->concatena({QStringLiteral("S.ESPC"), QStringLiteral("' - '"), QStringLiteral("S.SERIE")}),
              QStringLiteral("S.ESPC + ' - ' + S.SERIE"));
}

namespace {

class SeriesBanco : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("ser")};
    // Branch 999 has no invoices and branch 8 is left out, so what is found comes from branch 7
    // alone.
    const FiltroSerie filtro{QDate(2024, 3, 1), QDate(2024, 3, 31), {7, 999}};

    void SetUp() override {
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        estado().cdEmp = 1;
        central.abre(NomeConexaoCentral);
        // Each invoice covers one case. 1 and 8 are the ones a search for series 1 must find, and
        // 4 the one for series 3. 2 has a null key, 3 has no key record, 5 is already in an
        // electronic series, 6 is dated in April and 7 belongs to branch 8.
        central.executa(QStringLiteral(
            "insert into est_nf_serie (cd_nf_serie, cd_emp, espc, serie, tp_sr_nfe) values (1, 1, 'NF', '1', 0), "
            "(3, 1, 'NF', 'U', 0), (7, 1, 'NFE', '7', 1), (8, 1, 'NFE', '8', 1), (9, 1, 'NF', '9', 0);"
            "insert into glb_mov_op (cd_mov_op, dest_orig) values (10, 1), (40, 5);"
            "insert into pg_forn (cd_emp, cd_forn, rz_forn) values (1, 501, E'  FORNECEDOR\\tUM ');"
            "insert into est_nf_ent (cd_emp, cd_filial, cd_nf, nr_nf, dt_ent, vlr_nf, cd_forn, cd_nt_mov, "
            "cd_nf_serie) values (1, 7, 1, 300, '2024-03-10', 1234.56, 501, 10, 1),"
            "(1, 7, 2, 301, '2024-03-10', 1, 501, 10, 1), (1, 7, 3, 302, '2024-03-10', 1, 501, 10, 1),"
            "(1, 7, 4, 303, '2024-03-11', 2, 501, 40, 3), (1, 7, 5, 304, '2024-03-11', 1, 501, 10, 7),"
            "(1, 7, 6, 305, '2024-04-11', 1, 501, 10, 1), (1, 8, 7, 306, '2024-03-11', 1, 501, 10, 1),"
            "(1, 7, 8, 307, '2024-03-12', 3, 501, 10, 1);"
            "insert into est_nf_ent_nfe (cd_emp, cd_filial, cd_nf, nr_autorizador) values (1, 7, 1, 'K1'), "
            "(1, 7, 2, null), (1, 7, 4, 'K4'), (1, 7, 5, 'K5'), (1, 7, 6, 'K6'), (1, 8, 7, 'K7'), (1, 7, 8, 'K8')"));
    }
    void TearDown() override { conexaoCentral().close(); }

    // Invoice and series pairs of the three invoices the searches find; the seeded state reads
    // "1:1,4:3,8:1".
    QString series() {
        return central.valor(QStringLiteral("select string_agg(cd_nf || ':' || cd_nf_serie, ',' order by cd_nf) "
                                            "from est_nf_ent where cd_nf in (1, 4, 8)"));
    }
    // One entry per log row as branch/invoice:old>new:tipo:user:dated today, for example
    // "7/1:1>7:0:12:true". With no rows string_agg gives null, which the tests compare with an
    // empty QString.
    QString logs() {
        return central.valor(QStringLiteral("select string_agg(cd_filial || '/' || cd_nf || ':' || cd_serie_antes || "
                                            "'>' || cd_serie_nova || ':' || tipo || ':' || cd_usu || ':' || "
                                            "(dt_cad = current_date), ',' order by cd_log) from est_nf_alt_serie"));
    }
};

QStringList textos(const QList<SerieNf>& s) {
    QStringList t;
    for (const SerieNf& x : s)
        t << QStringLiteral("%1=%2").arg(x.codigo).arg(x.texto);
    return t;
}

} // namespace

TEST_F(SeriesBanco, ListasEBusca) {
    QList<SerieNf> s;
    ASSERT_TRUE(SeriesNaoEletronicasComChave(filtro, s));
    // Series 9 is not electronic either, but no invoice in the filter uses it, so it is not
    // offered.
    EXPECT_EQ(textos(s), (QStringList{"1=NF - 1", "3=NF - U"}));
    ASSERT_TRUE(SeriesEletronicas(s));
    // This list takes no filter, so 8 appears although no invoice uses it. The same s is passed
    // again and must be refilled, not appended to.
    EXPECT_EQ(textos(s), (QStringList{"7=NFE - 7", "8=NFE - 8"}));

    // a null key, no record, another month, another branch: not listed
    const BuscaSerie b = BuscaNotasSerie(filtro, 1);
    ASSERT_TRUE(b.ok);
    ASSERT_EQ(b.linhas.size(), 2);
    const NotaSerie& n = b.linhas.first();
    EXPECT_EQ(n.cdNf, 1);
    EXPECT_EQ(n.numero, 300);
    EXPECT_EQ(n.valor, Dinheiro::deCentavos(123456));
    EXPECT_EQ(n.data, QDate(2024, 3, 10));
    // The seeded name has blanks at both ends and a tab in the middle; the blanks are trimmed and
    // the tab is dropped without leaving a space.
    EXPECT_EQ(n.destinatario, QStringLiteral("FORNECEDORUM - 501"));
    EXPECT_EQ(n.chave, QStringLiteral("K1"));
    EXPECT_EQ(n.serie, 1);
    EXPECT_EQ(b.linhas[1].cdNf, 8);
    const BuscaSerie u = BuscaNotasSerie(filtro, 3);
    ASSERT_EQ(u.linhas.size(), 1);
    // Operation 40 has dest_orig 5, which fits no known kind of recipient, so a fixed text takes
    // the place of the name while the code is still added.
    EXPECT_EQ(u.linhas.first().destinatario, QStringLiteral("SEM CLASSIFICAO DESTINATARIO - 501"));
    EXPECT_TRUE(BuscaNotasSerie(filtro, 7).linhas.isEmpty()); // already electronic
}

TEST_F(SeriesBanco, NovaSerieRecusadaAntesDaPergunta) {
    // 1 is a real series but not an electronic one, and 99 is not in the table; both get the same
    // message as text that is no positive number.
    for (const char* c : {"", "x", "0", "1", "99", "-7"})
        EXPECT_EQ(RecusaNovaSerie(QString::fromUtf8(c)), MsgNovaSerieInvalida) << c;
    // Leading zeros do not matter: "0007" is read as 7, and nullopt means no refusal.
    EXPECT_EQ(RecusaNovaSerie(QStringLiteral("0007")), std::nullopt);
    const BuscaSerie b = BuscaNotasSerie(filtro, 1);
    // The save checks the new series again by itself: 9 is not electronic, so every row is refused
    // and neither table changes.
    for (const ResultadoOcorrencia& r : GravaNovaSerie(b.linhas, 9, 3))
        EXPECT_EQ(r.motivo, MsgNovaSerieInvalida);
    EXPECT_EQ(series(), QStringLiteral("1:1,4:3,8:1"));
    EXPECT_EQ(logs(), QString());
}

TEST_F(SeriesBanco, GravaComLogConcorrenciaEPontoDeSalvamento) {
    // the log of invoice 8 fails: the change is kept and reported
    central.executa(QStringLiteral(
        "create function recusa() returns trigger language plpgsql as $$ begin "
        "if new.cd_nf = 8 then raise exception 'log recusado'; end if; return new; end $$;"
        "create trigger recusa before insert on est_nf_alt_serie for each row execute function recusa();"));
    // The rows end up in the order 1, 8, 4, 1, and the four results below follow it.
    QList<NotaSerie> l = BuscaNotasSerie(filtro, 1).linhas;
    l << BuscaNotasSerie(filtro, 3).linhas;
    l << l.first(); // the same invoice again: now changed
    ASSERT_EQ(l.size(), 4);
    // another user moves invoice 4 after the first occurrence
    const QList<ResultadoOcorrencia> r = GravaNovaSerie(l, 7, 12, [&](int feitas) {
        if (feitas == 1)
            central.executa(QStringLiteral("update est_nf_ent set cd_nf_serie = 8 where cd_nf = 4"));
    });
    QStringList vistos;
    for (const ResultadoOcorrencia& x : r)
        vistos << QStringLiteral("%1:%2").arg(x.gravado).arg(x.motivo);
    // Invoice 8 counts as saved although its log failed. In PostgreSQL a failed statement spoils
    // the whole transaction unless it is rolled back to a savepoint, so without one the new series
    // would be lost too. The second 1 still carries old series 1, no longer true after the first
    // save.
    EXPECT_EQ(vistos, (QStringList{"1:", "1:" + MsgGravadoSemLog, "0:" + MsgAlteradaOutroUsuario,
                                   "0:" + MsgAlteradaOutroUsuario}));
    EXPECT_EQ(series(), QStringLiteral("1:7,4:8,8:7"));
    // the old series is the invoice's own
    EXPECT_EQ(logs(), QStringLiteral("7/1:1>7:0:12:true"));
    EXPECT_EQ(MensagemDaGravacao(r).tipo, MensagemGravacao::Tipo::Parcial);
}

TEST_F(SeriesBanco, ConexaoDerrubadaDeixaCadaNotaInteira) {
    // The trigger ends its own server process while the log of invoice 1 is being inserted, so the
    // series update made in the same transaction is undone with it.
    central.executa(QStringLiteral(
        "create function derruba() returns trigger language plpgsql as $$ begin "
        "if new.cd_nf = 1 then perform pg_terminate_backend(pg_backend_pid()); end if; return new; end $$;"
        "create trigger derruba before insert on est_nf_alt_serie for each row execute function derruba();"));
    const QList<NotaSerie> l = BuscaNotasSerie(filtro, 1).linhas;
    const QList<ResultadoOcorrencia> r = GravaNovaSerie(l, 7, 12);
    ASSERT_EQ(r.size(), 2);
    EXPECT_FALSE(r[0].gravado);
    // Invoice 8 can only be saved over a live connection, so the save has to recover one after
    // losing it on invoice 1.
    EXPECT_TRUE(r[1].gravado) << r[1].motivo.toStdString();
    EXPECT_EQ(series(), QStringLiteral("1:1,4:3,8:7"));
    EXPECT_EQ(logs(), QStringLiteral("7/8:1>7:0:12:true"));
}
