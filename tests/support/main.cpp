// Test entry: an offscreen application and fresh seam doubles for every test.
#include <QApplication>
#include <cstdio>
#include <gtest/gtest.h>

#include "core/dados/FormasSqlServer.h"
#include "core/configuracao/RegistroDriver.h"
#include "support/Roteiro.h"

namespace {
// What the offscreen platform, the absent sound server and a session without
// a runtime folder say on every run: noise that would hide a real warning.
void semRuidoDaPlataforma(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    static const char* const ruidos[] = {"does not support propagateSizeHints", "PulseAudioService",
                                         "XDG_RUNTIME_DIR not set"};
    for (const char* r : ruidos)
        if (texto.contains(QLatin1String(r)))
            return;
    fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(tipo, contexto, texto)));
}

class NovosRoteiros : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& t) override {
        tarimo::teste::instalaRoteirosNovos();
        // The SQL Server forms collected from here on name the test.
        tarimo::DefineContextoFormas(QStringLiteral("%1.%2").arg(t.test_suite_name(), t.name()));
    }
};
} // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(semRuidoDaPlataforma);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tarimo::LimpaRegistroDriverAoSair();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new NovosRoteiros);
    tarimo::teste::instalaRoteirosNovos();
    return RUN_ALL_TESTS();
}
