// tarimo-sped-verifica end to end: configuration file, data source, the
// group's branches, both forms, the refusals and the exit codes.
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include "support/BancoTeste.h"
#include "support/ProgramaTeste.h"

using namespace tarimo::teste;

namespace {

// Runs the built program as a separate process and judges it by its exit code, standard output and
// error output. SetUp prepares what the program reads on its own: a data source for the test
// database, a configuration file naming that source, and seeded branches, groups and sales. The
// tests then call roda() with different arguments. Exit code 0 means nothing was found, 1 that
// occurrences were listed, and 2 that the run was refused or could not start.
class VerificaCli : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("svc")};
    // Declared after the database, so it is destroyed first and the data source does not outlive
    // the database it names.
    FonteDadosTeste fonte;
    PastaWindowsTeste pasta;
    ServidorTeste s = servidorTeste();

    void SetUp() override {
        const QString dsn = QStringLiteral("TARIMO_SPED_%1").arg(central.nome().right(6));
        fonte.adiciona(dsn, central.nome());
        ASSERT_TRUE(pasta.escreveCentral(dsn));
        // Group 1 holds branches 7, 8 and the inactive 9; branch 20 is in group 2, and 7 is also
        // in group 3. The one summary map covers branch 7 on 1 March, so the sales of 2 March have
        // none. Those of branches 9 and 20 lack one too, but must stay out of the results for
        // group 1.
        central.executa(QStringLiteral(
            "insert into prc_filial (cd_emp, cd_filial, nm_fant, sts_filial) values (1, 7, 'SETE', 0), "
            "(1, 8, 'OITO', 0), (1, 9, 'NOVE INATIVA', 1), (1, 20, 'VINTE', 0);"
            "insert into prc_grp_econ (cd_grp_econ, nm_grp_econ) values (1, 'GRUPO UM'), (2, 'GRUPO DOIS'), "
            "(3, 'GRUPO TRES');"
            "insert into prc_grp_econ_prc_filial values (1, 7, 1), (1, 8, 1), (1, 9, 1), (1, 20, 2), (1, 7, 3);"
            "insert into pdv_mapa_resumo (cd_emp, cd_filial, cd_ctr, cd_cx, dt_ecf) values (1, 7, 1, 1, '2024-03-01');"
            "insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, dt_vd, vlr_vd, vlr_desc_itens) values "
            "(1, 7, 1, 1, 1, '2024-03-01', 10, 0), (1, 7, 2, 1, 2, '2024-03-02', 1234.56, 0.5),"
            "(1, 8, 3, 2, 1, '2024-03-02', 0.5, 0), (1, 9, 4, 1, 1, '2024-03-02', 3, 0),"
            "(1, 20, 5, 1, 1, '2024-03-02', 3, 0)"));
    }

    Execucao roda(const QStringList& argumentos) {
        const Execucao e = RodaPrograma(QStringLiteral(TARIMO_BIN_DIR "/tarimo-sped-verifica"), argumentos);
        // Checked on each run: the database password must not show up in either stream. The
        // isEmpty test is needed because contains() is true for an empty string, which would fail
        // servers used without a password.
        EXPECT_FALSE(!s.senha.isEmpty() && (e.saida.contains(s.senha) || e.erro.contains(s.senha)));
        return e;
    }
};

} // namespace

TEST_F(VerificaCli, MapasDoGrupoEmCsv) {
    // The type option is repeated to ask for several checks in one run, and each one asked for
    // gets its own counter line, even at zero.
    const Execucao e = roda({"--grupo", "1", "--de", "01/03/2024", "--ate", "31/03/2024", "--formato", "csv", "--tipo",
                             "mapas", "--tipo", "participantes", "--tipo", "series"});
    EXPECT_EQ(e.codigo, 1) << e.erro.toStdString();
    // Compared whole, so column order, padding, decimal commas and line ends are all fixed. Branch
    // 7 on 1 March is absent because its map exists.
    EXPECT_EQ(e.saida, QStringLiteral("Ocorrencia;Filial;Data;Caixa;Tipo;Numero;Valor;Participante;Documento;Detalhe\n"
                                      "MAPA_NAO_GRAVADO;007;02/03/2024;001;mapas;;1234,56;;;descontos 0,50\n"
                                      "MAPA_NAO_GRAVADO;008;02/03/2024;002;mapas;;0,50;;;descontos 0,00\n"
                                      "#mapas=2\n#participantes=0\n#series=0\n"));
}

TEST_F(VerificaCli, FilialEscolhidaTextoENadaEncontrado) {
    Execucao e = roda({"--grupo", "1", "--de", "01/03/2024", "--ate", "31/03/2024", "--filial", "8", "--tipo", "mapas",
                       "--tipo", "participantes", "--tipo", "series"});
    EXPECT_EQ(e.codigo, 1) << e.erro.toStdString();
    EXPECT_TRUE(e.saida.contains(QStringLiteral("008")));
    // The trailing blanks make this look for the branch code as a padded text column, not for any
    // 007 in the output.
    EXPECT_FALSE(e.saida.contains(QStringLiteral("007  ")));
    EXPECT_TRUE(e.saida.endsWith(QStringLiteral("#mapas=1\n#participantes=0\n#series=0\n")));

    // Narrowed to 1 March, the day branch 7 has its map and branch 8 has no sale. Nothing is
    // found, so the exit code falls to 0 while the counter is still printed.
    e = roda({"--grupo", "1", "--de", "01/03/2024", "--ate", "01/03/2024", "--formato", "csv", "--tipo", "mapas"});
    EXPECT_EQ(e.codigo, 0) << e.erro.toStdString();
    EXPECT_TRUE(e.saida.endsWith(QStringLiteral("#mapas=0\n")));
}

TEST_F(VerificaCli, RecusasSaemComDois) {
    struct Caso {
        QStringList argumentos;
        const char* mensagem;
    };
    // Each case spoils one thing in an otherwise valid call. Branch 20 is active but in another
    // group and 9 is in the group but inactive, so both get the same refusal, while 50 does not
    // exist and gets its own. Group 3 has a last allowed day: 16/03/2013 is refused here, and
    // 15/03/2013 is accepted after the loop.
    const QList<Caso> casos{
        {{"--grupo", "1", "--de", "31/02/2024", "--ate", "31/03/2024"}, "Data inicial inválida!"},
        {{"--grupo", "1", "--de", "01/03/2024", "--ate", "3/2024"}, "Data final inválida!"},
        {{"--grupo", "1", "--de", "10/03/2024", "--ate", "01/03/2024"}, "Data final menor que a data inicial!"},
        {{"--de", "01/03/2024", "--ate", "31/03/2024"}, "Escolha um Grupo Econômico!"},
        {{"--grupo", "3", "--de", "01/03/2013", "--ate", "16/03/2013"}, "só podem ser realizados até 15/03/2013"},
        {{"--grupo", "1", "--de", "01/03/2024", "--ate", "31/03/2024", "--filial", "20"}, "não é uma filial ativa"},
        {{"--grupo", "1", "--de", "01/03/2024", "--ate", "31/03/2024", "--filial", "9"}, "não é uma filial ativa"},
        {{"--grupo", "1", "--de", "01/03/2024", "--ate", "31/03/2024", "--filial", "50"}, "Filial 050 não cadastrada."},
        {{"--grupo", "5", "--de", "01/03/2024", "--ate", "31/03/2024"}, "não cadastrado ou inativo"},
        {{"--grupo", "1", "--de", "01/03/2024", "--ate", "31/03/2024", "--tipo", "notas"}, "Tipo inválido"},
        {{"--grupo", "1", "--de", "01/03/2024", "--ate", "31/03/2024", "--formato", "xml"}, "Formato inválido"},
        {{"--grupo"}, "Argumento inválido"},
    };
    for (const Caso& c : casos) {
        const Execucao e = roda(c.argumentos);
        EXPECT_EQ(e.codigo, 2) << c.argumentos.join(' ').toStdString();
        EXPECT_TRUE(e.erro.contains(QString::fromUtf8(c.mensagem))) << e.erro.toStdString();
        // A refusal goes to the error stream alone, so output redirected to a file holds no
        // partial report.
        EXPECT_TRUE(e.saida.isEmpty());
    }
    // group 3 up to the limit is accepted
    EXPECT_EQ(roda({"--grupo", "3", "--de", "01/03/2013", "--ate", "15/03/2013"}).codigo, 0);
}

TEST_F(VerificaCli, SemConfiguracaoNemBanco) {
    QFile::remove(pasta.ini());
    Execucao e = roda({"--grupo", "1", "--de", "01/03/2024", "--ate", "31/03/2024"});
    EXPECT_EQ(e.codigo, 2);
    EXPECT_TRUE(e.erro.contains(QStringLiteral("VELA2.ini")));

    // The file is now present and complete but names a data source that does not exist, which
    // moves the failure from reading the settings to connecting.
    QFile ini(pasta.ini());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[Banco de Dados]\nNome=postgresql\nServidor=%1\nArquivo Dados=NAO_EXISTE_DSN\n"
                             "User Name=x\nPassword=y\nConexao=\n")
                  .arg(s.host)
                  .toUtf8());
    ini.close();
    e = roda({"--grupo", "1", "--de", "01/03/2024", "--ate", "31/03/2024"});
    EXPECT_EQ(e.codigo, 2);
    // The text depends on the driver, so the test requires just that something was said.
    EXPECT_FALSE(e.erro.isEmpty());
}
