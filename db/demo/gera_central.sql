-- Fills the demo central database: the chain (head office 1, stores 2 and 3),
-- users and rights, settings pointing at the store databases, master data and
-- what the stores' month of movement looks like at the head office, with the
-- differences listed in db/demo/README.md. Run with psql into a database built
-- from db/central:
--   psql -v ON_ERROR_STOP=1 [-v escala=20] [-v data_ini=... -v data_fim=...]
--        -v loja_servidor=127.0.0.1 -v loja_porta=5432 -v loja_usuario=postgres
--        -v banco_loja02=NAME -v banco_loja03=NAME -f gera_central.sql
-- The stores' database password is read from the environment variable
-- TARIMO_DEMO_SENHA (never from the command line, which other users can see).
-- The tables filled are emptied first, so running it again gives the same rows.
\set ON_ERROR_STOP 1
\set filiais '{2,3}'
\if :{?loja_servidor}
\else
\set loja_servidor 127.0.0.1
\endif
\if :{?loja_porta}
\else
\set loja_porta 5432
\endif
\if :{?loja_usuario}
\else
\set loja_usuario postgres
\endif
\if :{?banco_loja02}
\else
\set banco_loja02 tarimo_demo_loja02
\endif
\if :{?banco_loja03}
\else
\set banco_loja03 tarimo_demo_loja03
\endif
\getenv loja_senha TARIMO_DEMO_SENHA
\if :{?loja_senha}
\else
\set loja_senha ''
\endif
\ir comum.sql

-- Scrambled form of a password as GLB_USU.SENHA holds it: the same shifts as
-- CodificaTexto of the core (position in a cycle of six, inside the printable
-- Latin-1 characters). The schema test checks that the two agree.
CREATE FUNCTION pg_temp.codifica_texto(texto text) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$
SELECT coalesce(string_agg(CASE WHEN x.ind < 0 THEN x.c
                                WHEN n.novo < 95 THEN chr(32 + n.novo)
                                ELSE chr(160 + n.novo - 95) END, '' ORDER BY x.p), '')
  FROM (SELECT p, substr(texto, p, 1) AS c,
               CASE WHEN ascii(substr(texto, p, 1)) BETWEEN 32 AND 126 THEN ascii(substr(texto, p, 1)) - 32
                    WHEN ascii(substr(texto, p, 1)) BETWEEN 160 AND 255 THEN 95 + ascii(substr(texto, p, 1)) - 160
                    ELSE -1 END AS ind
          FROM generate_series(1, length(texto)) p) x
 CROSS JOIN LATERAL (SELECT (x.ind + (ARRAY[7, 3, 11, 5, 2, 13])[1 + (x.p - 1) % 6] + (x.p - 1) % 6) % 191 AS novo) n
$$;

BEGIN;
TRUNCATE prc_emp, prc_filial, prc_emp_config, prc_filial_config, prc_grp_econ, prc_grp_econ_prc_filial,
         prc_bandeira_prc_filial, tele_prc_filial, prc_regiao_fiscal_prc_filial, prc_filial_deposito,
         prc_filial_grp_est_ped_eletr_envio_cpl,
         glb_usu, glb_grp_usu, glb_usu_grp, glb_frms, glb_procd, glb_procd_outr, glb_grp_usu_autr,
         glb_usu_auditoria, glb_usu_filial, glb_usu_prc_grp_econ, glb_chave_frm,
         pdv_cx, pdv_vd, pdv_vd_it, pdv_vd_cupons, pdv_consld_vd_cupom_pendencia, pdv_consld_vd, pdv_vd_cancel,
         pdv_vd_fecha_mov, pdv_cupom_nao_fiscal, pdv_cupom_nao_fiscal_rec_fatura, pdv_vd_it_rec, rc_cli_crediario,
         pdv_versao, pdv_dt_mov, lavanda_cupom, est_nf_ent_danfe_provisorio, est_nf_ent_danfe_provisorio_itens,
         glb_cid, rc_cli, rc_cli_conv, rc_cli_conv_rc_cli, rc_cli_fideli_cartao, rc_adm_cartao_rc_cli, pg_forn,
         fp_func, est_prod, est_prod_forn, glb_motoq, glb_concorrencia, glb_nt_op
         RESTART IDENTITY;

-- Company and branches -------------------------------------------------------
INSERT INTO prc_emp (cd_emp, rz_emp) VALUES (1, 'DROGARIAS TARIMO DEMONSTRACAO LTDA');
INSERT INTO prc_filial (cd_emp, cd_filial, rz_filial, nm_fant, tel, filial_mtz, nm_filial_lista,
                        ordem_lst_filial, sts_filial, especie_filial, flag_operador_log, ip_serv_bd) VALUES
    (1, 1, 'DROGARIAS TARIMO DEMONSTRACAO LTDA', 'MATRIZ', '(11) 3000-0001', 1, 'MATRIZ', 1, 0, 0, 0, NULL),
    (1, 2, 'DROGARIAS TARIMO DEMONSTRACAO LTDA - LOJA 02', 'LOJA CENTRO', '(11) 3000-0002', 0, 'LOJA 02 - CENTRO', 2, 0, 1, 0, :'loja_servidor'),
    (1, 3, 'DROGARIAS TARIMO DEMONSTRACAO LTDA - LOJA 03', 'LOJA JARDINS', NULL, 0, NULL, 3, 0, 1, 0, :'loja_servidor');

-- The five settings of the store link, for each store.
INSERT INTO prc_filial_config (cd_emp, cd_filial, cd_chave, valor)
SELECT 1, f, chave, valor
  FROM (VALUES (2, :'banco_loja02'), (3, :'banco_loja03')) b(f, banco)
 CROSS JOIN LATERAL (VALUES ('IP_SERV_BD', :'loja_servidor'), ('BASE_SERV_BD', b.banco),
                            ('USER_SERV_BD', :'loja_usuario'), ('PASS_SERV_BD', :'loja_senha'),
                            ('PORT_SERV_BD', :'loja_porta')) c(chave, valor);
INSERT INTO prc_emp_config (cd_emp, cd_chave, valor) VALUES (1, 'CD_CLI_PADRAO', '1');

INSERT INTO prc_grp_econ (cd_emp, cd_grp_econ, nm_grp_econ, sts_grp_econ) VALUES
    (1, 1, 'REDE TARIMO', 0), (1, 2, 'GRUPO INATIVO', 1);
INSERT INTO prc_grp_econ_prc_filial (cd_emp, cd_filial, cd_grp_econ) VALUES (1, 1, 1), (1, 2, 1), (1, 3, 1);
INSERT INTO prc_bandeira_prc_filial (cd_emp, cd_filial, cd_bandeira) VALUES (1, 2, 1), (1, 3, 2);
INSERT INTO tele_prc_filial (cd_emp, cd_filial, filial_polo) VALUES (1, 2, 1), (1, 3, 0);
INSERT INTO prc_regiao_fiscal_prc_filial (cd_emp, cd_filial, cd_regiao_fiscal) VALUES (1, 1, 1), (1, 2, 1), (1, 3, 2);
INSERT INTO prc_filial_deposito (cd_emp, cd_filial, cd_filial_depo, cd_ctr_depo) VALUES (1, 2, 1, 1), (1, 3, 1, 1);
INSERT INTO prc_filial_grp_est_ped_eletr_envio_cpl (cd_emp, cd_filial, cd_ctr) VALUES (1, 2, 1), (1, 3, 1);

-- Users, groups and rights -----------------------------------------------------
-- User 1 logs in with the password of the day; 10 DEMO with "DEMO".
INSERT INTO glb_usu (cd_usu, nm_usu, senha, sit)
SELECT cd_usu, nm_usu,
       CASE cd_usu WHEN 1 THEN NULL WHEN 10 THEN pg_temp.codifica_texto('DEMO')
                   WHEN 12 THEN pg_temp.codifica_texto('INATIVO') END,
       CASE cd_usu WHEN 12 THEN 1 ELSE 0 END
  FROM demo_usuario;
INSERT INTO glb_grp_usu (cd_grp, ds_grp, td_priv, sts_grp) VALUES
    (1, 'ADMINISTRADORES', 1, 0), (2, 'OPERADORES DE CAIXA', 0, 0);
INSERT INTO glb_usu_grp (cd_usu, cd_grp)
SELECT cd_usu, CASE WHEN cd_usu IN (1, 10) THEN 1 ELSE 2 END FROM demo_usuario WHERE cd_usu <> 12;
INSERT INTO glb_usu_filial (cd_emp, cd_filial, cd_usu)
SELECT 1, f, u FROM generate_series(1, 3) f CROSS JOIN (VALUES (1), (10)) x(u)
UNION ALL SELECT 1, 1, 12
UNION ALL SELECT 1, cd_usu / 100, cd_usu FROM demo_usuario WHERE cd_usu > 100;
INSERT INTO glb_usu_prc_grp_econ (cd_emp, cd_usu, cd_grp_econ) VALUES (1, 1, 1), (1, 10, 1);
INSERT INTO glb_procd_outr (cd_outr_procd, ds_outr_procd) VALUES
    (14, 'TRATAMENTO ORÇAMENTO DE VENDAS\COMPRAS'),
    (15, 'LIBERAÇÃO DE PERCENTUAL DE DESCONTO'),
    (17, 'TRATAMENTO ORÇAMENTO DE COMPRAS'),
    (24, 'DATA DE ENTRADA DE NOTA FISCAL APÓS EXPORTAÇÃO ESCRITA FISCAL'),
    (25, 'ESTORNO DE PEDIDO DE VENDAS CANCELADO'),
    (26, 'ESTORNO DE ENTRADA DE NOTA FISCAL APÓS EXPORTAÇÃO ESCRITA FISCAL'),
    (27, 'ACESSO TELA DE TRIBUTAÇÃO DE PRODUTOS'),
    (32, 'IMPRESSÃO DA DIVERGÊNCIA DE CHEK OUT DO RESSUPRIMENTO'),
    (33, 'RECONFERÊNCIA DE CHEK OUT DO RESSUPRIMENTO'),
    (79, 'LIBERAR FACEAMENTO ACIMA DA QUANTIDADE PERMITIDA'),
    (80, 'ACESSAR MODULO MOTOQUEIRO'),
    (81, 'LIBERAR ENTREGA COM VENDA A MAIS DE 24 HORAS'),
    (83, 'LIBERAR VARIAÇÃO DE PREÇOS DE CUSTO NA ENTRADA DE NOTA FISCAL'),
    (89, 'LIBERAR NOTA FISCAL DE ENTRADA COM DESACORDO COMERCIAL (DESCONTO/PREÇO)'),
    (109, 'AUTORIZAR TROCA FORMA DE RECEBIMENTO'),
    (115, 'LIBERAR ENTRADA DE PRODUTOS COM VALIDADE CURTA'),
    (117, 'LIBERAR ENTRADA DE NOTA FISCAL COM TRIBUTACAO DIVERGENTE');
-- Operators may open the riders' module, nothing else.
INSERT INTO glb_grp_usu_autr (cd_grp, cd_procd, tp_procd) VALUES (2, 80, 1);

-- Master data --------------------------------------------------------------------
INSERT INTO glb_cid (cd_cid, ds_cid, uf) VALUES (1, 'SAO PAULO', 'SP'), (2, 'CAMPINAS', 'SP');
INSERT INTO rc_cli (cd_emp, cd_cli, cd_filial, rz_cli, nm_fant, cgc_cpf, cd_cid, cons_final)
SELECT 1, cd_cli, 1, rz_cli, rz_cli,
       CASE WHEN cd_cli > 1 THEN lpad((pg_temp.h(cd_cli, 32) % 1000000000)::text, 9, '0') || '-' || lpad((cd_cli % 100)::text, 2, '0') END,
       1 + cd_cli % 2, cons_final
  FROM demo_cliente;
INSERT INTO rc_cli_conv (cd_emp, cd_conv, ds_conv, tp_conv, conv_habilitado) VALUES
    (1, 1, 'CONVENIO PREFEITURA', 0, 0), (1, 2, 'CONVENIO SINDICATO DOS COMERCIARIOS', 0, 0),
    (1, 3, 'CONVENIO HOSPITAL SANTA CLARA', 0, 0);
INSERT INTO rc_cli_conv_rc_cli (cd_emp, cd_conv, cd_cli, sts_cred)
SELECT 1, 1 + cd_cli % 3, cd_cli, 0 FROM demo_cliente WHERE cd_cli >= 100;
INSERT INTO rc_cli_fideli_cartao (cd_emp, cd_cli, nr_cartao)
SELECT 1, cd_cli, '6037' || lpad(cd_cli::text, 12, '0') FROM demo_cliente WHERE cd_cli >= 100 AND cd_cli % 3 = 0;
INSERT INTO pg_forn (cd_emp, cd_forn, rz_forn, nm_fant, cgc_cpf, cd_cid, sts_forn, flag_nao_converter_embalagem) VALUES
    (1, 1, 'DISTRIBUIDORA DE MEDICAMENTOS PAULISTA LTDA', 'DIMEPA', '11222333/0001-81', 1, 0, 0),
    (1, 2, 'COMERCIAL FARMACEUTICA CAMPINAS S.A.', 'COFARCA', '44555666/0001-72', 2, 0, 1),
    (1, 3, 'HIGIENE E BELEZA ATACADO LTDA', 'HBA', '77888999/0001-63', 1, 0, 0);
INSERT INTO fp_func (cd_emp, cd_func, nm_func, cpf_fun)
SELECT 1, cd_usu, nm_usu, lpad((pg_temp.h(cd_usu, 33) % 1000000000)::text, 9, '0') || '-00'
  FROM demo_usuario WHERE cd_usu > 100;
INSERT INTO est_prod (cd_emp, cd_prod, ds_prod, flag_prod_kit, apres_emb_cp, apres_qt_cp)
SELECT 1, cd_prod, ds_prod, 0, 1, apres_qt_cp FROM demo_prod;
INSERT INTO est_prod_forn (cd_emp, cd_prod, cd_forn, apres_emb_cp, apres_qt_cp)
SELECT 1, cd_prod, 1 + cd_prod % 3, 1, apres_qt_cp FROM demo_prod WHERE tp_prod = 0 AND cd_prod % 5 = 0;
INSERT INTO glb_motoq (cd_emp, cd_mot, nm_mot) VALUES (1, 1, 'RICARDO ENTREGAS'), (1, 2, 'SERGIO MOTOBOY');
INSERT INTO glb_concorrencia (cd_concor, nm_concor, sts_concor) VALUES (1, 'FARMACIA DA ESQUINA', 0);
INSERT INTO glb_nt_op (cd_nt_op, ds_nt_op, tp_transa) VALUES (1102, 'COMPRA PARA COMERCIALIZACAO', 0), (5102, 'VENDA DE MERCADORIA', 1);

-- Cash desks, versions and movement dates ------------------------------------------
INSERT INTO pdv_cx (cd_emp, cd_filial, cd_cx, nm_term, sts_pdv, nr_serie_imp)
SELECT 1, cd_filial, cd_cx, nm_term, 0, nr_serie_imp FROM demo_caixa;
INSERT INTO pdv_versao (cd_emp, cd_filial, cd_cx, tp_soft, versao) VALUES
    (1, 2, 0, 2, '3.18.4'), (1, 2, 0, 3, '30/11/2026 23:10'), (1, 2, 0, 4, '2.05.112'),
    (1, 2, 0, 5, '1.09.031'), (1, 2, 0, 6, '1.02.007');
INSERT INTO pdv_versao (cd_emp, cd_filial, cd_cx, tp_soft, versao)
SELECT 1, 2, cd_cx, 1, CASE cd_cx WHEN 3 THEN '4.10.215' ELSE '4.11.002' END FROM demo_caixa WHERE cd_filial = 2;
INSERT INTO pdv_dt_mov (cd_emp, cd_filial, cd_cx, dt_mov, st_cx)
SELECT 1, cd_filial, cd_cx, :'data_fim'::date,
       CASE WHEN (cd_filial, cd_cx) = (2, 1) THEN 1 WHEN (cd_filial, cd_cx) = (2, 2) THEN 2 ELSE 0 END
  FROM demo_caixa;

-- Sales as the head office received them ------------------------------------------
-- Head-office sale codes are the store's plus 1000000.
CREATE TEMP TABLE demo_venda_matriz AS
SELECT v.*, v.cd_vd + 1000000 AS cd_vd_matriz,
       CASE WHEN v.cancelado OR v.plantio = 'cancelado_so_matriz' THEN 1 ELSE 0 END::smallint AS st_matriz
  FROM demo_venda v
 WHERE v.plantio IS DISTINCT FROM 'falta_matriz';
ANALYZE demo_venda_matriz;

INSERT INTO pdv_vd_cupons (cd_emp, cd_filial, cd_cx, nr_ecf, dt_vd, tp_cupom, vlr_liq_vd, st_vd, nr_ecf_uuid)
SELECT 1, v.cd_filial, v.cd_cx, v.nr_ecf, v.dt_vd, 0, t.vlr_liq_vd, v.st_matriz, v.nr_ecf_uuid
  FROM demo_venda_matriz v
  JOIN demo_total t ON t.cd_filial = v.cd_filial AND t.cd_vd = v.cd_vd;

INSERT INTO pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, cd_cli, cd_adm_cartao, vlr_vd, vlr_liq_vd, vlr_tot_prod,
                    vlr_dinh, vlr_desc, vlr_desc_itens, vlr_chqs, vlr_cartao, vlr_tickets, vlr_dup, vlr_conv,
                    vlr_saque_cartao, vlr_ncc, nr_ecf, cd_nf, dt_vd, hr_vd, st_vd, cd_usu, cd_usu_ope,
                    cd_usu_cancel, cd_lanc_chq, st_import, nr_orc, nr_autorizacao, cancel_tef, qt_parc_conv,
                    cd_conv, nr_ecf_uuid, dt_ult_alt, dt_cad)
SELECT 1, v.cd_filial, v.cd_vd_matriz, v.cd_cx,
       CASE WHEN v.forma = 8 THEN v.cli_conv ELSE 1 END, 0,
       t.vlr_vd, t.vlr_liq_vd, t.vlr_vd,
       CASE WHEN v.forma <= 4 THEN t.vlr_liq_vd WHEN v.forma = 9 THEN round(t.vlr_liq_vd / 2, 2) ELSE 0 END,
       0, t.vlr_desc_itens, 0,
       CASE WHEN v.forma BETWEEN 5 AND 7 THEN t.vlr_liq_vd WHEN v.forma = 9 THEN t.vlr_liq_vd - round(t.vlr_liq_vd / 2, 2) ELSE 0 END,
       0, 0,
       CASE WHEN v.forma = 8 THEN t.vlr_liq_vd ELSE 0 END,
       0, 0, v.nr_ecf, 0, v.dt_vd, v.hr_vd, v.st_matriz, v.cd_usu_ope, v.cd_usu_ope,
       CASE WHEN v.st_matriz = 1 THEN v.cd_usu_ope ELSE 0 END, 0, 0,
       CASE WHEN v.receita THEN v.cd_vd ELSE 0 END, '0', 0, 0,
       CASE WHEN v.forma = 8 AND v.plantio IS DISTINCT FROM 'convenio_sem_codigo' THEN 1 + v.cli_conv % 3 ELSE 0 END,
       CASE v.plantio WHEN 'uuid_vazio_matriz' THEN NULL
                      WHEN 'uuid_diferente' THEN pg_temp.uuid_demo('outro/' || v.cd_filial || '/' || v.cd_vd)
                      ELSE v.nr_ecf_uuid END,
       v.hr_vd + interval '5 minutes', v.hr_vd + interval '5 minutes'
  FROM demo_venda_matriz v
  JOIN demo_total t ON t.cd_filial = v.cd_filial AND t.cd_vd = v.cd_vd
 WHERE v.plantio IS DISTINCT FROM 'sem_venda_matriz';

INSERT INTO pdv_vd_it (cd_emp, cd_filial, cd_vd, cd_it, cd_prod, qt_it, qt_est_ant, vlr_it, tx_desc, vlr_desc_it,
                       st_it, tot_it, cd_trib_fc, tx_icms_it, tipo_imposto, dt_vd)
SELECT 1, i.cd_filial, v.cd_vd_matriz, i.cd_it, i.cd_prod, i.qt_it, 0, i.vlr_it,
       round(i.vlr_desc_it / i.qt_it / i.vlr_it * 100, 2), i.vlr_desc_it, 1, i.tot_it,
       CASE WHEN i.tp_prod = 10 THEN '040' ELSE '000' END, CASE WHEN i.tp_prod = 10 THEN 0 ELSE 18 END,
       i.tipo_imposto, v.dt_vd
  FROM demo_item i
  JOIN demo_venda_matriz v ON v.cd_filial = i.cd_filial AND v.cd_vd = i.cd_vd
 WHERE v.plantio IS DISTINCT FROM 'sem_venda_matriz';

INSERT INTO pdv_vd_cancel (cd_emp, cd_filial, cd_vd, cd_usu, dt_consd, receipt, cancel_uuid)
SELECT 1, cd_filial, cd_vd_matriz, cd_usu_ope, hr_vd + interval '1 hour', NULL,
       pg_temp.uuid_demo('cancel/' || cd_filial || '/' || cd_vd)
  FROM demo_venda_matriz
 WHERE st_matriz = 1 AND plantio IS DISTINCT FROM 'sem_venda_matriz';

INSERT INTO pdv_consld_vd_cupom_pendencia (cd_emp, flag_consolidado, cd_filial, dt_vd, nr_ecf, cd_cx, cd_usu,
                                           dt_cad, tp_cupom, nr_ecf_uuid, receipt_uri)
SELECT 1, 1, cd_filial, dt_vd, nr_ecf, cd_cx, 1, dt_vd + time '23:00', 0, nr_ecf_uuid, NULL
  FROM demo_venda WHERE plantio = 'pendencia';

-- Prescription items received, but one item of the planted sale.
INSERT INTO pdv_vd_it_rec (cd_emp, cd_filial, cd_vd, cd_it)
SELECT 1, i.cd_filial, v.cd_vd_matriz, i.cd_it
  FROM demo_item i
  JOIN demo_venda_matriz v ON v.cd_filial = i.cd_filial AND v.cd_vd = i.cd_vd
 WHERE v.receita AND v.plantio IS DISTINCT FROM 'sem_venda_matriz'
   AND NOT (v.plantio IS NOT DISTINCT FROM 'receita_item_faltando' AND i.cd_it = 2);

-- Day consolidations as the head office computed them, but the planted one.
INSERT INTO pdv_consld_vd (cd_emp, cd_filial, cd_cx, dt_mov, nr_cupom_ini, nr_cupom_fim, vlr_vd_liq, cd_usu,
                           dt_cad, vl_serv, vl_receb, nr_ecf_uuid)
SELECT 1, v.cd_filial, v.cd_cx, v.dt_vd, min(v.nr_ecf), max(v.nr_ecf), sum(t.vlr_liq_vd - t.vlr_serv),
       max(v.cd_usu_ope), v.dt_vd + time '23:30', 0, 0,
       pg_temp.uuid_demo('consld/' || v.cd_filial || '/' || v.cd_cx || '/' || v.dt_vd)
  FROM demo_venda_matriz v
  JOIN demo_total t ON t.cd_filial = v.cd_filial AND t.cd_vd = v.cd_vd
 WHERE v.st_matriz = 0
   AND NOT EXISTS (SELECT 1 FROM demo_plantio p
                    WHERE p.tipo = 'consolidacao_falta_matriz'
                      AND p.cd_filial = v.cd_filial AND p.cd_cx = v.cd_cx AND p.dia = v.dt_vd)
 GROUP BY v.cd_filial, v.cd_cx, v.dt_vd;

-- Day closings; one blocked.
INSERT INTO pdv_vd_fecha_mov (cd_emp, cd_filial, dt_mov, blq_alt_fecha)
SELECT 1, f, d::date, CASE WHEN f = 3 AND d::date = DATE '2026-11-20' THEN 1 ELSE 0 END
  FROM generate_series(2, 3) f
 CROSS JOIN generate_series(:'data_ini'::date, :'data_fim'::date, interval '1 day') d;

-- Non-fiscal coupons and the invoices they settled --------------------------------
-- Head-office control codes are the store's plus 1000000.
CREATE TEMP TABLE demo_nf_matriz AS
SELECT n.*, n.cd_ctr + 1000000 AS cd_ctr_matriz, x.vlr_to_cupom, x.cartao,
       CASE WHEN n.cancelado OR n.plantio = 'nf_cancelado_so_matriz' THEN 1 ELSE 0 END::smallint AS st_matriz
  FROM demo_nf n
  JOIN demo_nf_valor x ON x.cd_filial = n.cd_filial AND x.cd_ctr = n.cd_ctr
 WHERE n.plantio IS DISTINCT FROM 'nf_falta_matriz';
ANALYZE demo_nf_matriz;

INSERT INTO pdv_cupom_nao_fiscal (cd_emp, cd_filial, cd_ctr, cd_cx, nr_coo, dt_cupom, vlr_to_cupom, vlr_cartao,
                                  st_cupom, tp_cupom_nao_fiscal, nr_ecf_uuid)
SELECT 1, cd_filial, cd_ctr_matriz, cd_cx, nr_coo, dt_cupom, vlr_to_cupom,
       CASE WHEN cartao THEN vlr_to_cupom ELSE 0 END, st_matriz, tp_cupom_nao_fiscal,
       pg_temp.uuid_demo('nf/' || cd_filial || '/' || cd_ctr)
  FROM demo_nf_matriz;

INSERT INTO pdv_vd_cupons (cd_emp, cd_filial, cd_cx, nr_ecf, dt_vd, tp_cupom, vlr_liq_vd, st_vd, nr_ecf_uuid)
SELECT 1, cd_filial, cd_cx, nr_coo, dt_cupom, 1, vlr_to_cupom, st_matriz,
       pg_temp.uuid_demo('nf/' || cd_filial || '/' || cd_ctr)
  FROM demo_nf_matriz;

INSERT INTO pdv_cupom_nao_fiscal_rec_fatura (cd_emp, cd_filial, cd_ctr, nrfatura, vlr_tot_recbto)
SELECT 1, f.cd_filial, n.cd_ctr_matriz, f.nrfatura, f.vlr_tot_recbto
  FROM demo_fatura f
  JOIN demo_nf_matriz n ON n.cd_filial = f.cd_filial AND n.cd_ctr = f.cd_ctr
 WHERE NOT (f.plantio IS NOT DISTINCT FROM 'nf_fatura_nao_quitada' AND f.n_fatura = 2);

-- Store-credit closings exported to the head office, but one.
INSERT INTO rc_cli_crediario (cd_emp, cd_cli, dt_ult_fecha, vlr_deb_cred)
SELECT 1, cd_cli, dt_ult_fecha, vlr_deb_cred FROM demo_crediario WHERE cd_cli <> 105;

-- LAVANDA coupon texts of branch 3, cash desk 2, 10/11/2026: the value stands
-- 47 characters after the marker VS28050. Coupon index 4 has no marker, index
-- 5 a value that differs from the head office's. At most 40 coupons.
INSERT INTO lavanda_cupom (filial, caixa, numero, data, tipo, texto, flag_processado)
SELECT v.cd_filial, v.cd_cx, v.nr_ecf, v.dt_vd, 'VENDA',
       'DROGARIAS TARIMO - LOJA JARDINS' || E'\n' || 'CUPOM FISCAL ' || lpad(v.nr_ecf::text, 6, '0') || E'\n' ||
       CASE WHEN v.i = 4 THEN 'TOTAL R$ ' || to_char(t.vlr_liq_vd, 'FM999990.00')
            ELSE 'VS28050' || rpad(' TOTAL R$', 40) ||
                 lpad(to_char(t.vlr_liq_vd + CASE WHEN v.i = 5 THEN 1.50 ELSE 0 END, 'FM999990.00'), 13)
       END || E'\n' || 'OBRIGADO PELA PREFERENCIA',
       1
  FROM demo_venda_matriz v
  JOIN demo_total t ON t.cd_filial = v.cd_filial AND t.cd_vd = v.cd_vd
 WHERE v.cd_filial = 3 AND v.cd_cx = 2 AND v.dt_vd = DATE '2026-11-10' AND v.i <= 40
 ORDER BY v.nr_ecf;

-- Provisional entry invoices (imported XML) of the month ---------------------------
INSERT INTO est_nf_ent_danfe_provisorio (cd_ctr, cd_emp, cd_filial, cd_forn, nr_nf, dt_emis_nf)
SELECT n, 1, 2 + n % 2, 1 + n % 3, 40000 + n * 7, :'data_ini'::date + ((n * 5) % 28)
  FROM generate_series(1, 24) n;
INSERT INTO est_nf_ent_danfe_provisorio_itens (cd_ctr, cd_emp, cd_prod, qtde_prod, vlr_prod_total, vlr_prod_desc,
                                               vlr_prod_icms, vlr_prod_base_st, vlr_prod_icms_st)
SELECT x.n, 1, x.cd_prod, x.qtde, x.total, x.desconto,
       CASE WHEN x.st THEN 0 ELSE round((x.total - x.desconto) * 0.18, 2) END,
       CASE WHEN x.st THEN round((x.total - x.desconto) * 1.3, 2) ELSE 0 END,
       CASE WHEN x.st THEN round((x.total - x.desconto) * 1.3 * 0.18 - (x.total - x.desconto) * 0.18, 2) ELSE 0 END
  FROM (
    SELECT n, j, p.cd_prod, (p.apres_qt_cp * (1 + pg_temp.h(n * 8 + j, 42) % 4))::numeric(15,4) AS qtde,
           round(p.preco * 0.55 * p.apres_qt_cp * (1 + pg_temp.h(n * 8 + j, 42) % 4), 2) AS total,
           CASE WHEN pg_temp.h(n * 8 + j, 43) % 3 = 0 THEN round(p.preco * 0.55 * p.apres_qt_cp * 0.02, 2) ELSE 0 END AS desconto,
           pg_temp.h(n * 8 + j, 44) % 4 = 0 AS st
      FROM generate_series(1, 24) n
     CROSS JOIN generate_series(1, 5) j
      JOIN demo_prod p ON p.cd_prod = 1 + (pg_temp.h(n * 8 + j, 41) % 40)::integer
  ) x
 ORDER BY x.n, x.j;
COMMIT;

ANALYZE;
