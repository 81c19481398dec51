SET client_min_messages = warning;

-- Fiscal summary maps (the day closing of a fiscal printer, its Z reduction)
-- and their complement rows, one per ICMS rate. The accounting export reads
-- the same tables and may create them first: every column is added on its own
-- so that either file runs first.

CREATE TABLE IF NOT EXISTS pdv_mapa_resumo (
    cd_emp     smallint NOT NULL,
    cd_filial  smallint NOT NULL,
    cd_ctr     integer  NOT NULL,
    PRIMARY KEY (cd_emp, cd_filial, cd_ctr)
);
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS cd_cx              smallint;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS dt_ecf             date;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS cont_red_z         integer       DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS cont_ord_op_ini    integer       DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS cont_ord_op_fin    integer       DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS cont_reinicio      integer       DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS coo_reducao_z      integer       DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS vlr_gt_ini         numeric(17,2) DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS vlr_gt_fin         numeric(17,2) DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS vlr_vend_bruta     numeric(15,2) DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS vlr_desc           numeric(15,2) DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS vlr_canc           numeric(15,2) DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS vlr_issqn          numeric(15,2) DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS vlr_desc_issqn     numeric(15,2) DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS vlr_cancel_issqn   numeric(15,2) DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS vlr_contab         numeric(15,2) DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS vlr_icms           numeric(15,2) DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS vlr_n_trib         numeric(15,2) DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS vlr_isentas        numeric(15,2) DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS vlr_base_icms_subs numeric(15,2) DEFAULT 0;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS dt_cad             timestamp     DEFAULT localtimestamp;
ALTER TABLE pdv_mapa_resumo ADD COLUMN IF NOT EXISTS cd_usu             integer;
CREATE INDEX IF NOT EXISTS pdv_mapa_resumo_caixa_dia ON pdv_mapa_resumo (cd_filial, cd_cx, dt_ecf);

CREATE TABLE IF NOT EXISTS pdv_mapa_resumo_cpl (
    cd_emp                 smallint NOT NULL,
    cd_filial              smallint NOT NULL,
    cd_ctr                 integer  NOT NULL,
    cd_totalizador_parcial smallint NOT NULL,
    PRIMARY KEY (cd_emp, cd_filial, cd_ctr, cd_totalizador_parcial)
);
ALTER TABLE pdv_mapa_resumo_cpl ADD COLUMN IF NOT EXISTS cd_totalizador_parcial smallint;
ALTER TABLE pdv_mapa_resumo_cpl ADD COLUMN IF NOT EXISTS tx_icms      numeric(7,2)  DEFAULT 0;
ALTER TABLE pdv_mapa_resumo_cpl ADD COLUMN IF NOT EXISTS base_calc    numeric(15,2) DEFAULT 0;
-- 0 = ICMS: the accounting export reads only these.
ALTER TABLE pdv_mapa_resumo_cpl ADD COLUMN IF NOT EXISTS tipo_imposto smallint      DEFAULT 0;

-- The day's sales of one cash desk in map form, one row per ICMS rate of the
-- day's items (a single rate-0 row when the day has no item), each row with
-- the day's totals. The counters and grand totals are left at 0: the map
-- builder continues them from the cash desk's previous map.
--
-- Tax situation by the last two digits of the item's CD_TRIB_FC: 40 exempt,
-- 41 and 50 not levied, 10, 30, 60 and 70 tax substitution, any other taxed
-- at its rate.
CREATE OR REPLACE VIEW v_pdv_vd_mapa_resumo_cx AS
WITH cupom AS (
    SELECT cd_emp, cd_filial, cd_cx, dt_vd AS dt_mov,
           min(nr_ecf) AS coo_inicial, max(nr_ecf) AS coo_final,
           coalesce(sum(vlr_vd) FILTER (WHERE st_vd = 0), 0)         AS vlr_vd_liq,
           coalesce(sum(vlr_vd) FILTER (WHERE st_vd <> 0), 0)        AS vlr_cupons_cancelados,
           coalesce(sum(vlr_desc_itens) FILTER (WHERE st_vd = 0), 0) AS vlr_desc_it,
           coalesce(sum(vlr_desc) FILTER (WHERE st_vd = 0), 0)       AS vlr_desc_vd
      FROM pdv_vd
     GROUP BY cd_emp, cd_filial, cd_cx, dt_vd
),
item AS (
    SELECT v.cd_emp, v.cd_filial, v.cd_cx, v.dt_vd AS dt_mov, i.st_it, v.st_vd,
           coalesce(i.tx_icms_it, 0) AS tx_icms_it, coalesce(i.tot_it, 0) AS tot_it,
           CASE WHEN right(coalesce(i.cd_trib_fc, ''), 2) = '40' THEN 'I'
                WHEN right(coalesce(i.cd_trib_fc, ''), 2) IN ('41', '50') THEN 'N'
                WHEN right(coalesce(i.cd_trib_fc, ''), 2) IN ('10', '30', '60', '70') THEN 'F'
                ELSE 'T' END AS situacao
      FROM pdv_vd v
      JOIN pdv_vd_it i ON i.cd_emp = v.cd_emp AND i.cd_filial = v.cd_filial AND i.cd_vd = v.cd_vd
),
dia AS (
    SELECT cd_emp, cd_filial, cd_cx, dt_mov,
           coalesce(sum(tot_it) FILTER (WHERE st_vd = 0 AND st_it = 2), 0) AS vlr_it_cancel,
           coalesce(sum(tot_it) FILTER (WHERE st_vd = 0 AND st_it <> 2 AND situacao = 'I'), 0) AS vlr_isentas,
           coalesce(sum(tot_it) FILTER (WHERE st_vd = 0 AND st_it <> 2 AND situacao = 'N'), 0) AS vlr_n_incidencia,
           coalesce(sum(tot_it) FILTER (WHERE st_vd = 0 AND st_it <> 2 AND situacao = 'F'), 0) AS vlr_subst_trib,
           coalesce(sum(tot_it) FILTER (WHERE st_vd = 0 AND st_it <> 2 AND situacao = 'T' AND tx_icms_it > 0), 0)
               AS vlr_base_calc_icms,
           coalesce(round(sum(tot_it * tx_icms_it / 100)
                          FILTER (WHERE st_vd = 0 AND st_it <> 2 AND situacao = 'T'), 2), 0) AS vlr_imposto
      FROM item
     GROUP BY cd_emp, cd_filial, cd_cx, dt_mov
),
aliquota AS (
    SELECT cd_emp, cd_filial, cd_cx, dt_mov, tx_icms_it,
           coalesce(sum(tot_it) FILTER (WHERE st_vd = 0 AND st_it <> 2 AND situacao = 'T'), 0) AS vlr_tot_base
      FROM item
     GROUP BY cd_emp, cd_filial, cd_cx, dt_mov, tx_icms_it
)
SELECT c.cd_emp, c.cd_filial, c.cd_cx, c.dt_mov,
       0 AS cont_reducao_z, 0 AS cont_reinicio_op,
       0::numeric(17,2) AS vlr_gt_ini, 0::numeric(17,2) AS vlr_gt_fin,
       c.coo_inicial, c.coo_final,
       c.vlr_vd_liq AS vlr_contab,
       coalesce(d.vlr_it_cancel, 0) AS vlr_it_cancel,
       c.vlr_cupons_cancelados,
       coalesce(d.vlr_it_cancel, 0) + c.vlr_cupons_cancelados AS vlr_cancelamentos,
       c.vlr_desc_it, c.vlr_desc_vd,
       c.vlr_desc_it + c.vlr_desc_vd AS vlr_descontos,
       c.vlr_vd_liq,
       coalesce(d.vlr_subst_trib, 0) AS vlr_subst_trib,
       coalesce(d.vlr_isentas, 0) AS vlr_isentas,
       coalesce(d.vlr_n_incidencia, 0) AS vlr_n_incidencia,
       coalesce(d.vlr_base_calc_icms, 0) AS vlr_base_calc_icms,
       coalesce(d.vlr_imposto, 0) AS vlr_imposto,
       coalesce(a.tx_icms_it, 0) AS tx_icms_it,
       coalesce(a.vlr_tot_base, 0) AS vlr_tot_base,
       c.vlr_vd_liq + coalesce(d.vlr_it_cancel, 0) + c.vlr_cupons_cancelados + c.vlr_desc_it + c.vlr_desc_vd
           AS vlr_venda_bruta
  FROM cupom c
  LEFT JOIN dia d ON d.cd_emp = c.cd_emp AND d.cd_filial = c.cd_filial AND d.cd_cx = c.cd_cx AND d.dt_mov = c.dt_mov
  LEFT JOIN aliquota a ON a.cd_emp = c.cd_emp AND a.cd_filial = c.cd_filial AND a.cd_cx = c.cd_cx
                      AND a.dt_mov = c.dt_mov;
