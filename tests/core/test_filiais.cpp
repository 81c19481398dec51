// Branch and economic-group lists on the real central database.
#include <QListWidget>
#include <gtest/gtest.h>

#include "core/configuracao/Conexoes.h"
#include "core/dados/Dados.h"
#include "core/configuracao/Estado.h"
#include "core/acesso/Filiais.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Branches of company 1 (list order reverses the codes): 1 head office, 2-5
// stores, 6 inactive store, 7 a store user 10 may not use. User 10 works in
// 1-6. Groups: 1 (1,2,3) and 2 (4,5), user 10 in both; 3 (6) inactive.
// Banners: 1 for 2 and 3, 2 for 4. Hub: 2. Regions: 1 for 2 and 4 (branch 4
// also in region 3), 2 for 3. Deposits: 1/centre 1 serves 2 and 3, 1/centre 2
// serves 4. Electronic-order groups: 2 in 7 and 8, 5 in 8.
class Filiais : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each TEST_F, so the list widget starts empty in
    // every test.
    BancoTeste banco{Modelo::Central, QStringLiteral("filiais")};
    QListWidget lista;

    void SetUp() override {
        // ordem_lst_filial falls from 9 for branch 1 to 3 for branch 7, which is why expected
        // lists run from high codes to low. Branch 3 is the odd one out: its NULL list name and
        // its operator flag of 1 are what the name fallback and the "sem operador logado" case
        // depend on.
        banco.executa(QStringLiteral(
            "insert into prc_filial (cd_emp, cd_filial, nm_fant, nm_filial_lista, ordem_lst_filial, sts_filial, "
            "  especie_filial, flag_operador_log) values "
            "(1, 1, 'MATRIZ', 'MATRIZ', 9, 0, 0, 0), (1, 2, 'CENTRO', 'LOJA 02', 8, 0, 1, 0),"
            "(1, 3, 'JARDINS', NULL, 7, 0, 1, 1), (1, 4, 'NORTE', 'LOJA 04', 6, 0, 1, 0),"
            "(1, 5, 'SUL', 'LOJA 05', 5, 0, 1, 0), (1, 6, 'FECHADA', 'LOJA 06', 4, 1, 1, 0),"
            "(1, 7, 'OUTRA', 'LOJA 07', 3, 0, 1, 0);"
            "insert into glb_usu_filial select 1, f, 10 from generate_series(1, 6) f;"
            "insert into prc_grp_econ values (1, 1, 'REDE SUL', 0), (1, 2, 'REDE NORTE', 0), (1, 3, 'ANTIGA', 1);"
            "insert into prc_grp_econ_prc_filial values (1,1,1),(1,2,1),(1,3,1),(1,4,2),(1,5,2),(1,6,3);"
            "insert into glb_usu_prc_grp_econ (cd_emp, cd_usu, cd_grp_econ) values (1, 10, 1), (1, 10, 2), (1, 10, 3);"
            "insert into prc_bandeira_prc_filial values (1, 2, 1), (1, 3, 1), (1, 4, 2);"
            "insert into tele_prc_filial values (1, 2, 1), (1, 3, 0);"
            "insert into prc_regiao_fiscal_prc_filial values (1, 2, 1), (1, 4, 1), (1, 4, 3), (1, 3, 2);"
            "insert into prc_filial_deposito values (1, 2, 1, 1), (1, 3, 1, 1), (1, 4, 1, 2);"
            "insert into prc_filial_grp_est_ped_eletr_envio_cpl values (1, 2, 7), (1, 2, 8), (1, 5, 8);"));
        // The connection has to be opened under this name, since TearDown reaches it again through
        // conexaoCentral().
        banco.abre(NomeConexaoCentral);
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        // Company and user are not set in OpcoesFiliais; the branch query takes them from this
        // shared state, so they must be in place before a list is loaded.
        estado().cdEmp = 1;
        estado().cdUsu = 10;
        // With single selection Qt would keep at most one row selected, and the checks that expect
        // three selected branches would fail.
        lista.setSelectionMode(QAbstractItemView::MultiSelection);
    }
    void TearDown() override { conexaoCentral().close(); }

    // Reads the codes from top to bottom, so a comparison with the result checks the order of the
    // rows as well as which branches are present.
    QList<int> codigos() const {
        QList<int> c;
        for (int i = 0; i < lista.count(); ++i)
            c << lista.item(i)->data(Qt::UserRole).toInt();
        return c;
    }
};

} // namespace

TEST_F(Filiais, OpcoesEPrecedencia) {
    // Applies the given change to default options, so each case spells out just the fields that
    // matter to it.
    const auto opcoes = [](auto ajusta) {
        OpcoesFiliais o;
        ajusta(o);
        return o;
    };
    const struct {
        const char* caso;
        OpcoesFiliais opcoes;
        QList<int> esperado;
    } casos[] = {
        {"usuario", opcoes([](OpcoesFiliais&) {}), {5, 4, 3, 2, 1}},
        {"todas", opcoes([](OpcoesFiliais& o) { o.todasFiliais = true; }), {7, 6, 5, 4, 3, 2, 1}},
        {"todas lojas", opcoes([](OpcoesFiliais& o) { o.todasFiliais = o.somenteLojas = true; }), {7, 6, 5, 4, 3, 2}},
        {"lojas", opcoes([](OpcoesFiliais& o) { o.somenteLojas = true; }), {5, 4, 3, 2}},
        {"grupo", opcoes([](OpcoesFiliais& o) { o.grupoEconomico = 1; }), {3, 2, 1}},
        {"lista de grupos",
         opcoes([](OpcoesFiliais& o) {
             // Several groups add up: 1 brings 1, 2 and 3, and 2 brings 4 and 5.
             o.gruposEconomicos = {1, 2};
         }),
         {5, 4, 3, 2, 1}},
        {"codigo de grupo antes da lista",
         opcoes([](OpcoesFiliais& o) {
             // The single code replaces the list. Group 2 alone gives 5 and 4; had both counted,
             // branches 1 to 3 would appear too.
             o.grupoEconomico = 2;
             o.gruposEconomicos = {1};
         }),
         {5, 4}},
        {"bandeira", opcoes([](OpcoesFiliais& o) { o.bandeira = 1; }), {3, 2}},
        {"bandeira vence grupo",
         opcoes([](OpcoesFiliais& o) {
             // Group 2 holds 4 and 5, banner 1 holds 2 and 3. Combining the filters would leave
             // nothing, so 3 and 2 prove that the group is dropped.
             o.grupoEconomico = 2;
             o.bandeira = 1;
         }),
         {3, 2}},
        {"lista de bandeiras",
         opcoes([](OpcoesFiliais& o) {
             o.bandeiras = {1, 2};
         }),
         {4, 3, 2}},
        {"deposito", opcoes([](OpcoesFiliais& o) { o.filialDeposito = 1; }), {4, 3, 2}},
        {"centro de deposito",
         opcoes([](OpcoesFiliais& o) {
             // The centre narrows the deposit: centre 1 of the same deposit serves 2 and 3,
             // leaving branch 4 for centre 2.
             o.filialDeposito = 1;
             o.centroDeposito = 2;
         }),
         {4}},
        {"deposito vence bandeira e grupo",
         opcoes([](OpcoesFiliais& o) {
             // A centre without a deposit branch is enough to take precedence. Group 2 would give
             // 5 and 4, banner 2 would give 4, and centre 1 gives 3 and 2.
             o.grupoEconomico = 2;
             o.bandeira = 2;
             o.centroDeposito = 1;
         }),
         {3, 2}},
        {"pedido eletronico", opcoes([](OpcoesFiliais& o) { o.pedidoEletronico = true; }), {5, 2}},
        {"pedido eletronico vence tudo e filtra grupos de pedido",
         opcoes([](OpcoesFiliais& o) {
             // Under pedidoEletronico the codes in bandeiras are matched against electronic-order
             // groups, not banners. Group 7 holds branch 2 alone, while deposit 1 and economic
             // group 2, which would give other branches, have no say.
             o.pedidoEletronico = true;
             o.bandeiras = {7};
             o.filialDeposito = 1;
             o.grupoEconomico = 2;
         }),
         {2}},
        {"polo", opcoes([](OpcoesFiliais& o) { o.polo = true; }), {2}},
        {"regioes (uma linha por filial)",
         opcoes([](OpcoesFiliais& o) {
             // Branch 4 belongs to both regions, so a plain join would list it twice.
             o.regioesFiscais = {1, 3};
         }),
         {4, 2}},
        {"regiao com grupo",
         opcoes([](OpcoesFiliais& o) {
             // Regions narrow the group instead of replacing it: regions 1 and 2 cover 2, 3 and 4,
             // group 1 covers 1, 2 and 3, and the overlap is 3 and 2.
             o.regioesFiscais = {1, 2};
             o.grupoEconomico = 1;
         }),
         {3, 2}},
        {"sem operador logado",
         opcoes([](OpcoesFiliais& o) {
             o.semOperadorLogado = true;
             o.grupoEconomico = 1;
         }),
         {2, 1}},
        {"condicao extra com valor",
         opcoes([](OpcoesFiliais& o) {
             // The extra condition carries a placeholder, and its value travels separately in
             // parametrosExtra.
             o.condicaoExtra = QStringLiteral("PRC_FILIAL.CD_FILIAL <> ?");
             o.parametrosExtra = {4};
         }),
         {5, 3, 2, 1}},
    };
    // One widget serves all cases, so each load must replace the rows of the case before it.
    for (const auto& c : casos) {
        CarregaFiliais(&lista, c.opcoes);
        EXPECT_EQ(codigos(), c.esperado) << c.caso;
    }
    EXPECT_TRUE(roteiroErro().mostradas.isEmpty());
}

TEST_F(Filiais, TextoSelecaoEEntradaCorrente) {
    CarregaFiliais(&lista, 1, true);
    ASSERT_EQ(lista.count(), 3);
    EXPECT_EQ(lista.item(0)->text(), QStringLiteral("JARDINS")); // no list name: trade name
    EXPECT_EQ(lista.item(1)->text(), QStringLiteral("LOJA 02"));
    EXPECT_EQ(lista.selectedItems().size(), 3);
    EXPECT_EQ(lista.currentRow(), 0);
    // The codes come in row order, ready for use as a parenthesised SQL list.
    EXPECT_EQ(ListaSelecionados(&lista), QStringLiteral("(3,2,1)"));

    CarregaFiliais(&lista, 1, false);
    EXPECT_TRUE(lista.selectedItems().isEmpty());
    // The current row is separate from the selection: the first row is current even when nothing
    // is selected.
    EXPECT_EQ(lista.currentRow(), 0);

    estado().cdUsu = 99; // a user without branches
    CarregaFiliais(&lista, 0);
    EXPECT_EQ(lista.count(), 0);
    // The last argument lifts the user restriction, so user 99 sees all seven branches, the
    // inactive one included. Group 0 filters nothing.
    CarregaFiliais(&lista, 0, false, QString(), false, true);
    EXPECT_EQ(lista.count(), 7);
}

TEST_F(Filiais, ListasDeCodigosSaoParametros) {
    OpcoesFiliais o;
    o.gruposEconomicos = {1, 2, 3};
    o.regioesFiscais = {4};
    // Builds the condition without running it, so region 4, which has no rows in the fixture, does
    // no harm.
    const InstrucaoFiliais i = MontaFiliais(o);
    EXPECT_TRUE(i.condicao.contains(QStringLiteral("GF.CD_GRP_ECON IN (?,?,?)")));
    EXPECT_TRUE(i.condicao.contains(QStringLiteral("RF.CD_REGIAO_FISCAL IN (?)")));
    // Values must follow the order of the question marks: company 1, user 10, groups 1, 2 and 3,
    // then region 4. A swap would bind a code to the wrong column without any SQL error.
    EXPECT_EQ(i.parametros, (QVariantList{1, 10, 1, 2, 3, 4}));
    EXPECT_EQ(MarcadoresIn(2), QStringLiteral("(?,?)"));
}

TEST_F(Filiais, GruposEconomicos) {
    // An active group with no user attached; its name sorts first, so it is easy to spot when the
    // user filter is off.
    banco.executa(QStringLiteral("insert into prc_grp_econ values (1, 4, 'AAA SEM USUARIO', 0)"));
    const auto nomes = [&] {
        QStringList n;
        for (int i = 0; i < lista.count(); ++i)
            n << lista.item(i)->text() + QLatin1Char('=') + lista.item(i)->data(Qt::UserRole).toString();
        return n;
    };
    // User 10 is also linked to group 3, but that group is inactive and stays out. Order is by
    // name, not by code.
    CarregaGruposEconomicos(&lista, 10);
    EXPECT_EQ(nomes(), (QStringList{"REDE NORTE=2", "REDE SUL=1"}));
    CarregaGruposEconomicos(&lista, 10, true, QStringLiteral("PRC_GRP_ECON.CD_GRP_ECON <> ?"), false, {2});
    EXPECT_EQ(nomes(), QStringList{"REDE SUL=1"});
    EXPECT_EQ(lista.selectedItems().size(), 1);
    // Lifting the user filter brings in group 4, yet inactive group 3 is still left out.
    CarregaGruposEconomicos(&lista, 10, false, QString(), true);
    EXPECT_EQ(nomes(), (QStringList{"AAA SEM USUARIO=4", "REDE NORTE=2", "REDE SUL=1"}));
    CarregaGruposEconomicos(&lista, 55);
    EXPECT_EQ(lista.count(), 0);
}
