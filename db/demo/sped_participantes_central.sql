-- SPED demo, participant corrections and series change (psql script, run on
-- the demo central database after sped_central.sql): codes 7301 upwards, so a
-- second run changes nothing already there (see db/demo/README.md).
SET client_min_messages = warning;

INSERT INTO glb_mov_op (cd_mov_op, ds_mov_op, dest_orig) VALUES
    (7301, 'COMPRA PARA REVENDA (DEMO SPED)', 1), (7302, 'VENDA A CLIENTE (DEMO SPED)', 0),
    (7303, 'TRANSFERENCIA (DEMO SPED)', 2)
ON CONFLICT DO NOTHING;

-- Cities: Curitiba, and "São José" in two states (no city is proposed for it).
INSERT INTO glb_cid (cd_cid, ds_cid, uf) VALUES (7301, 'CURITIBA', 'PR'), (7302, 'SAO JOSE', 'SC'),
    (7303, 'SAO JOSE', 'SP')
ON CONFLICT DO NOTHING;
INSERT INTO glb_municipio (cd_municipio, ds_municipio, uf) VALUES (7301, 'Curitiba', 'PR'), (7302, 'São José', 'SC'),
    (7303, 'SÃO JOSÉ', 'SP')
ON CONFLICT DO NOTHING;
INSERT INTO glb_cid_glb_municipio (cd_cid, cd_municipio) VALUES (7301, 7301), (7302, 7302), (7303, 7303)
ON CONFLICT DO NOTHING;

-- Suppliers: one under a punctuated document (the ERP writes it bare), one
-- without city found in the ERP, one in "São José", one with a bad document.
INSERT INTO pg_forn (cd_emp, cd_forn, rz_forn, nm_fant, cgc_cpf, pessoa, cd_cid, sts_forn) VALUES
    (1, 7301, 'DISTRIBUIDORA SUL LTDA', 'DISTRISUL', '33.444.555/0001-81', 1, 7301, 0),
    (1, 7302, 'LABORATORIO SEM CIDADE LTDA', 'LABSC', '11444777000161', 1, NULL, 0),
    (1, 7303, 'FORNECEDOR DE SAO JOSE LTDA', 'FSJ', '99.888.777/0001-00', 1, 0, 0),
    (1, 7304, 'FORNECEDOR DOCUMENTO RUIM', 'RUIM', '123', 1, NULL, 0)
ON CONFLICT DO NOTHING;

-- Clients: short, null and blank registrations are listed; "ISENTO" is not.
INSERT INTO rc_cli (cd_emp, cd_cli, cd_filial, rz_cli, cgc_cpf, pessoa, cd_cid, insc_est) VALUES
    (1, 7301, 2, 'CLIENTE INSCRICAO CURTA', '529.982.247-25', 0, 1, '12345'),
    (1, 7302, 2, 'CLIENTE INSCRICAO NULA', '11144477735', 0, 1, NULL),
    (1, 7303, 2, 'CLIENTE ISENTO', '11144477735', 0, 1, 'ISENTO'),
    (1, 7304, 2, 'CLIENTE INSCRICAO EM BRANCO', '52998224725', 0, 1, ' ')
ON CONFLICT DO NOTHING;

-- Series: "D" is not electronic, 7 is.
INSERT INTO est_nf_serie (cd_nf_serie, cd_emp, espc, serie, tp_sr_nfe) VALUES (7390, 1, 'NF', 'D', 0),
    (7, 1, 'NFE', '7', 1)
ON CONFLICT DO NOTHING;

-- Incoming invoices of November 2026.
INSERT INTO est_nf_ent (cd_emp, cd_filial, cd_nf, nr_nf, dt_ent, dt_emi_nf, vlr_nf, vlr_tot_prod, cd_forn,
                        cd_nt_mov, cd_nf_serie) VALUES
    -- unregistered suppliers: found in the ERP (registered centrally under a
    -- punctuated document), a bad ERP document, code 0 with an alphanumeric
    -- CNPJ, and one the ERP does not have
    (1, 2, 7301, 8801, '2026-11-05', '2026-11-04', 1500.00, 1500.00, 7390, 7301, 1),
    (1, 2, 7302, 8802, '2026-11-06', '2026-11-05', 250.00, 250.00, 7391, 7301, 1),
    (1, 3, 7303, 8803, '2026-11-07', '2026-11-06', 80.00, 80.00, 0, 7301, 1),
    (1, 2, 7308, 8808, '2026-11-09', '2026-11-08', 42.00, 42.00, 7393, 7301, 1),
    -- participants without city, and one with a bad document
    (1, 2, 7304, 8804, '2026-11-10', '2026-11-09', 10.00, 10.00, 7302, 7301, 1),
    (1, 2, 7305, 8805, '2026-11-10', '2026-11-09', 11.00, 11.00, 7303, 7301, 1),
    (1, 2, 7309, 8809, '2026-11-10', '2026-11-09', 12.00, 12.00, 7304, 7301, 1),
    -- series "D" with access keys
    (1, 2, 7306, 8806, '2026-11-12', '2026-11-11', 345.67, 345.67, 7301, 7301, 7390),
    (1, 3, 7307, 8807, '2026-11-13', '2026-11-12', 1234.56, 1234.56, 7301, 7301, 7390)
ON CONFLICT DO NOTHING;
INSERT INTO est_nf_ent_nfe (cd_emp, cd_filial, cd_nf, nr_autorizador) VALUES
    (1, 2, 7306, '41261133444555000181550D00000088061000088060'),
    (1, 3, 7307, '41261133444555000181550D00000088071000088070')
ON CONFLICT DO NOTHING;

-- Outgoing invoices: an unregistered client of branch 999 (SF2100, by value)
-- and the clients with weak registrations.
INSERT INTO est_nf_sai (cd_emp, cd_filial, cd_nf, nf_nf, dt_emi_nf, vlr_nf, vlr_tot_prod, cd_cli, cd_nt_mov)
VALUES (1, 999, 7301, 9901, '2026-11-14', 99.90, 99.90, 7392, 7302),
       (1, 2, 7302, 9902, '2026-11-14', 10.00, 10.00, 7301, 7302),
       (1, 2, 7303, 9903, '2026-11-14', 10.00, 10.00, 7302, 7302),
       (1, 2, 7304, 9904, '2026-11-14', 10.00, 10.00, 7303, 7302),
       (1, 2, 7305, 9905, '2026-11-14', 10.00, 10.00, 7304, 7302)
ON CONFLICT DO NOTHING;
