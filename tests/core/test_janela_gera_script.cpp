// FRM_GERASCRIPT: the file in the home folder when there is no Documents
// folder, "ok", and an unknown table writing nothing.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/interface/JanelaGeraScript.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

// Drives the script window through its controls: it types a table name, clicks the button, then
// checks the message shown and the file left behind. HOME and XDG_CONFIG_HOME point to a temporary
// folder before the window is created, so that the script lands there and not in the real home.
// The central connection must be open before the window loads, and it is closed at the end.
TEST(JanelaGeraScript, GravaNaPastaPessoalEMostraOk) {
    BancoTeste central{Modelo::Central, QStringLiteral("jgs")};
    estado().tipoBanco = QStringLiteral("POSTGRESQL");
    central.abre(NomeConexaoCentral);
    QTemporaryDir casa;
    const QByteArray home = qgetenv("HOME"), xdg = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", casa.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (casa.path() + "/.config").toUtf8());
    JanelaGeraScript j;
    ASSERT_TRUE(j.carrega());
    j.findChild<QLineEdit*>(QStringLiteral("TXT_TBL"))->setText(QStringLiteral("EST_PROD"));
    j.findChild<QPushButton*>(QStringLiteral("CMD"))->click();
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("ok"));
    QFile f(casa.filePath(QStringLiteral("EST_PROD.sql")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("CREATE TABLE est_prod("));
    j.findChild<QLineEdit*>(QStringLiteral("TXT_TBL"))->setText(QStringLiteral("NAO_EXISTE"));
    j.findChild<QPushButton*>(QStringLiteral("CMD"))->click();
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Tabela NAO_EXISTE não encontrada no banco de dados."));
    EXPECT_FALSE(QFile::exists(casa.filePath(QStringLiteral("NAO_EXISTE.sql"))));
    qputenv("HOME", home);
    // An empty saved value counts as unset, so the variable is removed rather than set to an empty
    // string.
    xdg.isEmpty() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", xdg);
    conexaoCentral().close();
}
