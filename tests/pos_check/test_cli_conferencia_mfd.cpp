// tarimo-conferencia --aba mfd end to end: no store connection, CSV rows with
// their paint and the two totals, exit codes.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/AccessDanificado.h"
#include "support/BancoTeste.h"
#include "support/ProgramaTeste.h"

using namespace tarimo::teste;

namespace {

// Checks a day of fiscal-memory coupons against the sales of the central database by running
// tarimo-conferencia as a program and judging its exit code, output and error text. SetUp creates
// the data source, points the program's central configuration at it and stores two sales; copia
// then puts an Access fixture in a temporary directory and roda starts the program on it. Exit 1
// means differences were listed, 0 that there was nothing to report, 2 that the run was refused.
class ConferenciaMfdCli : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each test, so the seeded sales and the copied files
    // are not shared between tests.
    BancoTeste central{Modelo::Central, QStringLiteral("mfdc")};
    FonteDadosTeste fonte;
    PastaWindowsTeste pasta;
    QTemporaryDir dir;

    void SetUp() override {
        const QString dsn = QStringLiteral("TARIMO_MFD_%1").arg(central.nome().right(6));
        fonte.adiciona(dsn, central.nome());
        ASSERT_TRUE(pasta.escreveCentral(dsn));
        // Sales 1001 and 1002 equal the file's coupons to the cent, so the other coupons of the
        // day are the ones reported as missing.
        central.executa("insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, dt_vd, vlr_liq_vd, st_vd) values "
                        "(1, 7, 1, 2, 1001, '2026-11-10', 21.90, 0), (1, 7, 2, 2, 1002, '2026-11-10', 37.42, 0);"
                        "insert into pdv_vd_it (cd_emp, cd_filial, cd_vd, cd_it, tot_it, st_it) values "
                        "(1, 7, 1, 1, 21.90, 1), (1, 7, 2, 1, 37.42, 1)");
    }

    // QFile::copy does not overwrite, so a test copies a given fixture name once.
    QString copia(const char* nome) {
        const QString destino = dir.filePath(QString::fromUtf8(nome));
        QFile::copy(QStringLiteral(TARIMO_FIXTURES "/access/") + QString::fromUtf8(nome), destino);
        // The copy takes over the source's permissions; resetting them makes it writable by the
        // owner even when the fixture tree is read-only.
        QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
        return destino;
    }

    Execucao roda(const QStringList& argumentos) {
        return RodaPrograma(QStringLiteral(TARIMO_BIN_DIR "/tarimo-conferencia"), argumentos);
    }
};

} // namespace

TEST_F(ConferenciaMfdCli, DiaComCuponsFaltandoEDiaLimpo) {
    Execucao e = roda({"--aba", "mfd", "--arquivo", copia("memoria_fiscal.mdb"), "--filial", "7", "--caixa", "2",
                       "--data", "10/11/2026", "--formato", "csv"});
    ASSERT_EQ(e.codigo, 1) << e.erro.toStdString();
    QStringList linhas = e.saida.split('\n', Qt::SkipEmptyParts);
    // One header, six coupons of the day and two totals.
    ASSERT_EQ(linhas.size(), 1 + 6 + 2) << e.saida.toStdString();
    EXPECT_EQ(linhas[0], "Chave;Cupom;Data;Valor P.D.V;Status Loja;Valor Tarimo;Status Tarimo;Diferença;Informação;"
                         "CdVdTarimo;Pintura");
    // A matching coupon is still listed; its last three cells, the paint among them, stay empty.
    EXPECT_EQ(linhas[1], ";1001;10/11/2026;21,90;Ativo;21,90;Ativo;0,00;;;");
    // A coupon with no sale shows 0,00 and a blank status on the Tarimo side, and the difference
    // stays 0,00 instead of 27,99: the information cell is what tells it apart.
    EXPECT_EQ(linhas[3], ";1003;10/11/2026;27,99;Ativo;0,00;;0,00;Nao encontrado;;");
    // cancelled in the file and missing here: what the printer recorded
    EXPECT_EQ(linhas[4], ";1004;10/11/2026;61,40;Cancelado;0,00;;0,00;Nao encontrado;;");
    // The file's total includes the cancelled 61,40: 21,90 + 37,42 + 27,99 + 61,40 + 10,00 + 42,85
    // = 201,56. The Tarimo total holds the two stored sales, 21,90 + 37,42 = 59,32.
    EXPECT_EQ(linhas.mid(7), (QStringList{"#total_pdv=201,56", "#total_tarimo=59,32"}));

    // the two coupons of the file without items both match: nothing to report
    e = roda({"--aba", "mfd", "--arquivo", copia("memoria_fiscal_sem_itens.mdb"), "--filial", "7", "--caixa", "2",
              "--data", "10/11/2026"});
    // Without --formato the total is printed as "total_pdv: 59,32", not in the "#total_pdv=" form
    // of the CSV.
    EXPECT_EQ(e.codigo, 0) << e.erro.toStdString() << e.saida.toStdString();
    EXPECT_TRUE(e.saida.contains("total_pdv: 59,32")) << e.saida.toStdString();
}

TEST_F(ConferenciaMfdCli, Recusas) {
    const QString arquivo = copia("memoria_fiscal.mdb");
    struct Caso {
        QStringList argumentos;
        QString mensagem;
    };
    // Each case spoils one argument of an otherwise valid call, so the message can be traced to
    // it. November has 30 days, which makes 31/11/2026 well formed but impossible.
    const QList<Caso> casos = {
        {{"--aba", "mfd", "--filial", "7", "--caixa", "2", "--data", "10/11/2026"}, "Selecione um arquivo"},
        {{"--aba", "mfd", "--arquivo", arquivo, "--caixa", "2", "--data", "10/11/2026"}, "Selecione uma filial."},
        {{"--aba", "mfd", "--arquivo", arquivo, "--filial", "7", "--data", "10/11/2026"}, "Selecione um caixa."},
        {{"--aba", "mfd", "--arquivo", arquivo, "--filial", "7", "--caixa", "2", "--data", "31/11/2026"},
         "Data informada inválida!"},
        {{"--aba", "mfd", "--arquivo", dir.filePath("x.mdb"), "--filial", "7", "--caixa", "2", "--data", "10/11/2026"},
         "Arquivo não encontrado"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.argumentos.join(' ').toStdString());
        const Execucao e = roda(c.argumentos);
        EXPECT_EQ(e.codigo, 2);
        EXPECT_TRUE(e.erro.contains(c.mensagem)) << e.erro.toStdString();
    }
    // a day without file coupons says so and reports nothing
    const Execucao e = roda({"--aba", "mfd", "--arquivo", arquivo, "--filial", "7", "--caixa", "2", "--data",
                             "12/11/2026", "--formato", "csv"});
    // An empty day is not a refusal: the notice goes to the error output while the exit code stays
    // 0.
    EXPECT_EQ(e.codigo, 0);
    EXPECT_TRUE(e.erro.contains("Nenhum cupom da memória fiscal no dia 12/11/2026.")) << e.erro.toStdString();
}

// The check reads only the coupons, yet a fault anywhere in the file refuses
// it: a partly read file never lists fewer coupons as if they were all.
TEST_F(ConferenciaMfdCli, ArquivoDanificadoRecusado) {
    const QString origem = QStringLiteral(TARIMO_FIXTURES "/access/memoria_fiscal.mdb");
    const QString danificado = dir.filePath(QStringLiteral("danificado.mdb"));
    // Every kind of damage starts again from the intact fixture, so faults do not add up on the
    // shared target path.
    for (const DanoAccess& dano : DanosAccess(origem)) {
        SCOPED_TRACE(dano.descricao.toStdString());
        ASSERT_TRUE(AplicaDanoAccess(origem, danificado, dano));
        const Execucao e = roda({"--aba", "mfd", "--arquivo", danificado, "--filial", "7", "--caixa", "2", "--data",
                                 "10/11/2026", "--formato", "csv"});
        EXPECT_EQ(e.codigo, 2);
        // The match stops at the opening parenthesis because the detail after it may vary with the
        // damage.
        EXPECT_TRUE(e.erro.contains(QStringLiteral("Arquivo Access danificado: %1 (").arg(danificado)))
            << e.erro.toStdString();
        EXPECT_FALSE(TemLinhaDaBibliotecaAccess(e.erro)) << e.erro.toStdString();
        EXPECT_TRUE(e.saida.isEmpty()) << e.saida.toStdString();
    }
}
