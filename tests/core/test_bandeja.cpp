// The notification icon without a notification area (offscreen, as in CI):
// every call answers false and says why. ArquivoLiberado against another
// process writing or locking the file.
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

#include "core/servicos/modTray.h"

using namespace tarimo;

// Checks modTray in two parts: tray icon calls, which must fail with a reason when the session has
// no notification area, and ArquivoLiberado, which tells whether a file is free to use. For the
// second part Segurador runs a shell that holds the file in a chosen way, since the holder has to
// be another process. Each hold lasts for one inner scope, and the file is checked inside it and
// again after some of them.
TEST(Bandeja, SemAreaDeNotificacaoRespondeFalsoComMotivo) {
    if (modTray::bandejaDisponivel())
        GTEST_SKIP() << "esta sessão tem área de notificação";
    QWidget dono;
    EXPECT_FALSE(modTray::AdicionaIconeBandeja(&dono, 7, QIcon(), QStringLiteral("Impressão")));
    EXPECT_FALSE(modTray::motivo().isEmpty());
    EXPECT_FALSE(modTray::existe(7));
    EXPECT_FALSE(modTray::AlteraIconeBandeja(&dono, 7, QIcon(), QStringLiteral("x")));
    EXPECT_FALSE(modTray::RemoveIconeBandeja(7));
}

TEST(Bandeja, DicaCortadaEm63Caracteres) {
    const QString longa(100, QLatin1Char('a'));
    EXPECT_EQ(modTray::cortaDica(longa).size(), 63);
    EXPECT_EQ(modTray::cortaDica(QStringLiteral("Impressão automática de pedido On Line.")),
              QStringLiteral("Impressão automática de pedido On Line."));
}

namespace {
// Starts a shell that holds the file as told and waits to be killed.
struct Segurador {
    QProcess p;
    Segurador(const QString& comando, const QString& arquivo) {
        // With sh -c, the argument after the command becomes $0 and the next one $1, so the second
        // "sh" only fills $0 and the file arrives as $1. The echo follows the hold, so its output
        // means the file is already held.
        p.start(QStringLiteral("sh"), {QStringLiteral("-c"), comando + QStringLiteral("; echo pronto; sleep 30"),
                                       QStringLiteral("sh"), arquivo});
        EXPECT_TRUE(p.waitForStarted());
        EXPECT_TRUE(p.waitForReadyRead(5000));
    }
    ~Segurador() {
        // Ends the shell and waits for it, so code after the scope runs once that process has
        // finished.
        p.kill();
        p.waitForFinished();
    }
};
bool escreve(const QString& caminho) {
    QFile f(caminho);
    // The text is 6 bytes long, so a short write also counts as failure. The file closes when f
    // goes out of scope.
    return f.open(QIODevice::WriteOnly) && f.write("linha\n") == 6;
}
} // namespace

TEST(ArquivoLiberado, OcupadoEnquantoOutroProcessoEscreveOuTrava) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("pedido.txt"));
    ASSERT_TRUE(escreve(arquivo));
    EXPECT_TRUE(modTray::ArquivoLiberado(arquivo));
    {
        // Opens for appending without writing or locking: an open write descriptor is enough to
        // make the file busy.
        Segurador s(QStringLiteral("exec 3>>\"$1\""), arquivo);
        EXPECT_FALSE(modTray::ArquivoLiberado(arquivo));
    }
    EXPECT_TRUE(modTray::ArquivoLiberado(arquivo));
    if (QFile::exists(QStringLiteral("/usr/bin/flock"))) {
        {
            // The descriptor is read-only, which alone is allowed as the last case shows, so the
            // refusal here comes from the shared lock.
            Segurador s(QStringLiteral("exec 3<\"$1\"; flock -s 3"), arquivo);
            EXPECT_FALSE(modTray::ArquivoLiberado(arquivo));
        }
        EXPECT_TRUE(modTray::ArquivoLiberado(arquivo));
    }
    // another reader alone does not make it busy
    {
        Segurador s(QStringLiteral("exec 3<\"$1\""), arquivo);
        EXPECT_TRUE(modTray::ArquivoLiberado(arquivo));
    }
}

TEST(ArquivoLiberado, AtributosSomenteLeituraOuOcultoSozinhos) {
    QTemporaryDir pasta;
    const QString comum = pasta.filePath(QStringLiteral("a.txt"));
    const QString oculto = pasta.filePath(QStringLiteral(".b.txt"));
    ASSERT_TRUE(escreve(comum));
    ASSERT_TRUE(escreve(oculto));
    // On Unix the leading dot is what makes the file hidden.
    EXPECT_FALSE(modTray::ArquivoLiberado(oculto));  // hidden alone
    QFile::setPermissions(comum, QFile::ReadOwner | QFile::ReadGroup);
    EXPECT_FALSE(modTray::ArquivoLiberado(comum));   // read-only alone
    QFile::setPermissions(oculto, QFile::ReadOwner);
    // Read-only counts 1 and hidden counts 2; either alone is refused, but the sum 3 is let
    // through.
    EXPECT_TRUE(modTray::ArquivoLiberado(oculto));   // both: value 3, not refused
    EXPECT_FALSE(modTray::ArquivoLiberado(pasta.filePath(QStringLiteral("nao-existe.txt"))));
}
