#!/usr/bin/python3
"""Parses every collected SQL Server form with a T-SQL grammar (sqlfluff).

    verifica_formas.py PASTA

PASTA holds the formas-*.jsonl files the test programs write while they run
(one JSON object a line: forma, origem, contexto, and executada when the text
run on the test database differed). Each distinct form is parsed once, with
its "?" markers written as @p1..@pN; ODBC procedure calls ({call P(?,?)}) are
checked apart and parsed as the EXEC they stand for. A form that does not
parse fails the test with the statement, the function that ran it and the
test that got there, unless it matches an entry of PERMITIDAS (valid SQL
Server beyond the grammar's version).

Exit 0: every form parses (or is allowed); 1: some do not; 2: cannot run.
"""
import glob
import hashlib
import json
import multiprocessing
import os
import re
import sys

# Valid SQL Server that sqlfluff 1.4's T-SQL grammar does not know. Each entry:
# (pattern searched in the form, why it is valid SQL Server).
PERMITIDAS = [
]

CHAMADA = re.compile(r"^\{\s*call\s+([A-Za-z_][A-Za-z0-9_]*(?:\.[A-Za-z_][A-Za-z0-9_]*)?)\s*(?:\((.*)\))?\s*\}$",
                     re.IGNORECASE | re.DOTALL)


def marca_parametros(sql):
    """'?' outside literals, quoted names and comments become @p1, @p2..."""
    saida, n, i = [], 0, 0
    while i < len(sql):
        c = sql[i]
        if c in "'\"[":
            fim = {"'": "'", '"': '"', "[": "]"}[c]
            j = i + 1
            while j < len(sql):
                if sql[j] == fim:
                    if fim != "]" and j + 1 < len(sql) and sql[j + 1] == fim:
                        j += 2
                        continue
                    break
                j += 1
            saida.append(sql[i:j + 1])
            i = j + 1
        elif sql.startswith("--", i):
            j = sql.find("\n", i)
            j = len(sql) if j < 0 else j
            saida.append(sql[i:j])
            i = j
        elif sql.startswith("/*", i):
            j = sql.find("*/", i + 2)
            j = len(sql) if j < 0 else j + 2
            saida.append(sql[i:j])
            i = j
        elif c == "?":
            n += 1
            saida.append("@p%d" % n)
            i += 1
        else:
            saida.append(c)
            i += 1
    return "".join(saida), n


def para_analise(forma):
    """(text for the grammar, fault found before parsing or None)."""
    texto = forma.strip()
    if texto.startswith("{"):
        m = CHAMADA.match(texto)
        if not m:
            return None, "escape ODBC desconhecido"
        argumentos = [a.strip() for a in (m.group(2) or "").split(",") if a.strip()]
        if any(a != "?" for a in argumentos):
            return None, "chamada ODBC com argumento que não é parâmetro"
        texto = "EXEC " + m.group(1) + (" " + ", ".join(argumentos) if argumentos else "")
    elif "{" in texto and re.search(r"\{\s*(call|fn|d|t|ts|oj|escape)\b", texto, re.IGNORECASE):
        return None, "escape ODBC dentro da instrução"
    texto, _ = marca_parametros(texto)
    return texto, None


def estrutura(forma):
    """The form with its lists cut to one element ("?, ?, ?" and repeated
    rows of a VALUES list): forms that differ only in how many values a list
    has are parsed once."""
    t = re.sub(r"\?(\s*,\s*\?)+", "?", forma)
    anterior = None
    while anterior != t:
        anterior = t
        t = re.sub(r"(\([^()]*\))(\s*,\s*\1)+", r"\1", t)
    return t


_linter = None


def analisa(texto):
    global _linter
    if _linter is None:
        from sqlfluff.core import FluffConfig, Linter
        _linter = Linter(config=FluffConfig(overrides={"dialect": "tsql"}))
    resultado = _linter.parse_string(texto + "\n")
    erros = ["%s" % v.desc() if hasattr(v, "desc") else str(v) for v in resultado.violations]
    if not erros and resultado.tree is not None:
        for s in resultado.tree.recursive_crawl("unparsable"):
            erros.append("trecho não reconhecido na linha %s, posição %s: %r"
                         % (s.pos_marker.line_no, s.pos_marker.line_pos, s.raw[:80]))
            break
    if not erros and resultado.tree is None:
        erros.append("nada reconhecido")
    return erros


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        import sqlfluff  # noqa: F401
    except ImportError:
        print("sqlfluff não encontrado (execute scripts/install-deps)", file=sys.stderr)
        return 2
    formas = {}
    for arquivo in sorted(glob.glob(os.path.join(sys.argv[1], "formas-*.jsonl"))):
        with open(arquivo, encoding="utf-8") as f:
            for linha in f:
                linha = linha.strip()
                if not linha:
                    continue
                try:
                    r = json.loads(linha)
                except ValueError:
                    continue  # a line cut by a program killed mid-write
                item = formas.setdefault(r["forma"], {"origens": set(), "contextos": set(),
                                                      "executada": r.get("executada")})
                item["origens"].add(r.get("origem", ""))
                item["contextos"].add(r.get("contexto", ""))

    lista = sorted(formas)
    preparadas = [para_analise(estrutura(f)) for f in lista]
    # Parsing is slow (seconds for a long statement): each distinct text is
    # parsed once, the longest first over up to 8 processes, and remembered
    # beside the folder for the next run.
    import sqlfluff
    cache_arquivo = sys.argv[1].rstrip("/") + ".analises.json"
    try:
        with open(cache_arquivo, encoding="utf-8") as f:
            cache = json.load(f)
        if cache.get("versao") != sqlfluff.__version__:
            cache = {}
    except (OSError, ValueError):
        cache = {}
    analises = cache.get("analises", {})
    chave = lambda t: hashlib.sha1(t.encode("utf-8")).hexdigest()
    novos = sorted({t for t, erro in preparadas if t is not None and chave(t) not in analises}, key=len, reverse=True)
    if novos:
        with multiprocessing.Pool(min(8, os.cpu_count() or 1)) as pool:
            for t, erros in zip(novos, pool.map(analisa, novos, chunksize=1)):
                analises[chave(t)] = erros
        try:
            with open(cache_arquivo, "w", encoding="utf-8") as f:
                json.dump({"versao": sqlfluff.__version__, "analises": analises}, f)
        except OSError:
            pass
    estruturas = {t for t, erro in preparadas if t is not None}

    validas = chamadas = permitidas = 0
    invalidas = []
    for forma, (texto, erro) in zip(lista, preparadas):
        erros = [erro] if erro else analises[chave(texto)]
        if forma.lstrip().startswith("{") and not erros:
            chamadas += 1
        if not erros:
            validas += 1
            continue
        motivo = next((m for padrao, m in PERMITIDAS if re.search(padrao, forma, re.IGNORECASE | re.DOTALL)), None)
        if motivo:
            permitidas += 1
            continue
        invalidas.append((forma, erros))

    for forma, erros in invalidas:
        item = formas[forma]
        print("FORMA SQL SERVER INVÁLIDA:", file=sys.stderr)
        print("  " + forma.replace("\n", "\n  "), file=sys.stderr)
        print("  erro: " + "; ".join(erros), file=sys.stderr)
        print("  executada por: " + ", ".join(sorted(item["origens"])), file=sys.stderr)
        print("  em: " + ", ".join(sorted(item["contextos"])[:3]), file=sys.stderr)
        if item["executada"]:
            print("  no banco de teste: " + item["executada"].replace("\n", "\n    "), file=sys.stderr)
        print(file=sys.stderr)
    print("formas SQL Server distintas: %d (%d estruturas analisadas pela gramática T-SQL do sqlfluff %s, %s "
          "novas); reconhecidas: %d (chamadas ODBC: %d); na lista de exceções: %d; inválidas: %d"
          % (len(lista), len(estruturas), sqlfluff.__version__, len(novos), validas, chamadas, permitidas,
             len(invalidas)))
    return 1 if invalidas else 0


if __name__ == "__main__":
    sys.exit(main())
