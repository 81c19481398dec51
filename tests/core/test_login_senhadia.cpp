// The password of the day and where its secret is kept.
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include "core/configuracao/Conexao.h"
#include "core/acesso/SenhaDia.h"
#include "support/BancoTeste.h"
#include "test_login_apoio.h"

using namespace tarimo;
using namespace tarimo::teste;

// Checks that the password of the day depends only on the date and the secret, and that a secret
// typed into the ini file is replaced by its scrambled form when it is first read. The password
// tests pass both values straight to SenhaDoDia and need neither file nor database. The secret
// tests work on an ini in a temporary Windows folder, one by calling SegredoSenhaDia directly, the
// other through the central connection that AmbienteLogin opens.
TEST(SenhaDoDia, AlfabetoTemOsDezDigitosEAsVinteESeisLetras) {
    const QString a = QString::fromLatin1(AlfabetoSenhaDia);
    EXPECT_EQ(a.size(), 36);
    QSet<QChar> vistos(a.begin(), a.end());
    EXPECT_EQ(vistos.size(), 36);
    for (const QChar c : a)
        EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z')) << c.toLatin1();
}

TEST(SenhaDoDia, UmaSoPorDataESegredoComOFormatoCombinado) {
    const QString segredo = QStringLiteral("segredo A");
    // The number has 6 to 10 digits and no leading zero; one extra character stands before or
    // after it, so a whole password has 7 to 11 characters.
    const QRegularExpression antes(QStringLiteral("^[0-9a-z][1-9][0-9]{5,9}$"));
    const QRegularExpression depois(QStringLiteral("^[1-9][0-9]{5,9}[0-9a-z]$"));
    QSet<QString> senhas;
    QSet<int> tamanhos;
    int letraAntes = 0, letraDepois = 0;
    const QDate inicio(2024, 1, 1);
    for (int i = 0; i < 400; ++i) {
        const QDate dia = inicio.addDays(i);
        const QString s = SenhaDoDia(dia, segredo);
        ASSERT_EQ(s, SenhaDoDia(dia, segredo)); // stable
        ASSERT_TRUE(antes.match(s).hasMatch() || depois.match(s).hasMatch()) << s.toStdString();
        tamanhos.insert(int(s.size()) - 1);
        // a letter says where the character stands; a digit character is ambiguous
        if (s.front().isLetter())
            ++letraAntes;
        if (s.back().isLetter())
            ++letraDepois;
        senhas.insert(s);
        ASSERT_NE(s, SenhaDoDia(dia, QStringLiteral("segredo B"))) << dia.toString().toStdString();
    }
    EXPECT_EQ(senhas.size(), 400); // every day its own password
    EXPECT_EQ(tamanhos, (QSet<int>{6, 7, 8, 9, 10}));
    // About 26 in 36 extra characters are letters, so 400 days split evenly would give some 144 on
    // each side; 50 leaves ample room.
    EXPECT_GT(letraAntes, 50);
    EXPECT_GT(letraDepois, 50);
}

TEST(SenhaDoDia, SemSegredoOuSemDataNaoHaSenha) {
    EXPECT_EQ(SenhaDoDia(QDate(2024, 5, 17), QString()), QString());
    // A secret made only of blanks counts as no secret.
    EXPECT_EQ(SenhaDoDia(QDate(2024, 5, 17), QStringLiteral("   ")), QString());
    EXPECT_EQ(SenhaDoDia(QDate(), QStringLiteral("segredo")), QString());
}

TEST(SegredoSenhaDia, ValorEscritoAMaoEEmbaralhadoNaPrimeiraLeitura) {
    PastaWindowsTeste pasta;
    EXPECT_EQ(SegredoSenhaDia(pasta.ini()), QString()); // no file, no secret
    {
        QFile f(pasta.ini());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Banco de Dados]\nNome=POSTGRESQL\n\n[Seguranca]\nSegredo Senha Dia=chave-da-rede\n");
    }
    // This call returns the plain value and rewrites the file as a side effect, so the file is
    // opened for inspection only afterwards.
    EXPECT_EQ(SegredoSenhaDia(pasta.ini()), QStringLiteral("chave-da-rede"));
    QFile f(pasta.ini());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray conteudo = f.readAll();
    EXPECT_FALSE(conteudo.contains("chave-da-rede"));
    EXPECT_TRUE(conteudo.startsWith("[Banco de Dados]\nNome=POSTGRESQL\n"));
    // LeIni gives the value as stored, whereas SegredoSenhaDia decodes it.
    EXPECT_EQ(LeIni(SecaoSeguranca, ChaveSegredoSenhaDia, pasta.ini()), CodificaTexto(QStringLiteral("chave-da-rede")));
    EXPECT_EQ(LeIni(SecaoSeguranca, QStringLiteral("Security"), pasta.ini()), QStringLiteral("1"));
    // The mask 0x0077 covers the group and other permission bits, so only the owner may keep
    // access.
    EXPECT_EQ(QFile::permissions(pasta.ini()) & 0x0077, QFileDevice::Permissions{});
    // read again: decoded, not scrambled twice
    EXPECT_EQ(SegredoSenhaDia(pasta.ini()), QStringLiteral("chave-da-rede"));

    ASSERT_TRUE(GravaSegredoSenhaDia(QStringLiteral("outra chave"), pasta.ini()));
    EXPECT_EQ(SegredoSenhaDia(pasta.ini()), QStringLiteral("outra chave"));
}

// Any program that opens the central connection scrambles a secret written by
// hand, not only the login: a product without a login left it in the clear.
TEST(SegredoSenhaDia, AberturaDaConexaoEmbaralhaOSegredo) {
    // The constructor writes the secret in the clear and then opens the connection; nothing else
    // reads it before the file is examined.
    AmbienteLogin amb(QStringLiteral("segredo"));
    QFile f(amb.pasta.ini());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray conteudo = f.readAll();
    EXPECT_FALSE(conteudo.contains(SegredoTeste.toUtf8())) << conteudo.toStdString();
    EXPECT_EQ(LeIni(SecaoSeguranca, QStringLiteral("Security"), amb.pasta.ini()), QStringLiteral("1"));
    EXPECT_EQ(SegredoSenhaDia(amb.pasta.ini()), SegredoTeste);
}
