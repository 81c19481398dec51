-- SPED demo (psql script, run on the demo central database after the other
-- central demo files, whose sales it summarises): the demo's summary maps, one
-- for every cash desk and day with sales, counters and grand total carried
-- from day to day, except the planted gaps of "Mapas não encontrados" (see
-- db/demo/README.md); the Domínio export warns about the same days. Branch
-- 999 exists centrally without store settings: the outside ERP keeps its
-- invoices apart. It adds rows of its own and deletes nobody's: it runs once
-- on a freshly filled database (scripts/demo; recriar refills it all).
SET client_min_messages = warning;

INSERT INTO prc_filial (cd_emp, cd_filial, nm_fant, nm_filial_lista, sts_filial)
VALUES (1, 999, 'DEPOSITO PROTHEUS', 'DEPOSITO PROTHEUS', 0) ON CONFLICT DO NOTHING;
INSERT INTO prc_grp_econ_prc_filial (cd_emp, cd_filial, cd_grp_econ) VALUES (1, 999, 1) ON CONFLICT DO NOTHING;
INSERT INTO glb_usu_filial (cd_emp, cd_filial, cd_usu) VALUES (1, 999, 1), (1, 999, 10) ON CONFLICT DO NOTHING;

-- Cash desk 04 of branch 2, inactive, sold on a few days only (central rows):
-- 05 and 06/11 with maps, nothing on 07 and 08/11, 09/11 without its map
-- (a missing day after days without sales), 10/11 a day of 0,00, 11/11 taxed
-- only at rate 0.
INSERT INTO pdv_cx (cd_emp, cd_filial, cd_cx, nm_term, sts_pdv, nr_serie_imp, mdl_imp_fc)
VALUES (1, 2, 4, 'CAIXA 04', 1, 'BE091010100011200004', 'MP-4000 TH FI');
INSERT INTO pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, dt_vd, vlr_vd, vlr_liq_vd, vlr_desc_itens, st_vd)
VALUES (1, 2, 9000001, 4, 1, '2026-11-05', 100.00, 100.00, 0, 0),
       (1, 2, 9000002, 4, 2, '2026-11-06', 80.00, 80.00, 2.00, 0),
       (1, 2, 9000003, 4, 3, '2026-11-09', 45.50, 45.50, 0, 0),
       (1, 2, 9000004, 4, 4, '2026-11-10', 0.00, 0.00, 0, 0),
       (1, 2, 9000005, 4, 5, '2026-11-11', 12.30, 12.30, 0, 0)
ON CONFLICT DO NOTHING;
INSERT INTO pdv_vd_it (cd_emp, cd_filial, cd_vd, cd_it, cd_prod, qt_it, vlr_it, tot_it, cd_trib_fc, tx_icms_it,
                       st_it, dt_vd)
VALUES (1, 2, 9000001, 1, 1, 1, 60.00, 60.00, '000', 18, 1, '2026-11-05'),
       (1, 2, 9000001, 2, 2, 1, 40.00, 40.00, '000', 12, 1, '2026-11-05'),
       (1, 2, 9000002, 1, 1, 1, 82.00, 82.00, '000', 18, 1, '2026-11-06'),
       (1, 2, 9000003, 1, 1, 1, 30.00, 30.00, '000', 18, 1, '2026-11-09'),
       (1, 2, 9000003, 2, 2, 1, 15.50, 15.50, '000', 7, 1, '2026-11-09'),
       (1, 2, 9000005, 1, 3, 1, 12.30, 12.30, '040', 0, 1, '2026-11-11')
ON CONFLICT DO NOTHING;

-- The gaps: cash desks and days with sales and no map.
CREATE TEMP TABLE demo_lacuna (cd_filial smallint, cd_cx smallint, dt_ecf date, motivo text);
INSERT INTO demo_lacuna VALUES
    (3, 2, '2026-11-01', 'primeiro mapa do caixa'),
    (2, 1, '2026-11-12', 'dois dias seguidos sem mapa'),
    (2, 1, '2026-11-13', 'dois dias seguidos sem mapa'),
    (2, 3, '2026-11-20', 'caixa sem redução Z (aviso da exportação Domínio)'),
    (2, 4, '2026-11-09', 'dia sem mapa depois de dias sem venda'),
    (2, 4, '2026-11-10', 'dia de 0,00'),
    (2, 4, '2026-11-11', 'dia tributado só na alíquota 0');

-- Every map from the view, continuing the cash desk's counters; numbered
-- from 1 in each branch (the Domínio demo's own closing is 90001).
CREATE TEMP TABLE demo_mapa AS
WITH dia AS (
    SELECT DISTINCT ON (cd_filial, cd_cx, dt_mov)
           cd_filial, cd_cx, dt_mov, coo_inicial, coo_final, vlr_venda_bruta, vlr_descontos, vlr_cancelamentos,
           vlr_contab, vlr_imposto, vlr_isentas, vlr_n_incidencia, vlr_subst_trib
      FROM v_pdv_vd_mapa_resumo_cx v
     WHERE cd_emp = 1
       AND NOT EXISTS (SELECT 1 FROM demo_lacuna l
                        WHERE l.cd_filial = v.cd_filial AND l.cd_cx = v.cd_cx AND l.dt_ecf = v.dt_mov)
     ORDER BY cd_filial, cd_cx, dt_mov
)
SELECT d.*,
       row_number() OVER (PARTITION BY cd_filial ORDER BY dt_mov, cd_cx) AS cd_ctr,
       99 + row_number() OVER (PARTITION BY cd_filial, cd_cx ORDER BY dt_mov) AS cont_red_z,
       50000.00 + coalesce(sum(vlr_venda_bruta) OVER (PARTITION BY cd_filial, cd_cx ORDER BY dt_mov
                                                      ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING), 0)
           AS vlr_gt_ini,
       (SELECT coalesce(sum(i.tot_it), 0) FROM pdv_vd v JOIN pdv_vd_it i
                 ON i.cd_emp = v.cd_emp AND i.cd_filial = v.cd_filial AND i.cd_vd = v.cd_vd
         WHERE v.cd_emp = 1 AND v.cd_filial = d.cd_filial AND v.cd_cx = d.cd_cx AND v.dt_vd = d.dt_mov
           AND v.st_vd = 0 AND i.st_it = 1 AND i.tipo_imposto = 1) AS vlr_issqn
  FROM dia d;

INSERT INTO pdv_mapa_resumo (cd_emp, cd_filial, cd_ctr, cd_cx, dt_ecf, cont_red_z, cont_ord_op_ini, cont_ord_op_fin,
                             cont_reinicio, coo_reducao_z, vlr_gt_ini, vlr_gt_fin, vlr_vend_bruta, vlr_desc, vlr_canc,
                             vlr_issqn, vlr_desc_issqn, vlr_cancel_issqn,
                             vlr_contab, vlr_icms, vlr_isentas, vlr_n_trib, vlr_base_icms_subs, dt_cad, cd_usu)
SELECT 1, cd_filial, cd_ctr, cd_cx, dt_mov, cont_red_z, coo_inicial, coo_final, 1, coo_final + 1, vlr_gt_ini,
       vlr_gt_ini + vlr_venda_bruta, vlr_venda_bruta, vlr_descontos, vlr_cancelamentos, vlr_issqn, 0, 0,
       vlr_contab, vlr_imposto, vlr_isentas, vlr_n_incidencia, vlr_subst_trib, dt_mov, 1
  FROM demo_mapa;

INSERT INTO pdv_mapa_resumo_cpl (cd_emp, cd_filial, cd_ctr, cd_totalizador_parcial, tx_icms, base_calc, tipo_imposto)
SELECT 1, m.cd_filial, m.cd_ctr,
       row_number() OVER (PARTITION BY m.cd_filial, m.cd_ctr ORDER BY v.tx_icms_it) - 1, v.tx_icms_it,
       v.vlr_tot_base, 0
  FROM demo_mapa m
  JOIN v_pdv_vd_mapa_resumo_cx v ON v.cd_emp = 1 AND v.cd_filial = m.cd_filial AND v.cd_cx = m.cd_cx
                                AND v.dt_mov = m.dt_mov
 WHERE v.tx_icms_it > 0 AND v.vlr_tot_base > 0;
