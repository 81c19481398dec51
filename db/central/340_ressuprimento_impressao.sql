-- Replenishment printing service and active-principle merge.
-- Tables shared with the replenishment check-out are created only when absent
-- (key columns), then every column this service reads is added when missing,
-- so the files of both subsystems apply in any order.

CREATE TABLE IF NOT EXISTS est_prod_transf (
    cd_emp     smallint NOT NULL,
    cd_filial  smallint NOT NULL,
    cd_ctr     integer  NOT NULL,
    PRIMARY KEY (cd_emp, cd_filial, cd_ctr)
);
ALTER TABLE est_prod_transf ADD COLUMN IF NOT EXISTS dt_cad timestamp;
ALTER TABLE est_prod_transf ADD COLUMN IF NOT EXISTS tp_transf smallint NOT NULL DEFAULT 0;
ALTER TABLE est_prod_transf ADD COLUMN IF NOT EXISTS flag_caixa_fechada smallint NOT NULL DEFAULT 0;
ALTER TABLE est_prod_transf ADD COLUMN IF NOT EXISTS cd_fil_orig smallint;
ALTER TABLE est_prod_transf ADD COLUMN IF NOT EXISTS cd_fil_dest smallint;
-- The poll looks for today's replenishments of the company every 6 seconds.
CREATE INDEX IF NOT EXISTS est_prod_transf_emp_dt_cad ON est_prod_transf (cd_emp, dt_cad);

CREATE TABLE IF NOT EXISTS est_prod_transf_it (
    cd_emp     smallint NOT NULL,
    cd_filial  smallint NOT NULL,
    cd_ctr     integer  NOT NULL,
    cd_prod    integer  NOT NULL,
    PRIMARY KEY (cd_emp, cd_filial, cd_ctr, cd_prod)
);
ALTER TABLE est_prod_transf_it ADD COLUMN IF NOT EXISTS qt_sol numeric(12,3) NOT NULL DEFAULT 0;
ALTER TABLE est_prod_transf_it ADD COLUMN IF NOT EXISTS qt_at numeric(12,3) NOT NULL DEFAULT 0;

-- One row per printed replenishment.
CREATE TABLE IF NOT EXISTS est_prod_transf_imp (
    cd_emp     smallint NOT NULL,
    cd_filial  smallint NOT NULL,
    cd_ctr     integer  NOT NULL,
    PRIMARY KEY (cd_emp, cd_filial, cd_ctr)
);

-- Product lines present in a replenishment (perfumery printing).
CREATE TABLE IF NOT EXISTS est_prod_transf_est_prod_sc (
    cd_emp     smallint NOT NULL,
    cd_filial  smallint NOT NULL,
    cd_ctr     integer  NOT NULL,
    cd_sc      integer  NOT NULL,
    PRIMARY KEY (cd_emp, cd_filial, cd_ctr, cd_sc)
);

CREATE TABLE IF NOT EXISTS est_prod_cpl (
    cd_emp     smallint NOT NULL,
    cd_filial  smallint NOT NULL,
    cd_prod    integer  NOT NULL,
    PRIMARY KEY (cd_emp, cd_filial, cd_prod)
);
ALTER TABLE est_prod_cpl ADD COLUMN IF NOT EXISTS cd_sigla varchar(5);
ALTER TABLE est_prod_cpl ADD COLUMN IF NOT EXISTS gav integer;
ALTER TABLE est_prod_cpl ADD COLUMN IF NOT EXISTS prat integer;

ALTER TABLE est_prod ADD COLUMN IF NOT EXISTS cd_un_vd integer;
ALTER TABLE est_prod ADD COLUMN IF NOT EXISTS cd_fabric integer;
ALTER TABLE est_prod ADD COLUMN IF NOT EXISTS qt_uni_ressuprimento numeric(9,3) DEFAULT 0;

CREATE TABLE IF NOT EXISTS est_prod_un_med (
    cd_emp     smallint NOT NULL,
    cd_ctr_un  integer  NOT NULL,
    PRIMARY KEY (cd_emp, cd_ctr_un)
);
ALTER TABLE est_prod_un_med ADD COLUMN IF NOT EXISTS ds_un varchar(10);

CREATE TABLE IF NOT EXISTS est_prod_curva_sigla (
    cd_emp     smallint   NOT NULL,
    cd_sigla   varchar(5) NOT NULL,
    PRIMARY KEY (cd_emp, cd_sigla)
);
ALTER TABLE est_prod_curva_sigla ADD COLUMN IF NOT EXISTS ds_sigla varchar(20);

CREATE TABLE IF NOT EXISTS est_prod_gvt (
    cd_emp  smallint NOT NULL,
    cd_gvt  integer  NOT NULL,
    PRIMARY KEY (cd_emp, cd_gvt)
);
ALTER TABLE est_prod_gvt ADD COLUMN IF NOT EXISTS ds_gvt varchar(30);

CREATE TABLE IF NOT EXISTS est_prod_prt (
    cd_emp  smallint NOT NULL,
    cd_prt  integer  NOT NULL,
    PRIMARY KEY (cd_emp, cd_prt)
);
ALTER TABLE est_prod_prt ADD COLUMN IF NOT EXISTS ds_prt varchar(30);

CREATE TABLE IF NOT EXISTS est_prod_est_arv_mercadologica (
    cd_emp             smallint NOT NULL,
    cd_prod            integer  NOT NULL,
    cd_arv_merc_linha  integer  NOT NULL,
    PRIMARY KEY (cd_emp, cd_prod, cd_arv_merc_linha)
);

CREATE TABLE IF NOT EXISTS est_prod_fabric (
    cd_fabric  integer NOT NULL PRIMARY KEY
);
ALTER TABLE est_prod_fabric ADD COLUMN IF NOT EXISTS nm_fabric varchar(60);

CREATE TABLE IF NOT EXISTS est_prod_cd_barra (
    cd_emp    smallint    NOT NULL,
    cd_prod   integer     NOT NULL,
    cd_barra  varchar(20) NOT NULL,
    PRIMARY KEY (cd_emp, cd_prod, cd_barra)
);

-- Active principles and their products. The link's foreign key is what makes
-- the removal of a principle still referenced (another company's link) fail.
CREATE TABLE IF NOT EXISTS est_prod_princ_ativos (
    cd_princ_ativos  integer NOT NULL PRIMARY KEY
);
ALTER TABLE est_prod_princ_ativos ADD COLUMN IF NOT EXISTS ds_princ_ativos varchar(80);

CREATE TABLE IF NOT EXISTS est_prod_princ_ativos_est_prod (
    cd_emp           smallint NOT NULL,
    cd_princ_ativos  integer  NOT NULL REFERENCES est_prod_princ_ativos (cd_princ_ativos),
    cd_prod          integer  NOT NULL,
    PRIMARY KEY (cd_emp, cd_princ_ativos, cd_prod)
);
