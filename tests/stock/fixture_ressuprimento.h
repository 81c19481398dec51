/*
 * Gives check-out tests a ready head office: a block of INSERT statements and a base fixture that
 * runs it. Tests derived from BaseRessuprimento start in company 1, branch 1, as user 10, with the
 * central connection open; it is closed after each one.
 */
#pragma once
// A small head office for the check-out tests: branch 1 sends to store 2.
//   products 10..16, addresses on shelves A/B; 14 has no shelf row (never listed)
//   100: open, items 10 (2), 11 (1), 12 (3)
//   101: open, items 10 (2), 11 (1), 14 (5) - 14 lacks a shelf: can never pass
//   102: pre-invoice (status 1); 103: invoiced (status 2)
#include <gtest/gtest.h>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "support/BancoTeste.h"

namespace tarimo::teste {

// Bar code 7891000000021 belongs to both 11 and 12, so it does not identify a product by itself.
// Product 10 also has a closed-box code, with 12 units a box, while the box size is 0 for 11 and
// null for 12. The two shelf tables are filled without column names and depend on the column order
// of the schema.
inline const char* DadosRessuprimento =
    "insert into prc_filial (cd_emp, cd_filial, nm_fant) values (1, 1, 'MATRIZ'), (1, 2, 'LOJA DOIS');"
    "insert into glb_usu (cd_usu, nm_usu) values (10, 'ANA'), (11, 'BIA');"
    "insert into est_prod (cd_emp, cd_prod, ds_prod, qt_uni_ressuprimento) values"
    " (1, 10, 'AAS 100MG', 12), (1, 11, 'BALA', 0), (1, 12, 'CREME', null), (1, 13, 'DENTAL', 0),"
    " (1, 14, 'ESCOVA', 0), (1, 15, 'FRALDA', 0), (1, 16, 'GAZE', 0);"
    "insert into est_prod_cd_barra (cd_emp, cd_prod, cd_barra, ean_caixa_fechada) values"
    " (1, 10, '7891000000014', 0), (1, 10, '17891000000011', 1), (1, 11, '7891000000021', 0),"
    " (1, 12, '7891000000021', 0), (1, 13, '7891000000038', 0);"
    "insert into est_prod_gvt values (1, 1, 'G1'), (1, 2, 'G2');"
    "insert into est_prod_prt values (1, 1, 'A'), (1, 2, 'B');"
    "insert into est_prod_cpl (cd_emp, cd_filial, cd_prod, qt_est, gav, prat) values"
    " (1, 1, 10, 100, 1, 2), (1, 1, 11, 50, 2, 1), (1, 1, 12, 30, 1, 1), (1, 1, 13, 5, 1, 1),"
    " (1, 1, 15, 9, 1, 1), (1, 1, 16, 9, 1, 1);"
    "insert into est_prod_transf (cd_emp, cd_filial, cd_ctr, cd_fil_dest, dt_transf, sts_transf) values"
    " (1, 1, 100, 2, '2026-12-01', 0), (1, 1, 101, 2, '2026-12-01', 0), (1, 1, 102, 2, '2026-12-01', 1),"
    " (1, 1, 103, 2, '2026-12-01', 2);"
    "insert into est_prod_transf_it (cd_emp, cd_filial, cd_ctr, cd_prod, qt_at) values"
    " (1, 1, 100, 10, 2), (1, 1, 100, 11, 1), (1, 1, 100, 12, 3),"
    " (1, 1, 101, 10, 2), (1, 1, 101, 11, 1), (1, 1, 101, 14, 5),"
    " (1, 1, 102, 15, 1), (1, 1, 103, 16, 1);";

class BaseRessuprimento : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("rsp")};
    // The connection must be open before the rows go in, and the settings come before both.
    void SetUp() override {
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        estado().cdEmp = 1;
        estado().cdFilial = 1;
        estado().cdUsu = 10;
        central.abre(NomeConexaoCentral);
        central.executa(QString::fromUtf8(DadosRessuprimento));
    }
    void TearDown() override { conexaoCentral().close(); }
};

} // namespace tarimo::teste
