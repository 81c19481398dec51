// Rider registry and departures on real central and store databases: the
// rider saved whole or not at all, a departure refused for each reason or
// written with the sale's own date and exact value, the 24-hour release,
// returns closed together and only while open, deleting, and the version row.
#include <QDialog>
#include <gtest/gtest.h>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "riders/Entregas.h"
#include "riders/Motoqueiros.h"
#include "riders/Orcamentos.h"
#include "support/BancoTeste.h"
#include "support/Derrubada.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Each test gets a central database of its own, because the member is built and destroyed with the
// fixture object. It starts with one branch and rider 1, whose three commission lines pay 1, 2 and
// 3 for returns within 10, 20 and 30 minutes.
class MotoqueirosBanco : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("mcc")};

    void SetUp() override {
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        estado().cdEmp = 1;
        estado().cdFilial = 2;
        // The functions under test take no connection as an argument, so the database has to be
        // open under the name they look it up by.
        central.abre(NomeConexaoCentral);
        central.executa(
            "insert into prc_filial (cd_emp, cd_filial, nm_fant) values (1, 2, 'LOJA DOIS');"
            "insert into glb_motoq (cd_mot, nm_mot) values (1, 'ANA');"
            "insert into glb_motoq_comis values (1, 1, '00:10', 1), (1, 2, '00:20', 2), (1, 3, '00:30', 3)");
    }
    // Google Test calls this before it destroys the fixture, so both connections are closed while
    // the database object still exists.
    void TearDown() override {
        conexaoLoja().close();
        conexaoCentral().close();
    }
    // Flattens a rider's commission lines into one string in cd_ctr order, such as "1=00:10/1.00
    // 2=00:20/2.00", so that one comparison covers the number of lines, their numbering and their
    // values. A rider without lines gives an empty string through the coalesce. It reads with
    // plain SQL and not with LeComissoes, so a mistake in that reader cannot hide one in the save.
    QString comissoes(int cdMot) const {
        return central
            .valor(QStringLiteral("select coalesce(string_agg(cd_ctr || '=' || to_char(tempo_entg, "
                                  "'HH24:MI') || '/' || vlr_comis, ' ' order by cd_ctr), '') "
                                  "from glb_motoq_comis where cd_mot = %1")
                       .arg(cdMot))
            .trimmed();
    }
};

} // namespace

// Times are taken with or without the colon, but hour 24 and minute 60 are refused. In amounts the
// dot groups thousands and the comma starts the cents: "1.234,50" is 123450 cents, while "12.5" is
// refused and not read as twelve and a half.
TEST(CelulasComissao, TempoEValor) {
    EXPECT_EQ(LeTempoRetorno("23:59"), QTime(23, 59));
    EXPECT_EQ(LeTempoRetorno("0930"), QTime(9, 30));
    EXPECT_FALSE(LeTempoRetorno("24:00"));
    EXPECT_FALSE(LeTempoRetorno("10:60"));
    EXPECT_FALSE(LeTempoRetorno("ab:cd"));
    EXPECT_EQ(LeValorComissao("1.234,50")->centavos(), 123450);
    EXPECT_FALSE(LeValorComissao("-1,00"));
    EXPECT_FALSE(LeValorComissao("12.5"));
    EXPECT_FALSE(LeValorComissao("x"));
}

// Code 0 asks for a new rider, who gets 2 because the fixture already holds 1. An existing code
// edits that rider, and the lines passed in replace the stored ones.
TEST_F(MotoqueirosBanco, NovoCodigoEEdicaoTrocandoAsComissoes) {
    // A name of 100 characters must come back uncut.
    const QString nomeLongo = QString(100, QLatin1Char('N'));
    EXPECT_EQ(GravaMotoqueiro(0, nomeLongo, {{QTime(0, 15), Dinheiro::deCentavos(250)}}), 2);
    EXPECT_EQ(central.valor("select nm_mot from glb_motoq where cd_mot = 2").trimmed(), nomeLongo);
    EXPECT_EQ(comissoes(2), "1=00:15/2.50");

    // The empty middle line is skipped and the numbering closes up, so the third line passed in is
    // stored as cd_ctr 2. Rider 1 had three lines before, so a leftover "3=" in the string below
    // would mean that the old ones were not removed.
    EXPECT_EQ(GravaMotoqueiro(1, "ANA MARIA",
                              {{QTime(0, 25), Dinheiro::deCentavos(500)}, {}, {QTime(0, 5), Dinheiro::deCentavos(1)}}),
              1);
    EXPECT_EQ(central.valor("select nm_mot from glb_motoq where cd_mot = 1").trimmed(), "ANA MARIA");
    EXPECT_EQ(comissoes(1), "1=00:25/5.00 2=00:05/0.01");
    bool ok = false;
    const QList<LinhaComissao> lidas = LeComissoes(1, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(lidas.size(), 2);
    EXPECT_EQ(lidas[0].tempo, QTime(0, 5)); // ordered by return time
    EXPECT_EQ(NomeMotoqueiro(1), "ANA MARIA");
    // An unknown code gives no value, which differs from a rider whose name is empty.
    EXPECT_FALSE(NomeMotoqueiro(9));
}

// The new name and the first commission line are valid by themselves. Finding the old name and the
// three old lines afterwards shows that the edit is one transaction, undone as a whole when a
// later line fails.
TEST_F(MotoqueirosBanco, InsercaoQueFalhaDesfazTudo) {
    // Queued answer for the error window, which the test expects to appear exactly once.
    roteiroErro().escolhas << "CANCELAR";
    // 14 integer digits do not fit the column: the second line fails
    EXPECT_EQ(
        GravaMotoqueiro(1, "OUTRO NOME",
                        {{QTime(0, 5), Dinheiro::deCentavos(100)}, {QTime(0, 6), Dinheiro::deInteiro(99999999999999)}}),
        0);
    EXPECT_EQ(roteiroErro().mostradas.size(), 1);
    EXPECT_EQ(central.valor("select nm_mot from glb_motoq where cd_mot = 1").trimmed(), "ANA");
    EXPECT_EQ(comissoes(1), "1=00:10/1.00 2=00:20/2.00 3=00:30/3.00");
    EXPECT_EQ(central.valor("select count(*) from glb_motoq").trimmed(), "1");
}

// --- departures ------------------------------------------------------------------

namespace {

// The driver manager keeps the data sources it read, so every test of this
// suite uses the one store database, emptied before each test.
class SaidasLoja : public MotoqueirosBanco {
protected:
    // Static because these outlive the single test: they are made in SetUpTestSuite and released
    // in TearDownTestSuite. Being inline, they need no definition outside the class.
    static inline std::unique_ptr<BancoTeste> lojaSuite;
    static inline std::unique_ptr<FonteDadosTeste> fonteSuite;
    // Bound each time a fixture object is built. This works because Google Test runs
    // SetUpTestSuite before it constructs the first fixture of the suite, so the pointer is
    // already filled.
    const BancoTeste& loja = *lojaSuite;

    static void SetUpTestSuite() {
        lojaSuite = std::make_unique<BancoTeste>(Modelo::Loja, QStringLiteral("mcl"));
        fonteSuite = std::make_unique<FonteDadosTeste>();
        // The name carries the branch number in two digits: LJ02 serves the requests made for
        // branch 2. No source is added for another branch, which LojaSemConexaoAvisa relies on.
        fonteSuite->adiciona(QStringLiteral("PDV_LJ02"), lojaSuite->nome());
    }
    static void TearDownTestSuite() {
        // The order runs from user to used: first the connection, then the data source, then the
        // database that the source names.
        conexaoLoja().close();
        fonteSuite.reset();
        lojaSuite.reset();
    }

    // The base SetUp comes first because it opens the central database, which the last statement
    // here fills.
    void SetUp() override {
        MotoqueirosBanco::SetUp();
        // One sale for each outcome: coupon 10 is an hour old with quote 55, 11 has a null quote,
        // 12 has quote zero, 13 is 30 hours old, and 14 belongs to desk 7. Ages are taken from the
        // database clock, so they hold whenever the tests run. The date comes from the same
        // shifted moment as the time, so coupon 10 is dated yesterday when the suite runs shortly
        // after midnight.
        loja.executa(
            "delete from pdv_vd; delete from pdv_cx;"
            "insert into pdv_cx (cd_emp, cd_filial, cd_cx) values (1, 2, 1);"
            "insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, dt_vd, hr_vd, nr_orc, vlr_liq_vd) values"
            " (1, 2, 1, 1, 10, (localtimestamp - interval '1 hour')::date, localtimestamp - interval '1 hour', 55,"
            "  1234.56),"
            " (1, 2, 2, 1, 11, current_date, localtimestamp, null, 5),"
            " (1, 2, 3, 1, 12, current_date, localtimestamp, 0, 5),"
            " (1, 2, 4, 1, 13, (localtimestamp - interval '30 hours')::date, localtimestamp - interval '30 hours',"
            "  56, 7.5),"
            // a sale at a cash desk the store does not have
            " (1, 2, 5, 7, 14, current_date, localtimestamp, 57, 1)");
        // Quote 55 keeps its date and its time of day in separate columns, the time on the base
        // date 1899-12-30. Quote 56 exists only in branch 3, so coupon 13, sold in branch 2,
        // refers to a quote its own branch does not have.
        central.executa("insert into est_orc (cd_emp, cd_filial, cd_orc, dt_emi, hr_emi) values"
                        " (1, 2, 55, '2026-01-10', '1899-12-30 08:07:06'), (1, 3, 56, '2026-01-11', null)");
    }
    // Text that is not an ISO date gives an invalid QDate, which registra checks for.
    QDate diaVenda(int ecf) const {
        return QDate::fromString(
            loja.valor(QStringLiteral("select dt_vd from pdv_vd where nr_ecf = %1").arg(ecf)).trimmed(), Qt::ISODate);
    }
    // Asks for a departure from branch 2 with the date the sale really has, since coupon 10 may be
    // dated yesterday and 13 is older still. A coupon without a sale, such as 99, falls back to
    // the server's current date, so the request still carries a valid one. The empty last member
    // leaves out the callback for a sale that was found.
    RespostaSaida registra(int ecf, int caixa = 1) {
        return RegistraSaida(
            PedidoSaida{2, 1, caixa, ecf, diaVenda(ecf).isValid() ? diaVenda(ecf) : hojeDoServidor(), {}},
            QStringLiteral("1.0.0"));
    }
    int linhas() const { return central.valor("select count(*) from est_mov_motoq").trimmed().toInt(); }
};

} // namespace

TEST_F(SaidasLoja, VendaRecusada) {
    struct Caso {
        int ecf, caixa;
        ResultadoSaida resultado;
        QString mensagem;
    };
    // A null quote number (coupon 11) and a zero one (12) must end in the same refusal. Coupon 14
    // is asked for at desk 7, the desk it was sold at, so the sale matches and the desk itself is
    // what gets refused.
    const QList<Caso> casos{
        {99, 1, ResultadoSaida::VendaNaoEncontrada, "Venda não encontrada, Confira os dados da venda."},
        {11, 1, ResultadoSaida::SemOrcamento, "Venda não possue orçamento, venda realizada direto no PDV."},
        {12, 1, ResultadoSaida::SemOrcamento, "Venda não possue orçamento, venda realizada direto no PDV."},
        {14, 7, ResultadoSaida::CaixaInvalido, "Caixa inválido."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ecf);
        // Without this, a case that shows no message could pass on the text left by the case
        // before it.
        roteiro().mensagens.clear();
        EXPECT_EQ(registra(c.ecf, c.caixa).resultado, c.resultado);
        EXPECT_EQ(roteiro().ultimoTexto(), c.mensagem);
    }
    EXPECT_EQ(linhas(), 0);
}

TEST_F(SaidasLoja, GravaComADataDaVendaEOValorExatoEDepoisMostraAsDatas) {
    RelogioDeslocado adiante(3); // the server's date, not the workstation's
    // One yes is enough: coupon 10 is an hour old, so only the save question comes up and not the
    // 24-hour one.
    roteiro().respostas << true;
    RespostaSaida r = registra(10);
    ASSERT_EQ(r.resultado, ResultadoSaida::Gravada) << roteiro().textos().join("|").toStdString();
    EXPECT_EQ(roteiro().ultimoTexto(), "Registro gravado com sucesso.");
    EXPECT_EQ(r.venda->vlrLiqVd.centavos(), 123456);
    // Packs the row into one string. The last three parts are checks: departure time filled in,
    // return still empty, and the sale's moment falling on the sale's own day. Concatenating a
    // null in SQL makes the whole result null, so an unfilled column fails the comparison too. The
    // quote's moment joins its two columns: 2026-01-10 and 08:07:06.
    EXPECT_EQ(central
                  .valor("select cd_mov || '|' || cd_mot || '|' || dt_vd || '|' || vlr_liq_vd || '|' || nr_orc"
                         " || '|' || dt_orc || '|' || versao_aplic || '|' || (dt_saida is not null) || '|' ||"
                         " (dt_retorno is null) || '|' || (dt_hr_venda = (dt_vd + dt_hr_venda::time))"
                         " from est_mov_motoq")
                  .trimmed(),
              QStringLiteral("1|1|%1|1234.56|55|2026-01-10 08:07:06|1.0.0|true|true|true")
                  .arg(diaVenda(10).toString(Qt::ISODate)));
    // The first 19 characters are "yyyy-MM-dd HH:mm:ss". The store's time comes from
    // localtimestamp and may carry fractions of a second, which the departure row does not keep.
    EXPECT_EQ(central.valor("select dt_hr_venda from est_mov_motoq").trimmed(),
              loja.valor("select hr_vd from pdv_vd where nr_ecf = 10").trimmed().left(19));

    // the same sale again: its dates, nothing written
    roteiro().respostas << true;
    r = registra(10);
    EXPECT_EQ(r.resultado, ResultadoSaida::JaCadastrada);
    EXPECT_TRUE(roteiro().textos().contains("Venda com entrega cadastrada."));
    // With the return still empty the answer gives the departure date. Once dt_retorno is filled,
    // as done next, it gives the return date instead.
    EXPECT_EQ(r.informacao, "Data Saída: " + hojeDoServidor().toString("dd/MM/yyyy"));
    central.executa("update est_mov_motoq set dt_retorno = '2026-02-03 10:00'");
    roteiro().respostas << true;
    EXPECT_EQ(registra(10).informacao, "Data Retorno: 03/02/2026");
    EXPECT_EQ(linhas(), 1);

    // the save question answered No writes nothing
    roteiro().respostas << false;
    // The row has to go first, or the sale would be reported as already registered and the save
    // question never reached.
    central.executa("delete from est_mov_motoq");
    EXPECT_EQ(registra(10).resultado, ResultadoSaida::NaoConfirmada);
    EXPECT_EQ(linhas(), 0);
}

// Coupon 13 is 30 hours old and goes through three rounds: no release requested, release refused,
// release granted. The first two write nothing, so the third still finds the sale unregistered.
TEST_F(SaidasLoja, VendaComMaisDe24Horas) {
    roteiro().respostas << false; // no release asked
    EXPECT_EQ(registra(13).resultado, ResultadoSaida::NaoAutorizada);
    EXPECT_EQ(roteiro().perguntas.last().texto, "Venda com mais de 24 horas, Deseja pedir autorização para Entrega?");
    EXPECT_TRUE(roteiro().modaisMostrados.isEmpty());

    roteiro().respostas << true; // asked, the supervisor refuses
    // Stands in for the supervisor's window: the queued function runs in its place and its return
    // value is the dialog's result.
    roteiro().modais << [](QDialog&) { return int(QDialog::Rejected); };
    EXPECT_EQ(registra(13).resultado, ResultadoSaida::NaoAutorizada);
    EXPECT_EQ(linhas(), 0);

    // Answers are used in the order queued: the first goes to the release question, the second to
    // the save question.
    roteiro().respostas << true << true; // released, then saved
    // Granting takes two things here: the release flag set in the shared state and the dialog
    // closed as accepted.
    roteiro().modais << [](QDialog&) {
        estado().liberado = true;
        return int(QDialog::Accepted);
    };
    EXPECT_EQ(registra(13).resultado, ResultadoSaida::Gravada);
    EXPECT_EQ(linhas(), 1);
    // quote of another branch: no quote moment
    EXPECT_EQ(central.valor("select coalesce(dt_orc::text, 'nulo') from est_mov_motoq").trimmed(), "nulo");
}

// The window shows the coupon's value and quote as soon as the sale is found:
// before the 24-hour question, not after the save.
TEST_F(SaidasLoja, VendaEncontradaEMostradaAntesDasPerguntas) {
    // Stays at -1 if the callback never runs, which keeps that case apart from the expected 0, a
    // call made before the first question.
    int perguntasAntes = -1;
    Dinheiro valor;
    // Built by hand because registra leaves the callback empty. Coupon 13 is used since its age
    // brings up the 24-hour question, and the No queued below ends the request there, so the value
    // can only have arrived through the callback.
    PedidoSaida p{2, 1, 1, 13, diaVenda(13).isValid() ? diaVenda(13) : hojeDoServidor(), {}};
    p.aoEncontrarVenda = [&](const VendaLoja& v) {
        perguntasAntes = int(roteiro().perguntas.size());
        valor = v.vlrLiqVd;
    };
    roteiro().respostas << false;
    EXPECT_EQ(RegistraSaida(p, QStringLiteral("1.0.0")).resultado, ResultadoSaida::NaoAutorizada);
    EXPECT_EQ(perguntasAntes, 0);
    EXPECT_FALSE(valor.zero());
}

// Branch 9 has no data source, so the attempt ends before a sale is looked up. The single message
// must name the source that was tried, with the branch padded to two digits.
TEST_F(SaidasLoja, LojaSemConexaoAvisa) {
    const RespostaSaida r = RegistraSaida(PedidoSaida{9, 1, 1, 10, hojeDoServidor(), {}}, "1.0.0");
    EXPECT_EQ(r.resultado, ResultadoSaida::SemConexaoLoja);
    ASSERT_EQ(roteiro().mensagens.size(), 1);
    EXPECT_TRUE(roteiro().mensagens[0].texto.contains("PDV_LJ09"));
}

// The span crosses a month end: February 2026 has 28 days, so from the 26th to 1 March is three
// days, still allowed, and from the 25th is four. The same day counts as within the limit.
TEST(PrazoFechamento, TresDiasSimQuatroNao) {
    const QDate hoje(2026, 3, 1);
    EXPECT_TRUE(DentroPrazoFechamento(QDate(2026, 2, 26), hoje));
    EXPECT_FALSE(DentroPrazoFechamento(QDate(2026, 2, 25), hoje));
    EXPECT_TRUE(DentroPrazoFechamento(hoje, hoje));
}

// The returns' save with its server process ended at the update: nothing of
// the batch stays, nothing is reported saved, and the next save in the same
// process, on a connection opened again by itself, closes them all.
TEST_F(MotoqueirosBanco, RetornosComConexaoPerdidaNadaGravamEVoltamSozinhos) {
    central.executa("insert into est_mov_motoq (cd_filial, cd_mov, cd_mot, cd_cx, nr_ecf, dt_vd, dt_saida, dt_retorno)"
                    " values (2, 1, 1, 1, 1, current_date, localtimestamp, null),"
                    " (2, 2, 1, 1, 2, current_date, localtimestamp, null)");
    const char* abertas = "select count(*) from est_mov_motoq where dt_retorno is null";
    roteiroErro().escolhas.enqueue(QStringLiteral("CANCELAR"));
    {
        // Lives only inside this block, so the interference is over before the counts and the
        // second save below.
        DerrubadaNaInstrucao derrubada(central, QStringLiteral("est_mov_motoq"));
        // -1 marks a failed save, distinct from a count of closed departures.
        EXPECT_EQ(GravaRetornos(2, {1, 2}, "1.0.0"), -1);
        // Proves that the connection was really cut at the update, so the -1 above did not come
        // from some other failure.
        EXPECT_TRUE(derrubada.derrubou());
    }
    EXPECT_EQ(central.valor(abertas).trimmed(), "2");
    // Drops a choice that may be left in the queue, so that the second save starts without a
    // scripted answer.
    roteiroErro().escolhas.clear();
    EXPECT_EQ(GravaRetornos(2, {1, 2}, "1.0.0"), 2);
    EXPECT_EQ(central.valor(abertas).trimmed(), "0");
}

TEST_F(MotoqueirosBanco, RetornosJuntosSoDasAbertasEExclusao) {
    RelogioDeslocado adiante(3); // the server's date, not the workstation's
    // Branch 2 has three open departures and one already returned. Branch 3 repeats cd_mov 1,
    // since that number identifies a departure only within its branch, and a save that ignored the
    // branch would close this row too.
    central.executa("insert into est_mov_motoq (cd_filial, cd_mov, cd_mot, cd_cx, nr_ecf, dt_vd, dt_saida, dt_retorno)"
                    " values (2, 1, 1, 1, 1, current_date, localtimestamp, null),"
                    " (2, 2, 1, 1, 2, current_date, localtimestamp, null),"
                    " (2, 3, 1, 1, 3, current_date, localtimestamp, null),"
                    " (2, 4, 1, 1, 4, current_date, localtimestamp, '2026-01-01 10:00'),"
                    " (3, 1, 1, 1, 1, current_date, localtimestamp, null)");
    bool ok = false;
    QList<SaidaAberta> abertas = SaidasAbertas(2, 1, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(abertas.size(), 3);
    EXPECT_EQ(abertas[0].cdMov, 1);

    // Departure 4 is in the list but was returned earlier, so it is passed over and not counted:
    // three numbers go in and 2 comes back.
    EXPECT_EQ(GravaRetornos(2, {1, 2, 4}, "1.0.0"), 2);
    // The version is stamped only on the rows this save closed. Departure 2/4 has a return but
    // keeps an empty version, shown as "-", and 3/1 stays open.
    EXPECT_EQ(central
                  .valor("select string_agg(cd_filial || '/' || cd_mov || '=' || (dt_retorno is not null)"
                         " || coalesce(versao_aplic, '-'), ' ' order by cd_filial, cd_mov) from est_mov_motoq")
                  .trimmed(),
              "2/1=true1.0.0 2/2=true1.0.0 2/3=false- 2/4=true- 3/1=false-");
    EXPECT_EQ(central.valor("select dt_retorno from est_mov_motoq where cd_mov = 4 and cd_filial = 2").trimmed(),
              "2026-01-01 10:00:00");
    EXPECT_EQ(SaidasAbertas(2, 1).size(), 1);
    EXPECT_EQ(MomentoServidor().date(), hojeDoServidor());

    // Removes one of the five departures inserted above, leaving four.
    EXPECT_TRUE(ExcluiSaida(2, 3));
    EXPECT_EQ(central.valor("select count(*) from est_mov_motoq").trimmed(), "4");
}

TEST_F(MotoqueirosBanco, VersaoDoModulo) {
    EXPECT_TRUE(GravaVersao(2, "1.0.0"));
    EXPECT_TRUE(GravaVersao(2, "1.0.0"));
    EXPECT_TRUE(GravaVersao(2, "1.0.1"));
    EXPECT_EQ(central
                  .valor("select count(*) || '|' || max(versao) || '|' || max(cd_cx) from pdv_versao"
                         " where tp_soft = 6 and cd_filial = 2")
                  .trimmed(),
              "1|1.0.1|0");
}

TEST_F(SaidasLoja, OrcamentosEmAberto) {
    // The suite's SetUp does not empty this table, so it is cleared here. Only quote 7 passes each
    // filter: 8 has tp_orc_entg 0, 9 has sts_orc 1, 10 is from branch 3 and 11 was issued after
    // the period.
    loja.executa("delete from est_orc;"
                 "insert into est_orc (cd_emp, cd_filial, cd_orc, dt_emi, hr_emi, vlr_tot, nm_cli, ender_entg,"
                 " bairro_entg, sts_orc, tp_orc_entg) values"
                 " (1, 2, 7, '2026-11-02', '2026-11-02 14:03:09', 1234.5, 'ANA ', ' RUA A ', ' CENTRO ', 0, 1),"
                 " (1, 2, 8, '2026-11-01', '2026-11-01 09:00:00', 10, 'BIA', 'RUA B', 'SUL', 0, 0),"
                 " (1, 2, 9, '2026-11-01', '2026-11-01 09:00:00', 10, 'CAIO', 'RUA C', 'SUL', 1, 1),"
                 " (1, 3, 10, '2026-11-01', '2026-11-01 09:00:00', 10, 'DANI', 'RUA D', 'SUL', 0, 1),"
                 " (1, 2, 11, '2026-12-01', '2026-12-01 09:00:00', 10, 'EVA', 'RUA E', 'SUL', 0, 1)");
    // The query takes no connection, so the store's has to be opened first.
    ASSERT_TRUE(ConectaLojaEntrega(2));
    ResultadoOrcamentos r = ConsultaOrcamentos(2, QDate(2026, 11, 1), QDate(2026, 11, 30), true);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.linhas.size(), 1);
    // Values arrive ready for display: the code padded to six digits, the amount with dot and
    // comma, the name without its trailing blank. Street and district share one cell, with two
    // blanks between them, as many as the two columns hold there.
    EXPECT_EQ(r.linhas[0], (QStringList{"000007", "02/11/2026", "14:03:09", "1.234,50", "ANA", "RUA A  CENTRO"}));
    // The last argument turns the tp_orc_entg filter on or off. Without it quote 8 joins the list,
    // and comes first because it was issued on 1 November, a day before quote 7.
    r = ConsultaOrcamentos(2, QDate(2026, 11, 1), QDate(2026, 11, 30), false);
    ASSERT_EQ(r.linhas.size(), 2);
    EXPECT_EQ(r.linhas[0][0], "000008"); // by issue date
}
