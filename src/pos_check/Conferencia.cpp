/*
 * Compares what a store's cash desks recorded with what the head office holds, and builds the
 * rows, totals and colour marks of each conference tab. PeriodoConferencia::le fills a private
 * Dados: the store's statements go out in one request, the head office is then read for the lists
 * that came back with rows, and the rows are split in memory by cash desk and day. The const
 * builders fiscal, naoFiscal, recebimentos and receitas run no SQL, so a successful le must come
 * before them. The Confere functions do check, read and build for one desk's day; customer credit
 * has its own pair of statements instead. Column positions are a contract shared by FormatoAba,
 * the builders and the totals.
 */
#include "pos_check/Conferencia.h"

#include <QHash>
#include <QSet>
#include <QVariantList>
#include <algorithm>
#include <atomic>
#include <tuple>
#include <utility>

#include "core/dados/Dados.h"

namespace tarimo {

namespace {

// Process-wide count of statements, never reset. Atomic, so readings on different threads can add
// to it without a lock.
std::atomic<qint64> contador{0};

// Every read of the engine goes through here: one statement, counted.
// false when it failed (the data-access layer has reported it).
bool le(ResultadoSql& r, const QString& sql, const QVariantList& parametros, bool loja) {
    // Counted before it runs, so a statement that fails is in the count as well.
    ++contador;
    ExecutaConsulta(r, sql, parametros, loja ? ConexaoEscolhaLoja : ConexaoEscolhaCentral);
    return r.executado();
}

// Day/month/two-digit year, so 5 March 2024 shows as "05/03/24". A null or invalid date gives an
// empty cell, because QDate formats an invalid date as an empty string.
QString data(const QVariant& v) {
    return v.toDate().toString(QStringLiteral("dd/MM/yy"));
}
// Pads with zeros on the left up to a minimum width: 123 at width 7 gives "0000123". A longer
// number is shown whole, not cut, and a null counts as 0 and gives all zeros.
QString digitos(const QVariant& v, int largura) {
    return QStringLiteral("%1").arg(v.toLongLong(), largura, 10, QLatin1Char('0'));
}
// A value that cannot be read as money becomes the default Dinheiro, so one bad cell does not stop
// the whole list.
Dinheiro dinheiro(const QVariant& v) {
    return Dinheiro::deVariant(v).value_or(Dinheiro());
}
// Unlike digitos, a null stays an empty cell here, which keeps "no value" apart from a real 0.
QString inteiro(const QVariant& v) {
    return v.isNull() ? QString() : QString::number(v.toLongLong());
}
// Any non-zero status counts as cancelled. A null converts to 0 and so counts as not cancelled.
bool cancelado(const QVariant& st) {
    return st.toInt() != 0;
}

// Sum of the cells of a column, read back from their shown text.
Dinheiro somaColuna(const QList<LinhaConferencia>& linhas, int coluna) {
    // Because it adds the shown text and not the database value, a total agrees with what the user
    // sees: a cancelled coupon, whose cell is blanked to the default Dinheiro, does not add its
    // original value.
    Dinheiro s;
    for (const LinhaConferencia& l : linhas) {
        // value() gives an empty string when the row has fewer cells than the column index, and
        // such a row is skipped.
        const QString t = l.celulas.value(coluna).trimmed();
        if (!t.isEmpty())
            s += Dinheiro::dePtBr(t).value_or(Dinheiro());
    }
    return s;
}

// Each total pairs a name with a column index into celulas, so moving a cell in a builder means
// changing the index passed here. An empty list gets no totals at all, not totals of zero.
ResultadoLista comTotais(ResultadoLista r, QList<std::pair<QString, int>> totais) {
    if (r.linhas.isEmpty())
        return r;
    for (const auto& [nome, coluna] : totais)
        r.totais << TotalConferencia{nome, nome, coluna, somaColuna(r.linhas, coluna)};
    return r;
}

// The head office's view of one coupon (fiscal or non-fiscal), as the
// per-coupon look-up of the window gave it.
struct CupomMatriz {
    // The defaults double as the "not found" coupon: the builders use a default CupomMatriz when
    // the look-up misses, and its code 0 and empty UUIDs then lead to the missing texts.
    Dinheiro valor;
    bool cancelado = false;
    qint64 codigo = 0; // head-office sale code (fiscal) or control code (non-fiscal)
    QString uuidCupons;
    QString uuidTarimo;
    // True when the coupon has a matching row in the pending table; the builders paint such a row
    // red.
    bool pendente = false;
};

// The day is part of the key because a period can hold the same coupon number on different days.
// The cash desk is left to the outer hash that holds one MapaCupons per desk.
struct ChaveCupom {
    qint64 numero;
    QDate dia;
    friend bool operator==(const ChaveCupom&, const ChaveCupom&) = default;
};
// Must hash the same fields that operator== compares, otherwise equal keys could land in different
// buckets and look-ups would miss.
size_t qHash(const ChaveCupom& c, size_t semente = 0) {
    return qHashMulti(semente, c.numero, c.dia);
}

using MapaCupons = QHash<ChaveCupom, CupomMatriz>;

// One cash desk's day inside a store's period.
struct ChaveCaixaDia {
    qint32 caixa;
    QDate dia;
    friend bool operator==(const ChaveCaixaDia&, const ChaveCaixaDia&) = default;
};
size_t qHash(const ChaveCaixaDia& c, size_t semente = 0) {
    return qHashMulti(semente, c.caixa, c.dia);
}

using LinhasSql = QList<QVariantList>;

// What is read: one cash desk's day (the window, with its coupon range) or
// every cash desk of the branch over a period (the batch). Both read through
// the same statements, the cash desk filter left out for the period, so a
// day's rows are the same whichever way they were read.
struct Recorte {
    qint32 filial = 0;
    // The default is what makes a period reading cover all desks: le for a period never sets this
    // field.
    qint32 caixa = -1; // < 0: every cash desk
    QDate de, ate;
    // A first coupon of 0 means no range, and then cupomFim is not looked at.
    qint32 cupomIni = 0, cupomFim = 0;

    // " AND <coluna> = ?" for one cash desk, nothing for all of them.
    void filtraCaixa(const QString& coluna, QString& sql, QVariantList& p) const {
        if (caixa < 0)
            return;
        // Text and parameter are added together because the placeholders are positional. Each
        // caller must append its other parameters in the same order as their "?" appear in the
        // statement.
        sql += QStringLiteral(" AND ") + coluna + QStringLiteral(" = ?");
        p << caixa;
    }
    void faixa(const QString& coluna, QString& sql, QVariantList& p) const {
        // Both ends are included: 100 to 120 keeps coupons 100 and 120.
        if (cupomIni > 0) {
            sql += QStringLiteral(" AND ") + coluna + QStringLiteral(" BETWEEN ? AND ?");
            p << cupomIni << cupomFim;
        }
    }
};

// Runs a statement whose last column is the cash desk and splits its rows by
// cash desk and the day of column `colunaDia`, keeping their order.
void agrupa(const ResultadoSql& r, int colunaDia, QHash<ChaveCaixaDia, LinhasSql>& grupos) {
    // Relies on the cash desk being the last selected column, so a new column in one of these
    // statements must go before it. Since rows are appended one by one, each group keeps the
    // statement's ORDER BY.
    for (const QVariantList& linha : r.linhas())
        grupos[ChaveCaixaDia{linha.last().toInt(), linha.value(colunaDia).toDate()}] << linha;
}


// The head-office coupons of one branch, cash desk(s) and day(s) in one
// statement. The per-coupon look-up took "the first row" of a join that can
// repeat a coupon (several sales or pending records); the order below makes
// that first row the same on every run, and only the first row of a key is
// kept.
bool leCuponsMatriz(const Recorte& f, int tipoCupom, QHash<qint32, MapaCupons>& mapas,
                    QHash<ChaveCaixaDia, int>& contagem) {
    // Both variants select the same nine columns in the same order, so the loop below can read
    // them by position for either type. The fiscal one takes the code and UUID from the sale, the
    // other from the non-fiscal coupon record; both are left joins, so a coupon without such a
    // record still comes back, with code 0 and an empty UUID.
    QString sql;
    if (tipoCupom == 0)
        sql = QStringLiteral(
            "SELECT C.NR_ECF, C.DT_VD, C.VLR_LIQ_VD, C.ST_VD, COALESCE(V.CD_VD, 0) AS CD_VD, "
            "COALESCE(C.NR_ECF_UUID, '') AS UUID_CUPONS, COALESCE(V.NR_ECF_UUID, '') AS UUID_TARIMO, "
            "COALESCE(P.NR_ECF, 0) AS PEND, C.CD_CX "
            "FROM PDV_VD_CUPONS C "
            "LEFT OUTER JOIN PDV_VD V ON V.CD_EMP = C.CD_EMP AND V.CD_FILIAL = C.CD_FILIAL AND V.NR_ECF = C.NR_ECF "
            "AND V.CD_CX = C.CD_CX AND V.DT_VD = C.DT_VD ");
    else
        sql = QStringLiteral(
            "SELECT C.NR_ECF, C.DT_VD, C.VLR_LIQ_VD, C.ST_VD, COALESCE(V.CD_CTR, 0) AS CD_VD, "
            "COALESCE(C.NR_ECF_UUID, '') AS UUID_CUPONS, COALESCE(V.NR_ECF_UUID, '') AS UUID_TARIMO, "
            "COALESCE(P.NR_ECF, 0) AS PEND, C.CD_CX "
            "FROM PDV_VD_CUPONS C "
            "LEFT OUTER JOIN PDV_CUPOM_NAO_FISCAL V ON V.CD_EMP = C.CD_EMP AND V.CD_FILIAL = C.CD_FILIAL "
            "AND V.NR_COO = C.NR_ECF AND V.CD_CX = C.CD_CX AND V.DT_CUPOM = C.DT_VD ");
    // Also a left join: the pending record's coupon number comes back as 0 when there is none,
    // which is how pendente is decided below.
    sql += QStringLiteral(
        "LEFT OUTER JOIN PDV_CONSLD_VD_CUPOM_PENDENCIA P ON P.CD_EMP = C.CD_EMP AND P.CD_FILIAL = C.CD_FILIAL "
        "AND P.NR_ECF = C.NR_ECF AND P.CD_CX = C.CD_CX AND P.DT_VD = C.DT_VD AND P.TP_CUPOM = C.TP_CUPOM "
        "WHERE C.CD_EMP = 1 AND C.CD_FILIAL = ?");
    // Parameter order follows the text: branch, cash desk if any, the two dates, then the coupon
    // range if any.
    QVariantList p{f.filial};
    f.filtraCaixa(QStringLiteral("C.CD_CX"), sql, p);
    sql += QStringLiteral(" AND C.TP_CUPOM = ");
    sql += tipoCupom == 0 ? QStringLiteral("0") : QStringLiteral("1");
    sql += QStringLiteral(" AND C.DT_VD BETWEEN ? AND ?");
    p << f.de << f.ate;
    f.faixa(QStringLiteral("C.NR_ECF"), sql, p);
    // Position 5 is the sale or control code, so for a repeated coupon the lowest code comes first
    // and is the one kept. A coupon joined to sales 500 and 812 is stored with 500.
    sql += QStringLiteral(" ORDER BY C.NR_ECF, C.DT_VD, 5");
    ResultadoSql r;
    if (!le(r, sql, p, false))
        return false;
    for (const QVariantList& linha : r.linhas()) {
        // Column 8 is the cash desk. The reference stays valid in this pass because nothing else
        // is added to mapas before the next row.
        MapaCupons& mapa = mapas[linha.value(8).toInt()];
        const ChaveCupom chave{linha.value(0).toLongLong(), linha.value(1).toDate()};
        // Leaving before the count below also means a coupon repeated by the joins is counted
        // once.
        if (mapa.contains(chave))
            continue;
        CupomMatriz c;
        c.valor = dinheiro(linha.value(2));
        c.cancelado = cancelado(linha.value(3));
        c.codigo = linha.value(4).toLongLong();
        c.uuidCupons = linha.value(5).toString();
        c.uuidTarimo = linha.value(6).toString();
        c.pendente = linha.value(7).toLongLong() != 0;
        mapa.insert(chave, c);
        // Counts distinct coupons per desk and day, which the map by desk alone could not give
        // without a scan. fiscal shows it as cuponsMatriz.
        ++contagem[ChaveCaixaDia{linha.value(8).toInt(), chave.dia}];
    }
    return true;
}

// Builds one text of fields joined by "|", each an optional alignment sign and a header padded to
// its width. "Data" with '>' and width 21 gives ">Data" followed by 17 spaces. The header list and
// the hidden column indexes are filled along the way, in the same order.
QString linhaFormato(const QList<std::tuple<QString, QChar, int>>& colunas, QStringList& cabecalhos,
                     QList<int>& ocultas) {
    QStringList campos;
    for (int i = 0; i < colunas.size(); ++i) {
        const auto& [cabecalho, alinhamento, largura] = colunas[i];
        cabecalhos << cabecalho;
        // Width 0 hides the column, while -1 leaves it visible with its header unpadded. The two
        // must not be swapped.
        if (largura == 0)
            ocultas << i;
        QString campo = alinhamento.isNull() ? QString() : QString(alinhamento);
        // leftJustified does not cut, so a header longer than its width is kept whole.
        campo += largura > 0 ? cabecalho.leftJustified(largura, QLatin1Char(' ')) : cabecalho;
        campos << campo;
    }
    return campos.join(QLatin1Char('|'));
}

} // namespace

// Reports the first fault found, in the order cash desk, coupon range, date. A negative cash desk
// has to be refused because Recorte reads it as "every cash desk".
ValidacaoFiltro ValidaFiltro(const FiltroConferencia& f) {
    if (f.caixa < 0)
        return ValidacaoFiltro::CaixaInvalido;
    // The range is checked when a first coupon is given: 10 to 5 is refused, 10 to 10 passes, and
    // 0 to anything passes as no range.
    if (f.cupomIni > 0 && f.cupomIni > f.cupomFim)
        return ValidacaoFiltro::CupomFinalMenor;
    if (!f.data.isValid())
        return ValidacaoFiltro::DataInvalida;
    return ValidacaoFiltro::Ok;
}

QString TextoTipoCupomNaoFiscal(int tipo) {
    switch (tipo) {
    case 0:
        return QStringLiteral("RECEBIMENTO FATURA");
    case 1:
        return QStringLiteral("DOACAO");
    case 2:
        return QStringLiteral("RECEBIMENTOS DE TERCEIROS");
    case 3:
        return QStringLiteral("RECARGA CELULAR");
    case 4:
        return QStringLiteral("SUPRIMENTO");
    case 5:
        return QStringLiteral("SANGRIA");
    case 6:
        return QStringLiteral("NAO CLASSIFICACAO");
    case 7:
        return QStringLiteral("RPS SERVICOS");
    case 10:
        return QStringLiteral("SUPERTROCO");
    // Codes without a text, such as 8 and 9, give an empty cell.
    default:
        return QString();
    }
}

// Position in each list is the cell index the matching builder fills: in the fiscal tab "Valor
// P.D.V" is column 3 and "Valor Tarimo" column 5. Adding or moving a column here needs the same
// change in the builder's celulas and in the column numbers used for totals and marks.
FormatoConferencia FormatoAba(Aba aba) {
    // The third one, n, is a null QChar: linhaFormato adds no alignment sign for it.
    const QChar e = QLatin1Char('<'), d = QLatin1Char('>'), n;
    QList<std::tuple<QString, QChar, int>> c;
    switch (aba) {
    case Aba::Fiscal:
        c = {{QString(), n, 0},
             {QStringLiteral("Cupom"), n, 11},
             {QStringLiteral("Data"), d, 21},
             {QStringLiteral("Valor P.D.V"), d, 16},
             {QStringLiteral("Status Loja"), e, 24},
             {QStringLiteral("Valor Tarimo"), d, 13},
             {QStringLiteral("Status Tarimo"), e, 14},
             {QStringLiteral("Encontrado"), e, 47},
             {QStringLiteral("CdVdTarimo"), d, 0},
             {QStringLiteral("UUID Loja"), e, 46},
             {QStringLiteral("UUID Cupons"), e, 51},
             {QStringLiteral("UUID Tarimo"), e, 47},
             {QStringLiteral("Pend"), e, 6},
             {QStringLiteral("CdUsuCancel"), e, 13},
             {QStringLiteral("Valor convenio"), d, 18},
             {QStringLiteral("Convenio"), d, 10},
             {QStringLiteral("Cliente"), d, 14},
             {QStringLiteral("Valor ISSQN"), d, 15}};
        break;
    case Aba::NaoFiscal:
        c = {{QString(), n, 0},
             {QStringLiteral("Cupom"), n, 11},
             {QStringLiteral("Data"), d, 17},
             {QStringLiteral("Tipo cupom"), e, 45},
             {QStringLiteral("Valor P.D.V"), d, 16},
             {QStringLiteral("Status Loja"), e, 14},
             {QStringLiteral("Valor Tarimo"), d, 16},
             {QStringLiteral("Status Tarimo"), e, 14},
             {QStringLiteral("Encontrado"), e, 27},
             {QStringLiteral("CdVdTarimo"), d, 0},
             {QStringLiteral("UUID  lojas"), e, 55},
             {QStringLiteral("UUID  cupons"), e, 54},
             {QStringLiteral("UUID  Tarimo"), e, 58}};
        break;
    case Aba::Recebimentos:
        // The unnamed first column has width -1 here, so it is not put in ocultas, unlike the 0 of
        // the two tabs above.
        c = {{QString(), n, -1},
             {QStringLiteral("Cupom"), n, 11},
             {QStringLiteral("Nr. Fatura"), n, 33},
             {QStringLiteral("Data"), d, 17},
             {QStringLiteral("Valor P.D.V"), d, 22},
             {QStringLiteral("Valor Tarimo"), d, 20},
             {QStringLiteral("Encontrado"), e, 45},
             {QStringLiteral("CdVdTarimo"), d, 11}};
        break;
    case Aba::Receitas:
        c = {{QString(), n, -1},
             {QStringLiteral("Cupom"), n, 16},
             {QStringLiteral("Data"), d, 14},
             {QStringLiteral("CdItem"), d, 13},
             {QStringLiteral("Codigo"), d, 25},
             {QStringLiteral("Produto"), e, 64},
             {QStringLiteral("Qtde Item"), d, 17},
             {QStringLiteral("CRM"), d, 12},
             {QStringLiteral("Status Tarimo"), e, 53}};
        break;
    case Aba::DebitosCrediario:
        c = {{QString(), n, -1},
             {QStringLiteral("Código"), n, 13},
             {QStringLiteral("Cliente"), n, 57},
             {QStringLiteral("Data Fechamento"), d, 16},
             {QStringLiteral("Valor Tarimo"), d, 23},
             {QStringLiteral("Valor  P.D.V"), d, 20},
             {QStringLiteral("Encontrado"), e, 45},
             {QStringLiteral("CdVdTarimo"), d, 11}};
        break;
    }
    FormatoConferencia f;
    f.formato = linhaFormato(c, f.cabecalhos, f.ocultas);
    return f;
}

// ---------------------------------------------------------------------------
// Reading: a fixed set of statements on each side whatever the number of cash
// desks, days and coupons; the rows split in memory by cash desk and day.

namespace {

// Leaves out the day on purpose: the settlements of one desk, coupon and invoice are kept together
// as day and value pairs, and recebimentos picks among them. The invoice is compared as exact
// text, so "0123" and "123" are different keys.
struct ChaveQuitacao {
    qint32 caixa;
    qint64 coo;
    QString fatura;
    friend bool operator==(const ChaveQuitacao&, const ChaveQuitacao&) = default;
};
size_t qHash(const ChaveQuitacao& c, size_t semente = 0) {
    return qHashMulti(semente, c.caixa, c.coo, c.fatura);
}

// Gives Dados::de something lasting to refer to when a desk's day has no rows.
const LinhasSql SemLinhas;

} // namespace

// All that one reading brought, indexed for the builders. Store rows stay raw and in statement
// order under desk and day; head-office data is reduced to what the look-ups need.
struct PeriodoConferencia::Dados {
    Recorte recorte;
    QHash<ChaveCaixaDia, QVariantList> consolidacoes;
    QHash<ChaveCaixaDia, LinhasSql> fiscais, naoFiscais, recebimentos, receitas;
    QHash<qint32, MapaCupons> cupons, cuponsNaoFiscais; // by cash desk
    QHash<ChaveCaixaDia, int> contagemCupons, contagemNaoFiscais;
    QHash<ChaveQuitacao, QList<std::pair<QDate, Dinheiro>>> quitacoes;
    // Items the head office has received, used as a plain "is it there" test by receitas.
    QSet<std::pair<qint64, qint64>> itensReceita; // head-office sale code, item

    bool carrega(const Recorte& r, const Listas& listas);
    // constFind keeps a miss from adding an empty group. The reference returned points into the
    // hash, so it lasts until the next le replaces the data.
    static const LinhasSql& de(const QHash<ChaveCaixaDia, LinhasSql>& grupos, const ChaveCaixaDia& c) {
        const auto it = grupos.constFind(c);
        return it == grupos.constEnd() ? SemLinhas : *it;
    }
    static const MapaCupons& mapa(const QHash<qint32, MapaCupons>& mapas, qint32 caixa) {
        static const MapaCupons vazio;
        const auto it = mapas.constFind(caixa);
        return it == mapas.constEnd() ? vazio : *it;
    }
    // Without a consolidation the result is left untouched, at its defaults.
    void consolidacao(ResultadoFiscal& res, const ChaveCaixaDia& c) const {
        const auto it = consolidacoes.constFind(c);
        if (it == consolidacoes.constEnd())
            return;
        res.consolidacaoEncontrada = true;
        res.consolidacaoValor = dinheiro(it->value(0));
        res.consolidacaoUuid = it->value(1).toString();
    }
};

// Works in three steps: build the store's statements for the lists asked for, run them together
// and split the rows, then ask the head office. A false return can leave the data partly filled.
bool PeriodoConferencia::Dados::carrega(const Recorte& f, const Listas& listas) {
    recorte = f;
    // Shared text for every date filter; each use needs two parameters, first and last day, both
    // included.
    const QString dia = QStringLiteral(" BETWEEN ? AND ?");
    // Store side: every statement in one request (a store is often far away).
    QList<ConsultaSql> daLoja;
    if (listas.fiscal) {
        // The store's day consolidations of the cash desk(s).
        QString sql = QStringLiteral("SELECT VLR_VD_LIQ, COALESCE(NR_ECF_UUID, '') AS NR_ECF_UUID, DT_MOV, CD_CX "
                                     "FROM PDV_CONSLD_VD WHERE CD_EMP = 1 AND CD_FILIAL = ?");
        QVariantList p{f.filial};
        f.filtraCaixa(QStringLiteral("CD_CX"), sql, p);
        sql += QStringLiteral(" AND DT_MOV") + dia + QStringLiteral(" ORDER BY CD_CX, DT_MOV");
        p << f.de << f.ate;
        daLoja << ConsultaSql{sql, p};

        // The store's fiscal coupons, each with the value of its service items.
        sql = QStringLiteral(
            "SELECT V.CD_VD, V.DT_VD, V.NR_ECF, V.VLR_LIQ_VD, V.ST_VD, COALESCE(V.NR_ECF_UUID, '') AS NR_ECF_UUID, "
            "COALESCE(V.CD_USU_CANCEL, 0) AS CD_USU_CANCEL, V.VLR_CONV, V.CD_CONV, V.CD_CLI, "
            "COALESCE((SELECT SUM(I.VLR_IT * I.QT_IT) FROM PDV_VD_IT I INNER JOIN EST_PROD_CPL P "
            "ON P.CD_EMP = I.CD_EMP AND P.CD_FILIAL = I.CD_FILIAL AND P.CD_PROD = I.CD_PROD "
            "WHERE I.CD_EMP = V.CD_EMP AND I.CD_FILIAL = V.CD_FILIAL AND I.CD_VD = V.CD_VD "
            "AND I.ST_IT = 1 AND P.TP_PROD = 10), 0) AS VLR_SERV, V.CD_CX "
            "FROM PDV_VD V WHERE V.CD_EMP = 1 AND V.CD_FILIAL = ?");
        // sql and p are reused for the second statement, which is safe to do because the first was
        // already put in daLoja by value.
        p = {f.filial};
        f.filtraCaixa(QStringLiteral("V.CD_CX"), sql, p);
        // Sales without a positive coupon number are left out, since the comparison is made by
        // coupon number.
        sql += QStringLiteral(" AND V.NR_ECF > 0");
        f.faixa(QStringLiteral("V.NR_ECF"), sql, p);
        sql += QStringLiteral(" AND V.DT_VD") + dia + QStringLiteral(" ORDER BY V.NR_ECF, V.DT_VD");
        p << f.de << f.ate;
        daLoja << ConsultaSql{sql, p};
    }
    if (listas.naoFiscal) {
        QString sql = QStringLiteral("SELECT CD_CTR, DT_CUPOM, NR_COO, VLR_TO_CUPOM, VLR_CARTAO, ST_CUPOM, "
                                     "COALESCE(NR_ECF_UUID, '') AS NR_ECF_UUID, TP_CUPOM_NAO_FISCAL, CD_CX "
                                     "FROM PDV_CUPOM_NAO_FISCAL WHERE CD_FILIAL = ? AND DT_CUPOM") +
                      dia;
        // Here the dates stand in the base text, so they come right after the branch and before
        // the optional range and cash desk.
        QVariantList p{f.filial, f.de, f.ate};
        f.faixa(QStringLiteral("NR_COO"), sql, p);
        f.filtraCaixa(QStringLiteral("CD_CX"), sql, p);
        sql += QStringLiteral(" ORDER BY NR_COO, DT_CUPOM");
        daLoja << ConsultaSql{sql, p};
    }
    if (listas.recebimentos) {
        QString sql =
            QStringLiteral(
                "SELECT F.NRFATURA, F.VLR_TOT_RECBTO, C.CD_CTR, C.NR_COO, C.DT_CUPOM, C.VLR_TO_CUPOM, C.ST_CUPOM, "
                "C.CD_CX "
                "FROM PDV_CUPOM_NAO_FISCAL C INNER JOIN PDV_CUPOM_NAO_FISCAL_REC_FATURA F ON F.CD_EMP = C.CD_EMP "
                "AND F.CD_FILIAL = C.CD_FILIAL AND F.CD_CX = C.CD_CX AND F.CD_CTR = C.CD_CTR "
                "WHERE C.CD_FILIAL = ? AND C.DT_CUPOM") +
            dia;
        QVariantList p{f.filial, f.de, f.ate};
        f.faixa(QStringLiteral("C.NR_COO"), sql, p);
        f.filtraCaixa(QStringLiteral("C.CD_CX"), sql, p);
        sql += QStringLiteral(" ORDER BY C.NR_COO, C.DT_CUPOM");
        daLoja << ConsultaSql{sql, p};
    }
    if (listas.receitas) {
        // DISTINCT drops equal rows that the joins through quotations and doctors can produce. It
        // also ties the ORDER BY to selected columns, which is why it names just those.
        QString sql = QStringLiteral(
            "SELECT DISTINCT V.NR_ECF, V.DT_VD, I.CD_IT, I.CD_PROD, P.DS_PROD, I.QT_IT, M.CD_MEDICO_REC, V.CD_CX "
            "FROM PDV_VD V "
            "INNER JOIN PDV_VD_IT I ON I.CD_EMP = V.CD_EMP AND I.CD_FILIAL = V.CD_FILIAL AND I.CD_VD = V.CD_VD "
            "INNER JOIN PDV_VD_ORC O ON O.CD_EMP = V.CD_EMP AND O.CD_FILIAL = V.CD_FILIAL AND O.CD_VD = V.CD_VD "
            "INNER JOIN EST_ORC_GLB_MEDICO M ON M.CD_EMP = O.CD_EMP AND M.CD_FILIAL = O.CD_FILIAL "
            "AND M.NR_ORC = O.CD_ORC "
            "INNER JOIN EST_PROD P ON P.CD_EMP = I.CD_EMP AND P.CD_PROD = I.CD_PROD "
            "WHERE V.CD_EMP = 1 AND V.CD_FILIAL = ?");
        QVariantList p{f.filial};
        f.faixa(QStringLiteral("V.NR_ECF"), sql, p);
        sql += QStringLiteral(" AND V.DT_VD") + dia;
        p << f.de << f.ate;
        f.filtraCaixa(QStringLiteral("V.CD_CX"), sql, p);
        sql += QStringLiteral(" ORDER BY V.NR_ECF, V.DT_VD, I.CD_IT, I.CD_PROD, P.DS_PROD, I.QT_IT, M.CD_MEDICO_REC");
        daLoja << ConsultaSql{sql, p};
    }
    QList<ResultadoSql> lidos;
    // Each statement counts, although the store receives them as one request.
    contador += daLoja.size();
    // With no list asked for nothing is sent, and the reading succeeds with no rows.
    if (!daLoja.isEmpty() && !ExecutaConsultas(lidos, daLoja, ConexaoEscolhaLoja))
        return false;
    // Results come in the order the statements were added, so these blocks must keep the order of
    // the ones above. With all four lists fiscal takes 0 and 1, non-fiscal 2, receipts 3 and
    // prescriptions 4; with prescriptions alone they are at 0.
    int proximo = 0;
    if (listas.fiscal) {
        // Stored before any head-office read, so the consolidation is still there for
        // ConfereFiscal when a later read fails.
        for (const QVariantList& linha : lidos[proximo++].linhas()) {
            const ChaveCaixaDia c{linha.last().toInt(), linha.value(2).toDate()};
            // The first row of a desk's day wins; further ones are ignored, not added up.
            if (!consolidacoes.contains(c))
                consolidacoes.insert(c, linha);
        }
        agrupa(lidos[proximo++], 1, fiscais);
    }
    if (listas.naoFiscal)
        agrupa(lidos[proximo++], 1, naoFiscais);
    if (listas.recebimentos)
        agrupa(lidos[proximo++], 4, recebimentos);
    if (listas.receitas)
        agrupa(lidos[proximo++], 1, receitas);

    // Head-office side, only for what the store has.
    if ((!fiscais.isEmpty() || !receitas.isEmpty()) && !leCuponsMatriz(f, 0, cupons, contagemCupons))
        return false;
    // Non-fiscal coupons go to maps of their own, because the same number and day may exist as a
    // fiscal coupon too.
    if (!naoFiscais.isEmpty() && !leCuponsMatriz(f, 1, cuponsNaoFiscais, contagemNaoFiscais))
        return false;
    if (!recebimentos.isEmpty()) {
        // The settlement look-up matched branch, cash desk, coupon and invoice,
        // on any day: read that set once over the coupon numbers listed.
        qint64 menor = 0, maior = 0;
        // Lets the first coupon set both ends; starting from 0 would hold the lower end at 0.
        // Coupons 120, 95 and 310 give the range 95 to 310.
        bool primeiro = true;
        for (const LinhasSql& grupo : std::as_const(recebimentos))
            for (const QVariantList& linha : grupo) {
                const qint64 coo = linha.value(3).toLongLong();
                menor = primeiro ? coo : std::min(menor, coo);
                maior = primeiro ? coo : std::max(maior, coo);
                primeiro = false;
            }
        QString sql = QStringLiteral("SELECT NR_COO, NR_FATURA, VLR_TOT_CUPOM, DT_CUPOM, CD_CX FROM V_QUITACOES "
                                     "WHERE CD_FILIAL = ?");
        QVariantList p{f.filial};
        f.filtraCaixa(QStringLiteral("CD_CX"), sql, p);
        // The range may bring settlements of coupons not listed, which do no harm because the
        // look-up is by exact key. Sorting by day puts the earliest settlement first in each list,
        // and recebimentos falls back on that one.
        sql += QStringLiteral(" AND NR_COO BETWEEN ? AND ? ORDER BY NR_COO, NR_FATURA, DT_CUPOM");
        p << menor << maior;
        ResultadoSql q;
        // Needs the namespace: inside this nested class a bare le would find the member functions
        // of PeriodoConferencia first.
        if (!tarimo::le(q, sql, p, false))
            return false;
        for (const QVariantList& linha : q.linhas())
            quitacoes[ChaveQuitacao{linha.value(4).toInt(), linha.value(0).toLongLong(), linha.value(1).toString()}]
                << std::pair{linha.value(3).toDate(), dinheiro(linha.value(2))};
    }
    if (!receitas.isEmpty()) {
        // Prescription items received for the head-office sales of those cash
        // desks and days: every sale code the coupon look-up can give is among
        // them.
        QString sql = QStringLiteral("SELECT R.CD_VD, R.CD_IT FROM PDV_VD_IT_REC R INNER JOIN PDV_VD V "
                                     "ON V.CD_EMP = R.CD_EMP AND V.CD_FILIAL = R.CD_FILIAL AND V.CD_VD = R.CD_VD "
                                     "WHERE R.CD_EMP = 1 AND R.CD_FILIAL = ?");
        // Takes the branch's sales of the whole period, without the coupon range; items of other
        // sales are simply never looked up.
        QVariantList p{f.filial};
        f.filtraCaixa(QStringLiteral("V.CD_CX"), sql, p);
        sql += QStringLiteral(" AND V.DT_VD") + dia;
        p << f.de << f.ate;
        ResultadoSql q;
        if (!tarimo::le(q, sql, p, false))
            return false;
        for (const QVariantList& linha : q.linhas())
            if (linha.value(0).toLongLong() > 0)
                itensReceita.insert({linha.value(0).toLongLong(), linha.value(1).toLongLong()});
    }
    return true;
}

namespace {

// The same day at both ends turns the period statements into a one-day reading.
Recorte recorteDe(const FiltroConferencia& f) {
    Recorte r;
    r.filial = f.filial;
    r.caixa = f.caixa;
    r.de = f.data;
    r.ate = f.data;
    r.cupomIni = f.cupomIni;
    r.cupomFim = f.cupomFim;
    return r;
}

} // namespace

// Constructor and destructor are defined here because the owning pointer needs the full Dados to
// create and delete it.
PeriodoConferencia::PeriodoConferencia() : d_(std::make_unique<Dados>()) {}
PeriodoConferencia::~PeriodoConferencia() = default;

bool PeriodoConferencia::le(qint32 filial, const QDate& de, const QDate& ate, const Listas& listas) {
    *d_ = Dados{};
    // Cash desk and coupon range keep their defaults, so every desk and every coupon of the period
    // is read. The old data was dropped first, so a failed reading cannot show rows of an earlier
    // one.
    Recorte r;
    r.filial = filial;
    r.de = de;
    r.ate = ate;
    return d_->carrega(r, listas);
}

// Same reading narrowed to one desk, one day and an optional coupon range. Asking a builder
// afterwards for another desk or day gives an empty result.
bool PeriodoConferencia::le(const FiltroConferencia& f, const Listas& listas) {
    *d_ = Dados{};
    return d_->carrega(recorteDe(f), listas);
}

// Walks the store's coupons and looks each one up at the head office by number and day. A coupon
// that exists just at the head office therefore gets no row, though it is counted in cuponsMatriz.
ResultadoFiscal PeriodoConferencia::fiscal(qint32 caixa, const QDate& dia) const {
    ResultadoFiscal res;
    const ChaveCaixaDia chaveDia{caixa, dia};
    d_->consolidacao(res, chaveDia);
    const LinhasSql& loja = Dados::de(d_->fiscais, chaveDia);
    // The consolidation is already in the result at this point, so a day without coupons still
    // shows it.
    if (loja.isEmpty())
        return res;
    const MapaCupons& matriz = Dados::mapa(d_->cupons, caixa);
    res.cuponsMatriz = d_->contagemCupons.value(chaveDia);

    res.linhas.reserve(loja.size());
    for (const QVariantList& v : loja) {
        const ChaveCupom chave{v.value(2).toLongLong(), v.value(1).toDate()};
        const auto it = matriz.constFind(chave);
        const bool achou = it != matriz.constEnd();
        const CupomMatriz m = achou ? *it : CupomMatriz{};
        const QString statusTarimo = !achou ? TextoNaoEncontrado : (m.cancelado ? TextoCancelado : QString());

        QString encontrado;
        bool marcado = false;
        const QString uuidLoja = v.value(5).toString();
        // No UUID on the head-office sale: with a code the sale exists and lacks just its UUID;
        // with code 0 there is no sale, either because the coupon is unknown or because it came
        // without one.
        if (m.uuidTarimo.trimmed().isEmpty()) {
            encontrado = m.codigo != 0 ? TextoEqualizarUuid : TextoFaltaGravacao;
            marcado = true;
        } else {
            encontrado = TextoImportadoMatriz;
            // Spaces at the ends are ignored, so padded columns do not count as a difference.
            if (uuidLoja.trimmed() != m.uuidTarimo.trimmed()) {
                encontrado = TextoEqualizarUuid;
                marcado = true;
            }
        }
        const bool canceladoLoja = cancelado(v.value(4));
        const QString statusLoja = canceladoLoja ? TextoCancelado : QString();
        // A missing sale or a different cancel status on any row blocks the whole day. A UUID
        // difference alone does not.
        if (encontrado == TextoFaltaGravacao || statusLoja.trimmed() != statusTarimo.trimmed())
            res.bloqueado = true;
        // A coupon that is missing counts as missing and not also as a cancel mismatch. One the
        // head office knows without its sale blocks the day but is not counted here.
        if (!achou)
            ++res.faltando;
        else if (statusLoja.trimmed() != statusTarimo.trimmed())
            ++res.cancelamentoDivergente;
        if (encontrado == TextoEqualizarUuid)
            ++res.uuidDivergente;
        if (m.pendente)
            ++res.pendentes;

        LinhaFiscal l;
        // Order must follow FormatoAba(Aba::Fiscal) and the ColunaFiscal positions. Cancelled
        // coupons show the default Dinheiro on the side that cancelled them, which keeps their
        // value out of that side's total.
        l.celulas = QStringList{
            inteiro(v.value(0)),
            digitos(v.value(2), 7),
            data(v.value(1)),
            (canceladoLoja ? Dinheiro() : dinheiro(v.value(3))).ptBr(),
            statusLoja,
            (m.cancelado ? Dinheiro() : m.valor).ptBr(),
            statusTarimo,
            encontrado,
            QString::number(m.codigo),
            uuidLoja,
            m.uuidCupons,
            m.uuidTarimo,
            m.pendente ? QStringLiteral("1") : QStringLiteral("0"),
            QString::number(v.value(6).toLongLong()),
            dinheiro(v.value(7)).ptBr(),
            inteiro(v.value(8)),
            inteiro(v.value(9)),
            (canceladoLoja ? Dinheiro() : dinheiro(v.value(10))).ptBr(),
        };
        // Pending comes first: a coupon both pending and cancelled is red, and its Status Tarimo
        // cell is then not marked yellow.
        if (m.pendente) {
            l.pintura = Pintura::Vermelho;
        } else if (canceladoLoja) {
            l.pintura = Pintura::Cinza;
            // Also true when the head office does not have the coupon, since its status text is
            // then the not-found one.
            if (statusTarimo != TextoCancelado)
                l.celulasAmarelas << ColunaFiscal::StatusTarimo;
        }
        // Independent of the row colour, so a red or grey row can carry this mark too.
        if (marcado)
            l.celulasAmarelas << ColunaFiscal::Encontrado;
        res.linhas << l;
    }
    res.totalLoja = somaColuna(res.linhas, ColunaFiscal::ValorPdv);
    res.totalMatriz = somaColuna(res.linhas, ColunaFiscal::ValorTarimo);
    res.totalIssqn = somaColuna(res.linhas, ColunaFiscal::ValorIssqn);
    // Both conditions are needed: 100,00 and 50,00 against 100,00 and 45,00 have matching
    // statuses, yet 150,00 differs from 145,00 and the correction stays off. Pending rows and UUID
    // differences do not switch it off.
    res.corrigirHabilitado = !res.bloqueado && res.totalLoja == res.totalMatriz;
    return res;
}

// Same look-up as fiscal but with a simpler outcome: no counters, no blocking and no yellow cells.
ResultadoLista PeriodoConferencia::naoFiscal(qint32 caixa, const QDate& dia) const {
    ResultadoLista res;
    const LinhasSql& loja = Dados::de(d_->naoFiscais, {caixa, dia});
    const MapaCupons& matriz = Dados::mapa(d_->cuponsNaoFiscais, caixa);
    for (const QVariantList& v : loja) {
        const auto it = matriz.constFind(ChaveCupom{v.value(2).toLongLong(), v.value(1).toDate()});
        const bool achou = it != matriz.constEnd();
        const CupomMatriz m = achou ? *it : CupomMatriz{};
        // A coupon not found has an empty status here, unlike in the fiscal tab; its absence shows
        // in the Encontrado cell.
        const QString statusTarimo = achou && m.cancelado ? TextoCancelado : QString();
        const bool canceladoLoja = cancelado(v.value(5));
        LinhaConferencia l;
        // Encontrado depends on the control code, so a coupon the head office lists without its
        // non-fiscal record reads as not imported.
        l.celulas = QStringList{
            inteiro(v.value(0)),
            digitos(v.value(2), 7),
            data(v.value(1)),
            v.value(7).isNull() ? QString() : TextoTipoCupomNaoFiscal(v.value(7).toInt()),
            (canceladoLoja ? Dinheiro() : dinheiro(v.value(3))).ptBr(),
            canceladoLoja ? TextoCancelado : QString(),
            (m.cancelado ? Dinheiro() : m.valor).ptBr(),
            statusTarimo,
            m.codigo > 0 ? TextoImportadoMatriz : TextoNaoImportadoMatriz,
            QString::number(m.codigo),
            v.value(6).toString(),
            m.uuidCupons,
            m.uuidTarimo,
        };
        if (m.pendente)
            l.pintura = Pintura::Vermelho;
        res.linhas << l;
    }
    // 4 and 6 are the cells Valor P.D.V and Valor Tarimo of this tab.
    return comTotais(res, {{QStringLiteral("LBL_TOT_VD_LIQ_NAO"), 4}, {QStringLiteral("LBL_TOT_VD_TARIMO_NAO"), 6}});
}

ResultadoLista PeriodoConferencia::recebimentos(qint32 caixa, const QDate& dia) const {
    ResultadoLista res;
    // Where one coupon number settled the same invoice on several days, the
    // settlement of the coupon's own day is taken.
    for (const QVariantList& v : Dados::de(d_->recebimentos, {caixa, dia})) {
        const QDate diaCupom = v.value(4).toDate();
        Dinheiro valorMatriz;
        const auto it = d_->quitacoes.constFind(ChaveQuitacao{caixa, v.value(3).toLongLong(), v.value(0).toString()});
        if (it != d_->quitacoes.constEnd()) {
            // The list cannot be empty, as a key is created when its first settlement is added.
            // This is the earliest day's value, used if no day matches: with settlements on 3 and
            // 5 March, a coupon of the 5th takes that day's value and one of the 7th takes the
            // value of the 3rd.
            valorMatriz = it->first().second;
            for (const auto& [d, valor] : *it)
                if (d == diaCupom) {
                    valorMatriz = valor;
                    break;
                }
        }
        LinhaConferencia l;
        // Imported means a settled value above zero, so a settlement of zero reads as not
        // imported. The last cell stays blank to fill the CdVdTarimo column.
        l.celulas = QStringList{
            inteiro(v.value(2)),
            digitos(v.value(3), 7),
            v.value(0).toString(),
            data(v.value(4)),
            (cancelado(v.value(6)) ? Dinheiro() : dinheiro(v.value(1))).ptBr(),
            valorMatriz.ptBr(),
            valorMatriz > Dinheiro() ? TextoImportadoMatriz : TextoNaoImportadoMatriz,
            QString(),
        };
        res.linhas << l;
    }
    return comTotais(res, {{QStringLiteral("lblTotRecPdv"), 4}, {QStringLiteral("LblTotRecTarimo"), 5}});
}

// Goes in two steps: number and day give the head-office sale code, then that code with the item
// number is sought among the received items.
ResultadoLista PeriodoConferencia::receitas(qint32 caixa, const QDate& dia) const {
    ResultadoLista res;
    const MapaCupons& matriz = Dados::mapa(d_->cupons, caixa);
    for (const QVariantList& v : Dados::de(d_->receitas, {caixa, dia})) {
        const auto it = matriz.constFind(ChaveCupom{v.value(0).toLongLong(), v.value(1).toDate()});
        const qint64 cdVd = it != matriz.constEnd() ? it->codigo : 0;
        // Code 0 covers both an unknown coupon and one without a sale, and either way the item is
        // not imported.
        const bool importado = cdVd > 0 && d_->itensReceita.contains({cdVd, v.value(2).toLongLong()});
        LinhaConferencia l;
        // The quantity goes through dinheiro to get the same decimal format as the money columns.
        // This tab has no totals.
        l.celulas = QStringList{
            QString(),
            digitos(v.value(0), 7),
            data(v.value(1)),
            digitos(v.value(2), 3),
            digitos(v.value(3), 6),
            v.value(4).toString(),
            dinheiro(v.value(5)).ptBr(),
            inteiro(v.value(6)),
            importado ? TextoImportadoMatriz : TextoNaoImportadoMatriz,
        };
        res.linhas << l;
    }
    return res;
}

// ---------------------------------------------------------------------------
// One cash desk's day: the same reading narrowed to it.

ResultadoFiscal ConfereFiscal(const FiltroConferencia& f) {
    // Checked before anything is read, so an invalid date costs no statement.
    if (!f.data.isValid()) {
        ResultadoFiscal res;
        res.situacao = Situacao::DataInvalida;
        return res;
    }
    PeriodoConferencia p;
    PeriodoConferencia::Listas listas;
    listas.naoFiscal = listas.recebimentos = listas.receitas = false;
    if (!p.le(f, listas)) {
        // What was read of the consolidation stays on show.
        const ResultadoFiscal lido = p.fiscal(f.caixa, f.data);
        // A fresh result takes over the consolidation alone: after a failed head-office read, the
        // rows in lido could show coupons as missing when they were just not read. If the store
        // itself failed, these fields are at their defaults.
        ResultadoFiscal res;
        res.situacao = Situacao::Falha;
        res.consolidacaoEncontrada = lido.consolidacaoEncontrada;
        res.consolidacaoValor = lido.consolidacaoValor;
        res.consolidacaoUuid = lido.consolidacaoUuid;
        return res;
    }
    return p.fiscal(f.caixa, f.data);
}

namespace {

// Shared by the three list tabs; each one reads just its own statements. Any tab other than
// NaoFiscal and Recebimentos is built as Receitas, so callers must pass one of the three.
ResultadoLista confereLista(const FiltroConferencia& f, Aba aba) {
    ResultadoLista res;
    if (!f.data.isValid()) {
        res.situacao = Situacao::DataInvalida;
        return res;
    }
    PeriodoConferencia p;
    PeriodoConferencia::Listas listas;
    listas.fiscal = false;
    listas.naoFiscal = aba == Aba::NaoFiscal;
    listas.recebimentos = aba == Aba::Recebimentos;
    listas.receitas = aba == Aba::Receitas;
    if (!p.le(f, listas)) {
        res.situacao = Situacao::Falha;
        return res;
    }
    return aba == Aba::NaoFiscal      ? p.naoFiscal(f.caixa, f.data)
           : aba == Aba::Recebimentos ? p.recebimentos(f.caixa, f.data)
                                      : p.receitas(f.caixa, f.data);
}

} // namespace

ResultadoLista ConfereNaoFiscal(const FiltroConferencia& f) {
    return confereLista(f, Aba::NaoFiscal);
}

ResultadoLista ConfereRecebimentos(const FiltroConferencia& f) {
    return confereLista(f, Aba::Recebimentos);
}

ResultadoLista ConfereReceitas(const FiltroConferencia& f) {
    return confereLista(f, Aba::Receitas);
}

// Reads customer credit closings of the day, taking neither branch nor cash desk from the filter.
// The store's customers drive the list, so one closed just at the head office is not shown.
ResultadoLista ConfereDebitosCrediario(const FiltroConferencia& f) {
    ResultadoLista res;
    if (!f.data.isValid()) {
        res.situacao = Situacao::DataInvalida;
        return res;
    }
    ResultadoSql loja;
    // The day is passed twice, as both ends of the BETWEEN.
    if (!le(loja,
            QStringLiteral("SELECT R.CD_CLI, R.RZ_CLI, C.DT_ULT_FECHA, C.VLR_DEB_CRED FROM RC_CLI_CREDIARIO C "
                           "INNER JOIN RC_CLI R ON R.CD_CLI = C.CD_CLI "
                           "WHERE C.CD_EMP = 1 AND C.DT_ULT_FECHA BETWEEN ? AND ? ORDER BY R.RZ_CLI, R.CD_CLI"),
            {f.data, f.data}, true)) {
        res.situacao = Situacao::Falha;
        return res;
    }
    // Nothing closed at the store that day, so the head office is not asked.
    if (loja.vazio())
        return res;
    // Every closing listed is of the same day: the head office's closings of
    // that day, in one statement, answer the per-customer check.
    ResultadoSql q;
    if (!le(q,
            QStringLiteral("SELECT CD_CLI, VLR_DEB_CRED FROM RC_CLI_CREDIARIO WHERE DT_ULT_FECHA = ? "
                           "ORDER BY CD_CLI, CD_EMP"),
            {f.data}, false)) {
        res.situacao = Situacao::Falha;
        return res;
    }
    QHash<qint64, Dinheiro> matriz;
    // Keeps the first row of each customer, which by the ordering is the one with the lowest
    // CD_EMP. For a customer with rows under 1 and 2, the value of 1 is compared.
    while (q.next())
        if (!matriz.contains(q.value(0).toLongLong()))
            matriz.insert(q.value(0).toLongLong(), dinheiro(q.value(1)));
    while (loja.next()) {
        const auto it = matriz.constFind(loja.value(0).toLongLong());
        const bool achou = it != matriz.constEnd();
        LinhaConferencia l;
        // The head-office value comes before the store's here, the reverse of the other tabs, and
        // the totals below follow that: 4 is the head office and 5 the store.
        l.celulas = QStringList{
            inteiro(loja.value(0)),
            digitos(loja.value(0), 7),
            loja.value(1).toString(),
            data(loja.value(2)),
            (achou ? *it : Dinheiro()).ptBr(),
            dinheiro(loja.value(3)).ptBr(),
            achou ? TextoExportadoPdv : TextoNaoExportadoPdv,
            QString(),
        };
        res.linhas << l;
    }
    return comTotais(res, {{QStringLiteral("lblTotDebTarimo"), 4}, {QStringLiteral("lblTotDebPDV"), 5}});
}

// Running total for the whole process. To learn what one operation cost, take the difference of
// two calls around it, with no other reading running meanwhile.
qint64 InstrucoesConferencia() {
    return contador.load();
}

} // namespace tarimo
