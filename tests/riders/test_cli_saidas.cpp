// tarimo-saidas-motoqueiros end to end: configuration, both formats, bound
// filters and the exit codes.
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include "support/BancoTeste.h"
#include "support/ProgramaTeste.h"
#include "support/Roteiro.h"

using namespace tarimo::teste;

namespace {

// The program runs as a separate process and shares no connection or state with the test. It
// reaches the test database only through the configuration written in the folder and the data
// source that the configuration names.
class SaidasCli : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("clim")};
    FonteDadosTeste fonte;
    PastaWindowsTeste pasta;

    void escreveIni(const QString& dsn) { ASSERT_TRUE(pasta.escreveCentral(dsn)); }

    void SetUp() override {
        // Taking the end of the database's name ties the source name to this test's database.
        const QString dsn = QStringLiteral("TARIMO_MOT_%1").arg(central.nome().right(6));
        fonte.adiciona(dsn, central.nome());
        escreveIni(dsn);
        // The semicolon in LOJA; DOIS forces quoting in the CSV. Rider 1 has a commission line for
        // 30 minutes and rider 2 has none. Departure 2/2 has no return, so it appears only when
        // open ones are requested.
        central.executa(
            "insert into prc_filial (cd_emp, cd_filial, nm_fant) values (1, 2, 'LOJA; DOIS'), (1, 3, 'LOJA TRES');"
            "insert into glb_motoq (cd_mot, nm_mot) values (1, 'ANA'), (2, 'BRUNO');"
            "insert into glb_motoq_comis values (1, 1, '00:30', 6.5);"
            "insert into est_mov_motoq (cd_filial, cd_mov, cd_mot, cd_cx, nr_ecf, dt_hr_venda, vlr_liq_vd, dt_saida,"
            " dt_retorno, dt_vd) values"
            " (2, 1, 1, 1, 10, '2026-11-01 10:00', 1234.56, '2026-11-01 10:05', '2026-11-01 10:30', '2026-11-01'),"
            " (2, 2, 1, 1, 11, '2026-11-01 11:00', 1, '2026-11-01 11:05', null, '2026-11-01'),"
            " (3, 1, 2, 4, 12, '2026-11-02 08:00', 2, '2026-11-02 08:01', '2026-11-02 08:03', '2026-11-02')");
    }

    Execucao roda(const QStringList& argumentos) {
        return RodaPrograma(QStringLiteral(TARIMO_BIN_DIR "/tarimo-saidas-motoqueiros"), argumentos);
    }
};

} // namespace

TEST_F(SaidasCli, CsvComTotais) {
    const Execucao e = roda({"--de", "01/11/2026", "--ate", "30/11/2026", "--formato", "csv"});
    ASSERT_EQ(e.codigo, 0) << e.erro.toStdString();
    const QStringList l = e.saida.split('\n', Qt::SkipEmptyParts);
    // The header, a departure and a total for each of the two riders, the grand total and the
    // closing count. The open departure 2/2 is absent because its option was not given.
    ASSERT_EQ(l.size(), 1 + 2 + 2 + 1 + 1) << e.saida.toStdString();
    EXPECT_EQ(l[0], "Entregador;Endereço;Vlr Comis;Caixa;Nr. Cupom;Vlr Venda;Data Orc;Hr. Orc;Data venda;Hr. venda;"
                    "Data saída;Hr. saída;Tempo p/ saída;Dt Retorno;Hr. Retorno;Tempo retorno;Atend. Cliente;Aberto?;"
                    "CdFilial;CdMov");
    // Both durations start at the sale, not at the departure: 10:00 to 10:05 gives 00:05:00, and
    // 10:00 to the return at 10:30 gives 00:30:00. That is exactly the limit of the rider's
    // commission line, so 6,50 is still earned.
    EXPECT_EQ(l[1], "1-Ana;;6,50;0001;000010;1.234,56;;;01/11/2026;10:00:00;01/11/2026;10:05:00;00:05:00;01/11/2026;"
                    "10:30:00;00:30:00;;Não;2;1");
    // The branch name is quoted because it contains the separator. A return in exactly 30 minutes
    // is counted under "< 30 min".
    EXPECT_EQ(l[2], "Tot. Entregador filial:;\"LOJA; DOIS\";6,50;;;1.234,56;T.Entregas =;001;< 30 min:001;"
                    "> 30 min:000;;;;;;;;;;");
    EXPECT_TRUE(l[3].startsWith("2-Bruno;;0,00;0004;000012;2,00;")) << l[3].toStdString();
    EXPECT_TRUE(l[4].startsWith("Tot. Entregador filial:;LOJA TRES;0,00;;;2,00;T.Entregas =;001;"));
    // Adds up both riders: 1.234,56 and 2,00 make 1.236,56, and both returns, of 30 and 3 minutes,
    // fall in the shorter group.
    EXPECT_TRUE(l[5].startsWith("TOTAL GERAL.:;;6,50;;;1.236,56;T.Entregas =;002;< 30 min:002;> 30 min:000"));
    EXPECT_EQ(l[6], "#saidas=2");
}

TEST_F(SaidasCli, FiltrosTextoENenhumaSaida) {
    // Rider 1 has two departures in branch 2, one of them open. The count of 2 and the "Sim"
    // therefore depend on --incluir-abertas.
    Execucao e =
        roda({"--de", "01/11/2026", "--ate", "30/11/2026", "--filial", "2", "--motoqueiro", "1", "--incluir-abertas"});
    ASSERT_EQ(e.codigo, 0) << e.erro.toStdString();
    EXPECT_TRUE(e.saida.contains("Sim")) << e.saida.toStdString();
    EXPECT_FALSE(e.saida.contains("Bruno"));
    EXPECT_TRUE(e.saida.contains("Qtd. de saídas: 2"));

    // A period without departures ends with code 1, apart from the 2 used for errors, and the
    // notice goes to the error stream so that standard output stays empty.
    e = roda({"--de", "01/12/2026", "--ate", "31/12/2026"});
    EXPECT_EQ(e.codigo, 1);
    EXPECT_TRUE(e.saida.isEmpty());
    EXPECT_TRUE(e.erro.contains("Não há registros")) << e.erro.toStdString();
}

TEST_F(SaidasCli, ErrosDeArgumentoEConfiguracao) {
    // Each case fails on one argument. 31/02/2026 has the right format but is no real day, while
    // 2026-11-30 is a real day in the wrong format. In "1;2" the whole text has to be a number,
    // not just its start.
    const QList<std::pair<QStringList, QString>> casos{
        {{"--ate", "30/11/2026"}, "Data inicial inválida"},
        {{"--de", "31/02/2026", "--ate", "30/11/2026"}, "Data inicial inválida"},
        {{"--de", "01/11/2026", "--ate", "2026-11-30"}, "Data final inválida"},
        {{"--de", "02/11/2026", "--ate", "01/11/2026"}, "Período inválido"},
        {{"--de", "01/11/2026", "--ate", "30/11/2026", "--filial", "x"}, "--filial"},
        {{"--de", "01/11/2026", "--ate", "30/11/2026", "--motoqueiro", "1;2"}, "--motoqueiro"},
        {{"--de", "01/11/2026", "--ate", "30/11/2026", "--formato", "xls"}, "Formato inválido"},
        {{"--de", "01/11/2026", "--ate", "30/11/2026", "--todas"}, "Argumento inválido"},
    };
    for (const auto& [argumentos, mensagem] : casos) {
        SCOPED_TRACE(argumentos.join(' ').toStdString());
        const Execucao e = roda(argumentos);
        EXPECT_EQ(e.codigo, 2);
        EXPECT_TRUE(e.erro.contains(mensagem)) << e.erro.toStdString();
        EXPECT_TRUE(e.saida.isEmpty());
    }
    // The arguments that follow are valid, so the failure can only come from the configuration,
    // which now names a data source that was never added.
    escreveIni(QStringLiteral("TARIMO_NAO_EXISTE"));
    const Execucao e = roda({"--de", "01/11/2026", "--ate", "30/11/2026"});
    EXPECT_EQ(e.codigo, 2);
    EXPECT_TRUE(e.erro.contains("banco de dados central")) << e.erro.toStdString();
    EXPECT_TRUE(e.saida.isEmpty());
}
