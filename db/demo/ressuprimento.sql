-- Replenishment check-out demo: branch 1 (head office) products with storage
-- addresses, stock and bar codes, and replenishments to stores 2 and 3 in
-- every state the check-out window shows. Run after gera_central.sql into the
-- demo central database. Like every demo file it adds rows of its own (branch
-- 1's product rows, its bar codes, replenishments 5001 to 5007) and deletes
-- nobody's: it runs once on a freshly filled database (scripts/demo; recriar
-- refills it all).
\set ON_ERROR_STOP 1

-- GTIN check digit of a code without it.
CREATE FUNCTION pg_temp.dv(codigo text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT codigo || ((10 - sum(substr(reverse(codigo), i, 1)::int * CASE WHEN i % 2 = 1 THEN 3 ELSE 1 END) % 10) % 10)::text
    FROM generate_series(1, length(codigo)) AS i
$$;

UPDATE prc_emp SET ign_cd_prod_int = 1 WHERE cd_emp = 1;  -- bar code, then product code

-- More merchandise, so that one replenishment has about forty items.
INSERT INTO est_prod (cd_emp, cd_prod, ds_prod, flag_prod_kit, apres_emb_cp, apres_qt_cp)
SELECT 1, n, 'GENERICO LINHA ' || lpad((n - 100)::text, 2, '0') || ' 30 COMP', 0, 1, 12
  FROM generate_series(101, 130) AS n;

UPDATE est_prod SET qt_uni_ressuprimento = CASE WHEN cd_prod % 3 = 0 THEN 6 ELSE 12 END WHERE cd_emp = 1;
UPDATE est_prod SET plu_prod = (500 + cd_prod)::text WHERE cd_emp = 1 AND cd_prod <= 10;

INSERT INTO est_prod_prt (cd_emp, cd_prt, ds_prt) VALUES
    (1, 1, 'CORREDOR A'), (1, 2, 'CORREDOR B'), (1, 3, 'CORREDOR C'), (1, 4, 'CORREDOR D');
INSERT INTO est_prod_gvt (cd_emp, cd_gvt, ds_gvt)
SELECT 1, n, 'GAV ' || lpad(n::text, 2, '0') FROM generate_series(1, 8) AS n;

-- Every product of branch 1 has an address except 17 (FIO DENTAL 50M): it is
-- never listed in a check-out.
INSERT INTO est_prod_cpl (cd_emp, cd_filial, cd_prod, qt_est, gav, prat)
SELECT 1, 1, cd_prod, 40 + (cd_prod * 7) % 200, 1 + cd_prod % 8, 1 + cd_prod % 4
  FROM est_prod WHERE cd_emp = 1 AND cd_prod <> 17;
INSERT INTO est_prod_cpl (cd_emp, cd_filial, cd_prod, qt_est) VALUES (1, 1, 17, 80);

-- A unit EAN-13 each (789 + product code), a 14-digit closed-box code
-- (1 + the unit code's first twelve digits), an EAN-8 for product 3 and one
-- EAN-13 shared by products 1 and 2.
INSERT INTO est_prod_cd_barra (cd_emp, cd_prod, cd_barra, ean_caixa_fechada)
SELECT 1, cd_prod, pg_temp.dv('789' || lpad(cd_prod::text, 9, '0')), 0 FROM est_prod WHERE cd_emp = 1;
INSERT INTO est_prod_cd_barra (cd_emp, cd_prod, cd_barra, ean_caixa_fechada)
SELECT 1, cd_prod, pg_temp.dv('1789' || lpad(cd_prod::text, 9, '0')), 1 FROM est_prod WHERE cd_emp = 1;
INSERT INTO est_prod_cd_barra (cd_emp, cd_prod, cd_barra, ean_caixa_fechada) VALUES
    (1, 3, '0000012345670', 0),
    (1, 1, pg_temp.dv('789999000001'), 0), (1, 2, pg_temp.dv('789999000001'), 0);

-- Replenishments from branch 1:
--   5001 to store 2, 6 items, to check        5002 to store 3, 40 items, to check
--   5003 to store 2, with product 17 (no shelf: can never pass)
--   5004 pre-invoice (status 1)                5005 invoiced (status 2)
--   5006 released (its newest phase confirmed) 5007 with another user's open phase
INSERT INTO est_prod_transf (cd_emp, cd_filial, cd_ctr, cd_fil_dest, cd_fil_orig, dt_transf, dt_cad, sts_transf,
                             tp_transf, flag_caixa_fechada, qtde_volumes)
SELECT 1, 1, c, CASE WHEN c IN (5002, 5005) THEN 3 ELSE 2 END, 1, current_date, current_date,
       CASE c WHEN 5004 THEN 1 WHEN 5005 THEN 2 ELSE 0 END, 1, 0, 0
  FROM generate_series(5001, 5007) AS c;

INSERT INTO est_prod_transf_it (cd_emp, cd_filial, cd_ctr, cd_prod, qt_sol, qt_at) VALUES
    (1, 1, 5001, 1, 2, 2), (1, 1, 5001, 2, 1, 1), (1, 1, 5001, 3, 3, 3), (1, 1, 5001, 4, 12, 12),
    (1, 1, 5001, 5, 1, 1), (1, 1, 5001, 6, 2, 2),
    (1, 1, 5003, 15, 2, 2), (1, 1, 5003, 16, 1, 1), (1, 1, 5003, 17, 4, 4),
    (1, 1, 5004, 7, 3, 3), (1, 1, 5004, 8, 1, 1),
    (1, 1, 5005, 9, 2, 2), (1, 1, 5005, 10, 1, 1),
    (1, 1, 5006, 11, 1, 1), (1, 1, 5006, 12, 2, 2),
    (1, 1, 5007, 13, 2, 2), (1, 1, 5007, 14, 1, 1);
INSERT INTO est_prod_transf_it (cd_emp, cd_filial, cd_ctr, cd_prod, qt_sol, qt_at)
SELECT 1, 1, 5002, cd_prod, 1 + cd_prod % 3, 1 + cd_prod % 3
  FROM est_prod WHERE cd_emp = 1 AND cd_prod <> 17 AND ds_prod NOT LIKE 'SERVICO%'
 ORDER BY cd_prod LIMIT 40;

-- 5006: user 10 counted both items and confirmed; 5007: user 1 counted one item, not confirmed.
INSERT INTO est_prod_transf_conf_fases (cd_controle, cd_emp, cd_ctr_fases, cd_filial, cd_ctr, cd_usu, dt_conf_fases,
                                        hr_ini, hr_fim) OVERRIDING SYSTEM VALUE VALUES
    (1, 1, 1, 1, 5006, 10, current_date, localtimestamp(0) - interval '25 minutes', localtimestamp(0) - interval '21 minutes'),
    (2, 1, 2, 1, 5007, 1, current_date, localtimestamp(0) - interval '9 minutes', localtimestamp(0) - interval '8 minutes');
SELECT setval(pg_get_serial_sequence('est_prod_transf_conf_fases', 'cd_controle'), 2);
INSERT INTO est_prod_transf_conf_fases_itens (cd_emp, cd_ctr_fases, cd_prod, qtde_prod_conf, cd_controle) VALUES
    (1, 1, 11, 1, 1), (1, 1, 12, 2, 1), (1, 2, 13, 2, 2);
INSERT INTO est_prod_transf_conf (cd_emp, cd_ctr_fases, cd_usu, dt_conf, cd_controle) VALUES (1, 1, 10, current_date, 1);
INSERT INTO est_prod_transf_lacre (cd_emp, cd_filial, cd_ctr, nr_lacre, cd_usu, dt_cad) VALUES
    (1, 1, 5006, '000123', 10, current_date);
UPDATE est_prod_transf SET qtde_volumes = 1 WHERE cd_ctr = 5006;
