/*
 * Finds incoming invoices that have an NR_AUTORIZADOR although their series has TP_SR_NFE = 0, and
 * moves them to a series where it is 1. The two series lists offer the old and the new series,
 * BuscaNotasSerie reads the invoices of the old one, and GravaNovaSerie takes such rows and
 * updates them one by one. Each row carries the series it was read with, which the update uses to
 * find the invoice again and the log stores as the previous value.
 */
#include "sped/SerieEntrada.h"

#include "core/configuracao/Conexoes.h"
#include "core/dados/Dados.h"
#include "core/dados/Dialeto.h"
#include "sped/OcorrenciaCentral.h"

namespace tarimo {

namespace {

// The label of a series, such as "NF - 1" for ESPC "NF" and SERIE "1", joined by the dialect
// because databases differ in how they concatenate.
QString textoSerie(const Dialeto& d) {
    return d.concatena({QStringLiteral("S.ESPC"), QStringLiteral("' - '"), QStringLiteral("S.SERIE")});
}

// The list is cleared first, so a failed query leaves it empty; only the false result tells that
// apart from a search that found nothing.
bool leSeries(const QString& sql, const QVariantList& p, QList<SerieNf>& series) {
    series.clear();
    ResultadoSql r;
    Executa_Select(r, {}, {}, {}, {}, false, false, sql, false, ConexaoEscolhaCentral, p);
    if (!r.executado())
        return false;
    while (r.next())
        series << SerieNf{r.value(0).toInt(), r.value(1).toString().trimmed()};
    return true;
}

} // namespace

bool SeriesNaoEletronicasComChave(const FiltroSerie& f, QList<SerieNf>& series) {
    // Without branches the IN list would have no markers, so the answer is an empty list and
    // success, with no query run.
    if (f.filiais.isEmpty()) {
        series.clear();
        return true;
    }
    const Dialeto& d = dialetoDe(conexaoCentral());
    QVariantList p{f.de, f.ate};
    for (qint32 x : f.filiais)
        p << x;
    // The join yields a row per invoice, and DISTINCT reduces them to one per series. Values are
    // bound in marker order: two dates, then the branches, so 3 branches make 5 values.
    return leSeries(
        QStringLiteral("SELECT DISTINCT S.CD_NF_SERIE AS CD_NF_SERIE, ") + textoSerie(d) +
            QStringLiteral(" AS ESPECIE FROM EST_NF_ENT N INNER JOIN EST_NF_SERIE S ON S.CD_EMP = N.CD_EMP "
                           "AND S.CD_NF_SERIE = N.CD_NF_SERIE LEFT JOIN V_EST_NF_ENT_NFE E ON E.CD_EMP = "
                           "N.CD_EMP AND E.CD_FILIAL = N.CD_FILIAL AND E.CD_NF = N.CD_NF WHERE N.CD_EMP = 1 "
                           "AND E.NR_AUTORIZADOR IS NOT NULL AND S.TP_SR_NFE = 0 AND N.DT_ENT BETWEEN ? "
                           "AND ? AND N.CD_FILIAL IN (") +
            MarcadoresSql(f.filiais.size()) + QStringLiteral(") ORDER BY ESPECIE"),
        p, series);
}

bool SeriesEletronicas(QList<SerieNf>& series) {
    return leSeries(QStringLiteral("SELECT S.CD_NF_SERIE AS CD_NF_SERIE, ") + textoSerie(dialetoDe(conexaoCentral())) +
                        QStringLiteral(" AS ESPECIE FROM EST_NF_SERIE S WHERE S.TP_SR_NFE = 1 ORDER BY ESPECIE"),
                    {}, series);
}

// CD_FORN holds a client, supplier or branch code, depending on DEST_ORIG of the movement. All
// three tables are joined on it, so code 7 may match in each of them, and the CASE picks the name:
// with DEST_ORIG 2 it is RZ_FILIAL. The series is bound first, then the dates and the branches.
QString InstrucaoNotasSerie(const Dialeto&, qsizetype filiais) {
    return QStringLiteral(
               "SELECT N.CD_NF AS CD_NF, CASE WHEN M.DEST_ORIG = 1 THEN F.RZ_FORN WHEN M.DEST_ORIG = 2 THEN "
               "L.RZ_FILIAL "
               "WHEN M.DEST_ORIG = 0 THEN C.RZ_CLI ELSE 'SEM CLASSIFICAO DESTINATARIO' END AS NM_ORIG, N.CD_FILIAL AS "
               "CD_FILIAL, N.NR_NF AS NR_NF, N.VLR_NF AS VLR_NF, N.DT_ENT AS DT_ENT, E.NR_AUTORIZADOR AS "
               "NR_AUTORIZADOR, N.CD_FORN AS CD_FORN, N.CD_NF_SERIE AS CD_NF_SERIE FROM EST_NF_ENT N INNER JOIN "
               "EST_NF_SERIE S ON S.CD_EMP = N.CD_EMP AND S.CD_NF_SERIE = N.CD_NF_SERIE INNER JOIN GLB_MOV_OP M ON "
               "M.CD_MOV_OP = N.CD_NT_MOV LEFT JOIN V_EST_NF_ENT_NFE E ON E.CD_EMP = N.CD_EMP AND E.CD_FILIAL = "
               "N.CD_FILIAL AND E.CD_NF = N.CD_NF LEFT JOIN PG_FORN F ON F.CD_EMP = N.CD_EMP AND F.CD_FORN = N.CD_FORN "
               "LEFT JOIN PRC_FILIAL L ON L.CD_EMP = N.CD_EMP AND L.CD_FILIAL = N.CD_FORN LEFT JOIN RC_CLI C ON "
               "C.CD_EMP = N.CD_EMP AND C.CD_CLI = N.CD_FORN WHERE E.NR_AUTORIZADOR IS NOT NULL AND S.TP_SR_NFE = 0 "
               "AND N.CD_EMP = 1 AND N.CD_NF_SERIE = ? AND N.DT_ENT BETWEEN ? AND ? AND N.CD_FILIAL IN (") +
           MarcadoresSql(filiais) + QStringLiteral(") ORDER BY N.CD_FILIAL, N.NR_NF, N.CD_NF");
}

// The old series is part of the condition, so an invoice whose series changed after the search
// matches no row. Bind the new series, the branch, the invoice, then the old series.
QString InstrucaoAtualizaSerie() {
    return QStringLiteral("UPDATE EST_NF_ENT SET CD_NF_SERIE = ? WHERE CD_EMP = 1 AND CD_FILIAL = ? AND CD_NF = ? AND "
                          "CD_NF_SERIE = ?");
}

BuscaSerie BuscaNotasSerie(const FiltroSerie& f, qint32 serie) {
    BuscaSerie b;
    // Here a filter without branches returns with ok false, just like a failed query; ok true with
    // no rows means that nothing was found.
    if (f.filiais.isEmpty())
        return b;
    QVariantList p{serie, f.de, f.ate};
    for (qint32 x : f.filiais)
        p << x;
    ResultadoSql r;
    Executa_Select(r, {}, {}, {}, {}, false, false, InstrucaoNotasSerie(dialetoDe(conexaoCentral()), f.filiais.size()),
                   false, ConexaoEscolhaCentral, p);
    if (!r.executado())
        return b;
    while (r.next()) {
        NotaSerie n;
        n.cdNf = r.value(QStringLiteral("CD_NF")).toInt();
        n.filial = r.value(QStringLiteral("CD_FILIAL")).toInt();
        n.numero = r.value(QStringLiteral("NR_NF")).toInt();
        n.valor = Dinheiro::deVariant(r.value(QStringLiteral("VLR_NF"))).value_or(Dinheiro());
        n.data = r.value(QStringLiteral("DT_ENT")).toDate();
        n.chave = r.value(QStringLiteral("NR_AUTORIZADOR")).toString().trimmed();
        n.codigoParticipante = r.value(QStringLiteral("CD_FORN")).toInt();
        QString nome = r.value(QStringLiteral("NM_ORIG")).toString();
        nome.remove(QLatin1Char('\t'));
        // When the join found no name, only the code remains, as in " - 42".
        n.destinatario = nome.trimmed() + QStringLiteral(" - ") + QString::number(n.codigoParticipante);
        n.serie = r.value(QStringLiteral("CD_NF_SERIE")).toInt();
        b.linhas << n;
    }
    b.ok = true;
    return b;
}

// Accepts " 12 " as 12 and refuses an empty text, "12a", "0", "-3" or a number too large for int
// before any query. A failed query gets a message of its own, so it is not mistaken for an invalid
// series.
std::optional<QString> RecusaNovaSerie(const QString& codigo) {
    const QString t = codigo.trimmed();
    bool ok = false;
    const int c = t.toInt(&ok);
    if (t.isEmpty() || !ok || c <= 0)
        return MsgNovaSerieInvalida;
    ResultadoSql r;
    ExecutaConsulta(r, QStringLiteral("SELECT TP_SR_NFE FROM EST_NF_SERIE WHERE CD_NF_SERIE = ?"), {c});
    if (!r.executado())
        return MsgTransacaoNaoEfetuada;
    // A null TP_SR_NFE reads as 0 and is refused like an unknown code.
    if (!r.next() || r.value(0).toInt() != 1)
        return MsgNovaSerieInvalida;
    return std::nullopt;
}

QList<ResultadoOcorrencia> GravaNovaSerie(const QList<NotaSerie>& linhas, qint32 novaSerie, qint32 usuario,
                                          const std::function<void(int)>& progresso) {
    QList<ResultadoOcorrencia> rs;
    // One result per row is prepared in advance, with the same index as linhas, so the caller gets
    // a full list even when nothing is written.
    for (int i = 0; i < linhas.size(); ++i) {
        ResultadoOcorrencia r;
        r.linha = i;
        r.filial = linhas[i].filial;
        r.numero = QString::number(linhas[i].numero);
        rs << r;
    }
    // Gives every row the same reason; used only before the first write, so no row has been
    // changed and progresso has not been called.
    auto falhaTodas = [&](const QString& motivo) {
        for (ResultadoOcorrencia& r : rs)
            r.motivo = motivo;
        return rs;
    };
    if (const auto recusa = RecusaNovaSerie(QString::number(novaSerie)))
        return falhaTodas(*recusa);
    // Read once, so all log rows of this save share the same date. The text goes into the INSERT
    // as it is, not as a bound value.
    const QString hoje = DataCadastroServidor();
    if (hoje.isEmpty())
        return falhaTodas(MsgTransacaoNaoEfetuada);
    for (int i = 0; i < linhas.size(); ++i) {
        const NotaSerie& n = linhas[i];
        // Declared outside the lambda because it is needed after GravaOcorrencia has returned.
        bool semLog = false;
        rs[i].motivo = GravaOcorrencia([&](PassosOcorrencia& o) {
            // With n.serie 3 and novaSerie 8, the invoice goes to 8 only where it still has 3, and
            // the log then gets 3 as before and 8 as new. If this step fails, no log is tried.
            if (!o.exigeUma(InstrucaoAtualizaSerie(), {novaSerie, n.filial, n.cdNf, n.serie}))
                return false;
            // the log may fail without undoing the change: reported apart
            semLog = !o.tolerado([&] {
                return o.executa(
                    QStringLiteral("INSERT INTO EST_NF_ALT_SERIE (CD_EMP, CD_FILIAL, CD_NF, "
                                   "CD_SERIE_ANTES, CD_SERIE_NOVA, TIPO, CD_USU, DT_CAD) VALUES (1, ?, ?, ?, "
                                   "?, 0, ?, ") +
                        hoje + QStringLiteral(")"),
                    {n.filial, n.cdNf, n.serie, novaSerie, usuario});
            });
            // Asked after the log attempt, so that a true answer fails the row instead of passing
            // as a mere missing log.
            if (o.perdida())
                return false;
            // A reason left by the tolerated step must not remain, since an empty text is what
            // marks the row as saved below.
            o.motivo.clear();
            return true;
        });
        // Must be set before the next step, which puts a message on a saved row too: read gravado,
        // not an empty motivo, to know whether a row was written.
        rs[i].gravado = rs[i].motivo.isEmpty();
        if (rs[i].gravado && semLog)
            rs[i].motivo = MsgGravadoSemLog;
        // Counts rows handled, including those that failed.
        if (progresso)
            progresso(i + 1);
    }
    return rs;
}

} // namespace tarimo
