-- Shared by gera_central.sql and gera_loja.sql: the chain's cash desks,
-- products and the month of sales, as temporary tables of this session.
-- Every value derives from hashes of the row's own numbers (hashtextextended),
-- so the data is the same on every run, whatever the order rows are made in.
-- Variables: escala (fiscal coupons per cash desk and day, default 20),
-- data_ini, data_fim (default November 2026), filiais (array text, e.g. {2,3}).

\if :{?escala}
\else
\set escala 20
\endif
\if :{?data_ini}
\else
\set data_ini 2026-11-01
\endif
\if :{?data_fim}
\else
\set data_fim 2026-11-30
\endif

SET client_min_messages = warning;
SET max_parallel_workers_per_gather = 0;

-- Pseudo-random non-negative number of a row key and a field number. The key
-- is hashed as text: hashint8extended folds the two halves of a large key
-- together, which made neighbouring keys collide.
CREATE FUNCTION pg_temp.h(k bigint, campo integer) RETURNS bigint
    LANGUAGE sql IMMUTABLE AS $$ SELECT hashtextextended(k::text, campo) & 2147483647 $$;

CREATE FUNCTION pg_temp.uuid_demo(texto text) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT upper(md5(texto)::uuid::text) $$;

CREATE TEMP TABLE demo_caixa (cd_filial smallint, cd_cx smallint, nm_term text, nr_serie_imp text);
INSERT INTO demo_caixa VALUES
    (2, 1, 'CAIXA 01', 'BE091010100011200001'),
    (2, 2, 'CAIXA 02', 'BE091010100011200002'),
    (2, 3, 'CAIXA 03', 'BE091010100011200003'),
    (3, 1, 'CAIXA 01', 'BE091010100011300001'),
    (3, 2, 'CAIXA 02', NULL);

-- Products: merchandise first, the two services (ISSQN, tp_prod 10) last.
CREATE TEMP TABLE demo_prod AS
SELECT n::integer AS cd_prod,
       nome AS ds_prod,
       CASE WHEN nome LIKE 'SERVICO%' THEN 10 ELSE 0 END::smallint AS tp_prod,
       CASE WHEN nome LIKE 'SERVICO%' THEN 10.00
            ELSE round(3.50 + (pg_temp.h(n, 11) % 9000) / 100.0, 2) END::numeric(15,2) AS preco,
       (CASE WHEN n % 4 = 0 THEN 12 WHEN n % 4 = 1 THEN 1 ELSE 6 END)::numeric(9,3) AS apres_qt_cp
  FROM unnest(ARRAY[
    'DIPIRONA SODICA 500MG 10 COMP', 'PARACETAMOL 750MG 20 COMP', 'IBUPROFENO 400MG 10 CAPS',
    'AMOXICILINA 500MG 21 CAPS', 'LOSARTANA POTASSICA 50MG 30 COMP', 'OMEPRAZOL 20MG 28 CAPS',
    'SINVASTATINA 20MG 30 COMP', 'METFORMINA 850MG 30 COMP', 'DICLOFENACO SODICO 50MG 20 COMP',
    'LORATADINA 10MG 12 COMP', 'SORO FISIOLOGICO 0,9% 500ML', 'ALCOOL GEL 70% 500G',
    'PROTETOR SOLAR FPS 50 200ML', 'SHAMPOO ANTICASPA 200ML', 'CREME DENTAL 90G',
    'ESCOVA DENTAL MACIA', 'FIO DENTAL 50M', 'FRALDA INFANTIL M 30 UN',
    'LENCO UMEDECIDO 50 UN', 'ABSORVENTE NOTURNO 8 UN', 'VITAMINA C 1G 10 EFERV',
    'POLIVITAMINICO 30 COMP', 'TERMOMETRO DIGITAL', 'CURATIVO ADESIVO 10 UN',
    'ATADURA DE CREPOM 10CM', 'ESPARADRAPO 10CMX4,5M', 'HIDRATANTE CORPORAL 400ML',
    'SABONETE LIQUIDO 250ML', 'DESODORANTE AEROSOL 150ML', 'XAROPE EXPECTORANTE 120ML',
    'COLIRIO LUBRIFICANTE 10ML', 'ANTIACIDO 12 PASTILHAS', 'RELAXANTE MUSCULAR 10 COMP',
    'ANTIGRIPAL 20 CAPS', 'PASTILHA GARGANTA 12 UN', 'CETOCONAZOL CREME 30G',
    'NIMESULIDA 100MG 12 COMP', 'AZITROMICINA 500MG 3 COMP', 'ENALAPRIL 10MG 30 COMP',
    'LEVOTIROXINA 50MCG 30 COMP',
    'SERVICO APLICACAO DE INJETAVEL', 'SERVICO AFERICAO DE PRESSAO'
  ]) WITH ORDINALITY AS p(nome, n);

-- One row per fiscal coupon of the stores asked for.
CREATE TEMP TABLE demo_venda AS
WITH caixas AS (
    SELECT c.*, count(*) OVER (PARTITION BY c.cd_filial) AS ncx
      FROM demo_caixa c
     WHERE c.cd_filial = ANY (:'filiais'::integer[])
), base AS (
    SELECT c.cd_filial, c.cd_cx, c.ncx::integer AS ncx, d::date AS dt_vd,
           (d::date - :'data_ini'::date) AS di, i
      FROM caixas c
     CROSS JOIN generate_series(:'data_ini'::date, :'data_fim'::date, interval '1 day') d
     CROSS JOIN generate_series(1, :escala) i
), chave AS (
    SELECT b.*,
           ((b.cd_filial * 16 + b.cd_cx) * 512 + b.di)::bigint * 1000000 + b.i AS k,
           ((b.di * b.ncx + b.cd_cx - 1) * :escala + b.i)::integer AS cd_vd,
           (1000 + b.di * :escala + b.i)::integer AS nr_ecf
      FROM base b
)
SELECT c.*,
       (c.dt_vd + make_interval(secs => 28800 + ((c.i - 1) * 43200) / :escala))::timestamp AS hr_vd,
       c.cd_filial * 100 + c.cd_cx * 10 + CASE WHEN 2 * c.i <= :escala THEN 1 ELSE 2 END AS cd_usu_ope,
       pg_temp.uuid_demo('vd/' || c.cd_filial || '/' || c.cd_vd) AS nr_ecf_uuid,
       pg_temp.h(c.k, 4) % 10 AS forma,
       (pg_temp.h(c.k, 5) % 50 = 0) AS cancelado,
       (pg_temp.h(c.k, 6) % 12 = 0) AS receita,
       (1 + pg_temp.h(c.k, 1) % 4)::integer AS n_itens,
       (100 + pg_temp.h(c.k, 7) % 30)::integer AS cli_conv,
       NULL::text AS plantio
  FROM chave c;

-- The differences the POS check must find. Fiscal coupons are named by the
-- cash desk's coupon index i of the day; non-fiscal ones by their index j.
CREATE TEMP TABLE demo_plantio (cd_filial integer, cd_cx integer, dia date, indice integer, tipo text);
INSERT INTO demo_plantio VALUES
    (2, 1, '2026-11-10', 2, 'falta_matriz'),
    (2, 1, '2026-11-10', 3, 'cancelado_so_loja'),
    (2, 1, '2026-11-10', 4, 'pendencia'),
    (2, 1, '2026-11-10', 5, 'uuid_vazio_matriz'),
    (2, 1, '2026-11-10', 6, 'uuid_diferente'),
    (2, 1, '2026-11-10', 7, 'sem_venda_matriz'),
    (2, 1, '2026-11-10', 8, 'cancelado_so_matriz'),
    (2, 1, '2026-11-10', 9, 'convenio_sem_codigo'),
    (2, 1, '2026-11-10', 10, 'receita_item_faltando'),
    (2, 1, '2026-11-10', 0, 'consolidacao_falta_matriz'),
    (3, 1, '2026-11-15', 3, 'falta_matriz');
CREATE TEMP TABLE demo_plantio_nf (cd_filial integer, cd_cx integer, dia date, indice integer, tipo text);
INSERT INTO demo_plantio_nf VALUES
    (2, 1, '2026-11-10', 1, 'nf_falta_matriz'),
    (2, 1, '2026-11-10', 2, 'nf_cancelado_so_matriz'),
    (2, 1, '2026-11-10', 3, 'nf_tipo_8'),
    (2, 1, '2026-11-10', 4, 'nf_fatura_nao_quitada'),
    (3, 1, '2026-11-20', 1, 'nf_falta_matriz');

UPDATE demo_venda v
   SET plantio = p.tipo,
       cancelado = false,
       forma = CASE WHEN p.tipo = 'convenio_sem_codigo' THEN 8 ELSE 0 END,
       cli_conv = 100,
       receita = (p.tipo = 'receita_item_faltando'),
       n_itens = CASE WHEN p.tipo = 'receita_item_faltando' THEN 3 ELSE v.n_itens END
  FROM demo_plantio p
 WHERE p.cd_filial = v.cd_filial AND p.cd_cx = v.cd_cx AND p.dia = v.dt_vd AND p.indice = v.i;

-- Every coupon of the planted cash desk and day is kept clear of random
-- cancellations and prescriptions, so only the planted rows stand out.
UPDATE demo_venda v
   SET cancelado = false,
       receita = (v.plantio IS NOT DISTINCT FROM 'receita_item_faltando')
  FROM (SELECT DISTINCT cd_filial, cd_cx, dia FROM demo_plantio) p
 WHERE p.cd_filial = v.cd_filial AND p.cd_cx = v.cd_cx AND p.dia = v.dt_vd;

CREATE TEMP TABLE demo_item AS
WITH s AS (
    SELECT v.cd_filial, v.cd_vd, j AS cd_it, v.k * 8 + j AS kk
      FROM demo_venda v
     CROSS JOIN generate_series(1, v.n_itens) j
), p AS (
    SELECT s.*,
           CASE WHEN pg_temp.h(s.kk, 8) % 25 = 0
                THEN c.nprod - (pg_temp.h(s.kk, 12) % 2)::integer
                ELSE 1 + (pg_temp.h(s.kk, 2) % (c.nprod - 2))::integer END AS cd_prod,
           (1 + pg_temp.h(s.kk, 3) % 2)::numeric(15,4) AS qt_it,
           pg_temp.h(s.kk, 9) % 5 = 0 AS com_desconto
      FROM s CROSS JOIN (SELECT count(*)::integer AS nprod FROM demo_prod) c
), d AS (
    SELECT p.cd_filial, p.cd_vd, p.cd_it, p.cd_prod, p.qt_it, pr.preco::numeric(15,4) AS vlr_it,
           CASE WHEN p.com_desconto THEN round(pr.preco * p.qt_it * 0.10, 2) ELSE 0 END::numeric(15,2) AS vlr_desc_it,
           pr.tp_prod
      FROM p JOIN demo_prod pr ON pr.cd_prod = p.cd_prod
)
SELECT d.*, (d.vlr_it * d.qt_it - d.vlr_desc_it)::numeric(15,2) AS tot_it,
       CASE WHEN d.tp_prod = 10 THEN 1 END::smallint AS tipo_imposto
  FROM d;

ANALYZE demo_venda;
ANALYZE demo_item;

CREATE TEMP TABLE demo_total AS
SELECT cd_filial, cd_vd,
       sum(vlr_it * qt_it)::numeric(15,2) AS vlr_vd,
       sum(vlr_desc_it)::numeric(15,2) AS vlr_desc_itens,
       sum(tot_it)::numeric(15,2) AS vlr_liq_vd,
       sum(CASE WHEN tipo_imposto = 1 THEN vlr_it * qt_it - vlr_desc_it ELSE 0 END)::numeric(15,2) AS vlr_serv
  FROM demo_item
 GROUP BY cd_filial, cd_vd;

ANALYZE demo_total;

-- Non-fiscal coupons: per cash desk and day greatest(4, escala / 5).
CREATE TEMP TABLE demo_nf AS
WITH caixas AS (
    SELECT c.*, count(*) OVER (PARTITION BY c.cd_filial) AS ncx
      FROM demo_caixa c
     WHERE c.cd_filial = ANY (:'filiais'::integer[])
), base AS (
    SELECT c.cd_filial, c.cd_cx, c.ncx::integer AS ncx, d::date AS dt_cupom,
           (d::date - :'data_ini'::date) AS di, j, greatest(4, :escala / 5) AS nnf
      FROM caixas c
     CROSS JOIN generate_series(:'data_ini'::date, :'data_fim'::date, interval '1 day') d
     CROSS JOIN generate_series(1, greatest(4, :escala / 5)) j
)
SELECT b.cd_filial, b.cd_cx, b.dt_cupom, b.j,
       ((b.cd_filial * 16 + b.cd_cx) * 512 + b.di)::bigint * 100000 + b.j AS k,
       ((b.di * b.ncx + b.cd_cx - 1) * b.nnf + b.j)::integer AS cd_ctr,
       (500000 + b.di * b.nnf + b.j)::integer AS nr_coo,
       CASE WHEN pg_temp.h(((b.cd_filial * 16 + b.cd_cx) * 512 + b.di)::bigint * 100000 + b.j, 21) % 7 = 0
            THEN (ARRAY[1, 2, 7, 10])[1 + (b.j % 4)]
            ELSE (ARRAY[0, 4, 5, 3])[1 + ((b.j - 1) % 4)] END::smallint AS tp_cupom_nao_fiscal,
       (pg_temp.h(((b.cd_filial * 16 + b.cd_cx) * 512 + b.di)::bigint * 100000 + b.j, 22) % 40 = 0) AS cancelado,
       NULL::text AS plantio
  FROM base b;

UPDATE demo_nf n
   SET plantio = p.tipo,
       cancelado = false,
       tp_cupom_nao_fiscal = CASE p.tipo WHEN 'nf_tipo_8' THEN 8
                                         WHEN 'nf_fatura_nao_quitada' THEN 0
                                         WHEN 'nf_falta_matriz' THEN 0
                                         WHEN 'nf_cancelado_so_matriz' THEN 4 END
  FROM demo_plantio_nf p
 WHERE p.cd_filial = n.cd_filial AND p.cd_cx = n.cd_cx AND p.dia = n.dt_cupom AND p.indice = n.j;

ANALYZE demo_nf;

-- Invoices received on the receipt coupons (type 0): one or two each.
CREATE TEMP TABLE demo_fatura AS
SELECT n.cd_filial, n.cd_cx, n.cd_ctr, f AS n_fatura,
       lpad(n.cd_ctr::text, 6, '0') || '/' || f AS nrfatura,
       round(20 + (pg_temp.h(n.k * 4 + f, 23) % 30000) / 100.0, 2)::numeric(15,2) AS vlr_tot_recbto,
       n.plantio
  FROM demo_nf n
 CROSS JOIN generate_series(1, CASE WHEN n.plantio = 'nf_fatura_nao_quitada' THEN 2
                                    ELSE 1 + (pg_temp.h(n.k, 24) % 2)::integer END) f
 WHERE n.tp_cupom_nao_fiscal = 0;

CREATE TEMP TABLE demo_nf_valor AS
SELECT n.cd_filial, n.cd_ctr,
       coalesce(f.total, round(5 + (pg_temp.h(n.k, 25) % 20000) / 100.0, 2))::numeric(15,2) AS vlr_to_cupom,
       (n.tp_cupom_nao_fiscal = 0 AND pg_temp.h(n.k, 26) % 3 = 0) AS cartao
  FROM demo_nf n
  LEFT JOIN (SELECT cd_filial, cd_ctr, sum(vlr_tot_recbto) AS total
               FROM demo_fatura GROUP BY cd_filial, cd_ctr) f
    ON f.cd_filial = n.cd_filial AND f.cd_ctr = n.cd_ctr;

-- Users: the administrator, the demo user, an inactive user and two
-- operators per cash desk (morning and afternoon).
CREATE TEMP TABLE demo_usuario AS
SELECT * FROM (VALUES (1, 'ADMINISTRADOR'), (10, 'DEMO'), (12, 'USUARIO INATIVO')) u(cd_usu, nm_usu)
UNION ALL
SELECT c.cd_filial * 100 + c.cd_cx * 10 + t,
       (ARRAY['ANA PAULA SOUZA', 'BRUNO LIMA', 'CARLA MENDES', 'DANIEL ROCHA', 'ELAINE COSTA',
              'FABIO NUNES', 'GISELE ALVES', 'HUGO PEREIRA', 'IARA GOMES', 'JOAO VITOR DIAS'])
           [(row_number() OVER (ORDER BY c.cd_filial, c.cd_cx, t))::integer]
  FROM demo_caixa c CROSS JOIN generate_series(1, 2) t;

-- Customers: the final consumer and thirty agreement customers.
CREATE TEMP TABLE demo_cliente AS
SELECT 1 AS cd_cli, 'CONSUMIDOR FINAL' AS rz_cli, 1 AS cons_final
UNION ALL
SELECT n, (ARRAY['MARIA', 'JOSE', 'ANTONIO', 'FRANCISCA', 'PAULO', 'ADRIANA', 'CARLOS', 'JULIANA',
                 'MARCOS', 'PATRICIA'])[1 + n % 10] || ' ' ||
          (ARRAY['SILVA', 'SANTOS', 'OLIVEIRA', 'PEREIRA', 'FERREIRA', 'RODRIGUES'])[1 + n % 6] || ' ' || n,
       0
  FROM generate_series(100, 129) n;

-- Store-credit closings of the agreement customers; each customer buys on
-- credit at the store of its parity (even: branch 2, odd: branch 3).
CREATE TEMP TABLE demo_crediario AS
SELECT n AS cd_cli, 2 + n % 2 AS cd_filial,
       (:'data_ini'::date + (n % 28)) AS dt_ult_fecha,
       round(50 + (pg_temp.h(n, 31) % 40000) / 100.0, 2)::numeric(15,2) AS vlr_deb_cred
  FROM generate_series(100, 129) n;
