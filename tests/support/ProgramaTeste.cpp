#include "support/ProgramaTeste.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace tarimo::teste {

Execucao TerminaPrograma(QProcess& processo) {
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

} // namespace tarimo::teste
