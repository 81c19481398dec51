// The check-out's read of a product and its save with the server process
// ended at their writes: the read leaves no phase and no count, the save no
// check-out and an open phase, neither says Ok, and the same read or save
// again in the same process is whole.
#include <functional>
#include <gtest/gtest.h>

#include "fixture_ressuprimento.h"
#include "stock/ConferenciaRessuprimento.h"
#include "support/Derrubada.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {
using R = ConferenciaRessuprimento::Resultado;
class ConferenciaDerrubada : public BaseRessuprimento {};
} // namespace

TEST_F(ConferenciaDerrubada, LeituraEGravacaoSoInteirasEVoltamSozinhas) {
    ConferenciaRessuprimento c;
    ASSERT_EQ(c.carrega(100, false), R::Ok);
    struct Passo {
        const char* nome;
        QString tabela; // the statement the backend is ended at
        std::function<R()> executa;
        QString estado, intocado, inteiro;
    };
    const QString fases = QStringLiteral(
        "select (select count(*) from est_prod_transf_conf_fases) || '/' || (select coalesce(sum(qtde_prod_conf), 0) "
        "from est_prod_transf_conf_fases_itens) || '/' || (select count(*) from est_prod_transf_conf)");
    const QList<Passo> passos = {
        // the first read opens the phase: it dies with the count
        {"primeira leitura", QStringLiteral("est_prod_transf_conf_fases_itens"),
         [&] { return c.confirmaProduto(10, {}, Dinheiro::deInteiro(2)); }, fases, QStringLiteral("0/0/0"),
         QStringLiteral("1/2.000/0")},
        {"leitura seguinte", QStringLiteral("est_prod_transf_conf_fases_itens"),
         [&] { return c.confirmaProduto(11, {}, Dinheiro::deInteiro(1)); }, fases, QStringLiteral("1/2.000/0"),
         QStringLiteral("1/3.000/0")},
        // the check-out row is written before the phase is closed
        {"gravação", QStringLiteral("est_prod_transf_conf_fases"), [&] { return c.gravaChekOut(); }, fases,
         QStringLiteral("1/3.000/0"), QStringLiteral("1/3.000/1")},
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.nome);
        ASSERT_EQ(central.valor(p.estado), p.intocado);
        {
            DerrubadaNaInstrucao derrubada(central, p.tabela);
            EXPECT_EQ(p.executa(), R::Falhou);
            EXPECT_TRUE(derrubada.derrubou());
        }
        EXPECT_EQ(central.valor(p.estado), p.intocado);
        EXPECT_EQ(p.executa(), R::Ok) << c.falha().texto.toStdString();
        EXPECT_EQ(central.valor(p.estado), p.inteiro);
    }
    ASSERT_EQ(c.carrega(100, false), R::Ok);
    EXPECT_TRUE(c.faseConfirmada());
    EXPECT_TRUE(roteiroErro().mostradas.isEmpty());
}
