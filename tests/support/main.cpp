// Test entry: an offscreen application and fresh seam doubles for every test.
#include <QApplication>
#include <gtest/gtest.h>

#include "core/configuracao/RegistroDriver.h"
#include "support/Roteiro.h"

namespace {
class NovosRoteiros : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { tarimo::teste::instalaRoteirosNovos(); }
};
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tarimo::LimpaRegistroDriverAoSair();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new NovosRoteiros);
    tarimo::teste::instalaRoteirosNovos();
    return RUN_ALL_TESTS();
}
