-- Delivery riders of the demo. Run after gera_central.sql / gera_loja.sql:
--   psql -v parte=central [-v hoje=AAAA-MM-DD] -f motoqueiros.sql   (head office)
--   psql -v parte=loja    [-v hoje=AAAA-MM-DD] -f motoqueiros.sql   (store 2)
-- `hoje` (default: today) dates the open departures and the sales waiting for
-- one, so that marking, the 72-hour refusal and the 24-hour question can be
-- tried on any day. Running it again gives the same rows.
\set ON_ERROR_STOP 1
\if :{?hoje}
\else
\set hoje `date +%F`
\endif

\if :{?parte}
\else
DO $$ BEGIN RAISE EXCEPTION 'motoqueiros.sql: informe -v parte=central ou -v parte=loja'; END $$;
\endif
SELECT :'parte' = 'central' AS central \gset

BEGIN;
\if :central
DELETE FROM est_mov_motoq_pendente WHERE cd_filial IN (2, 3);
DELETE FROM est_mov_motoq WHERE cd_filial IN (2, 3);
DELETE FROM glb_motoq_comis WHERE cd_mot BETWEEN 1 AND 5;
DELETE FROM est_orc WHERE cd_emp = 1 AND cd_filial IN (2, 3) AND cd_orc >= 900000;

-- 1 with five commission lines, 2 with none, 3 working at both stores.
INSERT INTO glb_motoq (cd_emp, cd_mot, nm_mot) VALUES
    (1, 1, 'RICARDO ENTREGAS'), (1, 2, 'SERGIO MOTOBOY'),
    (1, 3, 'ANTONIO CARLOS PEREIRA DA SILVA NETO'), (1, 4, 'MARCIA REGINA DOS SANTOS'),
    (1, 5, 'JOAO BATISTA DE OLIVEIRA')
ON CONFLICT (cd_mot) DO UPDATE SET nm_mot = excluded.nm_mot;
INSERT INTO glb_motoq_comis (cd_mot, cd_ctr, tempo_entg, vlr_comis) VALUES
    (1, 1, '00:15', 2.00), (1, 2, '00:30', 3.50), (1, 3, '00:45', 4.00), (1, 4, '01:00', 4.50), (1, 5, '01:30', 5.00),
    (3, 1, '00:30', 3.00), (3, 2, '01:00', 4.25),
    (4, 1, '00:40', 3.75),
    (5, 1, '00:30', 2.80);

-- November 2026: every day, store 2 riders 1, 2 and 3, store 3 riders 3 and 4;
-- each departure from a quote of its own store, with the quote's address.
CREATE TEMP TABLE demo_saida AS
SELECT f.filial, s.mot, d::date AS dia, s.ordem,
       (d + time '09:00' + (s.ordem * interval '97 minutes')
          + ((extract(day FROM d)::int * 7 + s.mot * 13) % 50) * interval '1 minute') AS venda,
       ((extract(day FROM d)::int * 11 + s.mot * 5 + s.ordem * 3) % 9 + 2) * interval '1 minute' AS ate_saida,
       ((extract(day FROM d)::int * 17 + s.mot * 7 + s.ordem * 19) % 46 + 6) * interval '1 minute' AS ate_retorno
  FROM generate_series(date '2026-11-01', date '2026-11-30', interval '1 day') d
  CROSS JOIN (VALUES (2), (3)) f(filial)
  CROSS JOIN LATERAL (SELECT m.mot, o.ordem FROM (VALUES (1), (2), (3), (4)) m(mot)
                        CROSS JOIN generate_series(1, 3) o(ordem)
                       WHERE (f.filial = 2 AND m.mot IN (1, 2, 3)) OR (f.filial = 3 AND m.mot IN (3, 4))) s;

INSERT INTO est_orc (cd_emp, cd_filial, cd_orc, dt_emi, hr_emi, ender_entg, bairro_entg)
SELECT 1, filial, 900000 + row_number() OVER (PARTITION BY filial ORDER BY dia, mot, ordem),
       dia, venda - interval '12 minutes',
       'RUA ' || (ARRAY['DAS FLORES', 'SAO BENTO', 'XV DE NOVEMBRO', 'DOS ANDRADAS', 'JOSE BONIFACIO'])[1 + (ordem + mot) % 5]
           || ', ' || (10 + ordem * mot * 7),
       (ARRAY['CENTRO', 'JARDINS', 'VILA NOVA'])[1 + mot % 3]
  FROM demo_saida;

INSERT INTO est_mov_motoq (cd_filial, cd_mov, cd_mot, cd_cx, nr_ecf, dt_hr_venda, dt_orc, nr_orc, vlr_liq_vd,
                           versao_aplic, dt_saida, dt_retorno, dt_vd)
SELECT filial, row_number() OVER (PARTITION BY filial ORDER BY dia, mot, ordem),
       mot, 1, 700000 + row_number() OVER (PARTITION BY filial ORDER BY dia, mot, ordem),
       venda, venda - interval '12 minutes', 900000 + row_number() OVER (PARTITION BY filial ORDER BY dia, mot, ordem),
       round((18 + (extract(day FROM dia)::int * 31 + mot * 17 + ordem * 23) % 240)::numeric + 0.45, 2),
       '1.0.0', venda + ate_saida, venda + ate_saida + ate_retorno, dia
  FROM demo_saida;

-- Planted cases at store 2, 10/11/2026, rider 1 (coupons 800001 on, cash desk 2).
INSERT INTO est_mov_motoq (cd_filial, cd_mov, cd_mot, cd_cx, nr_ecf, dt_hr_venda, vlr_liq_vd, versao_aplic,
                           dt_saida, dt_retorno, dt_vd) VALUES
    -- back 4 minutes after the sale: no commission
    (2, 5001, 1, 2, 800001, '2026-11-10 08:00:00', 25.90, '1.0.0', '2026-11-10 08:01:00', '2026-11-10 08:04:00', '2026-11-10'),
    -- 30:00 from departure to return: "< 30 min"; 30:01: "> 30 min"
    (2, 5002, 1, 2, 800002, '2026-11-10 08:30:00', 1234.56, '1.0.0', '2026-11-10 08:30:00', '2026-11-10 09:00:00', '2026-11-10'),
    (2, 5003, 1, 2, 800003, '2026-11-10 09:30:00', 77.10, '1.0.0', '2026-11-10 09:30:00', '2026-11-10 10:00:01', '2026-11-10'),
    -- across midnight: 00:08:00 to leave, 00:25:00 to come back
    (2, 5004, 1, 2, 800004, '2026-11-10 23:50:00', 48.00, '1.0.0', '2026-11-10 23:58:00', '2026-11-11 00:15:00', '2026-11-10'),
    -- never closed, and one still pending
    (2, 5005, 1, 2, 800005, '2026-11-10 11:00:00', 15.00, '1.0.0', '2026-11-10 11:05:00', NULL, '2026-11-10'),
    (2, 5006, 1, 2, 800006, '2026-11-10 12:00:00', 19.99, '1.0.0', '2026-11-10 12:05:00', '2026-11-10 12:40:00', '2026-11-10');
INSERT INTO est_mov_motoq_pendente (cd_filial, cd_mov) VALUES (2, 5006);

-- Open departures of rider 1 at store 2: today, 3 and 4 days ago.
INSERT INTO est_mov_motoq (cd_filial, cd_mov, cd_mot, cd_cx, nr_ecf, dt_hr_venda, vlr_liq_vd, versao_aplic,
                           dt_saida, dt_retorno, dt_vd)
SELECT 2, 6000 + n, 1, 3, 810000 + n, (date :'hoje' - n) + time '10:00', 30 + n, '1.0.0',
       (date :'hoje' - n) + time '10:10', NULL, date :'hoje' - n
  FROM (VALUES (0), (3), (4)) v(n);

-- Quotes of the store-2 sales waiting for a departure (see the store part).
INSERT INTO est_orc (cd_emp, cd_filial, cd_orc, dt_emi, hr_emi, ender_entg, bairro_entg) VALUES
    (1, 2, 990001, date :'hoje', date :'hoje' + time '07:40', 'RUA DAS PALMEIRAS, 120', 'CENTRO'),
    (1, 2, 990002, date :'hoje' - 2, date :'hoje' - 2 + time '08:50', 'AVENIDA BRASIL, 455', 'JARDINS');
\else
-- Store 2: the same riders, which the rider search of a store workstation
-- reads from its own store's database.
INSERT INTO glb_motoq (cd_emp, cd_mot, nm_mot) VALUES
    (1, 1, 'RICARDO ENTREGAS'), (1, 2, 'SERGIO MOTOBOY'),
    (1, 3, 'ANTONIO CARLOS PEREIRA DA SILVA NETO'), (1, 4, 'MARCIA REGINA DOS SANTOS'),
    (1, 5, 'JOAO BATISTA DE OLIVEIRA')
ON CONFLICT (cd_mot) DO UPDATE SET nm_mot = excluded.nm_mot;

-- Store 2: sales waiting for a departure (cash desk 3, coupons 990001 on):
-- one of today from a quote, one two days old (the 24-hour question), one
-- rung up straight at the POS (no quote).
DELETE FROM pdv_vd WHERE cd_filial = 2 AND cd_vd >= 990000;
DELETE FROM est_orc WHERE cd_filial = 2 AND cd_orc >= 990000;
INSERT INTO pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, dt_vd, hr_vd, st_vd, vlr_vd, vlr_liq_vd, vlr_dinh, nr_orc,
                    flag_consolidado) VALUES
    (1, 2, 990001, 3, 990001, date :'hoje', date :'hoje' + time '07:55', 0, 1234.56, 1234.56, 1234.56, 990001, 1),
    (1, 2, 990002, 3, 990002, date :'hoje' - 2, date :'hoje' - 2 + time '09:05', 0, 88.40, 88.40, 88.40, 990002, 1),
    (1, 2, 990003, 3, 990003, date :'hoje', date :'hoje' + time '08:15', 0, 12.00, 12.00, 12.00, 0, 1);
-- Open quotes (status 0), with and without delivery, plus one already sold.
INSERT INTO est_orc (cd_emp, cd_filial, cd_orc, dt_emi, hr_emi, vlr_tot, nm_cli, ender_entg, bairro_entg, sts_orc,
                     tp_orc_entg) VALUES
    (1, 2, 990101, date :'hoje', date :'hoje' + time '08:02:10', 56.70, 'ANA PAULA FERREIRA', 'RUA DAS ACACIAS, 45 ', ' CENTRO', 0, 1),
    (1, 2, 990102, date :'hoje', date :'hoje' + time '09:15:00', 18.90, 'CARLOS EDUARDO', 'RUA TIRADENTES, 800', 'VILA NOVA', 0, 0),
    (1, 2, 990103, date :'hoje' - 1, date :'hoje' - 1 + time '17:45:30', 143.25, 'HELENA MARTINS', 'AV. PAULISTA, 1000 AP 12', 'JARDINS', 0, 1),
    (1, 2, 990001, date :'hoje', date :'hoje' + time '07:40', 1234.56, 'JOSE ROBERTO', 'RUA DAS PALMEIRAS, 120', 'CENTRO', 1, 1);
\endif
COMMIT;
