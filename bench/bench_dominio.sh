#!/usr/bin/env bash
# Domínio export at scale, on the throwaway cluster:
#   scripts/pg-temporario -- bench/bench_dominio.sh [build folder]
# For each size in TARIMO_BENCH_ESCALAS (coupons per cash desk and day,
# default "280 1120": about 25,000 and 100,000 coupons of branch 2) builds a
# central database with the demo generators (branches 2 and 3, November 2026)
# and in one run measures
#   piso:    psql \copy of branch 2's coupon and item rows of the month to a
#            file in the output folder (the rows the export streams)
#   dominio: tarimo-exporta-dominio for the month, every option on
# and prints the ratio (target <= 3) and the statement count. Then, on the
# first size, the peak memory of the command line for a week (N coupons) and
# for four weeks (4N): target within 10 %. Exit 1 when a target is missed.
set -euo pipefail

raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$raiz/build}
escalas=${TARIMO_BENCH_ESCALAS:-${TARIMO_BENCH_ESCALA:-280 1120}}
: "${TARIMO_PG_HOST:?run under scripts/pg-temporario}"
banco=bench_dominio_$$
pasta=$(mktemp -d "${TMPDIR:-/tmp}/bench-dominio.XXXXXX")
trap 'psql -X -q -d postgres -c "DROP DATABASE IF EXISTS $banco WITH (FORCE)" >/dev/null 2>&1 || true; rm -rf "$pasta"' EXIT
chmod 755 "$pasta"

mede() {
echo "gerando a base (escala $escala)..." >&2
psql -X -q -d postgres -c "DROP DATABASE IF EXISTS $banco WITH (FORCE)" >/dev/null
psql -X -q -d postgres -c "CREATE DATABASE $banco TEMPLATE tarimo_modelo_central" >/dev/null
psql -X -q -v ON_ERROR_STOP=1 -v escala="$escala" -d "$banco" -f "$raiz/db/demo/gera_central.sql" >/dev/null
psql -X -q -v ON_ERROR_STOP=1 -d "$banco" -f "$raiz/db/demo/dominio_central.sql" >/dev/null
# the summary maps (the closings the export reads) are built from the sales by
# the SPED demo file, as scripts/demo does
psql -X -q -v ON_ERROR_STOP=1 -d "$banco" -f "$raiz/db/demo/sped_central.sql" >/dev/null
psql -X -q -d "$banco" -c "ANALYZE" >/dev/null
cupons=$(psql -X -Atq -d "$banco" -c "SELECT count(*) FROM pdv_vd WHERE cd_filial = 2 AND dt_vd BETWEEN '2026-11-01' AND '2026-11-30'")

# The command line's configuration: a data source and VELA2.ini of its own.
cat > "$pasta/odbc.ini" <<INI
[BENCH_DOMINIO]
Driver=PostgreSQL Unicode
Servername=$TARIMO_PG_HOST
Port=$TARIMO_PG_PORT
Database=$banco
Username=$TARIMO_PG_USER
Password=$TARIMO_PG_PASSWORD
INI
mkdir -p "$pasta/windows" "$pasta/saida"
printf '[Banco de Dados]\nNome=POSTGRESQL\nServidor=%s\nArquivo Dados=BENCH_DOMINIO\nUser Name=%s\nPassword=\nConexao=0\nSecurity=0\n\n[Outros Parametros]\nPasta Dominio=%s\n' \
  "$TARIMO_PG_HOST" "$TARIMO_PG_USER" "$pasta/saida" > "$pasta/windows/VELA2.ini"
psql -X -q -d "$banco" -c "INSERT INTO glb_usu_filial (cd_emp, cd_filial, cd_usu) VALUES (1, 2, 1) ON CONFLICT DO NOTHING" >/dev/null
export ODBCINI="$pasta/odbc.ini" TARIMO_WINDIR="$pasta/windows"

agora() { date +%s.%N; }

piso_sql="SELECT v.dt_vd, v.cd_cx, v.nr_ecf, v.cd_vd, v.st_vd, v.vlr_vd, v.vlr_desc_itens, v.cd_cli, i.cd_it, i.cd_prod,
  i.qt_it, i.vlr_it, i.vlr_desc_it, i.tot_it, i.tx_icms_it, i.cd_trib_fc
  FROM pdv_vd v LEFT JOIN pdv_vd_it i ON i.cd_emp = v.cd_emp AND i.cd_filial = v.cd_filial AND i.cd_vd = v.cd_vd
 WHERE v.cd_emp = 1 AND v.cd_filial = 2 AND v.dt_vd >= '2026-11-01' AND v.dt_vd < '2026-12-01'
 ORDER BY v.dt_vd, v.cd_cx, v.nr_ecf, i.cd_it"
t0=$(agora)
psql -X -q -d "$banco" -c "\\copy ($(echo $piso_sql)) TO '$pasta/saida/piso.txt'"
t1=$(agora)
"$build/tarimo-exporta-dominio" --filial 2 --de 01/11/2026 --ate 30/11/2026 --produtos --unidades --contas \
  --centro-custo --consumidor-final --saida "$pasta/saida/mes.txt" --substituir 2> "$pasta/mes.err" >/dev/null \
  || [ $? -eq 1 ] || { echo "a exportação falhou:" >&2; cat "$pasta/mes.err" >&2; exit 1; }
t2=$(agora)
piso=$(echo "$t1 - $t0" | bc -l)
dominio=$(echo "$t2 - $t1" | bc -l)
razao=$(echo "$dominio / $piso" | bc -l)
instrucoes=$(sed -n 's/.*instruções: \([0-9]*\).*/\1/p' "$pasta/mes.err")
linhas=$(wc -l < "$pasta/saida/mes.txt")

# Peak memory for one week and for four weeks of the same branch.
memoria() {
  /usr/bin/time -f '%M' -o "$pasta/mem.txt" "$build/tarimo-exporta-dominio" --filial 2 --de "$1" --ate "$2" \
    --produtos --unidades --contas --centro-custo --saida "$pasta/saida/m.txt" --substituir >/dev/null 2>&1 || true
  # /usr/bin/time may note a non-zero exit (warnings) before the figure.
  tail -n 1 "$pasta/mem.txt"
}
[ "$1" = primeira ] && cupons_n=$(psql -X -Atq -d "$banco" -c "SELECT count(*) FROM pdv_vd WHERE cd_filial = 2 AND dt_vd BETWEEN '2026-11-01' AND '2026-11-07'")
[ "$1" = primeira ] && cupons_4n=$(psql -X -Atq -d "$banco" -c "SELECT count(*) FROM pdv_vd WHERE cd_filial = 2 AND dt_vd BETWEEN '2026-11-01' AND '2026-11-28'")
mem_razao=
if [ "$1" = primeira ]; then
  mem_n=$(memoria 01/11/2026 07/11/2026)
  mem_4n=$(memoria 01/11/2026 28/11/2026)
  mem_razao=$(echo "$mem_4n / $mem_n" | bc -l)
fi

printf 'escala %s: cupons da filial 2 no mês: %s; linhas do arquivo: %s; instruções: %s\n' "$escala" "$cupons" "$linhas" "$instrucoes"
printf 'piso (\\copy): %.3f s\ndominio: %.3f s\nrazão: %.2f (meta <= 3)\n' "$piso" "$dominio" "$razao"
[ -z "$mem_razao" ] || printf 'memória de pico: N=%s cupons %s KB; 4N=%s cupons %s KB; razão %.3f (meta <= 1,10)\n' \
  "$cupons_n" "$mem_n" "$cupons_4n" "$mem_4n" "$mem_razao"
[ "$(echo "$razao <= 3" | bc -l)" = 1 ] || falhou=1
[ -z "$mem_razao" ] || [ "$(echo "$mem_razao <= 1.10" | bc -l)" = 1 ] || falhou=1
}

falhou=0
ordem=primeira
for escala in $escalas; do
  mede $ordem
  ordem=outra
done
exit $falhou
