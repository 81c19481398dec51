-- Service orders, the rows hanging from them and their billings, as the
-- service-order reversal removes them. An order is its number and year.

CREATE TABLE IF NOT EXISTS serv_os (
    cd_os           integer        NOT NULL,
    ano_os          smallint       NOT NULL,
    cd_emp          smallint       NOT NULL DEFAULT 1,
    cd_cli          integer,
    st_os           smallint       NOT NULL DEFAULT 0,   -- 1 billing started, 2 billing finished
    vlr_serv_liq    numeric(15,2)  DEFAULT 0,
    vlr_pecas_liq   numeric(15,2)  DEFAULT 0,
    PRIMARY KEY (cd_os, ano_os)
);

CREATE TABLE IF NOT EXISTS serv_os_serv_orc (
    cd_os    integer   NOT NULL,
    ano_os   smallint  NOT NULL,
    nr_seq   integer   NOT NULL,
    PRIMARY KEY (cd_os, ano_os, nr_seq)
);
CREATE TABLE IF NOT EXISTS serv_os_vend_exter (
    cd_os      integer   NOT NULL,
    ano_os     smallint  NOT NULL,
    cd_vend    integer   NOT NULL,
    PRIMARY KEY (cd_os, ano_os, cd_vend)
);
CREATE TABLE IF NOT EXISTS serv_os_servico (
    cd_os      integer   NOT NULL,
    ano_os     smallint  NOT NULL,
    cd_serv    integer   NOT NULL,
    PRIMARY KEY (cd_os, ano_os, cd_serv)
);
CREATE TABLE IF NOT EXISTS serv_os_servico_sub_serv (
    cd_os         integer   NOT NULL,
    ano_os        smallint  NOT NULL,
    cd_serv       integer   NOT NULL,
    cd_sub_serv   integer   NOT NULL,
    PRIMARY KEY (cd_os, ano_os, cd_serv, cd_sub_serv)
);
CREATE TABLE IF NOT EXISTS serv_os_est_prod_cpl (
    cd_os      integer   NOT NULL,
    ano_os     smallint  NOT NULL,
    cd_prod    integer   NOT NULL,
    PRIMARY KEY (cd_os, ano_os, cd_prod)
);
CREATE TABLE IF NOT EXISTS serv_os_fun (
    cd_os      integer   NOT NULL,
    ano_os     smallint  NOT NULL,
    cd_fun     integer   NOT NULL,
    PRIMARY KEY (cd_os, ano_os, cd_fun)
);
CREATE TABLE IF NOT EXISTS est_prod_req_serv_os (
    cd_os      integer   NOT NULL,
    ano_os     smallint  NOT NULL,
    cd_req     integer   NOT NULL,
    PRIMARY KEY (cd_os, ano_os, cd_req)
);

-- Billings: SERV_FAT_OS links orders to a billing (one billing may carry
-- several orders).
CREATE TABLE IF NOT EXISTS serv_fat (
    cd_fat    integer   NOT NULL PRIMARY KEY,
    dt_fat    date
);
CREATE TABLE IF NOT EXISTS serv_fat_os (
    cd_fat    integer   NOT NULL,
    cd_os     integer   NOT NULL,
    ano_os    smallint  NOT NULL,
    PRIMARY KEY (cd_fat, cd_os, ano_os)
);
CREATE INDEX IF NOT EXISTS serv_fat_os_os ON serv_fat_os (cd_os, ano_os);
CREATE TABLE IF NOT EXISTS serv_fat_est_nf_sai (
    cd_fat    integer   NOT NULL,
    nr_nf     integer   NOT NULL,
    PRIMARY KEY (cd_fat, nr_nf)
);
CREATE TABLE IF NOT EXISTS serv_fat_rc_deb (
    cd_fat    integer   NOT NULL,
    ano       smallint  NOT NULL,
    cd_deb    integer   NOT NULL,
    PRIMARY KEY (cd_fat, ano, cd_deb)
);
CREATE TABLE IF NOT EXISTS serv_fat_req (
    cd_fat    integer   NOT NULL,
    ano_os    smallint  NOT NULL,
    cd_req    integer   NOT NULL,
    PRIMARY KEY (cd_fat, ano_os, cd_req)
);
