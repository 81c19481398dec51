-- Accounting export (Domínio): the master data, invoices, day closings and
-- accumulators the export file reads. Tables that other areas also use are
-- created with their keys only and extended column by column, so that the
-- order in which the areas' files run does not matter.

-- Branch, city, municipality and country -----------------------------------
ALTER TABLE prc_filial ADD COLUMN IF NOT EXISTS cgc            varchar(20);
ALTER TABLE prc_filial ADD COLUMN IF NOT EXISTS end_fililal    varchar(80);
ALTER TABLE prc_filial ADD COLUMN IF NOT EXISTS bairro         varchar(60);
ALTER TABLE prc_filial ADD COLUMN IF NOT EXISTS insc_est       varchar(20);
ALTER TABLE prc_filial ADD COLUMN IF NOT EXISTS insc_muni      varchar(20);
ALTER TABLE prc_filial ADD COLUMN IF NOT EXISTS fax            varchar(20);
ALTER TABLE prc_filial ADD COLUMN IF NOT EXISTS cep            varchar(10);
ALTER TABLE prc_filial ADD COLUMN IF NOT EXISTS email          varchar(80);
ALTER TABLE prc_filial ADD COLUMN IF NOT EXISTS dt_ini_sistema date;
ALTER TABLE prc_filial ADD COLUMN IF NOT EXISTS cd_cid         integer;

ALTER TABLE glb_cid ADD COLUMN IF NOT EXISTS cd_pais integer;

CREATE TABLE IF NOT EXISTS glb_municipio (
    cd_municipio  integer NOT NULL PRIMARY KEY
);
ALTER TABLE glb_municipio ADD COLUMN IF NOT EXISTS cod_municipio_sintegra varchar(10);
ALTER TABLE glb_municipio ADD COLUMN IF NOT EXISTS ds_municipio           varchar(60);

CREATE TABLE IF NOT EXISTS glb_cid_glb_municipio (
    cd_cid        integer NOT NULL,
    cd_municipio  integer NOT NULL,
    PRIMARY KEY (cd_cid, cd_municipio)
);

CREATE TABLE IF NOT EXISTS glb_pais (
    cd_pais  integer NOT NULL PRIMARY KEY
);
ALTER TABLE glb_pais ADD COLUMN IF NOT EXISTS cd_pais_sintegra varchar(10);
ALTER TABLE glb_pais ADD COLUMN IF NOT EXISTS ds_pais          varchar(60);

-- Clients and suppliers -------------------------------------------------------
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS end_cli       varchar(80);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS bairro        varchar(60);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS cep           varchar(10);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS insc_est      varchar(20);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS insc_muni     varchar(20);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS suframa       varchar(20);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS ddd_tel       varchar(6);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS tel           varchar(20);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS fax           varchar(20);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS dt_cad        date;
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS contribuinte  smallint DEFAULT 0;

ALTER TABLE pg_forn ADD COLUMN IF NOT EXISTS end_forn     varchar(80);
ALTER TABLE pg_forn ADD COLUMN IF NOT EXISTS bairro_forn  varchar(60);
ALTER TABLE pg_forn ADD COLUMN IF NOT EXISTS insc_est     varchar(20);
ALTER TABLE pg_forn ADD COLUMN IF NOT EXISTS insc_muni    varchar(20);
ALTER TABLE pg_forn ADD COLUMN IF NOT EXISTS tel          varchar(20);
ALTER TABLE pg_forn ADD COLUMN IF NOT EXISTS fax          varchar(20);
ALTER TABLE pg_forn ADD COLUMN IF NOT EXISTS dt_cad       date;
ALTER TABLE pg_forn ADD COLUMN IF NOT EXISTS cep          varchar(10);
ALTER TABLE pg_forn ADD COLUMN IF NOT EXISTS email        varchar(80);

-- Accounting accounts of clients, suppliers and branches (a participant may
-- have more than one).
CREATE TABLE IF NOT EXISTS rc_cli_cnt_ctb (
    cd_emp          smallint    NOT NULL,
    cd_cli          integer     NOT NULL,
    cd_ctb_cnt      varchar(30) NOT NULL,
    cd_ctb_cnt_red  varchar(20),
    PRIMARY KEY (cd_emp, cd_cli, cd_ctb_cnt)
);
CREATE TABLE IF NOT EXISTS pg_forn_cnt_ctb (
    cd_emp          smallint    NOT NULL,
    cd_forn         integer     NOT NULL,
    cd_ctb_cnt      varchar(30) NOT NULL,
    cd_ctb_cnt_red  varchar(20),
    PRIMARY KEY (cd_emp, cd_forn, cd_ctb_cnt)
);
CREATE TABLE IF NOT EXISTS prc_filial_cnt_ctb (
    cd_emp          smallint    NOT NULL,
    cd_filial       smallint    NOT NULL,
    cd_ctb_cnt      varchar(30) NOT NULL,
    cd_ctb_cnt_red  varchar(20),
    PRIMARY KEY (cd_emp, cd_filial, cd_ctb_cnt)
);

-- Products --------------------------------------------------------------------
ALTER TABLE est_prod ADD COLUMN IF NOT EXISTS nr_ncm       varchar(10);
ALTER TABLE est_prod ADD COLUMN IF NOT EXISTS cd_un_vd     integer;
ALTER TABLE est_prod ADD COLUMN IF NOT EXISTS apres_qt_vd  numeric(9,3) DEFAULT 1;
ALTER TABLE est_prod ADD COLUMN IF NOT EXISTS pis_cofins   smallint     DEFAULT 0;

CREATE TABLE IF NOT EXISTS est_prod_cpl (
    cd_emp     smallint NOT NULL,
    cd_filial  smallint NOT NULL,
    cd_prod    integer  NOT NULL,
    PRIMARY KEY (cd_emp, cd_filial, cd_prod)
);
ALTER TABLE est_prod_cpl ADD COLUMN IF NOT EXISTS tp_prod   smallint      DEFAULT 0;
ALTER TABLE est_prod_cpl ADD COLUMN IF NOT EXISTS sld_ini   numeric(15,4) DEFAULT 0;
ALTER TABLE est_prod_cpl ADD COLUMN IF NOT EXISTS vlr_cons  numeric(15,4);
ALTER TABLE est_prod_cpl ADD COLUMN IF NOT EXISTS qt_est    numeric(15,4);
ALTER TABLE est_prod_cpl ADD COLUMN IF NOT EXISTS sts_prod  smallint      DEFAULT 0;

CREATE TABLE IF NOT EXISTS est_prod_cd_barra (
    cd_emp    smallint    NOT NULL,
    cd_prod   integer     NOT NULL,
    cd_barra  varchar(20) NOT NULL,
    PRIMARY KEY (cd_emp, cd_prod, cd_barra)
);

CREATE TABLE IF NOT EXISTS est_arv_merc_linha (
    cd_emp              smallint NOT NULL,
    cd_arv_merc_linha   integer  NOT NULL,
    ds_arv_merc_linha   varchar(60),
    PRIMARY KEY (cd_emp, cd_arv_merc_linha)
);
CREATE TABLE IF NOT EXISTS est_prod_est_arv_mercadologica (
    cd_emp              smallint NOT NULL,
    cd_prod             integer  NOT NULL,
    cd_arv_merc_linha   integer  NOT NULL,
    PRIMARY KEY (cd_emp, cd_prod, cd_arv_merc_linha)
);

CREATE TABLE IF NOT EXISTS est_prod_un_med (
    cd_emp     smallint NOT NULL DEFAULT 1,
    cd_ctr_un  integer  NOT NULL,
    ds_un      varchar(10),
    PRIMARY KEY (cd_emp, cd_ctr_un)
);

-- Accounting tables -----------------------------------------------------------
CREATE TABLE IF NOT EXISTS ctb_hist (
    cd_hist  integer NOT NULL PRIMARY KEY,
    ds_hist  varchar(80)
);
CREATE TABLE IF NOT EXISTS ctb_centro_custo (
    cd_centro_ctb  integer NOT NULL PRIMARY KEY,
    ds_centro_ctb  varchar(80)
);
CREATE TABLE IF NOT EXISTS ctb_centro_grp (
    cd_grp  integer NOT NULL PRIMARY KEY,
    ds_grp  varchar(80)
);

CREATE TABLE IF NOT EXISTS glb_impostos (
    cd_imposto    integer       NOT NULL PRIMARY KEY,
    tipo_imposto  smallint      NOT NULL,          -- 1 PIS, 2 COFINS
    perc_imp      numeric(7,4)  DEFAULT 0
);

ALTER TABLE glb_nt_op ADD COLUMN IF NOT EXISTS cd_nt_op_fc  varchar(10);
ALTER TABLE glb_nt_op ADD COLUMN IF NOT EXISTS flag_canc    smallint DEFAULT 0;
ALTER TABLE glb_nt_op ADD COLUMN IF NOT EXISTS flag_desc    smallint DEFAULT 0;

CREATE TABLE IF NOT EXISTS ctb_dominio_acumulador (
    cd_acumulador  smallint NOT NULL PRIMARY KEY,
    ds_acumulador  varchar(60)
);
CREATE TABLE IF NOT EXISTS ctb_dominio_acumulador_glb_nt_op (
    cd_acumulador  smallint NOT NULL,
    cd_nt_op       integer  NOT NULL,
    PRIMARY KEY (cd_acumulador, cd_nt_op)
);

-- Fiscal printers and day closings (summary maps) -------------------------------
ALTER TABLE pdv_cx ADD COLUMN IF NOT EXISTS mdl_imp_fc varchar(40);

CREATE TABLE IF NOT EXISTS pdv_mapa_resumo (
    cd_emp     smallint NOT NULL,
    cd_filial  smallint NOT NULL,
    cd_ctr     integer  NOT NULL,
    PRIMARY KEY (cd_emp, cd_filial, cd_ctr)
);
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS cd_cx               smallint;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS dt_ecf              date;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS cont_red_z          integer       DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS cont_ord_op_ini     integer       DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS cont_ord_op_fin     integer       DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS cont_reinicio       integer       DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS coo_reducao_z       integer       DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS vlr_gt_ini          numeric(17,2) DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS vlr_gt_fin          numeric(17,2) DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS vlr_vend_bruta      numeric(15,2) DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS vlr_desc            numeric(15,2) DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS vlr_canc            numeric(15,2) DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS vlr_issqn           numeric(15,2) DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS vlr_desc_issqn      numeric(15,2) DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS vlr_cancel_issqn    numeric(15,2) DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS vlr_contab          numeric(15,2) DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS vlr_icms            numeric(15,2) DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS vlr_n_trib          numeric(15,2) DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS vlr_isentas         numeric(15,2) DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS vlr_base_icms_subs  numeric(15,2) DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS dt_cad              date;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS cd_usu              integer;
CREATE INDEX IF NOT EXISTS pdv_mapa_resumo_dia ON pdv_mapa_resumo (cd_emp, cd_filial, dt_ecf, cd_cx);

CREATE TABLE IF NOT EXISTS pdv_mapa_resumo_cpl (
    cd_emp                  smallint NOT NULL,
    cd_filial               smallint NOT NULL,
    cd_ctr                  integer  NOT NULL,
    cd_totalizador_parcial  smallint NOT NULL,
    PRIMARY KEY (cd_emp, cd_filial, cd_ctr, cd_totalizador_parcial)
);
-- 0 = ICMS rate row (the maps built from the sales movement write none).
ALTER TABLE pdv_mapa_resumo_cpl ADD COLUMN IF NOT EXISTS tipo_imposto smallint      NOT NULL DEFAULT 0;
ALTER TABLE pdv_mapa_resumo_cpl ADD COLUMN IF NOT EXISTS tx_icms      numeric(7,2)  DEFAULT 0;
ALTER TABLE pdv_mapa_resumo_cpl ADD COLUMN IF NOT EXISTS base_calc    numeric(15,2) DEFAULT 0;

-- Coupon items: what the export reads beside the existing columns --------------
ALTER TABLE pdv_vd_it ADD COLUMN IF NOT EXISTS lista_prod varchar(2);

-- Outgoing invoices -------------------------------------------------------------
CREATE TABLE IF NOT EXISTS est_nf_serie (
    cd_nf_serie  integer NOT NULL PRIMARY KEY
);
ALTER TABLE est_nf_serie ADD COLUMN IF NOT EXISTS serie     varchar(5);
ALTER TABLE est_nf_serie ADD COLUMN IF NOT EXISTS ds_serie  varchar(40);

CREATE TABLE IF NOT EXISTS est_nf_sai (
    cd_emp     smallint NOT NULL,
    cd_filial  smallint NOT NULL,
    cd_nf      integer  NOT NULL,
    PRIMARY KEY (cd_emp, cd_filial, cd_nf)
);
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS nf_nf          integer;
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS serie          varchar(5);
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS cd_nf_serie    integer;
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS espc           varchar(5);
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS cd_nt_op_fc    varchar(10);
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS dt_emi_nf      date;
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS dt_cad         date;
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS cd_cli         integer;
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS dest_orig      smallint DEFAULT 0;  -- 0 client, 1 supplier, else branch
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS vlr_nf         numeric(15,2) DEFAULT 0;
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS tp_frete       smallint      DEFAULT 0;
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS vlr_frete      numeric(15,2) DEFAULT 0;
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS vlr_tot_prod   numeric(15,2) DEFAULT 0;
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS vlr_icms_subs  numeric(15,2) DEFAULT 0;
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS subs_trib      numeric(15,2) DEFAULT 0;
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS insc_est       varchar(20);
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS insc_muni      varchar(20);
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS obs1           varchar(100);
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS obs2           varchar(100);
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS obs3           varchar(100);
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS obs4           varchar(100);
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS vlr_icms       numeric(15,2) DEFAULT 0;
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS vlr_isento     numeric(15,2) DEFAULT 0;
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS vlr_outros     numeric(15,2) DEFAULT 0;
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS vlr_base_icms  numeric(15,2) DEFAULT 0;
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS uf             char(2);
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS cgc_cpf        varchar(20);
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS cd_cid         integer;
ALTER TABLE est_nf_sai ADD COLUMN IF NOT EXISTS st_nf          smallint DEFAULT 0;
CREATE INDEX IF NOT EXISTS est_nf_sai_emissao ON est_nf_sai (cd_emp, cd_filial, dt_emi_nf);

CREATE TABLE IF NOT EXISTS est_nf_sai_it (
    cd_emp     smallint NOT NULL,
    cd_filial  smallint NOT NULL,
    cd_nf      integer  NOT NULL,
    cd_it      integer  NOT NULL,
    PRIMARY KEY (cd_emp, cd_filial, cd_nf, cd_it)
);
ALTER TABLE est_nf_sai_it ADD COLUMN IF NOT EXISTS cd_prod           integer;
ALTER TABLE est_nf_sai_it ADD COLUMN IF NOT EXISTS qt_it             numeric(15,4) DEFAULT 0;
ALTER TABLE est_nf_sai_it ADD COLUMN IF NOT EXISTS vlr_it            numeric(15,4) DEFAULT 0;
ALTER TABLE est_nf_sai_it ADD COLUMN IF NOT EXISTS vlr_tot_it        numeric(15,2) DEFAULT 0;
ALTER TABLE est_nf_sai_it ADD COLUMN IF NOT EXISTS vlr_desc_it       numeric(15,2) DEFAULT 0;
ALTER TABLE est_nf_sai_it ADD COLUMN IF NOT EXISTS perc_ipi          numeric(7,2)  DEFAULT 0;
ALTER TABLE est_nf_sai_it ADD COLUMN IF NOT EXISTS cd_trib_fc        varchar(3);
ALTER TABLE est_nf_sai_it ADD COLUMN IF NOT EXISTS aliq_icms         numeric(7,2)  DEFAULT 0;
ALTER TABLE est_nf_sai_it ADD COLUMN IF NOT EXISTS vlr_base_icms_it  numeric(15,2) DEFAULT 0;
ALTER TABLE est_nf_sai_it ADD COLUMN IF NOT EXISTS vlr_base_subs     numeric(15,2) DEFAULT 0;
ALTER TABLE est_nf_sai_it ADD COLUMN IF NOT EXISTS vlr_icms_it       numeric(15,2) DEFAULT 0;
ALTER TABLE est_nf_sai_it ADD COLUMN IF NOT EXISTS vlr_pis           numeric(15,2) DEFAULT 0;
ALTER TABLE est_nf_sai_it ADD COLUMN IF NOT EXISTS vlr_base_pis      numeric(15,2) DEFAULT 0;
ALTER TABLE est_nf_sai_it ADD COLUMN IF NOT EXISTS perc_aliq_cofins  numeric(7,4)  DEFAULT 0;
ALTER TABLE est_nf_sai_it ADD COLUMN IF NOT EXISTS lista_prod        varchar(2);

-- Complement of an invoice: further destinations (participants).
CREATE TABLE IF NOT EXISTS est_nf_sai_cpl (
    cd_emp     smallint NOT NULL,
    cd_filial  smallint NOT NULL,
    cd_nf      integer  NOT NULL,
    PRIMARY KEY (cd_emp, cd_filial, cd_nf)
);
ALTER TABLE est_nf_sai_cpl ADD COLUMN IF NOT EXISTS cd_dest    integer;
ALTER TABLE est_nf_sai_cpl ADD COLUMN IF NOT EXISTS dest_orig  smallint DEFAULT 0;

CREATE TABLE IF NOT EXISTS est_nf_sai_nfe (
    cd_emp     smallint NOT NULL DEFAULT 1,
    cd_filial  smallint NOT NULL,
    cd_nf      integer  NOT NULL,
    PRIMARY KEY (cd_emp, cd_filial, cd_nf)
);
ALTER TABLE est_nf_sai_nfe ADD COLUMN IF NOT EXISTS nr_autorizador varchar(60);
