-- Delivery riders at the store: the quote a sale came from, and the quotes
-- the open-quotes query reads. A null or 0 nr_orc means no quote.
ALTER TABLE pdv_vd ADD COLUMN IF NOT EXISTS nr_orc integer;

CREATE TABLE IF NOT EXISTS est_orc (
    cd_emp        smallint       NOT NULL,
    cd_filial     smallint       NOT NULL,
    cd_orc        integer        NOT NULL,
    PRIMARY KEY (cd_emp, cd_filial, cd_orc)
);
ALTER TABLE est_orc ADD COLUMN IF NOT EXISTS dt_emi date;
ALTER TABLE est_orc ADD COLUMN IF NOT EXISTS hr_emi timestamp;
ALTER TABLE est_orc ADD COLUMN IF NOT EXISTS vlr_tot numeric(15,2);
ALTER TABLE est_orc ADD COLUMN IF NOT EXISTS nm_cli varchar(100);
ALTER TABLE est_orc ADD COLUMN IF NOT EXISTS ender_entg varchar(100);
ALTER TABLE est_orc ADD COLUMN IF NOT EXISTS bairro_entg varchar(60);
ALTER TABLE est_orc ADD COLUMN IF NOT EXISTS sts_orc smallint DEFAULT 0;   -- 0 = not turned into a sale
ALTER TABLE est_orc ADD COLUMN IF NOT EXISTS tp_orc_entg smallint DEFAULT 0; -- 1 = delivery
