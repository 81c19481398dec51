-- Demo of the replenishment print service and the active-principle merge.
-- Run by scripts/demo at every start: the replenishments of today are added
-- once per calendar day (codes YDDDk: last digit of the year, day of the
-- year, k = 1..5), never printed, so that
-- "tarimo-servico-impressao --uma-vez --pdf PASTA" always has lists to print.

INSERT INTO est_prod_un_med (cd_emp, cd_ctr_un, ds_un) VALUES (1, 91, 'UN'), (1, 92, 'CX')
ON CONFLICT DO NOTHING;
INSERT INTO est_prod_curva_sigla (cd_emp, cd_sigla, ds_sigla) VALUES (1, 'A', 'A'), (1, 'B', 'B'), (1, 'C', 'C')
ON CONFLICT DO NOTHING;
INSERT INTO est_prod_gvt (cd_emp, cd_gvt, ds_gvt) VALUES (1, 901, 'GAVETA 01'), (1, 902, 'GAVETA 02'), (1, 903, 'GAVETA 03')
ON CONFLICT DO NOTHING;
INSERT INTO est_prod_prt (cd_emp, cd_prt, ds_prt) VALUES (1, 901, 'PRATELEIRA A'), (1, 902, 'PRATELEIRA B')
ON CONFLICT DO NOTHING;
INSERT INTO est_prod_fabric (cd_fabric, nm_fabric) VALUES (901, 'LABORATORIO ALFA'), (902, 'COSMETICOS BETA')
ON CONFLICT DO NOTHING;

-- Products 91001-91090: medicines, perfumes (91081-91085) and two without a
-- manufacturer (91089, 91090).
INSERT INTO est_prod (cd_emp, cd_prod, ds_prod, cd_un_vd, cd_fabric, qt_uni_ressuprimento)
SELECT 1, 91000 + g,
       CASE WHEN g BETWEEN 81 AND 85 THEN 'COLONIA DEMO ' ELSE 'MEDICAMENTO DEMO ' END || lpad(g::text, 3, '0'),
       CASE WHEN g % 7 = 0 THEN 92 ELSE 91 END,
       CASE WHEN g >= 89 THEN NULL WHEN g BETWEEN 81 AND 85 THEN 902 ELSE 901 END,
       CASE WHEN g % 5 = 0 THEN 12 ELSE 0 END
FROM generate_series(1, 90) g
ON CONFLICT DO NOTHING;
INSERT INTO est_prod_est_arv_mercadologica (cd_emp, cd_prod, cd_arv_merc_linha)
SELECT 1, 91000 + g, CASE WHEN g BETWEEN 81 AND 85 THEN 6 ELSE 1 END FROM generate_series(1, 90) g ON CONFLICT DO NOTHING;
INSERT INTO est_prod_cd_barra (cd_emp, cd_prod, cd_barra)
SELECT 1, 91000 + g, '78990000' || lpad(g::text, 5, '0') FROM generate_series(1, 90) g ON CONFLICT DO NOTHING;
INSERT INTO est_prod_cpl (cd_emp, cd_filial, cd_prod, cd_sigla, gav, prat)
SELECT 1, 1, 91000 + g, (ARRAY['A', 'B', 'C'])[1 + g % 3], 901 + g % 3, 901 + g % 2
FROM generate_series(1, 90) g ON CONFLICT DO NOTHING;

-- Today's replenishments from the head office (branch 1):
--   YDDD1 kind 1 to store 2, 6 items, one closed box
--   YDDD2 kind 0 to store 3, 4 items
--   YDDD3 kind 0 to store 2, perfumery (line 6), 5 perfumes
--   YDDD4 kind 1 to store 3, only products without a manufacturer: marked, nothing printed
--   YDDD5 kind 1 to store 2, 80 items: two pages
CREATE TEMP TABLE demo_transf AS
SELECT (extract(year FROM current_date)::integer % 10) * 100000 + extract(doy FROM current_date)::integer * 10 + k
       AS cd_ctr, k
FROM generate_series(1, 5) k;

INSERT INTO est_prod_transf (cd_emp, cd_filial, cd_ctr, dt_cad, tp_transf, flag_caixa_fechada, cd_fil_orig, cd_fil_dest)
SELECT 1, 1, cd_ctr, current_date, CASE WHEN k IN (1, 4, 5) THEN 1 ELSE 0 END, CASE WHEN k = 1 THEN 1 ELSE 0 END,
       1, CASE WHEN k IN (2, 4) THEN 3 ELSE 2 END
FROM demo_transf
ON CONFLICT DO NOTHING;

INSERT INTO est_prod_transf_it (cd_emp, cd_filial, cd_ctr, cd_prod, qt_sol, qt_at)
SELECT 1, 1, t.cd_ctr, 91000 + g, 2 + g % 30, 2 + g % 30
FROM demo_transf t
JOIN LATERAL (
    SELECT g FROM generate_series(1, 90) g
    WHERE (t.k = 1 AND g BETWEEN 1 AND 6) OR (t.k = 2 AND g BETWEEN 10 AND 13)
       OR (t.k = 3 AND g BETWEEN 81 AND 85) OR (t.k = 4 AND g IN (89, 90)) OR (t.k = 5 AND g <= 80)
) p ON true
ON CONFLICT DO NOTHING;

INSERT INTO est_prod_transf_est_prod_sc (cd_emp, cd_filial, cd_ctr, cd_sc)
SELECT 1, 1, cd_ctr, 6 FROM demo_transf WHERE k = 3
ON CONFLICT DO NOTHING;

DROP TABLE demo_transf;

-- Active principles: 901 DIPIRONA and 902 DIPIRONA SODICA are the same
-- substance; product 91001 is linked to both. Merge with Manter 901,
-- Retirar 902.
INSERT INTO est_prod_princ_ativos (cd_princ_ativos, ds_princ_ativos)
VALUES (901, 'DIPIRONA'), (902, 'DIPIRONA SODICA'), (903, 'PARACETAMOL')
ON CONFLICT DO NOTHING;
INSERT INTO est_prod_princ_ativos_est_prod (cd_emp, cd_princ_ativos, cd_prod)
VALUES (1, 901, 91001), (1, 902, 91001), (1, 902, 91002), (1, 902, 91003), (1, 903, 91004)
ON CONFLICT DO NOTHING;
