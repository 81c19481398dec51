// tarimo-sped-verifica with the kinds `chaves` (central only) and
// `canceladas` (reads the outside ERP): rows, counts and exit codes.
#include <QProcess>
#include <gtest/gtest.h>

#include "support/ProgramaTeste.h"
#include "test_chaves_apoio.h"

using namespace tarimo::teste;

namespace {

// Adds three incoming invoices, one for each state of a key (missing, wrong month, correct), and
// one outgoing invoice that is active in the central but deleted in the ERP.
class ChavesCli : public BancosChaves {
protected:
    void SetUp() override {
        BancosChaves::SetUp();
        // An ASSERT that fails in the base SetUp returns only from that function, so without this
        // check the inserts would run on a half-prepared fixture.
        if (HasFatalFailure())
            return;
        // Everything but the month agrees with invoice 4712: the key says 02/24 while the invoice
        // is issued on 2024-03-04.
        const QString outroMes = ChaveTeste(QDate(2024, 2, 4), CnpjFornecedor, 1, 4712);
        // Invoice 10 has no row in est_nf_ent_nfe and so has no key, 11 gets the February key and
        // 12 a correct one. Outgoing invoice 70 also gets a correct key, which keeps it out of the
        // key report.
        central.executa(
            QStringLiteral(
                "update prc_filial set sts_filial = 0;"
                "insert into prc_grp_econ (cd_grp_econ, nm_grp_econ) values (1, 'GRUPO UM');"
                "insert into prc_grp_econ_prc_filial values (1, 2, 1);"
                "insert into est_nf_ent (cd_emp, cd_filial, cd_nf, nr_nf, dt_ent, dt_emi_nf, vlr_nf, sts_nf, cd_forn, "
                "cd_nt_mov, cd_nf_serie) values"
                " (1, 2, 10, 4711, '2024-03-05', '2024-03-04', 1234.56, 0, 501, 10, 1),"
                " (1, 2, 11, 4712, '2024-03-05', '2024-03-04', 10.00, 0, 501, 10, 1),"
                " (1, 2, 12, 4713, '2024-03-05', '2024-03-04', 10.00, 0, 501, 10, 1);"
                "insert into est_nf_ent_nfe (cd_emp, cd_filial, cd_nf, nr_autorizador) values"
                " (1, 2, 11, '%1'), (1, 2, 12, '%2');"
                "insert into est_nf_sai (cd_emp, cd_filial, cd_nf, nf_nf, dt_emi_nf, vlr_nf, vlr_tot_prod, sts_nf, "
                "cd_cli, cd_nt_mov) values (1, 2, 70, 700, '2024-03-04', 100.00, 100.00, 0, 909, 20);"
                "insert into est_nf_sai_nfe (cd_emp, cd_filial, cd_nf, nr_autorizador) values (1, 2, 70, '%3');")
                .arg(outroMes, ChaveTeste(QDate(2024, 3, 4), CnpjFornecedor, 1, 4713),
                     ChaveTeste(QDate(2024, 3, 4), CnpjFilial2, 1, 700)));
        // The '*' marks the row as deleted. Filial '0102' maps to branch 2 and client '000009' to
        // 909, so this row is the counterpart of the active invoice number 700.
        erp.executa("insert into sf2010 (f2_filial, f2_doc, f2_serie, f2_cliente, f2_valmerc, f2_emissao, "
                    "d_e_l_e_t_) values ('0102', '000000700', '1', '000009', 100.00, '20240304', '*')");
    }
    Execucao roda(const QStringList& argumentos) {
        return RodaPrograma(QStringLiteral(TARIMO_BIN_DIR "/tarimo-sped-verifica"), argumentos);
    }
};

} // namespace

// Exit code 1 means that something was reported, 0 that nothing was.
TEST_F(ChavesCli, ChavesECanceladas) {
    const QStringList base{"--grupo", "1", "--de", "01/03/2024", "--ate", "31/03/2024", "--formato", "csv"};
    Execucao e = roda(base + QStringList{"--tipo", "chaves"});
    EXPECT_EQ(e.codigo, 1) << e.erro.toStdString();
    // The whole output is compared, so the order of rows and columns, the decimal comma and the
    // final count are all fixed. Invoice 4713 must not appear, because its key agrees with it.
    EXPECT_EQ(e.saida,
              QStringLiteral("Ocorrencia;Filial;Data;Caixa;Tipo;Numero;Valor;Participante;Documento;Detalhe\n"
                             "NOTA_SEM_CHAVE;002;05/03/2024;;ENTRADA;4711;1234,56;FOR_501 FORNECEDOR UM;;série 1\n"
                             "CHAVE_INVALIDA;002;05/03/2024;;ENTRADA;4712;10,00;FOR_501 FORNECEDOR UM;%1;"
                             "Mês de emissão da chave (02/24) difere da nota\n"
                             "#chaves=2\n")
                  .arg(ChaveTeste(QDate(2024, 2, 4), CnpjFornecedor, 1, 4712)));

    e = roda(base + QStringList{"--tipo", "canceladas"});
    EXPECT_EQ(e.codigo, 1) << e.erro.toStdString();
    // Number and participant appear in the ERP's form, 000000700 and 000009; only the detail
    // carries the central code, cd_nf 70.
    EXPECT_EQ(e.saida, QStringLiteral("Ocorrencia;Filial;Data;Caixa;Tipo;Numero;Valor;Participante;Documento;Detalhe\n"
                                      "CANCELADA_NO_ERP;002;04/03/2024;;SAI;000000700;100,00;000009 CLIENTE NOVE;;"
                                      "ativa no Tarimo (cd_nf 70)\n"
                                      "#canceladas=1\n"));

    // without a kind: every kind, the ERP's too where it is configured
    e = roda(base);
    EXPECT_EQ(e.codigo, 1) << e.erro.toStdString();
    // The leading line break ties each count to the start of a line, so the same text inside a row
    // would not match.
    EXPECT_TRUE(e.saida.contains(QStringLiteral("\n#mapas=0\n"))) << e.saida.toStdString();
    EXPECT_TRUE(e.saida.contains(QStringLiteral("\n#chaves=2\n"))) << e.saida.toStdString();
    EXPECT_TRUE(e.saida.contains(QStringLiteral("\n#canceladas=1\n"))) << e.saida.toStdString();

    // nothing to report: 0
    e = roda({"--grupo", "1", "--de", "01/04/2024", "--ate", "30/04/2024", "--tipo", "chaves", "--tipo", "canceladas"});
    EXPECT_EQ(e.codigo, 0) << e.erro.toStdString();
    // No invoice falls in April, yet each requested kind still prints its zero count, in the order
    // chaves, canceladas.
    EXPECT_TRUE(e.saida.endsWith(QStringLiteral("#chaves=0\n#canceladas=0\n")));
}

TEST_F(ChavesCli, CanceladasSemErpConfiguradoSaiComDois) {
    QFile ini(pasta.ini());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    QString t = QString::fromUtf8(ini.readAll());
    ini.close();
    // The cut drops everything from the section's heading to the end, so this relies on SetUp
    // writing [ERP Externo] last. If the heading were missing, indexOf() would give -1 and left()
    // would keep the whole text.
    t = t.left(t.indexOf(QStringLiteral("[ERP Externo]")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(t.toUtf8());
    ini.close();
    const QStringList base{"--grupo", "1", "--de", "01/03/2024", "--ate", "31/03/2024"};
    Execucao e = roda(base + QStringList{"--tipo", "canceladas"});
    // Asking by name for a kind that cannot run is a refusal: code 2, a message on the error
    // output and nothing on the standard one.
    EXPECT_EQ(e.codigo, 2);
    EXPECT_TRUE(e.erro.contains(QStringLiteral("Banco do ERP externo não configurado."))) << e.erro.toStdString();
    EXPECT_TRUE(e.saida.isEmpty());
    e = roda(base + QStringList{"--tipo", "chaves"});
    // The key check reads only the central database, so it still finds its two rows without the
    // ERP section.
    EXPECT_EQ(e.codigo, 1) << e.erro.toStdString();
    // without a kind the ERP's is left out, and said so
    e = roda(base);
    // Leaving a kind out does not change the exit code, which still comes from the rows that were
    // found.
    EXPECT_EQ(e.codigo, 1) << e.erro.toStdString();
    EXPECT_TRUE(e.saida.contains(QStringLiteral("\n#chaves=2\n"))) << e.saida.toStdString();
    EXPECT_FALSE(e.saida.contains(QStringLiteral("#canceladas")));
    EXPECT_TRUE(e.erro.contains(QStringLiteral("Tipo canceladas não verificado: Banco do ERP externo não configurado.")))
        << e.erro.toStdString();
}
