SET client_min_messages = warning;

-- Participant corrections: the branch a registered supplier came from, and the
-- outgoing invoice view with the participant's code and name by the kind of
-- the movement nature. The view stays item-level for the accounting export
-- (its columns first, unchanged); header readers use DISTINCT.
ALTER TABLE pg_forn ADD COLUMN IF NOT EXISTS cd_filial  smallint;
CREATE INDEX IF NOT EXISTS pg_forn_cgc_cpf ON pg_forn (cgc_cpf);

CREATE OR REPLACE VIEW v_est_nf_sai AS
SELECT n.cd_emp, n.cd_filial, n.cd_nf, n.nf_nf, n.serie, n.cd_nf_serie, n.espc, n.cd_nt_op_fc,
       n.dt_emi_nf, n.dt_cad, n.cd_cli, n.dest_orig, n.vlr_nf, n.tp_frete, n.vlr_frete, n.vlr_tot_prod,
       n.vlr_icms_subs, n.subs_trib, n.insc_est, n.insc_muni, n.obs1, n.obs2, n.obs3, n.obs4,
       n.vlr_icms, n.vlr_isento, n.vlr_outros, n.vlr_base_icms, n.uf, n.cgc_cpf, n.cd_cid,
       i.cd_it, i.cd_prod, i.qt_it, i.vlr_it, i.vlr_tot_it, i.vlr_desc_it, i.perc_ipi, i.cd_trib_fc,
       i.aliq_icms, i.vlr_base_icms_it, i.vlr_base_subs, i.vlr_icms_it, i.vlr_pis, i.vlr_base_pis,
       i.perc_aliq_cofins, i.lista_prod,
       n.sts_nf, n.cd_nt_mov, m.dest_orig AS dest_orig_mov,
       n.cd_cli AS cd_dest,
       CASE m.dest_orig WHEN 0 THEN c.rz_cli WHEN 1 THEN f.rz_forn WHEN 2 THEN l.rz_filial END AS nm_dest
  FROM est_nf_sai n
  JOIN est_nf_sai_it i ON i.cd_emp = n.cd_emp AND i.cd_filial = n.cd_filial AND i.cd_nf = n.cd_nf
  LEFT JOIN glb_mov_op m ON m.cd_mov_op = n.cd_nt_mov
  LEFT JOIN rc_cli c     ON m.dest_orig = 0 AND c.cd_emp = n.cd_emp AND c.cd_cli = n.cd_cli
  LEFT JOIN pg_forn f    ON m.dest_orig = 1 AND f.cd_emp = n.cd_emp AND f.cd_forn = n.cd_cli
  LEFT JOIN prc_filial l ON m.dest_orig = 2 AND l.cd_emp = n.cd_emp AND l.cd_filial = n.cd_cli;
