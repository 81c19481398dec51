-- Delivery riders: the commission table of each rider, the departures of the
-- stores' sales with their returns, departures still pending, and the quotes
-- the departures query reads.

-- Riders' names take up to 100 characters.
ALTER TABLE glb_motoq ALTER COLUMN nm_mot TYPE varchar(100);

-- At most 5 lines per rider; tempo_entg is a time of day used as a duration.
CREATE TABLE IF NOT EXISTS glb_motoq_comis (
    cd_mot       integer        NOT NULL,
    cd_ctr       integer        NOT NULL,
    PRIMARY KEY (cd_mot, cd_ctr)
);
ALTER TABLE glb_motoq_comis ADD COLUMN IF NOT EXISTS tempo_entg time;
ALTER TABLE glb_motoq_comis ADD COLUMN IF NOT EXISTS vlr_comis numeric(15,2);

-- A departure is open while dt_retorno is null. A sale has one departure.
CREATE TABLE IF NOT EXISTS est_mov_motoq (
    cd_filial     smallint       NOT NULL,
    cd_mov        integer        NOT NULL,
    PRIMARY KEY (cd_filial, cd_mov)
);
ALTER TABLE est_mov_motoq ADD COLUMN IF NOT EXISTS cd_mot integer;
ALTER TABLE est_mov_motoq ADD COLUMN IF NOT EXISTS cd_cx smallint;
ALTER TABLE est_mov_motoq ADD COLUMN IF NOT EXISTS nr_ecf integer;
ALTER TABLE est_mov_motoq ADD COLUMN IF NOT EXISTS dt_hr_venda timestamp;
ALTER TABLE est_mov_motoq ADD COLUMN IF NOT EXISTS dt_orc timestamp;
ALTER TABLE est_mov_motoq ADD COLUMN IF NOT EXISTS nr_orc integer;
ALTER TABLE est_mov_motoq ADD COLUMN IF NOT EXISTS vlr_liq_vd numeric(15,2);
ALTER TABLE est_mov_motoq ADD COLUMN IF NOT EXISTS versao_aplic varchar(20);
ALTER TABLE est_mov_motoq ADD COLUMN IF NOT EXISTS dt_saida timestamp DEFAULT localtimestamp;
ALTER TABLE est_mov_motoq ADD COLUMN IF NOT EXISTS dt_retorno timestamp;
ALTER TABLE est_mov_motoq ADD COLUMN IF NOT EXISTS dt_vd date;
CREATE UNIQUE INDEX IF NOT EXISTS est_mov_motoq_venda ON est_mov_motoq (cd_filial, cd_cx, nr_ecf, dt_vd);
CREATE INDEX IF NOT EXISTS est_mov_motoq_motoqueiro ON est_mov_motoq (cd_mot, dt_vd);

CREATE TABLE IF NOT EXISTS est_mov_motoq_pendente (
    cd_filial     smallint       NOT NULL,
    cd_mov        integer        NOT NULL,
    PRIMARY KEY (cd_filial, cd_mov)
);

-- Quotes: hr_emi is the quote's full moment.
CREATE TABLE IF NOT EXISTS est_orc (
    cd_emp        smallint       NOT NULL,
    cd_filial     smallint       NOT NULL,
    cd_orc        integer        NOT NULL,
    PRIMARY KEY (cd_emp, cd_filial, cd_orc)
);
ALTER TABLE est_orc ADD COLUMN IF NOT EXISTS dt_emi date;
ALTER TABLE est_orc ADD COLUMN IF NOT EXISTS hr_emi timestamp;
ALTER TABLE est_orc ADD COLUMN IF NOT EXISTS ender_entg varchar(100);
ALTER TABLE est_orc ADD COLUMN IF NOT EXISTS bairro_entg varchar(60);
