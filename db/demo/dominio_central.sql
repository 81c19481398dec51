-- Domínio export demo: what the export of branch 2 for November 2026 reads,
-- on top of gera_central.sql (run after it, into the same database):
--   psql -v ON_ERROR_STOP=1 -f dominio_central.sql
-- Every record type and option has rows: clients in and out of the state,
-- situations 000/060/040/041 at rates 7, 12 and 18, the services (ISS), a
-- dozen invoices (two sharing a number in two series, one to a supplier, one
-- to branch 3), and a closing of the inactive cash desk 05 on 10/11 without
-- movement. The other day closings are the SPED demo's (sped_central.sql),
-- gaps included: the export warns about the days they leave out.
-- Like every demo file it adds rows of its own and deletes nobody's: it runs
-- once on a freshly filled database (scripts/demo; recriar refills it all).
\set ON_ERROR_STOP 1
SET client_min_messages = warning;

-- Places -----------------------------------------------------------------------
INSERT INTO glb_pais (cd_pais, cd_pais_sintegra, ds_pais) VALUES (1, '1058', 'BRASIL');
INSERT INTO glb_cid (cd_cid, ds_cid, uf) VALUES (3, 'RIO DE JANEIRO', 'RJ');
UPDATE glb_cid SET cd_pais = 1;
INSERT INTO glb_municipio (cd_municipio, cod_municipio_sintegra, ds_municipio) VALUES
    (1, '3550308', 'SAO PAULO'), (2, '3509502', 'CAMPINAS'), (3, '3304557', 'RIO DE JANEIRO');
INSERT INTO glb_cid_glb_municipio (cd_cid, cd_municipio) VALUES (1, 1), (2, 2), (3, 3);

UPDATE prc_filial SET
    cgc = '12.345.678/000' || cd_filial || '-' || lpad((cd_filial * 17 % 100)::text, 2, '0'),
    end_fililal = 'AVENIDA PAULISTA, ' || (1000 + cd_filial), bairro = 'BELA VISTA', insc_est = '11122233' || cd_filial,
    insc_muni = '4445556' || cd_filial, tel = coalesce(tel, '(11) 3000-000' || cd_filial),
    fax = '(11) 3000-100' || cd_filial, cep = '01310-10' || cd_filial, email = 'loja' || cd_filial || '@tarimo.com.br',
    dt_ini_sistema = DATE '2011-06-30', cd_cid = 1;
INSERT INTO prc_filial_cnt_ctb (cd_emp, cd_filial, cd_ctb_cnt, cd_ctb_cnt_red) VALUES (1, 3, '1.1.3.03', '303');

-- Clients and suppliers: agreement clients ending in 7 live in Rio de Janeiro.
UPDATE rc_cli SET
    cgc_cpf = coalesce(cgc_cpf, '00000000000'), end_cli = 'RUA DAS FLORES, ' || cd_cli, bairro = 'CENTRO',
    cep = '13010-000', insc_est = 'ISENTO', insc_muni = '', suframa = '', ddd_tel = '(19)',
    tel = '9' || lpad(cd_cli::text, 7, '0'), fax = '', dt_cad = DATE '2020-01-02', contribuinte = 0;
UPDATE rc_cli SET cd_cid = 3, ddd_tel = '(21)', cep = '20010-000', insc_est = '8' || lpad(cd_cli::text, 7, '0'),
                  contribuinte = 1
 WHERE cd_cli >= 100 AND cd_cli % 10 = 7;
INSERT INTO rc_cli_cnt_ctb (cd_emp, cd_cli, cd_ctb_cnt, cd_ctb_cnt_red)
SELECT 1, cd_cli, '1.1.2.' || lpad(cd_cli::text, 4, '0'), '2' || lpad(cd_cli::text, 4, '0')
  FROM rc_cli WHERE cd_cli >= 100 AND cd_cli % 3 = 0;

UPDATE pg_forn SET end_forn = 'RODOVIA ANHANGUERA KM ' || (10 * cd_forn), bairro_forn = 'DISTRITO INDUSTRIAL',
                   insc_est = '55566677' || cd_forn, insc_muni = NULL, tel = '(11) 4000-000' || cd_forn,
                   fax = '(11) 4000-100' || cd_forn, dt_cad = DATE '2015-03-01', cep = '07000-00' || cd_forn,
                   email = 'fiscal' || cd_forn || '@fornecedor.com.br';
INSERT INTO pg_forn_cnt_ctb (cd_emp, cd_forn, cd_ctb_cnt, cd_ctb_cnt_red)
SELECT 1, cd_forn, '2.1.1.' || cd_forn, '31' || cd_forn FROM pg_forn;

-- Products ----------------------------------------------------------------------
INSERT INTO est_prod_un_med (cd_emp, cd_ctr_un, ds_un) VALUES (1, 1, 'UN'), (1, 2, 'CX'), (1, 3, 'FR');
UPDATE est_prod SET cd_un_vd = CASE WHEN ds_prod LIKE 'SERVICO%' THEN 1 ELSE 1 + cd_prod % 3 END,
                    nr_ncm = CASE WHEN ds_prod LIKE 'SERVICO%' THEN NULL ELSE '3004' || lpad((cd_prod * 37 % 10000)::text, 4, '0') END,
                    apres_qt_vd = CASE WHEN cd_prod % 4 = 0 THEN 12 ELSE 1 END,
                    pis_cofins = CASE WHEN cd_prod % 2 = 0 AND ds_prod NOT LIKE 'SERVICO%' THEN 1 ELSE 0 END;
INSERT INTO est_prod_cpl (cd_emp, cd_filial, cd_prod, tp_prod, sld_ini, vlr_cons, qt_est, sts_prod)
SELECT 1, f, cd_prod, CASE WHEN ds_prod LIKE 'SERVICO%' THEN 10 WHEN cd_prod % 11 = 0 THEN 7 ELSE 0 END, 0,
       round(2.00 + (cd_prod * 131 % 5000) / 100.0, 2), (cd_prod * 7 % 40) - 5, 0
  FROM est_prod CROSS JOIN (VALUES (2), (3)) b(f);
INSERT INTO est_prod_cd_barra (cd_emp, cd_prod, cd_barra)
SELECT 1, cd_prod, '789' || lpad((cd_prod * 7919)::text, 10, '0') FROM est_prod WHERE ds_prod NOT LIKE 'SERVICO%';
INSERT INTO est_arv_merc_linha (cd_emp, cd_arv_merc_linha, ds_arv_merc_linha) VALUES
    (1, 1, 'MEDICAMENTOS'), (1, 2, 'GENERICOS'), (1, 3, 'HIGIENE E BELEZA'), (1, 4, '10');
INSERT INTO est_prod_est_arv_mercadologica (cd_emp, cd_prod, cd_arv_merc_linha)
SELECT 1, cd_prod, CASE WHEN ds_prod LIKE 'SERVICO%' THEN 4 ELSE 1 + cd_prod % 3 END FROM est_prod;

-- Coupon items: situations and rates by product (services keep theirs).
UPDATE pdv_vd_it i SET
    cd_trib_fc = CASE i.cd_prod % 10 WHEN 0 THEN '060' WHEN 1 THEN '040' WHEN 2 THEN '041' ELSE '000' END,
    tx_icms_it = CASE WHEN i.cd_prod % 10 IN (0, 1, 2) THEN 0
                      ELSE (ARRAY[7, 12, 18])[1 + i.cd_prod % 3] END
  FROM est_prod p
 WHERE p.cd_emp = i.cd_emp AND p.cd_prod = i.cd_prod AND p.ds_prod NOT LIKE 'SERVICO%';

-- Accounting ------------------------------------------------------------------------
INSERT INTO ctb_hist (cd_hist, ds_hist) VALUES (0, 'VENDA DE MERCADORIAS'), (1, 'PRESTACAO DE SERVICOS'),
    (2, 'TRANSFERENCIA ENTRE FILIAIS');
INSERT INTO ctb_centro_custo (cd_centro_ctb, ds_centro_ctb) VALUES (1, 'ADMINISTRACAO'), (2, 'LOJA CENTRO'),
    (3, 'LOJA JARDINS');
INSERT INTO ctb_centro_grp (cd_grp, ds_grp) VALUES (1, 'VAREJO'), (2, 'SERVICOS FARMACEUTICOS');
INSERT INTO glb_impostos (cd_imposto, tipo_imposto, perc_imp) VALUES (1, 1, 1.65), (2, 2, 7.6);

UPDATE glb_nt_op SET cd_nt_op_fc = '5.102', flag_canc = 0, flag_desc = 0 WHERE cd_nt_op = 5102;
UPDATE glb_nt_op SET cd_nt_op_fc = '1.102', flag_canc = 0, flag_desc = 0 WHERE cd_nt_op = 1102;
INSERT INTO glb_nt_op (cd_nt_op, ds_nt_op, tp_transa, cd_nt_op_fc, flag_canc, flag_desc) VALUES
    (6102, 'VENDA FORA DO ESTADO', 1, '6.102', 0, 0), (5405, 'VENDA COM SUBSTITUICAO', 1, '5.405', 0, 0),
    (6405, 'VENDA COM SUBSTITUICAO FORA', 1, '6.405', 0, 0), (5152, 'TRANSFERENCIA', 1, '5.152', 0, 0),
    (5202, 'DEVOLUCAO DE COMPRA', 1, '5.202', 0, 0), (9001, 'CANCELAMENTOS ECF', 1, NULL, 1, 0),
    (9002, 'DESCONTOS ECF', 1, NULL, 0, 1);
INSERT INTO ctb_dominio_acumulador (cd_acumulador, ds_acumulador) VALUES
    (1, 'VENDAS NO ESTADO'), (2, 'VENDAS FORA DO ESTADO'), (3, 'VENDAS ST NO ESTADO'), (4, 'VENDAS ST FORA'),
    (5, 'TRANSFERENCIAS'), (6, 'DEVOLUCOES'), (7, 'CANCELAMENTOS'), (8, 'DESCONTOS');
INSERT INTO ctb_dominio_acumulador_glb_nt_op (cd_acumulador, cd_nt_op) VALUES
    (1, 5102), (2, 6102), (3, 5405), (4, 6405), (5, 5152), (6, 5202), (7, 9001), (8, 9002);

-- Fiscal printers, and the inactive cash desk 05's closing without movement ------------------
UPDATE pdv_cx SET mdl_imp_fc = CASE cd_cx WHEN 3 THEN 'MP-2100 TH FI' ELSE 'MP-4000 TH FI' END;
INSERT INTO pdv_cx (cd_emp, cd_filial, cd_cx, nm_term, sts_pdv, nr_serie_imp, mdl_imp_fc)
VALUES (1, 2, 5, 'CAIXA 05', 1, 'BE091010100011200005', 'MP-4000 TH FI');
INSERT INTO pdv_mapa_resumo (cd_emp, cd_filial, cd_ctr, cd_cx, dt_ecf, cont_red_z, cont_ord_op_ini, cont_ord_op_fin,
                             cont_reinicio, coo_reducao_z, vlr_gt_ini, vlr_gt_fin, vlr_vend_bruta, dt_cad, cd_usu)
VALUES (1, 2, 90001, 5, DATE '2026-11-10', 12, 40, 40, 1, 41, 5000, 5000, 0, DATE '2026-11-10', 1);

-- Invoices ------------------------------------------------------------------------------
INSERT INTO est_nf_serie (cd_nf_serie, serie, ds_serie) VALUES (1, '1', 'SERIE 1'), (2, '2', 'SERIE 2');
-- g 1..12: clients in the state, clients in Rio de Janeiro (out of state), supplier 1
-- (a return) and branch 3 (a transfer); 11 and 12 share the number 3011.
CREATE TEMP TABLE dominio_nf AS
SELECT g AS cd_nf,
       CASE WHEN g = 12 THEN 3011 ELSE 3000 + g END AS nf_nf,
       CASE WHEN g = 12 THEN 2 ELSE 1 END AS cd_nf_serie,
       DATE '2026-11-01' + (2 * g) AS dt_emi_nf,
       CASE WHEN g = 9 THEN 1 WHEN g = 10 THEN 2 ELSE 0 END AS dest_orig,
       CASE WHEN g = 9 THEN 1 WHEN g = 10 THEN 3 WHEN g % 3 = 0 THEN 107 + 10 * ((g / 3) % 3) ELSE 100 + g END AS cd_cli
  FROM generate_series(1, 12) g;
INSERT INTO est_nf_sai (cd_emp, cd_filial, cd_nf, nf_nf, serie, cd_nf_serie, espc, cd_nt_op_fc, dt_emi_nf, dt_cad,
                        cd_cli, dest_orig, vlr_nf, tp_frete, vlr_frete, vlr_tot_prod, vlr_icms_subs, subs_trib,
                        insc_est, insc_muni, obs1, obs2, obs3, obs4, vlr_icms, vlr_isento, vlr_outros, vlr_base_icms,
                        uf, cgc_cpf, cd_cid)
SELECT 1, 2, n.cd_nf, n.nf_nf, s.serie, n.cd_nf_serie, 'NFE',
       CASE n.dest_orig WHEN 1 THEN '5.202' WHEN 2 THEN '5.152' ELSE CASE WHEN c.uf = 'SP' THEN '5.102' ELSE '6.102' END END,
       n.dt_emi_nf, n.dt_emi_nf, n.cd_cli, n.dest_orig, 0, 0, CASE WHEN n.cd_nf % 4 = 0 THEN 15.00 ELSE 0 END, 0, 0, 0,
       d.insc_est, coalesce(d.insc_muni, ''), 'PEDIDO ' || (500 + n.cd_nf), NULL,
       CASE WHEN n.cd_nf = 5 THEN 'ENTREGA NO BALCAO' END, NULL, 0, 0, 0, 0, c.uf, d.cgc_cpf, d.cd_cid
  FROM dominio_nf n
  JOIN est_nf_serie s ON s.cd_nf_serie = n.cd_nf_serie
  JOIN LATERAL (SELECT cgc_cpf, insc_est, insc_muni, cd_cid FROM rc_cli WHERE n.dest_orig = 0 AND cd_cli = n.cd_cli
                UNION ALL SELECT cgc_cpf, insc_est, insc_muni, cd_cid FROM pg_forn WHERE n.dest_orig = 1 AND cd_forn = n.cd_cli
                UNION ALL SELECT cgc, insc_est, insc_muni, cd_cid FROM prc_filial WHERE n.dest_orig = 2 AND cd_filial = n.cd_cli) d ON true
  JOIN glb_cid c ON c.cd_cid = d.cd_cid;
INSERT INTO est_nf_sai_it (cd_emp, cd_filial, cd_nf, cd_it, cd_prod, qt_it, vlr_it, vlr_tot_it, vlr_desc_it, perc_ipi,
                           cd_trib_fc, aliq_icms, vlr_base_icms_it, vlr_base_subs, vlr_icms_it, lista_prod)
SELECT 1, 2, n.cd_nf, k, p.cd_prod, k + 1, pr.vlr, (k + 1) * pr.vlr, 0, CASE WHEN n.cd_nf = 9 THEN 5 ELSE 0 END,
       CASE WHEN p.cd_prod % 10 = 0 THEN '060' ELSE '000' END,
       CASE WHEN p.cd_prod % 10 = 0 THEN 0 ELSE (ARRAY[7, 12, 18])[1 + p.cd_prod % 3] END,
       CASE WHEN p.cd_prod % 10 = 0 THEN 0 ELSE (k + 1) * pr.vlr END, 0,
       CASE WHEN p.cd_prod % 10 = 0 THEN 0
            ELSE round((k + 1) * pr.vlr * (ARRAY[7, 12, 18])[1 + p.cd_prod % 3] / 100, 2) END, NULL
  FROM dominio_nf n
 CROSS JOIN generate_series(1, 1 + n.cd_nf % 3) k
  JOIN est_prod p ON p.cd_emp = 1 AND p.cd_prod = 3 + ((n.cd_nf * 5 + k * 3) % 30)
 CROSS JOIN LATERAL (SELECT round(4.90 + p.cd_prod * 1.10, 2) AS vlr) pr;
UPDATE est_nf_sai n SET
    vlr_tot_prod = t.total, vlr_nf = t.total + n.vlr_frete, vlr_icms = t.icms, vlr_base_icms = t.base
  FROM (SELECT cd_nf, sum(vlr_tot_it) AS total, sum(vlr_icms_it) AS icms, sum(vlr_base_icms_it) AS base
          FROM est_nf_sai_it GROUP BY cd_nf) t
 WHERE t.cd_nf = n.cd_nf;
-- The transfer also names the client who receives the goods.
INSERT INTO est_nf_sai_cpl (cd_emp, cd_filial, cd_nf, cd_dest, dest_orig) VALUES (1, 2, 10, 104, 0);
INSERT INTO est_nf_sai_nfe (cd_emp, cd_filial, cd_nf, nr_autorizador)
SELECT 1, 2, cd_nf, 135260000000000 + cd_nf FROM dominio_nf WHERE cd_nf % 2 = 1;
