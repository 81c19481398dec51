-- Views of the central database that the program reads.

-- Deposit branch and deposit centre serving each branch. A plain view over
-- one table, so it can also be written to.
CREATE VIEW v_prc_filial_deposito AS
SELECT cd_emp, cd_filial, cd_filial_depo, cd_ctr_depo
  FROM prc_filial_deposito;

-- Invoices settled at the head office by a store's non-fiscal coupon: one row
-- per invoice received on a coupon of the head-office copy. nr_coo and cd_cx
-- identify the coupon at the store; vlr_tot_cupom is the amount settled (0
-- when the coupon is cancelled at the head office); situacao is 'QUITADA' for
-- an active coupon, 'ESTORNADA' for a cancelled one.
CREATE VIEW v_quitacoes AS
SELECT f.cd_emp,
       f.cd_filial,
       c.cd_cx,
       c.nr_coo,
       c.dt_cupom,
       f.nrfatura AS nr_fatura,
       CASE WHEN c.st_cupom = 0 THEN f.vlr_tot_recbto ELSE 0 END::numeric(15,2) AS vlr_tot_cupom,
       (CASE WHEN c.st_cupom = 0 THEN 'QUITADA' ELSE 'ESTORNADA' END)::varchar(10) AS situacao
  FROM pdv_cupom_nao_fiscal_rec_fatura f
  JOIN pdv_cupom_nao_fiscal c
    ON c.cd_emp = f.cd_emp AND c.cd_filial = f.cd_filial AND c.cd_ctr = f.cd_ctr;

-- Active items of the head-office sales (cancelled items, st_it <> 1, left
-- out); tot_it is the item total, so sum(tot_it) per sale is what the sale's
-- items add up to.
CREATE VIEW v_pdv_vd_it AS
SELECT cd_emp, cd_filial, cd_vd, cd_it, cd_prod, qt_it, vlr_it, vlr_desc_it, tot_it, st_it, dt_vd
  FROM pdv_vd_it
 WHERE st_it = 1;
