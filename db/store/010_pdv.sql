-- A store's own POS database: cash desks, sales and items, the day
-- consolidation per cash desk, non-fiscal coupons and the invoices they
-- received, and the prescription data of quotes turned into sales.
-- flag_consolidado 0 means the store's integration must send the row (again).

CREATE TABLE pdv_cx (
    cd_emp         smallint     NOT NULL,
    cd_filial      smallint     NOT NULL,
    cd_cx          smallint     NOT NULL,
    nm_term        varchar(40),
    sts_pdv        smallint     NOT NULL DEFAULT 0,
    nr_serie_imp   varchar(30),
    PRIMARY KEY (cd_emp, cd_filial, cd_cx)
);

-- The store's sales; cd_vd is the store's own code.
CREATE TABLE pdv_vd (
    cd_emp             smallint       NOT NULL,
    cd_filial          smallint       NOT NULL,
    cd_vd              integer        NOT NULL,
    cd_cx              smallint,
    cd_cli             integer,
    cd_conv            integer        DEFAULT 0,
    nr_ecf             integer,
    dt_vd              date,
    hr_vd              timestamp,
    st_vd              smallint       NOT NULL DEFAULT 0,   -- 0 active, else cancelled
    cd_usu             integer,
    cd_usu_ope         integer,
    cd_usu_cancel      integer,
    vlr_vd             numeric(15,2)  DEFAULT 0,
    vlr_desc           numeric(15,2)  DEFAULT 0,
    vlr_desc_itens     numeric(15,2)  DEFAULT 0,
    vlr_liq_vd         numeric(15,2)  DEFAULT 0,
    vlr_dinh           numeric(15,2)  DEFAULT 0,
    vlr_cartao         numeric(15,2)  DEFAULT 0,
    vlr_chqs           numeric(15,2)  DEFAULT 0,
    vlr_dup            numeric(15,2)  DEFAULT 0,
    vlr_tickets        numeric(15,2)  DEFAULT 0,
    vlr_conv           numeric(15,2)  DEFAULT 0,
    nr_ecf_uuid        varchar(60),
    cancel_uuid        varchar(60),
    flag_consolidado   smallint       NOT NULL DEFAULT 0,
    dt_cad             timestamp      NOT NULL DEFAULT localtimestamp,
    PRIMARY KEY (cd_emp, cd_filial, cd_vd)
);
CREATE INDEX pdv_vd_caixa_dia ON pdv_vd (cd_emp, cd_filial, cd_cx, dt_vd, nr_ecf);

CREATE TABLE pdv_vd_it (
    cd_emp         smallint       NOT NULL,
    cd_filial      smallint       NOT NULL,
    cd_vd          integer        NOT NULL,
    cd_it          integer        NOT NULL,
    cd_prod        integer,
    qt_it          numeric(15,4)  DEFAULT 0,
    vlr_it         numeric(15,4)  DEFAULT 0,    -- unit value
    vlr_desc_it    numeric(15,2)  DEFAULT 0,
    tot_it         numeric(15,2)  DEFAULT 0,
    st_it          smallint       NOT NULL DEFAULT 1,   -- 1 active
    tipo_imposto   smallint,                            -- 1 = ISSQN; null taken as 0
    PRIMARY KEY (cd_emp, cd_filial, cd_vd, cd_it)
);

CREATE TABLE pdv_consld_vd (
    cd_emp         smallint       NOT NULL,
    cd_filial      smallint       NOT NULL,
    cd_cx          smallint       NOT NULL,
    dt_mov         date           NOT NULL,
    nr_cupom_ini   integer        NOT NULL DEFAULT 0,
    nr_cupom_fim   integer        NOT NULL DEFAULT 0,
    vlr_vd_liq     numeric(15,2)  NOT NULL DEFAULT 0,
    cd_usu         integer        NOT NULL DEFAULT 0,
    dt_cad         timestamp      NOT NULL DEFAULT localtimestamp,
    vl_serv        numeric(15,2)  NOT NULL DEFAULT 0,
    vl_receb       numeric(15,2)  NOT NULL DEFAULT 0,
    nr_ecf_uuid    varchar(60),
    PRIMARY KEY (cd_emp, cd_filial, cd_cx, dt_mov)
);

-- Non-fiscal coupons; tp_cupom_nao_fiscal: 0 invoice receipt, 1 donation,
-- 2 third-party receipts, 3 phone top-up, 4 supply, 5 cash withdrawal,
-- 6 unclassified, 7 service RPS, 10 change round-up.
CREATE TABLE pdv_cupom_nao_fiscal (
    cd_emp                smallint       NOT NULL,
    cd_filial             smallint       NOT NULL,
    cd_ctr                integer        NOT NULL,
    cd_cx                 smallint,
    nr_coo                integer,
    dt_cupom              date,
    vlr_to_cupom          numeric(15,2)  DEFAULT 0,
    vlr_cartao            numeric(15,2)  DEFAULT 0,
    st_cupom              smallint       NOT NULL DEFAULT 0,
    nr_ecf_uuid           varchar(60),
    tp_cupom_nao_fiscal   smallint,
    flag_consolidado      smallint       NOT NULL DEFAULT 0,
    PRIMARY KEY (cd_emp, cd_filial, cd_ctr)
);
CREATE INDEX pdv_cupom_nao_fiscal_caixa_dia ON pdv_cupom_nao_fiscal (cd_filial, cd_cx, dt_cupom, nr_coo);

CREATE TABLE pdv_cupom_nao_fiscal_rec_fatura (
    cd_emp           smallint       NOT NULL,
    cd_filial        smallint       NOT NULL,
    cd_cx            smallint       NOT NULL,
    cd_ctr           integer        NOT NULL,
    nrfatura         varchar(30)    NOT NULL,
    vlr_tot_recbto   numeric(15,2)  DEFAULT 0,
    PRIMARY KEY (cd_emp, cd_filial, cd_cx, cd_ctr, nrfatura)
);

-- Sale-to-quote link and the prescription data of a quote.
CREATE TABLE pdv_vd_orc (
    cd_emp      smallint  NOT NULL,
    cd_filial   smallint  NOT NULL,
    cd_vd       integer   NOT NULL,
    cd_orc      integer   NOT NULL,
    PRIMARY KEY (cd_emp, cd_filial, cd_vd, cd_orc)
);

CREATE TABLE est_orc_glb_medico (
    cd_emp          smallint     NOT NULL,
    cd_filial       smallint     NOT NULL,
    nr_orc          integer      NOT NULL,
    cd_medico_rec   integer,                 -- prescriber's registration (CRM)
    PRIMARY KEY (cd_emp, cd_filial, nr_orc)
);
