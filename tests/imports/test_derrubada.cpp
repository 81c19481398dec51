// The import runs with their server process ended at their write: the file's
// import is one unit, so nothing of it stays; the run says the transaction was
// not made (exit 2), and the next run in the same process writes it whole.
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "core/configuracao/Conexoes.h"
#include "imports/ComandosImportacao.h"
#include "support/BancoTeste.h"
#include "support/Derrubada.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Both imports are run here as plain command functions, with no window, so they find the database
// by themselves: SetUp registers a data source for the throwaway central database and writes a
// configuration folder that names it. The rows seeded there are the baseline that the test
// compares against after the ended run.
class ImportacaoDerrubada : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("imdr")};
    FonteDadosTeste fonte;
    PastaWindowsTeste pasta;
    QTemporaryDir tmp;

    void SetUp() override {
        const QString dsn = QStringLiteral("TARIMO_IMD_%1").arg(central.nome().right(6));
        fonte.adiciona(dsn, central.nome());
        ASSERT_TRUE(pasta.escreveCentral(dsn));
        central.executa(QStringLiteral(
            "insert into glb_cid (cd_cid, ds_cid) values (1, 'SAO PAULO');"
            "insert into rc_cli (cd_emp, cd_cli, rz_cli) values (1, 4, 'ANA');"
            "insert into est_arv_merc_linha (cd_arv_merc_linha, ds_arv_merc_linha) values (1, 'MEDICAMENTOS');"
            "insert into est_arv_md_f_grp_param (cd_grp_param, ds_grp_param) values "
            "(1, 'MEDICAMENTOS - A -  VENDAS 10'), (2, 'MEDICAMENTOS - A -  VENDAS 20');"));
    }
    // Runs before the members are destroyed, so the application's connection is closed while the
    // test database object still exists.
    void TearDown() override { conexaoCentral().close(); }
};

// The function is called twice per import, and its lambda holds the file paths by reference, so
// those strings must outlive the list.
struct Importacao {
    const char* nome;
    QString tabela;                          // the statement the backend is ended at
    std::function<ExecucaoComando()> roda;   // one run, as the command line makes it
    QString estado, intocado, inteiro;       // what the run writes, as one text
};

} // namespace

TEST_F(ImportacaoDerrubada, NadaFicaESegundaExecucaoGravaTudo) {
    const QString clientes = tmp.filePath(QStringLiteral("clientes.csv"));
    {
        // The inner block closes the file, which flushes it to disk before an import reads it.
        QFile f(clientes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("10;Ana;1;RUA;;B;SAO PAULO;SP;0;;1;;\n11;Jose;2;RUA;;B;SAO PAULO;SP;0;529.982.247-25;1;;\n");
    }
    const QString mdb = tmp.filePath(QStringLiteral("curva.mdb"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARIMO_FIXTURES "/access/curva_parametros.mdb"), mdb));
    // QFile::copy carries over the source's permissions, so a read-only fixture would give a
    // read-only copy.
    QFile::setPermissions(mdb, QFile::ReadOwner | QFile::WriteOwner);
    // Ana matches the seeded client 4 and brings card 10; Jose becomes client 5 with card 11, his
    // CPF kept as digits. The state text joins clients and cards, so a client written without a
    // card would show.
    const QList<Importacao> importacoes = {
        {"clientes", QStringLiteral("rc_cli_fideli_cartao"),
         [&] { return ComandoImportaClientes(clientes, CodificacaoArquivo::Automatica, false); },
         QStringLiteral("select (select string_agg(cd_cli || ':' || rz_cli || ':' || coalesce(cgc_cpf, '-'), ',' "
                        "order by cd_cli) from rc_cli) || '/' || (select coalesce(string_agg(cd_cli || ':' || "
                        "nr_cartao, ',' order by cd_cli), '-') from rc_cli_fideli_cartao)"),
         QStringLiteral("4:ANA:-/-"), QStringLiteral("4:ANA:-,5:JOSE:52998224725/4:10,5:11")},
        {"curva", QStringLiteral("est_arv_md_f_grp_param"),
         [&] { return ComandoImportaCurva(mdb, {}, false); },
         QStringLiteral("select string_agg(cd_grp_param || '=' || emax::float8 || '/' || eseg::float8, ' ' order "
                        "by cd_grp_param) from est_arv_md_f_grp_param"),
         QStringLiteral("1=0/0 2=0/0"), QStringLiteral("1=12.5/3.25 2=14/3.5")},
    };
    for (const Importacao& i : importacoes) {
        SCOPED_TRACE(i.nome);
        ASSERT_EQ(central.valor(i.estado), i.intocado);
        {
            // Lives for the first run alone; the state check and the second run come after its
            // destruction.
            DerrubadaNaInstrucao derrubada(central, i.tabela);
            const ExecucaoComando c = i.roda();
            // Without this, a run that failed for another reason would pass as the lost
            // connection.
            EXPECT_TRUE(derrubada.derrubou());
            EXPECT_EQ(c.saida, SaidaImportacaoErro) << c.mensagem.toStdString();
            EXPECT_TRUE(c.mensagem.contains(QStringLiteral("Transação não efetuada!"))) << c.mensagem.toStdString();
            EXPECT_FALSE(c.mensagem.contains(QStringLiteral("sucesso"))) << c.mensagem.toStdString();
        }
        EXPECT_EQ(central.valor(i.estado), i.intocado);
        const ExecucaoComando c = i.roda();
        EXPECT_NE(c.saida, SaidaImportacaoErro) << c.mensagem.toStdString();
        EXPECT_EQ(central.valor(i.estado), i.inteiro);
    }
    // The failure has to come back in the command's message, without an error dialog.
    EXPECT_TRUE(roteiroErro().mostradas.isEmpty());
}
