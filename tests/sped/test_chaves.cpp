// Invoices without access key: the search with the ERP look-up by batches
// (exact numbers and values, branch 999, ambiguous matches, blank and invalid
// keys), the key of a transfer taken from its outgoing invoice, the save of
// one transaction per invoice (records, batches, logs, the savepoint, a
// concurrent change, a killed backend), the daily procedures and the SQL
// Server text of the statements.
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "core/dados/Dialeto.h"
#include "sped/ChavesEletronicas.h"
#include "sped/ChavesSql.h"
#include "sped/InstrucoesErp.h"
#include "test_chaves_apoio.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Emissao goes into the test keys and is also the dt_emi_nf of the rows below, so a key and its
// invoice agree on the date.
const QDate De(2024, 3, 1), Ate(2024, 3, 31), Emissao(2024, 3, 4);

class Chaves : public BancosChaves {
protected:
    QString k4711, k47110, kRuim, k301a, k301b, k120, k121Outro, k77, kTransf, kOutraFilial;

    void SetUp() override {
        BancosChaves::SetUp();
        if (HasFatalFailure())
            return;
        // 4711 is the beginning of 47110, and both invoices have the same supplier, date and
        // value: only a comparison of the whole number keeps their keys apart.
        k4711 = ChaveTeste(Emissao, CnpjFornecedor, 1, 4711);
        k47110 = ChaveTeste(Emissao, CnpjFornecedor, 1, 47110);
        kRuim = ChaveTeste(Emissao, CnpjFornecedor, 1, 300);
        // Index 43 is the last of the key's 44 digits, the check digit. A 0 becomes 1 and anything
        // else becomes 0, so the digit is different whatever ChaveTeste computed.
        kRuim[43] = kRuim[43] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0'); // wrong check digit
        // Same date, emitter, series and number; the last argument alone makes these two different
        // keys, which gives invoice 301 two candidates.
        k301a = ChaveTeste(Emissao, CnpjFornecedor, 1, 301, "11111111");
        k301b = ChaveTeste(Emissao, CnpjFornecedor, 1, 301, "22222222");
        // The key has series 0 while the ERP row says "U"; the search is expected to accept the
        // pair.
        k120 = ChaveTeste(Emissao, CnpjFilial2, 0, 120);
        k121Outro = ChaveTeste(Emissao, CnpjFilial5, 1, 121); // issued by another branch
        k77 = ChaveTeste(Emissao, CnpjFornecedor, 1, 77);
        // Both keys are for number 555, the first issued by branch 5, the second stored on branch
        // 7's invoice. A search by number alone could not tell which one belongs to the transfer.
        kTransf = ChaveTeste(Emissao, CnpjFilial5, 1, 555);
        kOutraFilial = ChaveTeste(Emissao, CnpjFilial2, 1, 555, "99999999");
        // With branches 2 and 999 chosen, 12 rows are left to list: 10 to 15 and 18 to 20, then
        // 30, then the outgoing 50 and 51. Row 10 has no NF-e record, 11 has one with a null key
        // and 12 one with a blank key, the three forms of "no key" the search has to recognise.
        central.executa(
            QStringLiteral(
                "insert into est_nf_ent (cd_emp, cd_filial, cd_nf, nr_nf, dt_ent, dt_emi_nf, vlr_nf, sts_nf, cd_forn, "
                "cd_nt_mov, cd_nf_serie) values"
                " (1, 2, 10, 4711, '2024-03-05', '2024-03-04', 100.00, 0, 501, 10, 1),"
                " (1, 2, 11, 47110, '2024-03-05', '2024-03-04', 100.00, 0, 501, 10, 1),"
                " (1, 2, 12, 300, '2024-03-05', '2024-03-04', 1234.56, 0, 501, 10, 1),"
                " (1, 2, 13, 301, '2024-03-05', '2024-03-04', 50.00, 0, 501, 10, 1),"
                " (1, 2, 14, 302, '2024-03-05', '2024-03-04', 50.00, 0, 501, 10, 1),"
                " (1, 2, 15, 303, '2024-03-05', '2024-03-04', 50.00, 0, 501, 10, 1),"
                " (1, 2, 16, 304, '2024-03-05', '2024-03-04', 50.00, 0, 501, 10, 1),"   // has its key
                " (1, 2, 17, 305, '2024-03-05', '2024-03-04', 50.00, 1, 501, 10, 1),"   // cancelled
                " (1, 2, 18, 306, '2024-03-05', '2024-03-04', 1234.50, 0, 501, 10, 1)," // a few cents off the ERP
                " (1, 2, 19, 555, '2024-03-06', '2024-03-04', 10.00, 0, 5, 30, 1),"     // transfer from branch 5
                " (1, 2, 20, 556, '2024-03-06', '2024-03-04', 10.00, 0, 501, 10, 1),"
                " (1, 999, 30, 77, '2024-03-07', '2024-03-04', 70.00, 0, 501, 10, 1),"
                " (1, 3, 40, 4711, '2024-03-05', '2024-03-04', 100.00, 0, 501, 10, 1);" // branch not chosen
                "insert into est_nf_ent_nfe (cd_emp, cd_filial, cd_nf, nr_autorizador, cd_nfe_lote) values"
                " (1, 2, 11, null, 3), (1, 2, 12, '   ', 3), (1, 2, 16, 'CHAVE-JA-GRAVADA', 3);"
                "insert into est_nf_sai (cd_emp, cd_filial, cd_nf, nf_nf, dt_emi_nf, vlr_nf, sts_nf, cd_cli, "
                "cd_nt_mov, "
                "cd_nf_serie) values"
                " (1, 2, 50, 120, '2024-03-04', 20.00, 0, 909, 20, 2),"
                " (1, 2, 51, 121, '2024-03-04', 20.00, 0, 909, 20, 1),"
                " (1, 5, 60, 555, '2024-03-04', 10.00, 0, 2, 30, 1)," // the transfer's outgoing invoice
                " (1, 7, 61, 555, '2024-03-04', 10.00, 0, 2, 30, 1)," // same number at another branch
                " (1, 5, 62, 556, '2024-03-04', 10.00, 0, 909, 20, 1),"
                " (1, 7, 63, 556, '2024-03-04', 10.00, 0, 909, 20, 1);"
                "insert into est_nf_sai_nfe (cd_emp, cd_filial, cd_nf, nr_autorizador) values"
                " (1, 5, 60, '%1'), (1, 7, 61, '%2'), (1, 5, 62, 'K556-A'), (1, 7, 63, 'K556-B');"
                "insert into est_nfe_lote (cd_nfe_lote, cd_emp, cd_filial) values (3, 1, 2);")
                .arg(kTransf, kOutraFilial));
        // 301 is there twice with different keys, 302 has a blank key, 303 is deleted, and 304,
        // 555 and 556 have no row at all. %3 is used twice, for 300 and 306, and QString::arg
        // fills in both places.
        erp.executa(
            QStringLiteral(
                "insert into sf1010 (f1_filial, f1_doc, f1_fornece, f1_valmerc, f1_dtdigit, f1_chvnfe, d_e_l_e_t_) "
                "values"
                " ('0102', '000004711', '000001', 100.00, '20240305', '%1', ' '),"
                " ('0102', '000047110', '000001', 100.00, '20240305', '%2', ' '),"
                " ('0102', '000000300', '000001', 1234.56, '20240305', '%3', ' '),"
                " ('0102', '000000301', '000001', 50.00, '20240305', '%4', ' '),"
                " ('0102', '000000301', '000001', 50.00, '20240306', '%5', ' '),"
                " ('0102', '000000302', '000001', 50.00, '20240305', ' ', ' '),"
                " ('0102', '000000303', '000001', 50.00, '20240305', 'APAGADA', '*'),"
                " ('0102', '000000306', '000001', 1234.56, '20240305', '%3', ' ');"
                "insert into sf1100 (f1_filial, f1_doc, f1_fornece, f1_valmerc, f1_dtdigit, f1_chvnfe) values"
                " ('0999', '000000077', '000001', 70.00, '20240307', '%6');"
                "insert into sf2010 (f2_filial, f2_doc, f2_serie, f2_cliente, f2_valmerc, f2_emissao, f2_chvnfe) values"
                " ('0102', '000000120', 'U  ', '000009', 20.00, '20240304', '%7'),"
                " ('0102', '000000121', '1  ', '000009', 20.00, '20240304', '%8');")
                .arg(k4711, k47110, kRuim, k301a, k301b, k77, k120, k121Outro));
    }

    // Branch 2 is read from the ERP tables SF1010 and SF2010, branch 999 from SF1100, so each
    // search covers both sets of tables.
    FiltrosChaves filtros(OrigemChave origem) const {
        FiltrosChaves f;
        f.filiais = {2, 999};
        f.de = De;
        f.ate = Ate;
        f.origem = origem;
        return f;
    }
    // The branch is not compared, so a test must not list two branches that share an internal key
    // of the same type. The pointer goes into b.notas; callers that keep a row copy it.
    static const NotaSemChave* acha(const BuscaChaves& b, bool entrada, qint32 cdNf) {
        for (const NotaSemChave& n : b.notas)
            if (n.nota.entrada == entrada && n.nota.cdNf == cdNf)
                return &n;
        return nullptr;
    }
};

TEST_F(Chaves, BuscaNoErpPorLotes) {
    BuscaChaves b;
    int chamadas = 0;
    ASSERT_TRUE(BuscaNotasSemChave(filtros(OrigemChave::Erp), b, [&](int, int) { ++chamadas; }));
    // with a key, cancelled, another branch: not listed
    EXPECT_EQ(b.notas.size(), 12);
    // These three are looked up by key as well, because a total of 12 could also come out of one
    // row wrongly listed and another wrongly left out.
    EXPECT_EQ(acha(b, true, 16), nullptr);
    EXPECT_EQ(acha(b, true, 17), nullptr);
    EXPECT_EQ(acha(b, true, 40), nullptr);
    struct Caso {
        bool entrada;
        qint32 cdNf;
        SituacaoChave situacao;
        QString chave;
        const char* motivoContem;
    };
    // 19 and 20 are not in the table; they have no ERP row and show up below in the count of those
    // not found.
    const Caso casos[] = {
        {true, 10, SituacaoChave::Encontrada, k4711, ""},     // 4711 never takes 47110's key
        {true, 11, SituacaoChave::Encontrada, k47110, ""},    // record with a null key
        {true, 12, SituacaoChave::Invalida, kRuim, "Dígito"}, // record with a blank key; the ERP's key is wrong
        {true, 13, SituacaoChave::Ambigua, QString(), "2 notas"},
        {true, 14, SituacaoChave::SemChave, QString(), ""},
        {true, 15, SituacaoChave::NaoEncontrada, QString(), ""}, // only a deleted ERP row
        {true, 18, SituacaoChave::NaoEncontrada, QString(), ""}, // 1.234,50 is not 1.234,56
        {false, 50, SituacaoChave::Encontrada, k120, ""},        // series "U"
        {false, 51, SituacaoChave::Invalida, k121Outro, "Emitente"},
        {true, 30, SituacaoChave::Encontrada, k77, ""}, // branch 999 in SF1100
    };
    for (const Caso& c : casos) {
        const NotaSemChave* n = acha(b, c.entrada, c.cdNf);
        ASSERT_NE(n, nullptr) << c.cdNf;
        EXPECT_EQ(n->situacao, c.situacao) << c.cdNf;
        EXPECT_EQ(n->chave, c.chave) << c.cdNf;
        // Every text contains the empty one, so a case with "" as its reason checks nothing here.
        EXPECT_TRUE(n->motivo.contains(QString::fromUtf8(c.motivoContem))) << c.cdNf << " " << n->motivo.toStdString();
        EXPECT_EQ(n->gravavel(), c.situacao == SituacaoChave::Encontrada) << c.cdNf;
    }
    // The found keys include the invalid ones: 10, 11, 30 and 50 are good, 12 and 51 are not,
    // which makes 6. With 1 ambiguous (13), 1 without key (14) and 4 not found (15, 18, 19, 20)
    // that gives the 12 listed.
    EXPECT_EQ(b.chavesEncontradas, 6);
    EXPECT_EQ(b.invalidas, 2);
    EXPECT_EQ(b.ambiguas, 1);
    EXPECT_EQ(b.semChave, 1);
    // One step per listed invoice, whether or not the ERP had something for it.
    EXPECT_EQ(chamadas, 12);
    // Nature 30 makes cd_forn 5 a branch and not a supplier, hence the FIL_ prefix and the
    // branch's name.
    const NotaSemChave* t = acha(b, true, 19);
    EXPECT_EQ(t->destinatario, QStringLiteral("FILIAL CINCO"));
    EXPECT_EQ(t->codigoPessoa, QStringLiteral("FIL_5"));
    EXPECT_EQ(acha(b, false, 50)->tipo(), QStringLiteral("SAÍDA"));
    EXPECT_EQ(acha(b, true, 10)->valor, Dinheiro::deCentavos(10000));
    const TextosBuscaChaves x = TextosDaBuscaChaves(b, OrigemChave::Erp);
    EXPECT_EQ(x.info, QStringLiteral("6 Chaves Localizadas. 2 com chave inválida."));
    // Only the start is compared, so text added after these two counts does not break the test.
    EXPECT_TRUE(x.tmp.startsWith(QStringLiteral("1 Notas localizadas, mas sem a chave informada.    4 Notas não "
                                                "localizadas.")))
        << x.tmp.toStdString();
}

// The participant of each row by its movement nature's kind: registered,
// unknown or missing code, nature without kind, a branch, a client; the
// incoming key's emitter is the participant's document, the outgoing one's
// the branch's.
TEST_F(Chaves, ParticipanteDeCadaNotaPeloTipoDaNatureza) {
    // The rows are dated April, outside the fixture's March. Nature 10 is for suppliers, 20 for
    // clients, 30 for branches, and 99 has no kind. 501 is registered as a supplier only and 909
    // as a client only.
    central.executa(
        "insert into est_nf_ent (cd_emp, cd_filial, cd_nf, nr_nf, dt_ent, dt_emi_nf, vlr_nf, sts_nf, cd_forn, "
        "cd_nt_mov, cd_nf_serie) values"
        " (1, 2, 60, 600, '2024-04-02', '2024-04-01', 1.00, 0, 501, 10, 1),"
        " (1, 2, 61, 601, '2024-04-02', '2024-04-01', 1.00, 0, 888, 10, 1),"
        " (1, 2, 62, 602, '2024-04-02', '2024-04-01', 1.00, 0, null, 10, 1),"
        " (1, 2, 63, 603, '2024-04-02', '2024-04-01', 1.00, 0, 501, 99, 1),"
        " (1, 2, 64, 604, '2024-04-02', '2024-04-01', 1.00, 0, 5, 30, 1),"
        " (1, 2, 65, 605, '2024-04-02', '2024-04-01', 1.00, 0, 909, 10, 1);"
        "insert into est_nf_sai (cd_emp, cd_filial, cd_nf, nf_nf, dt_emi_nf, vlr_nf, sts_nf, cd_cli, cd_nt_mov, "
        "cd_nf_serie) values (1, 2, 70, 700, '2024-04-02', 1.00, 0, 910, 20, 1),"
        " (1, 2, 71, 701, '2024-04-02', 1.00, 0, 501, 20, 1);");
    // The period moves to April, which leaves just the 8 rows inserted above: 6 incoming and 2
    // outgoing.
    FiltrosChaves f = filtros(OrigemChave::Nenhuma);
    f.de = QDate(2024, 4, 1);
    f.ate = QDate(2024, 4, 30);
    BuscaChaves b;
    ASSERT_TRUE(BuscaNotasSemChave(f, b));
    ASSERT_EQ(b.notas.size(), 8);
    struct Caso {
        bool entrada;
        qint32 cdNf;
        const char* destinatario;
        const char* codigoPessoa;
        QString emitente;
    };
    // The incoming text has two spaces in "SEM  CADASTRO" and the outgoing one has a single space;
    // both are compared exactly. A null code gives "000000" without a prefix. Row 63 gets SEM_501
    // although 501 is registered, because the nature decides where the code is looked up. An
    // outgoing invoice keeps its branch as emitter even when the client is unknown.
    const Caso casos[] = {
        {true, 60, "FORNECEDOR UM", "FOR_501", CnpjFornecedor},
        {true, 61, "SEM  CADASTRO", "FOR_888", QString()},
        {true, 62, "SEM  CADASTRO", "000000", QString()},
        {true, 63, "SEM CLASSIFICAO DESTINATARIO", "SEM_501", QString()},
        {true, 64, "FILIAL CINCO", "FIL_5", CnpjFilial5},
        {true, 65, "SEM  CADASTRO", "FOR_909", QString()}, // a client's code on a supplier nature
        {false, 70, "CLIENTE DEZ", "CLI_910", CnpjFilial2},
        {false, 71, "SEM CADASTRO", "CLI_501", CnpjFilial2},
    };
    for (const Caso& c : casos) {
        const NotaSemChave* n = acha(b, c.entrada, c.cdNf);
        ASSERT_NE(n, nullptr) << c.cdNf;
        EXPECT_EQ(n->destinatario, QString::fromUtf8(c.destinatario)) << c.cdNf;
        EXPECT_EQ(n->codigoPessoa, QString::fromUtf8(c.codigoPessoa)) << c.cdNf;
        EXPECT_EQ(n->emitente, c.emitente) << c.cdNf;
    }
}

TEST_F(Chaves, BuscaSemConsultaListaEntradasESaidas) {
    BuscaChaves b;
    ASSERT_TRUE(BuscaNotasSemChave(filtros(OrigemChave::Nenhuma), b));
    // The same 12 as in the ERP search: the origin decides where keys are looked for, not which of
    // these invoices lack one.
    EXPECT_EQ(b.notas.size(), 12);
    for (const NotaSemChave& n : b.notas)
        EXPECT_EQ(n.situacao, SituacaoChave::NaoPesquisada);
    // ordered by branch, type, internal key
    EXPECT_EQ(b.notas.first().nota.cdNf, 10);
    // Row 30 is an incoming invoice and still comes after the outgoing 50 and 51, because the
    // branch is compared before the type.
    EXPECT_EQ(b.notas.last().nota.filial, 999);
}

TEST_F(Chaves, ChaveDaNotaDeSaidaDaTransferencia) {
    struct Caso {
        bool valor, data;
        SituacaoChave transferencia, outra;
    };
    // Switching the criteria on changes nothing here, as the outgoing 555 and 556 rows all have
    // 10.00 and 4 March. The incoming rows entered on 6 March, so the date criterion has to use
    // the emission date. 20 stays ambiguous: its participant is a supplier, which doesn't say
    // whether branch 5 or 7 issued 556.
    const Caso casos[] = {
        {false, false, SituacaoChave::Encontrada, SituacaoChave::Ambigua},
        {true, true, SituacaoChave::Encontrada, SituacaoChave::Ambigua},
    };
    for (const Caso& c : casos) {
        FiltrosChaves f = filtros(OrigemChave::NotaSaida);
        f.criterioValor = c.valor;
        f.criterioData = c.data;
        BuscaChaves b;
        ASSERT_TRUE(BuscaNotasSemChave(f, b));
        for (const NotaSemChave& n : b.notas)
            EXPECT_TRUE(n.nota.entrada); // only incoming invoices
        // the transfer from branch 5 takes branch 5's key, never branch 7's
        EXPECT_EQ(acha(b, true, 19)->situacao, c.transferencia);
        // The key is compared too, since a match with branch 7's invoice would give the same
        // situation with the wrong key.
        EXPECT_EQ(acha(b, true, 19)->chave, kTransf);
        EXPECT_EQ(acha(b, true, 20)->situacao, c.outra);
        // No outgoing invoice has the number 4711.
        EXPECT_EQ(acha(b, true, 10)->situacao, SituacaoChave::NaoEncontrada);
    }
    // a value criterion that differs finds nothing
    central.executa("update est_nf_sai set vlr_nf = 10.01 where cd_filial = 5 and cd_nf = 60");
    // Branch 5's invoice is now one cent off, while branch 7's 555 still has 10.00. Finding
    // nothing shows that the search doesn't fall back on another branch's invoice.
    FiltrosChaves f = filtros(OrigemChave::NotaSaida);
    f.criterioValor = true;
    BuscaChaves b;
    ASSERT_TRUE(BuscaNotasSemChave(f, b));
    EXPECT_EQ(acha(b, true, 19)->situacao, SituacaoChave::NaoEncontrada);
}

TEST_F(Chaves, GravaSoChavesValidasUmaTransacaoPorNota) {
    BuscaChaves b;
    ASSERT_TRUE(BuscaNotasSemChave(filtros(OrigemChave::Erp), b));
    QList<NotaSemChave> sel;
    // The rows are copied into sel just as the search left them, the invalid 12 and the ambiguous
    // 13 included, so the save has to turn those down itself.
    for (qint32 cd : {10, 11, 12, 13})
        sel << *acha(b, true, cd);
    sel << *acha(b, false, 50);
    // k4711 is a well-formed key from the right supplier, but row 15 is invoice 303. Only the
    // number gives it away, so the save can't rely on the situation set in the row.
    NotaSemChave forjada = *acha(b, true, 15); // a key typed in without look-up is still checked
    forjada.chave = k4711;
    forjada.situacao = SituacaoChave::Encontrada;
    sel << forjada;
    const QList<ResultadoOcorrencia> r = GravaChavesEletronicas(sel, 7);
    ASSERT_EQ(r.size(), 6);
    // The results follow the order of sel: 10, 11, 12, 13, the outgoing 50 and the altered 15.
    EXPECT_TRUE(r[0].gravado && r[0].motivo.isEmpty()) << r[0].motivo.toStdString();
    EXPECT_TRUE(r[1].gravado && r[1].motivo.isEmpty()) << r[1].motivo.toStdString();
    EXPECT_FALSE(r[2].gravado); // invalid key
    EXPECT_TRUE(r[2].motivo.contains(QStringLiteral("Dígito")));
    EXPECT_FALSE(r[3].gravado); // ambiguous: no key
    EXPECT_TRUE(r[4].gravado && r[4].motivo.isEmpty()) << r[4].motivo.toStdString();
    EXPECT_FALSE(r[5].gravado);
    EXPECT_TRUE(r[5].motivo.contains(QStringLiteral("Número"))) << r[5].motivo.toStdString();
    // a new record and a new batch for 10; only the key for 11's record
    EXPECT_EQ(central.valor("select nr_autorizador || '/' || vs_aplic || '/' || dg_validador || '/' || "
                            "(cd_nfe_lote > 3)::text from est_nf_ent_nfe where cd_filial = 2 and cd_nf = 10"),
              k4711 + "/INTEGRACAO/PROTHEUS/true");
    // The record of 11 was already in batch 3 and stays there.
    EXPECT_EQ(central.valor("select nr_autorizador || '/' || cd_nfe_lote from est_nf_ent_nfe where cd_nf = 11"),
              k47110 + "/3");
    EXPECT_EQ(central.valor("select trim(nr_autorizador) from est_nf_ent_nfe where cd_nf = 12"), QString());
    // The fixture's batch 3 plus one new batch each for 10 and 50; 11 adds none.
    EXPECT_EQ(central.valor("select count(*) from est_nfe_lote"), "3");
    // The new batch has to carry the same key as the record that points to it, and the user who
    // saved it.
    EXPECT_EQ(
        central.valor("select count(*) from est_nfe_lote l join est_nf_ent_nfe e on e.cd_nfe_lote = "
                      "l.cd_nfe_lote and e.nr_autorizador = l.nr_autorizador where l.cd_usu = 7 and e.cd_nf = 10"),
        "1");
    // tipo is 0 for incoming and 1 for outgoing. The three refused invoices leave no log row.
    EXPECT_EQ(central.valor("select string_agg(cd_nf || ':' || tipo || ':' || cd_usu, ',' order by cd_nf) from "
                            "est_nf_alt_chave"),
              "10:0:7,11:0:7,50:1:7");
    EXPECT_EQ(MensagemDaGravacao(r).tipo, MensagemGravacao::Tipo::Parcial);
    EXPECT_TRUE(MensagemDaGravacao(r).texto.startsWith(QStringLiteral("3 registro(s) gravado(s); 3 não gravado(s):")));
    // saved again: the keys are there now, so each occurrence fails, nothing changes
    const QList<ResultadoOcorrencia> r2 = GravaChavesEletronicas({*acha(b, true, 10), *acha(b, true, 11)}, 7);
    // b was not searched again, so its rows still say that the key can be saved; what refuses them
    // is the comparison with the database at the moment of saving.
    EXPECT_EQ(r2[0].motivo, MsgAlteradaOutroUsuario);
    EXPECT_EQ(r2[1].motivo, MsgAlteradaOutroUsuario);
    // With nothing saved the message is of type Nenhum, not Parcial.
    EXPECT_EQ(MensagemDaGravacao(r2).tipo, MensagemGravacao::Tipo::Nenhum);
    EXPECT_EQ(central.valor("select count(*) from est_nf_alt_chave"), "3");
}

TEST_F(Chaves, LogQueFalhaMantemAChave) {
    BuscaChaves b;
    ASSERT_TRUE(BuscaNotasSemChave(filtros(OrigemChave::Erp), b));
    // The constraint comes in after the search and rejects the log row of user 99 only, so the
    // key's own statements succeed and the log insert is what fails.
    central.executa("alter table est_nf_alt_chave add constraint sem_usuario_99 check (cd_usu <> 99)");
    // 10 needs a new record and 11 an update of its own, so both ways of saving are tried with a
    // failing log.
    const QList<ResultadoOcorrencia> r = GravaChavesEletronicas({*acha(b, true, 10), *acha(b, true, 11)}, 99);
    ASSERT_EQ(r.size(), 2);
    for (const ResultadoOcorrencia& o : r) {
        EXPECT_TRUE(o.gravado);
        EXPECT_EQ(o.motivo, MsgGravadoSemLog);
    }
    // 44 is the full length of an access key, so this also rules out a blank or cut one.
    EXPECT_EQ(central.valor("select count(*) from est_nf_ent_nfe where cd_nf in (10, 11) and length(nr_autorizador) "
                            "= 44"),
              "2");
    EXPECT_EQ(central.valor("select count(*) from est_nf_alt_chave"), "0");
}

TEST_F(Chaves, MudancaConcorrenteFalhaSoASuaNota) {
    BuscaChaves b;
    ASSERT_TRUE(BuscaNotasSemChave(filtros(OrigemChave::Erp), b));
    // after the search, another workstation keys 11 and cancels 10
    central.executa("update est_nf_ent_nfe set nr_autorizador = 'OUTRA' where cd_nf = 11;"
                    "update est_nf_ent set sts_nf = 1 where cd_filial = 2 and cd_nf = 10");
    // 10 and 11 still look the way the search saw them. 50 comes last to show that two refusals
    // don't stop the run or undo a later save.
    const QList<ResultadoOcorrencia> r =
        GravaChavesEletronicas({*acha(b, true, 10), *acha(b, true, 11), *acha(b, false, 50)}, 7);
    EXPECT_EQ(r[0].motivo, MsgAlteradaOutroUsuario);
    EXPECT_EQ(r[1].motivo, MsgAlteradaOutroUsuario);
    EXPECT_TRUE(r[2].gravado && r[2].motivo.isEmpty()) << r[2].motivo.toStdString();
    EXPECT_EQ(central.valor("select nr_autorizador from est_nf_ent_nfe where cd_nf = 11"), "OUTRA");
    // The status is checked along with the key: 10 still has no key, but it was cancelled, so it
    // gets no record.
    EXPECT_EQ(central.valor("select count(*) from est_nf_ent_nfe where cd_nf = 10"), "0");
    // The single log row is that of 50.
    EXPECT_EQ(central.valor("select count(*) from est_nf_alt_chave"), "1");
}

TEST_F(Chaves, ConexaoDerrubadaEntreNotasDeixaCadaUmaInteira) {
    BuscaChaves b;
    ASSERT_TRUE(BuscaNotasSemChave(filtros(OrigemChave::Erp), b));
    // The callback comes after each finished invoice; at the first one the connection is dropped,
    // with 10 already committed and 11 still to do. 50 may be saved or not, depending on whether
    // the connection is back by then, and the checks accept both.
    const QList<ResultadoOcorrencia> r =
        GravaChavesEletronicas({*acha(b, true, 10), *acha(b, true, 11), *acha(b, false, 50)}, 7, [&](int feitas, int) {
            if (feitas == 1)
                derrubaConexao();
        });
    ASSERT_EQ(r.size(), 3);
    EXPECT_TRUE(r[0].gravado && r[0].motivo.isEmpty()) << r[0].motivo.toStdString();
    EXPECT_FALSE(r[1].gravado);
    // each occurrence whole (record, batch, log) or untouched; the first stays
    const bool terceira = r[2].gravado;
    EXPECT_EQ(central.valor("select count(*) from est_nf_ent_nfe where cd_nf = 10"), "1");
    // The fixture's batch and the one made for 10 give 2; 50 adds a third only if it was saved
    // whole.
    EXPECT_EQ(central.valor("select count(*) from est_nfe_lote"), terceira ? "3" : "2");
    EXPECT_EQ(central.valor("select string_agg(cd_nf::text, ',' order by cd_nf) from est_nf_alt_chave"),
              terceira ? "10,50" : "10");
    // The null key of 11 is read as empty text, so the check passes only if nothing was written to
    // it.
    EXPECT_EQ(central.valor("select coalesce(trim(nr_autorizador), '') from est_nf_ent_nfe where cd_nf = 11"), "");
    // The fixture's outgoing records belong to branches 5 and 7, so any found at branch 2 comes
    // from this save.
    EXPECT_EQ(central.valor("select count(*) from est_nf_sai_nfe where cd_filial = 2"), terceira ? "1" : "0");
}

TEST_F(Chaves, CancelamentoPeloMenuDeixaLog) {
    BuscaChaves b;
    ASSERT_TRUE(BuscaNotasSemChave(filtros(OrigemChave::Nenhuma), b));
    // The search ran without a look-up, so cancelling doesn't depend on a key having been found.
    // One invoice of each type goes through, as they are in different tables.
    const QList<ResultadoOcorrencia> r = CancelaNotasSelecionadas({*acha(b, true, 15), *acha(b, false, 51)}, 4);
    EXPECT_EQ(MensagemDaGravacao(r).tipo, MensagemGravacao::Tipo::Sucesso);
    EXPECT_EQ(central.valor("select sts_nf from est_nf_ent where cd_filial = 2 and cd_nf = 15"), "1");
    EXPECT_EQ(central.valor("select sts_nf from est_nf_sai where cd_filial = 2 and cd_nf = 51"), "1");
    EXPECT_EQ(central.valor("select string_agg(cd_nf || ':' || tipo || ':' || cd_usu, ',' order by cd_nf) from "
                            "est_nf_alt_cancel"),
              "15:0:4,51:1:4");
}

TEST_F(Chaves, IntegracaoPorFilialEDia) {
    // tipo 0 is meant for the incoming 302 (row 14, entered on 5 March) and tipo 1 for the
    // outgoing 121 (row 51, issued on 4 March); both days fall inside the period run below.
    central.executa("insert into est_nfe_chave_recebida (tipo, nr_nf, serie, nr_autorizador) values"
                    " (0, 302, '1', 'K302'), (1, 121, '1', 'K121')");
    QStringList vistos;
    // Both ends of the period are included: 2 branches by 3 days by 2 procedures, incoming and
    // outgoing, make the 12 calls.
    ResultadoIntegracao r =
        IntegraChavesPorDia({2, 5}, QDate(2024, 3, 3), QDate(2024, 3, 5),
                            [&](qint32 f, const QDate& d) { vistos << QString::number(f) + d.toString("dd"); });
    EXPECT_TRUE(r.concluida);
    EXPECT_EQ(r.chamadas, 12);
    EXPECT_EQ(r.mensagem(), MsgProcessamentoFinalizado);
    // The callback comes once per branch and day, not once per procedure. "203" is branch 2 on day
    // 03: all days of one branch run before the next branch starts.
    EXPECT_EQ(vistos, (QStringList{"203", "204", "205", "503", "504", "505"}));
    // The received text is stored as it came; "K302" would not pass for a 44-digit key.
    EXPECT_EQ(central.valor("select nr_autorizador from est_nf_ent_nfe where cd_filial = 2 and cd_nf = 14"), "K302");
    EXPECT_EQ(central.valor("select nr_autorizador from est_nf_sai_nfe where cd_filial = 2 and cd_nf = 51"), "K121");

    // a failing call stops the run and says where; what ran stays done
    central.executa(
        "create or replace function p_integra_nf_sai_chave_nfe(p_filial bigint, p_dia text) returns void "
        "language plpgsql as $$ begin if p_dia = '2024-03-04' then raise exception 'falha de teste'; end if; end $$");
    r = IntegraChavesPorDia({2, 5}, QDate(2024, 3, 3), QDate(2024, 3, 5));
    EXPECT_FALSE(r.concluida);
    // The fourth call, SAI 04, is the one that fails and is not counted. Branch 5 is never
    // reached.
    EXPECT_EQ(r.chamadas, 3); // ENT 03, SAI 03, ENT 04
    EXPECT_NE(r.mensagem(), MsgProcessamentoFinalizado);
    // The message shows the branch with four digits and the day as dd/MM/yyyy, while the procedure
    // itself receives 2024-03-04.
    EXPECT_TRUE(r.parada.contains(QStringLiteral("Filial 0002  -  Data: 04/03/2024 (P_INTEGRA_NF_SAI_CHAVE_NFE)")))
        << r.parada.toStdString();
    EXPECT_TRUE(r.parada.contains(QStringLiteral("falha de teste")));
}

TEST(ChavesTexto, SqlServer) {
    const auto d = criaDialeto(QStringLiteral("SQL SERVER"));
    const InstrucaoErp e = sped::ChavesEntradaErp(*d, false, {2, 7}, {"4711", "47110"}, De, Ate);
    // PATINDEX finds the first character that isn't a zero and SUBSTRING cuts from there: in
    // 000004711 that is position 6, which leaves 4711. The added '.' is for values made of zeros
    // only; without it PATINDEX would give 0 and the zeros would stay. The DISTINCT keeps a
    // repeated branch mapping from returning the same invoice twice, which would look like two
    // candidates.
    EXPECT_EQ(e.sql,
              QStringLiteral(
                  "SELECT SUBSTRING(LTRIM(RTRIM(Z.ZZ1_FILTRM)), PATINDEX('%[^0]%', LTRIM(RTRIM(Z.ZZ1_FILTRM)) + "
                  "'.'), 50) AS FILIAL, SUBSTRING(LTRIM(RTRIM(F.F1_DOC)), PATINDEX('%[^0]%', LTRIM(RTRIM(F.F1_DOC)) + "
                  "'.'), 50) AS NUMERO, F.F1_VALMERC AS VALOR, F.F1_CHVNFE AS CHAVE FROM SF1010 F INNER JOIN (SELECT "
                  "DISTINCT ZZ1_FILTRM, ZZ1_FILPRO FROM ZZ1010 Z1 WHERE LTRIM(RTRIM(Z1.D_E_L_E_T_)) = '') Z ON "
                  "Z.ZZ1_FILPRO = F.F1_FILIAL WHERE LTRIM(RTRIM(F.D_E_L_E_T_)) = '' AND F.F1_DTDIGIT BETWEEN ? AND ? "
                  "AND SUBSTRING(LTRIM(RTRIM(Z.ZZ1_FILTRM)), PATINDEX('%[^0]%', LTRIM(RTRIM(Z.ZZ1_FILTRM)) + '.'), "
                  "50) IN (?,?) AND SUBSTRING(LTRIM(RTRIM(F.F1_DOC)), PATINDEX('%[^0]%', LTRIM(RTRIM(F.F1_DOC)) + "
                  "'.'), 50) IN (?,?)"));
    // The values are bound by position, so their order has to follow the text: period, branches,
    // numbers. The dates are yyyymmdd text, like the ERP's columns.
    EXPECT_EQ(e.parametros, (QVariantList{"20240301", "20240331", "2", "7", "4711", "47110"}));
    // many invoices: the branches' invoices of the period read once, without the numbers
    const InstrucaoErp todas = sped::ChavesEntradaErp(*d, false, {2}, {}, De, Ate);
    // An empty list of numbers drops that condition altogether, as "IN ()" is not valid SQL; the
    // statement then ends with the branches.
    EXPECT_TRUE(todas.sql.endsWith(QStringLiteral("'.'), 50) IN (?)"))) << todas.sql.toStdString();
    EXPECT_FALSE(todas.sql.contains(QStringLiteral("F1_DOC)) + '.'), 50) IN")));
    EXPECT_EQ(todas.parametros, (QVariantList{"20240301", "20240331", "2"}));
    // The flag picks the other set of tables, SF2100 here in place of SF2010, as used for branch
    // 999.
    const InstrucaoErp s = sped::ChavesSaidaErp(*d, true, {999}, {"77"}, De, Ate);
    EXPECT_TRUE(s.sql.contains(QStringLiteral("FROM SF2100 F ")));
    EXPECT_TRUE(s.sql.contains(QStringLiteral(
        "SUBSTRING(LTRIM(RTRIM(F.F2_SERIE)), PATINDEX('%[^0]%', LTRIM(RTRIM(F.F2_SERIE)) + '.'), 50) AS SERIE")));
    // Outgoing invoices are limited by their emission date, incoming ones by F1_DTDIGIT.
    EXPECT_TRUE(s.sql.contains(QStringLiteral("F.F2_EMISSAO BETWEEN ? AND ?")));
    // Clients come first and suppliers second. The two tables have separate codes, so the TIPO
    // column is needed to tell equal codes apart in the joined result.
    const InstrucaoErp p = sped::CodigosCentraisErp(*d, {"000009"}, {"000001"});
    EXPECT_EQ(p.sql,
              QStringLiteral("SELECT 'CLI' AS TIPO, LTRIM(RTRIM(C.A1_COD)) AS COD, LTRIM(RTRIM(C.A1_XCODANT)) AS "
                             "CENTRAL FROM SA1010 C WHERE LTRIM(RTRIM(C.D_E_L_E_T_)) = '' AND "
                             "LTRIM(RTRIM(C.A1_COD)) IN (?) UNION ALL SELECT 'FOR' AS TIPO, "
                             "LTRIM(RTRIM(S.A2_COD)) AS COD, LTRIM(RTRIM(S.A2_XCODTRM)) AS CENTRAL FROM SA2010 "
                             "S WHERE LTRIM(RTRIM(S.D_E_L_E_T_)) = '' AND LTRIM(RTRIM(S.A2_COD)) IN (?)"));
    // the daily procedures and the savepoint around a log row
    EXPECT_EQ(d->chamadaProcedimento(QStringLiteral("P_INTEGRA_NF_ENT_CHAVE_NFE"), 2),
              QStringLiteral("{call P_INTEGRA_NF_ENT_CHAVE_NFE(?,?)}"));
    EXPECT_EQ(d->criaPontoSalvamento(QStringLiteral("tarimo_ps_1")), QStringLiteral("SAVE TRANSACTION tarimo_ps_1"));
    // SQL Server goes back to a savepoint with ROLLBACK TRANSACTION and its name; without the
    // right name it would not be a partial rollback, and the key saved before the log would be at
    // stake.
    EXPECT_EQ(d->voltaPontoSalvamento(QStringLiteral("tarimo_ps_1")),
              QStringLiteral("ROLLBACK TRANSACTION tarimo_ps_1"));
    // a batch never reaches SQL Server's 2100 parameters
    EXPECT_LT(sped::TamanhoLote + 2 + 300, 2100);
}

} // namespace
