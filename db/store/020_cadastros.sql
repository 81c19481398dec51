-- Master data held by a store: products and their per-branch data, users,
-- customers and store-credit closings.

CREATE TABLE est_prod (
    cd_emp    smallint     NOT NULL,
    cd_prod   integer      NOT NULL,
    ds_prod   varchar(80),
    PRIMARY KEY (cd_emp, cd_prod)
);

-- tp_prod 10 and 11: services (ISSQN).
CREATE TABLE est_prod_cpl (
    cd_emp      smallint  NOT NULL,
    cd_filial   smallint  NOT NULL,
    cd_prod     integer   NOT NULL,
    tp_prod     smallint  NOT NULL DEFAULT 0,
    PRIMARY KEY (cd_emp, cd_filial, cd_prod)
);

CREATE TABLE glb_usu (
    cd_usu   integer      NOT NULL PRIMARY KEY,
    nm_usu   varchar(60)
);

CREATE TABLE rc_cli (
    cd_emp   smallint     NOT NULL,
    cd_cli   integer      NOT NULL,
    rz_cli   varchar(60),
    PRIMARY KEY (cd_emp, cd_cli)
);

CREATE TABLE rc_cli_crediario (
    cd_emp         smallint       NOT NULL,
    cd_cli         integer        NOT NULL,
    dt_ult_fecha   date,
    vlr_deb_cred   numeric(15,2)  DEFAULT 0,
    PRIMARY KEY (cd_emp, cd_cli)
);
