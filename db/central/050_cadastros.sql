-- Master data the core's searches and the POS tools read: cities, customers
-- and their agreements and cards, suppliers, employees, products and their
-- purchase presentations, riders, competitors, operation natures.
-- Other areas add the columns they need with ALTER TABLE in files of their own.

CREATE TABLE glb_cid (
    cd_cid   integer      NOT NULL PRIMARY KEY,
    ds_cid   varchar(60),
    uf       char(2)
);

CREATE TABLE rc_cli (
    cd_emp       smallint      NOT NULL,
    cd_cli       integer       NOT NULL,
    cd_filial    smallint,
    rz_cli       varchar(60),
    nm_fant      varchar(60),
    cgc_cpf      varchar(20),
    cd_cid       integer,
    cons_final   smallint      NOT NULL DEFAULT 0,  -- 1 = the final-consumer customer
    PRIMARY KEY (cd_emp, cd_cli)
);

CREATE TABLE rc_cli_conv (
    cd_emp            smallint     NOT NULL,
    cd_conv           integer      NOT NULL,
    ds_conv           varchar(60),
    tp_conv           smallint     NOT NULL DEFAULT 0,
    conv_habilitado   smallint     NOT NULL DEFAULT 0,  -- 0 = enabled
    PRIMARY KEY (cd_emp, cd_conv)
);

CREATE TABLE rc_cli_conv_rc_cli (
    cd_emp     smallint  NOT NULL,
    cd_conv    integer   NOT NULL,
    cd_cli     integer   NOT NULL,
    sts_cred   smallint  NOT NULL DEFAULT 0,   -- 0 = active
    PRIMARY KEY (cd_emp, cd_conv, cd_cli)
);

CREATE TABLE rc_cli_fideli_cartao (
    cd_emp      smallint     NOT NULL,
    cd_cli      integer      NOT NULL,
    nr_cartao   varchar(30)  NOT NULL,
    PRIMARY KEY (cd_emp, cd_cli, nr_cartao)
);

CREATE TABLE rc_adm_cartao_rc_cli (
    cd_emp          smallint  NOT NULL,
    cd_adm_cartao   integer   NOT NULL DEFAULT 0,
    cd_cli          integer   NOT NULL,
    PRIMARY KEY (cd_emp, cd_adm_cartao, cd_cli)
);

CREATE TABLE pg_forn (
    cd_emp                         smallint     NOT NULL,
    cd_forn                        integer      NOT NULL,
    rz_forn                        varchar(60),
    nm_fant                        varchar(60),
    cgc_cpf                        varchar(20),
    cd_cid                         integer,
    sts_forn                       smallint     DEFAULT 0,   -- 0 or null = active
    flag_nao_converter_embalagem   smallint     DEFAULT 0,
    PRIMARY KEY (cd_emp, cd_forn)
);

CREATE TABLE fp_func (
    cd_emp    smallint     NOT NULL,
    cd_func   integer      NOT NULL,
    nm_func   varchar(60),
    cpf_fun   varchar(14),
    PRIMARY KEY (cd_emp, cd_func)
);

CREATE TABLE est_prod (
    cd_emp          smallint       NOT NULL,
    cd_prod         integer        NOT NULL,
    ds_prod         varchar(80),
    flag_prod_kit   smallint       NOT NULL DEFAULT 0,
    apres_emb_cp    numeric(9,0)   DEFAULT 1,   -- purchase packages
    apres_qt_cp     numeric(9,3)   DEFAULT 1,   -- units per purchase package
    PRIMARY KEY (cd_emp, cd_prod)
);

CREATE TABLE est_prod_forn (
    cd_emp         smallint      NOT NULL,
    cd_prod        integer       NOT NULL,
    cd_forn        integer       NOT NULL,
    apres_emb_cp   numeric(9,0)  DEFAULT 1,
    apres_qt_cp    numeric(9,3)  DEFAULT 1,
    PRIMARY KEY (cd_emp, cd_prod, cd_forn)
);

CREATE TABLE glb_motoq (
    cd_emp   smallint     NOT NULL DEFAULT 1,
    cd_mot   integer      NOT NULL PRIMARY KEY,
    nm_mot   varchar(60)
);

CREATE TABLE glb_concorrencia (
    cd_concor    integer      NOT NULL PRIMARY KEY,
    nm_concor    varchar(60),
    sts_concor   smallint     NOT NULL DEFAULT 0
);

CREATE TABLE glb_nt_op (
    cd_nt_op    integer      NOT NULL PRIMARY KEY,
    ds_nt_op    varchar(60),
    tp_transa   smallint     NOT NULL DEFAULT 0   -- 0 entry, 1 exit
);
