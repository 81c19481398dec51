// The outside ERP: its SQL Server statements as text, its connection opened
// from [ERP Externo] with a PostgreSQL central, a write refused to its role,
// the missing settings, and each statement on the stand-in database (exact
// numbers, deleted rows, branch 999, series "U", bound decimals).
#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "core/configuracao/Conexao.h"
#include "core/configuracao/ConexaoErp.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/dados/Dados.h"
#include "core/dados/Dialeto.h"
#include "sped/InstrucoesErp.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {
// Both ends belong to the period, since the statements use BETWEEN.
const QDate De(2024, 3, 1), Ate(2024, 3, 31);
}

// Works on the statement text and the bound values alone, so it needs no database.
TEST(InstrucoesErpTexto, SqlServer2012) {
    const auto d = criaDialeto(QStringLiteral("SQL SERVER"));
    const InstrucoesErp erp(*d);
    const InstrucaoErp c = erp.chaveSaida(7, QStringLiteral("000120"), QStringLiteral("001"), De, Ate);
    // Leading zeros are cut on the column side by starting at the first character that is not 0:
    // '000120' starts at position 4 and gives '120'. The '.' added for PATINDEX guarantees a
    // match, so '000' also gives 4 and yields an empty text instead of position 0. DISTINCT keeps
    // repeated map rows from multiplying the invoices. A blank D_E_L_E_T_ marks a live row.
    EXPECT_EQ(c.sql,
              QStringLiteral(
                  "SELECT F.F2_CHVNFE AS CHAVE FROM SF2010 F INNER JOIN (SELECT DISTINCT ZZ1_FILTRM, ZZ1_FILPRO FROM "
                  "ZZ1010 Z1 WHERE LTRIM(RTRIM(Z1.D_E_L_E_T_)) = '') Z ON Z.ZZ1_FILPRO = F.F2_FILIAL WHERE "
                  "LTRIM(RTRIM(F.D_E_L_E_T_)) = '' AND SUBSTRING(LTRIM(RTRIM(Z.ZZ1_FILTRM)), "
                  "PATINDEX('%[^0]%', LTRIM(RTRIM(Z.ZZ1_FILTRM)) + '.'), 50) = ? AND F.F2_EMISSAO BETWEEN ? AND ? "
                  "AND SUBSTRING(LTRIM(RTRIM(F.F2_DOC)), PATINDEX('%[^0]%', LTRIM(RTRIM(F.F2_DOC)) + '.'), 50) = ? "
                  "AND SUBSTRING(LTRIM(RTRIM(F.F2_SERIE)), PATINDEX('%[^0]%', LTRIM(RTRIM(F.F2_SERIE)) + '.'), 50) "
                  "= ?"));
    // The values follow the order of the question marks: branch, both dates, number, series.
    // Number and series are stripped of zeros here as well, or '000120' would never equal the
    // stripped column. Dates are bound as yyyyMMdd text, the form the columns hold.
    EXPECT_EQ(c.parametros, (QVariantList{"7", "20240301", "20240331", "120", "1"}));

    const InstrucaoErp e = erp.chaveEntrada(Dinheiro::deCentavos(123456), 999, QStringLiteral("12"), De, Ate);
    EXPECT_TRUE(e.sql.startsWith(QStringLiteral("SELECT F.F1_CHVNFE AS CHAVE FROM SF1100 F ")));
    EXPECT_TRUE(e.sql.contains(QStringLiteral("F.F1_VALMERC = CAST(? AS DECIMAL(14,2))")));
    // The amount travels as text with a decimal point and is cast to DECIMAL(14,2) by the server,
    // so 123456 cents compare exactly and not as a floating-point number.
    EXPECT_EQ(e.parametros.first(), QVariant(QStringLiteral("1234.56")));
    EXPECT_TRUE(erp.notaSaida(Dinheiro::deCentavos(500), 999, "9", De, Ate)
                    .sql.endsWith(QStringLiteral("AND F.F2_VALMERC = CAST(? AS DECIMAL(14,2))")));
    // Outgoing invoices are filtered by amount for branch 999 only; for branch 7 the amount passed
    // has no effect.
    EXPECT_FALSE(erp.notaSaida(Dinheiro::deCentavos(500), 7, "9", De, Ate).sql.contains(QStringLiteral("VALMERC =")));
    // The 0 before the dates makes an ordinary branch join the client table SA1010. Branch 999
    // joins the supplier table SA2010 even with 0.
    EXPECT_TRUE(erp.notaEntrada(Dinheiro(), 7, "9", 0, De, Ate).sql.contains(QStringLiteral("INNER JOIN SA1010 P")));
    EXPECT_TRUE(erp.notaEntrada(Dinheiro(), 999, "9", 0, De, Ate).sql.contains(QStringLiteral("INNER JOIN SA2010 P")));
    EXPECT_EQ(erp.participantePorDocumento(QStringLiteral(" 123 ")).parametros, (QVariantList{"123", "123"}));
    const InstrucaoErp n = erp.notasCanceladas(1, {7, 8}, De, Ate);
    // The list repeats because the statement has one half for outgoing and one for incoming
    // invoices. Each branch takes its own placeholder, so the list grows by two for every branch
    // added.
    EXPECT_EQ(n.parametros, (QVariantList{1, 7, 8, "20240301", "20240331", 1, 7, 8, "20240301", "20240331"}));
    // no statement of the module needs more than SQL Server 2012
    for (const QString& s : {c.sql, e.sql, n.sql, erp.participantePorDocumento("1").sql})
        EXPECT_FALSE(s.contains(QStringLiteral(" TRIM(")) || s.startsWith(QStringLiteral("TRIM(")));
}

TEST(InstrucoesErpTexto, StringDeConexaoSqlServer) {
    ConfiguracaoBanco c;
    // An empty type falls back to SQL SERVER, as the check after MontaConexao confirms.
    c.tipo = TipoBancoErp(QString());
    c.servidor = QStringLiteral("erp.interno");
    c.arquivoDados = QStringLiteral("PROTHEUS");
    c.usuario = QStringLiteral("leitor");
    c.senha = QStringLiteral("s;e}nha");
    const ConexaoMontada m = MontaConexao(c);
    EXPECT_EQ(c.tipo, QStringLiteral("SQL SERVER"));
    EXPECT_TRUE(m.stringOdbc.contains(QStringLiteral("PROTHEUS"))) << m.stringOdbc.toStdString();
    // Braces keep the ';' from ending the value in an ODBC string, and a '}' inside them has to be
    // doubled, so s;e}nha becomes {s;e}}nha}.
    EXPECT_TRUE(m.stringOdbc.contains(QStringLiteral("{s;e}}nha}"))) << m.stringOdbc.toStdString();
    EXPECT_TRUE(ErpConfigurado("erp", "PROTHEUS", "SQL SERVER"));
    EXPECT_FALSE(ErpConfigurado("", "PROTHEUS", "SQL SERVER"));
    // PostgreSQL is reached through a data source, so it counts as configured without a server
    // name, while SQL Server needs one. ORACLE is refused whatever the other settings are.
    EXPECT_TRUE(ErpConfigurado("", "ERP_DSN", "POSTGRESQL"));
    EXPECT_FALSE(ErpConfigurado("x", "y", "ORACLE"));
}

namespace {

// Prepares the configuration and the ERP rows but opens no connection, so that each test can check
// the opening itself.
class ErpBanco : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("erc")};
    BancoTeste erp{Modelo::Erp, QStringLiteral("erp")};
    FonteDadosTeste fonte;
    PastaWindowsTeste pasta;
    ServidorTeste s = servidorTeste();
    QString dsnCentral, dsnErp;

    void SetUp() override {
        dsnCentral = QStringLiteral("TARIMO_C_%1").arg(central.nome().right(6));
        dsnErp = QStringLiteral("TARIMO_E_%1").arg(erp.nome().right(6));
        fonte.adiciona(dsnCentral, central.nome());
        fonte.adiciona(dsnErp, erp.nome(), QStringLiteral("nao-e-esta"));
        // The data source names must be set before this call, because escreveIni() writes them
        // into the file.
        escreveIni(true);
        // Each row serves one check. Branch 8 has a live invoice but a deleted map row, and
        // invoice 12 is deleted while 120 is live. Invoice 55 has a letter as series, and invoice
        // 77 of branch 999 has a blank one. The only incoming invoice of branch 999 is deleted.
        erp.executa(QStringLiteral(
            "insert into zz1010 (zz1_filtrm, zz1_filpro, d_e_l_e_t_) values ('7', '0107', ' '), "
            "('999', '0999', ' '), ('8', '0108', '*');"
            "insert into sa2010 (a2_cod, a2_nome, a2_cgc, a2_xcodtrm, a2_mun) values "
            "('000001', 'FORNECEDOR UM', '11222333000181', '501', 'CURITIBA');"
            "insert into sa1010 (a1_cod, a1_nome, a1_cgc, a1_xcodant, d_e_l_e_t_) values "
            "('000009', 'CLIENTE NOVE', '52998224725', '909', ' '), ('000010', 'APAGADO', '52998224725', '910', '*');"
            "insert into sf2010 (f2_filial, f2_doc, f2_serie, f2_cliente, f2_valmerc, f2_emissao, f2_chvnfe, "
            "d_e_l_e_t_) values "
            "('0107', '000000120', '1  ', '000009', 10, '20240304', 'K120', ' '),"
            "('0107', '000000012', '1  ', '000009', 10, '20240304', 'K12APAGADA', '*'),"
            "('0107', '000000055', 'U  ', '000009', 10, '20240305', 'KU', ' '),"
            "('0108', '000000120', '1  ', '000009', 10, '20240304', 'K8', ' ');"
            "insert into sf2100 (f2_filial, f2_doc, f2_serie, f2_cliente, f2_valmerc, f2_emissao, f2_chvnfe) values "
            "('0999', '000000077', '   ', '000009', 1234.56, '20240306', 'K999');"
            "insert into sf1010 (f1_filial, f1_doc, f1_fornece, f1_valmerc, f1_dtdigit, f1_chvnfe) values "
            "('0107', '000000300', '000001', 1234.56, '20240310', 'KE300');"
            "insert into sf1100 (f1_filial, f1_doc, f1_fornece, f1_valmerc, f1_dtdigit, f1_chvnfe, d_e_l_e_t_) values "
            "('0999', '000000400', '000001', 5, '20240311', 'KE400', '*')"));
    }
    // Truncates and rewrites the whole file, so calling it again with false really removes the ERP
    // section.
    void escreveIni(bool comErp) {
        QFile ini(pasta.ini());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QString t = QStringLiteral("[Banco de Dados]\nNome=postgresql\nServidor=%1\nArquivo Dados=%2\nUser Name=%3\n"
                                   "Password=%4\nConexao=\n")
                        .arg(s.host, dsnCentral, s.usuario, s.senha);
        if (comErp)
            t += QStringLiteral("[ERP Externo]\nNome=POSTGRESQL\nServidor=%1\nArquivo Dados=%2\nUser Name=%3\n"
                                "Password=%4\n")
                     .arg(s.host, dsnErp, qEnvironmentVariable("TARIMO_PG_ERP_USER"),
                          qEnvironmentVariable("TARIMO_PG_ERP_PASSWORD"));
        ini.write(t.toUtf8());
    }
    // Runs a statement on the ERP connection and returns its first column, trimmed because stored
    // values may be padded. The check on executado() matters: a failed statement also gives an
    // empty list, which would pass wherever no match is expected.
    QStringList chaves(const InstrucaoErp& i) {
        ResultadoSql r;
        Executa_Select(r, {}, {}, {}, {}, false, false, i.sql, false, ConexaoEscolhaErp, i.parametros);
        EXPECT_TRUE(r.executado()) << i.sql.toStdString();
        QStringList k;
        while (r.next())
            k << r.value(0).toString().trimmed();
        return k;
    }
};

} // namespace

TEST_F(ErpBanco, AbreComCentralPostgresESoLe) {
    ASSERT_TRUE(AbreConexaoErp());
    EXPECT_TRUE(conexaoErp().isOpen());
    EXPECT_FALSE(conexaoCentral().isOpen()); // the ERP flag never opens the central database
    QSqlQuery q(conexaoErp());
    ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from zz1010")));
    ASSERT_TRUE(q.next());
    // The direct count includes the map row marked as deleted; that mark is only a column value,
    // filtered by the statements themselves.
    EXPECT_EQ(q.value(0).toInt(), 3);
    EXPECT_FALSE(q.exec(QStringLiteral("insert into zz1010 (zz1_filtrm, zz1_filpro) values ('1', '0001')")));
    EXPECT_FALSE(q.exec(QStringLiteral("update sf2010 set d_e_l_e_t_ = ' '")));
    // Counted again through the fixture's own access, to show that the refused insert left nothing
    // behind.
    EXPECT_EQ(erp.valor(QStringLiteral("select count(*) from zz1010")), QStringLiteral("3"));
    // the password never reaches the shared state
    EXPECT_FALSE(estado().stringConexao.contains(qEnvironmentVariable("TARIMO_PG_ERP_PASSWORD")));
    // This fixture has no TearDown, so a test that opens the connection closes it itself.
    conexaoErp().close();
}

TEST_F(ErpBanco, SemConfiguracaoNaoAbre) {
    // SetUp has already written the ERP section, so the file is replaced before the first attempt
    // to open.
    escreveIni(false);
    EXPECT_FALSE(AbreConexaoErp());
    EXPECT_EQ(roteiro().ultimoTexto(), MsgErpNaoConfigurado);
    EXPECT_FALSE(conexaoErp().isOpen());
}

TEST_F(ErpBanco, CadaInstrucaoNoBancoSubstituto) {
    ASSERT_TRUE(AbreConexaoErp());
    // The dialect comes from the open connection, so the same builder that gave SQL Server text
    // above now writes for PostgreSQL.
    const InstrucoesErp i(dialetoDe(conexaoErp()));
    // exact number: 12 is neither 120 nor the deleted 12
    EXPECT_EQ(chaves(i.chaveSaida(7, "12", "1", De, Ate)), QStringList{});
    // Zeros are ignored on both sides: the stored '000000120' and '1  ' match the arguments '120'
    // and '001'.
    EXPECT_EQ(chaves(i.chaveSaida(7, "120", "001", De, Ate)), QStringList{"K120"});
    EXPECT_EQ(chaves(i.chaveSaida(7, "55", "U", De, Ate)), QStringList{"KU"});
    // Invoice 120 is dated 2024-03-04, one day after this period ends.
    EXPECT_EQ(chaves(i.chaveSaida(7, "120", "1", De, QDate(2024, 3, 3))), QStringList{});
    // branch 8's map row is deleted
    EXPECT_EQ(chaves(i.chaveSaida(8, "120", "1", De, Ate)), QStringList{});
    // branch 999 in SF2100 / SF1100 (the deleted one never matches)
    EXPECT_EQ(chaves(i.chaveSaida(999, "77", "", De, Ate)), QStringList{"K999"});
    // Amount, number and date all fit invoice 400, so the deletion mark alone excludes it.
    EXPECT_EQ(chaves(i.chaveEntrada(Dinheiro::deCentavos(500), 999, "400", De, Ate)), QStringList{});
    // bound decimals: 1.234,56 matches, 1.234,50 does not
    EXPECT_EQ(chaves(i.chaveEntrada(Dinheiro::deCentavos(123456), 7, "300", De, Ate)), QStringList{"KE300"});
    EXPECT_EQ(chaves(i.chaveEntrada(Dinheiro::deCentavos(123450), 7, "300", De, Ate)), QStringList{});
    // participants of an invoice
    EXPECT_EQ(chaves(i.notaEntrada(Dinheiro::deCentavos(123456), 7, "0300", 1, De, Ate)), QStringList{"501"});
    // A zero amount still finds the invoice of 10.00, because branch 7 is not filtered by amount.
    // For branch 999 the next two lines show that 1.00 finds nothing and 1234.56 finds client 909.
    EXPECT_EQ(chaves(i.notaSaida(Dinheiro(), 7, "55", De, Ate)), QStringList{"909"});
    EXPECT_EQ(chaves(i.notaSaida(Dinheiro::deCentavos(100), 999, "77", De, Ate)), QStringList{});
    EXPECT_EQ(chaves(i.notaSaida(Dinheiro::deCentavos(123456), 999, "77", De, Ate)), QStringList{"909"});
    // by document: the deleted client is left out
    EXPECT_EQ(chaves(i.participantePorDocumento("52998224725")), QStringList{"CLI"});
    // cancelled invoices with central branch codes
    ResultadoSql r;
    const InstrucaoErp n = i.notasCanceladas(1, {7, 999}, De, Ate);
    Executa_Select(r, {}, {}, {}, {}, false, false, n.sql, false, ConexaoEscolhaErp, n.parametros);
    QStringList vistos;
    // Joins branch, kind and number. The branch comes back as the central code, so '0107' reads as
    // 7 through the map.
    while (r.next())
        vistos << r.value(0).toString() + "/" + r.value(2).toString() + "/" + r.value(3).toString().trimmed();
    // Only the rows marked '*' appear, one from each half of the statement; the live invoices of
    // both branches stay out.
    EXPECT_EQ(vistos, (QStringList{"7/SAI/000000012", "999/ENT/000000400"}));
    conexaoErp().close();
}
