-- SPED demo, outside ERP stand-in (psql script, run on the demo ERP database
-- built from db/erp): the branch map of the demo branches and branch 999, a
-- client and a supplier, invoices with keys and a few cancelled ones.
SET client_min_messages = warning;
TRUNCATE zz1010, sa1010, sa2010, sf1010, sf1100, sf2010, sf2100;

INSERT INTO zz1010 (zz1_filtrm, zz1_filpro, d_e_l_e_t_) VALUES
    ('1', '0101', ' '), ('2', '0102', ' '), ('3', '0103', ' '), ('999', '0999', ' '),
    ('3', '0113', '*');  -- an old mapping, deleted
INSERT INTO sa1010 (a1_cod, a1_loja, a1_nome, a1_nreduz, a1_cgc, a1_pessoa, a1_end, a1_xnumero, a1_bairro, a1_cep,
                    a1_mun, a1_xcodant) VALUES
    ('000100', '01', 'MARIA DA SILVA', 'MARIA', '52998224725', 'F', 'RUA DAS FLORES', '100', 'CENTRO', '80010000',
     'CURITIBA', '100');
INSERT INTO sa2010 (a2_cod, a2_loja, a2_nome, a2_nreduz, a2_cgc, a2_tipo, a2_end, a2_nr_end, a2_bairro, a2_cep,
                    a2_mun, a2_xcodtrm) VALUES
    ('000001', '01', 'DISTRIBUIDORA DE MEDICAMENTOS LTDA', 'DISTRIMED', '11222333000181', 'J', 'AV BRASIL', '2000',
     'INDUSTRIAL', '80020000', 'CURITIBA', '1');
INSERT INTO sf2010 (f2_filial, f2_doc, f2_serie, f2_cliente, f2_loja, f2_valmerc, f2_emissao, f2_chvnfe, d_e_l_e_t_)
VALUES ('0102', '000000120', '1  ', '000100', '01', 150.00, '20261105', '41261111222333000181550010000001201000001200', ' '),
       ('0102', '000000121', '1  ', '000100', '01', 1234.56, '20261106', '41261111222333000181550010000001211000001210', '*'),
       ('0103', '000000055', 'U  ', '000100', '01', 10.00, '20261107', '41261111222333000181550U00000000551000000550', ' ');
INSERT INTO sf2100 (f2_filial, f2_doc, f2_serie, f2_cliente, f2_loja, f2_valmerc, f2_emissao, f2_chvnfe, d_e_l_e_t_)
VALUES ('0999', '000000077', '1  ', '000100', '01', 99.90, '20261108', '41261111222333000181550010000000771000000770', '*');
INSERT INTO sf1010 (f1_filial, f1_doc, f1_serie, f1_fornece, f1_loja, f1_valmerc, f1_emissao, f1_dtdigit, f1_chvnfe,
                    d_e_l_e_t_)
VALUES ('0102', '000004500', '1  ', '000001', '01', 5000.00, '20261103', '20261104', '41261111222333000181550010000045001000045000', ' '),
       ('0103', '000004501', '1  ', '000001', '01', 320.10, '20261110', '20261111', '41261111222333000181550010000045011000045010', '*');
