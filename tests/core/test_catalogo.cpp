// Configuration values of the central database and the window catalogue.
#include <QWidget>
#include <gtest/gtest.h>

#include "core/dados/Catalogo.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Fixture for the tests below: gtest builds a new object for each test, so each one starts with
// its own BancoTeste of the central model. It is opened under NomeConexaoCentral, the connection
// that TearDown closes before the member is destroyed.
class Catalogo : public ::testing::Test {
protected:
    BancoTeste banco{Modelo::Central, QStringLiteral("catalogo")};

    void SetUp() override {
        // Company 1 and branch 7 are the current ones; the lookups below depend on them to choose
        // between rows that share a key.
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        estado().cdEmp = 1;
        estado().cdFilial = 7;
        banco.abre(NomeConexaoCentral);
    }
    void TearDown() override { conexaoCentral().close(); }
    QString valor(const QString& sql) { return banco.valor(sql); }
};

} // namespace

TEST_F(Catalogo, BuscaConfigLeOValorERegistraAChaveUmaVezSoSejaQualForACaixa) {
    // Company 2 and branch 8 hold the same keys with other values, so a lookup that ignored
    // company or branch could return the wrong one.
    banco.executa(QStringLiteral(
        "insert into glb_frms (cd_frm, nm_frm, ds_caption) values (4, 'PDV_MOV', 'Conferência');"
        "insert into prc_emp_config values (1, 'Caminho Log', 'C:\\LOGS'), (2, 'Caminho Log', 'outra empresa');"
        "insert into prc_filial_config values (1, 7, 'SERVIDOR PDV', '10.0.0.7'), (1, 8, 'SERVIDOR PDV', '10.0.0.8');"));

    EXPECT_EQ(BuscaConfig(QStringLiteral("pdv_mov"), QStringLiteral("Caminho Log"), 0), QStringLiteral("C:\\LOGS"));
    EXPECT_EQ(BuscaConfig(QStringLiteral("PDV_MOV"), QStringLiteral(" CAMINHO LOG "), 0), QStringLiteral("C:\\LOGS"));
    // Two calls, one row: the second spelling, " CAMINHO LOG ", matches the registered key and
    // does not replace its text. The last field is the third argument of BuscaConfig.
    EXPECT_EQ(valor(QStringLiteral("select count(*)||'|'||min(cd_chave)||'|'||min(tipo_parametro) from glb_chave_frm")),
              QStringLiteral("1|Caminho Log|0"));

    // Zero asks for the current branch, so 7 selects 10.0.0.7. Passing 8 afterwards reads the
    // other row although the current branch is still 7.
    qint32 filial = 0;
    EXPECT_EQ(BuscaConfig(QStringLiteral("PDV_MOV"), QStringLiteral("Servidor Pdv"), 1, filial),
              QStringLiteral("10.0.0.7"));
    EXPECT_EQ(filial, 7); // the current branch, handed back
    filial = 8;
    EXPECT_EQ(BuscaConfig(QStringLiteral("PDV_MOV"), QStringLiteral("SERVIDOR PDV"), 1, filial),
              QStringLiteral("10.0.0.8"));

    // a key without a value: empty, and registered once all the same
    EXPECT_EQ(BuscaConfig(QStringLiteral("PDV_MOV"), QStringLiteral("Sem Valor"), 0), QString());
    EXPECT_EQ(BuscaConfig(QStringLiteral("PDV_MOV"), QStringLiteral("sem valor"), 0), QString());
    // Each key keeps the spelling of its first call: "Servidor Pdv", not the "SERVIDOR PDV" of the
    // value table.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(cd_chave||':'||tipo_parametro, ',' order by cd_chave) "
                                   "from glb_chave_frm where cd_frm = 4")),
              QStringLiteral("Caminho Log:0,Sem Valor:0,Servidor Pdv:1"));
    // an unknown window registers nothing
    EXPECT_EQ(BuscaConfig(QStringLiteral("NAO_CATALOGADA"), QStringLiteral("Caminho Log"), 0), QStringLiteral("C:\\LOGS"));
    // Still three, although the call above found its value: reading does not depend on the window
    // being catalogued.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from glb_chave_frm")), QStringLiteral("3"));
    EXPECT_TRUE(roteiroErro().mostradas.isEmpty());
}

TEST_F(Catalogo, RegistraTelaInsereAtualizaOuNadaFaz) {
    // The name is stored in upper case; the caption is trimmed and put in title case, with "de"
    // kept small.
    RegistraTela(QStringLiteral("pdv_mov"), QStringLiteral("  CONFERÊNCIA DE MOVIMENTO DE LOJAS X MATRIZ "));
    // In PostgreSQL a null operand makes the whole || result null, so this also fails if one of
    // the columns was left empty.
    EXPECT_EQ(valor(QStringLiteral("select cd_frm||'|'||nm_frm||'|'||ds_caption||'|'||tp_frm||'|'||qt_acessos||'|'||"
                                   "(dt_ult_alt = current_date) from glb_frms")),
              QStringLiteral("1|PDV_MOV|Conferência de Movimento de Lojas X Matriz|0|1|true"));

    // the login window, and the shared window under its sub-name
    QWidget login;
    login.setObjectName(QStringLiteral("GLB_LOGIN"));
    login.setWindowTitle(QStringLiteral("Login"));
    // The widget's object name becomes nm_frm, and the final true ends up as tp_frm 1.
    RegistraTela(&login, QString(), true);
    // The sub-name is joined with an underscore and upper-cased, giving GLB_COMUM_MOTOQUEIRO as a
    // window of its own.
    RegistraTela(QStringLiteral("GLB_COMUM"), QStringLiteral("Pesquisa"), QStringLiteral("motoqueiro"));
    EXPECT_EQ(valor(QStringLiteral("select string_agg(cd_frm||':'||nm_frm||':'||tp_frm, ',' order by cd_frm) from glb_frms")),
              QStringLiteral("1:PDV_MOV:0,2:GLB_LOGIN:1,3:GLB_COMUM_MOTOQUEIRO:0"));

    // a caption changed only in letter case: nothing is written
    banco.executa(QStringLiteral("update glb_frms set ds_caption = 'conferência DE MOVIMENTO de lojas x matriz', "
                                 "dt_ult_alt = null where cd_frm = 1;"));
    RegistraTela(QStringLiteral("PDV_MOV"), QStringLiteral("Conferência de Movimento de Lojas x Matriz"));
    // Had the row been rewritten, the caption would be back in title case.
    EXPECT_EQ(valor(QStringLiteral("select ds_caption from glb_frms where cd_frm = 1")),
              QStringLiteral("conferência DE MOVIMENTO de lojas x matriz"));

    // a real change: the caption is rewritten, nothing else
    RegistraTela(QStringLiteral("PDV_MOV"), QStringLiteral("CONFERÊNCIA DE LOJAS"));
    // The access count stays at 1 after three registrations of PDV_MOV, so registering again does
    // not count as an access.
    EXPECT_EQ(valor(QStringLiteral("select ds_caption||'|'||qt_acessos from glb_frms where cd_frm = 1")),
              QStringLiteral("Conferência de Lojas|1"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from glb_frms")), QStringLiteral("3"));
    EXPECT_TRUE(roteiroErro().mostradas.isEmpty());
}
