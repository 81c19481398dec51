// Invoices cancelled in the ERP: the central comparison by branch, number,
// exact value and participant (and date when asked), several candidates
// counted apart; the cancellation and its undo, one transaction per invoice
// with the log under a savepoint, the row as seen (status), a concurrent
// change and a killed backend; the list of the cancellations made here.
#include <gtest/gtest.h>

#include "core/dados/Dialeto.h"
#include "sped/CanceladasProtheus.h"
#include "sped/InstrucoesErp.h"
#include "test_chaves_apoio.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

const QDate De(2024, 3, 1), Ate(2024, 3, 31);

class Canceladas : public BancosChaves {
protected:
    // A fatal gtest assertion leaves only the function it stands in, so a failure in the base
    // SetUp returns here normally; without this check the inserts would run on databases that were
    // not prepared.
    void SetUp() override {
        BancosChaves::SetUp();
        if (HasFatalFailure())
            return;
        // Row 70 holds 110.00 in vlr_nf and 100.00 in vlr_tot_prod, while the ERP has 100.00 for
        // 700: the match the tests expect holds only if the products' total is compared. Client
        // 909 answers to the ERP's 000009 and supplier 501 to 000001.
        central.executa(
            "insert into est_nf_sai (cd_emp, cd_filial, cd_nf, nf_nf, dt_emi_nf, vlr_nf, vlr_tot_prod, sts_nf, "
            "cd_cli, cd_nt_mov) values"
            " (1, 2, 70, 700, '2024-03-04', 110.00, 100.00, 0, 909, 20),"   // the active twin
            " (1, 2, 71, 701, '2024-03-04', 10.00, 10.00, 1, 909, 20),"     // already cancelled
            " (1, 2, 73, 703, '2024-03-04', 1234.55, 1234.55, 0, 909, 20)," // a cent off
            " (1, 2, 74, 704, '2024-03-04', 10.00, 10.00, 0, 909, 20),"     // two candidates
            " (1, 2, 75, 704, '2024-03-05', 10.00, 10.00, 0, 909, 20),"
            " (1, 2, 76, 705, '2024-03-04', 10.00, 10.00, 0, 910, 20)," // another client's invoice
            " (1, 2, 77, 706, '2024-03-09', 10.00, 10.00, 0, 909, 20);" // the twin on another day
            "insert into est_nf_ent (cd_emp, cd_filial, cd_nf, nr_nf, dt_ent, vlr_nf, vlr_tot_prod, sts_nf, cd_forn, "
            "cd_nt_mov) values (1, 2, 80, 800, '2024-03-06', 50.00, 50.00, 0, 501, 10),"
            " (1, 2, 81, 801, '2024-03-06', 60.00, 60.00, 1, 501, 10);"); // 801: cancelled elsewhere, no log
        // The '*' in d_e_l_e_t_ marks the cancelled invoices. Eight rows carry it, seven outgoing
        // (700 to 706) and one incoming (800), and the counts in the tests start from these eight.
        erp.executa(
            "insert into sf2010 (f2_filial, f2_doc, f2_serie, f2_cliente, f2_valmerc, f2_emissao, d_e_l_e_t_) values"
            " ('0102', '000000700', '1', '000009', 100.00, '20240304', '*'),"
            " ('0102', '000000701', '1', '000009', 10.00, '20240304', '*'),"
            " ('0102', '000000702', '1', '000009', 10.00, '20240304', '*')," // none in the centre
            " ('0102', '000000703', '1', '000009', 1234.56, '20240304', '*'),"
            " ('0102', '000000704', '1', '000009', 10.00, '20240304', '*'),"
            " ('0102', '000000705', '1', '000009', 10.00, '20240304', '*'),"
            " ('0102', '000000706', '1', '000009', 10.00, '20240304', '*'),"
            " ('0102', '000000707', '1', '000009', 10.00, '20240304', ' ');" // not cancelled
            "insert into sf1010 (f1_filial, f1_doc, f1_fornece, f1_valmerc, f1_dtdigit, d_e_l_e_t_) values"
            " ('0102', '000000800', '000001', 50.00, '20240306', '*')");
    }
    // The period is filled in whatever the flag says; the flag decides whether the date takes part
    // in the match. When it is false, 706 of 4 March still meets row 77 of 9 March.
    FiltrosCanceladas filtros(bool data = false) const {
        FiltrosCanceladas f;
        f.filiais = {2};
        f.de = De;
        f.ate = Ate;
        f.filtroData = data;
        return f;
    }
    // Leading zeros are dropped before comparing, so "700" finds 000000700. The type is not looked
    // at, which works because no number is used by both an incoming and an outgoing row. The
    // pointer goes into b.notas, so don't keep it across another search into the same b.
    static const NotaCanceladaErp* acha(const BuscaCanceladas& b, const QString& numero) {
        for (const NotaCanceladaErp& n : b.notas)
            if (SemZerosEsquerda(n.numeroErp) == numero)
                return &n;
        return nullptr;
    }
};

TEST_F(Canceladas, ComparacaoCentral) {
    struct Caso {
        const char* numero;
        SituacaoCancelada situacao;
        qint32 cdNf;
    };
    const Caso casos[] = {
        {"700", SituacaoCancelada::Ativa, 70},
        {"702", SituacaoCancelada::NaoEncontrada, 0},
        {"703", SituacaoCancelada::NaoEncontrada, 0}, // 1.234,56 against 1.234,55
        {"704", SituacaoCancelada::Ambigua, 0},
        {"705", SituacaoCancelada::NaoEncontrada, 0}, // same number and value, another client
        {"706", SituacaoCancelada::Ativa, 77},        // no date filter
        {"800", SituacaoCancelada::Ativa, 80},
    };
    BuscaCanceladas b;
    int passos = 0;
    ASSERT_TRUE(BuscaNotasCanceladasProtheus(filtros(), b, [&](int, int) { ++passos; }));
    // One step per cancelled ERP row: 701 counts although it ends up off the list, 707 does not.
    EXPECT_EQ(passos, 8);
    EXPECT_EQ(b.notas.size(), 7);
    EXPECT_EQ(acha(b, "701"), nullptr); // the twin is already cancelled: not listed, not counted
    EXPECT_EQ(acha(b, "707"), nullptr);
    for (const Caso& c : casos) {
        const NotaCanceladaErp* n = acha(b, QString::fromLatin1(c.numero));
        ASSERT_NE(n, nullptr) << c.numero;
        EXPECT_EQ(n->situacao, c.situacao) << c.numero;
        EXPECT_EQ(n->nota.cdNf, c.cdNf) << c.numero;
        // cdNf stays 0 unless exactly one active invoice was settled on, and such a row can't be
        // selected: 704 has two candidates and still gives 0.
        EXPECT_EQ(n->selecionavel(), c.cdNf != 0) << c.numero;
    }
    // The four counters add up to the eight ERP rows: 3 active (700, 706, 800), 3 not found (702,
    // 703, 705), 1 ambiguous (704) and 1 already cancelled (701).
    EXPECT_EQ(b.encontradas, 3);
    EXPECT_EQ(b.naoEncontradas, 3);
    EXPECT_EQ(b.ambiguas, 1);
    EXPECT_EQ(b.jaCanceladas, 1);
    const NotaCanceladaErp* n = acha(b, "700");
    EXPECT_EQ(n->valor, Dinheiro::deCentavos(10000));
    EXPECT_EQ(n->destinatario, QStringLiteral("CLIENTE NOVE"));
    EXPECT_EQ(n->nomeErp, QStringLiteral("CLIENTE NOVE"));
    EXPECT_EQ(n->tipo(), QStringLiteral("SAI"));
    EXPECT_EQ(acha(b, "800")->tipo(), QStringLiteral("ENT"));
    const TextosBuscaCanceladas t = TextosDaBuscaCanceladas(b);
    EXPECT_EQ(t.info, QStringLiteral("Total de notas encontradas no Tarimo: 0003"));
    EXPECT_EQ(t.tmp, QStringLiteral("Total de notas NÃO encontradas no Tarimo: 0003    Notas com mais de uma "
                                    "correspondência no Tarimo: 0001"));

    // with the date filter the twin of another day is not found
    ASSERT_TRUE(BuscaNotasCanceladasProtheus(filtros(true), b));
    // b is reused, so this also fails if the first search's rows stay ahead of the new ones.
    EXPECT_EQ(acha(b, "706")->situacao, SituacaoCancelada::NaoEncontrada);
    // of the two candidates only the one of the same day is left
    EXPECT_EQ(acha(b, "704")->situacao, SituacaoCancelada::Ativa);
    EXPECT_EQ(acha(b, "704")->nota.cdNf, 74);
}

TEST_F(Canceladas, CancelaEDesfazComLog) {
    // The fields go by position: branch, internal key, incoming or not, number.
    const NotaCentral sai{2, 70, false, "700"}, ent{2, 80, true, "800"};
    QList<ResultadoOcorrencia> r = CancelaNotas({sai, ent}, 5);
    EXPECT_EQ(MensagemDaGravacao(r).tipo, MensagemGravacao::Tipo::Sucesso);
    EXPECT_EQ(central.valor("select sts_nf from est_nf_sai where cd_nf = 70"), "1");
    EXPECT_EQ(central.valor("select sts_nf from est_nf_ent where cd_nf = 80"), "1");
    // In the log, tipo is 1 for an outgoing invoice and 0 for an incoming one, followed by the
    // user. The order inside string_agg keeps the text the same on every run.
    EXPECT_EQ(central.valor("select string_agg(cd_nf || ':' || tipo || ':' || cd_usu, ',' order by cd_nf) from "
                            "est_nf_alt_cancel"),
              "70:1:5,80:0:5");
    // a second search no longer lists them
    BuscaCanceladas b;
    ASSERT_TRUE(BuscaNotasCanceladasProtheus(filtros(), b));
    EXPECT_EQ(acha(b, "700"), nullptr);
    // 701 from the start plus 700 and 800 from above; 801 is cancelled too but has no ERP row to
    // be counted by.
    EXPECT_EQ(b.jaCanceladas, 3);

    // cancellations made here, then undone
    QList<CancelamentoFeito> feitos;
    ASSERT_TRUE(BuscaCancelamentosFeitos(filtros(), feitos));
    ASSERT_EQ(feitos.size(), 2); // 801 was cancelled elsewhere: not listed
    // The incoming invoice comes first although its key 80 is above 70; the indexes used from here
    // on depend on that order.
    EXPECT_EQ(feitos[0].tipo(), QStringLiteral("ENTRADA"));
    EXPECT_EQ(feitos[0].nota.cdNf, 80);
    EXPECT_EQ(feitos[0].valor, Dinheiro::deCentavos(5000));
    EXPECT_EQ(feitos[0].destinatario, QStringLiteral("FORNECEDOR UM"));
    EXPECT_EQ(feitos[1].tipo(), QStringLiteral("SAÍDA"));
    EXPECT_EQ(feitos[1].destinatario, QStringLiteral("CLIENTE NOVE"));

    const NotaCentral semLog{2, 81, true, "801"};
    r = DesfazCancelamentos({feitos[0].nota, feitos[1].nota, semLog}, 5);
    // gravado alone is not enough, since a change saved without its log also has it set, together
    // with a reason.
    EXPECT_TRUE(r[0].gravado && r[0].motivo.isEmpty()) << r[0].motivo.toStdString();
    EXPECT_TRUE(r[1].gravado && r[1].motivo.isEmpty()) << r[1].motivo.toStdString();
    EXPECT_EQ(r[2].motivo, MsgAlteradaOutroUsuario); // only what was cancelled here is undone
    EXPECT_EQ(central.valor("select sts_nf from est_nf_sai where cd_nf = 70"), "0");
    EXPECT_EQ(central.valor("select sts_nf from est_nf_ent where cd_nf = 80"), "0");
    EXPECT_EQ(central.valor("select sts_nf from est_nf_ent where cd_nf = 81"), "1");
    // Undoing removes the log rows instead of adding new ones, and so the list of cancellations
    // made here becomes empty.
    EXPECT_EQ(central.valor("select count(*) from est_nf_alt_cancel"), "0");
    ASSERT_TRUE(BuscaCancelamentosFeitos(filtros(), feitos));
    EXPECT_TRUE(feitos.isEmpty());
}

TEST_F(Canceladas, LinhaComoVistaEPontoDeSalvamento) {
    // another workstation cancelled 70 after the search; 73 is fine
    central.executa("update est_nf_sai set sts_nf = 1 where cd_nf = 70;"
                    "alter table est_nf_alt_cancel add constraint sem_usuario_99 check (cd_usu <> 99)");
    // Three outcomes in one call: 70 no longer has the status that was seen, 73 changes but user
    // 99 breaks the log's constraint, and branch 9 has no invoice 73, which shows that the branch
    // is part of the key.
    const QList<ResultadoOcorrencia> r =
        CancelaNotas({{2, 70, false, "700"}, {2, 73, false, "703"}, {9, 73, false, "703"}}, 99);
    EXPECT_FALSE(r[0].gravado);
    EXPECT_EQ(r[0].motivo, MsgAlteradaOutroUsuario);
    // In PostgreSQL a failed statement blocks the rest of its transaction until a rollback. Going
    // back to the savepoint set before the log insert drops that insert alone, so the update can
    // still be committed.
    EXPECT_TRUE(r[1].gravado);                       // the log failed, the change stays
    EXPECT_EQ(r[2].motivo, MsgAlteradaOutroUsuario); // no such invoice
    EXPECT_EQ(central.valor("select sts_nf from est_nf_sai where cd_nf = 73"), "1");
    EXPECT_EQ(central.valor("select count(*) from est_nf_alt_cancel"), "0");
    EXPECT_EQ(r[1].motivo, MsgGravadoSemLog);
    // A change saved without its log counts as saved: 73 is the 1, and 70 and the invoice of
    // branch 9 are the 2.
    const MensagemGravacao m = MensagemDaGravacao(r);
    EXPECT_EQ(m.tipo, MensagemGravacao::Tipo::Parcial);
    EXPECT_TRUE(m.texto.startsWith(QStringLiteral("1 registro(s) gravado(s); 2 não gravado(s):")))
        << m.texto.toStdString();
}

TEST_F(Canceladas, ConexaoDerrubadaEntreNotas) {
    // The callback runs between invoices, so the connection falls after 70 is committed and before
    // 73 starts.
    const QList<ResultadoOcorrencia> r =
        CancelaNotas({{2, 70, false, "700"}, {2, 73, false, "703"}, {2, 80, true, "800"}}, 5, [&](int feitas, int) {
            if (feitas == 1)
                derrubaConexao();
        });
    EXPECT_TRUE(r[0].gravado);
    EXPECT_FALSE(r[1].gravado);
    const bool terceira = r[2].gravado; // whole or untouched, as the connection allows
    EXPECT_EQ(central.valor("select string_agg(cd_nf || ':' || sts_nf, ',' order by cd_nf) from est_nf_sai where "
                            "cd_nf in (70, 73)"),
              "70:1,73:0");
    EXPECT_EQ(central.valor("select sts_nf from est_nf_ent where cd_nf = 80"), terceira ? "1" : "0");
    // The log has to agree with the status in both outcomes: 80 is logged exactly when it was
    // changed.
    EXPECT_EQ(central.valor("select string_agg(cd_nf::text, ',' order by cd_nf) from est_nf_alt_cancel"),
              terceira ? "70,80" : "70");
}

TEST(CanceladasTexto, SqlServer) {
    const auto d = criaDialeto(QStringLiteral("SQL SERVER"));
    // Values travel as parameters; the text has one placeholder for the company, one per branch
    // and two for the period.
    const InstrucaoErp n = InstrucoesErp(*d).notasCanceladas(1, {2}, De, Ate);
    EXPECT_TRUE(n.sql.contains(QStringLiteral("FROM V_EST_NF_SAI_PROTHEUS_CANCELA WHERE CD_EMP = ? AND CD_FILIAL IN "
                                              "(?) AND DT_EMI_NF BETWEEN ? AND ?")));
    EXPECT_EQ(d->criaPontoSalvamento(QStringLiteral("p")), QStringLiteral("SAVE TRANSACTION p"));
    // SQL Server has no statement that releases a savepoint, so the text is empty and there is
    // nothing to run.
    EXPECT_TRUE(d->liberaPontoSalvamento(QStringLiteral("p")).isEmpty());
}

} // namespace
