// tarimo-exporta-dominio end to end: configuration, folder, output path and
// exit codes (0 published, 1 published with warnings, 2 no file).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ApoioDominio.h"
#include "support/BancoTeste.h"
#include "support/Derrubada.h"
#include "support/ProgramaTeste.h"

using namespace tarimo::teste;

namespace {

// Each test here starts the real export program as a separate process and judges it from outside:
// exit code, standard output, standard error and the files left on disk. SetUp gives every test
// its own central database, a data source name that leads to it and a configuration file that
// names both the source and the output folder. Tests then change the data through central, call
// roda and inspect the returned Execucao. Changes to the database or the configuration must come
// before the roda call that is meant to see them.
class DominioCli : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("domcli")};
    FonteDadosTeste fonte;
    PastaWindowsTeste windows;
    QTemporaryDir pasta;
    ServidorTeste s = servidorTeste();

    void SetUp() override {
        // The suffix is cut from the database's own name, so the data source name follows the
        // database it points to.
        const QString dsn = QStringLiteral("TARIMO_DOM_%1").arg(central.nome().right(6));
        fonte.adiciona(dsn, central.nome());
        // The DOMINIO folder is only named here and not created, which lets the tests see the
        // program create it on publishing. As a fatal assertion inside SetUp, a failure here also
        // keeps the test body from running.
        ASSERT_TRUE(windows.escreveCentral(
            dsn, QStringLiteral("\n[Outros Parametros]\nPasta Dominio=%1\n").arg(pasta.filePath(QStringLiteral("DOMINIO")))));
        // User 1 is given branch 2 on top of the fixture's data. The argument table below relies
        // on branch 3 staying outside that user's branches.
        central.executa(textoFixture() + QStringLiteral("INSERT INTO glb_usu_filial (cd_emp, cd_filial, cd_usu) "
                                                        "VALUES (1, 2, 1);"));
    }
    // Takes away the two causes of warnings in the fixture: the "|" inside an invoice's
    // observation and the coupon of desk 3 on a day without a closing. With both gone a normal run
    // exits 0 instead of 1, so a test that expects 0 has to call this first.
    void semAvisos() {
        central.executa(QStringLiteral("UPDATE est_nf_sai SET obs3 = 'A B' WHERE cd_nf = 10;"
                                       "DELETE FROM pdv_vd WHERE cd_vd = 5;"));
    }
    // Standard output is trimmed so that tests can match its last line with endsWith and compare
    // whole output with empty; standard error is kept as it came.
    Execucao roda(QStringList argumentos) {
        Execucao e = RodaPrograma(QStringLiteral(TARIMO_BIN_DIR "/tarimo-exporta-dominio"), argumentos);
        e.saida = e.saida.trimmed();
        // Every run started through here also checks that the server password appears in neither
        // stream. The isEmpty guard is needed because any string contains the empty string, so a
        // server without a password would fail each run.
        EXPECT_FALSE(!s.senha.isEmpty() && (e.saida.contains(s.senha) || e.erro.contains(s.senha)));
        return e;
    }
    // A new list is returned on each call, so tests can append options with << without changing
    // the arguments of later runs.
    QStringList periodo() const { return {"--filial", "2", "--de", "02/11/2026", "--ate", "03/11/2026"}; }
};

TEST_F(DominioCli, PublicaNaPastaConfiguradaComAvisos) {
    const Execucao e = roda(periodo());
    // Exit code 1 still means that a file was published, so the path on the first output line can
    // be used below.
    ASSERT_EQ(e.codigo, 1) << e.erro.toStdString();
    // The configured folder was created; the file name is the window's.
    const QString caminho = e.saida.section(QLatin1Char('\n'), 0, 0);
    // Only the folder and the first letter are compared, since the rest of the name is chosen by
    // the program.
    EXPECT_TRUE(caminho.startsWith(pasta.filePath(QStringLiteral("DOMINIO/D")))) << e.saida.toStdString();
    EXPECT_TRUE(caminho.endsWith(QLatin1String(".txt")));
    EXPECT_TRUE(leArquivo(caminho).startsWith("|0000|12345678000290|\r\n"));
    // The output ends with the count of every record type.
    EXPECT_TRUE(e.saida.endsWith(QLatin1String("#linhas_4700=4\n#linhas_4710=6"))) << e.saida.toStdString();
    // When a file is published the warnings go to standard error, leaving standard output to the
    // path and the counts. With --verificar they are looked for in standard output instead.
    EXPECT_TRUE(e.erro.contains(QStringLiteral("Aviso: Caixa 3 em 03/11/2026"))) << e.erro.toStdString();
}

TEST_F(DominioCli, SemAvisosSaiZeroEArquivoExistenteSoComSubstituir) {
    semAvisos();
    // The "saida" subfolder does not exist yet, so this run also shows that the program creates
    // the parent folder of an explicit path.
    const QString arquivo = pasta.filePath(QStringLiteral("saida/novembro.txt"));
    const Execucao e = roda(periodo() << "--saida" << arquivo << "--produtos"
                                      << "--unidades"
                                      << "--contas"
                                      << "--centro-custo"
                                      << "--consumidor-final");
    ASSERT_EQ(e.codigo, 0) << e.erro.toStdString();
    EXPECT_EQ(e.saida.section(QLatin1Char('\n'), 0, 0), arquivo);
    const QByteArray primeiro = leArquivo(arquivo);
    // The 0240 record is expected only with the options on, so finding it shows that the switches
    // reached the export.
    EXPECT_TRUE(primeiro.contains("\r\n|0240|10|LOJA 2|1|\r\n"));

    // WriteOnly truncates the published file, and the short marker makes an untouched file easy to
    // tell from a rewritten one. It is closed before the next run so that the other process sees
    // the new content.
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("antigo");
    f.close();
    // Without --substituir an existing file is a refusal: the message names the option that would
    // allow it, and the marker must survive.
    const Execucao recusada = roda(periodo() << "--saida" << arquivo);
    EXPECT_EQ(recusada.codigo, 2);
    EXPECT_TRUE(recusada.erro.contains(QStringLiteral("--substituir")));
    EXPECT_TRUE(recusada.erro.contains(QStringLiteral("Nenhum arquivo foi gerado.")));
    EXPECT_EQ(leArquivo(arquivo), QByteArray("antigo"));

    const Execucao trocada = roda(periodo() << "--saida" << arquivo << "--substituir");
    EXPECT_EQ(trocada.codigo, 0) << trocada.erro.toStdString();
    EXPECT_TRUE(leArquivo(arquivo).startsWith("|0000|"));
}

// --saida never writes through a symbolic link, dangling or not, not even
// with --substituir; the link's target stays as it was.
TEST_F(DominioCli, SaidaQueELinkSimbolicoRecusada) {
    // With no warnings left in the data, the link is the one thing in these runs that should lead
    // to a code other than 0.
    semAvisos();
    const QString alvo = pasta.filePath(QStringLiteral("alvo.txt"));
    {
        // The block ends the file's life here, which flushes and closes it before the program
        // runs.
        QFile f(alvo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("original");
    }
    const QString link = pasta.filePath(QStringLiteral("link.txt")), pendente = pasta.filePath(QStringLiteral("p.txt"));
    ASSERT_TRUE(QFile::link(alvo, link));
    // This link points to a file that does not exist. QFile::exists answers false for such a link,
    // so a check for an existing output file alone would let it through.
    ASSERT_TRUE(QFile::link(pasta.filePath(QStringLiteral("criado.txt")), pendente));
    // Two option lists and two links make four runs, and --substituir must not turn any of them
    // into an accepted one.
    for (const QStringList& extra : {QStringList(), QStringList{"--substituir"}})
        for (const QString& destino : {link, pendente}) {
            SCOPED_TRACE(destino.toStdString() + " " + extra.join(' ').toStdString());
            const Execucao e = roda(periodo() << "--saida" << destino << extra);
            EXPECT_EQ(e.codigo, 2);
            EXPECT_TRUE(e.erro.contains(QStringLiteral("é um link simbólico"))) << e.erro.toStdString();
        }
    EXPECT_EQ(leArquivo(alvo), QByteArray("original"));
    // Writing through the dangling link would have created its target, so the absence of that file
    // is the proof for that half of the runs.
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("criado.txt"))));
}

TEST_F(DominioCli, ArgumentosEDadosQueNaoGeramArquivo) {
    // The message is a plain UTF-8 literal, so it has to go through fromUtf8 before it is compared
    // with the accented output.
    struct Caso {
        QStringList argumentos;
        const char* mensagem;
    };
    // An empty regular file takes the place of a folder: no directory can be made beneath it,
    // which forces the folder error of the last case.
    const QString dentroDeArquivo = pasta.filePath(QStringLiteral("arquivo"));
    QFile f(dentroDeArquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Each entry fails for a single reason. A missing --ate gets the same message as a date that
    // does not exist, such as 31/02, and --formato stands last so that no value follows it.
    const QList<Caso> casos = {
        {{"--de", "02/11/2026", "--ate", "03/11/2026"}, "Informe a filial!"},
        {{"--filial", "2", "--de", "31/02/2026", "--ate", "03/11/2026"}, "Data inválida! (--de)"},
        {{"--filial", "2", "--de", "02/11/2026"}, "Data inválida! (--ate)"},
        {periodo() << "--unidades"
                   << "--fixar-un",
         "não podem ser usados juntos"},
        {periodo() << "--formato", "--formato: falta o valor"},
        {{"--filial", "3", "--de", "02/11/2026", "--ate", "03/11/2026"}, "não está entre as filiais"},
        // a code that names no branch says so, not that the user may not see it
        {{"--filial", "50", "--de", "02/11/2026", "--ate", "03/11/2026"}, "Filial 50 não cadastrada."},
        {periodo() << "--saida" << dentroDeArquivo + "/sub", "Não foi possível criar a pasta"},
    };
    // Expectations are not fatal here, so one failing case does not hide the others. Standard
    // output must be empty because a caller reads the published path from its first line.
    for (const Caso& c : casos) {
        const Execucao e = roda(c.argumentos);
        EXPECT_EQ(e.codigo, 2) << c.mensagem;
        EXPECT_TRUE(e.erro.contains(QString::fromUtf8(c.mensagem))) << c.mensagem << ": " << e.erro.toStdString();
        EXPECT_TRUE(e.saida.isEmpty());
    }
    // The configured folder may be absent or present but empty; the check fails only if something
    // was left inside it.
    EXPECT_FALSE(QDir(pasta.filePath(QStringLiteral("DOMINIO"))).exists() &&
                 !QDir(pasta.filePath(QStringLiteral("DOMINIO"))).isEmpty());
}

TEST_F(DominioCli, NuloObrigatorioEConfiguracaoAusente) {
    // The error names the record's column, VLR_DESC, and not the table's vlr_desc_itens. Sale 1 is
    // the one printed as coupon 101.
    central.executa(QStringLiteral("UPDATE pdv_vd SET vlr_desc_itens = NULL WHERE cd_vd = 1;"));
    const Execucao e = roda(periodo() << "--saida" << pasta.filePath(QStringLiteral("x.txt")));
    EXPECT_EQ(e.codigo, 2);
    EXPECT_TRUE(e.erro.contains(QStringLiteral("Registro 4700: a coluna VLR_DESC está vazia (cupom 101")))
        << e.erro.toStdString();
    EXPECT_TRUE(e.erro.contains(QStringLiteral("Nenhum arquivo foi gerado.")));
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("x.txt"))));

    // The null set above is still in the database and would give exit 2 as well, so the message
    // about the ini file is what shows that the run stopped at the configuration.
    QFile::remove(windows.ini());
    const Execucao semIni = roda(periodo() << "--saida" << pasta.filePath(QStringLiteral("y.txt")));
    EXPECT_EQ(semIni.codigo, 2);
    EXPECT_TRUE(semIni.erro.contains(QStringLiteral("VELA2.ini"), Qt::CaseInsensitive)) << semIni.erro.toStdString();
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("y.txt"))));
}

// --verificar: the whole run, no file, every blocker; exit 0 clean, 1 with
// warnings only, 2 with blockers. --resumo prints the reconciliation.
TEST_F(DominioCli, VerificarResumoEConferir) {
    const Execucao avisos = roda(periodo() << "--verificar");
    EXPECT_EQ(avisos.codigo, 1) << avisos.erro.toStdString();
    EXPECT_TRUE(avisos.saida.contains(QStringLiteral("Aviso: Caixa 3 em 03/11/2026"))) << avisos.saida.toStdString();
    EXPECT_TRUE(avisos.saida.contains(QStringLiteral("#bloqueios=0")));
    // Verifying must not even create the configured output folder, which a publishing run does.
    EXPECT_FALSE(QDir(pasta.filePath(QStringLiteral("DOMINIO"))).exists());

    semAvisos();
    const Execucao limpa = roda(periodo() << "--verificar"
                                          << "--resumo"
                                          << "--formato"
                                          << "csv");
    EXPECT_EQ(limpa.codigo, 0) << limpa.erro.toStdString() << limpa.saida.toStdString();
    EXPECT_TRUE(limpa.saida.contains(QStringLiteral("Dia;Caixa;Situação;Alíquota;Redução Z (4010);4015 no estado;"
                                                    "4015 fora do estado;Itens (4710);Diferença\n")))
        << limpa.saida.toStdString();
    // Read against the header, the closing's 20 equals 20 in the state plus 0 outside, and also
    // the 20 of the items, so the difference column stays empty.
    EXPECT_TRUE(limpa.saida.contains(QStringLiteral("\n02/11/2026;1;T;18;20;20;0;20;\n")));
    EXPECT_TRUE(limpa.saida.contains(QStringLiteral("\n#linhas_4015=7\n")));

    // A reversed period is published, with its warning.
    const QString invertido = pasta.filePath(QStringLiteral("invertido.txt"));
    // semAvisos has already run, so the reversed period is the only cause left for exit 1.
    const Execucao inv = roda({"--filial", "2", "--de", "03/11/2026", "--ate", "02/11/2026", "--saida", invertido});
    EXPECT_EQ(inv.codigo, 1);
    EXPECT_TRUE(inv.erro.contains(QStringLiteral("Aviso: Período invertido"))) << inv.erro.toStdString();

    // The file just written passes --conferir; with LF endings it does not.
    const QString arquivo = pasta.filePath(QStringLiteral("novembro.txt"));
    ASSERT_EQ(roda(periodo() << "--saida" << arquivo).codigo, 0);
    // A check of a finished file takes just its path; neither branch nor period is given.
    const Execucao conforme = roda({"--conferir", arquivo});
    EXPECT_EQ(conforme.codigo, 0) << conforme.saida.toStdString();
    EXPECT_TRUE(conforme.saida.contains(QStringLiteral("#problemas=0\n")));
    EXPECT_TRUE(conforme.saida.endsWith(QStringLiteral("#linhas_4710=6"))) << conforme.saida.toStdString();
    // Replacing CRLF by LF changes the line endings and no field, so the reported problem can come
    // from nothing else.
    QByteArray lf = leArquivo(arquivo);
    lf.replace("\r\n", "\n");
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(lf);
    f.close();
    const Execucao comLf = roda({"--conferir", arquivo});
    EXPECT_EQ(comLf.codigo, 1);
    EXPECT_TRUE(comLf.saida.contains(QStringLiteral("Problema: linha 1: termina só com LF"))) << comLf.saida.toStdString();
    // A file that cannot be found gives 2, apart from the 1 of a file that was read and has
    // problems.
    EXPECT_EQ(roda({"--conferir", pasta.filePath(QStringLiteral("nao-existe.txt"))}).codigo, 2);

    // Blockers: exit 2, each one listed.
    central.executa(QStringLiteral("UPDATE pdv_vd SET vlr_desc_itens = NULL WHERE cd_vd IN (1, 2);"));
    const Execucao bloqueada = roda(periodo() << "--verificar");
    EXPECT_EQ(bloqueada.codigo, 2);
    EXPECT_TRUE(bloqueada.saida.contains(QStringLiteral("Bloqueio: Registro 4700: a coluna VLR_DESC está vazia "
                                                        "(cupom 101 do caixa 1 em 02/11/2026)")));
    EXPECT_TRUE(bloqueada.saida.contains(QStringLiteral("(cupom 102 do caixa 1 em 02/11/2026)")));
    EXPECT_TRUE(bloqueada.saida.contains(QStringLiteral("#bloqueios=2\n")));
}

} // namespace

// One branch per file: a second --filial with another value is refused before
// anything is read (it used to keep the last one silently); the same value
// repeated is taken once.
TEST_F(DominioCli, OpcaoDeUmValorRepetidaComOutroValorRecusada) {
    // periodo already carries --filial 2, so the appended 3 is the second value, and the message
    // quotes both in the order given.
    const Execucao outra = roda(periodo() << "--filial" << "3");
    EXPECT_EQ(outra.codigo, 2);
    EXPECT_TRUE(outra.erro.contains("--filial: informado mais de uma vez, com valores diferentes (2 e 3)"))
        << outra.erro.toStdString();
    EXPECT_TRUE(outra.saida.isEmpty());
    // The fixture's warnings are still present, so the test asks only for a code other than 2 and
    // then looks for the file itself.
    const Execucao mesma = roda(periodo() << "--filial" << "2" << "--de" << "02/11/2026");
    EXPECT_NE(mesma.codigo, 2) << mesma.erro.toStdString();
    // the file's path, then the summary lines
    EXPECT_TRUE(QFile::exists(mesma.saida.section(QLatin1Char('\n'), 0, 0))) << mesma.saida.toStdString();
}

// The server process of the export ended at one of its reads: no file is
// published (nothing half-written is left in the folder), exit 2; the next
// run publishes the whole file.
TEST_F(DominioCli, ConexaoPerdidaNaoPublicaEProximaExecucaoPublica) {
    const QDir dominio(pasta.filePath(QStringLiteral("DOMINIO")));
    // Hidden and system entries are included so that a leftover temporary file with a leading dot
    // would be seen too. The folder is listed again at each call.
    auto arquivos = [&] { return dominio.entryList(QDir::Files | QDir::Hidden | QDir::System); };
    // The connection is cut once while reading invoices and once while reading sales, which are
    // different stages of the run.
    for (const char* tabela : {"est_nf_sai", "pdv_vd"}) {
        SCOPED_TRACE(tabela);
        {
            // In PostgreSQL an ACCESS EXCLUSIVE lock conflicts even with a plain SELECT, so it can
            // stop the export at its read of this table. The object lives only in this block and
            // is gone before the run that must succeed.
            DerrubadaNaInstrucao derrubada(central, QString::fromLatin1(tabela), QStringLiteral("ACCESS EXCLUSIVE"));
            const Execucao e = roda(periodo());
            // Without this check, an exit 2 from some other cause would pass for a lost
            // connection.
            EXPECT_TRUE(derrubada.derrubou());
            EXPECT_EQ(e.codigo, 2) << e.saida.toStdString() << e.erro.toStdString();
            EXPECT_TRUE(e.erro.contains(QStringLiteral("Nenhum arquivo foi gerado."))) << e.erro.toStdString();
            EXPECT_TRUE(e.saida.isEmpty()) << e.saida.toStdString();
        }
        EXPECT_TRUE(arquivos().isEmpty()) << arquivos().join(' ').toStdString();
        const Execucao e = roda(periodo());
        ASSERT_EQ(e.codigo, 1) << e.erro.toStdString();
        const QString caminho = e.saida.section(QLatin1Char('\n'), 0, 0);
        EXPECT_TRUE(leArquivo(caminho).startsWith("|0000|12345678000290|\r\n"));
        EXPECT_TRUE(e.saida.endsWith(QLatin1String("#linhas_4700=4\n#linhas_4710=6"))) << e.saida.toStdString();
        // The next round expects an empty folder after its failed run, so the file published here
        // has to go.
        ASSERT_TRUE(QFile::remove(caminho));
    }
}
