/*
 * Finds the days on which a cash desk sold without a summary map, and writes those maps. The
 * search lists branch, day and cash desk with their totals. The save groups the days into one
 * chain per branch and cash desk, and gravaCadeia writes each chain in its own transaction, so one
 * chain's failure leaves the others alone. Within a chain each map starts from the closing
 * counters and grand total of the map before it, so the days must be handled in date order. Days
 * that could not be written come back with a reason, which the final message lists.
 */
#include "sped/MapasResumo.h"

#include <QMap>
#include <QSqlQuery>
#include <algorithm>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/dados/Dados.h"
#include "core/dados/ProximoRegistroLock.h"
#include "core/dados/Transacao.h"
#include "core/erros/TrataErro.h"
#include "core/dados/FormasSqlServer.h"

namespace tarimo {

namespace {

const QString Origem = QStringLiteral("GravaMapasNaoGravados");
// A day with exactly 36 rates is still written; the 37th makes the day fail and ends its chain.
constexpr int MaximoAliquotas = 36;

// Gives the placeholders for n bound values, 3 becoming "?,?,?". Zero gives an empty text, which
// would leave an invalid "IN ()", so callers must have at least one value.
QString marcadores(qsizetype n) {
    QStringList m;
    for (qsizetype i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(QLatin1Char(','));
}

// Goes through text and cuts at the decimal point, so a numeric column read as "123.00" gives 123.
// Null or non-numeric values give 0.
qint64 inteiro(const QVariant& v) {
    const QString t = v.toString().trimmed();
    return t.section(QLatin1Char('.'), 0, 0).toLongLong();
}

// A value that cannot be read as money becomes the default amount instead of an error.
Dinheiro dinheiro(const QVariant& v) {
    return Dinheiro::deVariant(v).value_or(Dinheiro());
}

// Accepts a date, a date with time, or ISO text, whose first ten characters are the date. Other
// text gives an invalid QDate.
QDate data(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// The last map known for the cash desk: the previous day's continuity.
struct Continuidade {
    // Tells a real previous map from the default, whose zero counters would otherwise look like
    // valid continuity.
    bool existe = false;
    qint64 reinicio = 0, cooFinal = 0, reducaoZ = 0;
    Dinheiro gtFinal;
};

// What the view gives for one day: the totals of its first row and the rates.
struct DiaView {
    qint64 cooFinal = 0;
    Dinheiro bruta, descontos, cancelamentos, contabil, icms, isentas, naoIncidencia, substituicao;
    // Kept in the order of the view's rows, ascending by rate; the position is later saved as
    // CD_TOTALIZADOR_PARCIAL.
    QList<std::pair<Dinheiro, Dinheiro>> aliquotas; // rate, base (both above zero)
    // Set by the first row of the day. A day missing from the view yields a default DiaView with
    // this still false.
    bool lido = false;
};

// One map ready to be written: the counters worked out from the chain, plus a copy of the day's
// view totals.
struct Mapa {
    qint32 ctr = 0;
    QDate dia;
    qint64 reducaoZ = 0, cooInicial = 0, cooFinal = 0, reinicio = 0;
    Dinheiro gtInicial, gtFinal;
    DiaView v;
};

// The order must match the values appended to linhasMapa in gravaCadeia. DT_CAD has to stay last
// because it is filled by the final SQL expression and not by a bound value. That leaves 24 bound
// values a row, so 80 rows use 1920 parameters.
const QStringList ColunasMapa{
    QStringLiteral("CD_EMP"),          QStringLiteral("CD_FILIAL"),       QStringLiteral("CD_CTR"),
    QStringLiteral("CD_CX"),           QStringLiteral("DT_ECF"),          QStringLiteral("CONT_RED_Z"),
    QStringLiteral("CONT_ORD_OP_INI"), QStringLiteral("CONT_ORD_OP_FIN"), QStringLiteral("VLR_GT_INI"),
    QStringLiteral("VLR_GT_FIN"),      QStringLiteral("VLR_VEND_BRUTA"),  QStringLiteral("VLR_DESC"),
    QStringLiteral("VLR_CANC"),        QStringLiteral("VLR_CONTAB"),      QStringLiteral("VLR_ICMS"),
    QStringLiteral("VLR_ISENTAS"),     QStringLiteral("VLR_N_TRIB"),      QStringLiteral("VLR_BASE_ICMS_SUBS"),
    QStringLiteral("CD_USU"),          QStringLiteral("CONT_REINICIO"),   QStringLiteral("COO_REDUCAO_Z"),
    QStringLiteral("VLR_ISSQN"),       QStringLiteral("VLR_DESC_ISSQN"),  QStringLiteral("VLR_CANCEL_ISSQN"),
    QStringLiteral("DT_CAD")};

// All seven are bound, in the order of the values appended to linhasComplemento.
const QStringList ColunasComplemento{QStringLiteral("CD_EMP"),      QStringLiteral("CD_FILIAL"),
                                     QStringLiteral("CD_CTR"),      QStringLiteral("TX_ICMS"),
                                     QStringLiteral("BASE_CALC"),   QStringLiteral("CD_TOTALIZADOR_PARCIAL"),
                                     QStringLiteral("TIPO_IMPOSTO")};

// Rows per insert statement: SQL Server takes at most 2100 parameters.
constexpr int LinhasPorInsert = 80;

// Multi-row inserts of the prepared rows; the failure when one fails.
std::optional<Falha> insereLinhas(QSqlDatabase c, const QString& tabela, const QStringList& colunas,
                                  const QList<QVariantList>& linhas, const QString& expressaoFinal) {
    // A non-empty expressaoFinal fills the last column and goes into the SQL as it stands, so it
    // must already be a valid SQL expression. Each row then carries one bound value less than
    // there are columns.
    const qsizetype nBind = colunas.size() - (expressaoFinal.isEmpty() ? 0 : 1);
    // With 200 rows this runs three statements, of 80, 80 and 40 rows. An empty list runs none and
    // counts as success, as for maps without rates.
    for (qsizetype inicio = 0; inicio < linhas.size(); inicio += LinhasPorInsert) {
        const qsizetype fim = std::min<qsizetype>(linhas.size(), inicio + LinhasPorInsert);
        QString linha = QLatin1Char('(') + marcadores(nBind);
        if (!expressaoFinal.isEmpty())
            linha += QLatin1Char(',') + expressaoFinal;
        linha += QLatin1Char(')');
        QStringList valores;
        for (qsizetype i = inicio; i < fim; ++i)
            valores << linha;
        const QString sql = QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (") +
                            colunas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ") +
                            valores.join(QStringLiteral(", "));
        // Recorded before prepare, so that after a failure the state still holds the statement
        // that failed.
        estado().ultimaInstrucao = sql;
        GravaLogConsulta(sql);
        QSqlQuery q(c);
        if (!q.prepare(sql))
            return falhaDeSql(q, Origem);
        // Placeholders are positional: the values must be bound row by row, in column order.
        for (qsizetype i = inicio; i < fim; ++i)
            for (const QVariant& v : linhas[i])
                q.addBindValue(v);
        if (!q.exec())
            return falhaDeSql(q, Origem);
        AnotaInstrucao(sql, Origem);
    }
    return std::nullopt;
}

QString textoDia(const QDate& d) {
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// One cash desk's chain of days in one transaction. Returns the maps written;
// fills `naoGravados`. `repetir` is set when the user asked to run it again.
int gravaCadeia(qint16 filial, qint16 caixa, const QList<QDate>& dias, const QString& dataCadastro,
                QList<MapaNaoGravado>& naoGravados, bool& repetir) {
    repetir = false;
    QSqlDatabase c = conexaoCentral();
    // Reports the whole chain under one reason and returns 0, so that callers can return its
    // result directly as the number of maps written.
    auto todosFalham = [&](const QString& motivo) {
        for (const QDate& d : dias)
            naoGravados.append({filial, caixa, d, motivo});
        return 0;
    };
    // Rolls back before calling TrataErro, so the transaction is not left open while the error is
    // handled. On a repeat it reports no days, since the caller runs the whole chain again.
    // Otherwise all days fail, with the first line of the error text as the reason.
    auto falhaBanco = [&](const Falha& f, Transacao& t) {
        t.desfaz();
        if (TrataErro(f, true, true, true)) {
            repetir = true;
            return 0;
        }
        return todosFalham(QStringLiteral("falha ao gravar (%1)").arg(f.texto.section(QLatin1Char('\n'), 0, 0)));
    };

    Transacao t(c);
    if (!t.iniciada())
        return falhaBanco(t.falha(), t);

    Falha f;
    // Taken inside the transaction: the codes of the whole chain count up from this one.
    const auto primeiroCodigo = ProximoRegistroTravado(c, QStringLiteral("PDV_MAPA_RESUMO"), QStringLiteral("CD_CTR"),
                                                       QStringLiteral("CD_EMP = ? AND CD_FILIAL = ?"), {1, filial}, &f);
    if (!primeiroCodigo)
        return falhaBanco(f, t);

    // The maps already there from the one before the first day to the last
    // day: the continuity of the first day and any map made after the search.
    ResultadoSql existentes;
    // The lower bound is the latest map before the first day, or the first day itself when there
    // is none. For days 5 and 7 with an earlier map on day 2, it reads days 2 to 7, including a
    // map on day 6 that day 7 must continue from.
    const QString sqlExistentes = QStringLiteral(
        "SELECT DT_ECF, CONT_REINICIO, CONT_ORD_OP_FIN, VLR_GT_FIN, CONT_RED_Z FROM PDV_MAPA_RESUMO "
        "WHERE CD_EMP = 1 AND CD_FILIAL = ? AND CD_CX = ? AND DT_ECF <= ? AND DT_ECF >= "
        "COALESCE((SELECT MAX(DT_ECF) FROM PDV_MAPA_RESUMO WHERE CD_EMP = 1 AND CD_FILIAL = ? AND CD_CX = ? "
        "AND DT_ECF < ?), ?) ORDER BY DT_ECF, CD_CTR");
    Executa_Select(existentes, {}, {}, {}, {}, false, true, sqlExistentes, false, ConexaoEscolhaCentral,
                   {filial, caixa, dias.last(), filial, caixa, dias.first(), dias.first()});
    if (!existentes.executado()) {
        t.desfaz();
        return todosFalham(QStringLiteral("falha ao ler os mapas do caixa"));
    }
    QMap<QDate, Continuidade> mapas;
    while (existentes.next()) {
        Continuidade k;
        k.existe = true;
        k.reinicio = inteiro(existentes.value(1));
        k.cooFinal = inteiro(existentes.value(2));
        k.gtFinal = dinheiro(existentes.value(3));
        k.reducaoZ = inteiro(existentes.value(4));
        // Rows come ordered by date and CD_CTR, so if a day has several maps the one with the
        // highest code replaces the others.
        mapas.insert(data(existentes.value(0)), k);
    }

    ResultadoSql view;
    // The order follows the placeholders of InstrucaoLeituraMapaView: branch, cash desk, then the
    // days.
    QVariantList parametros{filial, caixa};
    for (const QDate& d : dias)
        parametros << d;
    Executa_Select(view, {}, {}, {}, {}, true, true, InstrucaoLeituraMapaView(dias.size()), false,
                   ConexaoEscolhaCentral, parametros);
    if (!view.executado()) {
        t.desfaz();
        return todosFalham(QStringLiteral("falha ao ler o movimento de vendas"));
    }
    QMap<QDate, DiaView> porDia;
    while (view.next()) {
        DiaView& dv = porDia[data(view.value(QStringLiteral("DT_MOV")))];
        // The view can give several rows for a day, one per rate; the day totals are taken from
        // the first only and are not summed.
        if (!dv.lido) {
            dv.lido = true;
            dv.cooFinal = inteiro(view.value(QStringLiteral("COO_FINAL")));
            dv.bruta = dinheiro(view.value(QStringLiteral("VLR_VENDA_BRUTA")));
            dv.descontos = dinheiro(view.value(QStringLiteral("VLR_DESCONTOS")));
            dv.cancelamentos = dinheiro(view.value(QStringLiteral("VLR_CANCELAMENTOS")));
            dv.contabil = dinheiro(view.value(QStringLiteral("VLR_CONTAB")));
            dv.icms = dinheiro(view.value(QStringLiteral("VLR_IMPOSTO")));
            dv.isentas = dinheiro(view.value(QStringLiteral("VLR_ISENTAS")));
            dv.naoIncidencia = dinheiro(view.value(QStringLiteral("VLR_N_INCIDENCIA")));
            dv.substituicao = dinheiro(view.value(QStringLiteral("VLR_SUBST_TRIB")));
        }
        // Read from every row, the first included. Rows with a zero rate or a zero base add no
        // complement line and do not count towards MaximoAliquotas.
        const Dinheiro taxa = dinheiro(view.value(QStringLiteral("TX_ICMS_IT")));
        const Dinheiro base = dinheiro(view.value(QStringLiteral("VLR_TOT_BASE")));
        if (taxa > Dinheiro() && base > Dinheiro())
            dv.aliquotas.append({taxa, base});
    }

    // Build the chain in memory, in date order; a day that cannot be built
    // ends it, since the later days would continue from it.
    QList<Mapa> novos;
    qint32 ctr = *primeiroCodigo;
    for (qsizetype i = 0; i < dias.size(); ++i) {
        const QDate dia = dias[i];
        QString motivo;
        // Skips the day without ending the chain: the existing map is already in `mapas`, so later
        // days can continue from it.
        if (mapas.contains(dia)) {
            naoGravados.append({filial, caixa, dia, QStringLiteral("mapa já gravado por outra estação")});
            continue;
        }
        const DiaView dv = porDia.value(dia);
        if (!dv.lido)
            motivo = QStringLiteral("sem movimento de vendas para o mapa");
        else if (dv.aliquotas.size() > MaximoAliquotas)
            motivo = QStringLiteral("mais de %1 alíquotas de ICMS no dia").arg(MaximoAliquotas);
        // With days 3, 4 and 5 and no sales movement on day 4, day 3 is still written, while 4 and
        // 5 are reported. The later days are listed here because the loop stops.
        if (!motivo.isEmpty()) {
            naoGravados.append({filial, caixa, dia, motivo});
            for (qsizetype j = i + 1; j < dias.size(); ++j)
                naoGravados.append(
                    {filial, caixa, dias[j], QStringLiteral("depende do mapa de %1, não gravado").arg(textoDia(dia))});
            break;
        }
        Continuidade anterior;
        auto it = mapas.lowerBound(dia); // first >= dia: the one before is the previous map
        if (it != mapas.begin())
            anterior = std::prev(it).value();
        Mapa m;
        // Codes are used up only by maps that are built: starting at 50, two maps get 50 and 51
        // even if a day between them was skipped.
        m.ctr = ctr++;
        m.dia = dia;
        m.v = dv;
        // If the previous map closed at COO 300, grand total 1000.00 and reduction 41, this one
        // opens at 301, 1000.00 and 42. Without a previous map all of these stay at zero.
        if (anterior.existe) {
            m.reinicio = anterior.reinicio;
            m.cooInicial = anterior.cooFinal + 1;
            m.gtInicial = anterior.gtFinal;
            m.reducaoZ = anterior.reducaoZ + 1;
        }
        m.cooFinal = dv.cooFinal;
        // The grand total accumulates gross sales: opening at 1000.00 with 250.00 sold closes at
        // 1250.00. Discounts and cancellations are not taken off.
        m.gtFinal = m.gtInicial + dv.bruta;
        novos.append(m);
        // Makes this day the previous map of the next one. The middle three fields share one type,
        // so swapping them would compile and corrupt the chain; keep the order of Continuidade.
        Continuidade k{true, m.reinicio, m.cooFinal, m.reducaoZ, m.gtFinal};
        mapas.insert(dia, k);
    }
    // Nothing to insert; the reasons are already in `naoGravados`, so only the transaction is left
    // to end.
    if (novos.isEmpty()) {
        t.desfaz();
        return 0;
    }

    QList<QVariantList> linhasMapa, linhasComplemento;
    const QVariant usuario = estado().cdUsu;
    const Dinheiro zero;
    for (const Mapa& m : novos) {
        linhasMapa.append({1,
                           filial,
                           m.ctr,
                           caixa,
                           m.dia,
                           m.reducaoZ,
                           m.cooInicial,
                           m.cooFinal,
                           m.gtInicial.paraSql(),
                           m.gtFinal.paraSql(),
                           m.v.bruta.paraSql(),
                           m.v.descontos.paraSql(),
                           m.v.cancelamentos.paraSql(),
                           m.v.contabil.paraSql(),
                           m.v.icms.paraSql(),
                           m.v.isentas.paraSql(),
                           m.v.naoIncidencia.paraSql(),
                           m.v.substituicao.paraSql(),
                           usuario,
                           m.reinicio,
                           m.cooFinal + 1,
                           zero.paraSql(),
                           zero.paraSql(),
                           zero.paraSql()});
        // One complement line per rate, tied to its map by m.ctr and numbered from 0 within the
        // map.
        for (qsizetype i = 0; i < m.v.aliquotas.size(); ++i)
            linhasComplemento.append(
                {1, filial, m.ctr, m.v.aliquotas[i].first.paraSql(), m.v.aliquotas[i].second.paraSql(), int(i), 0});
    }
    // Maps and complements share the transaction, so a failure in either insert undoes both.
    if (auto falha = insereLinhas(c, QStringLiteral("PDV_MAPA_RESUMO"), ColunasMapa, linhasMapa, dataCadastro))
        return falhaBanco(*falha, t);
    if (auto falha = insereLinhas(c, QStringLiteral("PDV_MAPA_RESUMO_CPL"), ColunasComplemento, linhasComplemento, {}))
        return falhaBanco(*falha, t);
    // The maps count as written only after the commit; if it fails, the user may repeat the chain,
    // or all its days are reported.
    if (!t.confirma()) {
        if (TrataErro(t.falha(), true, true, true)) {
            repetir = true;
            return 0;
        }
        return todosFalham(QStringLiteral("falha ao confirmar a transação"));
    }
    return int(novos.size());
}

} // namespace

// The left join with "M.CD_FILIAL IS NULL" keeps only sales that have no map for the same company,
// branch, day and cash desk. Bind the start date, the end date and then the branches.
QString InstrucaoMapasNaoGravados(qsizetype quantidadeFiliais) {
    return QStringLiteral(
               "SELECT V.CD_FILIAL, V.DT_VD, V.CD_CX, SUM(V.VLR_VD) AS VLR_VENDA, SUM(V.VLR_DESC_ITENS) AS VLR_DESC "
               "FROM PDV_VD V LEFT JOIN PDV_MAPA_RESUMO M ON M.CD_EMP = V.CD_EMP AND M.CD_FILIAL = V.CD_FILIAL "
               "AND M.DT_ECF = V.DT_VD AND M.CD_CX = V.CD_CX "
               "WHERE V.DT_VD >= ? AND V.DT_VD <= ? AND V.CD_FILIAL IN (") +
           marcadores(quantidadeFiliais) +
           QStringLiteral(") AND M.CD_FILIAL IS NULL AND V.CD_EMP = 1 "
                          "GROUP BY V.CD_FILIAL, V.DT_VD, V.CD_CX ORDER BY V.CD_FILIAL, V.DT_VD, V.CD_CX");
}

// The order by rate decides the numbering of the complement lines, so changing it changes what is
// saved.
QString InstrucaoLeituraMapaView(qsizetype quantidadeDias) {
    return QStringLiteral("SELECT DT_MOV, COO_FINAL, VLR_VENDA_BRUTA, VLR_DESCONTOS, VLR_CANCELAMENTOS, VLR_CONTAB, "
                          "VLR_IMPOSTO, VLR_ISENTAS, VLR_N_INCIDENCIA, VLR_SUBST_TRIB, TX_ICMS_IT, VLR_TOT_BASE "
                          "FROM V_PDV_VD_MAPA_RESUMO_CX WHERE CD_EMP = 1 AND CD_FILIAL = ? AND CD_CX = ? "
                          "AND DT_MOV IN (") +
           marcadores(quantidadeDias) + QStringLiteral(") ORDER BY DT_MOV, TX_ICMS_IT");
}

// The list is emptied first, so a failed read leaves no old rows behind. False means the query did
// not run; no branches, or no missing maps, is true with an empty list.
bool BuscaMapasNaoGravados(const QDate& de, const QDate& ate, const QList<qint32>& filiais, QList<DiaSemMapa>& dias) {
    dias.clear();
    if (filiais.isEmpty())
        return true;
    QVariantList parametros{de, ate};
    for (qint32 f : filiais)
        parametros << f;
    ResultadoSql r;
    Executa_Select(r, {}, {}, {}, {}, true, true, InstrucaoMapasNaoGravados(filiais.size()), false,
                   ConexaoEscolhaCentral, parametros);
    if (!r.executado())
        return false;
    // Discounts (column 4) go in before sales (column 3) because DiaSemMapa holds them in that
    // order. Both are of one type, so a swap would go unnoticed by the compiler.
    while (r.next())
        dias.append({qint16(inteiro(r.value(0))), data(r.value(1)), qint16(inteiro(r.value(2))), dinheiro(r.value(4)),
                     dinheiro(r.value(3))});
    return true;
}

// Days with an invalid date or without sales above zero are left out silently: they appear neither
// as written nor as failed. The result's `gravados` adds up the chains, and `progresso` may be
// empty.
ResultadoMapas GravaMapasNaoGravados(const QList<DiaSemMapa>& dias, const std::function<void(int)>& progresso) {
    ResultadoMapas resultado;
    // branch and cash desk -> days in order, sales above zero only
    QMap<std::pair<qint16, qint16>, QList<QDate>> cadeias;
    for (const DiaSemMapa& d : dias)
        if (d.vendas > Dinheiro() && d.dia.isValid())
            cadeias[{d.filial, d.caixa}].append(d.dia);
    if (cadeias.isEmpty())
        return resultado;
    // Read once, so all maps of this save carry the same DT_CAD. Without it no chain is started
    // and every day is reported.
    const QString dataCadastro = DataServidor();
    if (dataCadastro.isEmpty()) {
        for (auto it = cadeias.cbegin(); it != cadeias.cend(); ++it)
            for (const QDate& d : it.value())
                resultado.naoGravados.append(
                    {it.key().first, it.key().second, d, QStringLiteral("data do servidor não lida")});
        return resultado;
    }
    int feitos = 0;
    for (auto it = cadeias.begin(); it != cadeias.end(); ++it) {
        QList<QDate>& lista = it.value();
        // gravaCadeia takes the first and last entries as the limits of its period and builds each
        // day on the earlier ones, so the list must be sorted. Repeated days are removed, or the
        // second would be reported as already saved.
        std::sort(lista.begin(), lista.end());
        lista.erase(std::unique(lista.begin(), lista.end()), lista.end());
        resultado.tentou = true;
        bool repetir = false;
        // Runs the whole chain again for as long as the user asks; an attempt to be repeated
        // returns 0, so no map is counted twice.
        do
            resultado.gravados +=
                gravaCadeia(it.key().first, it.key().second, lista, dataCadastro, resultado.naoGravados, repetir);
        while (repetir);
        // Counts days dealt with, written or not: chains of 3 and 2 days report 3 and then 5.
        feitos += int(lista.size());
        if (progresso)
            progresso(feitos);
    }
    return resultado;
}

// Saves a single day through the same path. The sale of one cent is there only to pass the filter
// on sales above zero; the amounts written come from the view. False also when the day already has
// a map.
bool GravaMapaResumoPelaBaseDeDados(const QDate& dtMov, qint16 nrCaixa, qint16 cdFilial) {
    const ResultadoMapas r =
        GravaMapasNaoGravados({DiaSemMapa{cdFilial, dtMov, nrCaixa, Dinheiro(), Dinheiro::deCentavos(1)}});
    return r.gravados == 1;
}

// Chosen from the two results: no failed day is success, even if nothing needed writing; failures
// with no map written give Nenhum, and failures beside written maps give Parcial.
MensagemMapas MensagemGravacaoMapas(const ResultadoMapas& resultado) {
    if (resultado.naoGravados.isEmpty())
        return {MensagemMapas::Tipo::Sucesso, QStringLiteral("Mapa(s) resumo gerado(s) com sucesso.")};
    QStringList linhas;
    // Branch and cash desk are padded to three digits, 7 becoming 007. The day and the reason go
    // in through one arg call, so a percent sign inside an error text is not taken for a
    // placeholder.
    for (const MapaNaoGravado& n : resultado.naoGravados)
        linhas << QStringLiteral("Filial %1, caixa %2, dia %3: %4")
                      .arg(n.filial, 3, 10, QLatin1Char('0'))
                      .arg(n.caixa, 3, 10, QLatin1Char('0'))
                      .arg(textoDia(n.dia), n.motivo);
    if (resultado.gravados == 0)
        return {MensagemMapas::Tipo::Nenhum,
                QStringLiteral("Transação não efetuada!\n") + linhas.join(QLatin1Char('\n'))};
    return {MensagemMapas::Tipo::Parcial, QStringLiteral("%1 mapa(s) gravado(s); %2 não gravado(s):\n")
                                                  .arg(resultado.gravados)
                                                  .arg(resultado.naoGravados.size()) +
                                              linhas.join(QLatin1Char('\n'))};
}

} // namespace tarimo
