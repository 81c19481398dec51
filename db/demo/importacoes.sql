-- Demo rows for the imports and maintenance windows: merchandise lines and
-- parameter groups matching db/../shared/fixtures/access/curva_parametros.mdb
-- (with look-alike groups a LIKE would hit), and service orders for each case
-- of the reversal, one of them sharing its billing with another order.

-- The accounting demo may have made some of these lines already: only the
-- missing descriptions are added, under codes of their own.
INSERT INTO est_arv_merc_linha (cd_emp, cd_arv_merc_linha, ds_arv_merc_linha)
SELECT 1, v.codigo, v.descricao
  FROM (VALUES (101, 'MEDICAMENTOS'), (102, 'PERFUMARIA'), (103, 'HIGIENE PESSOAL'), (104, 'LINHA_ESPECIAL'),
               (105, 'DESCONTO 10%'), (106, 'GENERICOS')) AS v (codigo, descricao)
 WHERE NOT EXISTS (SELECT 1 FROM est_arv_merc_linha l WHERE l.cd_emp = 1 AND l.ds_arv_merc_linha = v.descricao);
INSERT INTO est_arv_md_f_grp_param (cd_grp_param, ds_grp_param, emax, eseg) VALUES
    (1, 'MEDICAMENTOS - A -  VENDAS 10', 0, 0), (2, 'MEDICAMENTOS - B -  VENDAS 10', 0, 0),
    (3, 'PERFUMARIA - A -  VENDAS 10', 0, 0), (4, 'HIGIENE PESSOAL - C -  VENDAS 10', 0, 0),
    (5, 'GENERICOS - AA -  VENDAS 10', 0, 0), (6, 'GENERICOS - D -  VENDAS 10', 0, 0),
    (7, 'MEDICAMENTOS - A -  VENDAS 20', 0, 0), (8, 'PERFUMARIA - B -  VENDAS 20', 0, 0),
    (9, 'HIGIENE PESSOAL - B -  VENDAS 20', 0, 0),
    (10, 'LINHAXESPECIAL - C -  VENDAS 20', 1, 1),      -- look-alike of LINHA_ESPECIAL
    (11, 'LINHA_ESPECIAL - C -  VENDAS 20', 0, 0),
    (12, 'DESCONTO 10 PORCENTO - D -  VENDAS 20', 1, 1), -- look-alike of DESCONTO 10%
    (13, 'DESCONTO 10% - D -  VENDAS 20', 0, 0),
    (14, 'MEDICAMENTOS - AA -  VENDAS POLO ESP.', 0, 0), (15, 'GENERICOS - A -  VENDAS POLO ESP.', 0, 0),
    (16, 'LINHA_ESPECIAL - A -  VENDAS POLO ESP.', 0, 0), (17, 'DESCONTO 10% - B -  VENDAS POLO ESP.', 0, 0),
    (18, 'HIGIENE PESSOAL - D -  VENDAS POLO ESP.', 0, 0),
    (19, 'MEDICAMENTOS - AA -  VENDAS POLO ESP', 1, 1);  -- without the point: not the band's group

-- Service orders of 2026 (client 100): 1 no billing; 2 its own billing 500;
-- 3 billing started (ST_OS 1); 4 billing finished (ST_OS 2); 5 and 6 share
-- billing 600 (both refused); number 1 also exists in 2025.
INSERT INTO serv_os (cd_os, ano_os, cd_emp, cd_cli, st_os, vlr_serv_liq, vlr_pecas_liq) VALUES
    (1, 2026, 1, 100, 0, 150.00, 89.90), (2, 2026, 1, 100, 0, 320.00, 0), (3, 2026, 1, 100, 1, 80.00, 12.50),
    (4, 2026, 1, 100, 2, 45.00, 0), (5, 2026, 1, 100, 0, 60.00, 30.00), (6, 2026, 1, 100, 0, 75.00, 0),
    (1, 2025, 1, 100, 0, 99.00, 0);
INSERT INTO serv_os_servico (cd_os, ano_os, cd_serv)
SELECT cd_os, ano_os, 1 FROM serv_os;
INSERT INTO serv_os_fun (cd_os, ano_os, cd_fun)
SELECT cd_os, ano_os, 1 FROM serv_os;
INSERT INTO serv_os_serv_orc (cd_os, ano_os, nr_seq)
SELECT cd_os, ano_os, 1 FROM serv_os;
INSERT INTO serv_fat (cd_fat, dt_fat) VALUES (500, '2026-11-20'), (600, '2026-11-21');
INSERT INTO serv_fat_os (cd_fat, cd_os, ano_os) VALUES (500, 2, 2026), (600, 5, 2026), (600, 6, 2026);
INSERT INTO serv_fat_est_nf_sai (cd_fat, nr_nf) VALUES (500, 7001), (600, 7002);
INSERT INTO serv_fat_rc_deb (cd_fat, ano, cd_deb) VALUES (500, 2026, 1), (600, 2026, 2);
INSERT INTO serv_fat_req (cd_fat, ano_os, cd_req) VALUES (500, 2026, 1), (600, 2026, 2);
