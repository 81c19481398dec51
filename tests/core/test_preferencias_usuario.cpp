// The per-user settings store: sections as groups, "\" as sub-groups, 0 for
// what was never written, values surviving a new instance.
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/servicos/PreferenciasUsuario.h"

using namespace tarimo;

namespace {
// Checks that settings are written, read back by another instance, kept apart by section and
// application, and removed. Each test has its own temporary folder as the user scope of QSettings,
// so the stores must be created after SetUp has run. The last test covers only the translation of
// a section name into a group path.
class Preferencias : public ::testing::Test {
protected:
    QTemporaryDir pasta;
    void SetUp() override {
        ASSERT_TRUE(pasta.isValid());
        // setPath does not affect QSettings objects that already exist.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, pasta.path());
    }
};
} // namespace

TEST_F(Preferencias, GravaLeSubgrupoEFaltaEhZero) {
    PreferenciasUsuario p;
    // A key never written reads as the text "0", not as an empty string.
    EXPECT_EQ(p.le(QStringLiteral("EST_PROD_TRANSF\\CBOORDENACAO"), QStringLiteral("10")), QStringLiteral("0"));
    EXPECT_EQ(p.leInteiro(QStringLiteral("IMPRESSAO"), QStringLiteral("STATUS")), 0);
    ASSERT_TRUE(p.grava(QStringLiteral("EST_PROD_TRANSF\\CBOORDENACAO"), QStringLiteral("10"), 1));
    ASSERT_TRUE(p.grava(QStringLiteral("IMPRESSAO"), QStringLiteral("INICIAR MINIMIZADO"), QStringLiteral("1")));

    // The first instance is still alive here, so its writes must be visible without waiting for
    // its destruction.
    PreferenciasUsuario outra;
    EXPECT_EQ(outra.leInteiro(QStringLiteral("EST_PROD_TRANSF\\CBOORDENACAO"), QStringLiteral("10")), 1);
    EXPECT_EQ(outra.le(QStringLiteral("IMPRESSAO"), QStringLiteral("INICIAR MINIMIZADO")), QStringLiteral("1"));
    // the same key in another section, or another application, is another value
    EXPECT_EQ(outra.le(QStringLiteral("EST_PROD_TRANSF"), QStringLiteral("10")), QStringLiteral("0"));
    EXPECT_EQ(PreferenciasUsuario(QStringLiteral("Outra")).le(QStringLiteral("IMPRESSAO"),
                                                             QStringLiteral("INICIAR MINIMIZADO")),
              QStringLiteral("0"));

    // stored as a sub-group under the organisation Tarimo
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarimo"), QStringLiteral("Tarimo"));
    // Reading through plain QSettings pins down the stored layout, where the backslash of the
    // section has become a slash.
    EXPECT_EQ(s.value(QStringLiteral("EST_PROD_TRANSF/CBOORDENACAO/10")).toString(), QStringLiteral("1"));

    p.remove(QStringLiteral("IMPRESSAO"), QStringLiteral("INICIAR MINIMIZADO"));
    EXPECT_EQ(p.le(QStringLiteral("IMPRESSAO"), QStringLiteral("INICIAR MINIMIZADO")), QStringLiteral("0"));
}

TEST_F(Preferencias, GrupoDaSecao) {
    EXPECT_EQ(PreferenciasUsuario::grupo(QStringLiteral("A\\B")), QStringLiteral("A/B"));
    EXPECT_EQ(PreferenciasUsuario::grupo(QStringLiteral("\\A\\\\B\\")), QStringLiteral("A/B"));
    EXPECT_EQ(PreferenciasUsuario::grupo(QStringLiteral("FRM_IMP_PEDIDO_ON_LINE\\CHKPERF")),
              QStringLiteral("FRM_IMP_PEDIDO_ON_LINE/CHKPERF"));
}
