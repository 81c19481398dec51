-- Views the Domínio export reads: outgoing invoice items with their header,
-- the invoice complement, and the coupon items split into those that count
-- (active items of sales not cancelled) and the rest.


CREATE OR REPLACE VIEW v_est_nf_sai AS
SELECT n.cd_emp, n.cd_filial, n.cd_nf, n.nf_nf, n.serie, n.cd_nf_serie, n.espc, n.cd_nt_op_fc,
       n.dt_emi_nf, n.dt_cad, n.cd_cli, n.dest_orig, n.vlr_nf, n.tp_frete, n.vlr_frete, n.vlr_tot_prod,
       n.vlr_icms_subs, n.subs_trib, n.insc_est, n.insc_muni, n.obs1, n.obs2, n.obs3, n.obs4,
       n.vlr_icms, n.vlr_isento, n.vlr_outros, n.vlr_base_icms, n.uf, n.cgc_cpf, n.cd_cid,
       i.cd_it, i.cd_prod, i.qt_it, i.vlr_it, i.vlr_tot_it, i.vlr_desc_it, i.perc_ipi, i.cd_trib_fc,
       i.aliq_icms, i.vlr_base_icms_it, i.vlr_base_subs, i.vlr_icms_it, i.vlr_pis, i.vlr_base_pis,
       i.perc_aliq_cofins, i.lista_prod
  FROM est_nf_sai n
  JOIN est_nf_sai_it i ON i.cd_emp = n.cd_emp AND i.cd_filial = n.cd_filial AND i.cd_nf = n.cd_nf;


CREATE OR REPLACE VIEW v_est_nf_sai_cpl AS
SELECT n.cd_emp, n.cd_filial, n.cd_nf, n.dt_emi_nf, c.cd_dest, c.dest_orig
  FROM est_nf_sai n
  JOIN est_nf_sai_cpl c ON c.cd_emp = n.cd_emp AND c.cd_filial = n.cd_filial AND c.cd_nf = n.cd_nf;

-- Keeps the columns of the earlier definition first (CREATE OR REPLACE only
-- appends), then what the export needs.
CREATE OR REPLACE VIEW v_pdv_vd_it AS
SELECT i.cd_emp, i.cd_filial, i.cd_vd, i.cd_it, i.cd_prod, i.qt_it, i.vlr_it, i.vlr_desc_it, i.tot_it,
       i.st_it, coalesce(v.dt_vd, i.dt_vd) AS dt_vd,
       round(i.qt_it * i.vlr_it, 2) AS tot_it_bruto, i.tx_icms_it, i.cd_trib_fc, v.cd_cli, v.cd_cx,
       i.lista_prod
  FROM pdv_vd_it i
  LEFT JOIN pdv_vd v ON v.cd_emp = i.cd_emp AND v.cd_filial = i.cd_filial AND v.cd_vd = i.cd_vd
 WHERE i.st_it = 1 AND coalesce(v.st_vd, 0) = 0;


CREATE OR REPLACE VIEW v_pdv_vd_it_cancel AS
SELECT i.cd_emp, i.cd_filial, i.cd_vd, i.cd_it, i.cd_prod, i.qt_it, i.vlr_it, i.vlr_desc_it, i.tot_it,
       i.st_it, coalesce(v.dt_vd, i.dt_vd) AS dt_vd,
       round(i.qt_it * i.vlr_it, 2) AS tot_it_bruto, i.tx_icms_it, i.cd_trib_fc, v.cd_cli, v.cd_cx,
       i.lista_prod
  FROM pdv_vd_it i
  LEFT JOIN pdv_vd v ON v.cd_emp = i.cd_emp AND v.cd_filial = i.cd_filial AND v.cd_vd = i.cd_vd
 WHERE i.st_it <> 1 OR coalesce(v.st_vd, 0) <> 0;
