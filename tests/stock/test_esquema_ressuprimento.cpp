// The replenishment tables as the check-out and the print service use them:
// the phase identity read back in the insert itself, phase codes unique per
// company, the view summing a phase's counts, the stock function.
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/dados/Dialeto.h"
#include "support/BancoTeste.h"

using namespace tarimo;
using namespace tarimo::teste;

// Everything runs on one small set of rows: product 10 with 50 in stock, replenishment 5 still
// open and replenishment 6 already invoiced.
TEST(EsquemaRessuprimento, IdentidadeDaFaseCodigoUnicoVisaoEEstoque) {
    BancoTeste central{Modelo::Central, QStringLiteral("esq")};
    estado().tipoBanco = QStringLiteral("POSTGRESQL");
    QSqlDatabase c = central.abre(NomeConexaoCentral);
    // The quantities are chosen to tell mistakes apart. Stock less the open 7 gives 43. Using the
    // requested 8 instead would give 42, and counting the invoiced 3 as well would give 40.
    central.executa(QStringLiteral(
        "insert into est_prod (cd_emp, cd_prod, ds_prod, qt_uni_ressuprimento, plu_prod) values (1, 10, 'A', 12, '77');"
        "insert into est_prod_cpl (cd_emp, cd_filial, cd_prod, qt_est) values (1, 1, 10, 50);"
        "insert into est_prod_transf (cd_emp, cd_filial, cd_ctr, cd_fil_dest, sts_transf, tp_transf, dt_cad,"
        " flag_caixa_fechada, cd_fil_orig) values (1, 1, 5, 2, 0, 1, current_date, 0, 1),"
        " (1, 1, 6, 2, 2, 1, current_date, 0, 1);"
        "insert into est_prod_transf_it (cd_emp, cd_filial, cd_ctr, cd_prod, qt_sol, qt_at) values"
        " (1, 1, 5, 10, 8, 7), (1, 1, 6, 10, 3, 3);"));

    // The dialect turns a plain insert into one that also returns the named column, so the
    // generated control number needs no second query.
    const QString ins = dialetoPostgres().insereRetornandoIdentidade(
        QStringLiteral("insert into est_prod_transf_conf_fases (cd_emp, cd_ctr_fases, cd_filial, cd_ctr, cd_usu)"
                       " values (?, ?, ?, ?, ?)"),
        QStringLiteral("cd_controle"));
    QSqlQuery q(c);
    ASSERT_TRUE(q.prepare(ins));
    // Bound by position, in the order of the column list: company 1, phase code 1, branch 1,
    // replenishment 5, user 10.
    for (int v : {1, 1, 1, 5, 10})
        q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    // The insert yields a result row, and its value can be read only after moving onto it.
    ASSERT_TRUE(q.next());
    const int controle = q.value(0).toInt();
    EXPECT_GT(controle, 0);

    QSqlQuery dup(c);
    // Repeats company 1 with phase code 1, so the database itself has to refuse it, whatever
    // control number the row would get.
    EXPECT_FALSE(dup.exec(QStringLiteral("insert into est_prod_transf_conf_fases (cd_emp, cd_ctr_fases, cd_filial,"
                                         " cd_ctr) values (1, 1, 1, 5)")));

    // The control number read back above ties both counts to the phase. The view then has to add 4
    // and 3 to reach 7.
    central.executa(QStringLiteral("insert into est_prod_transf_conf_fases_itens values (1, 1, 10, 4, %1);"
                                   "insert into est_prod_transf_conf_fases_itens values (1, 1, 11, 3, %1);")
                        .arg(controle));
    EXPECT_EQ(central.valor(QStringLiteral("select sum(qtde_prod_conf) from v_est_prod_transf_conf_fases"
                                           " where cd_emp = 1 and cd_filial = 1 and cd_ctr_fases = 1")),
              QStringLiteral("7.000"));
    // stock 50, pending = only the open replenishment's 7
    EXPECT_EQ(central.valor(QStringLiteral("select (qt_est_fil - qt_pend_sai)::numeric(15, 3) from ufd_busca_qt_est_prod_pad(1, 1, 10)")),
              QStringLiteral("43.000"));
    c.close();
}
