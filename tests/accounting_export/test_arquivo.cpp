// The file side of the Domínio export without a database: value conversions,
// the line format, Windows-1252, the field-count check and the publication
// by rename (a failed write or an unwritable folder leaves no file and an
// older one intact). Also the statements in the SQL Server dialect.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ApoioDominio.h"
#include "accounting_export/ArquivoDominio.h"
#include "accounting_export/ConsultasDominio.h"
#include "accounting_export/Decimal.h"
#include "accounting_export/LeiauteDominio.h"
#include "accounting_export/Registros.h"

using namespace tarimo;
using namespace tarimo::dominio;
using namespace tarimo::teste;

namespace {

// Checks the text form of numbers: a decimal comma, no trailing zeros and no minus sign on zero.
// Each input goes through both overloads of deTexto, which must agree.
TEST(ValorDominio, NumerosNaFormaDoArquivo) {
    struct Caso {
        const char* entrada;
        const char* saida;
    };
    // Fractions are rounded to 15 significant digits: 123456789012.345678 becomes
    // 123456789012,346, and 99999999999999.95 carries up to 100000000000000. Whole digits are
    // never cut, so a 23-digit integer stays complete and 4611686018427387903.5 only loses its
    // fraction by rounding up.
    const Caso casos[] = {
        {"12.50", "12,5"},
        {"100", "100"},
        {"0", "0"},
        {"1.65", "1,65"},
        {"0.000", "0"},
        {"-0.00", "0"},
        {"-12.30", "-12,3"},
        {"0.05", "0,05"},
        {"1000000.00", "1000000"},
        {"123456789012.345678", "123456789012,346"},
        {"0.1234567890123456789", "0,123456789012346"},
        {"-0.004", "-0,004"},
        {"99999999999999.95", "100000000000000"},
        {"1.00000000000000049", "1"},
        {"  7.6 ", "7,6"},
        // Either side of 64 bits, and a long run of zeros after the comma.
        {"12345678901234567890123", "12345678901234567890123"},
        {"-4611686018427387904", "-4611686018427387904"},
        {"4611686018427387903.5", "4611686018427387904"},
        {"0.000000000000000000000000000001", "0,000000000000000000000000000001"},
    };
    for (const Caso& c : casos) {
        const auto d = Decimal::deTexto(QString::fromLatin1(c.entrada));
        // ASSERT rather than EXPECT, because the next line dereferences the optional.
        ASSERT_TRUE(d) << c.entrada;
        EXPECT_EQ(d->texto(), QString::fromLatin1(c.saida)) << c.entrada;
        // The same from the driver's bytes.
        const auto b = Decimal::deTexto(QLatin1StringView(c.entrada));
        ASSERT_TRUE(b) << c.entrada;
        EXPECT_EQ(b->texto(), QString::fromLatin1(c.saida)) << c.entrada;
    }
    // Refused instead of partly read: the comma is for output only, and exponents, a second point,
    // a sign in the middle or a text without digits give no value.
    for (const char* ruim : {"", "1,5", "1e5", "1.2.3", "abc", "-", ".", "-.", "12-3"}) {
        EXPECT_FALSE(Decimal::deTexto(QString::fromLatin1(ruim))) << ruim;
        EXPECT_FALSE(Decimal::deTexto(QLatin1StringView(ruim))) << ruim;
    }
    // Products and quotients stay exact: 1,65 % of 0,10 is 0,00165.
    EXPECT_EQ((*Decimal::deTexto(u"1.65") * *Decimal::deTexto(u"0.10")).centesimo().texto(), QStringLiteral("0,00165"));
    // With binary doubles this sum would show as 0.30000000000000004.
    EXPECT_EQ((*Decimal::deTexto(u"0.1") + *Decimal::deTexto(u"0.2")).texto(), QStringLiteral("0,3"));
    // A double from a driver goes through its shortest text, not its binary expansion.
    EXPECT_EQ(Decimal::deVariant(QVariant(0.1))->texto(), QStringLiteral("0,1"));
    EXPECT_EQ(Decimal::deVariant(QVariant(qint64(42)))->texto(), QStringLiteral("42"));
    // Null gives no value rather than zero, so the caller has to decide what an absent amount
    // means.
    EXPECT_FALSE(Decimal::deVariant(QVariant()));
}

// Dates come out as day/month/year, from a real date or from a date-time text whose time is
// dropped. Null gives an empty field instead of an invalid date.
TEST(ValorDominio, DatasEDigitos) {
    EXPECT_EQ(Data(QVariant(QDate(2026, 3, 4))), QStringLiteral("04/03/2026"));
    EXPECT_EQ(Data(QVariant(QStringLiteral("2026-11-02 00:00:00"))), QStringLiteral("02/11/2026"));
    EXPECT_EQ(Data(QVariant()), QString());
    // Only the digits survive, so a formatted registration number fits a purely numeric field.
    EXPECT_EQ(Digitos(QVariant(QStringLiteral("12.345.678/0001-90"))), QStringLiteral("12345678000190"));
    EXPECT_EQ(Digitos(QVariant()), QString());
}

// The output has one byte per character. The counter tells how many characters had no place in the
// code page and were replaced by a question mark.
TEST(ValorDominio, CodificacaoWindows1252) {
    int trocados = 0;
    // Composed and decomposed forms give the same single byte.
    EXPECT_EQ(CodificaCampo(QStringLiteral("AÇÃO"), &trocados), QByteArray("A\xC7\xC3O"));
    EXPECT_EQ(CodificaCampo(QStringLiteral("A") + QChar(0x0301), &trocados), QByteArray("\xC1"));
    // These characters sit between 0x80 and 0x9F, where Windows-1252 differs from Latin-1; a
    // Latin-1 conversion would not give these bytes.
    EXPECT_EQ(CodificaCampo(QStringLiteral("€ – “x”"), &trocados), QByteArray("\x80 \x96 \x93x\x94"));
    EXPECT_EQ(trocados, 0);
    // The emoji takes two UTF-16 units in a QString but must give one question mark and count
    // once, so with the check mark the total is 2.
    EXPECT_EQ(CodificaCampo(QStringLiteral("a✓b") + QString::fromUcs4(U"😀"), &trocados), QByteArray("a?b?"));
    EXPECT_EQ(trocados, 2);
}

// Feeds the record builders from maps in place of query rows, so their rules are checked without a
// database.
TEST(RegistrosDominio, BuildersTakeTheirRules) {
    LinhaMapa l({{"CGC_CPF", "1"},
                 {"NOME", "ANA"},
                 {"DDD_TEL", "(21)"},
                 {"CONTRIBUINTE", 0},
                 {"TEL", QVariant()},
                 {"COD_MUNICIPIO_SINTEGRA", QVariant()}});
    const QStringList c = Registro0010(l);
    // The 27 includes the record type at index 0, so an index here equals the field's position
    // less one.
    EXPECT_EQ(c.size(), 27);
    EXPECT_EQ(c[3], QStringLiteral("ANA"));
    // The brackets of "(21)" are gone: only digits reach this field.
    EXPECT_EQ(c[15], QStringLiteral("21"));
    EXPECT_EQ(c[8], QString());
    // With the column gone the builder must throw and name it, instead of writing a record with an
    // empty name.
    l.mapa().remove("NOME");
    try {
        Registro0010(l);
        // Reached only when nothing was thrown; the exception type matters too, as any other would
        // escape the catch and fail the test.
        FAIL() << "a client without a name was written";
    } catch (const ValorNulo& v) {
        EXPECT_EQ(v.coluna, QStringLiteral("NOME"));
    }
    EXPECT_EQ(NomeGrupoProduto(10), QStringLiteral("SERVIÇOS"));
    EXPECT_EQ(NomeGrupoProduto(3), QStringLiteral("PRODUTOS PARA REVENDA"));
    // A client without a state (no client, not registered, no city) buys at
    // the counter: in the branch's state. Only another state is interstate.
    struct CasoCfop {
        const char* trib;
        QVariant uf;
        bool consumidorFinal;
        const char* cfop;
    };
    // The branch is in SP. Code 000 gives 5.102 for SP and for an absent or empty state, and 6.102
    // for RJ; with consumidorFinal set, RJ goes back to 5.102. Codes 060 and 010 give the 405
    // ending, again with 5 inside the state and 6 outside.
    const CasoCfop casos[] = {{"060", QVariant(), false, "5.405"},    {"060", QVariant(), true, "5.405"},
                              {"000", QVariant(""), false, "5.102"},  {"000", QVariant("SP"), false, "5.102"},
                              {"000", QVariant("RJ"), false, "6.102"}, {"010", QVariant("RJ"), false, "6.405"},
                              {"000", QVariant("RJ"), true, "5.102"}};
    for (const CasoCfop& c : casos)
        EXPECT_EQ(CfopItem(QLatin1String(c.trib), c.uf, "SP", c.consumidorFinal), QLatin1String(c.cfop))
            << c.trib << " " << c.uf.toString().toStdString();
    // Any status but active is a cancelled coupon.
    LinhaMapa cupom({{"NR_ECF", 7}, {"VLR_PROD", "10.00"}, {"VLR_DESC", "0"}, {"SITUACAO", 3}});
    EXPECT_EQ(Registro4700(cupom, {}).last(), QStringLiteral("2"));
}

// A writer whose byte sink fails after the first block.
class ArquivoQueFalha final : public ArquivoDominio {
public:
    using ArquivoDominio::ArquivoDominio;
    // Counts attempted blocks, including the refused ones.
    int blocos = 0;

protected:
    bool gravaBytes(const QByteArray& b) override {
        // The first block goes to the real sink, so the failure arrives when part of the output
        // has already been accepted, which is harder to undo than a failure at the start.
        if (++blocos > 1)
            return false;
        return ArquivoDominio::gravaBytes(b);
    }
};

// Each test gets a new temporary folder, removed with the fixture, so the file lists compared
// below hold only what that test made.
class ArquivoTeste : public ::testing::Test {
protected:
    QTemporaryDir pasta;
    QString caminho() const { return pasta.filePath(QStringLiteral("D021120261200.txt")); }
    // Puts an earlier export under the final name; tests of failed writes then check that its
    // bytes are unchanged. It returns void because ASSERT macros require that.
    void antigo() {
        QFile f(caminho());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo\r\n");
    }
    QStringList arquivos() const { return QDir(pasta.path()).entryList(QDir::Files); }
};

TEST_F(ArquivoTeste, LinhaComBarrasCrLfEAvisos) {
    ArquivoDominio a(caminho());
    ASSERT_TRUE(a.abre());
    // While writing, the final name is not there yet and no ".txt" is visible
    // (the temporary file may even be unnamed).
    EXPECT_FALSE(QFile::exists(caminho()));
    for (const QString& f : arquivos())
        EXPECT_FALSE(f.endsWith(QLatin1String(".txt"))) << f.toStdString();
    ASSERT_TRUE(a.escreve({"0000", "1"}));
    // A bar or a line break inside a field would split the record, so each such character becomes
    // a space; CR and LF are two characters and leave two spaces.
    ASSERT_TRUE(a.escreve({"0150", "A|B", QStringLiteral("linha\r\nnova")}));
    ASSERT_TRUE(a.escreve({"0420", QStringLiteral("✓"), QStringLiteral("José")}));
    ASSERT_TRUE(a.publica());
    EXPECT_EQ(leArquivo(caminho()), QByteArray("|0000|1|\r\n|0150|A B|linha  nova|\r\n|0420|?|Jos\xE9|\r\n"));
    // One warning per altered field: the bar, the line break and the character without a
    // Windows-1252 form. The é of José converts and gives none.
    EXPECT_EQ(a.avisos().size(), 3);
    // The temporary file must be gone once the final name exists.
    EXPECT_EQ(arquivos(), QStringList{"D021120261200.txt"});
}

TEST_F(ArquivoTeste, ContagemDeCamposErradaNaoPublica) {
    antigo();
    ArquivoDominio a(caminho());
    ASSERT_TRUE(a.abre());
    ASSERT_TRUE(a.escreve({"0000", "1"}));
    // The count includes the record type, so this has 4 fields where the layout asks for 5. It is
    // the second record, hence "linha 2" in the message.
    EXPECT_FALSE(a.escreve({"4010", "N", "0", "0"}));
    EXPECT_EQ(a.erro(), QStringLiteral("Registro 4010 na linha 2 com 4 campo(s); o leiaute pede 5."));
    // A refused record spoils the whole export: publica has to fail even though the caller might
    // ignore the result of escreve.
    EXPECT_FALSE(a.publica());
    EXPECT_EQ(leArquivo(caminho()), QByteArray("antigo\r\n"));
    EXPECT_EQ(arquivos(), QStringList{"D021120261200.txt"});
}

TEST_F(ArquivoTeste, GravacaoQueFalhaNaoPublica) {
    antigo();
    ArquivoQueFalha a(caminho());
    ASSERT_TRUE(a.abre());
    // A short record may stay in the buffer, so this can succeed; the error appears only when a
    // second block is written. The 20000 lines come to nearly 400 KB.
    bool ok = a.escreve({"0000", "1"});
    // Enough lines to need a second block.
    for (int i = 0; ok && i < 20000; ++i)
        ok = a.escreve({"0420", QString::number(i), QStringLiteral("GRUPO")});
    // The second block may not be sent until publica empties the buffer, so the failure is
    // accepted at either point.
    if (ok)
        ok = a.publica();
    EXPECT_FALSE(ok);
    EXPECT_TRUE(a.erro().startsWith(QStringLiteral("Falha ao gravar o arquivo"))) << a.erro().toStdString();
    EXPECT_TRUE(a.erro().contains(caminho()));
    EXPECT_EQ(leArquivo(caminho()), QByteArray("antigo\r\n"));
    // The partial temporary file must have been removed, leaving just the older export.
    EXPECT_EQ(arquivos(), QStringList{"D021120261200.txt"});
}

TEST_F(ArquivoTeste, PastaSemPermissaoNaoCriaArquivo) {
    // Permission bits do not stop root, so the test would fail there without saying anything about
    // the writer.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes in any folder";
    // 0500 allows listing and entering the folder but not creating files in it. The mode is set
    // back at the end so that the temporary folder can be removed.
    ASSERT_EQ(::chmod(QFile::encodeName(pasta.path()).constData(), 0500), 0);
    ArquivoDominio a(caminho());
    // EXPECT rather than ASSERT from here on, since a failed ASSERT would return before the mode
    // is restored.
    EXPECT_FALSE(a.abre());
    EXPECT_TRUE(a.erro().startsWith(QStringLiteral("Não foi possível criar o arquivo"))) << a.erro().toStdString();
    ::chmod(QFile::encodeName(pasta.path()).constData(), 0700);
}

// Also as root: a folder that is a file, or that does not exist.
TEST_F(ArquivoTeste, PastaInvalidaNaoCriaArquivo) {
    ArquivoDominio a(pasta.filePath(QStringLiteral("nao-existe/D.txt")));
    EXPECT_FALSE(a.abre());
    EXPECT_TRUE(a.erro().contains(QStringLiteral("nao-existe")));
    // A regular file stands where the path needs a folder, so opening anything below it must fail.
    QFile arquivoComoPasta(pasta.filePath(QStringLiteral("arquivo")));
    ASSERT_TRUE(arquivoComoPasta.open(QIODevice::WriteOnly));
    arquivoComoPasta.close();
    ArquivoDominio b(pasta.filePath(QStringLiteral("arquivo/D.txt")));
    EXPECT_FALSE(b.abre());
    EXPECT_TRUE(b.erro().startsWith(QStringLiteral("Não foi possível criar o arquivo"))) << b.erro().toStdString();
}

// The writer refuses a record out of the layout's order and a closing left
// without its breakdown, before anything is published.
TEST_F(ArquivoTeste, OrdemDosGruposAntesDePublicar) {
    // Each case is a sequence of records and a piece of the expected message; all use the correct
    // number of fields, so only the order can be the cause of a refusal.
    struct Caso {
        QList<QStringList> registros;
        const char* motivo; // nullptr: published
    };
    const QStringList l0000 = {"0000", "1"};
    // Twelve fields of "1", the first of which then becomes the record type, make a 4000 record of
    // the right length.
    const QStringList l4000(12, QString("1"));
    QStringList z = l4000;
    z[0] = "4000";
    const QStringList n = {"4010", "N", "0", "0", "0"};
    const QStringList cupom = {"4700", "1", "", "1", "0", "1", "0"};
    // The 4000 record needs a 4010 after it. When another record follows, escreve can notice the
    // gap; when 4000 comes last, only publica can, as until then a 4010 might still arrive.
    const QList<Caso> casos = {
        {{l0000, z, n, cupom}, nullptr},
        {{{"0150", "UN", "UN"}}, "não começa pelo registro 0000"},
        {{l0000, {"0420", "1", "G"}, {"0150", "UN", "UN"}}, "registro 0150 depois do grupo do registro 0420"},
        {{l0000, z, cupom}, "redução Z (4000) sem registro 4010 antes do registro 4700"},
        {{l0000, z}, "redução Z (4000) sem registro 4010"},
    };
    for (const Caso& c : casos) {
        ArquivoDominio a(caminho());
        ASSERT_TRUE(a.abre());
        bool ok = true;
        // The short circuit stops at the first refusal, so the message checked is the one for that
        // record.
        for (const QStringList& r : c.registros)
            ok = ok && a.escreve(r);
        ok = ok && a.publica();
        EXPECT_EQ(ok, c.motivo == nullptr) << a.erro().toStdString();
        if (c.motivo) {
            EXPECT_TRUE(a.erro().contains(QString::fromUtf8(c.motivo))) << a.erro().toStdString();
        }
        // The first case publishes a file; removing it lets each case start without one. When
        // nothing was published the call has no effect.
        QFile::remove(caminho());
    }
}

// A file already written, checked against the same table: a sound one, one
// with a field missing, LF endings, UTF-8 text and a closing cut short.
TEST_F(ArquivoTeste, ConfereArquivoGravado) {
    // Five lines with correct counts: "|0010|" plus 26 bars makes 27 fields, 26 of them empty, and
    // 4000 has its type plus eleven values. Each damaged variant below changes one thing in this
    // text.
    const QByteArray bom = "|0000|1|\r\n|0010|" + QByteArray(26, '|') + "\r\n|0150|UN|UN|\r\n|4000|1|1|1|1|1|1|1|1|1|1|1|"
                           "\r\n|4010|N|0|0|0|\r\n";
    struct Caso {
        const char* nome;
        QByteArray conteudo;
        const char* problema; // nullptr: sound
    };
    QByteArray faltaCampo = bom;
    faltaCampo.replace("|4010|N|0|0|0|", "|4010|N|0|0|");
    QByteArray lf = bom;
    lf.replace("\r\n", "\n");
    // C3 89 is É in UTF-8, while the accepted case "cp1252" writes the same letter as the single
    // byte C9.
    QByteArray utf8 = bom;
    utf8.replace("|0150|UN|UN|", "|0150|JOS\xC3\x89|UN|");
    const QList<Caso> casos = {
        {"bom", bom, nullptr},
        {"cp1252", QByteArray(bom).replace("|0150|UN|UN|", "|0150|JOS\xC9|UN|"), nullptr},
        {"campo", faltaCampo, "linha 5: registro 4010 com 4 campo(s); o leiaute pede 5"},
        {"lf", lf, "linha 1: termina só com LF"},
        {"utf8", utf8, "o texto está em UTF-8"},
        {"sem4010", bom.left(bom.indexOf("|4010|")), "fim do arquivo: redução Z (4000) sem registro 4010"},
        {"barra", QByteArray(bom).replace("|0150|UN|UN|", "0150|UN|UN|"), "linha 3: não começa e termina com \"|\""},
    };
    for (const Caso& c : casos) {
        // Adds the case name to a failure message, since all cases share the checks below.
        SCOPED_TRACE(c.nome);
        const QString arquivo = pasta.filePath(QLatin1String(c.nome) + ".txt");
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.conteudo);
        // Closing writes out the buffered bytes before the checker opens the file by name.
        f.close();
        const ConferenciaArquivo r = ConfereArquivoDominio(arquivo);
        // lido only says that the file could be read; a damaged file still has it true and lists
        // its faults in problemas.
        ASSERT_TRUE(r.lido);
        if (!c.problema) {
            EXPECT_TRUE(r.problemas.isEmpty()) << r.problemas.join('\n').toStdString();
            EXPECT_EQ(r.linhasPorTipo.value("0010"), 1);
            EXPECT_EQ(r.linhas, 5);
            continue;
        }
        // The expected text needs to be among the problems, not the only one, because a single
        // damage may lead to several messages.
        bool achou = false;
        for (const QString& p : r.problemas)
            achou = achou || p.contains(QString::fromUtf8(c.problema));
        EXPECT_TRUE(achou) << r.problemas.join('\n').toStdString();
    }
    // A file that cannot be opened is told apart from one without problems by lido being false.
    EXPECT_FALSE(ConfereArquivoDominio(pasta.filePath("nao-existe.txt")).lido);
}

// Compares statement texts only, so the SQL Server forms are checked without a server. The same
// queries are then built for PostgreSQL to show that the differences come from the dialect.
TEST(ConsultasDominioDialeto, FormasDoSqlServer) {
    const auto sqlServer = criaDialeto(QStringLiteral("SQL SERVER"));
    ASSERT_TRUE(sqlServer);
    const ConsultasDominio c(*sqlServer);
    // The row limit moves: SQL Server has TOP 1 after SELECT, PostgreSQL has LIMIT 1 at the end of
    // the statement.
    EXPECT_TRUE(c.filial().contains(QStringLiteral("TOP 1 "), Qt::CaseInsensitive)) << c.filial().toStdString();
    EXPECT_FALSE(c.filial().contains(QStringLiteral("LIMIT")));
    // SQL Server joins text with +, PostgreSQL with ||. COALESCE is needed in both, as a null on
    // one side would otherwise make the whole text null.
    EXPECT_TRUE(c.notas().contains(QStringLiteral("COALESCE(N.OBS1, '') + ' ' + COALESCE(N.OBS2, '')")))
        << c.notas().toStdString();
    // The period is half-open: the second value bound must be the day after the last one, so that
    // times during the last day are included.
    EXPECT_TRUE(c.notas().contains(QStringLiteral("N.DT_EMI_NF >= ? AND N.DT_EMI_NF < ?")));
    const Dialeto::LeituraSemBloqueio l = sqlServer->leituraSemBloqueio(c.cupons());
    // This must be sent before the query: it lets the coupon reading go on without waiting for
    // rows locked by sales being written.
    EXPECT_EQ(l.antes, QStringList{"SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED"});

    const auto postgres = criaDialeto(QStringLiteral("POSTGRESQL"));
    const ConsultasDominio pg(*postgres);
    EXPECT_TRUE(pg.filial().endsWith(QStringLiteral("LIMIT 1")));
    EXPECT_TRUE(pg.notas().contains(QStringLiteral("COALESCE(N.OBS1, '') || ' ' || COALESCE(N.OBS2, '')")));
    EXPECT_EQ(CondicaoPeriodo(QStringLiteral("DT_VD")), QStringLiteral("DT_VD >= ? AND DT_VD < ?"));
}

} // namespace
