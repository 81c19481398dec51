/*
 * Lists central invoices without an electronic key, looks for the key in the ERP or in central
 * outgoing invoices, checks it against the invoice and writes the selected ones. A search reads
 * the invoices, then their participants, whose document serves as the emitter of incoming keys;
 * the lookup then sets each row's situation, and the counters are summed from those. Saving checks
 * each key again, whatever situation it receives, and handles each invoice apart, so one failure
 * does not stop the rest. Stored keys that fail the same check can be listed, and database
 * procedures can be run by branch and day.
 */
#include "sped/ChavesEletronicas.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QTime>
#include <algorithm>

#include "core/configuracao/ConexaoErp.h"
#include "core/configuracao/Conexoes.h"
#include "core/dados/Dados.h"
#include "core/dados/Dialeto.h"
#include "core/dados/ProximoRegistroLock.h"
#include "core/interface/ChaveNfe.h"
#include "sped/CanceladasProtheus.h"
#include "sped/ChavesSql.h"
#include "sped/InstrucoesErp.h"
#include "sped/OcorrenciaCentral.h"

namespace tarimo {

using namespace sped;

namespace {

auto* const data = &DataLida;
auto* const texto = &TextoLido;
auto* const inteiro = &InteiroLido;

// One half of the search: incoming (0) or outgoing (1) invoices of company 1,
// active, in the branches and period; without a key, or (comChave) with one.
QString metadeNotas(bool entrada, qsizetype filiais, bool comChave) {
    const QString tabela = entrada ? QStringLiteral("EST_NF_ENT") : QStringLiteral("EST_NF_SAI");
    // Incoming keys are read through a view here, while GravaChavesEletronicas writes to the table
    // EST_NF_ENT_NFE. Outgoing invoices use the same table for both.
    const QString eletronica = entrada ? QStringLiteral("V_EST_NF_ENT_NFE") : QStringLiteral("EST_NF_SAI_NFE");
    const QString numero = entrada ? QStringLiteral("NR_NF") : QStringLiteral("NF_NF");
    const QString dataEs = entrada ? QStringLiteral("DT_ENT") : QStringLiteral("DT_EMI_NF");
    const QString codigo = entrada ? QStringLiteral("CD_FORN") : QStringLiteral("CD_CLI");
    // A key made of blanks counts as no key. The UPDATE of the save uses the same rule, so an
    // invoice listed for its blank key can be filled.
    const QString comKey = QStringLiteral("e.NR_AUTORIZADOR IS NOT NULL AND LTRIM(RTRIM(e.NR_AUTORIZADOR)) <> ''");
    // the participant's name and document are read apart (leParticipantes):
    // three outer joins fewer keep this statement close to a plain read; the
    // key column only when keys are asked for
    QString sql = QStringLiteral("SELECT ") + (entrada ? QStringLiteral("0") : QStringLiteral("1")) +
                  QStringLiteral(" AS TIPO, n.CD_FILIAL, n.CD_NF AS CD_DOC, n.") + numero +
                  QStringLiteral(" AS NR_DOC, n.") + dataEs +
                  QStringLiteral(" AS DATA_E_S, n.DT_EMI_NF, n.VLR_NF, n.") + codigo +
                  QStringLiteral(" AS CD_PART, m.DEST_ORIG, s.SERIE, b.CGC AS CGC_FILIAL") +
                  (comChave ? QStringLiteral(", LTRIM(RTRIM(e.NR_AUTORIZADOR)) AS CHAVE") : QString()) +
                  QStringLiteral(" FROM ") + tabela +
                  QStringLiteral(" n LEFT JOIN GLB_MOV_OP m ON m.CD_MOV_OP = n.CD_NT_MOV"
                                 " LEFT JOIN EST_NF_SERIE s ON s.CD_EMP = n.CD_EMP AND s.CD_NF_SERIE = n.CD_NF_SERIE"
                                 " LEFT JOIN PRC_FILIAL b ON b.CD_EMP = n.CD_EMP AND b.CD_FILIAL = n.CD_FILIAL");
    // An inner join, because only invoices with an electronic row can have a key to check. It also
    // brings in the alias e used by the CHAVE column and by the condition below.
    if (comChave)
        sql += QStringLiteral(" INNER JOIN ") + eletronica +
               QStringLiteral(" e ON e.CD_EMP = n.CD_EMP AND e.CD_FILIAL = n.CD_FILIAL AND e.CD_NF = n.CD_NF");
    // The period is tested on DT_ENT for incoming and on DT_EMI_NF for outgoing invoices. Each
    // half takes its parameters as start, end, branches.
    sql += QStringLiteral(" WHERE n.CD_EMP = 1 AND n.STS_NF = 0 AND n.") + dataEs +
           QStringLiteral(" BETWEEN ? AND ? AND n.CD_FILIAL IN (") + MarcadoresSql(filiais) + QStringLiteral(") AND ");
    // Without keys the test is a NOT EXISTS: one filled key among several electronic rows is
    // enough to leave the invoice out, and an invoice with several blank rows is still listed
    // once.
    if (comChave)
        sql += comKey;
    else
        sql += QStringLiteral("NOT EXISTS (SELECT 1 FROM ") + eletronica +
               QStringLiteral(" e WHERE e.CD_EMP = n.CD_EMP AND e.CD_FILIAL = n.CD_FILIAL AND e.CD_NF = n.CD_NF AND ") +
               comKey + QStringLiteral(")");
    return sql;
}

// The names and documents of the rows' participants: per kind (client,
// supplier, branch) one statement for its distinct codes, by batches. What
// the outer joins gave: the name, or "sem cadastro" when the code is missing,
// unknown or its name null; "sem classificação" when the movement nature has
// no known kind; the document when registered. Incoming rows take the
// participant's document as the key's emitter.
bool leParticipantes(QList<NotaSemChave>& notas, const QList<bool>& comCodigo) {
    // nomeNulo keeps a registered participant with a null name apart from one with an empty name:
    // the first shows the "sem cadastro" text, the second its empty name. The document is used in
    // both cases.
    struct Cadastro {
        QString nome, documento;
        bool nomeNulo = true;
    };
    // The four arrays are indexed by DEST_ORIG: 0 client, 1 supplier, 2 branch. Their order must
    // stay equal, and equal to prefixos in leNotas.
    static const char* const tabelas[] = {"RC_CLI", "PG_FORN", "PRC_FILIAL"};
    static const char* const codigos[] = {"CD_CLI", "CD_FORN", "CD_FILIAL"};
    static const char* const nomes[] = {"RZ_CLI", "RZ_FORN", "RZ_FILIAL"};
    static const char* const documentos[] = {"CGC_CPF", "CGC_CPF", "CGC"};
    QHash<qint32, Cadastro> cadastros[3];
    for (int tipo = 0; tipo < 3; ++tipo) {
        QList<qint32> codigosTipo;
        QSet<qint32> vistos;
        for (int i = 0; i < notas.size(); ++i) {
            const qint32 c = notas[i].codigoParticipante;
            // comCodigo runs parallel to notas and tells whether the code was present, since a
            // null code can't be recognised from the number it was read into.
            if (notas[i].destOrig == tipo && comCodigo[i] && !vistos.contains(c)) {
                vistos.insert(c);
                codigosTipo << c;
            }
        }
        // A kind without codes has no batches and so runs no statement.
        for (const QList<qint32>& lote : EmLotes(codigosTipo, TamanhoLote)) {
            const QString sql = QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE CD_EMP = 1 AND %1 IN (")
                                    .arg(QLatin1String(codigos[tipo]), QLatin1String(nomes[tipo]),
                                         QLatin1String(documentos[tipo]), QLatin1String(tabelas[tipo])) +
                                MarcadoresSql(lote.size()) + QStringLiteral(")");
            QVariantList par;
            for (qint32 c : lote)
                par << c;
            const bool lido = LeLinhas(conexaoCentral(), sql, par, [&](const QSqlQuery& r) {
                Cadastro& c = cadastros[tipo][inteiro(r.value(0))];
                c.nomeNulo = r.value(1).isNull();
                c.nome = r.value(1).toString();
                c.documento = texto(r.value(2));
            });
            if (!lido)
                return false;
        }
    }
    for (int i = 0; i < notas.size(); ++i) {
        NotaSemChave& n = notas[i];
        // The placeholder texts differ by kind to the letter, double space included. Merging them
        // would change what the grid shows.
        const QString semCadastro = n.nota.entrada ? QStringLiteral("SEM  CADASTRO") : QStringLiteral("SEM CADASTRO");
        QString documento;
        if (n.destOrig < 0 || n.destOrig > 2) {
            n.destinatario = n.nota.entrada ? QStringLiteral("SEM CLASSIFICAO DESTINATARIO")
                                            : QStringLiteral("SEM CLASSIFICACAO DESTINATARIO");
        } else {
            // A null code goes straight to constEnd, so it can't pick up a participant registered
            // under the number that a null is read as.
            const auto c =
                comCodigo[i] ? cadastros[n.destOrig].constFind(n.codigoParticipante) : cadastros[n.destOrig].constEnd();
            const bool achado = c != cadastros[n.destOrig].constEnd();
            n.destinatario = achado && !c->nomeNulo ? c->nome : semCadastro;
            if (achado)
                documento = c->documento;
        }
        // Outgoing rows keep the branch document leNotas gave them. An incoming row whose
        // participant is not found ends with an empty emitter.
        if (n.nota.entrada)
            n.emitente = documento;
    }
    return true;
}

// Runs the search statement and turns its rows into grid rows.
bool leNotas(const FiltrosChaves& f, bool comChave, QList<NotaSemChave>& notas) {
    // When keys come from outgoing invoices only incoming ones can receive them, so the outgoing
    // half is not read. Checking stored keys reads both halves, whatever the origin.
    const bool soEntrada = f.origem == OrigemChave::NotaSaida && !comChave;
    QString sql = metadeNotas(true, f.filiais.size(), comChave);
    QVariantList par{f.de, f.ate};
    for (qint32 filial : f.filiais)
        par << filial;
    if (!soEntrada) {
        // The halves can't share a row, because the first column is 0 in one and 1 in the other,
        // so UNION ALL spares the duplicate removal. The second half needs its own copy of the
        // parameters.
        sql += QStringLiteral(" UNION ALL ") + metadeNotas(false, f.filiais.size(), comChave);
        par << f.de << f.ate;
        for (qint32 filial : f.filiais)
            par << filial;
    }
    // By branch, then kind, then CD_NF.
    sql += QStringLiteral(" ORDER BY 2, 1, 3");
    QList<bool> comCodigo;
    const bool lido = LeLinhas(conexaoCentral(), sql, par, [&](const QSqlQuery& r) {
        NotaSemChave n;
        n.nota.entrada = inteiro(r.value(0)) == 0;
        n.nota.filial = qint16(inteiro(r.value(1)));
        n.nota.cdNf = inteiro(r.value(2));
        n.nota.numero = texto(r.value(3));
        n.data = data(r.value(4));
        n.emissao = data(r.value(5));
        n.valor = Dinheiro::deVariant(r.value(6)).value_or(Dinheiro());
        n.codigoParticipante = inteiro(r.value(7));
        // -1 marks a missing kind, since 0 already means client. leParticipantes treats anything
        // outside 0 to 2 as unclassified.
        n.destOrig = r.value(8).isNull() ? -1 : inteiro(r.value(8));
        n.serie = texto(r.value(9));
        static const char* const prefixos[] = {"CLI", "FOR", "FIL"};
        const QString prefixo =
            n.destOrig >= 0 && n.destOrig <= 2 ? QString::fromLatin1(prefixos[n.destOrig]) : QStringLiteral("SEM");
        // Exactly one entry per row, in the order of notas: leParticipantes uses the same index
        // for both lists.
        comCodigo << !r.value(7).isNull();
        // Kind 1 with code 45 gives "FOR_45"; an unknown kind with the same code gives "SEM_45"; a
        // null code gives "000000" whatever the kind.
        n.codigoPessoa = r.value(7).isNull() ? QStringLiteral("000000")
                                             : prefixo + QLatin1Char('_') + QString::number(n.codigoParticipante);
        // The company issues its outgoing invoices, so the emitter is the document of the
        // invoice's own branch.
        if (!n.nota.entrada)
            n.emitente = texto(r.value(10));
        // Column 11 exists only when metadeNotas was asked for keys.
        if (comChave)
            n.chave = texto(r.value(11));
        notas.append(std::move(n));
    });
    // The participants are read before any key is checked, because confere needs the emitter they
    // supply.
    return lido && leParticipantes(notas, comCodigo);
}

// The key's check against its invoice: Encontrada or Invalida with the reason.
void confere(NotaSemChave& n) {
    // The reason is empty when the key fits the number, series, issue date and emitter. The issue
    // date is used and not n.data, which for incoming invoices is DT_ENT.
    const QString motivo = ConfereChaveNfe(n.chave, {n.nota.numero, n.serie, n.emissao, n.emitente});
    n.situacao = motivo.isEmpty() ? SituacaoChave::Encontrada : SituacaoChave::Invalida;
    // Assigned in both cases, so a reason left by an earlier check does not survive a good one.
    n.motivo = motivo;
}

// What several matches of one invoice give: one key (or one blank) is taken,
// different ones are ambiguous.
void decide(NotaSemChave& n, const QSet<QString>& chaves) {
    // Equal keys fall together in the set, so two matches with the same key are no conflict. A
    // blank counts as a value of its own: one match with a key and one without give size 2 and are
    // ambiguous, while blanks alone give SemChave.
    if (chaves.isEmpty()) {
        n.situacao = SituacaoChave::NaoEncontrada;
    } else if (chaves.size() > 1) {
        n.situacao = SituacaoChave::Ambigua;
        n.motivo = QStringLiteral("%1 notas correspondentes com chaves diferentes").arg(chaves.size());
    } else if (chaves.begin()->isEmpty()) {
        n.situacao = SituacaoChave::SemChave;
    } else {
        n.chave = *chaves.begin();
        confere(n);
    }
}

// The second part is the invoice number in buscaNoErp and CD_NF in buscaNaNotaSaida. Filling and
// reading a map must use the same one.
QString chaveMapa(qint32 filial, const QString& numero) {
    return QString::number(filial) + QLatin1Char('|') + numero;
}

// The ERP look-up of every row by batches: per table (branch 999 apart) and
// kind, the numbers of a slice in one statement; matched here by branch and
// exact number, then by value (incoming) or series (outgoing).
bool buscaNoErp(const FiltrosChaves& f, QList<NotaSemChave>& notas, const std::function<void(int, int)>& progresso) {
    const Dialeto& erp = dialetoDe(conexaoErp());
    struct Achado {
        Dinheiro valor;
        QString serie, chave;
    };
    // Runs on through the four groups below. Each invoice belongs to exactly one group, so the
    // count ends at the number of rows.
    int feitas = 0;
    for (const bool t100 : {false, true}) {
        for (const bool entrada : {true, false}) {
            QList<int> indices;
            QSet<qint32> filiais;
            QStringList numeros;
            QSet<QString> vistos;
            for (int i = 0; i < notas.size(); ++i) {
                const NotaSemChave& n = notas[i];
                // True when the row belongs to another group: the wrong kind, or a branch whose
                // table set is not the one of this pass.
                if (n.nota.entrada != entrada || (n.nota.filial == FilialTabelas100) != t100)
                    continue;
                indices << i;
                filiais.insert(n.nota.filial);
                // Each number is asked for once, even when several branches or participants have
                // it; indices still keeps all the rows.
                const QString num = SemZerosEsquerda(n.nota.numero);
                if (!vistos.contains(num)) {
                    vistos.insert(num);
                    numeros << num;
                }
            }
            if (indices.isEmpty())
                continue;
            QList<qint32> listaFiliais(filiais.begin(), filiais.end());
            std::sort(listaFiliais.begin(), listaFiliais.end());
            QHash<QString, QList<Achado>> achados;
            // Above LimiteLotes distinct numbers a single statement with an empty number list
            // replaces the batches. It is told only the branches and the period, and the matching
            // below picks the wanted numbers from what comes back.
            const QList<QStringList> lotes =
                numeros.size() > LimiteLotes ? QList<QStringList>{QStringList()} : EmLotes(numeros, TamanhoLote);
            for (const QStringList& lote : lotes) {
                const InstrucaoErp i = entrada ? ChavesEntradaErp(erp, t100, listaFiliais, lote, f.de, f.ate)
                                               : ChavesSaidaErp(erp, t100, listaFiliais, lote, f.de, f.ate);
                // columns: FILIAL, NUMERO, VALOR, [SERIE,] CHAVE
                const bool lido = LeLinhas(conexaoErp(), i.sql, i.parametros, [&](const QSqlQuery& r) {
                    // The number is used as the ERP statement gives it, while the lookup below
                    // removes leading zeros from the central one. The statement must therefore
                    // return numbers without leading zeros, or nothing matches.
                    achados[chaveMapa(texto(r.value(0)).toInt(), texto(r.value(1)))].append(
                        Achado{Dinheiro::deVariant(r.value(2)).value_or(Dinheiro()),
                               entrada ? QString() : texto(r.value(3)), texto(r.value(entrada ? 3 : 4))});
                });
                if (!lido)
                    return false;
            }
            // Runs after all batches of the group, because decide must see every match of an
            // invoice at once to tell a single key from several.
            for (int i : std::as_const(indices)) {
                NotaSemChave& n = notas[i];
                QSet<QString> chaves;
                for (const Achado& a : achados.value(chaveMapa(n.nota.filial, SemZerosEsquerda(n.nota.numero)))) {
                    // Incoming invoices must agree in value. Outgoing ones must agree in series,
                    // compared without leading zeros and regardless of case, so "01" fits "1".
                    if (entrada ? a.valor != n.valor
                                : SemZerosEsquerda(a.serie).toUpper() != SemZerosEsquerda(n.serie).toUpper())
                        continue;
                    chaves.insert(a.chave);
                }
                // Called even when nothing matched: the empty set is what marks the row as
                // NaoEncontrada.
                decide(n, chaves);
                if (progresso)
                    progresso(++feitas, int(notas.size()));
            }
        }
    }
    return true;
}

// The key of a transfer from the outgoing invoice of the central database
// with the same number (and value, issue date when asked); when the incoming
// invoice comes from a branch, only that branch's outgoing invoices.
bool buscaNaNotaSaida(const FiltrosChaves& f, QList<NotaSemChave>& notas) {
    // When DEST_ORIG is 2, CD_FORN holds a branch code, so an invoice received from branch 5 takes
    // keys from branch 5 only. For another kind, or none, the outgoing invoice may be of any
    // branch.
    QString sql = QStringLiteral("SELECT n.CD_FILIAL, n.CD_NF, e.NR_AUTORIZADOR FROM EST_NF_ENT n"
                                 " LEFT JOIN GLB_MOV_OP m ON m.CD_MOV_OP = n.CD_NT_MOV"
                                 " INNER JOIN EST_NF_SAI s ON s.CD_EMP = n.CD_EMP AND s.NF_NF = n.NR_NF"
                                 " AND (m.DEST_ORIG IS NULL OR m.DEST_ORIG <> 2 OR s.CD_FILIAL = n.CD_FORN)");
    // Value and date narrow the match only when chosen. Without them the number alone links the
    // invoices, which makes different keys, and so an ambiguous row, more likely.
    if (f.criterioValor)
        sql += QStringLiteral(" AND s.VLR_NF = n.VLR_NF");
    if (f.criterioData)
        sql += QStringLiteral(" AND s.DT_EMI_NF = n.DT_EMI_NF");
    // An outgoing invoice without an electronic row gives no result line, leaving the incoming one
    // as NaoEncontrada. With a row but a blank key it gives an empty text, which decide turns into
    // SemChave.
    sql += QStringLiteral(" INNER JOIN EST_NF_SAI_NFE e ON e.CD_EMP = s.CD_EMP AND e.CD_FILIAL = s.CD_FILIAL"
                          " AND e.CD_NF = s.CD_NF WHERE n.CD_EMP = 1 AND n.STS_NF = 0 AND n.DT_ENT BETWEEN ? AND ?"
                          " AND n.CD_FILIAL IN (") +
           MarcadoresSql(f.filiais.size()) + QStringLiteral(")");
    QVariantList par{f.de, f.ate};
    for (qint32 filial : f.filiais)
        par << filial;
    ResultadoSql r;
    ExecutaConsulta(r, sql, par, ConexaoEscolhaCentral, true);
    if (!r.executado())
        return false;
    // One statement covers all incoming invoices of the period, also those that already have a
    // key. Their entries are simply not looked up, as notas lacks them.
    QHash<QString, QSet<QString>> chaves;
    while (r.next())
        chaves[chaveMapa(inteiro(r.value(0)), texto(r.value(1)))].insert(texto(r.value(2)));
    for (NotaSemChave& n : notas) {
        if (!n.nota.entrada)
            continue;
        decide(n, chaves.value(chaveMapa(n.nota.filial, QString::number(n.nota.cdNf))));
    }
    return true;
}

} // namespace

bool BuscaNotasSemChave(const FiltrosChaves& filtros, BuscaChaves& resultado,
                        const std::function<void(int, int)>& progresso) {
    resultado = BuscaChaves();
    if (filtros.filiais.isEmpty())
        return true;
    if (!leNotas(filtros, false, resultado.notas))
        return false;
    bool ok = true;
    // With no origin chosen the rows are listed as read, without a lookup.
    if (filtros.origem == OrigemChave::Erp && !resultado.notas.isEmpty())
        ok = buscaNoErp(filtros, resultado.notas, progresso);
    else if (filtros.origem == OrigemChave::NotaSaida && !resultado.notas.isEmpty())
        ok = buscaNaNotaSaida(filtros, resultado.notas);
    // Some rows may already have a situation when a lookup fails, so the whole list is emptied
    // rather than shown half searched.
    if (!ok) {
        resultado = BuscaChaves();
        return false;
    }
    for (const NotaSemChave& n : std::as_const(resultado.notas)) {
        switch (n.situacao) {
        case SituacaoChave::Encontrada:
            ++resultado.chavesEncontradas;
            break;
        // An invalid key was still found, so it raises both counters: invalidas is a part of
        // chavesEncontradas, not an addition to it.
        case SituacaoChave::Invalida:
            ++resultado.chavesEncontradas;
            ++resultado.invalidas;
            break;
        case SituacaoChave::SemChave:
            ++resultado.semChave;
            break;
        case SituacaoChave::NaoEncontrada:
            ++resultado.naoEncontradas;
            break;
        case SituacaoChave::Ambigua:
            ++resultado.ambiguas;
            break;
        case SituacaoChave::NaoPesquisada:
            break;
        }
    }
    return true;
}

// Take 10 rows: 5 keys found, 1 of them invalid, 2 rows without key and 1 ambiguous. info says 5
// found and 1 invalid; tmp says 2 without key, 10 - 5 - 2 - 1 = 2 not found, then 1 ambiguous. The
// invalid one is not subtracted again, as the 5 include it.
TextosBuscaChaves TextosDaBuscaChaves(const BuscaChaves& b, OrigemChave origem) {
    TextosBuscaChaves t;
    if (origem == OrigemChave::Nenhuma)
        return t;
    const int linhas = int(b.notas.size());
    // With no key found, the rows without key move to info. If there are none of those either,
    // info stays empty.
    if (b.chavesEncontradas == 0) {
        if (linhas > 0 && b.semChave > 0)
            t.info = QString::number(b.semChave) + QStringLiteral(" Notas localizadas, mas sem a chave informada.");
    } else {
        t.info = QString::number(b.chavesEncontradas) + QStringLiteral(" Chaves Localizadas.");
        if (b.invalidas > 0)
            t.info += QStringLiteral(" %1 com chave inválida.").arg(b.invalidas);
        if (linhas > b.chavesEncontradas && b.semChave > 0)
            t.tmp = QString::number(b.semChave) + QStringLiteral(" Notas localizadas, mas sem a chave informada.    ") +
                    QString::number(linhas - b.chavesEncontradas - b.semChave - b.ambiguas) +
                    QStringLiteral(" Notas não localizadas.");
    }
    if (b.ambiguas > 0)
        t.tmp += (t.tmp.isEmpty() ? QString() : QStringLiteral("    ")) + QString::number(b.ambiguas) +
                 QStringLiteral(" Notas com mais de uma correspondência (nenhuma chave usada).");
    return t;
}

bool BuscaChavesGravadasInvalidas(const FiltrosChaves& filtros, QList<NotaSemChave>& resultado) {
    resultado.clear();
    if (filtros.filiais.isEmpty())
        return true;
    // Read into a local list, so a failed read leaves resultado empty.
    QList<NotaSemChave> notas;
    if (!leNotas(filtros, true, notas))
        return false;
    for (NotaSemChave& n : notas) {
        // No lookup is involved: the stored key is compared with its own invoice, and only the
        // rows that fail are returned, with their reason.
        confere(n);
        if (n.situacao == SituacaoChave::Invalida)
            resultado << n;
    }
    return true;
}

QList<ResultadoOcorrencia> GravaChavesEletronicas(const QList<NotaSemChave>& selecionadas, qint32 usuario,
                                                  const std::function<void(int, int)>& progresso) {
    QList<ResultadoOcorrencia> resultados;
    // One date and one time serve the whole run, so all records written by it carry the same
    // moment.
    const QString hoje = DataCadastroServidor();
    // HR_CAD holds "hh:mm:ss": the time part of the server's clock, bound
    QString agora = HoraServidor(std::nullopt, true).remove(QLatin1Char('\'')).trimmed().right(8);
    // When the server's answer does not end in a valid time such as 10:20:30, this machine's clock
    // is used. A missing date has no such substitute and stops the writing below.
    if (!QTime::fromString(agora, QStringLiteral("HH:mm:ss")).isValid())
        agora = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    for (int i = 0; i < selecionadas.size(); ++i) {
        // A copy, so checking the key again does not alter the caller's row.
        NotaSemChave n = selecionadas[i];
        ResultadoOcorrencia r;
        r.linha = i;
        r.filial = n.nota.filial;
        r.numero = n.nota.numero;
        if (!n.chave.isEmpty())
            confere(n); // what is written is checked here, whatever the caller shows
        // A refused row still gets a result. The reason is the missing key first, then what the
        // check found, then a general text.
        if (!n.gravavel()) {
            r.motivo = n.chave.isEmpty() ? QStringLiteral("sem chave eletrônica")
                                         : (n.motivo.isEmpty() ? QStringLiteral("chave inválida") : n.motivo);
        } else if (hoje.isEmpty()) {
            r.motivo = MsgTransacaoNaoEfetuada;
        } else {
            const QString tabela = n.nota.entrada ? QStringLiteral("EST_NF_ENT") : QStringLiteral("EST_NF_SAI");
            const QString eletronica =
                n.nota.entrada ? QStringLiteral("EST_NF_ENT_NFE") : QStringLiteral("EST_NF_SAI_NFE");
            const QVariantList nota{n.nota.filial, n.nota.cdNf};
            bool semLog = false;
            r.motivo = GravaOcorrencia([&](PassosOcorrencia& p) {
                // the invoice as the search saw it: company 1, still active
                bool semLinha = false;
                // Both a failed read and a missing invoice give no value; semLinha tells them
                // apart. The failure keeps the reason p already has, while a missing or no longer
                // active invoice is reported as changed by another user.
                const auto status = p.valor(QStringLiteral("SELECT STS_NF FROM ") + tabela +
                                                QStringLiteral(" WHERE CD_EMP = 1 AND CD_FILIAL = ? AND CD_NF = ?"),
                                            nota, &semLinha);
                if (!status && !semLinha)
                    return false;
                if (semLinha || inteiro(*status) != 0) {
                    p.motivo = MsgAlteradaOutroUsuario;
                    return false;
                }
                int afetadas = 0;
                // Fills an existing electronic row only while its key is null or blank, so a key
                // stored since the search is not overwritten.
                if (!p.executa(QStringLiteral("UPDATE ") + eletronica +
                                   QStringLiteral(" SET NR_AUTORIZADOR = ? WHERE CD_EMP = 1 AND CD_FILIAL = ? AND "
                                                  "CD_NF = ? AND (NR_AUTORIZADOR IS NULL OR "
                                                  "LTRIM(RTRIM(NR_AUTORIZADOR)) = '')"),
                               {n.chave, n.nota.filial, n.nota.cdNf}, &afetadas))
                    return false;
                // No row updated means there is either no electronic row yet or one that got a key
                // meanwhile. The count taken after the lock decides: 0 leads to the inserts, more
                // to a refusal. Several blank rows for one invoice are refused the same way.
                if (afetadas != 1) {
                    Falha falha;
                    // Takes the next CD_NFE_LOTE on the connection of this transaction, so the
                    // number and the inserts that use it belong together.
                    const auto lote = ProximoRegistroTravado(p.conexao(), QStringLiteral("EST_NFE_LOTE"),
                                                             QStringLiteral("CD_NFE_LOTE"), {}, {}, &falha);
                    if (!lote) {
                        p.motivo = falha.texto;
                        return false;
                    }
                    // read after the lock: a record written meanwhile by another saver
                    const auto existe = p.valor(QStringLiteral("SELECT COUNT(*) FROM ") + eletronica +
                                                    QStringLiteral(" WHERE CD_EMP = 1 AND CD_FILIAL = ? AND CD_NF = ?"),
                                                nota);
                    if (!existe)
                        return false;
                    if (inteiro(*existe) > 0) {
                        p.motivo = MsgAlteradaOutroUsuario;
                        return false;
                    }
                    // The batch record goes first because the electronic row refers to its number.
                    // If it fails, the second insert is not tried and the invoice is not written.
                    if (!p.executa(QStringLiteral("INSERT INTO EST_NFE_LOTE (CD_NFE_LOTE, CD_EMP, CD_FILIAL, DT_CAD, "
                                                  "HR_CAD, CD_USU, NR_AUTORIZADOR, TP_LOTE, REG_CONTG) VALUES (?, 1, "
                                                  "?, ") +
                                       hoje + QStringLiteral(", ?, ?, ?, 0, 0)"),
                                   {*lote, n.nota.filial, agora, usuario, n.chave}) ||
                        !p.executa(QStringLiteral("INSERT INTO ") + eletronica +
                                       QStringLiteral(" (CD_EMP, CD_FILIAL, CD_NF, NR_AUTORIZADOR, VS_APLIC, "
                                                      "DT_RECBTO, DG_VALIDADOR, CD_NFE_LOTE, STS_IMP, REG_CONTG) "
                                                      "VALUES (1, ?, ?, ?, 'INTEGRACAO', ") +
                                       hoje + QStringLiteral(", 'PROTHEUS', ?, 0, 0)"),
                                   {n.nota.filial, n.nota.cdNf, n.chave, *lote}))
                        return false;
                }
                // The log comes last and apart from the key: if it fails, the key stays and the
                // result only carries a warning.
                semLog = !p.tolerado([&] {
                    return p.executa(QStringLiteral("INSERT INTO EST_NF_ALT_CHAVE (CD_EMP, CD_FILIAL, CD_NF, TIPO, "
                                                    "CD_USU, DT_CAD) VALUES (1, ?, ?, ?, ?, ") +
                                         hoje + QStringLiteral(")"),
                                     {n.nota.filial, n.nota.cdNf, n.nota.entrada ? 0 : 1, usuario});
                });
                return true;
            });
            // Taken before the warning goes into motivo, since an empty reason is what marks
            // success.
            r.gravado = r.motivo.isEmpty();
            if (r.gravado && semLog)
                r.motivo = MsgGravadoSemLog;
        }
        resultados << r;
        if (progresso)
            progresso(i + 1, int(selecionadas.size()));
    }
    return resultados;
}

QString ResultadoIntegracao::mensagem() const {
    return concluida ? MsgProcessamentoFinalizado : parada;
}

ResultadoIntegracao IntegraChavesPorDia(const QList<qint32>& filiais, const QDate& de, const QDate& ate,
                                        const std::function<void(qint32, const QDate&)>& progresso) {
    ResultadoIntegracao r;
    QSqlDatabase c = conexaoCentral();
    const Dialeto& d = dialetoCentral();
    // The limit is lifted because a day's procedure may run long. An empty text means the dialect
    // has no such statement.
    const QString semLimite = d.instrucaoTempoLimite(0);
    if (!semLimite.isEmpty())
        Executa(c, semLimite, {}, nullptr);
    const QStringList procedimentos{QStringLiteral("P_INTEGRA_NF_ENT_CHAVE_NFE"),
                                    QStringLiteral("P_INTEGRA_NF_SAI_CHAVE_NFE")};
    bool parou = false;
    for (qint32 filial : filiais) {
        // An invalid start, or one after the end, makes no calls and the run still counts as
        // finished. Two branches over three days make 2 x 3 x 2 = 12 calls.
        for (QDate dia = de; !parou && dia.isValid() && dia <= ate; dia = dia.addDays(1)) {
            if (progresso)
                progresso(filial, dia);
            for (const QString& p : procedimentos) {
                QString erro;
                // The first failure ends the whole run. Branches are handled one after another, so
                // a stop on day 2 of the second branch leaves the first branch done for the whole
                // period. The incoming procedure may also have run for the day that failed, which
                // is why the message names the procedure.
                if (!Executa(c, d.chamadaProcedimento(p, 2), {filial, dia.toString(QStringLiteral("yyyy-MM-dd"))},
                             &erro)) {
                    // The three texts go into one arg call, so a percent sign inside the
                    // database's error text is not taken for a marker.
                    r.parada = QStringLiteral("Processamento interrompido na Filial %1  -  Data: %2 (%3): %4\n"
                                              "As filiais e os dias anteriores foram processados.")
                                   .arg(filial, 4, 10, QLatin1Char('0'))
                                   .arg(dia.toString(QStringLiteral("dd/MM/yyyy")), p, erro);
                    // The break leaves only the loop over procedures; this flag ends the loops
                    // over days and branches.
                    parou = true;
                    break;
                }
                ++r.chamadas;
            }
        }
        if (parou)
            break;
    }
    // Reached after a stop too, since the loops end by break and not by return: the connection is
    // shared, and its later users would otherwise run without a limit. The failure may have closed
    // it, hence the isOpen test.
    const QString limite = d.instrucaoTempoLimite(60);
    if (!limite.isEmpty() && c.isOpen())
        Executa(c, limite, {}, nullptr);
    r.concluida = !parou;
    return r;
}

// Takes the same path as the cancellations of the other tab, log row included, so these can be
// undone by DesfazCancelamentos. The order is kept, so linha in a result is the index in
// selecionadas.
QList<ResultadoOcorrencia> CancelaNotasSelecionadas(const QList<NotaSemChave>& selecionadas, qint32 usuario) {
    QList<NotaCentral> notas;
    for (const NotaSemChave& n : selecionadas)
        notas << n.nota;
    return CancelaNotas(notas, usuario);
}

} // namespace tarimo
