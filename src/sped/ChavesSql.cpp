/*
 * Builds the SQL text for the central and ERP look-ups, then runs statements on a given
 * connection. The ERP builders return text and values together, and the values are bound by
 * position, so each condition and its parameters must be added in the same order. Small fragments,
 * such as the zero-stripping expression and the active-row test, are joined into larger statements
 * under fixed table aliases. LeLinhas serves searches and reports failures to the error window;
 * Executa serves single statements and gives the driver's text back to its caller, and LeLinhas
 * also uses it to set the central time limit.
 */
#include "sped/ChavesSql.h"

#include <QSqlQuery>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/dados/Dados.h"
#include "core/dados/Dialeto.h"
#include "core/erros/Falha.h"
#include "core/erros/TrataErro.h"
#include "sped/InstrucoesErp.h"
#include "sped/OcorrenciaCentral.h"
#include "core/dados/FormasSqlServer.h"

namespace tarimo::sped {

namespace {

QString aparado(const QString& coluna) {
    return QStringLiteral("LTRIM(RTRIM(") + coluna + QStringLiteral("))");
}

// Both type names take the SQL Server form of the zero-stripping expression; every other dialect
// takes the two-argument LTRIM.
bool sqlServer(const Dialeto& d) {
    return d.tipo() == QLatin1String("SQL SERVER") || d.tipo() == QLatin1String("MSDE");
}

// In this form text order equals date order, so BETWEEN works on the ERP's text columns. An
// invalid date gives an empty text, so callers pass valid ones.
QString dataErp(const QDate& d) {
    return d.toString(QStringLiteral("yyyyMMdd"));
}

// The part both batch look-ups share: active invoices of the mapped branches
// in the period whose number is in the list.
InstrucaoErp chavesErp(const Dialeto& erp, const QString& tabela, const QString& p, const QString& colunaData,
                       const QString& extra, const QList<qint32>& filiais, const QStringList& numeros, const QDate& de,
                       const QDate& ate) {
    // The same expression is used for the returned column and for its IN condition, so the caller
    // gets back exactly the value that was matched.
    const QString filial = SemZerosErp(erp, QStringLiteral("Z.ZZ1_FILTRM"));
    const QString numero = SemZerosErp(erp, QStringLiteral("F.") + p + QStringLiteral("_DOC"));
    const QString sql = QStringLiteral("SELECT ") + filial + QStringLiteral(" AS FILIAL, ") + numero +
                        QStringLiteral(" AS NUMERO, F.") + p + QStringLiteral("_VALMERC AS VALOR, ") + extra +
                        QStringLiteral("F.") + p + QStringLiteral("_CHVNFE AS CHAVE FROM ") + tabela +
                        QStringLiteral(" F INNER JOIN ") + ParesFiliaisErp() + QStringLiteral(" ON Z.ZZ1_FILPRO = F.") +
                        p + QStringLiteral("_FILIAL WHERE ") + AtivoErp(QStringLiteral("F")) +
                        QStringLiteral(" AND F.") + colunaData + QStringLiteral(" BETWEEN ? AND ? AND ") + filial +
                        QStringLiteral(" IN (") + MarcadoresSql(filiais.size()) + QStringLiteral(")") +
                        (numeros.isEmpty() ? QString()
                                           : QStringLiteral(" AND ") + numero + QStringLiteral(" IN (") +
                                                 MarcadoresSql(numeros.size()) + QStringLiteral(")"));
    // Values follow the markers: two dates, then branches, then numbers. Two branches and three
    // numbers bind seven values.
    QVariantList par{dataErp(de), dataErp(ate)};
    // Branches are bound without padding because the column side has lost its zeros: branch 7
    // matches a stored "007".
    for (qint32 f : filiais)
        par << QString::number(f);
    // Numbers are bound as received, so they must arrive without leading zeros; "000123" would
    // never equal the stripped "123".
    for (const QString& n : numeros)
        par << n;
    return {sql, par};
}

} // namespace

// The kind is tested inside each ON clause, so at most one participant table answers and an
// invoice without nature or participant still stays in the result. `codigo` goes into the text as
// a column name and is not bound.
QString JuntaParticipantes(const QString& codigo) {
    return QStringLiteral(" LEFT JOIN GLB_MOV_OP m ON m.CD_MOV_OP = n.CD_NT_MOV"
                          " LEFT JOIN RC_CLI c ON m.DEST_ORIG = 0 AND c.CD_EMP = n.CD_EMP AND c.CD_CLI = n.") +
           codigo +
           QStringLiteral(" LEFT JOIN PG_FORN f ON m.DEST_ORIG = 1 AND f.CD_EMP = n.CD_EMP AND f.CD_FORN = n.") +
           codigo +
           QStringLiteral(" LEFT JOIN PRC_FILIAL l ON m.DEST_ORIG = 2 AND l.CD_EMP = n.CD_EMP AND l.CD_FILIAL = n.") +
           codigo;
}

// The outer CASE separates an unknown or NULL kind from a known kind whose name is missing, which
// COALESCE covers. Both texts are placed between quotes as they are, so they must hold no
// apostrophe.
QString NomeParticipante(const QString& semCadastro, const QString& semClassificacao) {
    return QStringLiteral("CASE WHEN m.DEST_ORIG IN (0, 1, 2) THEN COALESCE(CASE m.DEST_ORIG WHEN 0 THEN c.RZ_CLI "
                          "WHEN 1 THEN f.RZ_FORN ELSE l.RZ_FILIAL END, '") +
           semCadastro + QStringLiteral("') ELSE '") + semClassificacao + QStringLiteral("' END");
}

QString DocumentoParticipante() {
    return QStringLiteral("CASE m.DEST_ORIG WHEN 0 THEN c.CGC_CPF WHEN 1 THEN f.CGC_CPF WHEN 2 THEN l.CGC END");
}

// On SQL Server '00120' has its first non-zero at position 3 and gives '120'. The appended '.'
// serves texts made of zeros: in '000' it is found at position 4 and the result is empty, as the
// other dialects' LTRIM gives. Without it PATINDEX would answer 0 and the zeros would stay.
QString SemZerosErp(const Dialeto& erp, const QString& coluna) {
    const QString a = aparado(coluna);
    if (sqlServer(erp)) // 2012 has no TRIM and LTRIM takes no characters
        return QStringLiteral("SUBSTRING(") + a + QStringLiteral(", PATINDEX('%[^0]%', ") + a +
               QStringLiteral(" + '.'), 50)");
    return QStringLiteral("LTRIM(") + a + QStringLiteral(", '0')");
}

// A NULL mark does not equal '' and so leaves the row out as well.
QString AtivoErp(const QString& alias) {
    return aparado(alias + QStringLiteral(".D_E_L_E_T_")) + QStringLiteral(" = ''");
}

// DISTINCT keeps a branch pair repeated in ZZ1010 from returning each of its invoices several
// times. The alias Z is the one chavesErp refers to.
QString ParesFiliaisErp() {
    return QStringLiteral("(SELECT DISTINCT ZZ1_FILTRM, ZZ1_FILPRO FROM ZZ1010 Z1 WHERE ") + AtivoErp("Z1") +
           QStringLiteral(") Z");
}

// Incoming invoices are limited by F1_DTDIGIT and return no SERIE column; outgoing ones are
// limited by F2_EMISSAO.
InstrucaoErp ChavesEntradaErp(const Dialeto& erp, bool tabelas100, const QList<qint32>& filiais,
                              const QStringList& numeros, const QDate& de, const QDate& ate) {
    return chavesErp(erp, tabelas100 ? QStringLiteral("SF1100") : QStringLiteral("SF1010"), QStringLiteral("F1"),
                     QStringLiteral("F1_DTDIGIT"), QString(), filiais, numeros, de, ate);
}

InstrucaoErp ChavesSaidaErp(const Dialeto& erp, bool tabelas100, const QList<qint32>& filiais,
                            const QStringList& numeros, const QDate& de, const QDate& ate) {
    // The series fragment ends with a comma because chavesErp places the key column right after
    // it.
    return chavesErp(erp, tabelas100 ? QStringLiteral("SF2100") : QStringLiteral("SF2010"), QStringLiteral("F2"),
                     QStringLiteral("F2_EMISSAO"),
                     SemZerosErp(erp, QStringLiteral("F.F2_SERIE")) + QStringLiteral(" AS SERIE, "), filiais, numeros,
                     de, ate);
}

// Each non-empty list adds one SELECT and its values, clients first. With both lists empty the
// statement is empty too, so the caller must not run it.
InstrucaoErp CodigosCentraisErp(const Dialeto& erp, const QStringList& clientes, const QStringList& fornecedores) {
    Q_UNUSED(erp);
    QStringList partes;
    QVariantList par;
    if (!clientes.isEmpty()) {
        partes << QStringLiteral("SELECT 'CLI' AS TIPO, ") + aparado(QStringLiteral("C.A1_COD")) +
                      QStringLiteral(" AS COD, ") + aparado(QStringLiteral("C.A1_XCODANT")) +
                      QStringLiteral(" AS CENTRAL FROM SA1010 C WHERE ") + AtivoErp(QStringLiteral("C")) +
                      QStringLiteral(" AND ") + aparado(QStringLiteral("C.A1_COD")) + QStringLiteral(" IN (") +
                      MarcadoresSql(clientes.size()) + QStringLiteral(")");
        for (const QString& c : clientes)
            par << c;
    }
    if (!fornecedores.isEmpty()) {
        partes << QStringLiteral("SELECT 'FOR' AS TIPO, ") + aparado(QStringLiteral("S.A2_COD")) +
                      QStringLiteral(" AS COD, ") + aparado(QStringLiteral("S.A2_XCODTRM")) +
                      QStringLiteral(" AS CENTRAL FROM SA2010 S WHERE ") + AtivoErp(QStringLiteral("S")) +
                      QStringLiteral(" AND ") + aparado(QStringLiteral("S.A2_COD")) + QStringLiteral(" IN (") +
                      MarcadoresSql(fornecedores.size()) + QStringLiteral(")");
        for (const QString& f : fornecedores)
            par << f;
    }
    return {partes.join(QStringLiteral(" UNION ALL ")), par};
}

// Text is cut to ten characters, so "2013-03-15 00:00:00" gives 15 March. NULL and the ERP's
// undashed "YYYYMMDD" texts give an invalid date.
QDate DataLida(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

QString TextoLido(const QVariant& v) {
    return v.isNull() ? QString() : v.toString().trimmed();
}

// "12.000" gives 12. NULL or text that is not a number gives 0, which the caller cannot tell from
// a real zero.
qint32 InteiroLido(const QVariant& v) {
    return TextoLido(v).section(QLatin1Char('.'), 0, 0).toInt();
}

bool LeLinhas(QSqlDatabase conexao, const QString& sql, const QVariantList& parametros,
              const std::function<void(const QSqlQuery&)>& linha) {
    const bool central = conexao.connectionName() == conexaoCentral().connectionName();
    const Dialeto& d = dialetoDe(conexao);
    if (central)
        Executa(conexao, d.instrucaoTempoLimite(0), {}, nullptr);
    estado().ultimaInstrucao = sql;
    GravaLogConsulta(sql);
    bool ok = false;
    {
        // The inner block destroys the query, and with it the open result, before the time limit
        // statement runs on the same connection.
        QSqlQuery q(conexao);
        q.setForwardOnly(true);
        // Decimals arrive as text instead of rounded doubles, so money values stay exact.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        ok = q.prepare(sql);
        if (ok) {
            for (const QVariant& p : parametros)
                q.addBindValue(p);
            ok = q.exec();
        }
        if (ok) {
            AnotaInstrucao(sql, QStringLiteral("LeLinhas"));
            while (q.next())
                linha(q);
        } else {
            // The failure is taken from the query, the time limit is restored, and only then the
            // error window opens, so the connection does not wait on the user.
            const Falha falha = falhaDeSql(q, QStringLiteral("Executa_Select"));
            if (central)
                Executa(conexao, d.instrucaoTempoLimite(60), {}, nullptr);
            TrataErro(falha, true, false);
            return false;
        }
    }
    if (central)
        Executa(conexao, d.instrucaoTempoLimite(60), {}, nullptr);
    return true;
}

// Leaves the time limit alone, since LeLinhas calls it to set that limit. `erro`, `resultado` and
// `afetadas` may be null; the last two are filled only on success.
bool Executa(QSqlDatabase conexao, const QString& sql, const QVariantList& parametros, QString* erro,
             ResultadoSql* resultado, int* afetadas) {
    GravaLogConsulta(sql);
    QSqlQuery q(conexao);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool ok = q.prepare(sql);
    if (ok) {
        for (const QVariant& p : parametros)
            q.addBindValue(p);
        ok = q.exec();
    }
    if (!ok) {
        if (erro)
            *erro = falhaDeSql(q).texto;
        return false;
    }
    AnotaInstrucao(sql, QStringLiteral("Executa"));
    // The affected count is taken before `resultado` reads the rows out of the query.
    if (afetadas)
        *afetadas = q.numRowsAffected();
    if (resultado)
        resultado->carrega(q);
    return true;
}

} // namespace tarimo::sped
