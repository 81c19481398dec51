// tarimo-exporta-dominio end to end: configuration, folder, output path and
// exit codes (0 published, 1 published with warnings, 2 no file).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ApoioDominio.h"
#include "support/BancoTeste.h"
#include "support/ProgramaTeste.h"

using namespace tarimo::teste;

namespace {

class DominioCli : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("domcli")};
    FonteDadosTeste fonte;
    PastaWindowsTeste windows;
    QTemporaryDir pasta;
    ServidorTeste s = servidorTeste();

    void SetUp() override {
        const QString dsn = QStringLiteral("TARIMO_DOM_%1").arg(central.nome().right(6));
        fonte.adiciona(dsn, central.nome());
        QFile ini(windows.ini());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Banco de Dados]\nNome=postgresql\nServidor=%1\nArquivo Dados=%2\nUser Name=%3\n"
                                 "Password=%4\nConexao=\n\n[Outros Parametros]\nPasta Dominio=%5\n")
                      .arg(s.host, dsn, s.usuario, s.senha, pasta.filePath(QStringLiteral("DOMINIO")))
                      .toUtf8());
        ini.close();
        central.executa(textoFixture() + QStringLiteral("INSERT INTO glb_usu_filial (cd_emp, cd_filial, cd_usu) "
                                                        "VALUES (1, 2, 1);"));
    }
    void semAvisos() {
        central.executa(QStringLiteral("UPDATE est_nf_sai SET obs3 = 'A B' WHERE cd_nf = 10;"
                                       "DELETE FROM pdv_vd WHERE cd_vd = 5;"));
    }
    Execucao roda(QStringList argumentos) {
        Execucao e = RodaPrograma(QStringLiteral(TARIMO_BIN_DIR "/tarimo-exporta-dominio"), argumentos);
        e.saida = e.saida.trimmed();
        EXPECT_FALSE(!s.senha.isEmpty() && (e.saida.contains(s.senha) || e.erro.contains(s.senha)));
        return e;
    }
    QStringList periodo() const { return {"--filial", "2", "--de", "02/11/2026", "--ate", "03/11/2026"}; }
};

TEST_F(DominioCli, PublicaNaPastaConfiguradaComAvisos) {
    const Execucao e = roda(periodo());
    ASSERT_EQ(e.codigo, 1) << e.erro.toStdString();
    // The configured folder was created; the file name is the window's.
    EXPECT_TRUE(e.saida.startsWith(pasta.filePath(QStringLiteral("DOMINIO/D")))) << e.saida.toStdString();
    EXPECT_TRUE(e.saida.endsWith(QLatin1String(".txt")));
    EXPECT_TRUE(leArquivo(e.saida).startsWith("|0000|12345678000290|\r\n"));
    EXPECT_TRUE(e.erro.contains(QStringLiteral("Aviso: Caixa 3 em 03/11/2026"))) << e.erro.toStdString();
}

TEST_F(DominioCli, SemAvisosSaiZeroEArquivoExistenteSoComSubstituir) {
    semAvisos();
    const QString arquivo = pasta.filePath(QStringLiteral("saida/novembro.txt"));
    const Execucao e = roda(periodo() << "--saida" << arquivo << "--produtos"
                                      << "--unidades"
                                      << "--contas"
                                      << "--centro-custo"
                                      << "--consumidor-final");
    ASSERT_EQ(e.codigo, 0) << e.erro.toStdString();
    EXPECT_EQ(e.saida, arquivo);
    const QByteArray primeiro = leArquivo(arquivo);
    EXPECT_TRUE(primeiro.contains("\r\n|0240|10|LOJA 2|1|\r\n"));

    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("antigo");
    f.close();
    const Execucao recusada = roda(periodo() << "--saida" << arquivo);
    EXPECT_EQ(recusada.codigo, 2);
    EXPECT_TRUE(recusada.erro.contains(QStringLiteral("--substituir")));
    EXPECT_TRUE(recusada.erro.contains(QStringLiteral("Nenhum arquivo foi gerado.")));
    EXPECT_EQ(leArquivo(arquivo), QByteArray("antigo"));

    const Execucao trocada = roda(periodo() << "--saida" << arquivo << "--substituir");
    EXPECT_EQ(trocada.codigo, 0) << trocada.erro.toStdString();
    EXPECT_TRUE(leArquivo(arquivo).startsWith("|0000|"));
}

TEST_F(DominioCli, ArgumentosEDadosQueNaoGeramArquivo) {
    struct Caso {
        QStringList argumentos;
        const char* mensagem;
    };
    const QString dentroDeArquivo = pasta.filePath(QStringLiteral("arquivo"));
    QFile f(dentroDeArquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QList<Caso> casos = {
        {{"--de", "02/11/2026", "--ate", "03/11/2026"}, "Informe a filial!"},
        {{"--filial", "2", "--de", "31/02/2026", "--ate", "03/11/2026"}, "Data inválida! (--de)"},
        {{"--filial", "2", "--de", "02/11/2026"}, "Data inválida! (--ate)"},
        {periodo() << "--unidades"
                   << "--fixar-un",
         "não podem ser usados juntos"},
        {periodo() << "--formato", "Argumento inválido: --formato"},
        {{"--filial", "3", "--de", "02/11/2026", "--ate", "03/11/2026"}, "não está entre as filiais"},
        // a code that names no branch says so, not that the user may not see it
        {{"--filial", "50", "--de", "02/11/2026", "--ate", "03/11/2026"}, "Filial 50 não cadastrada."},
        {periodo() << "--saida" << dentroDeArquivo + "/sub", "Não foi possível criar a pasta"},
    };
    for (const Caso& c : casos) {
        const Execucao e = roda(c.argumentos);
        EXPECT_EQ(e.codigo, 2) << c.mensagem;
        EXPECT_TRUE(e.erro.contains(QString::fromUtf8(c.mensagem))) << c.mensagem << ": " << e.erro.toStdString();
        EXPECT_TRUE(e.saida.isEmpty());
    }
    EXPECT_FALSE(QDir(pasta.filePath(QStringLiteral("DOMINIO"))).exists() &&
                 !QDir(pasta.filePath(QStringLiteral("DOMINIO"))).isEmpty());
}

TEST_F(DominioCli, NuloObrigatorioEConfiguracaoAusente) {
    central.executa(QStringLiteral("UPDATE pdv_vd SET vlr_desc_itens = NULL WHERE cd_vd = 1;"));
    const Execucao e = roda(periodo() << "--saida" << pasta.filePath(QStringLiteral("x.txt")));
    EXPECT_EQ(e.codigo, 2);
    EXPECT_TRUE(e.erro.contains(QStringLiteral("Registro 4700: a coluna VLR_DESC está vazia (cupom 101")))
        << e.erro.toStdString();
    EXPECT_TRUE(e.erro.contains(QStringLiteral("Nenhum arquivo foi gerado.")));
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("x.txt"))));

    QFile::remove(windows.ini());
    const Execucao semIni = roda(periodo() << "--saida" << pasta.filePath(QStringLiteral("y.txt")));
    EXPECT_EQ(semIni.codigo, 2);
    EXPECT_TRUE(semIni.erro.contains(QStringLiteral("VELA2.ini"), Qt::CaseInsensitive)) << semIni.erro.toStdString();
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("y.txt"))));
}

} // namespace
