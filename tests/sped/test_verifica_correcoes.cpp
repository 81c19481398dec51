// tarimo-sped-verifica end to end for the participant and series kinds: the
// occurrences of each kind in the report, the exit codes, and that neither
// kind needs the outside ERP (none is configured here).
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include "support/BancoTeste.h"
#include "support/ProgramaTeste.h"

using namespace tarimo::teste;

namespace {

// Runs the verification program as a separate process and compares its output, error text and exit
// code with the rows stored by the fixture. SetUp registers a data source, points the central
// configuration to it and inserts invoices that each trigger, or must not trigger, one occurrence.
// The program finds the database only through that configuration, so both must be in place before
// roda() is called. The tests tell apart three exit codes: 1 with occurrences, 0 with none and 2
// for a refused request.
class VerificaCorrecoes : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("svp")};
    FonteDadosTeste fonte;
    PastaWindowsTeste pasta;

    void SetUp() override {
        // The end of the database name goes into the data source name, which ties the source to
        // this test's own database.
        const QString dsn = QStringLiteral("TARIMO_SPV_%1").arg(central.nome().right(6));
        fonte.adiciona(dsn, central.nome());
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the program is
        // not started without its configuration.
        ASSERT_TRUE(pasta.escreveCentral(dsn));
        // Supplier 777 of invoice 300 is not registered, 502 has no city, 503 has a document that
        // is too short and customer 909 has no state registration. Supplier 501 and customer 910
        // are in order and must not appear. For the series, invoice 302 has a key under a series
        // that is not electronic, 301 has one under an electronic series, and 303 has a null key.
        central.executa(QStringLiteral(
            "insert into prc_filial (cd_emp, cd_filial, nm_fant, rz_filial, cgc, cd_cid, sts_filial) values "
            "(1, 7, 'SETE', 'FILIAL SETE', '11.444.777/0001-61', 100, 0), (1, 8, 'OITO', 'OITO', null, 100, 0);"
            "insert into prc_grp_econ (cd_grp_econ, nm_grp_econ) values (1, 'GRUPO UM'), (3, 'GRUPO TRES');"
            "insert into prc_grp_econ_prc_filial values (1, 7, 1), (1, 8, 1), (1, 7, 3);"
            "insert into glb_mov_op (cd_mov_op, dest_orig) values (10, 1), (20, 0);"
            "insert into pg_forn (cd_emp, cd_forn, rz_forn, cgc_cpf, cd_cid) values "
            "(1, 501, 'FORNECEDOR; UM', '11.222.333/0001-81', 100), (1, 502, 'SEM CIDADE', '11444777000161', null),"
            "(1, 503, 'DOC RUIM', '123', 100);"
            "insert into rc_cli (cd_emp, cd_cli, rz_cli, cgc_cpf, cd_cid, insc_est) values "
            "(1, 909, 'CLIENTE NOVE', '52998224725', 100, null), (1, 910, 'IE BOA', '11144477735', 100, '12345678901');"
            "insert into est_nf_ent (cd_emp, cd_filial, cd_nf, nr_nf, dt_ent, cd_forn, cd_nt_mov, vlr_tot_prod, "
            "vlr_nf, cd_nf_serie) values (1, 7, 1, 300, '2024-03-10', 777, 10, 1234.56, 1234.56, 1),"
            "(1, 7, 2, 301, '2024-03-10', 502, 10, 1, 1, 7), (1, 7, 3, 302, '2024-03-10', 503, 10, 1, 1, 1),"
            "(1, 7, 4, 303, '2024-03-10', 501, 10, 1, 1, 1);"
            "insert into est_nf_sai (cd_emp, cd_filial, cd_nf, nf_nf, dt_emi_nf, cd_cli, cd_nt_mov, vlr_tot_prod) "
            "values (1, 8, 11, 120, '2024-03-04', 909, 20, 10), (1, 8, 12, 121, '2024-03-04', 910, 20, 10);"
            "insert into est_nf_serie (cd_nf_serie, cd_emp, espc, serie, tp_sr_nfe) values (1, 1, 'NF', '1', 0), "
            "(7, 1, 'NFE', '7', 1);"
            "insert into est_nf_ent_nfe (cd_emp, cd_filial, cd_nf, nr_autorizador) values (1, 7, 3, 'K3'), "
            "(1, 7, 2, 'K2'), (1, 7, 4, null)"));
    }

    Execucao roda(const QStringList& argumentos) {
        return RodaPrograma(QStringLiteral(TARIMO_BIN_DIR "/tarimo-sped-verifica"), argumentos);
    }
};

} // namespace

TEST_F(VerificaCorrecoes, ParticipantesEmCsv) {
    const Execucao e = roda(
        {"--grupo", "1", "--de", "01/03/2024", "--ate", "31/03/2024", "--tipo", "participantes", "--formato", "csv"});
    EXPECT_EQ(e.codigo, 1) << e.erro.toStdString();
    // The whole output is compared, so the order of the kinds and the absence of any other line
    // are checked too. Only the unregistered participant is reported from its invoice, with
    // branch, number and value. The others come from the register and leave those fields empty.
    EXPECT_EQ(e.saida, QStringLiteral("Ocorrencia;Filial;Data;Caixa;Tipo;Numero;Valor;Participante;Documento;Detalhe\n"
                                      "PARTICIPANTE_NAO_CADASTRADO;007;;;ENT;300;1234,56;FOR_777;;\n"
                                      "PARTICIPANTE_SEM_CIDADE;;;;FOR;;;FOR_502;11444777000161;SEM CIDADE\n"
                                      "INSCRICAO_ESTADUAL;;;;CLI;;;CLI_909;52998224725;inscrição estadual em branco\n"
                                      "DOCUMENTO_INVALIDO;;;;FOR;;;FOR_503;123;DOC RUIM\n"
                                      "#participantes=4\n"));
}

// A document with wrong check digits found by the search is a detail of the
// occurrence; no dialog text is printed in the middle of the run.
TEST_F(VerificaCorrecoes, DocumentoComDigitoErradoEhDetalheDaOcorrencia) {
    // The number ending in 81 has right check digits, so 82 makes it wrong. The supplier also has
    // no city, which puts it in two occurrences, and the invoice inside the period is what brings
    // it into the search.
    central.executa(QStringLiteral(
        "insert into pg_forn (cd_emp, cd_forn, rz_forn, cgc_cpf, cd_cid) values "
        "(1, 504, 'DIGITO ERRADO', '11.222.333/0001-82', null);"
        "insert into est_nf_ent (cd_emp, cd_filial, cd_nf, nr_nf, dt_ent, cd_forn, cd_nt_mov, vlr_tot_prod, vlr_nf, "
        "cd_nf_serie) values (1, 7, 5, 305, '2024-03-11', 504, 10, 1, 1, 1)"));
    const Execucao e = roda(
        {"--grupo", "1", "--de", "01/03/2024", "--ate", "31/03/2024", "--tipo", "participantes", "--formato", "csv"});
    EXPECT_EQ(e.codigo, 1) << e.erro.toStdString();
    EXPECT_FALSE(e.erro.contains(QStringLiteral("Incorreto"))) << e.erro.toStdString();
    EXPECT_FALSE(e.erro.contains(QStringLiteral("Inconsistência"))) << e.erro.toStdString();
    // The missing city is the main finding here, so the bad document is added in brackets after
    // the name. The DOCUMENTO_INVALIDO line below keeps the plain name.
    EXPECT_TRUE(e.saida.contains(QStringLiteral(
        "PARTICIPANTE_SEM_CIDADE;;;;FOR;;;FOR_504;11.222.333/0001-82;DIGITO ERRADO (CPF ou CNPJ inválido)\n")))
        << e.saida.toStdString();
    EXPECT_TRUE(e.saida.contains(QStringLiteral("DOCUMENTO_INVALIDO;;;;FOR;;;FOR_504;11.222.333/0001-82;DIGITO ERRADO\n")))
        << e.saida.toStdString();
}

TEST_F(VerificaCorrecoes, SeriesEmTextoECodigos) {
    Execucao e = roda({"--grupo", "1", "--de", "01/03/2024", "--ate", "31/03/2024", "--tipo", "series"});
    EXPECT_EQ(e.codigo, 1) << e.erro.toStdString();
    EXPECT_TRUE(e.saida.contains(QStringLiteral("SERIE_NAO_ELETRONICA  007     10/03/2024")));
    EXPECT_TRUE(e.saida.contains(QStringLiteral("série NF - 1 (código 1), chave K3")));
    EXPECT_FALSE(e.saida.contains(QStringLiteral("K2"))); // already electronic
    // Only K3 counts: the null key of invoice 303 and invoice 300, which has no key row, give no
    // occurrence.
    EXPECT_TRUE(e.saida.endsWith(QStringLiteral("#series=1\n")));

    // nothing in the period: 0; the group 3 limit does not hold for series
    e = roda({"--grupo", "1", "--de", "01/04/2024", "--ate", "30/04/2024", "--tipo", "series", "--tipo",
              "participantes", "--formato", "csv"});
    EXPECT_EQ(e.codigo, 0) << e.erro.toStdString();
    // Participants are printed before series although the arguments name series first.
    EXPECT_TRUE(e.saida.endsWith(QStringLiteral("#participantes=0\n#series=0\n")));
    // Branch 7 is also in group 3, so the invoice with K3 is found again and the code is 1.
    EXPECT_EQ(roda({"--grupo", "3", "--de", "01/03/2024", "--ate", "31/03/2024", "--tipo", "series"}).codigo, 1);
    e = roda({"--grupo", "3", "--de", "01/03/2024", "--ate", "31/03/2024", "--tipo", "participantes"});
    // The same group and period are refused with 2 for participants, and the message names the
    // limit date.
    EXPECT_EQ(e.codigo, 2);
    EXPECT_TRUE(e.erro.contains(QStringLiteral("15/03/2013")));
}
