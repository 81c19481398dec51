-- Customer master columns written by the customer-file import, loyalty-card
-- columns, and the merchandise-line tree and parameter groups that the curve
-- import updates. RC_CLI and its card table are shared with other areas:
-- columns are added only when missing, so the order of the files is free.

CREATE TABLE IF NOT EXISTS rc_cli (
    cd_emp   smallint  NOT NULL,
    cd_cli   integer   NOT NULL,
    PRIMARY KEY (cd_emp, cd_cli)
);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS cd_filial smallint;
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS rz_cli varchar(60);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS nm_fant varchar(60);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS cgc_cpf varchar(20);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS cd_cid integer;
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS pessoa smallint DEFAULT 0;          -- 0 individual, 1 company
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS insc_muni varchar(20);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS cd_fun integer DEFAULT 0;
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS cep varchar(10);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS tel varchar(20);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS fax varchar(20);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS contato varchar(40);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS cargo varchar(30);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS cd_ctb_cnt varchar(20);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS email varchar(80);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS dt_cad date;
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS obs varchar(255);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS contato_cob varchar(40);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS email_cob varchar(80);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS tel_cob varchar(20);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS fax_cob varchar(20);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS ramal_cob varchar(10);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS end_cob varchar(50);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS bairro_cob varchar(50);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS cd_cid_cob integer;
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS cep_cob varchar(10);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS sts_cred smallint DEFAULT 0;
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS sts_msg smallint DEFAULT 0;
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS a_msg varchar(255);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS cd_tp_cli smallint DEFAULT 0;       -- 1 individual, 2 company
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS sts_cli smallint DEFAULT 0;
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS cd_regi integer DEFAULT 0;
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS cd_usu integer;
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS vlr_cred numeric(15,2) DEFAULT 0;
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS comodato smallint DEFAULT 0;
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS micro_emp smallint DEFAULT 0;
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS dia_pgto smallint DEFAULT 0;
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS cd_cond_pgto integer DEFAULT 0;
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS obd_dia_pgto smallint DEFAULT 0;
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS ctr_cred smallint DEFAULT 0;
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS fixar_cond_pgto smallint DEFAULT 0;
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS matricula integer DEFAULT 0;
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS esp_cli smallint DEFAULT 0;
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS rot_conv_ext smallint DEFAULT 0;
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS cd_preco_clas_cliente integer DEFAULT 1;
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS rg_org_exp varchar(20);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS insc_est varchar(20);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS end_cli varchar(50);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS bairro varchar(50);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS cd_ctb_cnt_red integer DEFAULT 0;
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS contribuinte smallint DEFAULT 0;
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS telefone1 varchar(20);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS telefone2 varchar(20);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS telefone3 varchar(20);
-- the import finds customers by document and by name
CREATE INDEX IF NOT EXISTS rc_cli_cgc_cpf ON rc_cli (cd_emp, cgc_cpf);
CREATE INDEX IF NOT EXISTS rc_cli_rz_cli ON rc_cli (cd_emp, rz_cli);

CREATE TABLE IF NOT EXISTS rc_cli_fideli_cartao (
    cd_emp      smallint     NOT NULL,
    cd_cli      integer      NOT NULL,
    nr_cartao   varchar(30)  NOT NULL,
    PRIMARY KEY (cd_emp, cd_cli, nr_cartao)
);
ALTER TABLE rc_cli_fideli_cartao ADD COLUMN IF NOT EXISTS cd_usu integer;
ALTER TABLE rc_cli_fideli_cartao ADD COLUMN IF NOT EXISTS dt_cad date;
CREATE INDEX IF NOT EXISTS rc_cli_fideli_cartao_nr ON rc_cli_fideli_cartao (cd_emp, nr_cartao);

-- Merchandise lines and the parameter groups of the merchandise tree.
CREATE TABLE IF NOT EXISTS est_arv_merc_linha (
    cd_arv_merc_linha   integer      NOT NULL PRIMARY KEY,
    ds_arv_merc_linha   varchar(60)
);
ALTER TABLE est_arv_merc_linha ADD COLUMN IF NOT EXISTS cd_emp smallint DEFAULT 1;
-- Another area may have made the table first, with the company in its key.
ALTER TABLE est_arv_merc_linha ALTER COLUMN cd_emp SET DEFAULT 1;

CREATE TABLE IF NOT EXISTS est_arv_md_f_grp_param (
    cd_grp_param   integer       NOT NULL PRIMARY KEY,
    ds_grp_param   varchar(100)
);
ALTER TABLE est_arv_md_f_grp_param ADD COLUMN IF NOT EXISTS cd_emp smallint DEFAULT 1;
ALTER TABLE est_arv_md_f_grp_param ADD COLUMN IF NOT EXISTS emax numeric(15,4) DEFAULT 0;
ALTER TABLE est_arv_md_f_grp_param ADD COLUMN IF NOT EXISTS eseg numeric(15,4) DEFAULT 0;
