// tarimo-conferencia end to end: configuration file, data source, store
// settings of the branch, both forms, outputs and exit codes.
#include <QDir>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QProcess>
#include <gtest/gtest.h>

#include "support/BancoTeste.h"
#include "support/ProgramaTeste.h"
#include "support/Roteiro.h"
#include "support/ServidorMudo.h"

using namespace tarimo::teste;

namespace {

// Runs the conference program as a separate process against freshly seeded head office and store
// databases, then checks its exit code, standard output and standard error. SetUp registers a data
// source for the head office, writes the configuration that names it and fills both databases, so
// each test starts from the same rows and adds its own before calling roda. The branch settings
// stored at the head office lead the program on to the store database. Across the tests exit code
// 0 means no difference, 1 means differences found and 2 means refused input or a failed store.
class ConferenciaCli : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("clic")};
    BancoTeste loja{Modelo::Loja, QStringLiteral("clil")};
    FonteDadosTeste fonte;
    PastaWindowsTeste pasta;
    // Shared by SetUp, which writes these connection values into the branch settings, and by roda,
    // which looks for the password in the output.
    ServidorTeste s = servidorTeste();

    void SetUp() override {
        // The last six characters of the database name go into the data source name, which ties
        // the source to this test's own head office database.
        const QString dsn = QStringLiteral("TARIMO_CLI_%1").arg(central.nome().right(6));
        fonte.adiciona(dsn, central.nome());
        // A fatal failure here keeps the test body from running, so no test goes on without its
        // configuration.
        ASSERT_TRUE(pasta.escreveCentral(dsn));
        // Branch 7 has desk 2 active (sts_pdv 0) and desk 3 inactive (1), while branch 8 has one
        // active desk. Both branches share server and login, but the base of branch 8 gets the
        // suffix _nao_existe, so connecting to it fails. The five values are replaced in a single
        // arg call, which fills every repeated marker and does not expand a percent marker found
        // inside a value.
        central.executa(
            QStringLiteral(
                "insert into prc_filial (cd_emp, cd_filial, nm_fant) values (1, 7, 'LOJA SETE'), "
                "(1, 8, 'LOJA OITO');"
                "insert into pdv_cx (cd_emp, cd_filial, cd_cx, nm_term, sts_pdv) values "
                "(1, 7, 2, 'CAIXA 2', 0), (1, 7, 3, 'CAIXA 3', 1), (1, 8, 1, 'CAIXA 1', 0);"
                "insert into prc_filial_config values (1, 7, 'IP_SERV_BD', '%1'), (1, 7, 'PORT_SERV_BD', '%2'),"
                "(1, 7, 'BASE_SERV_BD', '%3'), (1, 7, 'USER_SERV_BD', '%4'), (1, 7, 'PASS_SERV_BD', '%5'),"
                "(1, 8, 'IP_SERV_BD', '%1'), (1, 8, 'PORT_SERV_BD', '%2'),"
                "(1, 8, 'BASE_SERV_BD', '%3_nao_existe'), (1, 8, 'USER_SERV_BD', '%4'),"
                "(1, 8, 'PASS_SERV_BD', '%5');"
                // coupon 1 at the head office, coupon 2 missing; a non-fiscal coupon found
                "insert into pdv_vd_cupons (cd_emp, cd_filial, cd_cx, nr_ecf, dt_vd, tp_cupom, vlr_liq_vd, "
                "st_vd, nr_ecf_uuid) values (1, 7, 2, 1, '2024-03-15', 0, 1234.5, 0, 'U1'),"
                "(1, 7, 2, 40, '2024-03-15', 1, 9.9, 0, 'N40');"
                "insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, dt_vd, nr_ecf_uuid) values "
                "(1, 7, 501, 2, 1, '2024-03-15', 'U1');"
                "insert into pdv_cupom_nao_fiscal (cd_emp, cd_filial, cd_ctr, cd_cx, nr_coo, dt_cupom, "
                "nr_ecf_uuid) values (1, 7, 900, 2, 40, '2024-03-15', 'T40')")
                .arg(s.host, s.porta, loja.nome(), s.usuario, s.senha));
        // Sale 101 matches head office coupon 1 by number, value and UUID. Sale 102 has no
        // counterpart there, and its UUID x;y holds the CSV separator to force quoting. Non-fiscal
        // coupon 40 pairs with the head office rows for coupon 40.
        loja.executa(QStringLiteral(
            "insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, dt_vd, vlr_liq_vd, nr_ecf_uuid, cd_cli) "
            "values "
            "(1, 7, 101, 2, 1, '2024-03-15', 1234.5, 'U1', 9), (1, 7, 102, 2, 2, '2024-03-15', 1, 'x;y', 9);"
            "insert into pdv_cupom_nao_fiscal (cd_emp, cd_filial, cd_ctr, cd_cx, nr_coo, dt_cupom, vlr_to_cupom, "
            "nr_ecf_uuid, tp_cupom_nao_fiscal) values (1, 7, 1, 2, 40, '2024-03-15', 9.9, 'N40', 3)"));
    }

    // Every run of the program in these tests goes through here, so the password check covers both
    // output streams each time. The checks are non-fatal, and the caller still gets the result to
    // examine.
    Execucao roda(const QStringList& argumentos) {
        const Execucao e = RodaPrograma(QStringLiteral(TARIMO_BIN_DIR "/tarimo-conferencia"), argumentos);
        // The isEmpty test is needed because every string contains the empty string, so a server
        // without a password would otherwise fail each run.
        EXPECT_FALSE(e.saida.contains(s.senha) && !s.senha.isEmpty());
        EXPECT_FALSE(e.erro.contains(s.senha) && !s.senha.isEmpty());
        return e;
    }
};

} // namespace

TEST_F(ConferenciaCli, AbaFiscalEmCsv) {
    const Execucao e = roda({"--filial", "7", "--caixa", "2", "--data", "15/03/2024", "--formato", "csv"});
    // Coupon 2 is missing at the head office, so the run reports differences with 1, not 0.
    ASSERT_EQ(e.codigo, 1) << e.erro.toStdString();
    const QStringList linhas = e.saida.split('\n', Qt::SkipEmptyParts);
    // One header, two coupons and six trailing lines that begin with #. The check is fatal because
    // the indexes below would go out of range on a shorter output.
    ASSERT_EQ(linhas.size(), 1 + 2 + 6);
    EXPECT_EQ(linhas[0], "Chave;Cupom;Data;Valor P.D.V;Status Loja;Valor Tarimo;Status Tarimo;Encontrado;CdVdTarimo;"
                         "UUID Loja;UUID Cupons;UUID Tarimo;Pend;CdUsuCancel;Valor convenio;Convenio;Cliente;"
                         "Valor ISSQN;Pintura;Celulas");
    // The fully matched coupon: 1234.5 is printed as 1.234,50, coupon 1 is padded to seven digits,
    // and 501 is the cd_vd of the head office sale, not the store's 101.
    EXPECT_EQ(linhas[1], "101;0000001;15/03/24;1.234,50;;1.234,50;;Importado Matriz;501;U1;U1;U1;0;0;0,00;0;9;0,00;;");
    // With no head office row the value is 0,00, the sale code 0 and both head office UUIDs empty.
    // The store UUID is quoted so that its semicolon does not split the column.
    EXPECT_EQ(linhas[2], "102;0000002;15/03/24;1,00;;0,00;Nao encontrado;Falta efetuar gravacao;0;\"x;y\";;;0;0;"
                         "0,00;0;9;0,00;;Encontrado");
    // The store total is 1234.50 + 1.00 = 1235.50, while the head office total holds coupon 1
    // alone. The gap of 1,00 does not show up in consolidacao_loja_valor, which stays 0,00.
    EXPECT_EQ(linhas.mid(3), (QStringList{"#total_loja=1.235,50", "#total_matriz=1.234,50", "#total_issqn=0,00",
                                          "#consolidacao_loja_valor=0,00",
                                          "#consolidacao_loja_uuid=", "#corrigir_consolidacao=desabilitado"}));
}

TEST_F(ConferenciaCli, OutraAbaEmTextoSemDiferencas) {
    // No --formato is given, so this also covers text as the default format.
    const Execucao e = roda({"--filial", "7", "--caixa", "2", "--data", "15/03/2024", "--aba", "nao-fiscal"});
    // Row 900 at the head office carries UUID T40 while the other two rows of coupon 40 carry N40,
    // and the run still counts as having no difference.
    EXPECT_EQ(e.codigo, 0) << e.erro.toStdString();
    EXPECT_TRUE(e.saida.contains("RECARGA CELULAR")) << e.saida.toStdString();
    EXPECT_TRUE(e.saida.contains("LBL_TOT_VD_TARIMO_NAO: 9,90"));
    EXPECT_FALSE(e.saida.contains("900")); // hidden control code stays out of the text table
}

TEST_F(ConferenciaCli, ArgumentosRecusadosComAsMensagensDaJanela) {
    struct Caso {
        QStringList argumentos;
        QString mensagem;
    };
    // Each case breaks one rule: a day that does not exist, a missing date, a branch that is not a
    // number, a final coupon 4 below the initial 5, the inactive desk 3, an unknown tab, and a
    // period that ends before it starts.
    const QList<Caso> casos = {
        {{"--filial", "7", "--caixa", "2", "--data", "31/02/2024"}, "Data informada inválida!"},
        {{"--filial", "7", "--caixa", "2"}, "Data informada inválida!"},
        {{"--filial", "abc", "--caixa", "2", "--data", "15/03/2024"}, "informe uma filial válida"},
        {{"--filial", "7", "--caixa", "2", "--data", "15/03/2024", "--cupom-ini", "5", "--cupom-fim", "4"},
         "Cupom final menor que o inicial!"},
        {{"--filial", "7", "--caixa", "3", "--data", "15/03/2024"}, "Escolha um caixa da loja!"},
        {{"--filial", "7", "--caixa", "2", "--data", "15/03/2024", "--aba", "mdf"}, "Aba inválida"},
        {{"--todas", "--de", "16/03/2024", "--ate", "15/03/2024"}, "Período inválido"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.argumentos.join(' ').toStdString());
        const Execucao e = roda(c.argumentos);
        EXPECT_EQ(e.codigo, 2);
        EXPECT_TRUE(e.erro.contains(c.mensagem)) << e.erro.toStdString();
        // A refusal writes nothing to standard output, so a caller that redirects it does not
        // mistake an error for a report.
        EXPECT_TRUE(e.saida.isEmpty());
    }
    // A store that cannot be reached: classified message and exit 2.
    const Execucao e = roda({"--filial", "8", "--caixa", "1", "--data", "15/03/2024"});
    // The server and login of branch 8 are the valid ones of branch 7, so the missing database is
    // what makes this connection fail.
    EXPECT_EQ(e.codigo, 2);
    EXPECT_TRUE(e.erro.contains("Erro de Banco")) << e.erro.toStdString();
    EXPECT_TRUE(e.erro.contains("Nao foi possivel conectar na filial!"));
}

TEST_F(ConferenciaCli, TodasAsLojasDoPeriodo) {
    Execucao e = roda({"--todas", "--de", "15/03/2024", "--ate", "16/03/2024", "--formato", "csv"});
    // The failed store decides the exit code: 2 wins over the 1 that the differences of branch 7
    // would give.
    EXPECT_EQ(e.codigo, 2) << e.erro.toStdString(); // branch 8 unreachable
    QStringList linhas = e.saida.split('\n', Qt::SkipEmptyParts);
    // One header, two active desks times two days, and four summary lines. The inactive desk 3 of
    // branch 7 adds no lines.
    ASSERT_EQ(linhas.size(), 1 + 4 + 4) << e.saida.toStdString();
    EXPECT_EQ(linhas[0], "Filial;Caixa;Data;Cupons loja;Cupons matriz;Falta efetuar gravacao;Nao encontrado;"
                         "Cancelamento divergente;Pendencia consolidacao;Equalizar UUID;Total loja;Total matriz;"
                         "Valor ISSQN;Consolidacao loja;Nao fiscais divergentes;Recebimentos divergentes;"
                         "Receitas divergentes;Situacao;Cupons");
    // Two store coupons against one at the head office. Coupon 2 is counted both as Falta efetuar
    // gravacao and as Nao encontrado, and the last column names it under each.
    EXPECT_EQ(linhas[1], "007;2;15/03/2024;2;1;1;1;0;0;0;1.235,50;1.234,50;0,00;0,00;0;0;0;DIVERGENTE;"
                         "Cupons fiscais - Falta efetuar gravacao: 2 / Cupons fiscais - Nao encontrado: 2");
    // A day without sales was checked, so it shows zeros and OK. The unreachable store below
    // leaves the same columns blank, which keeps "nothing sold" apart from "not read".
    EXPECT_EQ(linhas[2], "007;2;16/03/2024;0;0;0;0;0;0;0;0,00;0,00;0,00;0,00;0;0;0;OK;");
    EXPECT_EQ(linhas[3], "008;1;15/03/2024;;;;;;;;;;;;;;;SEM CONEXAO;");
    // Skipping five lines passes the header and the four desk days. The counts add up as 1 OK + 1
    // divergent + 2 failures = 4, because the unreachable store fails once per day.
    EXPECT_EQ(linhas.mid(5), (QStringList{"#verificados=4", "#ok=1", "#divergentes=1", "#falhas=2"}));
    EXPECT_TRUE(e.erro.contains("Erro de Banco"));

    // Restricting the batch to branch 7 leaves the unreachable store out, so the exit code drops
    // from 2 to 1.
    e = roda({"--todas", "--de", "15/03/2024", "--ate", "15/03/2024", "--filial", "7"});
    EXPECT_EQ(e.codigo, 1);
    EXPECT_TRUE(e.saida.contains("DIVERGENTE"));
    EXPECT_TRUE(e.saida.contains("Resumo: 1 caixa(s)/dia verificados, 0 OK, 1 divergente(s)"));

    // A day with no rows on either side counts as agreement and gives 0.
    e = roda({"--todas", "--de", "16/03/2024", "--ate", "16/03/2024", "--filial", "7", "--formato", "csv"});
    EXPECT_EQ(e.codigo, 0) << e.erro.toStdString();
}

// Without a configuration file nothing opens a window: exit 2, the file looked
// for and the variable that points elsewhere on standard error.
TEST_F(ConferenciaCli, SemConfiguracaoSaiComCodigo2) {
    // Only the file is removed. The folder stays, so the path the program reports can still be
    // compared with it.
    ASSERT_TRUE(QFile::remove(pasta.ini()));
    const QList<QStringList> chamadas = {{"--filial", "7", "--caixa", "2", "--data", "15/03/2024"},
                                         {"--todas", "--de", "15/03/2024", "--ate", "15/03/2024"}};
    for (const QStringList& argumentos : chamadas) {
        SCOPED_TRACE(argumentos.join(' ').toStdString());
        const Execucao e = roda(argumentos);
        EXPECT_EQ(e.codigo, 2) << e.erro.toStdString();
        EXPECT_TRUE(e.erro.contains(pasta.caminho() + "/VELA2.ini")) << e.erro.toStdString();
        EXPECT_TRUE(e.erro.contains("TARIMO_WINDIR"));
        EXPECT_TRUE(e.saida.isEmpty());
        // The program must not create the missing file on its own, or the second call of the loop
        // would start from a different state.
        EXPECT_FALSE(QFile::exists(pasta.ini()));
    }
}

// A store that never answers holds the batch only for the connect time-out:
// its lines are reported and the other stores are checked.
TEST_F(ConferenciaCli, LojaQueNaoRespondeNaoPrendeOLote) {
    LojaMuda muda;
    {
        // The inner scope closes the file, which flushes the added lines to disk before the
        // program reads them.
        QFile ini(pasta.ini());
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write("\n[Outros Parametros]\nTempo Conexao Loja=2\n");
    }
    // Only the address and port of branch 8 change. The else branch keeps the other settings,
    // which would otherwise become null.
    central.executa(QStringLiteral("update prc_filial_config set valor = case upper(cd_chave) when 'IP_SERV_BD' then "
                                   "'127.0.0.1' when 'PORT_SERV_BD' then '%1' else valor end where cd_filial = 8")
                        .arg(muda.portaSilenciosa()));
    QElapsedTimer t;
    t.start();
    const Execucao e = roda({"--todas", "--de", "15/03/2024", "--ate", "15/03/2024", "--formato", "csv"});
    // The configured time-out of 2 seconds plus 5 seconds of allowance for start-up and for
    // checking branch 7.
    EXPECT_LT(t.elapsed(), 2000 + 5000);
    EXPECT_EQ(e.codigo, 2) << e.erro.toStdString();
    EXPECT_TRUE(e.saida.contains("007;2;15/03/2024;2;1;1;1;0;0;0;1.235,50;1.234,50;0,00;0,00;0;0;0;DIVERGENTE;"))
        << e.saida.toStdString();
    EXPECT_TRUE(e.saida.contains("008;1;15/03/2024;;;;;;;;;;;;;;;SEM CONEXAO;"));
    // A server that stays silent is classed as Erro de Conexão, whereas the missing database in
    // the other tests gives Erro de Banco.
    EXPECT_TRUE(e.erro.contains("Erro de Conexão")) << e.erro.toStdString();
}

// Usage on request and without arguments; messages that name the option at
// fault and the expected form; a branch that does not exist or has no active
// cash desk said so.
TEST_F(ConferenciaCli, AjudaEMensagensQueNomeiamAOpcao) {
    // Usage that was asked for goes to standard output with 0. Usage shown because the arguments
    // are missing goes to standard error with 2.
    Execucao e = roda({"--help"});
    EXPECT_EQ(e.codigo, 0);
    EXPECT_TRUE(e.saida.startsWith("Uso:")) << e.saida.toStdString();
    EXPECT_EQ(roda({"-h"}).codigo, 0);
    e = roda({});
    EXPECT_EQ(e.codigo, 2);
    EXPECT_TRUE(e.erro.contains("Uso:"));
    EXPECT_TRUE(e.saida.isEmpty());

    // Branch 10 gets no row in pdv_cx, which separates "exists without an active desk" from branch
    // 9, which does not exist at all in this test.
    central.executa(QStringLiteral("insert into prc_filial (cd_emp, cd_filial, nm_fant) values (1, 10, 'SEM CAIXA')"));
    struct Caso {
        QStringList argumentos;
        QString mensagem;
    };
    // Dates must be in the full DD/MM/AAAA form, so both 2024-03-16 and the short 1/3/24 are
    // refused. Branch numbers are padded to three digits in the messages, 9 becoming 009. For the
    // inactive desk 3 the message lists the active one, 2.
    const QList<Caso> casos = {
        {{"--todas", "--de", "31/02/2024", "--ate", "15/03/2024"}, "--de: data inválida, use DD/MM/AAAA"},
        {{"--todas", "--de", "15/03/2024", "--ate", "2024-03-16"}, "--ate: data inválida, use DD/MM/AAAA"},
        {{"--filial", "7", "--caixa", "2", "--data", "1/3/24"}, "--data: data inválida, use DD/MM/AAAA"},
        {{"--filial", "7", "--caixa", "2", "--data"}, "--data: falta o valor"},
        {{"--filial", "9", "--caixa", "1", "--data", "15/03/2024"}, "a filial 009 não existe"},
        {{"--filial", "10", "--caixa", "1", "--data", "15/03/2024"}, "a filial 010 não tem caixa ativo"},
        {{"--filial", "7", "--caixa", "3", "--data", "15/03/2024"}, "caixas ativos: 2"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.argumentos.join(' ').toStdString());
        e = roda(c.argumentos);
        EXPECT_EQ(e.codigo, 2);
        EXPECT_TRUE(e.erro.contains(c.mensagem)) << e.erro.toStdString();
        // Applies to the two cases whose expected message speaks of the branch: asking for another
        // desk would mislead there, since no desk could be chosen. For desk 3 the generic sentence
        // is still allowed.
        EXPECT_FALSE(e.erro.contains("Escolha um caixa da loja!") && c.mensagem.contains("filial"));
    }
}

// The batch checks every tab: a day whose fiscal tab agrees but has a
// non-fiscal coupon missing at the head office is DIVERGENTE; --aba limits
// the report to the tabs asked for.
TEST_F(ConferenciaCli, TodasAsAbasNoLoteEAbaLimita) {
    // Coupon 41 exists only at the store and on a day without fiscal sales, so any difference
    // found must come from the non-fiscal tab.
    loja.executa(QStringLiteral(
        "insert into pdv_cupom_nao_fiscal (cd_emp, cd_filial, cd_ctr, cd_cx, nr_coo, dt_cupom, vlr_to_cupom, "
        "nr_ecf_uuid, tp_cupom_nao_fiscal) values (1, 7, 2, 2, 41, '2024-03-16', 5, 'N41', 3)"));
    Execucao e = roda({"--todas", "--de", "16/03/2024", "--ate", "16/03/2024", "--filial", "7", "--formato", "csv"});
    EXPECT_EQ(e.codigo, 1) << e.erro.toStdString();
    EXPECT_TRUE(e.saida.contains("007;2;16/03/2024;0;0;0;0;0;0;0;0,00;0,00;0,00;0,00;1;0;0;DIVERGENTE;"
                                 "Cupons não fiscais - Não Importado Matriz: 41\n")) << e.saida.toStdString();

    // With the fiscal tab alone the three columns of the other tabs are blank, not 0, to show they
    // were not checked, and the same day becomes OK.
    e = roda({"--todas", "--de", "16/03/2024", "--ate", "16/03/2024", "--filial", "7", "--formato", "csv", "--aba",
              "fiscal"});
    EXPECT_EQ(e.codigo, 0) << e.erro.toStdString();
    EXPECT_TRUE(e.saida.contains("007;2;16/03/2024;0;0;0;0;0;0;0;0,00;0,00;0,00;0,00;;;;OK;\n")) << e.saida.toStdString();

    // A comma-separated list selects several tabs. The fiscal columns and the receipts column go
    // blank, while the receitas column shows a real 0.
    e = roda({"--todas", "--de", "16/03/2024", "--ate", "16/03/2024", "--filial", "7", "--formato", "csv", "--aba",
              "nao-fiscal,receitas"});
    EXPECT_EQ(e.codigo, 1) << e.erro.toStdString();
    EXPECT_TRUE(e.saida.contains("007;2;16/03/2024;;;;;;;;;;;;1;;0;DIVERGENTE;")) << e.saida.toStdString();
}

// Stores checked at the same time give the report and the messages of the
// one-at-a-time run, byte for byte: lines in branch, cash desk and day order,
// the unreachable store's message in its place.
TEST_F(ConferenciaCli, ParaleloIgualAUmaLojaPorVez) {
    // Branches 9 and 11 copy the settings of branch 7 through a cross join, so all three read the
    // same store database and are told apart by cd_filial. Desk 4 of branch 9 gets its coupon 7 in
    // pdv_vd_cupons but no row in pdv_vd.
    central.executa(QStringLiteral(
        "insert into prc_filial (cd_emp, cd_filial, nm_fant) values (1, 9, 'LOJA NOVE'), (1, 11, 'LOJA ONZE');"
        "insert into pdv_cx (cd_emp, cd_filial, cd_cx, nm_term, sts_pdv) values "
        "(1, 9, 1, 'CAIXA 1', 0), (1, 9, 4, 'CAIXA 4', 0), (1, 11, 1, 'CAIXA 1', 0);"
        "insert into prc_filial_config select cd_emp, f.cd_filial, cd_chave, valor from prc_filial_config, "
        "(values (9), (11)) f(cd_filial) where prc_filial_config.cd_filial = 7;"
        "insert into pdv_vd_cupons (cd_emp, cd_filial, cd_cx, nr_ecf, dt_vd, tp_cupom, vlr_liq_vd, st_vd, "
        "nr_ecf_uuid) values (1, 9, 4, 7, '2024-03-16', 0, 3, 0, 'U97')"));
    // The sale of branch 9 matches that head office coupon by UUID U97. The sale of branch 11 has
    // nothing at the head office.
    loja.executa(QStringLiteral(
        "insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, dt_vd, vlr_liq_vd, nr_ecf_uuid, cd_cli) values "
        "(1, 9, 201, 4, 7, '2024-03-16', 3, 'U97', 1), (1, 11, 301, 1, 5, '2024-03-15', 8, 'U115', 1)"));
    for (const QString& formato : {QStringLiteral("csv"), QStringLiteral("texto")}) {
        SCOPED_TRACE(formato.toStdString());
        const QStringList base = {"--todas", "--de", "15/03/2024", "--ate", "16/03/2024", "--formato", formato};
        // The run with one store at a time is the reference. Both four workers and the default
        // setting are compared with it, so a change of the default is covered too.
        const Execucao um = roda(base + QStringList{"--paralelo", "1"});
        const Execucao varios = roda(base + QStringList{"--paralelo", "4"});
        const Execucao padrao = roda(base);
        EXPECT_EQ(um.codigo, 2) << um.erro.toStdString();
        for (const Execucao* e : {&varios, &padrao}) {
            EXPECT_EQ(e->codigo, um.codigo);
            EXPECT_EQ(e->saida.toStdString(), um.saida.toStdString());
            EXPECT_EQ(e->erro.toStdString(), um.erro.toStdString());
        }
        // The order is checked in CSV alone, where a line splits into fields. Byte equality with
        // the reference extends the result to the other two runs.
        if (formato == QLatin1String("csv")) {
            QStringList filiais;
            // mid(1) drops the header and the # test drops the summary. Fields 0 to 2 are branch,
            // desk and day, for example 009;4;16/03/2024.
            for (const QString& l : um.saida.split('\n', Qt::SkipEmptyParts).mid(1))
                if (!l.startsWith('#'))
                    filiais << l.section(';', 0, 2);
            EXPECT_EQ(filiais, (QStringList{"007;2;15/03/2024", "007;2;16/03/2024", "008;1;15/03/2024",
                                            "008;1;16/03/2024", "009;1;15/03/2024", "009;1;16/03/2024",
                                            "009;4;15/03/2024", "009;4;16/03/2024", "011;1;15/03/2024",
                                            "011;1;16/03/2024"}));
            // The head office holds the coupon but not its sale: the window
            // shows "Falta efetuar gravacao", so the day differs.
            EXPECT_TRUE(um.saida.contains("009;4;16/03/2024;1;1;1;0;0;0;0;3,00;3,00;0,00;0,00;0;0;0;DIVERGENTE;"
                                          "Cupons fiscais - Falta efetuar gravacao: 7"))
                << um.saida.toStdString();
            // One coupon at the store and none at the head office, so unlike branch 9 it counts
            // both as Falta efetuar gravacao and as Nao encontrado.
            EXPECT_TRUE(um.saida.contains("011;1;15/03/2024;1;0;1;1;")) << um.saida.toStdString();
            EXPECT_TRUE(um.erro.contains("Filial 008: Nao foi possivel conectar na filial!"))
                << um.erro.toStdString();
        }
    }
    // Zero workers could make no progress, so the value is refused instead of being read as the
    // default.
    const Execucao e = roda({"--todas", "--de", "15/03/2024", "--ate", "15/03/2024", "--paralelo", "0"});
    EXPECT_EQ(e.codigo, 2);
    EXPECT_TRUE(e.erro.contains("--paralelo: valor inválido: 0")) << e.erro.toStdString();
}

// Bounded work: a period over 366 days is refused naming the limit before
// anything is read; an option repeated with its value is taken once (3,000
// --filial 7 check branch 7 once); a single-value option given twice with
// different values is refused.
TEST_F(ConferenciaCli, TrabalhoLimitadoEOpcoesRepetidas) {
    // Both ends count: from 01/01/1900 to 31/12/9999 there are 2,958,464 days, printed with dots
    // as thousands separators.
    Execucao e = roda({"--todas", "--de", "01/01/1900", "--ate", "31/12/9999"});
    EXPECT_EQ(e.codigo, 2);
    EXPECT_TRUE(e.erro.contains("Período de 2.958.464 dias: o limite é 366 dias")) << e.erro.toStdString();
    EXPECT_TRUE(e.saida.isEmpty());
    // 2024 is a leap year, so the whole year is exactly the limit of 366 days and must still be
    // accepted. The result is 1 because 15/03 has differences.
    e = roda({"--todas", "--de", "01/01/2024", "--ate", "31/12/2024", "--filial", "7", "--aba", "fiscal",
              "--formato", "csv"});
    EXPECT_EQ(e.codigo, 1) << e.erro.toStdString(); // 366 days: taken
    // One header, one line per day for the single active desk, and four summary lines.
    EXPECT_EQ(e.saida.count('\n'), 1 + 366 + 4);

    const QStringList umaVez = {"--todas", "--de", "15/03/2024", "--ate", "15/03/2024", "--formato", "csv",
                                "--filial", "7"};
    QStringList repetidas = umaVez;
    // Alternating 7 and 007 shows that repeated branches are compared as numbers, not as text.
    for (int i = 0; i < 3000; ++i)
        repetidas << "--filial" << (i % 2 ? "7" : "007");
    repetidas << "--formato" << "csv";
    const Execucao uma = roda(umaVez), varias = roda(repetidas);
    EXPECT_EQ(uma.codigo, 1);
    EXPECT_EQ(varias.codigo, uma.codigo);
    EXPECT_EQ(varias.saida.toStdString(), uma.saida.toStdString());
    EXPECT_EQ(uma.saida.count('\n'), 1 + 1 + 4);

    // The message quotes both values, so the user can see which of the two was unintended.
    e = roda({"--todas", "--de", "15/03/2024", "--ate", "15/03/2024", "--de", "16/03/2024"});
    EXPECT_EQ(e.codigo, 2);
    EXPECT_TRUE(e.erro.contains("--de: informado mais de uma vez, com valores diferentes (15/03/2024 e 16/03/2024)"))
        << e.erro.toStdString();
    EXPECT_TRUE(e.saida.isEmpty());
}

// The page's destination is checked before any store is read and never
// written through a link nor replaced unless asked.
TEST_F(ConferenciaCli, PaginaNaoSubstituiNemSegueLink) {
    QTemporaryDir d;
    const QString pagina = d.filePath("mes.html"), alvo = d.filePath("alvo.txt"), link = d.filePath("link.html");
    const QStringList base = {"--todas", "--de", "15/03/2024", "--ate", "15/03/2024", "--filial", "7", "--html"};
    Execucao e = roda(base + QStringList{pagina});
    // The day has differences, hence 1, and the page is written all the same.
    EXPECT_EQ(e.codigo, 1) << e.erro.toStdString();
    ASSERT_TRUE(QFile::exists(pagina));
    // Kept to tell after the third run whether the page was really replaced.
    const qint64 tamanho = QFileInfo(pagina).size();
    e = roda(base + QStringList{pagina});
    EXPECT_EQ(e.codigo, 2);
    EXPECT_TRUE(e.erro.contains("o arquivo já existe (use --substituir")) << e.erro.toStdString();
    EXPECT_TRUE(e.saida.isEmpty()); // refused before the check
    // Replacing an existing page needs the explicit option, and the exit code then goes back to
    // describing the comparison.
    e = roda(base + QStringList{pagina, "--substituir"});
    EXPECT_EQ(e.codigo, 1) << e.erro.toStdString();
    EXPECT_NE(QFileInfo(pagina).size(), tamanho); // the new page names its options
    QFile nova(pagina);
    ASSERT_TRUE(nova.open(QIODevice::ReadOnly));
    EXPECT_TRUE(nova.readAll().contains("--substituir"));
    // Creates an empty file; the temporary object closes it at the end of the statement. Its size
    // of 0 is what later reveals any write through the link.
    QFile(alvo).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(alvo, link));
    // The option to replace does not extend to links: the destination is refused even with it.
    e = roda(base + QStringList{link, "--substituir"});
    EXPECT_EQ(e.codigo, 2);
    EXPECT_TRUE(e.erro.contains("link simbólico")) << e.erro.toStdString();
    EXPECT_EQ(QFileInfo(alvo).size(), 0);
    // The page, the link and its target. Hidden and system entries are listed too, so a temporary
    // file left behind by a run would raise the count.
    EXPECT_EQ(QDir(d.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 3);
}

// The batch's workers read the stores on threads of their own: their
// statements reach the day's log like every other.
TEST_F(ConferenciaCli, LoteRegistraAsInstrucoesDasLojas) {
    QFile ini(pasta.ini());
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("[Outros Parametros]\nGerar Log Consulta=1\n");
    // The object lives until the end of the test, so it has to be closed by hand for the setting
    // to reach the disk before the program starts.
    ini.close();
    const QDir logs(QStringLiteral(TARIMO_BIN_DIR "/Logs"));
    // Joins the text of all matching logs, so the test does not depend on the exact name of the
    // day's file.
    auto texto = [&] {
        QString t;
        for (const QString& f : logs.entryList({QStringLiteral("Tarimo-Conferencia-*.log")})) {
            QFile a(logs.filePath(f));
            if (a.open(QIODevice::ReadOnly))
                t += QString::fromUtf8(a.readAll());
        }
        return t;
    };
    // The log folder sits beside the program and may hold text from earlier runs. Remembering the
    // length lets the check below look only at what was added.
    const qsizetype antes = texto().size();
    const Execucao e = roda({"--todas", "--de", "15/03/2024", "--ate", "15/03/2024", "--filial", "7"});
    // Both 0 and 1 mean the stores were read; 2 would mean a failure, and the missing statements
    // would then have another cause.
    EXPECT_LE(e.codigo, 1) << e.erro.toStdString();
    const QString novo = texto().mid(antes);
    // read only from the store, by the worker
    EXPECT_TRUE(novo.contains(QStringLiteral("PDV_CUPOM_NAO_FISCAL"), Qt::CaseInsensitive)) << novo.toStdString();
    // This table is in the head office database, so the pair of checks covers statements sent to
    // both sides.
    EXPECT_TRUE(novo.contains(QStringLiteral("PRC_FILIAL_CONFIG"), Qt::CaseInsensitive)) << novo.toStdString();
}
