-- Stand-in for the outside ERP's database (read only for the system): the
-- objects the SPED adjustments read, with the ERP's own habits. Text columns
-- are blank-padded char; invoice numbers are zero-padded char(9); dates are
-- char(8) "YYYYMMDD"; every table has D_E_L_E_T_, blank on active rows and
-- "*" on deleted or cancelled ones, and the record number R_E_C_N_O_.
SET client_min_messages = warning;

CREATE TABLE sa1010 (          -- clients
    a1_filial   char(4)  NOT NULL DEFAULT ' ',
    a1_cod      char(6)  NOT NULL,
    a1_loja     char(2)  NOT NULL DEFAULT '01',
    a1_nome     char(40) NOT NULL DEFAULT ' ',
    a1_nreduz   char(20) NOT NULL DEFAULT ' ',
    a1_cgc      char(14) NOT NULL DEFAULT ' ',
    a1_pessoa   char(1)  NOT NULL DEFAULT 'F',  -- F person, J company
    a1_tipo     char(1)  NOT NULL DEFAULT 'F',
    a1_end      char(40) NOT NULL DEFAULT ' ',
    a1_xnumero  char(6)  NOT NULL DEFAULT ' ',
    a1_bairro   char(30) NOT NULL DEFAULT ' ',
    a1_cep      char(8)  NOT NULL DEFAULT ' ',
    a1_mun      char(30) NOT NULL DEFAULT ' ',
    a1_xcodant  char(10) NOT NULL DEFAULT ' ',  -- the central participant code
    d_e_l_e_t_  char(1)  NOT NULL DEFAULT ' ',
    r_e_c_n_o_  serial   PRIMARY KEY
);

CREATE TABLE sa2010 (          -- suppliers
    a2_filial   char(4)  NOT NULL DEFAULT ' ',
    a2_cod      char(6)  NOT NULL,
    a2_loja     char(2)  NOT NULL DEFAULT '01',
    a2_nome     char(40) NOT NULL DEFAULT ' ',
    a2_nreduz   char(20) NOT NULL DEFAULT ' ',
    a2_cgc      char(14) NOT NULL DEFAULT ' ',
    a2_tipo     char(1)  NOT NULL DEFAULT 'J',
    a2_end      char(40) NOT NULL DEFAULT ' ',
    a2_nr_end   char(6)  NOT NULL DEFAULT ' ',
    a2_bairro   char(30) NOT NULL DEFAULT ' ',
    a2_cep      char(8)  NOT NULL DEFAULT ' ',
    a2_mun      char(30) NOT NULL DEFAULT ' ',
    a2_xcodtrm  char(10) NOT NULL DEFAULT ' ',  -- the central participant code
    d_e_l_e_t_  char(1)  NOT NULL DEFAULT ' ',
    r_e_c_n_o_  serial   PRIMARY KEY
);

-- Incoming invoice headers: SF1010 for every branch, SF1100 for branch 999.
CREATE TABLE sf1010 (
    f1_filial   char(4)       NOT NULL,
    f1_doc      char(9)       NOT NULL,
    f1_serie    char(3)       NOT NULL DEFAULT ' ',
    f1_fornece  char(6)       NOT NULL DEFAULT ' ',
    f1_loja     char(2)       NOT NULL DEFAULT '01',
    f1_tipo     char(1)       NOT NULL DEFAULT 'N',
    f1_valmerc  numeric(14,2) NOT NULL DEFAULT 0,
    f1_emissao  char(8)       NOT NULL DEFAULT ' ',
    f1_dtdigit  char(8)       NOT NULL DEFAULT ' ',
    f1_chvnfe   char(44)      NOT NULL DEFAULT ' ',
    d_e_l_e_t_  char(1)       NOT NULL DEFAULT ' ',
    r_e_c_n_o_  serial        PRIMARY KEY
);
CREATE TABLE sf1100 (LIKE sf1010 INCLUDING DEFAULTS);
ALTER TABLE sf1100 ADD PRIMARY KEY (r_e_c_n_o_);
ALTER TABLE sf1100 ALTER COLUMN r_e_c_n_o_ SET DEFAULT nextval('sf1010_r_e_c_n_o__seq');

-- Outgoing invoice headers: SF2010 for every branch, SF2100 for branch 999.
CREATE TABLE sf2010 (
    f2_filial   char(4)       NOT NULL,
    f2_doc      char(9)       NOT NULL,
    f2_serie    char(3)       NOT NULL DEFAULT ' ',
    f2_cliente  char(6)       NOT NULL DEFAULT ' ',
    f2_loja     char(2)       NOT NULL DEFAULT '01',
    f2_valmerc  numeric(14,2) NOT NULL DEFAULT 0,
    f2_emissao  char(8)       NOT NULL DEFAULT ' ',
    f2_chvnfe   char(44)      NOT NULL DEFAULT ' ',
    d_e_l_e_t_  char(1)       NOT NULL DEFAULT ' ',
    r_e_c_n_o_  serial        PRIMARY KEY
);
CREATE TABLE sf2100 (LIKE sf2010 INCLUDING DEFAULTS);
ALTER TABLE sf2100 ADD PRIMARY KEY (r_e_c_n_o_);
ALTER TABLE sf2100 ALTER COLUMN r_e_c_n_o_ SET DEFAULT nextval('sf2010_r_e_c_n_o__seq');

-- Branch map: the central branch (ZZ1_FILTRM) of each ERP branch (ZZ1_FILPRO).
CREATE TABLE zz1010 (
    zz1_filial  char(4)  NOT NULL DEFAULT ' ',
    zz1_filtrm  char(4)  NOT NULL,
    zz1_filpro  char(4)  NOT NULL,
    d_e_l_e_t_  char(1)  NOT NULL DEFAULT ' ',
    r_e_c_n_o_  serial   PRIMARY KEY
);

-- Invoices cancelled in the ERP, with central codes: company 1, the central
-- branch of the active branch map row and the participant's name.
CREATE VIEW v_est_nf_sai_protheus_cancela AS
SELECT 1 AS cd_emp, CAST(trim(z.zz1_filtrm) AS integer) AS cd_filial, f.f2_emissao AS dt_emi_nf,
       f.f2_doc AS nf_nf, f.f2_valmerc AS vlr_merc, f.f2_cliente AS cd_cli, c.a1_nome AS nome_cli
  FROM (SELECT * FROM sf2010 UNION ALL SELECT * FROM sf2100) f
  JOIN zz1010 z ON z.zz1_filpro = f.f2_filial AND z.d_e_l_e_t_ = ' '
  LEFT JOIN sa1010 c ON c.a1_cod = f.f2_cliente AND c.a1_loja = f.f2_loja AND c.d_e_l_e_t_ = ' '
 WHERE f.d_e_l_e_t_ = '*';

CREATE VIEW v_est_nf_ent_protheus_cancela AS
SELECT 1 AS cd_emp, CAST(trim(z.zz1_filtrm) AS integer) AS cd_filial, f.f1_dtdigit AS data_ent,
       f.f1_doc, f.f1_valmerc AS vlr_merc, f.f1_fornece, s.a2_nome AS nome_for
  FROM (SELECT * FROM sf1010 UNION ALL SELECT * FROM sf1100) f
  JOIN zz1010 z ON z.zz1_filpro = f.f1_filial AND z.d_e_l_e_t_ = ' '
  LEFT JOIN sa2010 s ON s.a2_cod = f.f1_fornece AND s.a2_loja = f.f1_loja AND s.d_e_l_e_t_ = ' '
 WHERE f.d_e_l_e_t_ = '*';
