// The central schema holds every table, view and column the Domínio export
// reads, and the coupon-item views split the items as the export expects.
#include <QStringList>
#include <gtest/gtest.h>

#include "support/BancoTeste.h"

using namespace tarimo::teste;

namespace {

// Checks the central database schema against what the export needs from it. The first test turns
// the catalogue into a list of table.column names and looks up there each entry of a fixed list,
// then checks a value the schema fills in by itself. The second test inserts two sales with three
// items and reads them back through two views, one for the items that stand and one for the
// cancelled ones. Each test creates its own BancoTeste, so neither depends on rows left by the
// other.
TEST(EsquemaDominio, TabelasEColunasLidas) {
    BancoTeste banco(Modelo::Central, QStringLiteral("domesq"));
    // information_schema.columns also lists the columns of views, so the V_ names below are
    // checked in the same way as the tables. psql returns one table.column per line, hence the
    // split on line breaks.
    const QStringList existentes =
        psql(banco.nome(), QStringLiteral("SELECT table_name || '.' || column_name FROM information_schema.columns "
                                          "WHERE table_schema = 'public';"))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The columns are one comma-separated string without blanks: a blank after a comma would
    // become part of the name and make the lookup fail.
    const std::pair<const char*, const char*> tabelas[] = {
        {"PRC_FILIAL", "CGC,RZ_FILIAL,NM_FANT,END_FILILAL,BAIRRO,INSC_EST,INSC_MUNI,TEL,FAX,CEP,EMAIL,DT_INI_SISTEMA,"
                       "CD_CID"},
        {"RC_CLI", "CD_CLI,CGC_CPF,RZ_CLI,END_CLI,BAIRRO,CEP,INSC_EST,INSC_MUNI,SUFRAMA,DDD_TEL,TEL,FAX,DT_CAD,"
                   "CONTRIBUINTE,CONS_FINAL,CD_CID"},
        {"PG_FORN", "CD_FORN,CGC_CPF,RZ_FORN,NM_FANT,END_FORN,BAIRRO_FORN,INSC_EST,INSC_MUNI,TEL,FAX,DT_CAD,CEP,EMAIL,"
                    "CD_CID"},
        {"GLB_CID", "CD_CID,UF,CD_PAIS"},
        {"GLB_CID_GLB_MUNICIPIO", "CD_CID,CD_MUNICIPIO"},
        {"GLB_MUNICIPIO", "CD_MUNICIPIO,COD_MUNICIPIO_SINTEGRA"},
        {"GLB_PAIS", "CD_PAIS,CD_PAIS_SINTEGRA"},
        {"RC_CLI_CNT_CTB", "CD_EMP,CD_CLI,CD_CTB_CNT,CD_CTB_CNT_RED"},
        {"PG_FORN_CNT_CTB", "CD_EMP,CD_FORN,CD_CTB_CNT,CD_CTB_CNT_RED"},
        {"PRC_FILIAL_CNT_CTB", "CD_EMP,CD_FILIAL,CD_CTB_CNT,CD_CTB_CNT_RED"},
        {"V_EST_NF_SAI", "CD_EMP,CD_FILIAL,CD_NF,NF_NF,SERIE,CD_NF_SERIE,ESPC,CD_NT_OP_FC,DT_EMI_NF,DT_CAD,VLR_NF,"
                         "TP_FRETE,VLR_FRETE,VLR_TOT_PROD,VLR_ICMS_SUBS,SUBS_TRIB,INSC_EST,INSC_MUNI,OBS1,OBS2,OBS3,"
                         "OBS4,ALIQ_ICMS,VLR_ICMS,VLR_ISENTO,VLR_OUTROS,VLR_BASE_ICMS,UF,CGC_CPF,CD_CID,CD_CLI,"
                         "DEST_ORIG,CD_PROD,QT_IT,VLR_IT,VLR_TOT_IT,VLR_DESC_IT,PERC_IPI,CD_TRIB_FC,VLR_BASE_ICMS_IT,"
                         "VLR_BASE_SUBS,VLR_ICMS_IT,VLR_PIS,VLR_BASE_PIS,PERC_ALIQ_COFINS,LISTA_PROD"},
        {"V_EST_NF_SAI_CPL", "CD_EMP,CD_FILIAL,DT_EMI_NF,CD_DEST,DEST_ORIG"},
        {"EST_NF_SERIE", "CD_NF_SERIE"},
        {"EST_NF_SAI_NFE", "CD_FILIAL,CD_NF,NR_AUTORIZADOR"},
        {"PDV_MAPA_RESUMO", "CD_EMP,CD_FILIAL,CD_CTR,CD_CX,DT_ECF,CONT_RED_Z,CONT_ORD_OP_INI,CONT_ORD_OP_FIN,"
                            "CONT_REINICIO,VLR_GT_INI,VLR_GT_FIN,VLR_VEND_BRUTA,VLR_DESC,VLR_CANC,VLR_ISSQN,"
                            "VLR_DESC_ISSQN,VLR_CANCEL_ISSQN,VLR_CONTAB,VLR_ICMS,VLR_N_TRIB,VLR_ISENTAS,"
                            "VLR_BASE_ICMS_SUBS,DT_CAD,CD_USU,COO_REDUCAO_Z"},
        {"PDV_MAPA_RESUMO_CPL", "CD_EMP,CD_FILIAL,CD_CTR,TIPO_IMPOSTO,TX_ICMS,BASE_CALC,CD_TOTALIZADOR_PARCIAL"},
        {"PDV_VD", "CD_VD,NR_ECF,CD_CLI,VLR_VD,VLR_DESC_ITENS,ST_VD,DT_VD,CD_CX"},
        {"V_PDV_VD_IT", "CD_EMP,CD_FILIAL,CD_VD,CD_PROD,QT_IT,VLR_IT,VLR_DESC_IT,TOT_IT,TOT_IT_BRUTO,TX_ICMS_IT,"
                        "CD_TRIB_FC,CD_CLI,CD_CX,LISTA_PROD,DT_VD"},
        {"V_PDV_VD_IT_CANCEL", "CD_EMP,CD_FILIAL,CD_VD,CD_PROD,QT_IT,VLR_IT,VLR_DESC_IT,TOT_IT,TOT_IT_BRUTO,"
                               "TX_ICMS_IT,CD_TRIB_FC,CD_CLI,CD_CX,LISTA_PROD,DT_VD"},
        {"EST_PROD", "CD_PROD,DS_PROD,NR_NCM,CD_UN_VD,APRES_QT_CP,APRES_QT_VD,PIS_COFINS"},
        {"EST_PROD_CPL", "CD_EMP,CD_FILIAL,CD_PROD,TP_PROD,SLD_INI,VLR_CONS,QT_EST,STS_PROD"},
        {"EST_PROD_CD_BARRA", "CD_EMP,CD_PROD,CD_BARRA"},
        {"EST_PROD_EST_ARV_MERCADOLOGICA", "CD_EMP,CD_PROD,CD_ARV_MERC_LINHA"},
        {"EST_ARV_MERC_LINHA", "CD_EMP,CD_ARV_MERC_LINHA,DS_ARV_MERC_LINHA"},
        {"EST_PROD_UN_MED", "CD_EMP,CD_CTR_UN,DS_UN"},
        {"CTB_HIST", "CD_HIST,DS_HIST"},
        {"CTB_CENTRO_CUSTO", "CD_CENTRO_CTB,DS_CENTRO_CTB"},
        {"CTB_CENTRO_GRP", "CD_GRP,DS_GRP"},
        {"PDV_CX", "NM_TERM,NR_SERIE_IMP,MDL_IMP_FC"},
        {"GLB_IMPOSTOS", "PERC_IMP,TIPO_IMPOSTO"},
        {"CTB_DOMINIO_ACUMULADOR", "CD_ACUMULADOR"},
        {"CTB_DOMINIO_ACUMULADOR_GLB_NT_OP", "CD_ACUMULADOR,CD_NT_OP"},
        {"GLB_NT_OP", "CD_NT_OP,CD_NT_OP_FC,FLAG_CANC,FLAG_DESC"},
    };
    // PostgreSQL folds unquoted names to lower case, so the upper-case names are lowered before
    // the lookup. EXPECT rather than ASSERT lets one run report all the missing columns, each with
    // its table.
    for (const auto& [tabela, colunas] : tabelas)
        for (const QString& c : QString::fromLatin1(colunas).split(QLatin1Char(',')))
            EXPECT_TRUE(existentes.contains(QString::fromLatin1(tabela).toLower() + QLatin1Char('.') + c.toLower()))
                << tabela << "." << c.toStdString();
    // A map built from the sales movement counts as ICMS rows.
    banco.executa(QStringLiteral("INSERT INTO pdv_mapa_resumo_cpl (cd_emp, cd_filial, cd_ctr, cd_totalizador_parcial, "
                                 "tx_icms, base_calc) VALUES (1, 2, 1, 0, 18, 10);"));
    // The INSERT leaves out tipo_imposto, so the "0" has to come from the schema. The query has no
    // WHERE and relies on this being the sole row of the table.
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT tipo_imposto FROM pdv_mapa_resumo_cpl;")), QStringLiteral("0"));
}

// Active items of sales not cancelled on one side, the rest on the other,
// both with the sale's client and cash desk.
TEST(EsquemaDominio, ItensAtivosECancelados) {
    BancoTeste banco(Modelo::Central, QStringLiteral("domesq"));
    // Sale 1 stands (st_vd 0) and has one item with st_it 1 and one with st_it 2; sale 2 has st_vd
    // 1 and an item with st_it 1. The items are inserted without client or cash desk, so the views
    // must take both from pdv_vd.
    banco.executa(
        QStringLiteral("INSERT INTO pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, cd_cli, dt_vd, st_vd) VALUES "
                       "(1, 2, 1, 4, 50, '2026-11-02', 0), (1, 2, 2, 4, 60, '2026-11-02', 1);"
                       "INSERT INTO pdv_vd_it (cd_emp, cd_filial, cd_vd, cd_it, tot_it, st_it, qt_it, vlr_it) VALUES "
                       "(1, 2, 1, 1, 10, 1, 2, 5), (1, 2, 1, 2, 7, 2, 1, 7), (1, 2, 2, 1, 3, 1, 1, 3);"));
    // In SQL a null makes the whole || expression null and string_agg skips it, so a view that
    // lost the client or the desk would also fail here. The ORDER BY inside the aggregate fixes
    // the order of the text.
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT string_agg(cd_vd || ':' || cd_it || ':' || cd_cli || ':' || cd_cx || "
                                         "':' || tot_it_bruto, ' ' ORDER BY cd_vd, cd_it) FROM v_pdv_vd_it;")),
              QStringLiteral("1:1:50:4:10.00"));
    // Item 1:2 is here for its own status although its sale stands, and item 2:1 for its sale's
    // status although the item is active. A view testing just one of the two would lose a row.
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT string_agg(cd_vd || ':' || cd_it || ':' || cd_cli, ' ' ORDER BY "
                                         "cd_vd, cd_it) FROM v_pdv_vd_it_cancel;")),
              QStringLiteral("1:2:50 2:1:60"));
}

} // namespace
