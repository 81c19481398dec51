-- Fills the database of one demo store (branch 2 or 3) with its month of
-- movement. Run with psql into a database built from db/store:
--   psql -v ON_ERROR_STOP=1 -v filial=2 [-v escala=20] [-v data_ini=2026-11-01 -v data_fim=2026-11-30] -f gera_loja.sql
-- The tables filled are emptied first, so running it again gives the same rows.
\set ON_ERROR_STOP 1
\if :{?filial}
\else
DO $$ BEGIN RAISE EXCEPTION 'gera_loja.sql: informe -v filial=2 ou -v filial=3'; END $$;
\endif
\set filiais '{' :filial '}'
\ir comum.sql

BEGIN;
TRUNCATE pdv_cx, pdv_vd, pdv_vd_it, pdv_consld_vd, pdv_cupom_nao_fiscal, pdv_cupom_nao_fiscal_rec_fatura,
         pdv_vd_orc, est_orc_glb_medico, est_prod, est_prod_cpl, glb_usu, rc_cli, rc_cli_crediario;

INSERT INTO pdv_cx (cd_emp, cd_filial, cd_cx, nm_term, sts_pdv, nr_serie_imp)
SELECT 1, cd_filial, cd_cx, nm_term, 0, nr_serie_imp FROM demo_caixa WHERE cd_filial = :filial;

INSERT INTO est_prod (cd_emp, cd_prod, ds_prod) SELECT 1, cd_prod, ds_prod FROM demo_prod;
INSERT INTO est_prod_cpl (cd_emp, cd_filial, cd_prod, tp_prod) SELECT 1, :filial, cd_prod, tp_prod FROM demo_prod;
INSERT INTO glb_usu (cd_usu, nm_usu) SELECT cd_usu, nm_usu FROM demo_usuario;
INSERT INTO rc_cli (cd_emp, cd_cli, rz_cli) SELECT 1, cd_cli, rz_cli FROM demo_cliente;
INSERT INTO rc_cli_crediario (cd_emp, cd_cli, dt_ult_fecha, vlr_deb_cred)
SELECT 1, cd_cli, dt_ult_fecha, vlr_deb_cred FROM demo_crediario WHERE cd_filial = :filial;

-- Sales as the store holds them: cancelled at the store when cancelled
-- everywhere or only here; the agreement sale planted without its code.
INSERT INTO pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, cd_cli, cd_conv, nr_ecf, dt_vd, hr_vd, st_vd, cd_usu,
                    cd_usu_ope, cd_usu_cancel, vlr_vd, vlr_desc, vlr_desc_itens, vlr_liq_vd, vlr_dinh,
                    vlr_cartao, vlr_chqs, vlr_dup, vlr_tickets, vlr_conv, nr_ecf_uuid, cancel_uuid,
                    flag_consolidado, dt_cad)
SELECT 1, v.cd_filial, v.cd_vd, v.cd_cx,
       CASE WHEN v.forma = 8 THEN v.cli_conv ELSE 1 END,
       CASE WHEN v.forma = 8 AND v.plantio IS DISTINCT FROM 'convenio_sem_codigo' THEN 1 + v.cli_conv % 3 ELSE 0 END,
       v.nr_ecf, v.dt_vd, v.hr_vd, s.st_vd, v.cd_usu_ope, v.cd_usu_ope,
       CASE WHEN s.st_vd = 1 THEN v.cd_usu_ope END,
       t.vlr_vd, 0, t.vlr_desc_itens, t.vlr_liq_vd,
       CASE WHEN v.forma <= 4 THEN t.vlr_liq_vd WHEN v.forma = 9 THEN round(t.vlr_liq_vd / 2, 2) ELSE 0 END,
       CASE WHEN v.forma BETWEEN 5 AND 7 THEN t.vlr_liq_vd WHEN v.forma = 9 THEN t.vlr_liq_vd - round(t.vlr_liq_vd / 2, 2) ELSE 0 END,
       0, 0, 0,
       CASE WHEN v.forma = 8 THEN t.vlr_liq_vd ELSE 0 END,
       v.nr_ecf_uuid,
       CASE WHEN s.st_vd = 1 THEN pg_temp.uuid_demo('cancel/' || v.cd_filial || '/' || v.cd_vd) END,
       1, v.hr_vd
  FROM demo_venda v
  JOIN demo_total t ON t.cd_filial = v.cd_filial AND t.cd_vd = v.cd_vd
 CROSS JOIN LATERAL (SELECT CASE WHEN v.cancelado OR v.plantio = 'cancelado_so_loja' THEN 1 ELSE 0 END::smallint AS st_vd) s;

INSERT INTO pdv_vd_it (cd_emp, cd_filial, cd_vd, cd_it, cd_prod, qt_it, vlr_it, vlr_desc_it, tot_it, st_it, tipo_imposto)
SELECT 1, cd_filial, cd_vd, cd_it, cd_prod, qt_it, vlr_it, vlr_desc_it, tot_it, 1, tipo_imposto FROM demo_item;

-- The store's day consolidation per cash desk: active sales less services.
INSERT INTO pdv_consld_vd (cd_emp, cd_filial, cd_cx, dt_mov, nr_cupom_ini, nr_cupom_fim, vlr_vd_liq, cd_usu,
                           dt_cad, vl_serv, vl_receb, nr_ecf_uuid)
SELECT 1, v.cd_filial, v.cd_cx, v.dt_vd, min(v.nr_ecf), max(v.nr_ecf), sum(t.vlr_liq_vd - t.vlr_serv),
       max(v.cd_usu_ope), v.dt_vd + time '22:00', 0, 0,
       pg_temp.uuid_demo('consld/' || v.cd_filial || '/' || v.cd_cx || '/' || v.dt_vd)
  FROM demo_venda v
  JOIN demo_total t ON t.cd_filial = v.cd_filial AND t.cd_vd = v.cd_vd
 WHERE NOT v.cancelado AND v.plantio IS DISTINCT FROM 'cancelado_so_loja'
 GROUP BY v.cd_filial, v.cd_cx, v.dt_vd;

INSERT INTO pdv_cupom_nao_fiscal (cd_emp, cd_filial, cd_ctr, cd_cx, nr_coo, dt_cupom, vlr_to_cupom, vlr_cartao,
                                  st_cupom, nr_ecf_uuid, tp_cupom_nao_fiscal, flag_consolidado)
SELECT 1, n.cd_filial, n.cd_ctr, n.cd_cx, n.nr_coo, n.dt_cupom, x.vlr_to_cupom,
       CASE WHEN x.cartao THEN x.vlr_to_cupom ELSE 0 END,
       CASE WHEN n.cancelado THEN 1 ELSE 0 END,
       pg_temp.uuid_demo('nf/' || n.cd_filial || '/' || n.cd_ctr), n.tp_cupom_nao_fiscal, 1
  FROM demo_nf n
  JOIN demo_nf_valor x ON x.cd_filial = n.cd_filial AND x.cd_ctr = n.cd_ctr;

INSERT INTO pdv_cupom_nao_fiscal_rec_fatura (cd_emp, cd_filial, cd_cx, cd_ctr, nrfatura, vlr_tot_recbto)
SELECT 1, cd_filial, cd_cx, cd_ctr, nrfatura, vlr_tot_recbto FROM demo_fatura;

-- Sales made from a quote with a medical prescription.
INSERT INTO pdv_vd_orc (cd_emp, cd_filial, cd_vd, cd_orc)
SELECT 1, cd_filial, cd_vd, cd_vd FROM demo_venda WHERE receita;
INSERT INTO est_orc_glb_medico (cd_emp, cd_filial, nr_orc, cd_medico_rec)
SELECT 1, cd_filial, cd_vd, 10000 + (pg_temp.h(k, 27) % 90000)::integer FROM demo_venda WHERE receita;
COMMIT;

ANALYZE;
