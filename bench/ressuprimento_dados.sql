-- Data of bench_ressuprimento: :produtos products with a unit and a
-- closed-box bar code each, addresses and stock at branch 1, and replenishment
-- :ressuprimento of 2,000 items. Run into a database built from db/central.
\set ON_ERROR_STOP 1
CREATE FUNCTION pg_temp.dv(c text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT c || ((10 - sum(substr(reverse(c), i, 1)::int * CASE WHEN i % 2 = 1 THEN 3 ELSE 1 END) % 10) % 10)::text
    FROM generate_series(1, length(c)) AS i $$;
INSERT INTO prc_emp (cd_emp, ign_cd_prod_int) VALUES (1, 1);
INSERT INTO prc_filial (cd_emp, cd_filial, nm_fant) VALUES (1, 1, 'MATRIZ'), (1, 2, 'LOJA');
INSERT INTO glb_usu (cd_usu, nm_usu) VALUES (10, 'BENCH');
INSERT INTO est_prod_gvt SELECT 1, n, 'GAV ' || n FROM generate_series(1, 20) n;
INSERT INTO est_prod_prt SELECT 1, n, 'PRT ' || n FROM generate_series(1, 20) n;
INSERT INTO est_prod (cd_emp, cd_prod, ds_prod, qt_uni_ressuprimento)
SELECT 1, n, 'PRODUTO ' || n, 12 FROM generate_series(1, :produtos) n;
INSERT INTO est_prod_cd_barra (cd_emp, cd_prod, cd_barra, ean_caixa_fechada)
SELECT 1, n, pg_temp.dv('789' || lpad(n::text, 9, '0')), 0 FROM generate_series(1, :produtos) n;
INSERT INTO est_prod_cd_barra (cd_emp, cd_prod, cd_barra, ean_caixa_fechada)
SELECT 1, n, pg_temp.dv('1789' || lpad(n::text, 9, '0')), 1 FROM generate_series(1, :produtos) n;
INSERT INTO est_prod_cpl (cd_emp, cd_filial, cd_prod, qt_est, gav, prat)
SELECT 1, 1, n, 100, 1 + n % 20, 1 + (n / 20) % 20 FROM generate_series(1, :produtos) n;
INSERT INTO est_prod_transf (cd_emp, cd_filial, cd_ctr, cd_fil_dest, dt_transf, sts_transf)
VALUES (1, 1, :ressuprimento, 2, current_date, 0);
INSERT INTO est_prod_transf_it (cd_emp, cd_filial, cd_ctr, cd_prod, qt_sol, qt_at)
SELECT 1, 1, :ressuprimento, n * 150, 100000, 100000 FROM generate_series(1, 2000) n;
-- a settled database, as autovacuum keeps it: statistics and visibility map
-- up to date (and no vacuum starting in the middle of the measures)
VACUUM ANALYZE;
