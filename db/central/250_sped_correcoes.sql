SET client_min_messages = warning;

-- SPED corrections: invoices, series, movement natures, electronic records and
-- their batches, municipalities, the participant columns the corrections read,
-- and the logs of every correction. The accounting export and the imports
-- create some of these tables too: keys only here, then every column on its
-- own, so that either file may run first.

-- Movement natures: the participant kind of an invoice --------------------------
CREATE TABLE IF NOT EXISTS glb_mov_op (
    cd_mov_op  integer NOT NULL PRIMARY KEY
);
ALTER TABLE glb_mov_op ADD COLUMN IF NOT EXISTS ds_mov_op  varchar(60);
ALTER TABLE glb_mov_op ADD COLUMN IF NOT EXISTS dest_orig  smallint DEFAULT 0; -- 0 client, 1 supplier, 2 branch

-- Series ------------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS est_nf_serie (
    cd_nf_serie  integer NOT NULL PRIMARY KEY
);
ALTER TABLE est_nf_serie ADD COLUMN IF NOT EXISTS cd_emp     smallint DEFAULT 1;
ALTER TABLE est_nf_serie ADD COLUMN IF NOT EXISTS espc       varchar(5);
ALTER TABLE est_nf_serie ADD COLUMN IF NOT EXISTS serie      varchar(5);
ALTER TABLE est_nf_serie ADD COLUMN IF NOT EXISTS tp_sr_nfe  smallint DEFAULT 0; -- 0 non-electronic, 1 electronic

-- Incoming invoices -------------------------------------------------------------
CREATE TABLE IF NOT EXISTS est_nf_ent (
    cd_emp     smallint NOT NULL,
    cd_filial  smallint NOT NULL,
    cd_nf      integer  NOT NULL,
    PRIMARY KEY (cd_emp, cd_filial, cd_nf)
);
ALTER TABLE est_nf_ent ADD COLUMN IF NOT EXISTS nr_nf         integer;
ALTER TABLE est_nf_ent ADD COLUMN IF NOT EXISTS dt_ent        date;
ALTER TABLE est_nf_ent ADD COLUMN IF NOT EXISTS dt_emi_nf     date;
ALTER TABLE est_nf_ent ADD COLUMN IF NOT EXISTS vlr_nf        numeric(15,2) DEFAULT 0;
ALTER TABLE est_nf_ent ADD COLUMN IF NOT EXISTS vlr_tot_prod  numeric(15,2) DEFAULT 0;
ALTER TABLE est_nf_ent ADD COLUMN IF NOT EXISTS sts_nf        smallint      DEFAULT 0; -- 0 active, 1 cancelled
ALTER TABLE est_nf_ent ADD COLUMN IF NOT EXISTS cd_forn       integer;
ALTER TABLE est_nf_ent ADD COLUMN IF NOT EXISTS cd_nt_mov     integer;
ALTER TABLE est_nf_ent ADD COLUMN IF NOT EXISTS cd_nf_serie   integer;
CREATE INDEX IF NOT EXISTS est_nf_ent_entrada ON est_nf_ent (cd_emp, cd_filial, dt_ent);

-- Outgoing invoices: the columns the corrections read beside the export's ------
CREATE TABLE IF NOT EXISTS est_nf_sai (
    cd_emp     smallint NOT NULL,
    cd_filial  smallint NOT NULL,
    cd_nf      integer  NOT NULL,
    PRIMARY KEY (cd_emp, cd_filial, cd_nf)
);
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS nf_nf         integer;
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS dt_emi_nf     date;
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS vlr_nf        numeric(15,2) DEFAULT 0;
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS vlr_tot_prod  numeric(15,2) DEFAULT 0;
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS sts_nf        smallint      DEFAULT 0; -- 0 active, 1 cancelled
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS cd_cli        integer;
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS cd_nt_mov     integer;
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS cd_nf_serie   integer;
CREATE INDEX IF NOT EXISTS est_nf_sai_emissao ON est_nf_sai (cd_emp, cd_filial, dt_emi_nf);

-- Electronic records and their batches ----------------------------------------
CREATE TABLE IF NOT EXISTS est_nfe_lote (
    cd_nfe_lote  integer NOT NULL PRIMARY KEY
);
ALTER TABLE est_nfe_lote ADD COLUMN IF NOT EXISTS cd_emp          smallint;
ALTER TABLE est_nfe_lote ADD COLUMN IF NOT EXISTS cd_filial       smallint;
ALTER TABLE est_nfe_lote ADD COLUMN IF NOT EXISTS dt_cad          date;
ALTER TABLE est_nfe_lote ADD COLUMN IF NOT EXISTS hr_cad          varchar(8);
ALTER TABLE est_nfe_lote ADD COLUMN IF NOT EXISTS cd_usu          integer;
ALTER TABLE est_nfe_lote ADD COLUMN IF NOT EXISTS nr_autorizador  varchar(60);
ALTER TABLE est_nfe_lote ADD COLUMN IF NOT EXISTS tp_lote         smallint DEFAULT 0;
ALTER TABLE est_nfe_lote ADD COLUMN IF NOT EXISTS reg_contg       smallint DEFAULT 0;

CREATE TABLE IF NOT EXISTS est_nf_ent_nfe (
    cd_emp     smallint NOT NULL,
    cd_filial  smallint NOT NULL,
    cd_nf      integer  NOT NULL,
    PRIMARY KEY (cd_emp, cd_filial, cd_nf)
);
CREATE TABLE IF NOT EXISTS est_nf_sai_nfe (
    cd_emp     smallint NOT NULL,
    cd_filial  smallint NOT NULL,
    cd_nf      integer  NOT NULL,
    PRIMARY KEY (cd_emp, cd_filial, cd_nf)
);
ALTER TABLE est_nf_ent_nfe ADD COLUMN IF NOT EXISTS nr_autorizador  varchar(60);
ALTER TABLE est_nf_ent_nfe ADD COLUMN IF NOT EXISTS vs_aplic        varchar(30);
ALTER TABLE est_nf_ent_nfe ADD COLUMN IF NOT EXISTS dt_recbto       date;
ALTER TABLE est_nf_ent_nfe ADD COLUMN IF NOT EXISTS dg_validador    varchar(60);
ALTER TABLE est_nf_ent_nfe ADD COLUMN IF NOT EXISTS cd_nfe_lote     integer;
ALTER TABLE est_nf_ent_nfe ADD COLUMN IF NOT EXISTS sts_imp         smallint DEFAULT 0;
ALTER TABLE est_nf_ent_nfe ADD COLUMN IF NOT EXISTS reg_contg       smallint DEFAULT 0;
ALTER TABLE est_nf_sai_nfe ADD COLUMN IF NOT EXISTS nr_autorizador  varchar(60);
ALTER TABLE est_nf_sai_nfe ADD COLUMN IF NOT EXISTS vs_aplic        varchar(30);
ALTER TABLE est_nf_sai_nfe ADD COLUMN IF NOT EXISTS dt_recbto       date;
ALTER TABLE est_nf_sai_nfe ADD COLUMN IF NOT EXISTS dg_validador    varchar(60);
ALTER TABLE est_nf_sai_nfe ADD COLUMN IF NOT EXISTS cd_nfe_lote     integer;
ALTER TABLE est_nf_sai_nfe ADD COLUMN IF NOT EXISTS sts_imp         smallint DEFAULT 0;
ALTER TABLE est_nf_sai_nfe ADD COLUMN IF NOT EXISTS reg_contg       smallint DEFAULT 0;

-- Municipalities and the participants' columns ----------------------------------
CREATE TABLE IF NOT EXISTS glb_municipio (
    cd_municipio  integer NOT NULL PRIMARY KEY
);
ALTER TABLE glb_municipio ADD COLUMN IF NOT EXISTS ds_municipio  varchar(60);
ALTER TABLE glb_municipio ADD COLUMN IF NOT EXISTS uf            char(2);
CREATE TABLE IF NOT EXISTS glb_cid_glb_municipio (
    cd_cid        integer NOT NULL,
    cd_municipio  integer NOT NULL,
    PRIMARY KEY (cd_cid, cd_municipio)
);

ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS rz_cli      varchar(60);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS nm_fant     varchar(60);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS cgc_cpf     varchar(20);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS pessoa      smallint DEFAULT 0;
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS cd_cid      integer;
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS insc_est    varchar(20);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS end_cli     varchar(80);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS bairro      varchar(60);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS cep         varchar(10);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS cd_usu      integer;
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS dt_cad      date;

ALTER TABLE pg_forn ADD COLUMN IF NOT EXISTS rz_forn      varchar(60);
ALTER TABLE pg_forn ADD COLUMN IF NOT EXISTS nm_fant      varchar(60);
ALTER TABLE pg_forn ADD COLUMN IF NOT EXISTS cgc_cpf      varchar(20);
ALTER TABLE pg_forn ADD COLUMN IF NOT EXISTS pessoa       smallint DEFAULT 0;
ALTER TABLE pg_forn ADD COLUMN IF NOT EXISTS cd_cid       integer;
ALTER TABLE pg_forn ADD COLUMN IF NOT EXISTS insc_est     varchar(20);
ALTER TABLE pg_forn ADD COLUMN IF NOT EXISTS end_forn     varchar(80);
ALTER TABLE pg_forn ADD COLUMN IF NOT EXISTS bairro_forn  varchar(60);
ALTER TABLE pg_forn ADD COLUMN IF NOT EXISTS cep          varchar(10);
ALTER TABLE pg_forn ADD COLUMN IF NOT EXISTS cd_usu       integer;
ALTER TABLE pg_forn ADD COLUMN IF NOT EXISTS dt_cad       date;

ALTER TABLE prc_filial ADD COLUMN IF NOT EXISTS rz_filial  varchar(60);
ALTER TABLE prc_filial ADD COLUMN IF NOT EXISTS cgc        varchar(20);
ALTER TABLE prc_filial ADD COLUMN IF NOT EXISTS cd_cid     integer;
ALTER TABLE prc_filial ADD COLUMN IF NOT EXISTS insc_est   varchar(20);

-- Logs of the corrections: a surrogate key each, so that correcting the same
-- invoice twice never collides -------------------------------------------------
CREATE TABLE IF NOT EXISTS est_nf_alt_participante (
    cd_log     bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    cd_emp     smallint NOT NULL,
    cd_filial  smallint NOT NULL,
    cd_nf      integer  NOT NULL,
    tipo       smallint NOT NULL,  -- 0 incoming, 1 outgoing
    dest_orig  smallint,
    cod_atual  integer,
    novo_cod   integer,
    cd_usu     integer,
    dt_cad     date
);
CREATE INDEX IF NOT EXISTS est_nf_alt_participante_nota ON est_nf_alt_participante (cd_emp, cd_filial, cd_nf, tipo);

CREATE TABLE IF NOT EXISTS rc_cli_alt_insc_est_isento (
    cd_log    bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    cd_cli    integer NOT NULL,
    insc_est  varchar(20),         -- the value before "ISENTO"
    cd_usu    integer,
    dt_cad    date
);

CREATE TABLE IF NOT EXISTS est_nf_alt_chave (
    cd_log     bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    cd_emp     smallint NOT NULL,
    cd_filial  smallint NOT NULL,
    cd_nf      integer  NOT NULL,
    tipo       smallint NOT NULL,  -- 0 incoming, 1 outgoing
    cd_usu     integer,            -- none when the key came from the inbox
    dt_cad     date
);
CREATE INDEX IF NOT EXISTS est_nf_alt_chave_nota ON est_nf_alt_chave (cd_emp, cd_filial, cd_nf, tipo);

CREATE TABLE IF NOT EXISTS est_nf_alt_cancel (
    cd_log     bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    cd_emp     smallint NOT NULL,
    cd_filial  smallint NOT NULL,
    cd_nf      integer  NOT NULL,
    tipo       smallint NOT NULL,  -- 0 incoming, 1 outgoing
    cd_usu     integer,
    dt_cad     date
);
CREATE INDEX IF NOT EXISTS est_nf_alt_cancel_nota ON est_nf_alt_cancel (cd_emp, cd_filial, cd_nf, tipo);

CREATE TABLE IF NOT EXISTS est_nf_alt_serie (
    cd_log          bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    cd_emp          smallint NOT NULL,
    cd_filial       smallint NOT NULL,
    cd_nf           integer  NOT NULL,
    cd_serie_antes  integer,
    cd_serie_nova   integer,
    tipo            smallint NOT NULL DEFAULT 0,  -- 0 incoming
    cd_usu          integer,
    dt_cad          date
);

CREATE TABLE IF NOT EXISTS glb_cid_alt_participante (
    cd_log        bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    tipo          smallint NOT NULL,  -- 0 client, 1 supplier
    cd_part       integer  NOT NULL,
    cd_cid_antes  integer,
    cd_cid_nova   integer,
    cd_usu        integer,
    dt_cad        date
);

-- Views -------------------------------------------------------------------------
-- Incoming invoice headers with the participant's code and name by the kind of
-- their movement nature.
CREATE OR REPLACE VIEW v_est_nf_ent AS
SELECT n.cd_emp, n.cd_filial, n.cd_nf, n.nr_nf, n.dt_ent, n.dt_emi_nf, n.vlr_nf, n.vlr_tot_prod, n.sts_nf,
       n.cd_forn, n.cd_nt_mov, n.cd_nf_serie, m.dest_orig,
       n.cd_forn AS cd_orig,
       CASE m.dest_orig WHEN 0 THEN c.rz_cli WHEN 1 THEN f.rz_forn WHEN 2 THEN l.rz_filial END AS nm_orig
  FROM est_nf_ent n
  LEFT JOIN glb_mov_op m ON m.cd_mov_op = n.cd_nt_mov
  LEFT JOIN rc_cli c     ON m.dest_orig = 0 AND c.cd_emp = n.cd_emp AND c.cd_cli = n.cd_forn
  LEFT JOIN pg_forn f    ON m.dest_orig = 1 AND f.cd_emp = n.cd_emp AND f.cd_forn = n.cd_forn
  LEFT JOIN prc_filial l ON m.dest_orig = 2 AND l.cd_emp = n.cd_emp AND l.cd_filial = n.cd_forn;

CREATE OR REPLACE VIEW v_est_nf_ent_nfe AS
SELECT cd_emp, cd_filial, cd_nf, nr_autorizador, cd_nfe_lote, dt_recbto
  FROM est_nf_ent_nfe;
