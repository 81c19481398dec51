/*
 * Finds invoices whose client, supplier or branch is missing or badly registered in the central
 * database, looks for the right data in the ERP and writes the corrections. A search builds one
 * UNION statement, reads it centrally, completes the rows from the ERP in batches and turns
 * municipality names into city codes; its ok flag turns true at the very end. A save takes the
 * rows of an earlier search, runs one transaction per row through GravaOcorrencia and returns one
 * result per row. Its updates repeat the values the search saw, so a row changed in between is
 * refused instead of overwritten.
 */
#include "sped/Participantes.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include "core/configuracao/ConexaoErp.h"
#include "core/configuracao/Conexoes.h"
#include "core/dados/Dados.h"
#include "core/dados/Dialeto.h"
#include "core/dados/ProximoRegistroLock.h"
#include "core/interface/Entrada.h"
#include "sped/InstrucoesErp.h"
#include "sped/OcorrenciaCentral.h"

namespace tarimo {

namespace {

// The order matches the "BETWEEN ? AND ? ... IN (...)" of a single SELECT: branches 1 and 5 give
// de, ate, 1, 5. A UNION needs the whole group once for each of its SELECTs.
QVariantList periodoFiliais(const QDate& de, const QDate& ate, const QList<qint32>& filiais) {
    QVariantList p{de, ate};
    for (qint32 f : filiais)
        p << f;
    return p;
}

// A document column as the comparisons see it: punctuation and blanks gone,
// upper-cased. Plain SQL valid on every central kind and on the ERP.
QString colunaDocumento(const QString& coluna) {
    // '12.345/6-a' becomes '123456A'. The values compared with this expression must already have
    // gone through DocumentoSemPontuacao, or the two sides would not meet.
    return QStringLiteral("UPPER(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(") + coluna +
           QStringLiteral(", '.', ''), '/', ''), '-', ''), ' ', ''), ',', ''))");
}

bool leCentral(ResultadoSql& r, const QString& sql, const QVariantList& p) {
    // searches read without waiting on the savers' locks and without a time limit
    Executa_Select(r, {}, {}, {}, {}, true, true, sql, false, ConexaoEscolhaCentral, p);
    // Tells whether the statement ran, so a search without rows is still a success.
    return r.executado();
}

bool leErp(ResultadoSql& r, const QString& sql, const QVariantList& p) {
    Executa_Select(r, {}, {}, {}, {}, false, true, sql, false, ConexaoEscolhaErp, p);
    return r.executado();
}

// The trimming matters beyond display: these texts become hash keys and are compared with literals
// such as "ENT" and "J", where a padding blank would spoil the match.
QString texto(const ResultadoSql& r, const char* coluna) {
    return r.value(QLatin1String(coluna)).toString().trimmed();
}

// A wrong document is a property of the occurrence found (its column and
// colour in the window, its detail on the command line), never a message in
// the middle of a search.
bool documentoValido(const QString& documento, qint16 pessoa) {
    QString t = documento.trimmed();
    if (t.isEmpty())
        return false;
    // The check works on the trimmed copy, so the caller's text keeps its form. Only 1 in `pessoa`
    // passes true as the second argument; 0 and -1 both pass false.
    return FormataCpfCnpj(t, pessoa == 1, true);
}

// Year, month, day without separators, as in 20240105, so that BETWEEN on these texts follows the
// calendar.
QString dataErp(const QDate& d) {
    return d.toString(QStringLiteral("yyyyMMdd"));
}

// --- the outside ERP, by batches -------------------------------------------

class ErpParticipantes {
public:
    // The dialect matters to semZeros alone; the rest of the ERP statements is the same text for
    // both forms.
    explicit ErpParticipantes(const Dialeto& d)
        : sqlServer_(d.tipo() == QLatin1String("SQL SERVER") || d.tipo() == QLatin1String("MSDE")) {}
    ErpParticipantes() : ErpParticipantes(dialetoDe(conexaoErp())) {}

    QString semZeros(const QString& coluna) const {
        const QString a = QStringLiteral("LTRIM(RTRIM(") + coluna + QStringLiteral("))");
        // PATINDEX finds the first character that is not a zero: '00012' gives 4 and the cut
        // returns '12'. The appended '.' gives a value made only of zeros a match too, just past
        // its end, so '000' gives 4 and an empty text. The result is cut at 50 characters.
        if (sqlServer_)
            return QStringLiteral("SUBSTRING(") + a + QStringLiteral(", PATINDEX('%[^0]%', ") + a +
                   QStringLiteral(" + '.'), 50)");
        return QStringLiteral("LTRIM(") + a + QStringLiteral(", '0')");
    }
    // The ERP marks deleted rows in D_E_L_E_T_ instead of removing them, so each table in a
    // statement needs this condition under its own alias.
    static QString ativo(const QString& alias) {
        return QStringLiteral("LTRIM(RTRIM(") + alias + QStringLiteral(".D_E_L_E_T_)) = ''");
    }

    // Invoices of one header table with their participants, for some
    // branches and numbers of the period.
    QString notas(bool entrada, bool tabela100, bool clientes, qsizetype filiais, qsizetype numeros) const {
        const QString f = entrada ? QStringLiteral("F1") : QStringLiteral("F2");
        const QString p = clientes ? QStringLiteral("A1") : QStringLiteral("A2");
        const QString tabela = entrada ? (tabela100 ? QStringLiteral("SF1100") : QStringLiteral("SF1010"))
                                       : (tabela100 ? QStringLiteral("SF2100") : QStringLiteral("SF2010"));
        // With `entrada` and `clientes` both true, F1_FORNECE is joined to the client table: for
        // an incoming invoice whose other party is a client, that column is read as a client code.
        const QString codigo = entrada ? QStringLiteral("F.F1_FORNECE") : QStringLiteral("F.F2_CLIENTE");
        const QString data = entrada ? QStringLiteral("F.F1_DTDIGIT") : QStringLiteral("F.F2_EMISSAO");
        // Binds the two dates, then the branches, then the numbers. ZZ1010 translates the ERP's
        // branch into ours, and its DISTINCT keeps a repeated pair from returning the same invoice
        // twice, which procuraNotasErp would take for an ambiguous match. Branch and number are
        // compared without leading zeros, so the bound values must come without them.
        return QStringLiteral("SELECT ") + semZeros(QStringLiteral("Z.ZZ1_FILTRM")) + QStringLiteral(" AS FILIAL, F.") +
               f + QStringLiteral("_DOC AS NUM_NOTA, F.") + f + QStringLiteral("_VALMERC AS VLR_MERC, P.") + p +
               (clientes ? QStringLiteral("_XCODANT") : QStringLiteral("_XCODTRM")) +
               QStringLiteral(" AS COD_PART, P.") + p + QStringLiteral("_NOME AS NOME_PART, P.") + p +
               QStringLiteral("_CGC AS CGC_PART, P.") + p + QStringLiteral("_NREDUZ AS NM_FANT, P.") + p +
               (clientes ? QStringLiteral("_PESSOA") : QStringLiteral("_TIPO")) + QStringLiteral(" AS PESSOA, P.") + p +
               QStringLiteral("_END AS ENDERECO, P.") + p + QStringLiteral("_BAIRRO AS BAIRRO, P.") + p +
               QStringLiteral("_CEP AS CEP, P.") + p + QStringLiteral("_MUN AS MUNICIPIO FROM ") + tabela +
               QStringLiteral(" F INNER JOIN (SELECT DISTINCT ZZ1_FILTRM, ZZ1_FILPRO FROM ZZ1010 Z1 WHERE ") +
               ativo(QStringLiteral("Z1")) + QStringLiteral(") Z ON Z.ZZ1_FILPRO = F.") + f +
               QStringLiteral("_FILIAL INNER JOIN ") +
               (clientes ? QStringLiteral("SA1010") : QStringLiteral("SA2010")) + QStringLiteral(" P ON P.") + p +
               QStringLiteral("_COD = ") + codigo + QStringLiteral(" AND P.") + p + QStringLiteral("_LOJA = F.") + f +
               QStringLiteral("_LOJA AND ") + ativo(QStringLiteral("P")) + QStringLiteral(" WHERE ") +
               ativo(QStringLiteral("F")) + QStringLiteral(" AND ") + data + QStringLiteral(" BETWEEN ? AND ? AND ") +
               semZeros(QStringLiteral("Z.ZZ1_FILTRM")) + QStringLiteral(" IN (") + MarcadoresSql(filiais) +
               QStringLiteral(") AND ") + semZeros(QStringLiteral("F.") + f + QStringLiteral("_DOC")) +
               QStringLiteral(" IN (") + MarcadoresSql(numeros) + QStringLiteral(")");
    }

    // Suppliers then clients with one of the documents.
    QString porDocumento(qsizetype documentos) const {
        // The same documents are bound twice, once for each half. The literals 'FOR' and 'CLI' are
        // the kinds that BuscaParticipantesCidadeInvalida later compares with the participant's
        // own kind.
        return QStringLiteral("SELECT 'FOR' AS TIPO, S.A2_XCODTRM AS COD_PART, S.A2_CGC AS CGC, S.A2_MUN AS "
                              "MUNICIPIO FROM SA2010 S WHERE ") +
               ativo(QStringLiteral("S")) + QStringLiteral(" AND ") + colunaDocumento(QStringLiteral("S.A2_CGC")) +
               QStringLiteral(" IN (") + MarcadoresSql(documentos) +
               QStringLiteral(") UNION ALL SELECT 'CLI' AS TIPO, C.A1_XCODANT AS COD_PART, C.A1_CGC AS CGC, C.A1_MUN "
                              "AS MUNICIPIO FROM SA1010 C WHERE ") +
               ativo(QStringLiteral("C")) + QStringLiteral(" AND ") + colunaDocumento(QStringLiteral("C.A1_CGC")) +
               QStringLiteral(" IN (") + MarcadoresSql(documentos) + QStringLiteral(")");
    }

private:
    bool sqlServer_;
};

// Looks the invoices up in the ERP; each matched by exactly one ERP invoice
// takes its data, several make it ambiguous. false after a failed read.
bool procuraNotasErp(QList<NotaParticipante*>& notas, const QDate& de, const QDate& ate) {
    // Leaves before the ERP connection is asked for, so a search with nothing to look up does not
    // depend on the ERP. The pointers lead into the caller's list, which must not grow or be
    // reassigned while this runs.
    if (notas.isEmpty())
        return true;
    const ErpParticipantes erp;
    // the header table and participant table of each invoice
    QMap<int, QList<NotaParticipante*>> grupos;
    for (NotaParticipante* n : notas) {
        // Outgoing invoices are looked up with clients whatever their DEST_ORIG. Incoming ones use
        // clients only for a client operation outside branch FilialTabelas100, and suppliers
        // otherwise.
        const bool t100 = n->filial == FilialTabelas100;
        const bool clientes = n->entrada ? (!t100 && n->destOrig == DestOrigCliente) : true;
        // The key packs the three choices that shape the statement into bits: an incoming invoice
        // of a client outside the 100 tables gets 4 + 0 + 1 = 5. The loop below unpacks them with
        // the same masks, so both places must change together.
        grupos[(n->entrada ? 4 : 0) + (t100 ? 2 : 0) + (clientes ? 1 : 0)] << n;
    }
    for (auto g = grupos.cbegin(); g != grupos.cend(); ++g) {
        const bool entrada = g.key() & 4, t100 = g.key() & 2, clientes = g.key() & 1;
        const QList<NotaParticipante*>& lista = g.value();
        // Batches bound the number of placeholders in one statement, whatever the size of the
        // search.
        for (qsizetype inicio = 0; inicio < lista.size(); inicio += LoteErpParticipantes) {
            const QList<NotaParticipante*> lote = lista.mid(inicio, LoteErpParticipantes);
            QStringList filiais, numeros;
            for (const NotaParticipante* n : lote) {
                // Branches and numbers become two separate lists without repeats, so the statement
                // answers their cross product: invoices 1/100 and 2/200 may also bring 1/200 and
                // 2/100. The key built below discards those extra rows.
                const QString f = QString::number(n->filial), num = SemZerosEsquerda(QString::number(n->numero));
                if (!filiais.contains(f))
                    filiais << f;
                if (!numeros.contains(num))
                    numeros << num;
            }
            // Same order as the placeholders of ErpParticipantes::notas: dates, branches, numbers.
            QVariantList p{dataErp(de), dataErp(ate)};
            for (const QString& f : std::as_const(filiais))
                p << f;
            for (const QString& n : std::as_const(numeros))
                p << n;
            ResultadoSql r;
            if (!leErp(r, erp.notas(entrada, t100, clientes, filiais.size(), numeros.size()), p))
                return false;
            // Maps "branch/number", such as "1/123", to row indexes of the result. It holds
            // several per key because the ERP may have more than one invoice with that number in
            // the branch; the rows are revisited with seek.
            QMultiHash<QString, int> porNota;
            for (int i = 0; i < r.size(); ++i) {
                r.seek(i);
                porNota.insert(texto(r, "FILIAL") + QLatin1Char('/') + SemZerosEsquerda(texto(r, "NUM_NOTA")), i);
            }
            for (NotaParticipante* n : lote) {
                const QString chave =
                    QString::number(n->filial) + QLatin1Char('/') + SemZerosEsquerda(QString::number(n->numero));
                // the value is compared where the ERP keeps it comparable:
                // incoming invoices, and branch 999's outgoing ones
                const bool comValor = n->entrada || t100;
                QList<int> achados;
                for (int i : porNota.values(chave)) {
                    r.seek(i);
                    // When values are compared, an ERP row whose value cannot be read is no match.
                    // Without the comparison, branch and number suffice, and two rows with them
                    // make the invoice ambiguous.
                    const auto v = Dinheiro::deVariant(r.value(QStringLiteral("VLR_MERC")));
                    if (!comValor || (v && *v == n->valor))
                        achados << i;
                }
                if (achados.size() > 1) {
                    // Left without any ERP data, so achadoErp stays unset and the save refuses the
                    // invoice instead of choosing one of the candidates.
                    n->ambiguoErp = true;
                    continue;
                }
                if (achados.isEmpty())
                    continue;
                r.seek(achados.first());
                n->achadoErp = true;
                n->numeroErp = texto(r, "NUM_NOTA");
                n->valorErp = Dinheiro::deVariant(r.value(QStringLiteral("VLR_MERC"))).value_or(Dinheiro());
                n->codigoErp = texto(r, "COD_PART");
                n->nomeErp = texto(r, "NOME_PART");
                n->documentoErp = texto(r, "CGC_PART");
                n->fantasiaErp = texto(r, "NM_FANT");
                // Anything other than "J" counts as 0. The document check below reads this value,
                // so it has to be set first.
                n->pessoaErp = texto(r, "PESSOA").toUpper() == QLatin1String("J") ? 1 : 0;
                n->enderecoErp = texto(r, "ENDERECO");
                n->bairroErp = texto(r, "BAIRRO");
                n->cepErp = texto(r, "CEP");
                n->municipioErp = texto(r, "MUNICIPIO");
                n->documentoErpInvalido = !documentoValido(n->documentoErp, n->pessoaErp);
            }
        }
    }
    return true;
}

// Shared by the three invoice searches. With `codigo`, the invoices of that participant code are
// returned whether it is registered or not; with `documentosInvalidos`, registered participants
// with a wrong document; with neither, invoices whose participant is not registered. Any early
// return leaves b.ok false, also for an empty branch list.
BuscaNotas buscaNotas(const FiltroParticipantes& f, std::optional<qint32> codigo, bool documentosInvalidos = false) {
    BuscaNotas b;
    if (f.filiais.isEmpty())
        return b;
    const QString sql = InstrucaoNotasParticipantes(dialetoDe(conexaoCentral()), f.filiais.size(), f.somenteCodigoZero,
                                                    codigo.has_value());
    QVariantList p;
    // The statement has an incoming and an outgoing half, and the code's placeholder closes each
    // of them. Branches 1 and 2 with code 7 bind de, ate, 1, 2, 7 and then the same five again.
    for (int parte = 0; parte < 2; ++parte) {
        p << periodoFiliais(f.de, f.ate, f.filiais);
        if (codigo)
            p << *codigo;
    }
    ResultadoSql r;
    if (!leCentral(r, sql, p))
        return b;
    QList<NotaParticipante> notas;
    QSet<QString> vistos;
    while (r.next()) {
        const bool registrado = r.value(QStringLiteral("ACHADO")).toInt() == 1;
        if (documentosInvalidos) {
            const qint16 k = qint16(r.value(QStringLiteral("DEST_ORIG")).toInt());
            const QString chave = ChaveParticipante(k, r.value(QStringLiteral("COD_PES")).toInt());
            // Lists a participant once, however many invoices it has: the key of a client 12 is
            // "CLI_12". The null test is needed because a null DEST_ORIG reads as 0, the client
            // kind, and the statement reports unclassified operations as found. Suppliers and
            // branches are checked as `pessoa` 1, clients as -1.
            if (!registrado || r.isNull(QStringLiteral("DEST_ORIG")) || k < 0 || k > 2 || vistos.contains(chave) ||
                documentoValido(texto(r, "CPF_CGC"), k == DestOrigCliente ? -1 : 1))
                continue;
            vistos.insert(chave);
        } else if (!codigo && registrado)
            continue; // registered centrally
        NotaParticipante n;
        n.entrada = texto(r, "TIPO") == QLatin1String("ENT");
        // -1 keeps an operation without classification apart from 0, which is a client.
        n.destOrig = r.isNull(QStringLiteral("DEST_ORIG")) ? -1 : qint16(r.value(QStringLiteral("DEST_ORIG")).toInt());
        n.codigo = r.value(QStringLiteral("COD_PES")).toInt();
        n.nome = texto(r, "NM_RAZAO");
        n.documento = texto(r, "CPF_CGC");
        n.filial = r.value(QStringLiteral("CD_FILIAL")).toInt();
        n.cdNf = r.value(QStringLiteral("CD_NF")).toInt();
        n.valor = Dinheiro::deVariant(r.value(QStringLiteral("VLR_TOT_PROD"))).value_or(Dinheiro());
        n.numero = r.value(QStringLiteral("NR_NF")).toInt();
        notas << n;
    }
    // The pointers are taken once the list is complete; appending afterwards could move its
    // elements and leave them dangling. The list stays empty when the ERP is not wanted, and the
    // lookup then succeeds at once.
    QList<NotaParticipante*> procurar;
    if (f.consultaErp && !documentosInvalidos)
        for (NotaParticipante& n : notas)
            procurar << &n;
    if (!procuraNotasErp(procurar, f.de, f.ate))
        return b;
    // One entry per invoice, empty where the ERP gave nothing, so that the answers line up with
    // the invoices by position.
    QStringList municipios;
    for (const NotaParticipante& n : std::as_const(notas))
        municipios << (n.achadoErp ? n.municipioErp : QString());
    const QList<std::optional<qint32>> cidades = BuscaCidadePorMunicipio(municipios);
    for (qsizetype i = 0; i < notas.size(); ++i) {
        NotaParticipante& n = notas[i];
        // The three counters below add up to the number of rows. A search that did not consult the
        // ERP counts its rows as naoLocalizados.
        n.cidadeErp = cidades.value(i);
        if (n.achadoErp)
            ++b.localizados;
        else if (n.ambiguoErp)
            ++b.ambiguos;
        else
            ++b.naoLocalizados;
    }
    b.linhas = notas;
    b.ok = true;
    return b;
}

QString parteNotas(bool entrada, qsizetype filiais, bool codigoZero, bool porCodigo) {
    // One half of the invoice search. The participant's code sits in CD_FORN of an incoming
    // invoice and CD_CLI of an outgoing one, and DEST_ORIG of the operation tells which table it
    // refers to: 0 client, 1 supplier, 2 branch. An outgoing invoice can therefore hold a
    // supplier's code in CD_CLI.
    const QString participante = entrada ? QStringLiteral("N.CD_FORN") : QStringLiteral("N.CD_CLI");
    const QString semClasse =
        entrada ? QStringLiteral("'SEM CLASSIFICAO DESTINATARIO'") : QStringLiteral("'SEM CLASSIFICACAO DESTINATARIO'");
    // Each LEFT JOIN repeats its DEST_ORIG, so client 12 is not mistaken for supplier 12. ACHADO
    // is 0 just for kinds 0, 1 and 2 without a registered participant; another or null kind gives
    // 1, which keeps unclassified operations out of the unregistered list.
    QString s =
        QStringLiteral("SELECT DISTINCT '") + (entrada ? QStringLiteral("ENT") : QStringLiteral("SAI")) +
        QStringLiteral("' AS TIPO, M.DEST_ORIG AS DEST_ORIG, ") + participante +
        QStringLiteral(" AS COD_PES, CASE WHEN M.DEST_ORIG = 1 AND F.CD_FORN IS NOT NULL THEN 1 WHEN M.DEST_ORIG = 2 "
                       "AND L.CD_FILIAL IS NOT NULL THEN 1 WHEN M.DEST_ORIG = 0 AND C.CD_CLI IS NOT NULL THEN 1 WHEN "
                       "M.DEST_ORIG IN (0, 1, 2) THEN 0 ELSE 1 END AS ACHADO, CASE WHEN M.DEST_ORIG = 1 THEN "
                       "F.RZ_FORN WHEN M.DEST_ORIG = 2 THEN L.RZ_FILIAL WHEN M.DEST_ORIG = 0 THEN C.RZ_CLI ELSE ") +
        semClasse +
        QStringLiteral(" END AS NM_RAZAO, COALESCE(CASE WHEN M.DEST_ORIG = 1 THEN F.CGC_CPF WHEN M.DEST_ORIG = 2 THEN "
                       "L.CGC WHEN M.DEST_ORIG = 0 THEN C.CGC_CPF END, '00000000000') AS CPF_CGC, N.CD_FILIAL AS "
                       "CD_FILIAL, N.CD_NF AS CD_NF, N.VLR_TOT_PROD AS VLR_TOT_PROD, ") +
        (entrada ? QStringLiteral("N.NR_NF") : QStringLiteral("N.NF_NF")) + QStringLiteral(" AS NR_NF FROM ") +
        (entrada ? QStringLiteral("EST_NF_ENT") : QStringLiteral("EST_NF_SAI")) +
        QStringLiteral(" N INNER JOIN GLB_MOV_OP M ON M.CD_MOV_OP = N.CD_NT_MOV LEFT JOIN PG_FORN F ON M.DEST_ORIG = 1 "
                       "AND F.CD_EMP = N.CD_EMP AND F.CD_FORN = ") +
        participante +
        QStringLiteral(" LEFT JOIN PRC_FILIAL L ON M.DEST_ORIG = 2 AND L.CD_EMP = N.CD_EMP AND L.CD_FILIAL = ") +
        participante +
        QStringLiteral(" LEFT JOIN RC_CLI C ON M.DEST_ORIG = 0 AND C.CD_EMP = N.CD_EMP AND C.CD_CLI = ") +
        participante + QStringLiteral(" WHERE N.CD_EMP = 1 AND ") +
        (entrada ? QStringLiteral("N.DT_ENT") : QStringLiteral("N.DT_EMI_NF")) +
        QStringLiteral(" BETWEEN ? AND ? AND N.CD_FILIAL IN (") + MarcadoresSql(filiais) + QStringLiteral(")");
    if (codigoZero)
        s += QStringLiteral(" AND ") + participante + QStringLiteral(" = 0");
    // Must stay the last condition: buscaNotas binds the code after the branches of each half.
    if (porCodigo)
        s += QStringLiteral(" AND ") + participante + QStringLiteral(" = ?");
    return s;
}

// Participants of one kind, on one side of the movement, without a city. The INNER JOIN leaves out
// invoices whose participant is not registered at all; those belong to the search by invoice.
QString parteSemCidade(bool entrada, qint16 destOrig, qsizetype filiais) {
    const QString participante = entrada ? QStringLiteral("N.CD_FORN") : QStringLiteral("N.CD_CLI");
    QString colunas, junta;
    if (destOrig == DestOrigCliente) {
        colunas = QStringLiteral("'CLI' AS TIPO, P.PESSOA AS PESSOA, P.CD_CLI AS COD_PART, P.RZ_CLI AS NOME_PART, "
                                 "P.CGC_CPF AS CGC_CPF");
        junta = QStringLiteral("RC_CLI P ON P.CD_EMP = N.CD_EMP AND P.CD_CLI = ");
    } else if (destOrig == DestOrigFornecedor) {
        colunas = QStringLiteral("'FOR' AS TIPO, P.PESSOA AS PESSOA, P.CD_FORN AS COD_PART, P.RZ_FORN AS NOME_PART, "
                                 "P.CGC_CPF AS CGC_CPF");
        junta = QStringLiteral("PG_FORN P ON P.CD_EMP = N.CD_EMP AND P.CD_FORN = ");
    } else {
        // The branch has no PESSOA column read here; the fixed 1 makes its document be checked as
        // a company's and keeps the columns of the UNION aligned.
        colunas = QStringLiteral("'FIL' AS TIPO, 1 AS PESSOA, P.CD_FILIAL AS COD_PART, P.RZ_FILIAL AS NOME_PART, "
                                 "P.CGC AS CGC_CPF");
        junta = QStringLiteral("PRC_FILIAL P ON P.CD_EMP = N.CD_EMP AND P.CD_FILIAL = ");
    }
    // The kind is written into the text instead of bound, so each part binds exactly the dates and
    // branches that periodoFiliais gives.
    return QStringLiteral("SELECT ") + colunas + QStringLiteral(" FROM ") +
           (entrada ? QStringLiteral("EST_NF_ENT") : QStringLiteral("EST_NF_SAI")) +
           QStringLiteral(" N INNER JOIN GLB_MOV_OP M ON M.CD_MOV_OP = N.CD_NT_MOV INNER JOIN ") + junta +
           participante + QStringLiteral(" WHERE M.DEST_ORIG = ") + QString::number(destOrig) +
           QStringLiteral(" AND N.CD_EMP = 1 AND ") +
           (entrada ? QStringLiteral("N.DT_ENT") : QStringLiteral("N.DT_EMI_NF")) +
           QStringLiteral(" BETWEEN ? AND ? AND N.CD_FILIAL IN (") + MarcadoresSql(filiais) +
           QStringLiteral(") AND (P.CD_CID IS NULL OR P.CD_CID = 0)");
}

// A first, coarse filter on the clients of one side of the movement; the length of the
// registration is tested in BuscaInscricaoEstadual. The null case is spelled out because NULL <>
// 'ISENTO' is not true in SQL and would drop those clients.
QString parteInscricao(bool entrada, qsizetype filiais) {
    const QString participante = entrada ? QStringLiteral("N.CD_FORN") : QStringLiteral("N.CD_CLI");
    return QStringLiteral("SELECT C.CD_CLI AS CD_PES, C.RZ_CLI AS NM_RAZAO, C.INSC_EST AS INSC_EST, C.CGC_CPF AS "
                          "CPF_CGC, C.PESSOA AS PESSOA FROM ") +
           (entrada ? QStringLiteral("EST_NF_ENT") : QStringLiteral("EST_NF_SAI")) +
           QStringLiteral(" N INNER JOIN GLB_MOV_OP M ON M.CD_MOV_OP = N.CD_NT_MOV INNER JOIN RC_CLI C ON C.CD_EMP = "
                          "N.CD_EMP AND C.CD_CLI = ") +
           participante + QStringLiteral(" WHERE M.DEST_ORIG = 0 AND N.CD_EMP = 1 AND ") +
           (entrada ? QStringLiteral("N.DT_ENT") : QStringLiteral("N.DT_EMI_NF")) +
           QStringLiteral(" BETWEEN ? AND ? AND N.CD_FILIAL IN (") + MarcadoresSql(filiais) +
           QStringLiteral(") AND (C.INSC_EST IS NULL OR UPPER(C.INSC_EST) <> 'ISENTO')");
}

// Central participants of a kind by their documents compared without
// punctuation: document -> codes. One statement per batch of documents.
bool participantesPorDocumento(qint16 destOrig, const QStringList& documentos, QHash<QString, QList<qint32>>& achados) {
    // `documentos` must already be stripped by DocumentoSemPontuacao, since the column is stripped
    // in the statement. `achados` is added to, not cleared, and keeps every code found for a
    // document: the save needs to see when there is more than one.
    QString tabela, codigo, coluna;
    if (destOrig == DestOrigCliente)
        tabela = QStringLiteral("RC_CLI"), codigo = QStringLiteral("CD_CLI"), coluna = QStringLiteral("CGC_CPF");
    else if (destOrig == DestOrigFornecedor)
        tabela = QStringLiteral("PG_FORN"), codigo = QStringLiteral("CD_FORN"), coluna = QStringLiteral("CGC_CPF");
    else
        tabela = QStringLiteral("PRC_FILIAL"), codigo = QStringLiteral("CD_FILIAL"), coluna = QStringLiteral("CGC");
    for (qsizetype inicio = 0; inicio < documentos.size(); inicio += LoteErpParticipantes) {
        const QStringList lote = documentos.mid(inicio, LoteErpParticipantes);
        QVariantList p;
        for (const QString& d : lote)
            p << d;
        ResultadoSql r;
        const QString sql = QStringLiteral("SELECT ") + codigo + QStringLiteral(" AS CODIGO, ") +
                            colunaDocumento(coluna) + QStringLiteral(" AS DOC FROM ") + tabela +
                            QStringLiteral(" WHERE CD_EMP = 1 AND ") + colunaDocumento(coluna) +
                            QStringLiteral(" IN (") + MarcadoresSql(lote.size()) + QStringLiteral(")");
        // A false answer ends the work only if the statement did not run, so a batch that matched
        // nobody does not stop the following ones.
        if (!ExecutaConsulta(r, sql, p) && !r.executado())
            return false;
        while (r.next())
            achados[texto(r, "DOC")] << r.value(QStringLiteral("CODIGO")).toInt();
    }
    return true;
}

// Any kind other than client falls to PG_FORN, here and in codigoParticipante, so callers must
// turn branches and unclassified kinds away beforehand.
QString tabelaParticipante(qint16 destOrig) {
    return destOrig == DestOrigCliente ? QStringLiteral("RC_CLI") : QStringLiteral("PG_FORN");
}
QString codigoParticipante(qint16 destOrig) {
    return destOrig == DestOrigCliente ? QStringLiteral("CD_CLI") : QStringLiteral("CD_FORN");
}

// Puts `novo` on the invoice whose participant is still `atual`, and logs it.
bool trocaParticipante(PassosOcorrencia& o, const NotaParticipante& n, qint32 novo, qint32 usuario,
                       const QString& hoje) {
    // The last condition is the code the search saw. If invoice 50 held 0 then and holds 7 now, no
    // row changes, exigeUma answers false and the occurrence is rolled back.
    const QString update =
        n.entrada ? QStringLiteral("UPDATE EST_NF_ENT SET CD_FORN = ? WHERE CD_EMP = 1 AND CD_FILIAL = ? AND CD_NF = ? "
                                   "AND CD_FORN = ?")
                  : QStringLiteral("UPDATE EST_NF_SAI SET CD_CLI = ? WHERE CD_EMP = 1 AND CD_FILIAL = ? AND CD_NF = ? "
                                   "AND CD_CLI = ?");
    if (!o.exigeUma(update, {novo, n.filial, n.cdNf, n.codigo}))
        return false;
    // The log shares the transaction of the update, so a failed insert undoes the change too. TIPO
    // is 0 for incoming and 1 for outgoing. The date is joined to the text as a literal, which is
    // why callers must have checked that it is not empty.
    return o.executa(QStringLiteral("INSERT INTO EST_NF_ALT_PARTICIPANTE (CD_EMP, CD_FILIAL, CD_NF, TIPO, DEST_ORIG, "
                                    "COD_ATUAL, NOVO_COD, CD_USU, DT_CAD) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ") +
                         hoje + QStringLiteral(")"),
                     {n.filial, n.cdNf, n.entrada ? 0 : 1, n.destOrig, n.codigo, novo, usuario});
}

// `linha` is the position in the list given to the save, which lets the caller match the result to
// its row.
ResultadoOcorrencia resultadoNota(int linha, const NotaParticipante& n) {
    ResultadoOcorrencia r;
    r.linha = linha;
    r.filial = n.filial;
    r.numero = QString::number(n.numero);
    return r;
}

// For refusals that concern the whole save. The callers use it before the first transaction, so
// nothing has been written when it runs.
void falhaTodas(QList<ResultadoOcorrencia>& rs, const QString& motivo) {
    for (ResultadoOcorrencia& r : rs) {
        r.gravado = false;
        r.motivo = motivo;
    }
}

} // namespace

// CLI, FOR and FIL are also the TIPO values of the missing-city search and must stay equal to
// them. A kind outside the three, such as -1, gives SEM.
QString SiglaParticipante(qint16 destOrig) {
    switch (destOrig) {
    case DestOrigCliente:
        return QStringLiteral("CLI");
    case DestOrigFornecedor:
        return QStringLiteral("FOR");
    case DestOrigFilial:
        return QStringLiteral("FIL");
    default:
        return QStringLiteral("SEM");
    }
}

// The kind is part of the key because codes repeat between tables: client 12 is CLI_12 and
// supplier 12 is FOR_12.
QString ChaveParticipante(qint16 destOrig, qint32 codigo) {
    return SiglaParticipante(destOrig) + QLatin1Char('_') + QString::number(codigo);
}

// Letters stay along with digits, in upper case, so '12.345/6-a' gives '123456A', as
// colunaDocumento does in SQL. A text with neither gives an empty document, which the invoice save
// refuses.
QString DocumentoSemPontuacao(const QString& documento) {
    QString r;
    for (const QChar c : documento)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c.isLetter())
            r += c.toUpper();
    return r;
}

QString NomeMunicipioComparavel(const QString& nome) {
    // Form D splits an accented letter into the plain letter and a combining mark, and the loop
    // drops the marks. With simplified() joining repeated blanks, "São  Paulo " becomes "SAO
    // PAULO".
    const QString d = nome.normalized(QString::NormalizationForm_D);
    QString r;
    for (const QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing)
            r += c.toUpper();
    return r.simplified();
}

// For the ERP-based save a row needs a single ERP match with a number and a valid document; when
// the user types the new code or works on code zero, none of that is required.
bool NotaParticipante::selecionavel(bool alteraOuCodigoZero) const {
    return alteraOuCodigoZero || (achadoErp && !numeroErp.isEmpty() && !documentoErpInvalido);
}

// Takes the dialect from the caller, so the statement can be built without asking for the ERP
// connection. The counts only size the IN lists; the values are bound later.
QString InstrucaoNotasErpLote(const Dialeto& erp, bool entrada, bool tabela100, bool clientes, qsizetype filiais,
                              qsizetype numeros) {
    return ErpParticipantes(erp).notas(entrada, tabela100, clientes, filiais, numeros);
}

QString InstrucaoParticipantesErpPorDocumento(const Dialeto& erp, qsizetype documentos) {
    return ErpParticipantes(erp).porDocumento(documentos);
}

// UNION ALL is enough because TIPO differs between the halves, so no row of one can equal a row of
// the other. ORDER BY uses the output names, as it sorts the joined result.
QString InstrucaoNotasParticipantes(const Dialeto&, qsizetype filiais, bool codigoZero, bool porCodigo) {
    return parteNotas(true, filiais, codigoZero, porCodigo) + QStringLiteral(" UNION ALL ") +
           parteNotas(false, filiais, codigoZero, porCodigo) + QStringLiteral(" ORDER BY CD_FILIAL, NM_RAZAO, CD_NF");
}

// Two sides times three kinds make six parts, and the caller must bind the period and branches six
// times. Plain UNION, unlike UNION ALL, reduces a participant with many invoices to one row.
QString InstrucaoParticipantesSemCidade(const Dialeto&, qsizetype filiais) {
    QStringList partes;
    for (bool entrada : {true, false})
        for (qint16 k : {DestOrigCliente, DestOrigFornecedor, DestOrigFilial})
            partes << parteSemCidade(entrada, k, filiais);
    return partes.join(QStringLiteral(" UNION ")) + QStringLiteral(" ORDER BY NOME_PART, TIPO, COD_PART");
}

// A client found on both sides, or on several invoices, comes out once because UNION removes equal
// rows. The dates and branches are bound twice.
QString InstrucaoInscricaoEstadual(const Dialeto&, qsizetype filiais) {
    return parteInscricao(true, filiais) + QStringLiteral(" UNION ") + parteInscricao(false, filiais) +
           QStringLiteral(" ORDER BY CD_PES, NM_RAZAO");
}

BuscaNotas BuscaParticipantesNaoLocalizados(const FiltroParticipantes& filtro) {
    return buscaNotas(filtro, std::nullopt);
}

BuscaNotas BuscaParticipantesPorCodigo(const FiltroParticipantes& filtro, qint32 codigo) {
    return buscaNotas(filtro, codigo);
}

// Leaves the ERP out even when the filter asks for it, so the rows carry central data alone.
BuscaNotas BuscaDocumentosInvalidos(const FiltroParticipantes& filtro) {
    return buscaNotas(filtro, std::nullopt, true);
}

// The answer has the size of `nomes`, position by position. A blank, unknown or ambiguous name
// stays empty, and so does the whole list after a failed read: the caller gets no separate sign of
// the failure.
QList<std::optional<qint32>> BuscaCidadePorMunicipio(const QStringList& nomes) {
    QList<std::optional<qint32>> r(nomes.size());
    // Spares the read of the whole city table when there is no name to look for.
    const bool algum = std::any_of(nomes.begin(), nomes.end(), [](const QString& n) { return !n.trimmed().isEmpty(); });
    if (!algum)
        return r;
    ResultadoSql c;
    if (!leCentral(c,
                   QStringLiteral("SELECT DISTINCT C.CD_CID AS CD_CID, M.DS_MUNICIPIO AS DS_MUNICIPIO, "
                                  "COALESCE(M.UF, C.UF) AS UF FROM GLB_CID C INNER JOIN GLB_CID_GLB_MUNICIPIO G ON "
                                  "G.CD_CID = C.CD_CID INNER JOIN GLB_MUNICIPIO M ON M.CD_MUNICIPIO = G.CD_MUNICIPIO"),
                   {}))
        return r;
    // name -> the distinct cities bearing it (in any state)
    QHash<QString, QSet<qint32>> cidades;
    while (c.next())
        cidades[NomeMunicipioComparavel(texto(c, "DS_MUNICIPIO"))].insert(c.value(QStringLiteral("CD_CID")).toInt());
    for (qsizetype i = 0; i < nomes.size(); ++i) {
        const QString n = NomeMunicipioComparavel(nomes[i]);
        if (n.isEmpty())
            continue;
        // A name is accepted only when it leads to a single city code. The same name in two states
        // gives two codes and no answer, since the name alone cannot tell them apart; the same
        // code repeated counts once because this is a set.
        const QSet<qint32> achadas = cidades.value(n);
        if (achadas.size() == 1)
            r[i] = *achadas.begin();
    }
    return r;
}

// Reads the participants without a city, asks the ERP for their documents and proposes the city of
// the municipality found there. After a failed ERP read `linhas` already holds the central rows,
// so the caller must go by ok and not by the list being filled.
BuscaSemCidade BuscaParticipantesCidadeInvalida(const FiltroParticipantes& f) {
    BuscaSemCidade b;
    if (f.filiais.isEmpty())
        return b;
    QVariantList p;
    // One group for each of the six SELECTs of InstrucaoParticipantesSemCidade.
    for (int i = 0; i < 6; ++i)
        p << periodoFiliais(f.de, f.ate, f.filiais);
    ResultadoSql r;
    if (!leCentral(r, InstrucaoParticipantesSemCidade(dialetoDe(conexaoCentral()), f.filiais.size()), p))
        return b;
    QStringList documentos;
    while (r.next()) {
        ParticipanteSemCidade s;
        s.tipo = texto(r, "TIPO");
        s.pessoa = qint16(r.value(QStringLiteral("PESSOA")).toInt());
        s.codigo = r.value(QStringLiteral("COD_PART")).toInt();
        s.nome = texto(r, "NOME_PART");
        s.documento = texto(r, "CGC_CPF");
        s.documentoInvalido = !documentoValido(s.documento, s.pessoa);
        // A wrong document is not sent to the ERP; its row stays in the list and is counted as not
        // located. Repeated documents are asked for once.
        if (!s.documentoInvalido && f.consultaErp) {
            const QString d = DocumentoSemPontuacao(s.documento);
            if (!documentos.contains(d))
                documentos << d;
        }
        b.linhas << s;
    }
    // ERP participants by document, by batches: document -> (kind, code, municipality)
    struct Erp {
        QString tipo, codigo, municipio;
    };
    QHash<QString, QList<Erp>> erp;
    if (!documentos.isEmpty()) {
        // Created only when there are documents, so the ERP connection is not asked for without
        // need.
        const ErpParticipantes e;
        for (qsizetype inicio = 0; inicio < documentos.size(); inicio += LoteErpParticipantes) {
            const QStringList lote = documentos.mid(inicio, LoteErpParticipantes);
            QVariantList pe;
            // The batch is bound twice, for the supplier half and the client half of the
            // statement.
            for (int vez = 0; vez < 2; ++vez)
                for (const QString& d : lote)
                    pe << d;
            ResultadoSql re;
            if (!leErp(re, e.porDocumento(lote.size()), pe))
                return b;
            // The key is stripped by the same function as the lookup below, so both databases may
            // punctuate the document differently.
            while (re.next())
                erp[DocumentoSemPontuacao(texto(re, "CGC"))]
                    << Erp{texto(re, "TIPO"), texto(re, "COD_PART"), texto(re, "MUNICIPIO")};
        }
    }
    QStringList municipios;
    for (ParticipanteSemCidade& s : b.linhas) {
        QString municipio;
        if (!s.documentoInvalido) {
            const QList<Erp> todos = erp.value(DocumentoSemPontuacao(s.documento));
            // the ERP table of the participant's own kind first
            QList<Erp> candidatos;
            for (const Erp& x : todos)
                if (x.tipo == s.tipo)
                    candidatos << x;
            // Nothing under the participant's own kind: the other table will do. Branches always
            // come this way, since the ERP rows are FOR or CLI and none is FIL.
            if (candidatos.isEmpty())
                candidatos = todos;
            // Ambiguity is about the municipality, not the number of ERP records: two records in
            // "São Paulo" and "SAO PAULO" make one name and the first is taken, while records in
            // two different towns leave the row without a proposal.
            QSet<QString> distintos;
            for (const Erp& x : std::as_const(candidatos))
                distintos.insert(NomeMunicipioComparavel(x.municipio));
            if (distintos.size() > 1)
                s.ambiguoErp = true;
            else if (!candidatos.isEmpty()) {
                s.achadoErp = true;
                s.participanteErp = candidatos.first().codigo;
                s.municipioErp = candidatos.first().municipio;
                municipio = s.municipioErp;
            }
        }
        // Added for rows without a match too, as an empty name, to keep the positions equal to
        // those of b.linhas.
        municipios << municipio;
    }
    const QList<std::optional<qint32>> cidades = BuscaCidadePorMunicipio(municipios);
    for (qsizetype i = 0; i < b.linhas.size(); ++i) {
        ParticipanteSemCidade& s = b.linhas[i];
        s.cidade = cidades.value(i);
        // Here a row counts as located only when a city code came out as well. One found in the
        // ERP whose municipality has no single code goes to naoLocalizados, though achadoErp stays
        // true.
        if (s.ambiguoErp)
            ++b.ambiguos;
        else if (s.achadoErp && s.cidade)
            ++b.localizados;
        else
            ++b.naoLocalizados;
    }
    b.ok = true;
    return b;
}

BuscaInscricao BuscaInscricaoEstadual(const FiltroParticipantes& f) {
    BuscaInscricao b;
    if (f.filiais.isEmpty())
        return b;
    // The incoming and outgoing halves have the same placeholders, so the same group is bound
    // twice.
    QVariantList p = periodoFiliais(f.de, f.ate, f.filiais);
    p << periodoFiliais(f.de, f.ate, f.filiais);
    ResultadoSql r;
    if (!leCentral(r, InstrucaoInscricaoEstadual(dialetoDe(conexaoCentral()), f.filiais.size()), p))
        return b;
    while (r.next()) {
        ClienteInscricao c;
        c.inscricaoNula = r.isNull(QStringLiteral("INSC_EST"));
        // Kept exactly as stored, blanks included, because GravaInscricaoIsento compares it with
        // the column to notice a change.
        c.inscricao = r.value(QStringLiteral("INSC_EST")).toString();
        // null, blank or shorter than 11 characters (and not "ISENTO" in any case)
        const QString t = c.inscricao.trimmed();
        // SQL has already dropped a plain 'ISENTO'; this also drops one with blanks in front. A
        // registration of 9 characters is listed, one of 11 is passed over, and the length is
        // taken after trimming.
        if (!c.inscricaoNula && (t.size() >= 11 || t.toUpper() == InscricaoIsento))
            continue;
        c.codigo = r.value(QStringLiteral("CD_PES")).toInt();
        c.nome = texto(r, "NM_RAZAO");
        c.documento = r.isNull(QStringLiteral("CPF_CGC")) ? QStringLiteral("00000000000") : texto(r, "CPF_CGC");
        c.pessoa = qint16(r.value(QStringLiteral("PESSOA")).toInt());
        c.documentoInvalido = !documentoValido(c.documento, c.pessoa);
        b.linhas << c;
    }
    b.ok = true;
    return b;
}

// No value means either that the code does not exist or that the read failed; the caller cannot
// tell them apart.
std::optional<QString> NomeCidade(qint32 codigo) {
    ResultadoSql r;
    ExecutaConsulta(r, QStringLiteral("SELECT DS_CID FROM GLB_CID WHERE CD_CID = ?"), {codigo});
    if (!r.next())
        return std::nullopt;
    return texto(r, "DS_CID");
}

std::optional<QString> NomeParticipante(qint16 destOrig, qint32 codigo) {
    // Branches stop here, since the table helper would otherwise look their code up among the
    // suppliers.
    if (destOrig != DestOrigCliente && destOrig != DestOrigFornecedor)
        return std::nullopt;
    ResultadoSql r;
    ExecutaConsulta(r,
                    QStringLiteral("SELECT ") +
                        (destOrig == DestOrigCliente ? QStringLiteral("RZ_CLI") : QStringLiteral("RZ_FORN")) +
                        QStringLiteral(" FROM ") + tabelaParticipante(destOrig) +
                        QStringLiteral(" WHERE CD_EMP = 1 AND ") + codigoParticipante(destOrig) +
                        QStringLiteral(" = ?"),
                    {codigo});
    if (!r.next())
        return std::nullopt;
    return r.value(0).toString().trimmed();
}

// --- saves ------------------------------------------------------------------

QList<ResultadoOcorrencia> GravaCidadeParticipante(const QList<ParticipanteSemCidade>& linhas,
                                                   std::optional<qint32> cidadeDigitada, qint32 usuario,
                                                   const ProgressoGravacao& progresso) {
    // The results are prepared first, so that a refusal of the whole save can still answer for
    // each row.
    QList<ResultadoOcorrencia> rs;
    for (int i = 0; i < linhas.size(); ++i) {
        ResultadoOcorrencia r;
        r.linha = i;
        r.numero = linhas[i].tipo + QLatin1Char('_') + QString::number(linhas[i].codigo);
        rs << r;
    }
    // The typed city applies to the whole list, so it is checked once, before any transaction.
    if (cidadeDigitada) {
        ResultadoSql c;
        ExecutaConsulta(c, QStringLiteral("SELECT CD_CID FROM GLB_CID WHERE CD_CID = ?"), {*cidadeDigitada});
        if (!c.executado() || c.vazio()) {
            falhaTodas(rs, QStringLiteral("Informe um código de cidade válido."));
            return rs;
        }
    }
    const QString hoje = DataCadastroServidor();
    if (hoje.isEmpty()) {
        falhaTodas(rs, MsgTransacaoNaoEfetuada);
        return rs;
    }
    for (int i = 0; i < linhas.size(); ++i) {
        const ParticipanteSemCidade& s = linhas[i];
        ResultadoOcorrencia& r = rs[i];
        // A typed city takes precedence over the one proposed by the search, for all the rows.
        const std::optional<qint32> cidade = cidadeDigitada ? cidadeDigitada : s.cidade;
        if (s.tipo != QLatin1String("CLI") && s.tipo != QLatin1String("FOR"))
            r.motivo = QStringLiteral("filial: cidade não alterada aqui");
        else if (!cidade || *cidade <= 0)
            r.motivo = QStringLiteral("cidade não localizada; informe o novo código da cidade");
        else {
            const bool cliente = s.tipo == QLatin1String("CLI");
            const QString tabela = cliente ? QStringLiteral("RC_CLI") : QStringLiteral("PG_FORN");
            const QString chave = cliente ? QStringLiteral("CD_CLI") : QStringLiteral("CD_FORN");
            r.motivo = GravaOcorrencia([&](PassosOcorrencia& o) {
                bool semLinha = false;
                // The previous code is read inside the transaction for the log; a null city is
                // logged as 0.
                const auto antes =
                    o.valor(QStringLiteral("SELECT COALESCE(CD_CID, 0) FROM ") + tabela +
                                QStringLiteral(" WHERE CD_EMP = 1 AND ") + chave + QStringLiteral(" = ?"),
                            {s.codigo}, &semLinha);
                // No value can mean a missing row or a failed read. Only the first needs a text
                // here, as valor has already set the reason of the second.
                if (!antes) {
                    if (semLinha)
                        o.motivo = MsgAlteradaOutroUsuario;
                    return false;
                }
                // The condition on CD_CID repeats what made the participant appear in the search,
                // so a city registered in the meantime is kept and the row is reported as changed.
                // The log is written only after the update has touched its row.
                return o.exigeUma(QStringLiteral("UPDATE ") + tabela +
                                      QStringLiteral(" SET CD_CID = ? WHERE CD_EMP = 1 AND ") + chave +
                                      QStringLiteral(" = ? AND (CD_CID IS NULL OR CD_CID = 0)"),
                                  {*cidade, s.codigo}) &&
                       o.executa(QStringLiteral("INSERT INTO GLB_CID_ALT_PARTICIPANTE (TIPO, CD_PART, CD_CID_ANTES, "
                                                "CD_CID_NOVA, CD_USU, DT_CAD) VALUES (?, ?, ?, ?, ?, ") +
                                     hoje + QStringLiteral(")"),
                                 {cliente ? 0 : 1, s.codigo, antes->toInt(), *cidade, usuario});
            });
            r.gravado = r.motivo.isEmpty();
        }
        // Counts refused rows too, so the progress reaches the size of the list.
        if (progresso)
            progresso(i + 1);
    }
    return rs;
}

QList<ResultadoOcorrencia> GravaInscricaoIsento(const QList<ClienteInscricao>& linhas, qint32 usuario,
                                                const ProgressoGravacao& progresso) {
    QList<ResultadoOcorrencia> rs;
    const QString hoje = DataCadastroServidor();
    for (int i = 0; i < linhas.size(); ++i) {
        const ClienteInscricao& c = linhas[i];
        ResultadoOcorrencia r;
        r.linha = i;
        r.numero = QString::number(c.codigo);
        if (hoje.isEmpty())
            r.motivo = MsgTransacaoNaoEfetuada;
        else
            r.motivo = GravaOcorrencia([&](PassosOcorrencia& o) {
                // Matches the value seen by the search. A null needs IS NULL, since a comparison
                // with a bound null is not true for any row; that form has no placeholder, so the
                // value is bound only in the other case.
                const QString condicao =
                    c.inscricaoNula ? QStringLiteral("INSC_EST IS NULL") : QStringLiteral("INSC_EST = ?");
                QVariantList p{InscricaoIsento, c.codigo};
                if (!c.inscricaoNula)
                    p << c.inscricao;
                return o.exigeUma(
                           QStringLiteral("UPDATE RC_CLI SET INSC_EST = ? WHERE CD_EMP = 1 AND CD_CLI = ? AND ") +
                               condicao,
                           p) &&
                       o.executa(QStringLiteral("INSERT INTO RC_CLI_ALT_INSC_EST_ISENTO (CD_CLI, INSC_EST, CD_USU, "
                                                "DT_CAD) VALUES (?, ?, ?, ") +
                                     hoje + QStringLiteral(")"),
                                 {c.codigo,
                                  c.inscricaoNula ? QVariant(QMetaType::fromType<QString>()) : QVariant(c.inscricao),
                                  usuario});
            });
        r.gravado = r.motivo.isEmpty();
        rs << r;
        if (progresso)
            progresso(i + 1);
    }
    return rs;
}

// Returns the reason for refusing the change, or no value when it may go ahead. The checks that
// need no database come first.
std::optional<QString> RecusaAlteraParticipante(const QList<NotaParticipante>& linhas, qint16 novoTipo,
                                                const QString& novoCodigo) {
    const bool cliente = novoTipo == DestOrigCliente;
    if (novoTipo != DestOrigCliente && novoTipo != DestOrigFornecedor)
        return QStringLiteral("Escolha Cliente ou Fornecedor.");
    const QString t = novoCodigo.trimmed();
    bool ok = false;
    const qint64 codigo = t.toLongLong(&ok);
    // The digit test refuses signs, so "+5" does not pass. Reading into 64 bits lets a number such
    // as 3000000000 be recognised and refused by the upper limit, the largest value of a qint32.
    const bool digitos = !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
    if (!digitos || !ok || codigo <= 0 || codigo > 2147483647)
        return cliente ? QStringLiteral("Informe o código do cliente.")
                       : QStringLiteral("Informe o código do fornecedor.");
    // One row of another kind refuses the whole list: the kind comes from the invoice's operation,
    // not from the code, so a supplier's code on a client invoice would point to whichever client
    // has that number.
    for (const NotaParticipante& n : linhas)
        if (n.destOrig != novoTipo)
            return QStringLiteral("A nota %1 da filial %2 não é de %3: escolha o tipo de participante da nota.")
                .arg(n.numero)
                .arg(n.filial, 3, 10, QLatin1Char('0'))
                .arg(cliente ? QStringLiteral("cliente") : QStringLiteral("fornecedor"));
    ResultadoSql r;
    ExecutaConsulta(r,
                    QStringLiteral("SELECT ") + codigoParticipante(novoTipo) + QStringLiteral(" FROM ") +
                        tabelaParticipante(novoTipo) + QStringLiteral(" WHERE CD_EMP = 1 AND ") +
                        codigoParticipante(novoTipo) + QStringLiteral(" = ?"),
                    {qint32(codigo)});
    // Separates a read that failed from a code that does not exist, which get different messages.
    if (!r.executado())
        return MsgTransacaoNaoEfetuada;
    if (r.vazio())
        return QStringLiteral("Registro solicitado não localizado.");
    return std::nullopt;
}

QList<ResultadoOcorrencia> AlteraParticipanteNotas(const QList<NotaParticipante>& linhas, qint16 novoTipo,
                                                   const QString& novoCodigo, qint32 usuario,
                                                   const ProgressoGravacao& progresso) {
    QList<ResultadoOcorrencia> rs;
    for (int i = 0; i < linhas.size(); ++i)
        rs << resultadoNota(i, linhas[i]);
    // The refusal is worked out again at save time, so a caller that skipped it still cannot write
    // an unchecked code.
    if (const auto recusa = RecusaAlteraParticipante(linhas, novoTipo, novoCodigo)) {
        falhaTodas(rs, *recusa);
        return rs;
    }
    // Cannot overflow: the check above has limited the trimmed text to digits within the range of
    // a qint32.
    const qint32 novo = novoCodigo.trimmed().toInt();
    const QString hoje = DataCadastroServidor();
    for (int i = 0; i < linhas.size(); ++i) {
        rs[i].motivo = hoje.isEmpty() ? MsgTransacaoNaoEfetuada : GravaOcorrencia([&](PassosOcorrencia& o) {
            return trocaParticipante(o, linhas[i], novo, usuario, hoje);
        });
        rs[i].gravado = rs[i].motivo.isEmpty();
        if (progresso)
            progresso(i + 1);
    }
    return rs;
}

// Replaces each invoice's participant with the central one that bears the ERP document,
// registering a client or supplier when there is none. The central lookups are made once, in
// batches, before the first transaction; after that the rows stand or fall one by one.
QList<ResultadoOcorrencia> GravaParticipanteNotas(const QList<NotaParticipante>& linhas, qint32 usuario,
                                                  const ProgressoGravacao& progresso) {
    QList<ResultadoOcorrencia> rs;
    QMap<qint16, QStringList> documentos;
    for (int i = 0; i < linhas.size(); ++i) {
        rs << resultadoNota(i, linhas[i]);
        const NotaParticipante& n = linhas[i];
        const QString d = DocumentoSemPontuacao(n.documentoErp);
        // Documents are gathered per kind because each kind is searched in its own table. Rows
        // that will be refused further down add nothing.
        if (n.achadoErp && !n.documentoErpInvalido && !d.isEmpty() && !documentos[n.destOrig].contains(d))
            documentos[n.destOrig] << d;
    }
    // the central participants of the ERP documents, by batches per kind
    QMap<qint16, QHash<QString, QList<qint32>>> centrais;
    for (auto k = documentos.cbegin(); k != documentos.cend(); ++k)
        if (k.key() >= DestOrigCliente && k.key() <= DestOrigFilial &&
            !participantesPorDocumento(k.key(), k.value(), centrais[k.key()])) {
            falhaTodas(rs, MsgTransacaoNaoEfetuada);
            return rs;
        }
    const QString hoje = DataCadastroServidor();
    for (int i = 0; i < linhas.size(); ++i) {
        const NotaParticipante& n = linhas[i];
        ResultadoOcorrencia& r = rs[i];
        const QString doc = DocumentoSemPontuacao(n.documentoErp);
        // A kind or document without an entry gives an empty list, which means not registered at
        // the time of the lookup.
        const QList<qint32> codigos = centrais.value(n.destOrig).value(doc);
        if (hoje.isEmpty())
            r.motivo = MsgTransacaoNaoEfetuada;
        else if (!n.achadoErp)
            r.motivo = QStringLiteral("nota não localizada no Protheus");
        else if (n.documentoErpInvalido || doc.isEmpty())
            r.motivo = QStringLiteral("CPF ou CNPJ inválido");
        else if (n.destOrig < DestOrigCliente || n.destOrig > DestOrigFilial)
            r.motivo = QStringLiteral("natureza da operação sem classificação de destinatário");
        else if (codigos.size() > 1)
            r.motivo = QStringLiteral("CPF/CNPJ de mais de um participante cadastrado");
        else if (codigos.size() == 1)
            r.motivo = GravaOcorrencia(
                [&](PassosOcorrencia& o) { return trocaParticipante(o, n, codigos.first(), usuario, hoje); });
        else if (n.destOrig == DestOrigFilial)
            r.motivo = QStringLiteral("filial não cadastrada com este CNPJ");
        else {
            r.motivo = GravaOcorrencia([&](PassosOcorrencia& o) {
                const QString tabela = tabelaParticipante(n.destOrig), chave = codigoParticipante(n.destOrig);
                Falha falha;
                // The next code is drawn before looking for the document again, because this call
                // takes the table lock that the second look relies on. Reversing the two would let
                // another workstation register the same document in between.
                const auto codigo =
                    ProximoRegistroTravado(o.conexao(), tabela, chave, QStringLiteral("CD_EMP = ?"), {1}, &falha);
                if (!codigo) {
                    o.motivo = falha.texto;
                    return false;
                }
                // under the table lock: registered meanwhile (by another
                // workstation, or by an earlier row of this save)?
                bool semLinha = false;
                // MIN without matching rows still returns one row holding null, so a missing value
                // here points to a failed read and the reason is already set. With several matches
                // the lowest code is taken.
                const auto existente = o.valor(QStringLiteral("SELECT MIN(") + chave + QStringLiteral(") FROM ") +
                                                   tabela + QStringLiteral(" WHERE CD_EMP = 1 AND ") +
                                                   colunaDocumento(QStringLiteral("CGC_CPF")) + QStringLiteral(" = ?"),
                                               {doc}, &semLinha);
                if (!existente && !semLinha)
                    return false;
                // `centrais` is not refreshed during the save. If two invoices share a new
                // supplier, the first registers it, say as 501, and the second finds 501 here and
                // reuses it, leaving the code it has just drawn unused.
                qint32 novo = existente && !existente->isNull() ? existente->toInt() : 0;
                if (novo == 0) {
                    novo = *codigo;
                    const bool cliente = n.destOrig == DestOrigCliente;
                    // Both lists name their columns in the same order, differing just in
                    // table-specific names, so a single list of values serves the two tables.
                    const QString colunas =
                        cliente ? QStringLiteral("CD_EMP, CD_FILIAL, CD_CLI, RZ_CLI, NM_FANT, CGC_CPF, PESSOA, "
                                                 "END_CLI, BAIRRO, CEP, CD_CID, CD_USU, DT_CAD")
                                : QStringLiteral("CD_EMP, CD_FILIAL, CD_FORN, RZ_FORN, NM_FANT, CGC_CPF, PESSOA, "
                                                 "END_FORN, BAIRRO_FORN, CEP, CD_CID, CD_USU, DT_CAD");
                    // The texts are cut to the lengths given here before being stored. Without a
                    // city code a typed null is bound, and the new participant will then appear in
                    // the search for missing cities.
                    if (!o.executa(
                            QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (") + colunas +
                                QStringLiteral(") VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ") + hoje +
                                QStringLiteral(")"),
                            {n.filial, novo, n.nomeErp.left(60), n.fantasiaErp.left(60), n.documentoErp.trimmed(),
                             n.pessoaErp, n.enderecoErp.left(80), n.bairroErp.left(60), n.cepErp.left(10),
                             n.cidadeErp ? QVariant(*n.cidadeErp) : QVariant(QMetaType::fromType<int>()), usuario}))
                        return false;
                }
                // Runs in the same transaction as the registration: if the invoice was changed by
                // someone else, the new participant is rolled back with it and none is left
                // without an invoice.
                return trocaParticipante(o, n, novo, usuario, hoje);
            });
        }
        r.gravado = r.motivo.isEmpty();
        if (progresso)
            progresso(i + 1);
    }
    return rs;
}

} // namespace tarimo
