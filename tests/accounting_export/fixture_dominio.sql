-- Two days of branch 2 (SP) for the Domínio export tests.
INSERT INTO glb_cid (cd_cid, ds_cid, uf, cd_pais) VALUES (10, 'SAO PAULO', 'SP', 1), (20, 'RIO DE JANEIRO', 'RJ', 1);
INSERT INTO glb_pais (cd_pais, cd_pais_sintegra) VALUES (1, '1058');
INSERT INTO glb_municipio (cd_municipio, cod_municipio_sintegra) VALUES (100, '3550308'), (101, '3550309'), (200, '3304557');
INSERT INTO glb_cid_glb_municipio (cd_cid, cd_municipio) VALUES (10, 101), (10, 100), (20, 200);

INSERT INTO prc_filial (cd_emp, cd_filial, rz_filial, nm_fant, tel, cgc, end_fililal, bairro, insc_est, insc_muni,
                        fax, cep, email, dt_ini_sistema, cd_cid) VALUES
 (1, 2, 'DROGARIA TARIMO LTDA', 'TARIMO LOJA 2', '1133334444', '12.345.678/0002-90', 'RUA A, 100', 'CENTRO', '111',
  '222', '1133335555', '01000-000', 'loja2@tarimo.com.br', '2011-01-03', 10),
 (1, 3, 'DROGARIA TARIMO LTDA', 'TARIMO LOJA 3', '1144445555', '12.345.678/0003-70', 'RUA B, 200', 'VILA', '333',
  '444', '1144446666', '02000-000', 'loja3@tarimo.com.br', '2012-02-01', 10);

INSERT INTO rc_cli (cd_emp, cd_cli, rz_cli, cgc_cpf, cd_cid, cons_final, end_cli, bairro, cep, insc_est, insc_muni,
                    suframa, ddd_tel, tel, fax, dt_cad, contribuinte) VALUES
 (1, 50, 'JOSÉ DA SILVA', '123.456.789-09', 10, 0, 'RUA C, 5', 'MOOCA', '03100-000', 'ISENTO', '', '', '(11)',
  '99998888', '', '2020-05-10', 0),
 (1, 60, 'ACME COMERCIO', '98.765.432/0001-10', 20, 0, NULL, NULL, NULL, '555', NULL, NULL, NULL, NULL, NULL,
  '2019-01-02', 1),
 (1, 99, 'CONSUMIDOR', '00000000000', NULL, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '2011-01-03', 0);
INSERT INTO rc_cli_cnt_ctb (cd_emp, cd_cli, cd_ctb_cnt, cd_ctb_cnt_red) VALUES
 (1, 50, '1.1.2.01', '101'), (1, 50, '1.1.2.99', '199'), (1, 60, '1.1.2.60', '160');

INSERT INTO pg_forn (cd_emp, cd_forn, rz_forn, nm_fant, cgc_cpf, cd_cid, end_forn, bairro_forn, insc_est, insc_muni,
                     tel, fax, dt_cad, cep, email) VALUES
 (1, 70, 'LABORATORIO XYZ SA', 'XYZ FARMACEUTICA', '11.222.333/0001-44', 10, 'AV D, 9', 'IPIRANGA', '777', NULL,
  '1155556666', '1155557777', '2018-03-04', '04200-000', 'nf@xyz.com.br');
INSERT INTO pg_forn_cnt_ctb (cd_emp, cd_forn, cd_ctb_cnt, cd_ctb_cnt_red) VALUES (1, 70, '2.1.1.70', '270');

INSERT INTO est_prod_un_med (cd_emp, cd_ctr_un, ds_un) VALUES (1, 1, 'CX'), (1, 2, 'UN');
INSERT INTO est_arv_merc_linha (cd_emp, cd_arv_merc_linha, ds_arv_merc_linha) VALUES (1, 1, 'MEDICAMENTOS'),
 (1, 5, '10'), (1, 6, 'PERFUMARIA');
INSERT INTO est_prod (cd_emp, cd_prod, ds_prod, nr_ncm, cd_un_vd, apres_qt_vd, pis_cofins) VALUES
 (1, 1001, 'DIPIRONA 500MG', '30049099', 1, 10, 1),
 (1, 1002, 'SORO FISIOLOGICO', NULL, 2, 1, 0),
 (1, 1003, 'APLICAÇÃO INJETÁVEL', NULL, 2, 1, 0),
 (1, 1004, 'PROTETOR SOLAR', '33049990', 2, 1, 1),
 (1, 1005, 'LUVA', NULL, 2, 1.5, 0);
INSERT INTO est_prod_cpl (cd_emp, cd_filial, cd_prod, tp_prod, sld_ini, vlr_cons, qt_est, sts_prod) VALUES
 (1, 2, 1001, 0, 0, 4.25, 12, 0), (1, 2, 1002, 0, 0, 2.1, 0, 0), (1, 2, 1003, 10, 0, 0, NULL, 0),
 (1, 2, 1004, 0, 0, 18.333, -2, 0), (1, 2, 1005, 7, 0, 1, 3.5, 1);
INSERT INTO est_prod_cd_barra (cd_emp, cd_prod, cd_barra) VALUES (1, 1001, '7890000000011'), (1, 1001, '7890000000028');
INSERT INTO est_prod_est_arv_mercadologica (cd_emp, cd_prod, cd_arv_merc_linha) VALUES
 (1, 1001, 1), (1, 1002, 1), (1, 1003, 5), (1, 1004, 6), (1, 1005, 6);

INSERT INTO ctb_hist (cd_hist, ds_hist) VALUES (0, 'VENDA A VISTA'), (1, 'VENDA A PRAZO');
INSERT INTO ctb_centro_custo (cd_centro_ctb, ds_centro_ctb) VALUES (10, 'LOJA 2');
INSERT INTO ctb_centro_grp (cd_grp, ds_grp) VALUES (1, 'VAREJO');
INSERT INTO glb_impostos (cd_imposto, tipo_imposto, perc_imp) VALUES (1, 1, 1.65), (2, 2, 7.6);

INSERT INTO glb_nt_op (cd_nt_op, ds_nt_op, tp_transa, cd_nt_op_fc, flag_canc, flag_desc) VALUES
 (5102, 'VENDA', 1, '5.102', 0, 0), (6102, 'VENDA FORA', 1, '6.102', 0, 0), (5405, 'VENDA ST', 1, '5.405', 0, 0),
 (900, 'CANCELAMENTO', 1, NULL, 1, 0), (901, 'DESCONTO', 1, NULL, 0, 1);
INSERT INTO ctb_dominio_acumulador (cd_acumulador, ds_acumulador) VALUES (1, 'VENDAS'), (2, 'VENDAS FORA'),
 (3, 'VENDAS ST'), (4, 'VENDAS 2'), (7, 'CANCELAMENTOS'), (8, 'DESCONTOS');
INSERT INTO ctb_dominio_acumulador_glb_nt_op (cd_acumulador, cd_nt_op) VALUES
 (4, 5102), (1, 5102), (2, 6102), (3, 5405), (7, 900), (8, 901);

INSERT INTO pdv_cx (cd_emp, cd_filial, cd_cx, nm_term, nr_serie_imp, mdl_imp_fc) VALUES
 (1, 2, 1, 'CAIXA 01', 'BE0101', 'MP-4200'), (1, 2, 2, 'CAIXA 02', 'BE0202', 'MP-4200'),
 (1, 2, 3, 'CAIXA 03', 'BE0303', 'MP-2100');

-- Coupons of 02/11 (desk 1), 03/11 (desk 1 with a service; desk 3 without a closing).
INSERT INTO pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, cd_cli, nr_ecf, dt_vd, st_vd, vlr_vd, vlr_desc_itens) VALUES
 (1, 2, 1, 1, 50, 101, '2026-11-02', 0, 25.50, 0),
 (1, 2, 2, 1, 60, 102, '2026-11-02', 0, 42.50, 0.50),
 (1, 2, 3, 1, 50, 103, '2026-11-02', 1, 10.00, 0),
 (1, 2, 4, 1, 99, 201, '2026-11-03', 0, 30.00, 0),
 (1, 2, 5, 3, NULL, 301, '2026-11-03', 0, 8.00, 0),
 (1, 2, 6, 1, 50, 104, '2026-11-02', 0, 0, 0);
INSERT INTO pdv_vd_it (cd_emp, cd_filial, cd_vd, cd_it, cd_prod, qt_it, vlr_it, vlr_desc_it, tot_it, st_it,
                       cd_trib_fc, tx_icms_it, dt_vd) VALUES
 (1, 2, 1, 1, 1001, 2, 10, 0, 20.00, 1, '000', 18, '2026-11-02'),
 (1, 2, 1, 2, 1002, 1, 5.5, 0, 5.50, 1, '060', 0, '2026-11-02'),
 (1, 2, 1, 3, 1001, 1, 10, 0, 10.00, 2, '000', 18, '2026-11-02'),
 (1, 2, 2, 1, 1004, 1, 40, 0, 40.00, 1, '000', 17.5, '2026-11-02'),
 (1, 2, 2, 2, 1005, 1, 3, 0.50, 2.50, 1, '040', 0, '2026-11-02'),
 (1, 2, 3, 1, 1001, 1, 10, 0, 10.00, 1, '000', 18, '2026-11-02'),
 (1, 2, 4, 1, 1003, 1, 30, 0, 30.00, 1, '000', 5, '2026-11-03'),
 (1, 2, 5, 1, 1002, 1, 8, 0, 8.00, 1, '060', 0, '2026-11-03');

INSERT INTO pdv_mapa_resumo (cd_emp, cd_filial, cd_ctr, cd_cx, dt_ecf, cont_red_z, cont_ord_op_ini, cont_ord_op_fin,
                             cont_reinicio, vlr_gt_ini, vlr_gt_fin, vlr_vend_bruta, vlr_desc, vlr_canc, vlr_issqn,
                             vlr_desc_issqn, vlr_cancel_issqn, vlr_contab, vlr_icms, vlr_n_trib, vlr_isentas,
                             vlr_base_icms_subs) VALUES
 (1, 2, 1, 1, '2026-11-02', 41, 100, 105, 2, 1000.00, 1088.00, 88.00, 0.50, 20.00, 0, 0, 0, 68.00, 10.60, 0,
  2.50, 5.50),
 (1, 2, 2, 2, '2026-11-02', 17, 50, 50, 1, 500.00, 500.00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
 (1, 2, 3, 1, '2026-11-03', 42, 106, 107, 2, 1088.00, 1118.00, 30.00, 0, 0, 30.00, 0, 0, 30.00, 0, 0, 0, 0);
INSERT INTO pdv_mapa_resumo_cpl (cd_emp, cd_filial, cd_ctr, cd_totalizador_parcial, tipo_imposto, tx_icms, base_calc)
VALUES (1, 2, 1, 0, 0, 18, 20.00), (1, 2, 1, 1, 0, 17.5, 40.00), (1, 2, 1, 2, 1, 5, 99.00);

-- Invoices: two share number 500 in series 1 and 2; 501 goes to branch 3.
INSERT INTO est_nf_serie (cd_nf_serie, serie) VALUES (1, '1'), (2, '2');
INSERT INTO est_nf_sai (cd_emp, cd_filial, cd_nf, nf_nf, serie, cd_nf_serie, espc, cd_nt_op_fc, dt_emi_nf, dt_cad,
                        cd_cli, dest_orig, vlr_nf, vlr_frete, vlr_tot_prod, vlr_icms_subs, subs_trib, insc_est,
                        insc_muni, obs1, obs2, obs3, obs4, vlr_icms, vlr_isento, vlr_outros, vlr_base_icms, uf,
                        cgc_cpf, cd_cid) VALUES
 (1, 2, 10, 500, '1', 1, 'NFE', '6.102', '2026-11-02', '2026-11-02', 60, 0, 55.00, 5.00, 50.00, 0, 0, '555', '',
  'ENTREGA', NULL, 'A|B', NULL, 6.00, 0, 0, 50.00, 'RJ', '98.765.432/0001-10', 20),
 (1, 2, 11, 500, '2', 2, 'NFE', '5.202', '2026-11-02', '2026-11-03', 70, 1, 33.00, 0, 30.00, 0, 0, '777', 'ISENTO',
  NULL, NULL, NULL, NULL, 0, 0, 0, 0, 'SP', '11.222.333/0001-44', 10),
 (1, 2, 12, 501, '1', 1, 'NFE', '5.152', '2026-11-03', '2026-11-03', 3, 2, 10.00, 0, 10.00, 0, 0, '333', '444',
  'TRANSFERENCIA', '', '', '', 0, 0, 0, 0, 'SP', '12.345.678/0003-70', 10);
INSERT INTO est_nf_sai_it (cd_emp, cd_filial, cd_nf, cd_it, cd_prod, qt_it, vlr_it, vlr_tot_it, vlr_desc_it, perc_ipi,
                           cd_trib_fc, aliq_icms, vlr_base_icms_it, vlr_base_subs, vlr_icms_it) VALUES
 (1, 2, 10, 1, 1001, 3, 10, 30.00, 0, 0, '000', 12, 30.00, 0, 3.60),
 (1, 2, 10, 2, 1001, 2, 10, 20.00, 0, 0, '000', 12, 20.00, 0, 2.40),
 (1, 2, 11, 1, 1002, 3, 10, 30.00, 0, 10, '060', 0, 0, 0, 0),
 (1, 2, 12, 1, 1002, 1, 10, 10.00, 0, 0, '060', 0, 0, 0, 0);
INSERT INTO est_nf_sai_cpl (cd_emp, cd_filial, cd_nf, cd_dest, dest_orig) VALUES (1, 2, 12, 50, 0);
INSERT INTO est_nf_sai_nfe (cd_emp, cd_filial, cd_nf, nr_autorizador) VALUES (1, 2, 10, 12345);
