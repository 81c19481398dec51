/*
 * Matches the coupons, items and rates of a fiscal memory file in memory and writes them as sales
 * and sale items on the central connection. ImportaMemoriaFiscal drives it: it validates the
 * arguments, refuses items without a coupon or a rate, reads what the database holds for the same
 * days, gives codes to new sales and queues rows in two InsercaoEmBloco objects. No sale or item
 * is sent until the coupons have all been gone through; then sales go first and items after. The
 * transaction opens before the customer look-up, and the new codes count on from a maximum read
 * inside it.
 */
#include "pos_check/ImportacaoMemoriaFiscal.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <map>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/dados/Catalogo.h"
#include "core/dados/Dados.h"
#include "core/dados/Dialeto.h"
#include "core/dados/Transacao.h"
#include "pos_check/MemoriaFiscal.h"
#include "core/dados/FormasSqlServer.h"

namespace tarimo {

namespace {

// Rows per multi-row statement: well under the drivers' parameter limits.
constexpr int kLinhasPorInstrucao = 400;
// On PostgreSQL each column goes as one array parameter (unnest): the driver
// then handles a dozen parameters per statement instead of thousands.
constexpr int kLinhasPorArranjo = 5000;

// Turns a count of ten-thousandths into exact decimal text without floating point: 12345 gives
// "1.2345". The sign is written apart because the integer part of a small negative value is zero
// and would lose it: -5 gives "-0.0005".
QString decimal4(qint64 v) {
    const qint64 a = v < 0 ? -v : v;
    return QStringLiteral("%1%2.%3").arg(v < 0 ? "-" : "").arg(a / 10000).arg(a % 10000, 4, 10, QChar(u'0'));
}

// Takes hundredths of any quantity, not just money: the import also passes discount percentages
// and tax rates through it, where 1800 means 18 percent.
QString centesimos(qint64 v) {
    return Dinheiro::deCentavos(v).texto();
}

// Points into the item list read by ImportaMemoriaFiscal, so that list must stay alive and
// unchanged while this object is in use; the rate is a copy.
struct ItemImportado {
    const ItemMemoriaFiscal* item;
    TributacaoItem tributacao;
};

// The pointer has the same lifetime rule as in ItemImportado. The list holds accepted items only;
// when it is empty the coupon yields no sale.
struct CupomImportado {
    const CupomMemoriaFiscal* cupom;
    QList<ItemImportado> itens;
};

// Runs one INSERT ... SELECT ... FROM (VALUES ...) per block of rows; the
// casts make the bound texts (exact decimals, dates) the columns' types.
class InsercaoEmBloco {
public:
    // The number of columns must equal both the names in apelidos and the values in each row
    // added: it sets the markers per tuple and is the bound used to index the rows. The order of
    // the values must follow apelidos, since they are bound by position.
    InsercaoEmBloco(QString cabeca, QString selecao, QString apelidos, int colunas)
        : cabeca_(std::move(cabeca)), selecao_(std::move(selecao)), apelidos_(std::move(apelidos)), colunas_(colunas) {}

    void adiciona(const QVariantList& linha) { linhas_ << linha; }

    // Sends the queued rows block by block and stops at the first failure. Blocks already sent are
    // not undone here, so the caller must roll its transaction back. With no rows queued it runs
    // nothing and returns true.
    bool grava(Falha& falha) {
        QSqlDatabase db = conexaoCentral();
        if (dialetoDe(db).tipo() == QLatin1String("POSTGRESQL"))
            return gravaArranjos(db, falha);
        // The last block is usually shorter, so the text is built again for each: 900 rows go as
        // 400, 400 and 100.
        for (qsizetype inicio = 0; inicio < linhas_.size(); inicio += kLinhasPorInstrucao) {
            const qsizetype n = std::min<qsizetype>(kLinhasPorInstrucao, linhas_.size() - inicio);
            const QString sql = instrucaoValores(n);
            QSqlQuery q(db);
            if (!q.prepare(sql)) {
                falha = falhaDeSql(q, QStringLiteral("ImportaMemoriaFiscal"));
                return false;
            }
            // Values are bound row by row and, within a row, column by column, which is the order
            // of the markers in the tuples.
            for (qsizetype i = inicio; i < inicio + n; ++i)
                for (const QVariant& v : linhas_[i])
                    q.addBindValue(v);
            GravaLogConsulta(cabeca_);
            if (!q.exec()) {
                falha = falhaDeSql(q, QStringLiteral("ImportaMemoriaFiscal"));
                return false;
            }
            AnotaInstrucao(sql, QStringLiteral("ImportaMemoriaFiscal"));
        }
        return true;
    }

private:
    // n rows as a VALUES list, for the databases without array parameters.
    QString instrucaoValores(qsizetype n) const {
        // With three columns a tuple is "(?,?,?)", and n copies of it form the VALUES list.
        const QString tupla = QStringLiteral("(") + QStringList(colunas_, QStringLiteral("?")).join(u',') + u')';
        return cabeca_ + QStringLiteral(" SELECT ") + selecao_ + QStringLiteral(" FROM (VALUES ") +
               QStringList(n, tupla).join(u',') + QStringLiteral(") AS V(") + apelidos_ + u')';
    }

    // Text array literal of one column: every element quoted, nulls as NULL.
    QString arranjo(qsizetype inicio, qsizetype n, int coluna) const {
        QString t = QStringLiteral("{");
        for (qsizetype i = inicio; i < inicio + n; ++i) {
            if (i > inicio)
                t += u',';
            // A null goes out as the bare word NULL; a text that happens to read NULL is quoted
            // below and so remains a text.
            const QVariant& v = linhas_[i][coluna];
            if (v.isNull()) {
                t += QStringLiteral("NULL");
                continue;
            }
            QString e = v.toString();
            // Backslashes must be doubled before the quotes are escaped; the other way round, the
            // backslash put before a quote would itself be doubled and the quote would end the
            // element. The text a"b becomes "a\"b".
            e.replace(u'\\', QStringLiteral("\\\\"));
            e.replace(u'"', QStringLiteral("\\\""));
            t += u'"' + e + u'"';
        }
        return t + u'}';
    }

    // Binds one array per column and lets UNNEST put them side by side, so element k of each array
    // makes row k. This needs arrays of equal length in the order of apelidos, which arranjo gives
    // by walking the same n rows for each column. The elements arrive as text and the casts in
    // selecao give them their types.
    bool gravaArranjos(QSqlDatabase& db, Falha& falha) {
        for (qsizetype inicio = 0; inicio < linhas_.size(); inicio += kLinhasPorArranjo) {
            const qsizetype n = std::min<qsizetype>(kLinhasPorArranjo, linhas_.size() - inicio);
            QString sql = cabeca_ + QStringLiteral(" SELECT ") + selecao_ + QStringLiteral(" FROM UNNEST(") +
                          QStringList(colunas_, QStringLiteral("CAST(? AS TEXT[])")).join(u',') +
                          QStringLiteral(") AS V(") + apelidos_ + u')';
            QSqlQuery q(db);
            if (!q.prepare(sql)) {
                falha = falhaDeSql(q, QStringLiteral("ImportaMemoriaFiscal"));
                return false;
            }
            for (int c = 0; c < colunas_; ++c)
                q.addBindValue(arranjo(inicio, n, c));
            GravaLogConsulta(cabeca_);
            if (!q.exec()) {
                falha = falhaDeSql(q, QStringLiteral("ImportaMemoriaFiscal"));
                return false;
            }
            // What the other databases run for the same rows.
            AnotaInstrucao(instrucaoValores(n), QStringLiteral("ImportaMemoriaFiscal"));
        }
        return true;
    }

    QString cabeca_, selecao_, apelidos_;
    int colunas_;
    QList<QVariantList> linhas_;
};

// Three give "?,?,?". Zero gives an empty text, which would make an invalid "IN ()", so the caller
// must skip its query when the list is empty.
QString marcadores(qsizetype n) {
    return QStringList(n, QStringLiteral("?")).join(u',');
}

} // namespace

// Cash desk 0 is accepted as a number; only negative values, such as the default -1 of
// ParametrosImportacao, count as not given. Both look-ups travel in one statement, and a failure
// to run it gives a message too, so an empty text means that both rows were found.
QString ValidaFilialCaixa(qint32 filial, qint32 caixa) {
    if (filial <= 0)
        return QStringLiteral("Informe o numero da filial");
    if (caixa < 0)
        return QStringLiteral("Informe o numero do caixa");
    ResultadoSql r;
    if (!ExecutaConsulta(
            r,
            QStringLiteral("SELECT (SELECT COUNT(*) FROM PRC_FILIAL WHERE CD_EMP = 1 AND CD_FILIAL = ?), "
                           "(SELECT COUNT(*) FROM PDV_CX WHERE CD_EMP = 1 AND CD_FILIAL = ? AND CD_CX = ?)"),
            {filial, filial, caixa}))
        return QStringLiteral("Não foi possível verificar a filial e o caixa no banco de dados central.");
    r.next();
    // The branch is tested first, because with an unknown branch the cash desk count would be zero
    // as well and the message would point at the wrong number.
    if (r.value(0).toInt() == 0)
        return QStringLiteral("Filial %1 não cadastrada.").arg(filial);
    if (r.value(1).toInt() == 0)
        return QStringLiteral("Caixa %1 não cadastrado na filial %2.").arg(caixa).arg(filial);
    return {};
}

qint32 Busca_Cli_Cons_Final() {
    ResultadoSql r;
    Executa_Select(r, QStringLiteral("RC_CLI"), QStringLiteral("CD_CLI"),
                   QStringLiteral("CD_EMP = 1 AND CONS_FINAL = 1"), QStringLiteral("CD_CLI"), false, false, QString(),
                   true);
    // A failed read must not be taken for "no such customer", or the code below would add another
    // final consumer.
    if (!r.executado())
        return 0;
    if (r.next())
        return r.value(0).toInt();
    const qint32 emp = estado().cdEmp > 0 ? estado().cdEmp : 1;
    Falha falha;
    const qint32 codigo = ProximoCodigo(QStringLiteral("RC_CLI"), QStringLiteral("CD_CLI"),
                                        QStringLiteral("CD_EMP = ?"), false, {emp}, &falha);
    if (codigo <= 0)
        return 0;
    // The name is stored as it reads, without the quote marks the old insert left in it.
    QList<ValorSql> valores{emp,
                            estado().cdFilial > 0 ? QVariant(estado().cdFilial) : QVariant(),
                            codigo,
                            QStringLiteral("CONSUMIDOR FINAL"),
                            QStringLiteral("CONSUMIDOR FINAL"),
                            1};
    if (!Executa_Insert(QStringLiteral("RC_CLI"), {"CD_EMP", "CD_FILIAL", "CD_CLI", "NM_FANT", "RZ_CLI", "CONS_FINAL"},
                        valores))
        return 0;
    return codigo;
}

// A setting that is empty, not a number, zero or negative counts as not set and passes the search
// on to the next level. The last step may insert a customer, so this is not a pure read.
qint32 ClientePadraoImportacao(qint32 filial) {
    qint32 f = filial;
    bool ok = false;
    qint32 c = BuscaConfig(QStringLiteral("PDV_VD"), QStringLiteral("CD_CLI_PADRAO"), 1, f).trimmed().toInt(&ok);
    if (ok && c > 0)
        return c;
    c = BuscaConfig(QStringLiteral("PDV_VD"), QStringLiteral("CD_CLI_PADRAO"), 0).trimmed().toInt(&ok);
    if (ok && c > 0)
        return c;
    return Busca_Cli_Cons_Final();
}

// Until the transaction starts, an early return leaves the situation at its default, Recusada. The
// counters grow while rows are queued, before the database has accepted them, so after a failure
// they do not tell what was stored; gravou() must be asked first.
ResultadoImportacao ImportaMemoriaFiscal(const ParametrosImportacao& p) {
    ResultadoImportacao res;
    res.mensagem = ValidaFilialCaixa(p.filial, p.caixa);
    if (!res.mensagem.isEmpty())
        return res;

    MemoriaFiscal arquivo;
    Falha falha;
    std::optional<QList<CupomMemoriaFiscal>> cupons;
    std::optional<QList<ItemMemoriaFiscal>> itens;
    std::optional<QList<AliquotaMemoriaFiscal>> aliquotas;
    // The chain stops at the first step that fails, which leaves its reason in falha. What is
    // tested is whether each optional holds a list, so a file with an empty list passes.
    if (!arquivo.abre(p.arquivo, &falha) || !(cupons = arquivo.cupons(&falha)) || !(itens = arquivo.itens(&falha)) ||
        !(aliquotas = arquivo.aliquotas(&falha))) {
        res.mensagem = falha.texto;
        return res;
    }
    res.cuponsLidos = int(cupons->size());

    // When a rate code comes more than once, the first one in the list is kept.
    QHash<QString, TributacaoItem> taxas;
    for (const AliquotaMemoriaFiscal& a : *aliquotas)
        if (!taxas.contains(a.codigo))
            taxas.insert(a.codigo, InterpretaAliquota(a.aliquota));

    // Coupons by (contCOO, HoraInicio), items attached in file order.
    using Chave = std::pair<qint64, qint64>;
    // The start time is part of the key as milliseconds, so two coupons that share a number but
    // began at different times stay apart.
    auto chave = [](qint64 coo, const QDateTime& hora) { return Chave{coo, hora.toMSecsSinceEpoch()}; };
    std::map<Chave, qsizetype> indice;
    QList<CupomImportado> lista;
    lista.reserve(cupons->size());
    for (const CupomMemoriaFiscal& c : *cupons) {
        // The index is taken before the append, so it is the position the coupon is about to get.
        // If the same key comes twice, emplace keeps the first: the items go there, and the second
        // entry stays without items and is passed over later.
        indice.emplace(chave(c.coo, c.horaInicio), lista.size());
        lista << CupomImportado{&c, {}};
    }
    QList<LinhaImportacao> recusas;
    // The coupon is looked for before the rate, so an item lacking both is refused once, for the
    // coupon.
    for (const ItemMemoriaFiscal& i : *itens) {
        auto it = indice.find(chave(i.coo, i.horaInicio));
        if (it == indice.end()) {
            recusas << LinhaImportacao{i.coo, i.horaInicio.date(), i.ordem, QStringLiteral("Recusado"),
                                       QStringLiteral("Cupom nao encontrado em CuponsFiscais")};
            continue;
        }
        auto t = taxas.constFind(i.situacao);
        if (t == taxas.constEnd()) {
            recusas << LinhaImportacao{i.coo, i.horaInicio.date(), i.ordem, QStringLiteral("Recusado"),
                                       QStringLiteral("Aliquota %1 nao cadastrada em Aliquotas").arg(i.situacao)};
            continue;
        }
        lista[it->second].itens << ItemImportado{&i, *t};
    }
    res.itensRecusados = int(recusas.size());

    Transacao transacao(conexaoCentral());
    if (!transacao.iniciada()) {
        res.situacao = SituacaoImportacao::Falhou;
        res.falha = transacao.falha();
        res.mensagem = QStringLiteral("Não foi possível iniciar a transação no banco de dados central.");
        return res;
    }
    // Rolls back before filling in the result, and returns a copy of it, so each failing step can
    // leave with a single return.
    auto falhou = [&](const Falha& f, const QString& texto) {
        transacao.desfaz();
        res.situacao = SituacaoImportacao::Falhou;
        res.falha = f;
        res.mensagem = texto;
        return res;
    };

    res.cliente = ClientePadraoImportacao(p.filial);
    // A missing default customer is reported as Recusada, not Falhou, but the transaction is
    // already open and has to be undone here.
    if (res.cliente <= 0) {
        transacao.desfaz();
        res.mensagem = MsgSemConsumidorFinal;
        return res;
    }

    // A run writes thousands of rows the server's automatic statistics never
    // see before the next run; on a central whose tables were never analysed
    // the look-ups below then plan for empty tables and walk every item of
    // the branch once per sale. The counts are refreshed inside the
    // transaction (which sees its own rows); only a planner aid, so a user
    // who may not analyse goes on without it.
    if (dialetoCentral().falhaAbortaTransacao())
        transacao.comPontoSalvamento([] {
            // Runs behind a savepoint because on PostgreSQL a failed statement makes the server
            // reject the rest of the transaction. The outcome is not checked.
            QSqlQuery q(conexaoCentral());
            return q.exec(QStringLiteral("ANALYZE PDV_VD (CD_EMP, CD_FILIAL, CD_CX, DT_VD, NR_ECF, CD_VD), "
                                         "PDV_VD_IT (CD_EMP, CD_FILIAL, CD_VD, CD_IT)"));
        });

    // The head office's sales and items of the file's days, one statement each.
    QList<QDate> dias;
    // Coupons without accepted items add no day, as nothing of theirs will be compared or written.
    for (const CupomImportado& c : lista)
        if (!c.itens.isEmpty() && !dias.contains(c.cupom->dia()))
            dias << c.cupom->dia();
    QHash<std::pair<qint64, QDate>, qint32> vendas;  // (NR_ECF, DT_VD) -> CD_VD
    QSet<std::pair<qint32, qint64>> itensExistentes; // (CD_VD, CD_IT)
    qint32 proximo = 1;
    {
        // The values follow the markers of filtro: branch, cash desk, then the days. Both queries
        // below share the filter and this list, so a change to one must be made to the other.
        QVariantList par{p.filial, p.caixa};
        for (const QDate& d : dias)
            par << d;
        ResultadoSql r;
        const QString filtro = QStringLiteral("V.CD_EMP = 1 AND V.CD_FILIAL = ? AND V.CD_CX = ? AND V.DT_VD IN (") +
                               marcadores(dias.size()) + u')';
        if (!dias.isEmpty()) {
            // A false return alone does not stop the run; it is an error only when the statement
            // was not executed.
            if (!ExecutaConsulta(r, QStringLiteral("SELECT V.CD_VD, V.NR_ECF, V.DT_VD FROM PDV_VD V WHERE ") + filtro,
                                 par))
                if (!r.executado())
                    return falhou(Falha{}, QStringLiteral("Falha ao ler as vendas existentes."));
            while (r.next())
                vendas.insert({r.value(1).toLongLong(), r.value(2).toDate()}, r.value(0).toInt());
            if (!ExecutaConsulta(
                    r,
                    QStringLiteral("SELECT I.CD_VD, I.CD_IT FROM PDV_VD_IT I INNER JOIN PDV_VD V ON "
                                   "V.CD_EMP = I.CD_EMP AND V.CD_FILIAL = I.CD_FILIAL AND V.CD_VD = I.CD_VD "
                                   "WHERE ") +
                        filtro,
                    par))
                if (!r.executado())
                    return falhou(Falha{}, QStringLiteral("Falha ao ler os itens existentes."));
            while (r.next())
                itensExistentes.insert({r.value(0).toInt(), r.value(1).toLongLong()});
        }
        // Counted on from the branch's highest code, items included, so no
        // code of this run can meet an older row.
        if (!ExecutaConsulta(r,
                             QStringLiteral("SELECT MAX(M) FROM (SELECT MAX(CD_VD) AS M FROM PDV_VD WHERE CD_EMP = 1 "
                                            "AND CD_FILIAL = ? UNION ALL SELECT MAX(CD_VD) FROM PDV_VD_IT WHERE "
                                            "CD_EMP = 1 AND CD_FILIAL = ?) X"),
                             {p.filial, p.filial}) &&
            !r.executado())
            return falhou(Falha{}, QStringLiteral("Falha ao ler o último código de venda da filial."));
        // The maximum is null for a branch without rows and reads as 0, so numbering starts at 1.
        // If the highest sale is 120 but an item exists under 125, the first new code is 126.
        if (r.next())
            proximo = r.value(0).toInt() + 1;
    }

    // T, the coupon total, fills four columns: gross, net, products and cash, so the whole sale is
    // recorded as paid in cash. The columns in the INSERT, the expressions and the eleven aliases
    // must be changed together, along with the order of the row queued further down.
    InsercaoEmBloco insVendas(
        QStringLiteral(
            "INSERT INTO PDV_VD (CD_EMP, CD_FILIAL, CD_CX, CD_VD, CD_CLI, CD_ADM_CARTAO, VLR_VD, VLR_LIQ_VD, "
            "VLR_TOT_PROD, VLR_DINH, VLR_DESC, VLR_DESC_ITENS, VLR_CHQS, VLR_CARTAO, VLR_TICKETS, VLR_DUP, "
            "VLR_CONV, NR_ECF, CD_NF, DT_VD, HR_VD, ST_VD, CD_USU, CD_LANC_CHQ, ST_IMPORT, NR_ORC, "
            "NR_AUTORIZACAO, CANCEL_TEF, CD_USU_OPE, VLR_SAQUE_CARTAO, QT_PARC_CONV, VLR_NCC)"),
        QStringLiteral("1, CAST(V.F AS SMALLINT), CAST(V.CX AS SMALLINT), CAST(V.CD AS INTEGER), CAST(V.CLI AS "
                       "INTEGER), 0, CAST(V.T AS NUMERIC(15,2)), CAST(V.T AS NUMERIC(15,2)), CAST(V.T AS "
                       "NUMERIC(15,2)), CAST(V.T AS NUMERIC(15,2)), CAST(V.D AS NUMERIC(15,2)), CAST(V.DI AS "
                       "NUMERIC(15,2)), 0, 0, 0, 0, 0, CAST(V.ECF AS INTEGER), 0, CAST(V.DT AS DATE), CAST(V.HR AS "
                       "TIMESTAMP), CAST(V.ST AS SMALLINT), 1, 0, 0, 0, '0', 0, 1, 0, 0, 0"),
        QStringLiteral("F, CX, CD, CLI, T, D, DI, ECF, DT, HR, ST"), 11);
    // The items have no cash desk column; they reach it through the sale code. The twelve aliases
    // must keep the order of the row queued in the coupon loop.
    InsercaoEmBloco insItens(
        QStringLiteral("INSERT INTO PDV_VD_IT (CD_EMP, CD_FILIAL, CD_VD, CD_IT, CD_PROD, QT_IT, QT_EST_ANT, VLR_IT, "
                       "TX_DESC, ST_IT, CD_VEND, VLR_PMZ, VLR_CUSTO, PERC_APLIC, COEF_PMZ, VLR_DESC_TOT_RAT, TOT_IT, "
                       "CD_TRIB_FC, TX_ICMS_IT, TX_RED_IT, DT_VD, VLR_PMC)"),
        QStringLiteral("1, CAST(V.F AS SMALLINT), CAST(V.CD AS INTEGER), CAST(V.IT AS INTEGER), CAST(V.PROD AS "
                       "INTEGER), CAST(V.QT AS NUMERIC(15,4)), 0, CAST(V.VLR AS NUMERIC(15,4)), CAST(V.TXD AS "
                       "NUMERIC(7,2)), CAST(V.ST AS SMALLINT), 0, 0, 0, 0, 0, 0, CAST(V.TOT AS NUMERIC(15,2)), "
                       "CAST(V.TRIB AS VARCHAR(3)), CAST(V.ICMS AS NUMERIC(7,2)), 0, CAST(V.DT AS DATE), 0"),
        QStringLiteral("F, CD, IT, PROD, QT, VLR, TXD, ST, TOT, TRIB, ICMS, DT"), 12);

    // Refused items and coupons already present, in file order.
    int feitos = 0;
    const int total = int(lista.size());
    QList<LinhaImportacao> linhas;
    // A cursor that only moves forward over the refusals. It advances while the next one has the
    // number and day of the current coupon; whatever is left is listed after the last coupon, so
    // no refusal is dropped.
    qsizetype proximaRecusa = 0;
    for (const CupomImportado& c : lista) {
        const CupomMemoriaFiscal& cupom = *c.cupom;
        // the refusals of this coupon's items come with it
        while (proximaRecusa < recusas.size() && recusas[proximaRecusa].cupom == cupom.coo &&
               recusas[proximaRecusa].data == cupom.dia())
            linhas << recusas[proximaRecusa++];
        if (c.itens.isEmpty())
            continue;
        const QDate dia = cupom.dia();
        qint32 cdVd = 0;
        bool nova = false;
        // The map also holds the sales queued earlier in this run. A second coupon of the file
        // with the same number and day is therefore reported as existing, and its items are added
        // to the first one's sale.
        auto existente = vendas.constFind({cupom.coo, dia});
        if (existente != vendas.constEnd()) {
            cdVd = *existente;
            ++res.cuponsExistentes;
            linhas << LinhaImportacao{cupom.coo, dia, 0, QStringLiteral("Existente"),
                                      QStringLiteral("Cupom ja consta na matriz (venda %1)").arg(cdVd)};
        } else {
            cdVd = proximo++;
            nova = true;
            // Recorded at once, so a later coupon with the same number and day takes this code
            // instead of a new one.
            vendas.insert({cupom.coo, dia}, cdVd);
        }
        Dinheiro descontoItens;
        for (const ItemImportado& ii : c.itens) {
            const ItemMemoriaFiscal& i = *ii.item;
            // Adds up the discounts of the coupon's accepted items, including those skipped just
            // below; the sum is used only when the sale is new.
            descontoItens += i.valorDesconto;
            if (itensExistentes.contains({cdVd, i.ordem})) {
                ++res.itensExistentes;
                continue;
            }
            // Marks the number as taken, so a repeated item number in the same sale is counted as
            // existing and not queued twice, which would send the same sale and item pair two
            // times.
            itensExistentes.insert({cdVd, i.ordem});
            ++res.itensGravados;
            // Quantity and unit price are held in ten-thousandths, so 25000 is written as
            // "2.5000". The status is 2 for a cancelled item and 1 otherwise.
            insItens.adiciona({p.filial, cdVd, i.ordem, i.codigoItem, decimal4(i.quantidade), decimal4(i.valorUnitario),
                               centesimos(PercentualDesconto(i.valorDesconto, i.quantidade, i.valorUnitario)),
                               i.cancelado ? 2 : 1, i.valorTotal.texto(), ii.tributacao.cdTribFc,
                               centesimos(ii.tributacao.taxaCentesimos), dia.toString(Qt::ISODate)});
        }
        // The head row is queued only for a sale that was not there; one already stored keeps its
        // values even when missing items are added to it.
        if (nova) {
            ++res.cuponsGravados;
            res.valorGravado += cupom.total;
            // A negative sum of item discounts is written as zero. The time column joins the
            // coupon's day and start time as text, such as "2024-03-05 14:30:00". The status is 1
            // for a cancelled coupon and 0 otherwise, and cancelled coupons count in valorGravado
            // too.
            insVendas.adiciona({p.filial, p.caixa, cdVd, res.cliente, cupom.total.texto(), cupom.valorDesconto.texto(),
                                (descontoItens.centavos() > 0 ? descontoItens : Dinheiro()).texto(), cupom.coo,
                                dia.toString(Qt::ISODate),
                                QStringLiteral("%1 %2").arg(dia.toString(Qt::ISODate), cupom.horaInicio.time().toString(
                                                                                           QStringLiteral("HH:mm:ss"))),
                                cupom.cancelado ? 1 : 0});
        }
        if (p.progresso)
            p.progresso(++feitos, total);
    }
    // refusals of items whose coupon is not in the file
    while (proximaRecusa < recusas.size())
        linhas << recusas[proximaRecusa++];
    res.linhas = linhas;

    // If the sales fail, the items are not tried. 23505 is the SQLSTATE of a unique violation,
    // taken here to mean that another writer used a code after the maximum was read; a new run
    // reads a new maximum.
    if (!insVendas.grava(falha) || !insItens.grava(falha)) {
        if (falha.sqlState == QLatin1String("23505"))
            return falhou(falha, QStringLiteral("Outra gravação usou um código de venda da filial %1 durante a "
                                                "importação. Nada foi gravado; execute a importação novamente.")
                                     .arg(p.filial));
        return falhou(falha, QStringLiteral("Falha ao gravar as vendas: %1").arg(falha.texto));
    }
    // Placed after both inserts so that a dry run also meets the casts and constraints of the
    // tables; only the commit is left out.
    if (p.verificar) {
        transacao.desfaz();
        res.situacao = SituacaoImportacao::Verificada;
        return res;
    }
    if (!transacao.confirma())
        return falhou(transacao.falha(),
                      QStringLiteral("Falha ao confirmar a importação: %1").arg(transacao.falha().texto));
    res.situacao = SituacaoImportacao::Confirmada;
    return res;
}

} // namespace tarimo
