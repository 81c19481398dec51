// The daily key integration of the central database, called as the window
// calls it ("{call P(?,?)}" with the branch and the day): received keys tied
// to the invoices of that branch and day without one, never overwriting a
// key, doing nothing on a second run, leaving ambiguous invoices alone.
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/dados/Dialeto.h"
#include "support/BancoTeste.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

class IntegraChaves : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("ich")};
    void SetUp() override {
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        central.abre(NomeConexaoCentral);
        central.executa(QStringLiteral(
            "insert into est_nf_serie (cd_nf_serie, cd_emp, serie, tp_sr_nfe) values (1, 1, '1', 1), (2, 1, 'U', 0);"
            "insert into est_nfe_lote (cd_nfe_lote, cd_emp, cd_filial) values (40, 1, 2);"
            // incoming, branch 2, entered on 10/11/2026 unless said otherwise
            "insert into est_nf_ent (cd_emp, cd_filial, cd_nf, nr_nf, dt_ent, sts_nf, cd_nf_serie) values"
            " (1, 2, 10, 4711, '2026-11-10', 0, 1),"  // one received key, no electronic record
            " (1, 2, 11, 4712, '2026-11-10', 0, 1),"  // record with a blank key
            " (1, 2, 12, 4713, '2026-11-10', 0, 1),"  // two different received keys
            " (1, 2, 13, 4714, '2026-11-10', 0, 1),"  // already has its key
            " (1, 2, 14, 4715, '2026-11-10', 1, 1),"  // cancelled
            " (1, 2, 15, 4716, '2026-11-10', 0, 2),"  // series U, received as 'u'
            " (1, 2, 16, 47110, '2026-11-10', 0, 1)," // the number's twin: no key of its own
            " (1, 2, 17, 4717, '2026-11-11', 0, 1),"  // another day
            " (1, 3, 18, 4718, '2026-11-10', 0, 1),"  // another branch
            " (2, 2, 19, 4719, '2026-11-10', 0, 1);"  // another company
            "insert into est_nf_ent_nfe (cd_emp, cd_filial, cd_nf, nr_autorizador) values"
            " (1, 2, 11, '   '), (1, 2, 13, 'CHAVE-EXISTENTE');"
            // outgoing, issued on 10/11/2026
            "insert into est_nf_sai (cd_emp, cd_filial, cd_nf, nf_nf, dt_emi_nf, sts_nf, cd_nf_serie) values"
            " (1, 2, 10, 4711, '2026-11-10', 0, 1), (1, 2, 20, 120, '2026-11-10', 0, 1);"
            "insert into est_nfe_chave_recebida (tipo, nr_nf, serie, nr_autorizador) values"
            " (0, 4711, '001', 'K-ENT-4711'), (0, 4712, '1', 'K-ENT-4712'),"
            " (0, 4713, '1', 'K-A'), (0, 4713, '1', 'K-B'), (0, 4714, '1', 'K-NOVA'), (0, 4715, '1', 'K-CANC'),"
            " (0, 4716, 'u', 'K-U'), (0, 4716, 'u', 'K-U')," // the same key received twice is one key
            " (0, 4717, '1', 'K-OUTRO-DIA'), (0, 4718, '1', 'K-OUTRA-FILIAL'), (0, 4719, '1', 'K-OUTRA-EMP'),"
            " (1, 4711, '1', 'K-SAI-4711'), (1, 120, '2', 'K-SERIE-ERRADA');"));
    }

    // Runs one procedure as the window does; false with the driver's text.
    bool chama(const QString& procedimento, int filial, const QString& dia, QString* erro = nullptr) {
        QSqlQuery q(conexaoCentral());
        const QString texto = dialetoCentral().chamadaProcedimento(procedimento, 2);
        if (!q.prepare(texto)) {
            if (erro)
                *erro = q.lastError().text();
            return false;
        }
        q.addBindValue(filial);
        q.addBindValue(dia);
        const bool ok = q.exec();
        if (!ok && erro)
            *erro = q.lastError().text();
        return ok;
    }

    QString chaves(const QString& tabela) const {
        return central.valor(QStringLiteral("select string_agg(cd_filial || '/' || cd_nf || '=' || "
                                            "coalesce(trim(nr_autorizador), '') || ':' || coalesce(cd_nfe_lote, 0), "
                                            "' ' order by cd_emp, cd_filial, cd_nf) from ") +
                             tabela);
    }
};

} // namespace

TEST_F(IntegraChaves, EntradaGravaAChaveUnicaUmaVezSo) {
    QString erro;
    ASSERT_TRUE(chama(QStringLiteral("P_INTEGRA_NF_ENT_CHAVE_NFE"), 2, QStringLiteral("2026-11-10"), &erro))
        << erro.toStdString();
    // 10 gets a new batch (after 40) and record; 11 its blank record filled;
    // 12 (two keys), 13 (has one), 14 (cancelled), 16 (twin number) untouched
    const QString esperado = QStringLiteral("2/10=K-ENT-4711:41 2/11=K-ENT-4712:0 2/13=CHAVE-EXISTENTE:0 2/15=K-U:42");
    EXPECT_EQ(chaves(QStringLiteral("est_nf_ent_nfe")), esperado);
    EXPECT_EQ(central.valor(QStringLiteral("select string_agg(cd_nfe_lote || ':' || cd_filial || ':' || "
                                           "nr_autorizador, ' ' order by cd_nfe_lote) from est_nfe_lote "
                                           "where cd_nfe_lote > 40")),
              QStringLiteral("41:2:K-ENT-4711 42:2:K-U"));
    EXPECT_EQ(central.valor(QStringLiteral("select string_agg(cd_nf || ':' || tipo, ' ' order by cd_nf) "
                                           "from est_nf_alt_chave")),
              QStringLiteral("10:0 11:0 15:0"));
    EXPECT_EQ(central.valor(QStringLiteral("select vs_aplic || '/' || dt_recbto from est_nf_ent_nfe where cd_nf = 10")),
              QStringLiteral("INTEGRACAO/") + central.valor(QStringLiteral("select current_date")));

    // a second run changes nothing: no key replaced, no batch, no log row
    ASSERT_TRUE(chama(QStringLiteral("P_INTEGRA_NF_ENT_CHAVE_NFE"), 2, QStringLiteral("2026-11-10"), &erro));
    EXPECT_EQ(chaves(QStringLiteral("est_nf_ent_nfe")), esperado);
    EXPECT_EQ(central.valor(QStringLiteral("select count(*) from est_nfe_lote")), QStringLiteral("3"));
    EXPECT_EQ(central.valor(QStringLiteral("select count(*) from est_nf_alt_chave")), QStringLiteral("3"));
    // the outgoing invoices were not the entry procedure's business
    EXPECT_EQ(central.valor(QStringLiteral("select count(*) from est_nf_sai_nfe")), QStringLiteral("0"));
}

TEST_F(IntegraChaves, SaidaPorNumeroESerie) {
    QString erro;
    ASSERT_TRUE(chama(QStringLiteral("P_INTEGRA_NF_SAI_CHAVE_NFE"), 2, QStringLiteral("2026-11-10"), &erro))
        << erro.toStdString();
    // 120 was received under series 2, the invoice is series 1: nothing
    EXPECT_EQ(chaves(QStringLiteral("est_nf_sai_nfe")), QStringLiteral("2/10=K-SAI-4711:41"));
    EXPECT_EQ(central.valor(QStringLiteral("select string_agg(cd_nf || ':' || tipo, ' ') from est_nf_alt_chave")),
              QStringLiteral("10:1"));
    EXPECT_EQ(central.valor(QStringLiteral("select count(*) from est_nf_ent_nfe")), QStringLiteral("2"));
}

TEST_F(IntegraChaves, LogQueFalhaNaoDeixaNadaPelaMetade) {
    // the log row is the last write of an occurrence: when it fails, the call
    // fails as a whole, without a record or a batch left behind
    central.executa(QStringLiteral("alter table est_nf_alt_chave add constraint recusa_log check (cd_nf < 0)"));
    QString erro;
    EXPECT_FALSE(chama(QStringLiteral("P_INTEGRA_NF_SAI_CHAVE_NFE"), 2, QStringLiteral("2026-11-10"), &erro));
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_EQ(central.valor(QStringLiteral("select count(*) from est_nf_sai_nfe")), QStringLiteral("0"));
    EXPECT_EQ(central.valor(QStringLiteral("select count(*) from est_nfe_lote")), QStringLiteral("1"));
    EXPECT_EQ(central.valor(QStringLiteral("select count(*) from est_nf_alt_chave")), QStringLiteral("0"));
}

TEST_F(IntegraChaves, OutroDiaEDataInvalida) {
    ASSERT_TRUE(chama(QStringLiteral("P_INTEGRA_NF_ENT_CHAVE_NFE"), 2, QStringLiteral("2026-11-11")));
    EXPECT_EQ(central.valor(QStringLiteral("select nr_autorizador from est_nf_ent_nfe where cd_nf = 17")),
              QStringLiteral("K-OUTRO-DIA"));
    EXPECT_EQ(central.valor(QStringLiteral("select count(*) from est_nf_ent_nfe")), QStringLiteral("3"));

    // a day not written "yyyy-mm-dd" fails the call and writes nothing
    QString erro;
    EXPECT_FALSE(chama(QStringLiteral("P_INTEGRA_NF_ENT_CHAVE_NFE"), 2, QStringLiteral("10/11/2026"), &erro));
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_EQ(central.valor(QStringLiteral("select count(*) from est_nf_ent_nfe")), QStringLiteral("3"));
}

TEST(IntegraChavesTexto, ChamadaIgualEmCadaBanco) {
    // the same ODBC escape reaches SQL Server and PostgreSQL
    for (const char* tipo : {"SQL SERVER", "POSTGRESQL"})
        EXPECT_EQ(criaDialeto(QString::fromLatin1(tipo))
                      ->chamadaProcedimento(QStringLiteral("P_INTEGRA_NF_SAI_CHAVE_NFE"), 2),
                  QStringLiteral("{call P_INTEGRA_NF_SAI_CHAVE_NFE(?,?)}"));
}
