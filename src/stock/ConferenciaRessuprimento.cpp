/*
 * Checks a replenishment by counting its products: pendentes_ holds the rows still open,
 * validados_ those whose count equals the quantity asked. A count is written to the database
 * first, into the current phase, and the two lists follow once that succeeded, so a failed write
 * leaves the lists as they were. The first read opens the phase, known by the pair fase_ and
 * controle_, and the check-out later confirms it. Statements go through roda, which keeps them
 * prepared by their text and leaves the reason of a failure in falha_. carrega has to come first,
 * since the other steps use the code it stores.
 */
#include "stock/ConferenciaRessuprimento.h"

#include <QSqlQuery>

#include "core/dados/InstrucaoRegistrada.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/dados/Dados.h"
#include "core/dados/Dialeto.h"
#include "core/dados/Transacao.h"
#include "core/interface/Relogio.h"
#include "core/dados/FormasSqlServer.h"

namespace tarimo {

namespace {

// The header alone: its four values are not repeated on every item row.
const QString SqlCabecalho =
    QStringLiteral("select t.cd_fil_dest, f.nm_fant, t.dt_transf, t.sts_transf from est_prod_transf t"
                   " inner join prc_filial f on f.cd_emp = t.cd_emp and f.cd_filial = t.cd_fil_dest"
                   " where t.cd_emp = ? and t.cd_filial = ? and t.cd_ctr = ?");

// The items with description, address, stock and first bar code. The product
// master and the bar codes are reached per item by their keys (scalar
// sub-selects): a join lets the planner hash the whole product master, a few
// hundred thousand rows, for a replenishment of a few thousand items. Items
// without a full address are left out by the joins, items without a product
// row (description NULL; a product without description gives "") by the
// reading, as an inner join would.
const QString SqlItens = QStringLiteral(
    "select i.cd_prod,"
    " (select coalesce(p.ds_prod, '') from est_prod p where p.cd_emp = i.cd_emp and p.cd_prod = i.cd_prod),"
    " i.qt_at, g.ds_gvt, r.ds_prt, c.qt_est,"
    " (select min(b.cd_barra) from est_prod_cd_barra b where b.cd_emp = i.cd_emp and b.cd_prod = i.cd_prod)"
    " from est_prod_transf_it i"
    " inner join est_prod_cpl c on c.cd_emp = i.cd_emp and c.cd_filial = i.cd_filial and c.cd_prod = i.cd_prod"
    " inner join est_prod_gvt g on g.cd_emp = i.cd_emp and g.cd_gvt = c.gav"
    " inner join est_prod_prt r on r.cd_emp = i.cd_emp and r.cd_prt = c.prat"
    " where i.cd_emp = ? and i.cd_filial = ? and i.cd_ctr = ? and i.qt_at > 0");

// The same on PostgreSQL, every table reached per item by its key. There the
// join with the branch's rows (a few hundred thousand, for address and stock)
// is still hashed whole, a parallel scan of the table for a replenishment of a
// few thousand items; a lateral sub-select kept apart ("offset 0", so that the
// planner does not fold it back into that join) makes it one primary-key probe
// per item (about twice as fast on 300,000 rows and 2,000 items). The items
// are fenced the same way before the drawers and shelves are joined: the
// planner then looks those up once each (memoised) instead of hashing the
// drawers again for every item (a further 55 -> 37 ms). Items without a
// product row or a full address are left out by the joins.
const QString SqlItensPorItem = QStringLiteral(
    "select x.cd_prod, x.ds_prod, x.qt_at, g.ds_gvt, r.ds_prt, x.qt_est, x.cd_barra from ("
    "select i.cd_emp, i.cd_prod, p.ds_prod, i.qt_at, c.gav, c.prat, c.qt_est, b.cd_barra"
    " from est_prod_transf_it i"
    " cross join lateral (select c.qt_est, c.gav, c.prat from est_prod_cpl c where c.cd_emp = i.cd_emp"
    " and c.cd_filial = i.cd_filial and c.cd_prod = i.cd_prod offset 0) c"
    " cross join lateral (select coalesce(p.ds_prod, '') as ds_prod from est_prod p where p.cd_emp = i.cd_emp"
    " and p.cd_prod = i.cd_prod offset 0) p"
    " left join lateral (select min(b.cd_barra) as cd_barra from est_prod_cd_barra b where b.cd_emp = i.cd_emp"
    " and b.cd_prod = i.cd_prod) b on true"
    " where i.cd_emp = ? and i.cd_filial = ? and i.cd_ctr = ? and i.qt_at > 0 offset 0) x"
    " inner join est_prod_gvt g on g.cd_emp = x.cd_emp and g.cd_gvt = x.gav"
    " inner join est_prod_prt r on r.cd_emp = x.cd_emp and r.cd_prt = x.prat");

// A read's writes in one statement on PostgreSQL (atomic by itself, so no
// transaction and none of the driver's per-statement savepoints): the phase's
// end time, then the count added to the item, inserted on its first read.
// Nothing is written when the phase row is gone (0 rows).
const QString SqlLeituraUnica = QStringLiteral(
    "with fase as (update est_prod_transf_conf_fases set hr_fim = CURRENT_TIMESTAMP"
    " where cd_emp = ? and cd_ctr_fases = ? and cd_controle = ? returning cd_emp, cd_ctr_fases, cd_controle)"
    " insert into est_prod_transf_conf_fases_itens as i (cd_emp, cd_ctr_fases, cd_prod, cd_controle,"
    " qtde_prod_conf) select cd_emp, cd_ctr_fases, cast(? as integer), cd_controle, cast(? as numeric(15,3))"
    " from fase on conflict (cd_emp, cd_ctr_fases, cd_prod, cd_controle) do update"
    " set qtde_prod_conf = i.qtde_prod_conf + excluded.qtde_prod_conf");

// The left join marks a phase as confirmed when the check-out has a row for it. Newest first is
// needed by carregaFases, which numbers the phases from their position.
const QString SqlFases = QStringLiteral(
    "select f.cd_ctr_fases, u.nm_usu, case when c.cd_controle is null then 0 else 1 end, f.hr_ini, f.hr_fim,"
    " f.cd_controle from est_prod_transf_conf_fases f"
    " inner join glb_usu u on u.cd_usu = f.cd_usu"
    " left outer join est_prod_transf_conf c on c.cd_emp = f.cd_emp and c.cd_ctr_fases = f.cd_ctr_fases"
    " and c.cd_controle = f.cd_controle"
    " where f.cd_emp = ? and f.cd_filial = ? and f.cd_ctr = ? order by f.cd_ctr_fases desc");

// Binds company, phase, product and control number, in that order; the key lists of the callers
// are built to match, as roda binds by position.
const QString CondicaoItemFase =
    QStringLiteral(" where cd_emp = ? and cd_ctr_fases = ? and cd_prod = ? and cd_controle = ?");

// Today on the server, in the dialect's own words (no round trip).
QString hojeSql(const QSqlDatabase& c) {
    // Gives a piece of SQL to be joined into a statement, not a date: the day is taken by the
    // server when the statement runs.
    return dialetoDe(c).tipo() == QStringLiteral("SQL SERVER") ? QStringLiteral("CAST(GETDATE() AS DATE)")
                                                               : QStringLiteral("CURRENT_DATE");
}

// A value that cannot be read as money counts as the default Dinheiro, the zero that this code
// compares with.
Dinheiro dinheiro(const QVariant& v) {
    return Dinheiro::deVariant(v).value_or(Dinheiro());
}

// 3725 seconds give "01:02:05". Hours are not wrapped at a day, so 90000 gives "25:00:00", and a
// negative span, from an end before its start, gives "00:00:00".
QString hhmmss(qint64 segundos) {
    segundos = qMax<qint64>(0, segundos);
    return QStringLiteral("%1:%2:%3")
        .arg(segundos / 3600, 2, 10, QLatin1Char('0'))
        .arg(segundos / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(segundos % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

ConferenciaRessuprimento::ConferenciaRessuprimento(const QString& nomeConexao) : nomeConexao_(nomeConexao) {}

// semInstrucaoUnica_ switches the PostgreSQL forms off, so the general statements can be run on
// PostgreSQL too.
bool ConferenciaRessuprimento::formaPostgres() const {
    return !semInstrucaoUnica_ && dialetoDe(conexao()).tipo() == QStringLiteral("POSTGRESQL");
}

// Looked up at each use instead of being kept in the object. The false asks Qt for the named
// connection without opening it; an empty name means the central one.
QSqlDatabase ConferenciaRessuprimento::conexao() const {
    return nomeConexao_.isEmpty() ? conexaoCentral() : QSqlDatabase::database(nomeConexao_, false);
}

// The text has no order by; carrega adds it according to the order wanted.
QString ConferenciaRessuprimento::InstrucaoItens(bool postgres) {
    return postgres ? SqlItensPorItem : SqlItens;
}

// A status outside 0 to 2 is shown as its bare number, so 7 gives "7".
QString ConferenciaRessuprimento::DescricaoStatus(int status) {
    switch (status) {
    case 0:
        return QStringLiteral("0 - Não Faturado");
    case 1:
        return QStringLiteral("1 - Pré Fatura");
    case 2:
        return QStringLiteral("2 - Faturado");
    default:
        return QString::number(status);
    }
}

// The one way to the database for this class. The rows go to leitor when there is one, else to
// resultado; afetadas receives the number of rows written. On false, falha_ holds the error
// followed by the statement's text. Values must come in the order of the question marks.
bool ConferenciaRessuprimento::roda(const QString& sql, const QVariantList& valores, ResultadoSql* resultado,
                                    int* afetadas, const std::function<void(QSqlQuery&)>& leitor) {
    ++instrucoes_;
    auto it = preparadas_.find(sql);
    // Tells a statement kept from an earlier call from one prepared just now: the first may have
    // outlived its connection and deserves a second try, the second has really failed.
    const bool guardada = it != preparadas_.end();
    if (!guardada) {
        QSqlQuery nova(conexao());
        // Rows are read once from first to last, so Qt need not keep them for going back. It has
        // to be set before the statement runs.
        nova.setForwardOnly(true);
        if (!nova.prepare(sql)) {
            falha_ = falhaDeSql(nova, QStringLiteral("EST_PROD_TRANSF_CONF"));
            falha_.texto += QStringLiteral("\n") + sql;
            return false;
        }
        // Stored after a successful prepare, so the kept statements are ready to bind.
        it = preparadas_.insert(sql, nova);
    }
    QSqlQuery& q = *it;
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores[i]);
    if (!ExecutaPreparadaRegistrada(q)) {
        falha_ = falhaDeSql(q, QStringLiteral("EST_PROD_TRANSF_CONF"));
        falha_.texto += QStringLiteral("\n") + sql;
        // Every statement kept belongs to the dead session: once the connection
        // is opened again their handles are gone, and running one would crash
        // the driver. They are dropped now, while the old session still holds them.
        if (ConexaoPerdida(conexao())) {
            preparadas_.clear();
            return false;
        }
        // Ends the query that q refers to, which is why its error was copied to falha_ before. The
        // call below then finds no kept statement and prepares a new one; since that one counts as
        // new, the retry cannot repeat itself.
        preparadas_.erase(it);
        if (guardada) { // prepared on a connection reopened since? prepare it again, once
            const Falha original = falha_;
            if (roda(sql, valores, resultado, afetadas, leitor))
                return true;
            // A retry that also fails is not counted, and the caller is given the first error, not
            // the second.
            --instrucoes_;
            falha_ = original;
        }
        return false;
    }
    // The single-statement forms are PostgreSQL's own; the other databases
    // run the general ones (collected when the tests run that path).
    if (!formaPostgres())
        AnotaInstrucao(sql, QStringLiteral("EST_PROD_TRANSF_CONF"));
    // Has to be read before finish(): an inactive query answers -1, and callers compare the number
    // with 0 and 1.
    if (afetadas)
        *afetadas = q.numRowsAffected();
    if (leitor)
        leitor(q);
    else if (resultado)
        resultado->carrega(q);
    // Releases the cursor but keeps the statement prepared for its next use; the rows must have
    // been taken by now.
    q.finish();
    return true;
}

// Clears what belongs to one replenishment. The prepared statements, their counter and falha_
// stay, as they belong to the connection and the last failure.
void ConferenciaRessuprimento::limpa() {
    codigo_ = 0;
    cabecalho_ = {};
    faturado_ = false;
    faseConfirmada_ = false;
    pendentes_.clear();
    validados_.clear();
    fases_.clear();
    fase_ = 0;
    controle_ = 0;
    inicioFase_ = {};
}

// Replaces the whole state, so even a failed load loses the previous lists. NaoEncontrado covers
// both a missing header and a replenishment without a usable item. Counts of earlier phases are
// not put on the rows; reaplicaFase does that.
ConferenciaRessuprimento::Resultado ConferenciaRessuprimento::carrega(qint32 codigo, bool ordemEndereco,
                                                                      bool reaplicando) {
    const qint32 fase = fase_, controle = controle_;
    const QDateTime inicio = inicioFase_;
    limpa();
    if (reaplicando) { // the re-apply writes into the phase it had open
        fase_ = fase;
        controle_ = controle;
        inicioFase_ = inicio;
    }
    codigo_ = codigo;
    const QVariantList chave{int(estado().cdEmp), int(estado().cdFilial), codigo};
    ResultadoSql cab;
    if (!roda(SqlCabecalho, chave, &cab))
        return Resultado::Falhou;
    // by address: shelf, drawer, description (columns 5, 4, 2)
    const QString ordem = ordemEndereco ? QStringLiteral(" order by 5, 4, 2") : QStringLiteral(" order by 2");
    // rows straight from the cursor into the list: no copy of every value first
    const auto leItens = [this](QSqlQuery& q) {
        while (q.next()) {
            if (q.isNull(1))
                continue; // no product row
            ItemConferencia it;
            it.cdProd = q.value(0).toInt();
            it.dsProd = q.value(1).toString();
            it.qtAt = dinheiro(q.value(2));
            // Shelf, a dot, then drawer: "12" and "3" give "12.3". The query returns them the
            // other way round, drawer in column 3 and shelf in column 4.
            it.endereco = q.value(4).toString() + QLatin1Char('.') + q.value(3).toString();
            it.qtEst = dinheiro(q.value(5));
            it.cdBarra = q.value(6).toString();
            pendentes_.append(it);
        }
    };
    // Both forms must return the same seven columns in the same order, because the sort goes by
    // column number and the reader by index.
    const QString& itens = formaPostgres() ? SqlItensPorItem : SqlItens;
    // Without a header row the items are not read, and the empty list below gives the answer.
    if (cab.next() && !roda(itens + ordem, chave, nullptr, nullptr, leItens)) {
        pendentes_.clear();
        return Resultado::Falhou;
    }
    if (pendentes_.isEmpty()) {
        codigo_ = 0;
        return Resultado::NaoEncontrado;
    }
    // cab still stands on its row: pendentes_ has rows here, which takes a successful cab.next()
    // above.
    cabecalho_.cdFilDest = cab.value(0).toInt();
    cabecalho_.nmFant = cab.value(1).toString();
    cabecalho_.dtTransf = cab.value(2).toDate();
    cabecalho_.status = cab.value(3).toInt();
    // Any status but 0 closes the quantities, so 1 counts as well as 2.
    faturado_ = cabecalho_.status != 0;
    carregaFases();
    return Resultado::Ok;
}

// Reads the phases again, without touching the items. faseConfirmada_ can go to true here but not
// back; limpa is what clears it.
void ConferenciaRessuprimento::carregaFases() {
    fases_.clear();
    ResultadoSql r;
    if (!roda(SqlFases, {int(estado().cdEmp), int(estado().cdFilial), codigo_}, &r))
        return;
    const int total = r.size();
    for (int i = 0; i < total; ++i) {
        const auto& l = r.linhas()[i];
        FaseConferencia f;
        f.cdCtrFases = l[0].toInt();
        f.usuario = l[1].toString();
        f.confirmada = l[2].toInt() == 1;
        // Rows come newest first, so three phases are numbered 3, 2, 1 and the oldest is 1.
        f.ordem = total - i;
        const QDateTime ini = l[3].toDateTime(), fim = l[4].toDateTime();
        // Without a valid start and end the time is shown as "00:00:00".
        f.tempo = hhmmss(ini.isValid() && fim.isValid() ? ini.secsTo(fim) : 0);
        f.cdControle = l[5].toInt();
        // One confirmed phase is enough to mark the replenishment, and reaplicaFase then leaves it
        // alone.
        faseConfirmada_ = faseConfirmada_ || f.confirmada;
        fases_.append(f);
    }
}

// Must run inside the caller's transaction. The table is locked, where the dialect has a statement
// for it, before the highest number is read: with 41 as the highest, two stations reading together
// would both draw 42.
bool ConferenciaRessuprimento::abreFase() {
    if (fase_ != 0)
        return true; // its end time is written with the item
    const Dialeto& d = dialetoDe(conexao());
    const QString trava = d.travaTabela(QStringLiteral("est_prod_transf_conf_fases"));
    if (!trava.isEmpty() && !roda(trava, {}))
        return false;
    ResultadoSql r;
    if (!roda(QStringLiteral("select coalesce(max(cd_ctr_fases), 0) + 1 from est_prod_transf_conf_fases"
                             " where cd_emp = ?"),
              {int(estado().cdEmp)}, &r) ||
        !r.next())
        return false;
    // Numbers run per company, not per replenishment or branch, and an empty table starts at 1.
    const qint32 novaFase = r.value(0).toInt();
    const QString insere = d.insereRetornandoIdentidade(
        QStringLiteral("insert into est_prod_transf_conf_fases (cd_emp, cd_ctr_fases, cd_filial, cd_ctr, cd_usu,"
                       " dt_conf_fases, hr_ini) values (?, ?, ?, ?, ?, ") +
            hojeSql(conexao()) + QStringLiteral(", CURRENT_TIMESTAMP)"),
        QStringLiteral("cd_controle"));
    ResultadoSql id;
    if (!roda(insere, {int(estado().cdEmp), novaFase, int(estado().cdFilial), codigo_, estado().cdUsu}, &id) ||
        !id.next())
        return false;
    // Set before the caller's commit; confirmaProduto puts the old values back if the transaction
    // fails.
    fase_ = novaFase;
    controle_ = id.value(0).toInt();
    inicioFase_ = agora();
    return true;
}

// Moves the end time to now at each write, so the phase's duration runs from its opening to the
// last write that called this.
bool ConferenciaRessuprimento::atualizaFimFase() {
    return roda(QStringLiteral("update est_prod_transf_conf_fases set hr_fim = CURRENT_TIMESTAMP"
                               " where cd_emp = ? and cd_ctr_fases = ? and cd_controle = ?"),
                {int(estado().cdEmp), fase_, controle_});
}

// Writes one count into the current phase, within the caller's transaction. With definir the
// quantity replaces the stored one, otherwise it is added and may be negative: 3 stored and 2
// given leave 2 or 5.
bool ConferenciaRessuprimento::gravaItemFase(qint32 cdProd, Dinheiro quantidade, bool definir) {
    const QVariantList chave{int(estado().cdEmp), fase_, cdProd, controle_};
    int afetadas = 0;
    // Quantity first, then the key: this order fits both the update, where the set comes before
    // the condition, and the column list of the insert.
    QVariantList v{quantidade.paraSql()};
    v += chave;
    if (!roda(QStringLiteral("update est_prod_transf_conf_fases_itens set qtde_prod_conf = ") +
                  (definir ? QStringLiteral("?") : QStringLiteral("qtde_prod_conf + ?")) + CondicaoItemFase,
              v, nullptr, &afetadas))
        return false;
    // No row changed means the product has no count in this phase yet. A zero or negative quantity
    // is inserted as well, and the delete below removes it.
    if (afetadas == 0 &&
        !roda(QStringLiteral("insert into est_prod_transf_conf_fases_itens (qtde_prod_conf, cd_emp, cd_ctr_fases,"
                             " cd_prod, cd_controle) values (?, ?, ?, ?, ?)"),
              v))
        return false;
    if (!atualizaFimFase())
        return false;
    // A plain addition above zero skips this extra statement. Setting 0, or taking 1 from a count
    // of 1, would leave a row without a count, and it is deleted.
    if (definir || quantidade <= Dinheiro())
        return roda(QStringLiteral("delete from est_prod_transf_conf_fases_itens") + CondicaoItemFase +
                        QStringLiteral(" and qtde_prod_conf <= 0"),
                    chave);
    return true;
}

// Gives the row's index, or -1. Each row visited is told to progresso as position and total, from
// 1; aplicaContagem sends 0, 0 at its end.
int ConferenciaRessuprimento::posicaoPendente(qint32 cdProd) const {
    for (int i = 0; i < pendentes_.size(); ++i) {
        if (progresso)
            progresso(i + 1, int(pendentes_.size()));
        if (pendentes_[i].cdProd == cdProd)
            return i;
    }
    return -1;
}

int ConferenciaRessuprimento::posicaoValidado(qint32 cdProd) const {
    for (int i = 0; i < validados_.size(); ++i)
        if (validados_[i].cdProd == cdProd)
            return i;
    return -1;
}

// Brings the lists in line with a count the database already holds, so it must be called after the
// write. With 10 asked and 9 counted, one more moves the row to validados_; a further one brings
// it back to pendentes_ with 11.
void ConferenciaRessuprimento::aplicaContagem(qint32 cdProd, const QString& dsProd, Dinheiro valor, bool definir) {
    int pos = posicaoPendente(cdProd);
    if (pos < 0) {
        const int v = posicaoValidado(cdProd);
        if (v >= 0) { // a settled product read again goes back to the list with its quantity to send
            ItemConferencia it = validados_.takeAt(v);
            // The count so far is kept, and the new quantity is applied to it below like that of
            // any pending row.
            it.estado = EstadoItem::Pendente;
            pendentes_.append(it);
            pos = int(pendentes_.size()) - 1;
        }
    }
    // In neither list: the product was not asked for. It enters as ForaDaLista with its own code
    // in place of a bar code, and only with a count above zero, so setting 0 adds no row.
    if (pos < 0) {
        ItemConferencia it;
        it.cdProd = cdProd;
        it.cdBarra = QString::number(cdProd);
        it.dsProd = dsProd;
        it.qtConf = valor;
        it.estado = EstadoItem::ForaDaLista;
        if (it.qtConf > Dinheiro())
            pendentes_.append(it);
        if (progresso)
            progresso(0, 0);
        return;
    }
    ItemConferencia& it = pendentes_[pos];
    it.qtConf = definir ? valor : it.qtConf + valor;
    // The second test matters for rows with nothing asked: at a count of zero both sides would be
    // equal and the row would pass as validated.
    if (it.qtConf == it.qtAt && it.qtAt > Dinheiro()) {
        it.estado = EstadoItem::Validado;
        // takeAt ends what the reference it points to, so the state is set before and the row is
        // not used after.
        validados_.append(pendentes_.takeAt(pos));
    } else if (it.qtAt > Dinheiro()) {
        // Covers both too few and too many; temQtdeMaior tells the second case.
        it.estado = EstadoItem::Pendente;
    } else if (it.qtConf > Dinheiro()) {
        it.estado = EstadoItem::ForaDaLista;
    } else {
        pendentes_.removeAt(pos); // a product outside the list leaves with its last unit
    }
    if (progresso)
        progresso(0, 0);
}

// Records a read, or with definir sets the count. The single statement serves a plain addition to
// an open phase on PostgreSQL; opening a phase, setting a value or taking away needs the
// transaction, because those may insert the phase or delete the item.
ConferenciaRessuprimento::Resultado ConferenciaRessuprimento::confirmaProduto(qint32 cdProd, const QString& dsProd,
                                                                              Dinheiro quantidade, bool definir) {
    if (fase_ != 0 && !definir && quantidade > Dinheiro() && formaPostgres()) {
        int afetadas = 0;
        if (!roda(SqlLeituraUnica, {int(estado().cdEmp), fase_, controle_, cdProd, quantidade.paraSql()}, nullptr,
                  &afetadas))
            return Resultado::Falhou;
        if (afetadas == 1) {
            falha_ = {};
            aplicaContagem(cdProd, dsProd, quantidade, definir);
            return Resultado::Ok;
        }
        // the phase row is gone: the general way below writes the count all the same
    }
    // Kept because abreFase changes these members before the commit is known.
    const qint32 fase = fase_, controle = controle_;
    const QDateTime inicio = inicioFase_;
    bool ok = false;
    {
        Transacao t(conexao());
        // The chain stops at the first failure, so the commit is reached when the phase and the
        // item are both written.
        ok = t.iniciada() && abreFase() && gravaItemFase(cdProd, quantidade, definir) && t.confirma();
        // A failed statement has filled falha_ already; an empty one points to the start or the
        // commit of the transaction.
        if (!ok && falha_.vazia())
            falha_ = t.falha();
    }
    if (!ok) { // nothing was written: the phase opened in it does not exist
        fase_ = fase;
        controle_ = controle;
        inicioFase_ = inicio;
        return Resultado::Falhou;
    }
    falha_ = {};
    aplicaContagem(cdProd, dsProd, quantidade, definir);
    return Resultado::Ok;
}

// Looks in pendentes_ alone, so a validated product is left as it is and the answer is still Ok.
ConferenciaRessuprimento::Resultado ConferenciaRessuprimento::retiraUm(qint32 cdProd) {
    if (fase_ == 0)
        return Resultado::SemFase;
    const int pos = posicaoPendente(cdProd);
    if (pos < 0 || pendentes_[pos].qtConf <= Dinheiro())
        return Resultado::Ok; // a row showing 0,00 has nothing to take
    {
        Transacao t(conexao());
        if (!(t.iniciada() && gravaItemFase(cdProd, -Dinheiro::deInteiro(1), false) && t.confirma())) {
            if (falha_.vazia())
                falha_ = t.falha();
            return Resultado::Falhou;
        }
    }
    // The remainder is set, not subtracted again. With 0,400 counted it would be -0,600: the
    // stored row is deleted as not above zero, and the list shows 0 to match. Taking one from 11
    // when 10 are asked validates the row.
    ItemConferencia& it = pendentes_[pos];
    const Dinheiro resto = it.qtConf - Dinheiro::deInteiro(1);
    aplicaContagem(cdProd, it.dsProd, resto > Dinheiro() ? resto : Dinheiro(), true);
    return Resultado::Ok;
}

// Writes 0 over the stored count and keeps its row, so the next read adds to it. The phase's end
// time is not moved. A pending row with a quantity asked goes back to Pendente; one outside the
// list keeps its state.
ConferenciaRessuprimento::Resultado ConferenciaRessuprimento::zeraContagem(qint32 cdProd) {
    if (fase_ == 0)
        return Resultado::SemFase;
    if (!roda(QStringLiteral("update est_prod_transf_conf_fases_itens set qtde_prod_conf = 0") + CondicaoItemFase,
              {int(estado().cdEmp), fase_, cdProd, controle_}))
        return Resultado::Falhou;
    const int pos = posicaoPendente(cdProd);
    if (pos >= 0) {
        pendentes_[pos].qtConf = Dinheiro();
        if (pendentes_[pos].qtAt > Dinheiro())
            pendentes_[pos].estado = EstadoItem::Pendente;
    }
    return Resultado::Ok;
}

// Adds up the validated rows alone; what is still pending does not enter.
Dinheiro ConferenciaRessuprimento::somaPedida() const {
    Dinheiro s;
    for (const auto& i : validados_)
        s += i.qtAt;
    return s;
}

Dinheiro ConferenciaRessuprimento::somaConferida() const {
    Dinheiro s;
    for (const auto& i : validados_)
        s += i.qtConf;
    return s;
}

bool ConferenciaRessuprimento::temForaDaLista() const {
    for (const auto& i : pendentes_)
        if (i.estado == EstadoItem::ForaDaLista)
            return true;
    return false;
}

// Rows outside the list are skipped because temForaDaLista answers for them.
bool ConferenciaRessuprimento::temQtdeMaior() const {
    for (const auto& i : pendentes_)
        if (i.estado != EstadoItem::ForaDaLista && i.qtAt < i.qtConf)
            return true;
    return false;
}

// Tells whether the lists allow the check-out: something must have been counted and validated, and
// a row left in pendentes_ as Pendente or ForaDaLista holds it back. The sum test stops an empty
// pair of lists from passing.
bool ConferenciaRessuprimento::listasLiberam() const {
    if (somaConferida().zero())
        return false;
    for (const auto& i : pendentes_)
        if (i.estado != EstadoItem::Validado)
            return false;
    return true;
}

// Compares the database's own totals, not the lists: what the replenishment asks against what the
// current phase counted. These are sums over all products; the comparison product by product is
// the lists' part. False means different totals or a failed read.
bool ConferenciaRessuprimento::confereQuantidades() {
    ResultadoSql r;
    const QVariantList v{int(estado().cdEmp), int(estado().cdFilial), codigo_,
                         int(estado().cdEmp), int(estado().cdFilial), fase_};
    if (!roda(QStringLiteral("select (select coalesce(sum(qt_at), 0) from est_prod_transf_it where cd_emp = ?"
                             " and cd_filial = ? and cd_ctr = ? and qt_at > 0),"
                             " (select coalesce(sum(qtde_prod_conf), 0) from v_est_prod_transf_conf_fases"
                             " where cd_emp = ? and cd_filial = ? and cd_ctr_fases = ?)"),
              v, &r) ||
        !r.next())
        return false;
    return dinheiro(r.value(0)) == dinheiro(r.value(1));
}

// The inserted row is what SqlFases later finds to call the phase confirmed, and the end time is
// written with it or not at all. The checks on lists and totals are not repeated here, so the
// caller must make them first. faseConfirmada_ changes when the phases are next read.
ConferenciaRessuprimento::Resultado ConferenciaRessuprimento::gravaChekOut() {
    Transacao t(conexao());
    const bool ok =
        t.iniciada() &&
        roda(QStringLiteral("insert into est_prod_transf_conf (cd_emp, cd_ctr_fases, cd_usu, dt_conf, cd_controle)"
                            " values (?, ?, ?, ") +
                 hojeSql(conexao()) + QStringLiteral(", ?)"),
             {int(estado().cdEmp), fase_, estado().cdUsu, controle_}) &&
        atualizaFimFase() && t.confirma();
    if (!ok) {
        if (falha_.vazia())
            falha_ = t.falha();
        return Resultado::Falhou;
    }
    return Resultado::Ok;
}

// Looks the product up among the replenishment's stored items, also those with quantity 0 that the
// load leaves out. The description is filled for Ok and for Validado, the second meaning that the
// count is already settled; the pointer may be null.
ConferenciaRessuprimento::Resultado ConferenciaRessuprimento::buscaProdutoAlteracao(qint32 cdProd, QString* descricao) {
    ResultadoSql r;
    if (!roda(QStringLiteral("select p.ds_prod from est_prod_transf_it i inner join est_prod p on p.cd_emp ="
                             " i.cd_emp and p.cd_prod = i.cd_prod where i.cd_emp = ? and i.cd_filial = ?"
                             " and i.cd_ctr = ? and i.cd_prod = ?"),
              {int(estado().cdEmp), int(estado().cdFilial), codigo_, cdProd}, &r))
        return Resultado::Falhou;
    if (!r.next())
        return Resultado::NaoEncontrado;
    if (descricao)
        *descricao = r.value(0).toString();
    return posicaoValidado(cdProd) >= 0 ? Resultado::Validado : Resultado::Ok;
}

// Changes the quantity asked, in the database and then in the pending row. A status already known
// to be closed is refused without a statement.
ConferenciaRessuprimento::Resultado ConferenciaRessuprimento::alteraQuantidade(qint32 cdProd, Dinheiro quantidade) {
    if (faturado_)
        return Resultado::Faturado;
    const QVariantList chave{int(estado().cdEmp), int(estado().cdFilial), codigo_};
    {
        Transacao t(conexao());
        int afetadas = 0;
        QVariantList cab{estado().cdUsu};
        cab += chave;
        // The condition sts_transf = 0 makes this update the test as well: it changes a row only
        // while the replenishment is open, and holds that row until the commit, so the status
        // cannot change before the item is written.
        if (!t.iniciada() ||
            !roda(QStringLiteral("update est_prod_transf set cd_usu = ?, dt_ult_atu = ") + hojeSql(conexao()) +
                      QStringLiteral(" where cd_emp = ? and cd_filial = ? and cd_ctr = ? and sts_transf = 0"),
                  cab, nullptr, &afetadas))
            return Resultado::Falhou;
        if (afetadas == 0) { // invoiced meanwhile (or gone): the quantity stays
            t.desfaz();
            // Remembered, so that the next attempt is refused at once.
            faturado_ = true;
            return Resultado::Faturado;
        }
        QVariantList it{quantidade.paraSql()};
        it += chave;
        it << cdProd;
        if (!roda(QStringLiteral("update est_prod_transf_it set qt_at = ? where cd_emp = ? and cd_filial = ?"
                                 " and cd_ctr = ? and cd_prod = ?"),
                  it) ||
            !t.confirma()) {
            if (falha_.vazia())
                falha_ = t.falha();
            return Resultado::Falhou;
        }
    }
    const int pos = posicaoPendente(cdProd);
    if (pos >= 0) {
        if (quantidade > Dinheiro()) {
            pendentes_[pos].qtAt = quantidade;
            pendentes_[pos].estado = EstadoItem::Pendente;
        } else {
            // A quantity of 0 takes the row off the list, just as the load reads only items with
            // qt_at above 0.
            pendentes_.removeAt(pos);
        }
    }
    return Resultado::Ok;
}

// Both pointers must be given. A replenishment without a row yields 0 volumes.
bool ConferenciaRessuprimento::leLacres(int* volumes, QStringList* lacres) {
    ResultadoSql r;
    const QVariantList chave{int(estado().cdEmp), int(estado().cdFilial), codigo_};
    if (!roda(QStringLiteral("select qtde_volumes from est_prod_transf where cd_emp = ? and cd_filial = ?"
                             " and cd_ctr = ?"),
              chave, &r))
        return false;
    *volumes = r.next() ? r.value(0).toInt() : 0;
    if (!roda(QStringLiteral("select nr_lacre from est_prod_transf_lacre where cd_emp = ? and cd_filial = ?"
                             " and cd_ctr = ? and nr_lacre is not null order by dt_cad, nr_lacre"),
              chave, &r))
        return false;
    // Emptied after the second read succeeded, so a failure there leaves the caller's seals as
    // they were, though the volumes are already set.
    lacres->clear();
    while (r.next())
        lacres->append(r.value(0).toString());
    return true;
}

// Saves the number of volumes in any case and then the seal, if it counts as one. True is also the
// answer when there was no seal to insert.
bool ConferenciaRessuprimento::gravaLacre(int volumes, const QString& lacre) {
    const QVariantList chave{int(estado().cdEmp), int(estado().cdFilial), codigo_};
    QVariantList v{volumes};
    v += chave;
    if (!roda(QStringLiteral("update est_prod_transf set qtde_volumes = ? where cd_emp = ? and cd_filial = ?"
                             " and cd_ctr = ?"),
              v))
        return false;
    const QString nr = lacre.trimmed();
    // the seal counts when its leading number is above 0 (as the operators number them)
    int n = 0;
    while (n < nr.size() && nr[n].isDigit())
        ++n;
    // "12A" starts with 12 and is stored whole, as "12A"; "0" and "A12" give 0 and are left out,
    // because a text without leading digits converts to 0.
    if (nr.isEmpty() || nr.left(n).toLongLong() <= 0)
        return true;
    QVariantList s = chave;
    s << nr << estado().cdUsu;
    return roda(QStringLiteral("insert into est_prod_transf_lacre (cd_emp, cd_filial, cd_ctr, nr_lacre, cd_usu,"
                               " dt_cad) values (?, ?, ?, ?, ?, ") +
                    hojeSql(conexao()) + QStringLiteral(")"),
                s);
}

// Puts the counts of a stored phase on freshly loaded lists and writes them into the open phase,
// or into a new one that the first product opens.
ConferenciaRessuprimento::Resultado ConferenciaRessuprimento::reaplicaFase(qint32 cdCtrFases, qint32 cdControle,
                                                                           bool ordemEndereco) {
    if (faseConfirmada_)
        return Resultado::Ok;
    // codigo_ is passed by value, so the load still has the code after limpa has set the member to
    // 0.
    const Resultado c = carrega(codigo_, ordemEndereco, true);
    if (c != Resultado::Ok)
        return c;
    ResultadoSql r;
    // Read in full before the delete below: the phase asked for may be the open one itself, and
    // its counts would be gone.
    if (!roda(QStringLiteral("select i.cd_prod, i.qtde_prod_conf, p.ds_prod from est_prod_transf_conf_fases_itens i"
                             " left join est_prod p on p.cd_emp = i.cd_emp and p.cd_prod = i.cd_prod"
                             " where i.cd_emp = ? and i.cd_ctr_fases = ? and i.cd_controle = ?"
                             " order by i.cd_prod"),
              {int(estado().cdEmp), cdCtrFases, cdControle}, &r))
        return Resultado::Falhou;
    // Leaves before the delete, so an empty source does not wipe what the open phase has stored.
    if (r.vazio())
        return Resultado::Ok;
    if (fase_ != 0 && !roda(QStringLiteral("delete from est_prod_transf_conf_fases_itens where cd_emp = ?"
                                           " and cd_ctr_fases = ? and cd_controle = ?"),
                            {int(estado().cdEmp), fase_, controle_}))
        return Resultado::Falhou;
    // Counts are set, not added, which takes the transactional way for each product. Every product
    // commits on its own, so a failure half way keeps those written before it.
    for (const auto& l : r.linhas())
        if (confirmaProduto(l[0].toInt(), l[2].toString(), dinheiro(l[1]), true) != Resultado::Ok)
            return Resultado::Falhou;
    return Resultado::Ok;
}

} // namespace tarimo
