#!/usr/bin/env bash
# The README's picture of the month's page: the demo month (db/demo's
# generators) on the throwaway cluster, checked by tarimo-conferencia --todas
# --html, the page shown by headless chromium with the detail of 002 /
# CAIXA 01 / 10/11/2026 open:
#   scripts/pg-temporario -- bench/captura_pagina_conferencia.sh docs/conferencia_mes.png [build folder]
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
destino=$(realpath -m "${1:?informe o arquivo PNG}")
build=${2:-$raiz/build}
: "${TARIMO_PG_HOST:?run under scripts/pg-temporario}"
pasta=$(mktemp -d "${TMPDIR:-/tmp}/captura-pagina.XXXXXX")
central=captura_central_$$ loja02=captura_loja02_$$ loja03=captura_loja03_$$
trap 'for b in $central $loja02 $loja03; do psql -X -q -d postgres -c "DROP DATABASE IF EXISTS $b WITH (FORCE)" >/dev/null 2>&1 || true; done; rm -rf "$pasta"' EXIT

psql -X -q -d postgres -c "CREATE DATABASE $central TEMPLATE tarimo_modelo_central" \
  -c "CREATE DATABASE $loja02 TEMPLATE tarimo_modelo_loja" -c "CREATE DATABASE $loja03 TEMPLATE tarimo_modelo_loja" >/dev/null
TARIMO_DEMO_SENHA="$TARIMO_PG_PASSWORD" psql -X -q -v ON_ERROR_STOP=1 -v loja_servidor="$TARIMO_PG_HOST" \
  -v loja_porta="$TARIMO_PG_PORT" -v loja_usuario="$TARIMO_PG_USER" -v banco_loja02="$loja02" \
  -v banco_loja03="$loja03" -d "$central" -f "$raiz/db/demo/gera_central.sql" >/dev/null
psql -X -q -v ON_ERROR_STOP=1 -v filial=2 -d "$loja02" -f "$raiz/db/demo/gera_loja.sql" >/dev/null
psql -X -q -v ON_ERROR_STOP=1 -v filial=3 -d "$loja03" -f "$raiz/db/demo/gera_loja.sql" >/dev/null
cat > "$pasta/odbc.ini" <<INI
[CAPTURA]
Driver=PostgreSQL Unicode
Servername=$TARIMO_PG_HOST
Port=$TARIMO_PG_PORT
Database=$central
Username=$TARIMO_PG_USER
Password=$TARIMO_PG_PASSWORD
INI
mkdir -p "$pasta/windows"
printf '[Banco de Dados]\nNome=POSTGRESQL\nServidor=%s\nArquivo Dados=CAPTURA\nUser Name=%s\nPassword=%s\nConexao=0\nSecurity=0\n' \
  "$TARIMO_PG_HOST" "$TARIMO_PG_USER" "$TARIMO_PG_PASSWORD" > "$pasta/windows/VELA2.ini"
export ODBCINI="$pasta/odbc.ini" TARIMO_WINDIR="$pasta/windows"
"$build/tarimo-conferencia" --todas --de 01/11/2026 --ate 30/11/2026 --html "$pasta/mes.html" >/dev/null || [ $? -eq 1 ]
# The detail of 002 / CAIXA 01 / 10/11/2026 open, as after a click.
sed 's#</body>#<script>document.getElementById("grade").tBodies[0].rows[0].cells[10].click();</script></body>#' \
  "$pasta/mes.html" > "$pasta/captura.html"
chromium --headless --no-sandbox --disable-gpu --no-first-run --user-data-dir="$pasta/perfil" --hide-scrollbars \
  --window-size=1280,640 --screenshot="$destino" "file://$pasta/captura.html" 2>/dev/null
echo "$destino"
