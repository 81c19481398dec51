/*
 * Sets the value printed on each store coupon against the head office's sale with the same cash
 * desk and coupon number, and builds the rows and the two totals to show. ConfereLavanda reads the
 * coupons, indexes the sales in a hash, then walks the coupons once, taking each printed value
 * through ValorCupomLavanda. The cells it fills and the columns FormatoLavanda describes share the
 * order of ColunaLavanda, so the three change together. ReprocessaCupomLavanda stands apart and
 * takes the ID that a row carries in its hidden first cell.
 */
#include "pos_check/ConferenciaLavanda.h"

#include <QHash>
#include <QRegularExpression>

#include "core/dados/Dados.h"

namespace tarimo {

Dinheiro ValorCupomLavanda(const QString& texto) {
    const qsizetype marca = texto.indexOf(QStringLiteral("VS28050"));
    // The length is tested first because mid() would quietly return a shorter piece, and a cut
    // amount could still read as a valid number.
    if (marca < 0 || texto.size() < marca + 47 + 13)
        return {};
    QString valor = texto.mid(marca + 47, 13).trimmed();
    valor.replace(u'.', u',');
    // At most one separator passes: "1234.56" becomes "1234,56" and is read, while "1.234,56"
    // becomes "1,234,56" and gives zero.
    static const QRegularExpression numero(QStringLiteral("^-?\\d+(,\\d+)?$"));
    if (!numero.match(valor).hasMatch())
        return {};
    return Dinheiro::dePtBr(valor).value_or(Dinheiro());
}

FormatoConferencia FormatoLavanda() {
    const QList<std::tuple<QString, QString, int>> c = {{QString(), QString(), 0},
                                                        {QStringLiteral("Cupom"), QString(), 11},
                                                        {QStringLiteral("Data"), QStringLiteral(">"), 14},
                                                        {QStringLiteral("Cx"), QStringLiteral(">"), 4},
                                                        {QStringLiteral("Valor P.D.V"), QStringLiteral(">"), 16},
                                                        {QStringLiteral("Status Loja"), QStringLiteral("<"), 14},
                                                        {QStringLiteral("Valor Tarimo"), QStringLiteral(">"), 16},
                                                        {QStringLiteral("Status Tarimo"), QStringLiteral("<"), 16},
                                                        {QStringLiteral("Encontrado"), QStringLiteral("<"), 24},
                                                        {QStringLiteral("CdVdTarimo"), QStringLiteral(">"), 0}};
    FormatoConferencia f;
    QStringList campos;
    for (int i = 0; i < c.size(); ++i) {
        const auto& [cabecalho, alinhamento, largura] = c[i];
        f.cabecalhos << cabecalho;
        // A width of 0 hides the column, here the first and the last. Its field is still appended
        // below, so positions in the format string keep matching the cell indexes.
        if (largura == 0)
            f.ocultas << i;
        campos << alinhamento + (largura > 0 ? cabecalho.leftJustified(largura) : cabecalho);
    }
    f.formato = campos.join(u'|');
    return f;
}

ResultadoLavanda ConfereLavanda(const FiltroLavanda& f) {
    ResultadoLavanda res;
    if (!f.data.isValid()) {
        res.situacao = Situacao::DataInvalida;
        return res;
    }
    QString sql = QStringLiteral("SELECT ID, DATA, NUMERO, CAIXA, TEXTO FROM LAVANDA_CUPOM WHERE FILIAL = ? AND "
                                 "TIPO = 'VENDA'");
    QVariantList p{f.filial};
    if (f.caixa >= 0) {
        sql += QStringLiteral(" AND CAIXA = ?");
        p << f.caixa;
    }
    // Both ends go in together, so a single coupon needs cupomIni and cupomFim equal; a start of
    // 10 with cupomFim left at 0 selects nothing. The values in p must follow the order of the
    // question marks in the text.
    if (f.cupomIni > 0) {
        sql += QStringLiteral(" AND NUMERO BETWEEN ? AND ?");
        p << f.cupomIni << f.cupomFim;
    }
    sql += QStringLiteral(" AND DATA = ? ORDER BY NUMERO, DATA");
    p << f.data;
    ResultadoSql cupons;
    ExecutaConsulta(cupons, sql, p);
    if (!cupons.executado()) {
        res.situacao = Situacao::Falha;
        return res;
    }
    // No coupons is a normal result, Ok with no rows and zero totals, and it spares the second
    // select.
    if (cupons.vazio())
        return res;

    // The head office's sales of the branch and day, one select for all coupons.
    QString sqlVendas = QStringLiteral("SELECT CD_CX, NR_ECF, VLR_LIQ_VD, ST_VD, CD_VD FROM PDV_VD WHERE CD_EMP = 1 "
                                       "AND CD_FILIAL = ? AND DT_VD = ?");
    QVariantList pv{f.filial, f.data};
    if (f.caixa >= 0) {
        sqlVendas += QStringLiteral(" AND CD_CX = ?");
        pv << f.caixa;
    }
    sqlVendas += QStringLiteral(" ORDER BY CD_VD");
    ResultadoSql vendas;
    ExecutaConsulta(vendas, sqlVendas, pv);
    if (!vendas.executado()) {
        res.situacao = Situacao::Falha;
        return res;
    }
    struct Venda {
        Dinheiro valor;
        bool cancelada = false;
        qint64 cdVd = 0;
    };
    QHash<std::pair<qint64, qint64>, Venda> mapa;
    while (vendas.next()) {
        const std::pair<qint64, qint64> chave{vendas.value(0).toLongLong(), vendas.value(1).toLongLong()};
        // Sales arrive by ascending CD_VD, so when a cash desk and number repeat, the sale with
        // the lowest CD_VD is kept.
        if (!mapa.contains(chave))
            mapa.insert(chave, Venda{Dinheiro::deVariant(vendas.value(2)).value_or(Dinheiro()),
                                     vendas.value(3).toInt() != 0, vendas.value(4).toLongLong()});
    }

    while (cupons.next()) {
        const qint64 caixa = cupons.value(3).toLongLong();
        const qint64 numero = cupons.value(2).toLongLong();
        const Dinheiro valorPdv = ValorCupomLavanda(cupons.value(4).toString());
        auto v = mapa.constFind({caixa, numero});
        const bool achou = v != mapa.constEnd();
        // A cancelled sale counts as zero: a coupon of 50,00 whose sale was cancelled shows 50,00
        // against 0,00 and is marked different. Testing achou first keeps v from being read at the
        // end of the hash.
        const Dinheiro valorTarimo = achou && !v->cancelada ? v->valor : Dinheiro();
        LinhaLavanda l;
        // "Importado Matriz" only for a sale that counts at the head office:
        // a cancelled one, or one of value 0, was not really imported.
        l.celulas = {cupons.value(0).toString(),
                     QStringLiteral("%1").arg(numero, 7, 10, QLatin1Char('0')),
                     cupons.value(1).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                     QString::number(caixa),
                     valorPdv.ptBr(),
                     QString(),
                     valorTarimo.ptBr(),
                     achou && v->cancelada ? TextoCancelado : QString(),
                     valorTarimo > Dinheiro() ? TextoImportadoMatriz : TextoNaoImportadoMatriz,
                     QString::number(achou ? v->cdVd : 0)};
        l.diferente = valorPdv != valorTarimo;
        res.totalPdv += valorPdv;
        res.totalTarimo += valorTarimo;
        res.linhas << l;
    }
    return res;
}

bool ReprocessaCupomLavanda(qint64 id) {
    return Executa_Update(QStringLiteral("LAVANDA_CUPOM"), {QStringLiteral("FLAG_PROCESSADO")}, {0},
                          QStringLiteral("ID = ?"), false, {id});
}

} // namespace tarimo
