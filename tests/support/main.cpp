// Test entry: an offscreen application and fresh seam doubles for every test.
#include <QApplication>
#include <gtest/gtest.h>

#include "core/dados/FormasSqlServer.h"
#include "support/Roteiro.h"

namespace {
class NovosRoteiros : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& t) override {
        tarimo::teste::instalaRoteirosNovos();
        // The SQL Server forms collected from here on name the test.
        tarimo::DefineContextoFormas(QStringLiteral("%1.%2").arg(t.test_suite_name(), t.name()));
    }
};
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new NovosRoteiros);
    tarimo::teste::instalaRoteirosNovos();
    return RUN_ALL_TESTS();
}
