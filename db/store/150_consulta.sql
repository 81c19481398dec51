-- What the ready-made searches read when the central database is PostgreSQL:
-- the search window then runs them on the store connection, so the store
-- database carries the same master data (riders, operators, customers with
-- their agreements and cards, suppliers, cities) as the central one.

ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS nm_fant varchar(60);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS cgc_cpf varchar(20);
ALTER TABLE rc_cli ADD COLUMN IF NOT EXISTS cd_cid integer;

CREATE TABLE IF NOT EXISTS glb_cid (
    cd_cid   integer      NOT NULL PRIMARY KEY,
    ds_cid   varchar(60),
    uf       char(2)
);

CREATE TABLE IF NOT EXISTS glb_motoq (
    cd_emp   smallint     NOT NULL DEFAULT 1,
    cd_mot   integer      NOT NULL PRIMARY KEY,
    nm_mot   varchar(100)
);

CREATE TABLE IF NOT EXISTS rc_cli_conv (
    cd_emp            smallint     NOT NULL,
    cd_conv           integer      NOT NULL,
    ds_conv           varchar(60),
    PRIMARY KEY (cd_emp, cd_conv)
);

CREATE TABLE IF NOT EXISTS rc_cli_conv_rc_cli (
    cd_emp     smallint  NOT NULL,
    cd_conv    integer   NOT NULL,
    cd_cli     integer   NOT NULL,
    sts_cred   smallint  NOT NULL DEFAULT 0,   -- 0 = active
    PRIMARY KEY (cd_emp, cd_conv, cd_cli)
);

CREATE TABLE IF NOT EXISTS rc_cli_fideli_cartao (
    cd_emp      smallint     NOT NULL,
    cd_cli      integer      NOT NULL,
    nr_cartao   varchar(30)  NOT NULL,
    PRIMARY KEY (cd_emp, cd_cli, nr_cartao)
);

CREATE TABLE IF NOT EXISTS rc_adm_cartao_rc_cli (
    cd_emp          smallint  NOT NULL,
    cd_adm_cartao   integer   NOT NULL DEFAULT 0,
    cd_cli          integer   NOT NULL,
    PRIMARY KEY (cd_emp, cd_adm_cartao, cd_cli)
);

CREATE TABLE IF NOT EXISTS pg_forn (
    cd_emp     smallint     NOT NULL,
    cd_forn    integer      NOT NULL,
    rz_forn    varchar(60),
    nm_fant    varchar(60),
    cgc_cpf    varchar(20),
    cd_cid     integer,
    sts_forn   smallint     DEFAULT 0,   -- 0 or null = active
    PRIMARY KEY (cd_emp, cd_forn)
);
