-- Companies, branches and their settings; economic groups, banners, hubs,
-- fiscal regions, deposits and electronic-order groups used by the branch lists.
-- Names are unquoted, so the upper-case names used by the program resolve.

CREATE TABLE prc_emp (
    cd_emp      smallint     NOT NULL PRIMARY KEY,
    rz_emp      varchar(60)
);

CREATE TABLE prc_filial (
    cd_emp            smallint     NOT NULL,
    cd_filial         smallint     NOT NULL,
    rz_filial         varchar(60),
    nm_fant           varchar(60),
    tel               varchar(20),
    filial_mtz        smallint     NOT NULL DEFAULT 0,   -- 1 = head office
    nm_filial_lista   varchar(60),                       -- name in lists; nm_fant when null
    ordem_lst_filial  integer      NOT NULL DEFAULT 0,
    sts_filial        smallint     NOT NULL DEFAULT 0,   -- 0 = active
    especie_filial    smallint     NOT NULL DEFAULT 1,   -- 1 = store
    flag_operador_log smallint     NOT NULL DEFAULT 0,
    ip_serv_bd        varchar(60),                       -- address of the store's database server
    PRIMARY KEY (cd_emp, cd_filial)
);

-- Company- and branch-level key/value settings. Keys are compared upper-cased
-- by the readers, so a key may be stored in any case.
CREATE TABLE prc_emp_config (
    cd_emp    smallint      NOT NULL,
    cd_chave  varchar(60)   NOT NULL,
    valor     varchar(255),
    PRIMARY KEY (cd_emp, cd_chave)
);

CREATE TABLE prc_filial_config (
    cd_emp     smallint      NOT NULL,
    cd_filial  smallint      NOT NULL,
    cd_chave   varchar(60)   NOT NULL,
    valor      varchar(255),
    PRIMARY KEY (cd_emp, cd_filial, cd_chave)
);

CREATE TABLE prc_grp_econ (
    cd_emp         smallint     NOT NULL DEFAULT 1,
    cd_grp_econ    smallint     NOT NULL PRIMARY KEY,
    nm_grp_econ    varchar(60),
    sts_grp_econ   smallint     NOT NULL DEFAULT 0     -- 0 = active
);

CREATE TABLE prc_grp_econ_prc_filial (
    cd_emp        smallint  NOT NULL,
    cd_filial     smallint  NOT NULL,
    cd_grp_econ   smallint  NOT NULL,
    PRIMARY KEY (cd_emp, cd_filial, cd_grp_econ)
);

CREATE TABLE prc_bandeira_prc_filial (
    cd_emp        smallint  NOT NULL,
    cd_filial     smallint  NOT NULL,
    cd_bandeira   smallint  NOT NULL,
    PRIMARY KEY (cd_emp, cd_filial, cd_bandeira)
);

CREATE TABLE tele_prc_filial (
    cd_emp        smallint  NOT NULL,
    cd_filial     smallint  NOT NULL,
    filial_polo   smallint  NOT NULL DEFAULT 0,        -- 1 = hub branch
    PRIMARY KEY (cd_emp, cd_filial)
);

CREATE TABLE prc_regiao_fiscal_prc_filial (
    cd_emp            smallint  NOT NULL,
    cd_filial         smallint  NOT NULL,
    cd_regiao_fiscal  smallint  NOT NULL,
    PRIMARY KEY (cd_emp, cd_filial, cd_regiao_fiscal)
);

-- Deposit branch and deposit centre serving each branch; read through the
-- view v_prc_filial_deposito (090_views.sql).
CREATE TABLE prc_filial_deposito (
    cd_emp          smallint  NOT NULL,
    cd_filial       smallint  NOT NULL,
    cd_filial_depo  smallint  NOT NULL,
    cd_ctr_depo     smallint  NOT NULL DEFAULT 0,
    PRIMARY KEY (cd_emp, cd_filial, cd_filial_depo, cd_ctr_depo)
);

CREATE TABLE prc_filial_grp_est_ped_eletr_envio_cpl (
    cd_emp      smallint  NOT NULL,
    cd_filial   smallint  NOT NULL,
    cd_ctr      integer   NOT NULL,
    PRIMARY KEY (cd_emp, cd_filial, cd_ctr)
);
