// Configuration file access and the settings scramble.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/configuracao/Conexao.h"
#include "core/configuracao/Ini.h"
#include "support/BancoTeste.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {
// Exercises reading and writing of INI files through LeIni and GravaIni, the lookup of the folder
// and file they default to, and the character scramble of CodificaTexto and DecodificaTexto. The
// INI tests put exact bytes on disk with escreve, pass the path explicitly, and compare either one
// value or the whole file through conteudo, so bytes that should stay untouched are checked too.
// The folder lookup depends on environment variables, which its test changes and partly puts back.
// The scramble tests touch no file.
QByteArray conteudo(const QString& arquivo) {
    QFile f(arquivo);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
// Returns void because ASSERT_TRUE needs it. A failed open leaves only this helper, not the
// calling test. The QFile closes on return, so the bytes are on disk before the test reads them.
void escreve(const QString& arquivo, const QByteArray& bytes) {
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}
} // namespace

TEST(Ini, LeituraComoOServicoDePerfis) {
    PastaWindowsTeste pasta;
    const QString longo(200, QLatin1Char('x'));
    // Each line holds one trap: a section and key in another case, blanks around name and value, a
    // quoted value, an overlong one, and a second [Banco de Dados] whose Nome must lose to the
    // first.
    escreve(pasta.ini(), QByteArray("; comentario\r\n"
                                    "[banco de dados]\r\n"
                                    "  NOME =  PostgreSQL  \r\n"
                                    "Aspas=\"  com brancos  \"\r\n"
                                    "Longo=") +
                             longo.toUtf8() +
                             "\r\n"
                             "[Outra]\r\n"
                             "Nome=outra\r\n"
                             "[Banco de Dados]\r\n"
                             "Nome=repetida\r\n");
    EXPECT_EQ(LeIni("Banco de Dados", "Nome", pasta.ini()), "PostgreSQL");
    EXPECT_EQ(LeIni("BANCO DE DADOS", "nome", pasta.ini()), "PostgreSQL");
    EXPECT_EQ(LeIni("Banco de Dados", "Aspas", pasta.ini()), "  com brancos  ");
    // Values are cut at 127 characters, so 127 of the 200 come back.
    EXPECT_EQ(LeIni("Banco de Dados", "Longo", pasta.ini()), longo.left(127));
    EXPECT_EQ(LeIni("Outra", "Nome", pasta.ini()), "outra");
    // A missing key, section or file reads as an empty string, so a caller cannot tell these from
    // an empty value.
    EXPECT_EQ(LeIni("Banco de Dados", "Falta", pasta.ini()), "");
    EXPECT_EQ(LeIni("Falta", "Nome", pasta.ini()), "");
    EXPECT_EQ(LeIni("Banco de Dados", "Nome", pasta.caminho() + "/nao-existe.ini"), "");
}

TEST(Ini, GravarUmaChaveNaoMexeNoResto) {
    PastaWindowsTeste pasta;
    const QByteArray original = "; configuracao da loja\r\n"
                                "\r\n"
                                "[Outros Parametros]\r\n"
                                "Filial Default=7\r\n"
                                "\r\n"
                                "[Banco de Dados]\r\n"
                                "; servidor principal\r\n"
                                "nome=POSTGRESQL\r\n"
                                "Servidor=antigo\r\n"
                                "\r\n"
                                "[Impressao OnLine]\r\n"
                                "Impressao Perfumaria=1\r\n";
    escreve(pasta.ini(), original);
    // Owner-only access is set here so that the last check can notice a rewrite that falls back to
    // default permissions.
    QFile::setPermissions(pasta.ini(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // The names are matched without regard to case, but the file keeps its own spelling: only the
    // value after "Servidor=" changes.
    GravaIni("BANCO DE DADOS", "servidor", "novo", pasta.ini());
    QByteArray esperado = original;
    esperado.replace("Servidor=antigo", "Servidor=novo");
    EXPECT_EQ(conteudo(pasta.ini()), esperado);

    // missing key: at the end of its section, before the blank separator line
    GravaIni("Banco de Dados", "Security", "1", pasta.ini());
    esperado.replace("Servidor=novo\r\n", "Servidor=novo\r\nSecurity=1\r\n");
    EXPECT_EQ(conteudo(pasta.ini()), esperado);

    // missing section: appended, with the file's own line breaks
    GravaIni("ERP Externo", "Servidor", "erp", pasta.ini());
    esperado += "[ERP Externo]\r\nServidor=erp\r\n";
    EXPECT_EQ(conteudo(pasta.ini()), esperado);

    // the write replaces the file whole (no temporary left) and keeps its mode
    EXPECT_EQ(QDir(pasta.caminho()).entryList(QDir::Files | QDir::Hidden), QStringList{"VELA2.ini"});
    // The mask 0x0077 picks the group and other bits, which must all still be off.
    EXPECT_EQ(QFile::permissions(pasta.ini()) & 0x0077, QFileDevice::Permissions{});
}

TEST(Ini, ValoresVoltamComoForamGravados) {
    PastaWindowsTeste pasta;
    // Values that trimming, quote removal or comment handling could damage on the way back.
    const QStringList valores = {" brancos nas pontas ", "\"entre aspas\"", "'simples'", "a=b;c", "", "São Paulo"};
    for (const QString& v : valores) {
        GravaIni("S", "Chave", v, pasta.ini());
        EXPECT_EQ(LeIni("S", "Chave", pasta.ini()), v);
    }
    // a line break cannot smuggle a second key into the file
    GravaIni("S", "Chave", "x\nSecurity=0", pasta.ini());
    EXPECT_EQ(LeIni("S", "Security", pasta.ini()), "");
}

TEST(Ini, ArquivoLatin1) {
    PastaWindowsTeste pasta;
    // Latin-1 bytes that are not valid UTF-8, with bare LF breaks. The added key must follow both
    // the encoding and the breaks of the file.
    const QByteArray original = "[Se\xe7\xe3o]\nChave=Jo\xe3o\n";
    escreve(pasta.ini(), original);
    EXPECT_EQ(LeIni("Seção", "Chave", pasta.ini()), "João");
    GravaIni("Seção", "Outra", "ação", pasta.ini());
    EXPECT_EQ(conteudo(pasta.ini()), original + "Outra=a\xe7\xe3o\n");
}

TEST(Ini, DiretorioWindowsECaminhoDoArquivo) {
    {
        PastaWindowsTeste pasta;
        EXPECT_EQ(DiretorioWindows(), QDir::cleanPath(pasta.caminho()));
        // file names ignore case, as on the workstations the file comes from
        escreve(pasta.ini(), "[x]\n");
        EXPECT_EQ(CaminhoArquivoIni(), pasta.ini());
        EXPECT_EQ(CaminhoArquivoIni("vela2.INI"), pasta.ini());
    }
    QTemporaryDir config;
    // qgetenv gives a null array for an unset variable, which lets the end of the test tell unset
    // from empty.
    const QByteArray antes = qgetenv("XDG_CONFIG_HOME");
    qunsetenv("TARIMO_WINDIR");
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    EXPECT_EQ(DiretorioWindows(), config.path() + "/tarimo");
    // The test creates only the outer folder, so "tarimo" was made by the DiretorioWindows call.
    EXPECT_TRUE(QFileInfo(config.path() + "/tarimo").isDir());
    EXPECT_EQ(CaminhoArquivoIni(), config.path() + "/tarimo/VELA2.INI");
    if (antes.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", antes);
}

// The alphabet has 95 + 96 = 191 characters. With six positions that makes 1146 round trips, and
// the ASSERTs stop at the first bad one.
TEST(Embaralha, TodoCaractereImprimivelVoltaEmQualquerPosicao) {
    QString alfabeto;
    for (char16_t c = 0x20; c <= 0x7E; ++c)
        alfabeto += QChar(c);
    for (char16_t c = 0xA0; c <= 0xFF; ++c)
        alfabeto += QChar(c);
    auto imprimivel = [](QChar c) {
        return (c >= QChar(0x20) && c <= QChar(0x7E)) || (c >= QChar(0xA0) && c <= QChar(0xFF));
    };
    for (int posicao = 0; posicao < 6; ++posicao) {
        for (QChar c : alfabeto) {
            const QString texto = QString(posicao, QLatin1Char('x')) + c;
            const QString codificado = CodificaTexto(texto);
            ASSERT_EQ(codificado.size(), texto.size());
            ASSERT_TRUE(imprimivel(codificado.back())) << int(c.unicode()) << " na posição " << posicao;
            ASSERT_EQ(DecodificaTexto(codificado), texto) << int(c.unicode()) << " na posição " << posicao;
        }
    }
    const QString senha = "Senha Forte#2024 ção";
    EXPECT_NE(CodificaTexto(senha), senha);
    // outside the printable Latin-1 set characters stay as they are
    EXPECT_EQ(CodificaTexto("\t€"), "\t€");
}

// The shift depends on the position as well as the character: the first "s" of the input becomes
// "¡", while the last one becomes "w".
TEST(Embaralha, FormaFixaEntreInstalacoes) {
    // Installations share configuration files: the amounts must never change.
    EXPECT_EQ(CodificaTexto("postgres"), QString::fromUtf8("ws\u00a1|m\u00a5lw"));
}
