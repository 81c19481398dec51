/*
 * Fills a test database with replenishments by sending several INSERT statements in one call.
 * PreencheRessuprimentos lays down the registers and six small replenishments;
 * AcrescentaRessuprimentoGrande adds one more of a chosen size. The second uses the branches,
 * unit, maker, curve and shelf codes that the first inserts, so it is called after it.
 */
#include "ApoioRessuprimento.h"

namespace tarimo::teste {

void PreencheRessuprimentos(const BancoTeste& banco) {
    // The dates sit on the edges of the day: 2 is stamped at today's midnight, the first instant
    // that still counts as today, and 3 at 23:59 yesterday. Product 101 has two bar codes and 102
    // none, and 102 sends 3 of the 5 asked for. The row in est_prod_transf_imp is what marks 6 as
    // printed.
    banco.executa(QStringLiteral(
        "insert into prc_emp (cd_emp, rz_emp) values (1, 'REDE UM') on conflict do nothing;"
        "insert into prc_filial (cd_emp, cd_filial, nm_fant) values (1, 1, 'MATRIZ'), (1, 5, 'LOJA CINCO');"
        "insert into est_prod_un_med (cd_emp, cd_ctr_un, ds_un) values (1, 1, 'UN'), (1, 2, 'CX');"
        "insert into est_prod_curva_sigla (cd_emp, cd_sigla, ds_sigla) values (1, 'A', 'A'), (1, 'B', 'B');"
        "insert into est_prod_gvt (cd_emp, cd_gvt, ds_gvt) values (1, 1, 'G01'), (1, 2, 'G02');"
        "insert into est_prod_prt (cd_emp, cd_prt, ds_prt) values (1, 1, 'PRAT 1'), (1, 2, 'PRAT 2');"
        "insert into est_prod_fabric (cd_fabric, nm_fabric) values (1, 'FAB UM'), (2, 'FAB DOIS');"
        "insert into est_prod (cd_emp, cd_prod, ds_prod, cd_un_vd, cd_fabric, qt_uni_ressuprimento) values"
        " (1, 101, 'DIPIRONA 500MG', 1, 1, 12), (1, 102, 'AAS 100MG', 2, 2, 1), (1, 103, 'COLONIA LAVANDA', 1, 1, 6),"
        " (1, 104, 'SEM ARVORE', 1, 1, 0);"
        "insert into est_prod_est_arv_mercadologica (cd_emp, cd_prod, cd_arv_merc_linha) values (1, 101, 1), (1, 102, 1), (1, 103, 1);"
        "insert into est_prod_cd_barra (cd_emp, cd_prod, cd_barra) values (1, 101, '7891000000022'),"
        " (1, 101, '7891000000011'), (1, 103, '7892000000010');"
        "insert into est_prod_cpl (cd_emp, cd_filial, cd_prod, cd_sigla, gav, prat) values"
        " (1, 1, 101, 'A', 2, 2), (1, 1, 102, 'B', 1, 1), (1, 1, 103, 'A', 1, 2), (1, 1, 104, 'A', 1, 1);"
        "insert into est_prod_transf (cd_emp, cd_filial, cd_ctr, dt_cad, tp_transf, flag_caixa_fechada,"
        " cd_fil_orig, cd_fil_dest) values"
        " (1, 1, 1, localtimestamp, 1, 0, 1, 5), (1, 1, 2, current_date, 0, 1, 1, 5),"
        " (1, 1, 3, current_date - 1 + time '23:59', 1, 0, 1, 5), (1, 1, 4, localtimestamp, 1, 0, 1, 5),"
        " (1, 1, 5, localtimestamp, 0, 0, 1, 5), (1, 1, 6, localtimestamp, 1, 0, 1, 5);"
        "insert into est_prod_transf_it (cd_emp, cd_filial, cd_ctr, cd_prod, qt_sol, qt_at) values"
        " (1, 1, 1, 101, 24, 24), (1, 1, 1, 102, 5, 3), (1, 1, 2, 103, 12, 12), (1, 1, 3, 101, 1, 1),"
        " (1, 1, 4, 104, 2, 2), (1, 1, 5, 101, 1, 1), (1, 1, 6, 101, 1, 1);"
        "insert into est_prod_transf_est_prod_sc (cd_emp, cd_filial, cd_ctr, cd_sc) values (1, 1, 5, 6), (1, 1, 1, 2);"
        "insert into est_prod_transf_imp (cd_emp, cd_filial, cd_ctr) values (1, 1, 6);"));
}

void AcrescentaRessuprimentoGrande(const BancoTeste& banco, int codigo, int itens) {
    // The products, their tree links and their shelf rows skip what already exists, so calls with
    // different codes share products 1001 onwards. The replenishment and its items have no such
    // clause, so the code must be new. With 3 items it gets 1001 to 1003, named PRODUTO 001 to
    // PRODUTO 003; with 0 it gets a header and no items.
    banco.executa(
        QStringLiteral("insert into est_prod (cd_emp, cd_prod, ds_prod, cd_un_vd, cd_fabric, qt_uni_ressuprimento)"
                       " select 1, 1000 + g, 'PRODUTO ' || lpad(g::text, 3, '0'), 1, 1, 0 from generate_series(1, %2) g"
                       " on conflict do nothing;"
                       "insert into est_prod_est_arv_mercadologica (cd_emp, cd_prod, cd_arv_merc_linha) select 1, 1000 + g, 1"
                       " from generate_series(1, %2) g on conflict do nothing;"
                       "insert into est_prod_cpl (cd_emp, cd_filial, cd_prod, cd_sigla, gav, prat)"
                       " select 1, 1, 1000 + g, 'A', 1, 1 from generate_series(1, %2) g on conflict do nothing;"
                       "insert into est_prod_transf (cd_emp, cd_filial, cd_ctr, dt_cad, tp_transf, cd_fil_orig,"
                       " cd_fil_dest) values (1, 1, %1, localtimestamp, 1, 1, 5);"
                       "insert into est_prod_transf_it (cd_emp, cd_filial, cd_ctr, cd_prod, qt_sol, qt_at)"
                       " select 1, 1, %1, 1000 + g, 2, 2 from generate_series(1, %2) g;")
            .arg(codigo)
            .arg(itens));
}

} // namespace tarimo::teste
