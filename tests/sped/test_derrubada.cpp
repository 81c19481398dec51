// The SPED correction writers with their server process ended at their log
// statement (the last of each occurrence): each occurrence stays whole or
// untouched, nothing ended so is reported saved (with or without log), and
// the next save in the same process, on a connection opened again by
// itself, writes it whole.
#include <functional>
#include <gtest/gtest.h>

#include "sped/CanceladasProtheus.h"
#include "sped/ChavesEletronicas.h"
#include "sped/GravacaoOcorrencias.h"
#include "sped/SerieEntrada.h"
#include "support/Derrubada.h"
#include "support/Roteiro.h"
#include "test_chaves_apoio.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Ends the database server process in the middle of a save and checks that the occurrence was
// undone whole, then repeats the save and checks that it went through. The fixture seeds one
// invoice for each of the three writers and finds the missing key through the real search. A table
// of Escritor entries lets one loop put the writers through the same steps: check the state
// before, save with the process ended, compare, save again, compare.
const QDate De(2024, 3, 1), Ate(2024, 3, 31), Emissao(2024, 3, 4);

class GravacaoDerrubada : public BancosChaves {
protected:
    QString k4711;
    // A fatal failure inside the base SetUp only returns from that function, so it has to be
    // tested here before more rows are inserted on top of a failed preparation.
    void SetUp() override {
        BancosChaves::SetUp();
        if (HasFatalFailure())
            return;
        k4711 = ChaveTeste(Emissao, CnpjFornecedor, 1, 4711);
        // Entry invoice 10 has no key yet, entry invoice 90 carries series 3, and outgoing invoice
        // 70 has status 0. These are the values the three writers change.
        central.executa(QStringLiteral(
            "insert into est_nf_serie (cd_nf_serie, cd_emp, serie, tp_sr_nfe) values (3, 1, 'D', 0);"
            "insert into est_nf_ent (cd_emp, cd_filial, cd_nf, nr_nf, dt_ent, dt_emi_nf, vlr_nf, sts_nf, cd_forn, "
            "cd_nt_mov, cd_nf_serie) values (1, 2, 10, 4711, '2024-03-05', '2024-03-04', 100.00, 0, 501, 10, 1),"
            " (1, 2, 90, 900, '2024-03-05', '2024-03-04', 90.00, 0, 501, 10, 3);"
            "insert into est_nf_sai (cd_emp, cd_filial, cd_nf, nf_nf, dt_emi_nf, vlr_nf, vlr_tot_prod, sts_nf, "
            "cd_cli, cd_nt_mov) values (1, 2, 70, 700, '2024-03-04', 110.00, 100.00, 0, 909, 20);"));
        // The ERP's counterpart of invoice 10: number 4711 padded to nine digits, the same 100.00
        // and the same entry day, here with the key the central database lacks.
        erp.executa(QStringLiteral("insert into sf1010 (f1_filial, f1_doc, f1_fornece, f1_valmerc, f1_dtdigit, "
                                   "f1_chvnfe, d_e_l_e_t_) values ('0102', '000004711', '000001', 100.00, '20240305', "
                                   "'%1', ' ')")
                        .arg(k4711));
    }
    // The key comes from the search itself, so the writer is given a complete search result. Entry
    // and outgoing invoices are separate tables, so the code alone does not identify one and the
    // entry flag is tested too. If nothing matches, the failure is recorded and an empty invoice
    // returned.
    NotaSemChave notaComChave() {
        FiltrosChaves f;
        f.filiais = {2};
        f.de = De;
        f.ate = Ate;
        f.origem = OrigemChave::Erp;
        BuscaChaves b;
        EXPECT_TRUE(BuscaNotasSemChave(f, b));
        for (const NotaSemChave& n : b.notas)
            if (n.nota.entrada && n.nota.cdNf == 10)
                return n;
        ADD_FAILURE() << "nota 10 não encontrada";
        return {};
    }
};

struct Escritor {
    const char* nome;
    QString tabelaDoLog;                                // the statement the backend is ended at
    std::function<QList<ResultadoOcorrencia>()> grava;  // one occurrence
    QString estado;                                     // what the occurrence changes and logs, as one text
    QString intocado, inteiro;                          // that text before, and after a whole save
};

} // namespace

TEST_F(GravacaoDerrubada, CadaEscritorSoGravaUnidadesInteirasEVoltaSozinho) {
    const NotaSemChave nota = notaComChave();
    // The state texts join the changed value and the row counts. For the cancellation, 0/0 is
    // status 0 with no log row and 1/1 is status 1 with one; a half-done save would read 1/0.
    const QList<Escritor> escritores = {
        {"chaves eletrônicas", QStringLiteral("est_nf_alt_chave"),
         [&] { return GravaChavesEletronicas({nota}, 7); },
         QStringLiteral("select coalesce((select nr_autorizador from est_nf_ent_nfe where cd_nf = 10), '-') || '/' || "
                        "(select count(*) from est_nfe_lote) || '/' || (select count(*) from est_nf_alt_chave)"),
         QStringLiteral("-/0/0"), k4711 + QStringLiteral("/1/1")},
        {"canceladas", QStringLiteral("est_nf_alt_cancel"),
         [&] { return CancelaNotas({{2, 70, false, QStringLiteral("700")}}, 7); },
         QStringLiteral("select (select sts_nf from est_nf_sai where cd_nf = 70) || '/' || "
                        "(select count(*) from est_nf_alt_cancel)"),
         QStringLiteral("0/0"), QStringLiteral("1/1")},
        {"série de entrada", QStringLiteral("est_nf_alt_serie"),
         [&] {
             // The invoice goes in with its present series, 3, and the call moves it to series 1,
             // hence 3/0 before and 1/1 after.
             NotaSerie n;
             n.filial = 2;
             n.cdNf = 90;
             n.numero = 900;
             n.serie = 3;
             return GravaNovaSerie({n}, 1, 7);
         },
         QStringLiteral("select (select cd_nf_serie from est_nf_ent where cd_nf = 90) || '/' || "
                        "(select count(*) from est_nf_alt_serie)"),
         QStringLiteral("3/0"), QStringLiteral("1/1")},
    };
    for (const Escritor& e : escritores) {
        SCOPED_TRACE(e.nome);
        // Without the expected starting state the later comparisons would prove nothing.
        ASSERT_EQ(central.valor(e.estado), e.intocado);
        {
            // Lives in its own block so that it is gone before the second save, which must run
            // undisturbed.
            DerrubadaNaInstrucao derrubada(central, e.tabelaDoLog);
            const QList<ResultadoOcorrencia> r = e.grava();
            // Shows that the process really was ended; otherwise a save failing for another reason
            // would pass the checks below.
            EXPECT_TRUE(derrubada.derrubou());
            ASSERT_EQ(r.size(), 1);
            EXPECT_FALSE(r[0].gravado) << r[0].motivo.toStdString();
            EXPECT_NE(r[0].motivo, MsgGravadoSemLog);
            EXPECT_NE(MensagemDaGravacao(r).tipo, MensagemGravacao::Tipo::Sucesso);
        }
        // The log is the last statement, so the earlier changes had already been issued when the
        // process ended. An unchanged text shows they were rolled back with it.
        EXPECT_EQ(central.valor(e.estado), e.intocado);
        // the next save, same process, no restart
        const QList<ResultadoOcorrencia> r = e.grava();
        ASSERT_EQ(r.size(), 1);
        // An empty reason is required as well, since a save without its log also carries a
        // message.
        EXPECT_TRUE(r[0].gravado && r[0].motivo.isEmpty()) << r[0].motivo.toStdString();
        EXPECT_EQ(central.valor(e.estado), e.inteiro);
    }
    EXPECT_TRUE(roteiroErro().mostradas.isEmpty());
}
