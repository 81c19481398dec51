-- SPED demo, access keys and ERP cancellations, ERP side (psql script, run on
-- the demo ERP database after sped_erp.sql; replaces only its own rows:
-- participants 025001, invoices 4711-4806). See db/demo/README.md.
SET client_min_messages = warning;

DELETE FROM sa1010 WHERE a1_cod = '025001';
DELETE FROM sa2010 WHERE a2_cod = '025001';
DELETE FROM sf1010 WHERE f1_fornece = '025001';
DELETE FROM sf2010 WHERE f2_cliente = '025001';
DELETE FROM sf2100 WHERE f2_cliente = '025001';

INSERT INTO sa2010 (a2_cod, a2_loja, a2_nome, a2_nreduz, a2_cgc, a2_tipo, a2_xcodtrm)
VALUES ('025001', '01', 'LABORATORIO CHAVES DEMO LTDA', 'LAB CHAVES', '33400054000101', 'J', '25001');
INSERT INTO sa1010 (a1_cod, a1_loja, a1_nome, a1_nreduz, a1_cgc, a1_pessoa, a1_xcodant)
VALUES ('025001', '01', 'CLINICA CANCELADAS DEMO', 'CLINICA', '52998224725', 'F', '25001');

-- Keys of the incoming invoices of branch 2 (0102): the twins 4711 and 47110,
-- 4712 for the blank record, an invalid key for 4713 (check digit), 4716 at
-- 1.234,56; none for 4717 (the transfer) or 4718.
INSERT INTO sf1010 (f1_filial, f1_doc, f1_serie, f1_fornece, f1_loja, f1_valmerc, f1_emissao, f1_dtdigit, f1_chvnfe)
VALUES ('0102', '000004711', '1  ', '025001', '01', 100.00, '20261116', '20261116',
        '41261133400054000101550010000047111123456784'),
       ('0102', '000047110', '1  ', '025001', '01', 100.00, '20261116', '20261116',
        '41261133400054000101550010000471101123456782'),
       ('0102', '000004712', '1  ', '025001', '01', 55.00, '20261116', '20261116',
        '41261133400054000101550010000047121123456781'),
       ('0102', '000004713', '1  ', '025001', '01', 60.00, '20261116', '20261116',
        '41261133400054000101550010000047131123456780'),
       ('0102', '000004716', '1  ', '025001', '01', 1234.56, '20261116', '20261116',
        '41261133400054000101550010000047161123456780');
-- Series "U" of branch 999, in SF2100.
INSERT INTO sf2100 (f2_filial, f2_doc, f2_serie, f2_cliente, f2_loja, f2_valmerc, f2_emissao, f2_chvnfe)
VALUES ('0999', '000004715', 'U  ', '025001', '01', 30.00, '20261116', '41261107203105000197550000000047151123456783');

-- Outgoing invoices of branch 2 cancelled in the ERP on 18/11/2026.
INSERT INTO sf2010 (f2_filial, f2_doc, f2_serie, f2_cliente, f2_loja, f2_valmerc, f2_emissao, d_e_l_e_t_) VALUES
    ('0102', '000004801', '1  ', '025001', '01', 100.00, '20261118', '*'),  -- central twin active
    ('0102', '000004802', '1  ', '025001', '01', 100.00, '20261118', '*'),  -- already cancelled centrally
    ('0102', '000004803', '1  ', '025001', '01', 100.00, '20261118', '*'),  -- no central twin
    ('0102', '000004804', '1  ', '025001', '01', 1234.56, '20261118', '*'), -- central 1.234,55
    ('0102', '000004805', '1  ', '025001', '01', 100.00, '20261118', '*'),  -- two central candidates
    ('0102', '000004806', '1  ', '025001', '01', 100.00, '20261118', '*');  -- cancelled here and logged
