-- SPED demo, participant corrections (psql script, run on the demo ERP
-- database after sped_erp.sql): the ERP side of the invoices 8801 to 8803 and
-- 9901, and the participants of the city search. Its own rows are replaced on
-- every run.
SET client_min_messages = warning;

DELETE FROM sa2010 WHERE a2_cod BETWEEN '007300' AND '007399';
DELETE FROM sa1010 WHERE a1_cod BETWEEN '007300' AND '007399';
DELETE FROM sf1010 WHERE f1_doc IN ('000008801', '000008802', '000008803');
DELETE FROM sf2100 WHERE f2_doc = '000009901';

INSERT INTO sa2010 (a2_cod, a2_loja, a2_nome, a2_nreduz, a2_cgc, a2_tipo, a2_end, a2_nr_end, a2_bairro, a2_cep,
                    a2_mun, a2_xcodtrm) VALUES
    ('007301', '01', 'DISTRIBUIDORA SUL LTDA', 'DISTRISUL', '33444555000181', 'J', 'RUA XV DE NOVEMBRO', '10',
     'CENTRO', '80020310', 'CURITIBA', '7301'),
    ('007302', '01', 'FORNECEDOR DOCUMENTO ERRADO', 'ERRADO', '11111111111111', 'J', 'RUA UM', '1', 'CENTRO',
     '80000000', 'CURITIBA', ' '),
    ('007303', '01', 'ALFA NUMERICA COMERCIO LTDA', 'ALFANUM', '12ABC34501DE35', 'J', 'AV SETE DE SETEMBRO', '700',
     'BATEL', '80240000', 'CURITIBA', ' '),
    ('007304', '01', 'LABORATORIO SEM CIDADE LTDA', 'LABSC', '11444777000161', 'J', 'RUA DOIS', '2', 'CENTRO',
     '80000000', 'curitiba', '7302'),
    ('007305', '01', 'FORNECEDOR DE SAO JOSE LTDA', 'FSJ', '99888777000100', 'J', 'RUA TRES', '3', 'CENTRO',
     '88100000', 'São José', '7303');
INSERT INTO sa1010 (a1_cod, a1_loja, a1_nome, a1_nreduz, a1_cgc, a1_pessoa, a1_end, a1_xnumero, a1_bairro, a1_cep,
                    a1_mun, a1_xcodant) VALUES
    ('007392', '01', 'CLIENTE DO DEPOSITO', 'DEPOSITO', '12345678909', 'F', 'RUA QUATRO', '4', 'CENTRO', '80000000',
     'Curitiba', ' ');
INSERT INTO sf1010 (f1_filial, f1_doc, f1_serie, f1_fornece, f1_loja, f1_valmerc, f1_emissao, f1_dtdigit) VALUES
    ('0102', '000008801', '1  ', '007301', '01', 1500.00, '20261104', '20261105'),
    ('0102', '000008802', '1  ', '007302', '01', 250.00, '20261105', '20261106'),
    ('0103', '000008803', '1  ', '007303', '01', 80.00, '20261106', '20261107');
INSERT INTO sf2100 (f2_filial, f2_doc, f2_serie, f2_cliente, f2_loja, f2_valmerc, f2_emissao) VALUES
    ('0999', '000009901', '1  ', '007392', '01', 99.90, '20261114');
