/*
 * Runs a program and collects its exit code and both output streams; the waiting part also serves
 * callers that started the process themselves.
 */
#include "support/ProgramaTeste.h"

#include <gtest/gtest.h>

namespace tarimo::teste {

Execucao TerminaPrograma(QProcess& processo) {
    EXPECT_TRUE(processo.waitForFinished(120000));
    // After a crash exitCode() means nothing, hence -1.
    return {processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1,
            QString::fromUtf8(processo.readAllStandardOutput()), QString::fromUtf8(processo.readAllStandardError())};
}

Execucao RodaPrograma(const QString& caminho, const QStringList& argumentos, const QProcessEnvironment& ambiente) {
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.start(caminho, argumentos);
    return TerminaPrograma(p);
}

} // namespace tarimo::teste
