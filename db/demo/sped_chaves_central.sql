-- SPED demo, access keys and ERP cancellations (psql script, run on the demo
-- central database after sped_central.sql; runs again on every start and
-- replaces only its own rows: codes 2501-2503 and 25001-25099). November 2026,
-- group 1. See db/demo/README.md, "SPED: access keys and ERP cancellations".
SET client_min_messages = warning;

DELETE FROM est_nf_alt_chave WHERE cd_nf BETWEEN 25001 AND 25099;
DELETE FROM est_nf_alt_cancel WHERE cd_nf BETWEEN 25001 AND 25099;
DELETE FROM est_nf_ent_nfe WHERE cd_nf BETWEEN 25001 AND 25099;
DELETE FROM est_nf_sai_nfe WHERE cd_nf BETWEEN 25001 AND 25099;
DELETE FROM est_nf_ent WHERE cd_nf BETWEEN 25001 AND 25099;
DELETE FROM est_nf_sai WHERE cd_nf BETWEEN 25001 AND 25099;
DELETE FROM est_nfe_lote WHERE cd_nfe_lote BETWEEN 25001 AND 25099;
DELETE FROM est_nfe_chave_recebida WHERE nr_nf IN (4718, 4719);

-- The deposit branch issues the outgoing invoices of the demo: its CNPJ is the
-- emitter its keys carry.
UPDATE prc_filial SET cgc = '07203105000197', rz_filial = coalesce(rz_filial, 'DEPOSITO PROTHEUS')
 WHERE cd_emp = 1 AND cd_filial = 999;

INSERT INTO glb_mov_op (cd_mov_op, ds_mov_op, dest_orig) VALUES
    (2501, 'COMPRA DE FORNECEDOR (DEMO SPED)', 1), (2502, 'VENDA A CLIENTE (DEMO SPED)', 0),
    (2503, 'TRANSFERENCIA ENTRE FILIAIS (DEMO SPED)', 2)
ON CONFLICT (cd_mov_op) DO UPDATE SET ds_mov_op = excluded.ds_mov_op, dest_orig = excluded.dest_orig;
INSERT INTO est_nf_serie (cd_nf_serie, cd_emp, espc, serie, tp_sr_nfe) VALUES
    (2501, 1, 'NFE', '1', 1), (2502, 1, 'NFE', 'U', 1)
ON CONFLICT (cd_nf_serie) DO UPDATE SET serie = excluded.serie, tp_sr_nfe = excluded.tp_sr_nfe;
INSERT INTO pg_forn (cd_emp, cd_forn, rz_forn, nm_fant, cgc_cpf)
VALUES (1, 25001, 'LABORATORIO CHAVES DEMO LTDA', 'LAB CHAVES', '33400054000101')
ON CONFLICT (cd_emp, cd_forn) DO UPDATE SET rz_forn = excluded.rz_forn, cgc_cpf = excluded.cgc_cpf;
INSERT INTO rc_cli (cd_emp, cd_cli, rz_cli, nm_fant, cgc_cpf)
VALUES (1, 25001, 'CLINICA CANCELADAS DEMO', 'CLINICA', '52998224725')
ON CONFLICT (cd_emp, cd_cli) DO UPDATE SET rz_cli = excluded.rz_cli, cgc_cpf = excluded.cgc_cpf;

-- Incoming invoices without key (entered and issued on 16/11/2026 unless said).
INSERT INTO est_nf_ent (cd_emp, cd_filial, cd_nf, nr_nf, dt_ent, dt_emi_nf, vlr_nf, vlr_tot_prod, sts_nf, cd_forn,
                        cd_nt_mov, cd_nf_serie) VALUES
    (1, 2, 25001, 4711, '2026-11-16', '2026-11-16', 100.00, 100.00, 0, 25001, 2501, 2501),   -- no record
    (1, 2, 25002, 47110, '2026-11-16', '2026-11-16', 100.00, 100.00, 0, 25001, 2501, 2501),  -- null key
    (1, 2, 25003, 4712, '2026-11-16', '2026-11-16', 55.00, 55.00, 0, 25001, 2501, 2501),     -- blank key
    (1, 2, 25004, 4713, '2026-11-16', '2026-11-16', 60.00, 60.00, 0, 25001, 2501, 2501),     -- invalid ERP key
    (1, 2, 25005, 4716, '2026-11-16', '2026-11-16', 1234.56, 1234.56, 0, 25001, 2501, 2501), -- above 1.000,00
    (1, 2, 25006, 4717, '2026-11-17', '2026-11-16', 80.00, 80.00, 0, 999, 2503, 2501),       -- transfer from 999
    (1, 2, 25007, 4718, '2026-11-20', '2026-11-20', 10.00, 10.00, 0, 25001, 2501, 2501);     -- inbox key
INSERT INTO est_nf_ent_nfe (cd_emp, cd_filial, cd_nf, nr_autorizador, vs_aplic, cd_nfe_lote) VALUES
    (1, 2, 25002, NULL, 'INTEGRACAO', 25001), (1, 2, 25003, '   ', 'INTEGRACAO', 25001);
INSERT INTO est_nfe_lote (cd_nfe_lote, cd_emp, cd_filial, dt_cad, cd_usu, tp_lote, reg_contg)
VALUES (25001, 1, 2, '2026-11-16', 1, 0, 0);

-- Outgoing invoices: series "U" without key, the transfer's outgoing invoice
-- with its key, one waiting for an inbox key; then the ERP cancellations'
-- central twins (issued on 18/11/2026).
INSERT INTO est_nf_sai (cd_emp, cd_filial, cd_nf, nf_nf, dt_emi_nf, vlr_nf, vlr_tot_prod, sts_nf, cd_cli, cd_nt_mov,
                        cd_nf_serie) VALUES
    (1, 999, 25011, 4715, '2026-11-16', 30.00, 30.00, 0, 25001, 2502, 2502),
    (1, 999, 25012, 4717, '2026-11-16', 80.00, 80.00, 0, 2, 2503, 2501),
    (1, 2, 25013, 4719, '2026-11-20', 15.00, 15.00, 0, 25001, 2502, 2501),
    (1, 2, 25021, 4801, '2026-11-18', 100.00, 100.00, 0, 25001, 2502, 2501),   -- active twin
    (1, 2, 25022, 4802, '2026-11-18', 100.00, 100.00, 1, 25001, 2502, 2501),   -- already cancelled
    (1, 2, 25024, 4804, '2026-11-18', 1234.55, 1234.55, 0, 25001, 2502, 2501), -- a cent off the ERP
    (1, 2, 25025, 4805, '2026-11-18', 100.00, 100.00, 0, 25001, 2502, 2501),   -- two candidates
    (1, 2, 25026, 4805, '2026-11-19', 100.00, 100.00, 0, 25001, 2502, 2501),
    (1, 2, 25027, 4806, '2026-11-18', 100.00, 100.00, 1, 25001, 2502, 2501);   -- cancelled here, logged
INSERT INTO est_nf_sai_nfe (cd_emp, cd_filial, cd_nf, nr_autorizador, vs_aplic)
VALUES (1, 999, 25012, '41261107203105000197550010000047171123456784', 'EMISSAO');
INSERT INTO est_nf_alt_cancel (cd_emp, cd_filial, cd_nf, tipo, cd_usu, dt_cad) VALUES (1, 2, 25027, 1, 1, '2026-11-25');

-- Keys received for 20/11/2026: the integration ("Gravar" with neither
-- look-up ticked) writes them to 4718 (incoming) and 4719 (outgoing) of branch 2.
INSERT INTO est_nfe_chave_recebida (tipo, nr_nf, serie, nr_autorizador) VALUES
    (0, 4718, '1', '41261133400054000101550010000047181123456785'),
    (1, 4719, '001', '41261107203105000197550010000047191876543212');
