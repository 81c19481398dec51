/*
 * Runs programs as child processes and returns their exit code and both output streams. Both ways
 * of running end in TerminaPrograma, which waits and collects. One labels the program's
 * environment with the current test; the other gives it a private temporary folder and looks for
 * leftovers after it has ended.
 */
#include "support/ProgramaTeste.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/configuracao/RegistroDriver.h"

namespace tarimo::teste {

Execucao TerminaPrograma(QProcess& processo) {
    // A timeout fails the test but does not stop it, so whatever was written is still returned. A
    // crash gives -1, outside the 0 to 255 of a normal Unix exit.
    EXPECT_TRUE(processo.waitForFinished(120000));
    return {processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1,
            QString::fromUtf8(processo.readAllStandardOutput()), QString::fromUtf8(processo.readAllStandardError())};
}

Execucao RodaPrograma(const QString& caminho, const QStringList& argumentos, const QProcessEnvironment& ambiente) {
    QProcess p;
    QProcessEnvironment e = ambiente;
    // The statements of the program are collected under the test's name.
    if (const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info())
        e.insert(QStringLiteral("TARIMO_FORMAS_CONTEXTO"), QStringLiteral("%1.%2 (%3)").arg(
                     t->test_suite_name(), t->name(), QFileInfo(caminho).fileName()));
    p.setProcessEnvironment(e);
    p.start(caminho, argumentos);
    return TerminaPrograma(p);
}

Execucao RodaProgramaSemSobras(const QString& caminho, const QStringList& argumentos, QStringList* sobras,
                               QProcessEnvironment ambiente) {
    QTemporaryDir temporaria;
    EXPECT_TRUE(temporaria.isValid());
    ambiente.insert(QStringLiteral("TMPDIR"), temporaria.path());
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.start(caminho, argumentos);
    EXPECT_TRUE(p.waitForStarted(30000));
    // Must be read while the program is known to have started: QProcess gives 0 once it has ended,
    // and the log names below need the id.
    const qint64 pid = p.processId();
    const Execucao e = TerminaPrograma(p);
    sobras->clear();
    // Hidden entries count too, and a leftover folder is listed once, without its contents. The
    // folder is deleted on return, so these paths are for reporting only.
    for (const QString& nome : QDir(temporaria.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        *sobras << temporaria.path() + QLatin1Char('/') + nome;
    for (const QString& a : tarimo::ArquivosRegistroDriver(QFileInfo(caminho).fileName(), pid))
        if (QFileInfo::exists(a)) {
            *sobras << a;
            QFile::remove(a);
        }
    return e;
}

} // namespace tarimo::teste
