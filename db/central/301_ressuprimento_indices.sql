-- Indexes of the replenishment check-out beyond the keys.

-- The stock function (stand-in of the ERP's) sums what is pending to leave a
-- branch: the items of its replenishments not yet invoiced. Without this the
-- whole history of the branch's headers (most of them invoiced long ago) is
-- read for every product shown in the code list; with it only the open ones.
CREATE INDEX IF NOT EXISTS est_prod_transf_abertos ON est_prod_transf (cd_emp, cd_filial, cd_ctr)
    WHERE sts_transf = 0;
