/*
 * Writes customer lines to the database in batches, matching each line to a known customer or
 * giving it a new code. prepara must run first: it loads the cities, the next code, the date, the
 * column sizes and the batch size. For each batch importa then looks up all the keys at once, lets
 * decide work out the writes in memory, and sends them together under a savepoint. When a batch
 * fails, the savepoint and the in-memory state are both taken back and its lines are redone one at
 * a time. The commit is left to the caller.
 */
#include "imports/ImportacaoClientes.h"

#include <QMap>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

#include "core/dados/InstrucaoRegistrada.h"
#include "core/configuracao/Estado.h"
#include "core/dados/Dialeto.h"
#include "core/interface/Relogio.h"
#include "core/dados/FormasSqlServer.h"

namespace tarimo {

namespace {

// The values index armazenados_, indices_ and the local arrays of keys, queries and origins, so a
// new order here must be carried into all of them.
enum Chave { PorDocumento = 0, PorCartao = 1, PorNome = 2 };

// Text columns store an empty value as NULL, as the single-row writers do.
QVariant texto(const QString& s) {
    // The null keeps the QString type, so it is still bound as a text parameter.
    return s.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s);
}

// For n = 3 this gives "?,?,?". For n = 0 it gives an empty text, and IN () is not valid SQL, so
// callers first make sure there is something to list.
QString marcadores(qsizetype n) {
    QStringList m;
    m.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(QLatin1Char(','));
}

// One PostgreSQL array literal of a batch's column: every element quoted (so
// commas, braces and blanks in the values stay data), NULL for an empty text.
// The whole column travels as one bound parameter, so the statement's text
// and its parameter count do not grow with the batch.
class Coluna {
public:
    // A quote or backslash inside the value gets a backslash before it, so a"b is stored as
    // "a\"b". Since values are quoted, a customer whose text is the word NULL stays text and is
    // not taken for a missing value.
    Coluna& operator<<(const QString& v) {
        separa();
        if (v.isEmpty()) {
            t_ += QLatin1String("NULL");
        } else {
            t_ += QLatin1Char('"');
            for (const QChar c : v) {
                if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
                    t_ += QLatin1Char('\\');
                t_ += c;
            }
            t_ += QLatin1Char('"');
        }
        return *this;
    }
    // Takes the 16 and 32 bit codes too, by widening; digits need no quoting in an array literal.
    Coluna& operator<<(qint64 v) {
        separa();
        t_ += QString::number(v);
        return *this;
    }
    // With no element added the result is {}, a valid empty array.
    QString texto() const { return QLatin1Char('{') + t_ + QLatin1Char('}'); }

private:
    // An empty t_ marks the first element. This works because every element adds at least one
    // character, even an empty text, which adds NULL.
    void separa() {
        if (!t_.isEmpty())
            t_ += QLatin1Char(',');
    }
    QString t_;
};

// Reduces a failure text to one line for the refusal reason. Trimming comes first, so a text that
// starts with a line break still gives its first real line instead of an empty one.
QString primeiraLinha(const QString& s) {
    const QString t = s.trimmed();
    const auto quebra = t.indexOf(QLatin1Char('\n'));
    return (quebra < 0 ? t : t.left(quebra)).trimmed();
}

} // namespace

// What a line writes to the customer row: the whole row for a new customer,
// the changed columns for a known one. The document columns are written only
// when the line carried a valid document (a new customer always writes them).
struct ValoresCliente {
    QString nome, documento, cep, telefone1, telefone2, telefone3, endereco, bairro;
    qint16 pessoa = 0, tipo = 0;
    qint32 cidade = 0;
    bool comDocumento = false;

    // Merges a later line for the same customer into the write already pending. The later line
    // wins in every column except the document group, which it replaces only if it brought a
    // document: a first line with a document and a second without one end as the second line's
    // name and address with the first line's document.
    void aplica(const ValoresCliente& depois) {
        const ValoresCliente antes = *this;
        *this = depois;
        if (!depois.comDocumento) {
            documento = antes.documento;
            pessoa = antes.pessoa;
            tipo = antes.tipo;
            comDocumento = antes.comDocumento;
        }
    }
};

// What one batch, or one redone line, will write, keyed by customer code. A customer thus has at
// most one row per map however many lines name it, which the multi-row INSERT and the UPDATE
// joined on CD_CLI both need.
struct ImportacaoClientes::Escrita {
    QMap<qint32, ValoresCliente> insercoes;
    QMap<qint32, ValoresCliente> atualizacoes;
    QMap<qint32, QString> cartoes; // the card each customer keeps
};

// Only keeps the requested batch size; the one in force is worked out in prepara, where the kind
// of database is known.
ImportacaoClientes::ImportacaoClientes(QSqlDatabase conexao, int tamanhoLote)
    : conexao_(std::move(conexao)), pedido_(tamanhoLote) {}

// Loads what decide needs so that it can work without a query per line, and clears what an earlier
// run left, so the same object can be used again. It expects the transaction to be open already,
// because SET LOCAL below lasts just as long as that transaction.
bool ImportacaoClientes::prepara() {
    QSqlQuery q(conexao_);
    q.setForwardOnly(true);
    estado().ultimaInstrucao = QStringLiteral("SELECT CD_CID, DS_CID FROM GLB_CID");
    if (!ExecutaRegistrada(q, estado().ultimaInstrucao)) {
        falha_ = falhaDeSql(q, QStringLiteral("BuscaCidade"));
        return false;
    }
    AnotaInstrucao(estado().ultimaInstrucao, QStringLiteral("BuscaCidade"));
    cidades_.clear();
    while (q.next()) {
        const QString nome = q.value(1).toString();
        const qint32 codigo = q.value(0).toInt();
        // When two cities share a name the lowest code is kept, whatever order the rows come in:
        // codes 7 and 3 for one name give 3.
        auto it = cidades_.find(nome);
        if (it == cidades_.end())
            cidades_.insert(nome, codigo);
        else if (codigo < *it)
            *it = codigo;
    }
    estado().ultimaInstrucao = QStringLiteral("SELECT MAX(CD_CLI) FROM RC_CLI");
    if (!ExecutaRegistrada(q, estado().ultimaInstrucao) || !q.next()) {
        falha_ = falhaDeSql(q, QStringLiteral("ProximoCodigo"));
        return false;
    }
    AnotaInstrucao(estado().ultimaInstrucao, QStringLiteral("ProximoCodigo"));
    // MAX over an empty table returns one row holding NULL, so numbering starts at 1; a highest
    // code of 41 gives 42. The query has no company filter, so codes used by other companies are
    // skipped as well. From here on the number advances in memory only.
    proximo_ = q.value(0).isNull() ? 1 : q.value(0).toInt() + 1;

    const Dialeto& d = dialetoDe(conexao_);
    const QString instrucaoData = d.instrucaoDataServidor();
    // The local clock serves only when the dialect has no statement for the server's date. One
    // date is read for the whole run, so lines imported across midnight carry the same day.
    hoje_ = agora().date();
    if (!instrucaoData.isEmpty()) {
        estado().ultimaInstrucao = instrucaoData;
        if (!ExecutaRegistrada(q, instrucaoData) || !q.next()) {
            falha_ = falhaDeSql(q, QStringLiteral("DataServidor"));
            return false;
        }
        AnotaInstrucao(instrucaoData, QStringLiteral("DataServidor"));
        hoje_ = d.dataLida(q.value(0));
    }
    q.finish();

    tamanhos_.clear();
    RegistraInstrucao(QStringLiteral("SQLColumns (colunas do catálogo) rc_cli, rc_cli_fideli_cartao"));
    const QSqlRecord cli = conexao_.record(QStringLiteral("rc_cli"));
    // Only text columns with a stated length get an entry; decide takes a missing entry as no
    // limit. Names are stored in lower case because decide looks them up that way, whatever case
    // the driver returns.
    for (int i = 0; i < cli.count(); ++i)
        if (cli.field(i).metaType().id() == QMetaType::QString && cli.field(i).length() > 0)
            tamanhos_.insert(cli.fieldName(i).toLower(), cli.field(i).length());
    // The card number lives in another table, so its limit is added separately to the same map.
    const QSqlRecord cartao = conexao_.record(QStringLiteral("rc_cli_fideli_cartao"));
    if (cartao.contains(QStringLiteral("nr_cartao")) && cartao.field(QStringLiteral("nr_cartao")).length() > 0)
        tamanhos_.insert(QStringLiteral("nr_cartao"), cartao.field(QStringLiteral("nr_cartao")).length());
    // Selects the array statements over the multi-row ones, the larger default batch and the
    // statistics refresh.
    postgres_ = d.falhaAbortaTransacao() && d.tipo() == QStringLiteral("POSTGRESQL");
    // Counts customer rows inserted or updated in this run; atualizaEstatisticas compares it with
    // proximaAnalise_.
    escritas_ = 0;
    proximaAnalise_ = 1000;
    if (postgres_) {
        // statistics that already describe a master of this size need no refresh
        // until the run has written as many rows again
        estado().ultimaInstrucao = QStringLiteral("SELECT RELTUPLES FROM PG_CLASS WHERE OID = TO_REGCLASS('rc_cli')");
        // An estimate of 30000 rows puts the first refresh at 60000 written rows. Small, zero or
        // negative estimates leave the threshold at 1000, and so does a failed query.
        if (ExecutaRegistrada(q, estado().ultimaInstrucao) && q.next())
            proximaAnalise_ = std::max<qint64>(proximaAnalise_, 2 * q.value(0).toLongLong());
        q.finish();
        // A batch looks up a thousand keys at once. With the default cost of a
        // random page the planner prefers reading the whole master to a
        // thousand index probes as soon as it holds a few tens of thousands
        // of customers, though the master this run keeps touching is in
        // memory; for this transaction only, index probes are costed as such.
        estado().ultimaInstrucao = QStringLiteral("SET LOCAL random_page_cost = 1.1");
        ExecutaRegistrada(q, estado().ultimaInstrucao);
        q.finish();
    }
    // Batches travel as array parameters on PostgreSQL, so they may be large;
    // elsewhere a multi-row statement must stay under SQL Server's 2,100
    // parameters (16 a line).
    tamanhoLote_ = pedido_ > 0 ? pedido_ : (postgres_ ? 1000 : 100);
    // These maps describe customers changed in this run. Left over from a run that was rolled
    // back, they would match lines to customers that do not exist.
    tocados_.clear();
    for (auto& i : indices_)
        i.clear();
    mudancas_.clear();
    return true;
}

// Runs one write with its values bound in list order, so the list must follow the question marks
// of the statement exactly. On failure falha_ holds the database's text, which importa uses as the
// reason when a single line is refused.
bool ImportacaoClientes::executa(const QString& sql, const QVariantList& valores) {
    estado().ultimaInstrucao = sql;
    QSqlQuery q(conexao_);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        falha_ = falhaDeSql(q, QStringLiteral("ImportaRegistroCliente"));
        return false;
    }
    for (const QVariant& v : valores)
        q.addBindValue(v);
    if (!ExecutaPreparadaRegistrada(q)) {
        falha_ = falhaDeSql(q, QStringLiteral("ImportaRegistroCliente"));
        return false;
    }
    // The column-array writes are PostgreSQL's own; elsewhere the
    // multi-row statements run.
    if (!postgres_)
        AnotaInstrucao(sql, QStringLiteral("ImportaRegistroCliente"));
    return true;
}

// Finds the stored customers for all the keys of a batch with at most three queries instead of up
// to three per line. It has to run before decide, which reads the answers through procura. Rows
// written by earlier batches are seen too, since they belong to the same transaction.
bool ImportacaoClientes::buscaChaves(const QList<LinhaCliente>& lote) {
    QStringList chaves[3];
    QSet<QString> vistas[3];
    auto junta = [&](int tipo, const QString& chave) {
        // Empty keys are left out, or customers without a card would all match one another.
        // Repeated keys are sent once: ten lines with the same name add one parameter.
        if (!chave.isEmpty() && !vistas[tipo].contains(chave)) {
            vistas[tipo].insert(chave);
            chaves[tipo] << chave;
        }
    };
    for (const LinhaCliente& l : lote) {
        if (!l.documento.vazio())
            junta(PorDocumento, l.documento.numero);
        junta(PorCartao, l.cartao);
        junta(PorNome, l.nome);
    }
    static const QString consultas[3] = {
        QStringLiteral("SELECT CGC_CPF, CD_CLI FROM RC_CLI WHERE CD_EMP = 1 AND CGC_CPF %1"),
        QStringLiteral("SELECT NR_CARTAO, CD_CLI FROM RC_CLI_FIDELI_CARTAO WHERE CD_EMP = 1 AND NR_CARTAO %1"),
        QStringLiteral("SELECT RZ_CLI, CD_CLI FROM RC_CLI WHERE CD_EMP = 1 AND RZ_CLI %1")};
    static const QString origens[3] = {QStringLiteral("BuscaClientePorCpf"), QStringLiteral("BuscaClientePorCartao"),
                                       QStringLiteral("BuscaClientePorNome")};
    for (int tipo = 0; tipo < 3; ++tipo) {
        // Cleared even when the batch has no key of this kind, so that the answers of the previous
        // batch are not used again.
        armazenados_[tipo].clear();
        if (chaves[tipo].isEmpty())
            continue;
        QVariantList valores;
        QString sql;
        if (postgres_) {
            Coluna c;
            for (const QString& k : chaves[tipo])
                c << k;
            // The whole key list is one array parameter here, against one question mark per key in
            // the other branch.
            sql = consultas[tipo].arg(QStringLiteral("= ANY (CAST(? AS VARCHAR[]))"));
            valores << c.texto();
        } else {
            sql = consultas[tipo].arg(QStringLiteral("IN (%1)").arg(marcadores(chaves[tipo].size())));
            for (const QString& k : chaves[tipo])
                valores << k;
        }
        estado().ultimaInstrucao = sql;
        QSqlQuery q(conexao_);
        q.setForwardOnly(true);
        bool ok = q.prepare(sql);
        if (ok) {
            for (const QVariant& v : valores)
                q.addBindValue(v);
            ok = ExecutaPreparadaRegistrada(q);
        }
        if (!ok) {
            falha_ = falhaDeSql(q, origens[tipo]);
            return false;
        }
        // The same look-up as the other databases make it, with its list.
        AnotaInstrucao(postgres_ ? consultas[tipo].arg(QStringLiteral("IN (%1)").arg(marcadores(chaves[tipo].size())))
                                 : sql,
                       origens[tipo]);
        while (q.next()) {
            const qint32 codigo = q.value(1).toInt();
            // procura returns 0 for "not found", so a stored code of 0 or less could not be told
            // from no match and is passed over.
            if (codigo > 0)
                armazenados_[tipo][q.value(0).toString()] << codigo;
        }
    }
    return true;
}

// Returns the lowest customer code that currently holds the key, or 0 if there is none. It joins
// the rows found by buscaChaves with the changes this run holds in memory, which may not be
// written yet.
qint32 ImportacaoClientes::procura(int tipo, const QString& chave) const {
    qint32 melhor = 0;
    auto considera = [&melhor](qint32 c) {
        if (melhor == 0 || c < melhor)
            melhor = c;
    };
    const auto armazenados = armazenados_[tipo].constFind(chave);
    if (armazenados != armazenados_[tipo].cend())
        for (qint32 c : *armazenados) {
            // Suppose customer 5 was stored as ANA and an earlier line renamed it BIA: the stored
            // answer for ANA no longer counts. The name is replaced by every line, but document
            // and card are optional, and while the run has not set them the stored answer still
            // holds.
            const auto t = tocados_.constFind(c);
            // a customer this run changed answers with its new keys only
            if (t != tocados_.cend() && (tipo == PorNome || (tipo == PorDocumento ? t->documento : t->cartao)))
                continue;
            considera(c);
        }
    // indices_ also knows customers decided earlier in this batch, so two lines with the same new
    // document end up on one customer.
    const auto novos = indices_[tipo].constFind(chave);
    if (novos != indices_[tipo].cend())
        for (qint32 c : *novos)
            considera(c);
    return melhor;
}

// Sets the keys a customer answers to from now on, keeping tocados_ and indices_ in step, and logs
// the previous state so that desfazMudancas can return to it.
void ImportacaoClientes::defineCliente(qint32 codigo, const Cliente& c) {
    auto chaves = [](const Cliente& x) {
        // The order follows Chave, because the loops below use the position as the index into
        // indices_. An unset optional becomes an empty text, which is not indexed.
        return std::array<QString, 3>{x.documento.value_or(QString()), x.cartao.value_or(QString()), x.nome};
    };
    std::optional<Cliente> antes;
    if (const auto it = tocados_.constFind(codigo); it != tocados_.cend()) {
        antes = *it;
        const auto velhas = chaves(*it);
        for (int t = 0; t < 3; ++t)
            if (!velhas[t].isEmpty()) {
                auto idx = indices_[t].find(velhas[t]);
                // The comma runs removeOne first and then tests what is left; a key with no
                // customer remaining is erased from the index.
                if (idx != indices_[t].end() && (idx->removeOne(codigo), idx->isEmpty()))
                    indices_[t].erase(idx);
            }
    }
    // antes is empty when the run touches this customer for the first time, which tells the undo
    // to remove it rather than restore it.
    mudancas_.append({codigo, antes});
    tocados_.insert(codigo, c);
    const auto novas = chaves(c);
    for (int t = 0; t < 3; ++t)
        if (!novas[t].isEmpty())
            indices_[t][novas[t]].append(codigo); // its old keys were dropped above
}

// Takes back the newest changes until just ate of them remain. Going backwards matters when one
// customer changed twice: from A to B to C, it returns to B and then to A.
void ImportacaoClientes::desfazMudancas(qsizetype ate) {
    while (mudancas_.size() > ate) {
        const Mudanca m = mudancas_.takeLast();
        // defineCliente below logs the undo as a new change. Cutting the log back to this size
        // discards that entry; otherwise the loop would not end.
        const qsizetype tamanho = mudancas_.size();
        if (m.antes) {
            defineCliente(m.codigo, *m.antes);
        } else {
            // drop the customer and its keys by redefining it empty first
            defineCliente(m.codigo, Cliente{});
            tocados_.remove(m.codigo);
        }
        mudancas_.resize(tamanho); // the undo itself is not recorded
    }
}

// Works out what one line does, without any SQL: refuse it, change a known customer or create one.
// An accepted line is added to e and to the in-memory keys, so lines must be decided in file
// order. A refused line returns before anything is changed and uses no code.
ImportacaoClientes::Decisao ImportacaoClientes::decide(const LinhaCliente& l, int indice, Escrita& e) {
    Decisao d;
    d.indice = indice;
    // One field measured against one column. It holds references, so the column names are static
    // and the line must outlive the table.
    struct Medida {
        const char* campo;
        const QString& coluna;
        const QString& valor;
    };
    static const QString colunas[] = {"rz_cli",    "nm_fant",   "cgc_cpf", "cep",    "tel",      "telefone1",
                                      "telefone2", "telefone3", "end_cli", "bairro", "nr_cartao"};
    // A field that fills several columns is listed once for each, as each may have its own length:
    // the name goes to rz_cli and nm_fant, the first telephone to tel and telefone1.
    const Medida medidas[] = {{"Pessoa", colunas[0], l.nome},          {"Pessoa", colunas[1], l.nome},
                              {"CPF", colunas[2], l.documento.numero}, {"CEP", colunas[3], l.cep},
                              {"Telefone1", colunas[4], l.telefone1},  {"Telefone1", colunas[5], l.telefone1},
                              {"Telefone2", colunas[6], l.telefone2},  {"Telefone3", colunas[7], l.telefone3},
                              {"Logradouro", colunas[8], l.endereco},  {"Bairro", colunas[9], l.bairro},
                              {"Numero Cartao", colunas[10], l.cartao}};
    for (const Medida& m : medidas) {
        const int maximo = tamanhos_.value(m.coluna, 0);
        // The first field that is too long decides the reason. A name of 61 characters for a
        // column of 60 gives "Campo Pessoa com 61 caracteres (máximo 60)". A maximum of 0 means
        // the length is not known and nothing is checked.
        if (maximo > 0 && m.valor.size() > maximo) {
            d.recusada = true;
            d.motivoRecusa = QStringLiteral("Campo %1 com %2 caracteres (máximo %3)")
                                 .arg(QLatin1String(m.campo))
                                 .arg(m.valor.size())
                                 .arg(maximo);
            return d;
        }
    }

    // The document outranks the card and the card outranks the name. The first key that finds a
    // customer settles it, even if a weaker key belongs to somebody else; 0 after all three means
    // a new customer.
    qint32 codigo = 0;
    if (!l.documento.vazio())
        codigo = procura(PorDocumento, l.documento.numero);
    if (codigo == 0 && !l.cartao.isEmpty())
        codigo = procura(PorCartao, l.cartao);
    if (codigo == 0 && !l.nome.isEmpty())
        codigo = procura(PorNome, l.nome);

    ValoresCliente v;
    v.nome = l.nome;
    v.documento = l.documento.numero;
    v.pessoa = l.documento.pessoa;
    v.tipo = l.documento.tipo;
    // For a known customer this decides whether the document, pessoa and tipo columns are written
    // at all.
    v.comDocumento = !l.documento.vazio();
    v.cep = l.cep;
    v.telefone1 = l.telefone1;
    v.telefone2 = l.telefone2;
    v.telefone3 = l.telefone3;
    v.endereco = l.endereco;
    v.bairro = l.bairro;
    // An unknown city does not refuse the line: it is written with CidadeNaoEncontrada and the
    // report gets a warning.
    const auto cidade = cidades_.constFind(l.cidade);
    v.cidade = cidade == cidades_.cend() ? CidadeNaoEncontrada : *cidade;
    if (cidade == cidades_.cend())
        d.avisos << OcorrenciaCliente{
            l.numero, QStringLiteral("AVISO"),
            QStringLiteral("Cidade não encontrada: %1 (gravada %2)").arg(l.cidade).arg(CidadeNaoEncontrada)};
    // Here the file had something in the document field but it was not valid. A known customer
    // then keeps the stored document; a new one is written with none.
    if (l.documento.vazio() && !l.documentoLido.isEmpty())
        d.avisos << OcorrenciaCliente{l.numero, QStringLiteral("AVISO"),
                                      QStringLiteral("CPF/CNPJ inválido: %1 (não gravado)").arg(l.documentoLido)};

    Cliente c;
    if (codigo != 0) {
        // A customer not touched before in this run comes back as a default Cliente with document
        // and card unset, so procura keeps trusting the stored rows for those two keys.
        c = tocados_.value(codigo);
        c.nome = l.nome;
        if (v.comDocumento)
            c.documento = l.documento.numero;
        if (!l.cartao.isEmpty())
            c.cartao = l.cartao;
        auto pendente = e.insercoes.find(codigo);
        if (pendente != e.insercoes.end())
            pendente->aplica(v);
        else if (auto a = e.atualizacoes.find(codigo); a != e.atualizacoes.end())
            a->aplica(v);
        else
            e.atualizacoes.insert(codigo, v);
    } else {
        // The code is taken at once, so the next new line of the batch gets the following one.
        // importa puts proximo_ back if the write fails.
        codigo = proximo_++;
        d.novo = true;
        v.comDocumento = true; // a new customer writes its document, empty or not
        c.nome = l.nome;
        c.documento = l.documento.numero;
        if (!l.cartao.isEmpty())
            c.cartao = l.cartao;
        e.insercoes.insert(codigo, v);
    }
    // From here on later lines can find this customer by its new keys, although nothing has been
    // written yet.
    defineCliente(codigo, c);
    // a line without a card number keeps the customer's cards as they are
    if (!l.cartao.isEmpty())
        e.cartoes.insert(codigo, l.cartao);
    return d;
}

// Sends everything gathered in e, new customers first, then changes, then cards. It stops at the
// first failing statement without undoing the earlier ones, so the caller must hold a savepoint
// around it. Empty maps send nothing and count as success.
bool ImportacaoClientes::escreve(const Escrita& e) {
    if (postgres_)
        return escreveEmColunas(e);
    if (!e.insercoes.isEmpty()) {
        // Sixteen question marks a row: the default batch of 100 lines binds 1,600 values. The
        // constants stand in the positions of the column list below, so a new column means
        // changing both texts and the values.
        static const QString linha = QStringLiteral(
            "(1, 1, ?, ?, ?, ?, ?, 'ISENTO', 0, ?, ?, ?, ?, ?, 0, 0, ?, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, "
            "'ISENTO', ?, ?, 0, 0, ?, ?, ?)");
        QStringList linhas;
        QVariantList valores;
        for (auto it = e.insercoes.cbegin(); it != e.insercoes.cend(); ++it) {
            const ValoresCliente& v = *it;
            linhas << linha;
            // The order is that of the question marks. Name, city and first telephone appear twice
            // because each fills two columns.
            valores << it.key() << texto(v.nome) << texto(v.nome) << texto(v.documento) << int(v.pessoa) << v.cidade
                    << texto(v.cep) << texto(v.telefone1) << hoje_ << v.cidade << int(v.tipo) << texto(v.endereco)
                    << texto(v.bairro) << texto(v.telefone1) << texto(v.telefone2) << texto(v.telefone3);
        }
        if (!executa(QStringLiteral(
                         "INSERT INTO RC_CLI (CD_EMP, CD_FILIAL, CD_CLI, RZ_CLI, NM_FANT, CGC_CPF, PESSOA, INSC_MUNI, "
                         "CD_FUN, CD_CID, CEP, TEL, DT_CAD, CD_CID_COB, STS_CRED, STS_MSG, CD_TP_CLI, STS_CLI, "
                         "CD_REGI, CD_USU, VLR_CRED, COMODATO, MICRO_EMP, DIA_PGTO, CD_COND_PGTO, OBD_DIA_PGTO, "
                         "CTR_CRED, FIXAR_COND_PGTO, MATRICULA, ESP_CLI, ROT_CONV_EXT, CD_PRECO_CLAS_CLIENTE, "
                         "INSC_EST, END_CLI, BAIRRO, CD_CTB_CNT_RED, CONTRIBUINTE, TELEFONE1, TELEFONE2, TELEFONE3) "
                         "VALUES ") +
                         linhas.join(QStringLiteral(", ")),
                     valores))
            return false;
    }
    // Known customers: one statement per shape (with or without the document).
    for (const bool comDocumento : {true, false}) {
        // A customer without a new document must keep the stored one, so its statement leaves
        // those columns out. All rows of a VALUES list have the same columns, which is why the two
        // shapes cannot share a statement.
        QStringList linhas;
        QVariantList valores;
        for (auto it = e.atualizacoes.cbegin(); it != e.atualizacoes.cend(); ++it) {
            const ValoresCliente& v = *it;
            if (v.comDocumento != comDocumento)
                continue;
            // Inside VALUES a question mark has no table column to take its type from, and a NULL
            // tells nothing either, hence the casts. The shapes have 13 and 10 values, bound below
            // in the same order.
            linhas << (comDocumento
                           ? QStringLiteral("(CAST(? AS INTEGER), CAST(? AS VARCHAR(255)), CAST(? AS VARCHAR(255)), "
                                            "CAST(? AS INTEGER), CAST(? AS INTEGER), CAST(? AS INTEGER), "
                                            "CAST(? AS VARCHAR(255)), CAST(? AS VARCHAR(255)), "
                                            "CAST(? AS VARCHAR(255)), CAST(? AS VARCHAR(255)), CAST(? AS DATE), "
                                            "CAST(? AS VARCHAR(255)), CAST(? AS VARCHAR(255)))")
                           : QStringLiteral("(CAST(? AS INTEGER), CAST(? AS VARCHAR(255)), "
                                            "CAST(? AS INTEGER), CAST(? AS VARCHAR(255)), "
                                            "CAST(? AS VARCHAR(255)), CAST(? AS VARCHAR(255)), "
                                            "CAST(? AS VARCHAR(255)), CAST(? AS DATE), "
                                            "CAST(? AS VARCHAR(255)), CAST(? AS VARCHAR(255)))"));
            valores << it.key() << texto(v.nome);
            if (comDocumento)
                valores << texto(v.documento) << int(v.pessoa) << int(v.tipo);
            valores << v.cidade << texto(v.cep) << texto(v.telefone1) << texto(v.telefone2) << texto(v.telefone3)
                    << hoje_ << texto(v.endereco) << texto(v.bairro);
        }
        // A VALUES list without rows would be a syntax error, and a batch often has customers of
        // just one shape.
        if (linhas.isEmpty())
            continue;
        const QString documento =
            comDocumento ? QStringLiteral("CGC_CPF = V.CGC_CPF, PESSOA = V.PESSOA, CD_TP_CLI = V.CD_TP_CLI, ")
                         : QString();
        const QString colunas = comDocumento ? QStringLiteral("CD_CLI, RZ_CLI, CGC_CPF, PESSOA, CD_TP_CLI, CD_CID, "
                                                              "CEP, TEL1, TEL2, TEL3, DT_CAD, END_CLI, BAIRRO")
                                             : QStringLiteral("CD_CLI, RZ_CLI, CD_CID, CEP, TEL1, TEL2, TEL3, DT_CAD, "
                                                              "END_CLI, BAIRRO");
        // UPDATE ... FROM (VALUES ...) is understood by PostgreSQL and SQL Server alike
        const QString sql =
            QStringLiteral("UPDATE RC_CLI SET RZ_CLI = V.RZ_CLI, NM_FANT = V.RZ_CLI, ") + documento +
            QStringLiteral("INSC_MUNI = 'ISENTO', CD_CID = V.CD_CID, CD_CID_COB = V.CD_CID, CEP = V.CEP, "
                           "TEL = V.TEL1, DT_CAD = V.DT_CAD, STS_CRED = 0, STS_MSG = 0, A_MSG = NULL, STS_CLI = 0, "
                           "CD_REGI = 0, CD_USU = 1, VLR_CRED = 0, COMODATO = 0, MICRO_EMP = 0, DIA_PGTO = 0, "
                           "CD_COND_PGTO = 0, OBD_DIA_PGTO = 0, CTR_CRED = 0, FIXAR_COND_PGTO = 0, MATRICULA = 0, "
                           "ESP_CLI = 0, ROT_CONV_EXT = 0, CD_PRECO_CLAS_CLIENTE = 1, INSC_EST = 'ISENTO', "
                           "END_CLI = V.END_CLI, BAIRRO = V.BAIRRO, CD_CTB_CNT_RED = 0, CONTRIBUINTE = 0, "
                           "TELEFONE1 = V.TEL1, TELEFONE2 = V.TEL2, TELEFONE3 = V.TEL3 FROM (VALUES ") +
            linhas.join(QStringLiteral(", ")) + QStringLiteral(") AS V(") + colunas +
            QStringLiteral(") WHERE RC_CLI.CD_EMP = 1 AND RC_CLI.CD_CLI = V.CD_CLI");
        if (!executa(sql, valores))
            return false;
    }
    // Deleting first removes all the cards the customer had, so the one from its last line with a
    // card is the one left. Customers whose lines had no card are not in the map and are not
    // touched.
    if (!e.cartoes.isEmpty()) {
        QVariantList codigos;
        QStringList linhas;
        QVariantList valores;
        for (auto it = e.cartoes.cbegin(); it != e.cartoes.cend(); ++it) {
            codigos << it.key();
            linhas << QStringLiteral("(1, ?, 1, ?, ?)");
            valores << it.key() << hoje_ << *it;
        }
        if (!executa(QStringLiteral("DELETE FROM RC_CLI_FIDELI_CARTAO WHERE CD_EMP = 1 AND CD_CLI IN (%1)")
                         .arg(marcadores(codigos.size())),
                     codigos))
            return false;
        if (!executa(QStringLiteral("INSERT INTO RC_CLI_FIDELI_CARTAO (CD_EMP, CD_CLI, CD_USU, DT_CAD, NR_CARTAO) "
                                    "VALUES ") +
                         linhas.join(QStringLiteral(", ")),
                     valores))
            return false;
    }
    return true;
}

// The same writes on PostgreSQL, each column of the batch one array parameter
// unnested by the server: the statement text and the parameters stay the same
// size whatever the batch, where a multi-row VALUES of a hundred lines carries
// 1,600 parameters that the driver and the server parse and bind one by one.
bool ImportacaoClientes::escreveEmColunas(const Escrita& e) {
    // A single text parameter cast to DATE by the server; it is the same for all rows, so it needs
    // no array.
    const QString dia = hoje_.toString(Qt::ISODate);
    if (!e.insercoes.isEmpty()) {
        // UNNEST joins the arrays by position, so the loop must add one element to each column for
        // every customer. A shorter array would be filled up with NULL and shift values onto the
        // wrong rows.
        Coluna codigo, nome, documento, pessoa, cidade, cep, telefone1, telefone2, telefone3, tipo, endereco, bairro;
        for (auto it = e.insercoes.cbegin(); it != e.insercoes.cend(); ++it) {
            const ValoresCliente& v = *it;
            codigo << it.key();
            nome << v.nome;
            documento << v.documento;
            pessoa << v.pessoa;
            cidade << v.cidade;
            cep << v.cep;
            telefone1 << v.telefone1;
            telefone2 << v.telefone2;
            telefone3 << v.telefone3;
            tipo << v.tipo;
            endereco << v.endereco;
            bairro << v.bairro;
        }
        // The date comes first because its question mark stands in the SELECT list, ahead of the
        // arrays. The twelve arrays then follow the names in V(...), where CD_TP_CLI comes after
        // the telephones.
        if (!executa(QStringLiteral(
                         "INSERT INTO RC_CLI (CD_EMP, CD_FILIAL, CD_CLI, RZ_CLI, NM_FANT, CGC_CPF, PESSOA, INSC_MUNI, "
                         "CD_FUN, CD_CID, CEP, TEL, DT_CAD, CD_CID_COB, STS_CRED, STS_MSG, CD_TP_CLI, STS_CLI, "
                         "CD_REGI, CD_USU, VLR_CRED, COMODATO, MICRO_EMP, DIA_PGTO, CD_COND_PGTO, OBD_DIA_PGTO, "
                         "CTR_CRED, FIXAR_COND_PGTO, MATRICULA, ESP_CLI, ROT_CONV_EXT, CD_PRECO_CLAS_CLIENTE, "
                         "INSC_EST, END_CLI, BAIRRO, CD_CTB_CNT_RED, CONTRIBUINTE, TELEFONE1, TELEFONE2, TELEFONE3) "
                         "SELECT 1, 1, V.CD_CLI, V.RZ_CLI, V.RZ_CLI, V.CGC_CPF, V.PESSOA, 'ISENTO', 0, V.CD_CID, "
                         "V.CEP, V.TEL1, CAST(? AS DATE), V.CD_CID, 0, 0, V.CD_TP_CLI, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, "
                         "0, 0, 0, 0, 1, 'ISENTO', V.END_CLI, V.BAIRRO, 0, 0, V.TEL1, V.TEL2, V.TEL3 "
                         "FROM UNNEST(CAST(? AS INTEGER[]), CAST(? AS VARCHAR[]), CAST(? AS VARCHAR[]), "
                         "CAST(? AS SMALLINT[]), CAST(? AS INTEGER[]), CAST(? AS VARCHAR[]), CAST(? AS VARCHAR[]), "
                         "CAST(? AS VARCHAR[]), CAST(? AS VARCHAR[]), CAST(? AS SMALLINT[]), CAST(? AS VARCHAR[]), "
                         "CAST(? AS VARCHAR[])) AS V(CD_CLI, RZ_CLI, CGC_CPF, PESSOA, CD_CID, CEP, TEL1, TEL2, TEL3, "
                         "CD_TP_CLI, END_CLI, BAIRRO)"),
                     {dia, codigo.texto(), nome.texto(), documento.texto(), pessoa.texto(), cidade.texto(), cep.texto(),
                      telefone1.texto(), telefone2.texto(), telefone3.texto(), tipo.texto(), endereco.texto(),
                      bairro.texto()}))
            return false;
    }
    for (const bool comDocumento : {true, false}) {
        Coluna codigo, nome, documento, pessoa, tipo, cidade, cep, telefone1, telefone2, telefone3, endereco, bairro;
        // Tells whether this shape has any customer, so that an UPDATE over empty arrays is not
        // sent.
        bool algum = false;
        for (auto it = e.atualizacoes.cbegin(); it != e.atualizacoes.cend(); ++it) {
            const ValoresCliente& v = *it;
            if (v.comDocumento != comDocumento)
                continue;
            algum = true;
            codigo << it.key();
            nome << v.nome;
            // Without a document these three arrays stay empty; they are then neither bound nor
            // named in the statement.
            if (comDocumento) {
                documento << v.documento;
                pessoa << v.pessoa;
                tipo << v.tipo;
            }
            cidade << v.cidade;
            cep << v.cep;
            telefone1 << v.telefone1;
            telefone2 << v.telefone2;
            telefone3 << v.telefone3;
            endereco << v.endereco;
            bairro << v.bairro;
        }
        if (!algum)
            continue;
        // The date leads again, since DT_CAD is set before the FROM. Unlike in the insert, tipo
        // comes right after pessoa here. With the document there are 13 parameters, without it 10,
        // and the optional parts of the text below must change together with them.
        QVariantList valores{dia, codigo.texto(), nome.texto()};
        if (comDocumento)
            valores << documento.texto() << pessoa.texto() << tipo.texto();
        valores << cidade.texto() << cep.texto() << telefone1.texto() << telefone2.texto() << telefone3.texto()
                << endereco.texto() << bairro.texto();
        const QString sql =
            QStringLiteral("UPDATE RC_CLI SET RZ_CLI = V.RZ_CLI, NM_FANT = V.RZ_CLI, ") +
            (comDocumento ? QStringLiteral("CGC_CPF = V.CGC_CPF, PESSOA = V.PESSOA, CD_TP_CLI = V.CD_TP_CLI, ")
                          : QString()) +
            QStringLiteral("INSC_MUNI = 'ISENTO', CD_CID = V.CD_CID, CD_CID_COB = V.CD_CID, CEP = V.CEP, "
                           "TEL = V.TEL1, DT_CAD = CAST(? AS DATE), STS_CRED = 0, STS_MSG = 0, A_MSG = NULL, "
                           "STS_CLI = 0, CD_REGI = 0, CD_USU = 1, VLR_CRED = 0, COMODATO = 0, MICRO_EMP = 0, "
                           "DIA_PGTO = 0, CD_COND_PGTO = 0, OBD_DIA_PGTO = 0, CTR_CRED = 0, FIXAR_COND_PGTO = 0, "
                           "MATRICULA = 0, ESP_CLI = 0, ROT_CONV_EXT = 0, CD_PRECO_CLAS_CLIENTE = 1, "
                           "INSC_EST = 'ISENTO', END_CLI = V.END_CLI, BAIRRO = V.BAIRRO, CD_CTB_CNT_RED = 0, "
                           "CONTRIBUINTE = 0, TELEFONE1 = V.TEL1, TELEFONE2 = V.TEL2, TELEFONE3 = V.TEL3 "
                           "FROM UNNEST(CAST(? AS INTEGER[]), CAST(? AS VARCHAR[]), ") +
            (comDocumento ? QStringLiteral("CAST(? AS VARCHAR[]), CAST(? AS SMALLINT[]), CAST(? AS SMALLINT[]), ")
                          : QString()) +
            QStringLiteral("CAST(? AS INTEGER[]), CAST(? AS VARCHAR[]), CAST(? AS VARCHAR[]), CAST(? AS VARCHAR[]), "
                           "CAST(? AS VARCHAR[]), CAST(? AS VARCHAR[]), CAST(? AS VARCHAR[])) AS V(CD_CLI, RZ_CLI, ") +
            (comDocumento ? QStringLiteral("CGC_CPF, PESSOA, CD_TP_CLI, ") : QString()) +
            QStringLiteral("CD_CID, CEP, TEL1, TEL2, TEL3, END_CLI, BAIRRO) "
                           "WHERE RC_CLI.CD_EMP = 1 AND RC_CLI.CD_CLI = V.CD_CLI");
        if (!executa(sql, valores))
            return false;
    }
    if (!e.cartoes.isEmpty()) {
        // The same array of codes serves the DELETE and the INSERT, where it is paired by position
        // with the card numbers.
        Coluna codigos, numeros;
        for (auto it = e.cartoes.cbegin(); it != e.cartoes.cend(); ++it) {
            codigos << it.key();
            numeros << *it;
        }
        if (!executa(QStringLiteral("DELETE FROM RC_CLI_FIDELI_CARTAO WHERE CD_EMP = 1 AND "
                                    "CD_CLI = ANY (CAST(? AS INTEGER[]))"),
                     {codigos.texto()}))
            return false;
        if (!executa(QStringLiteral("INSERT INTO RC_CLI_FIDELI_CARTAO (CD_EMP, CD_CLI, CD_USU, DT_CAD, NR_CARTAO) "
                                    "SELECT 1, V.CD_CLI, 1, CAST(? AS DATE), V.NR_CARTAO "
                                    "FROM UNNEST(CAST(? AS INTEGER[]), CAST(? AS VARCHAR[])) AS V(CD_CLI, NR_CARTAO)"),
                     {dia, codigos.texto(), numeros.texto()}))
            return false;
    }
    return true;
}

// Opens a savepoint. A dialect that returns no statement for it counts as success, so callers need
// not ask which database they are on.
bool ImportacaoClientes::pontoSalvamento(const QString& nome) {
    const QString sql = dialetoDe(conexao_).criaPontoSalvamento(nome);
    if (sql.isEmpty())
        return true;
    QSqlQuery q(conexao_);
    if (ExecutaRegistrada(q, sql)) {
        AnotaInstrucao(sql, QStringLiteral("ImportaClientes"));
        return true;
    }
    falha_ = falhaDeSql(q, QStringLiteral("ImportaClientes"));
    return false;
}

// Returns to the savepoint without touching falha_, because importa still reads the text of the
// failed write from it afterwards.
void ImportacaoClientes::voltaPontoSalvamento(const QString& nome) {
    const QString sql = dialetoDe(conexao_).voltaPontoSalvamento(nome);
    if (!sql.isEmpty()) {
        QSqlQuery q(conexao_);
        ExecutaRegistrada(q, sql);
    }
}

// Drops a savepoint whose work is kept; the rows stay part of the open transaction. Where the
// dialect has no such statement nothing is sent.
void ImportacaoClientes::liberaPontoSalvamento(const QString& nome) {
    const QString sql = dialetoDe(conexao_).liberaPontoSalvamento(nome);
    if (!sql.isEmpty()) {
        QSqlQuery q(conexao_);
        ExecutaRegistrada(q, sql);
    }
}

// The rows this run writes are not committed, so the server's automatic
// statistics never see them: on a master that starts empty (or small) the
// planner keeps believing the tables hold a handful of rows and answers every
// key look-up by reading all of the company's customers, which makes the
// import quadratic. Refreshing the statistics inside the transaction (the
// server counts the transaction's own rows) each time the rows written double
// keeps every look-up on its index at the cost of a few samples per run.
bool ImportacaoClientes::atualizaEstatisticas() {
    // Only PostgreSQL gets this far, and only after enough rows: a first refresh at 1000 written
    // rows puts the next at 2000, then 4000.
    if (!postgres_ || escritas_ < proximaAnalise_)
        return true;
    proximaAnalise_ = 2 * escritas_;
    // The counter is shared by all savepoints of the object, so no two of them have the same name.
    const QString ponto = QStringLiteral("tarimo_cli_%1").arg(++pontos_);
    // On PostgreSQL a failed statement blocks the transaction until it is rolled back. The
    // savepoint confines a refused ANALYZE, so the rows already written are kept.
    if (!pontoSalvamento(ponto))
        return false;
    QSqlQuery q(conexao_);
    // only a planner aid: a user who may not analyse the tables goes on without it
    if (ExecutaRegistrada(q, QStringLiteral("ANALYZE RC_CLI (CD_EMP, CD_CLI, CGC_CPF, RZ_CLI), RC_CLI_FIDELI_CARTAO "
                                            "(CD_EMP, CD_CLI, NR_CARTAO)")))
        liberaPontoSalvamento(ponto);
    else
        voltaPontoSalvamento(ponto);
    return true;
}

// Adds one decided line to the counts. It must be called after the write is known to have
// succeeded or failed, since recusada may still change until then. A refused line reports its
// reason and drops its warnings.
void ImportacaoClientes::registra(const Decisao& d, const LinhaCliente& l, ResultadoClientes& r) {
    if (d.recusada) {
        ++r.recusados;
        r.ocorrencias << OcorrenciaCliente{l.numero, QStringLiteral("RECUSADA"), d.motivoRecusa};
        return;
    }
    // Lines with warnings were imported, so they count as new or altered as well as being listed.
    d.novo ? ++r.novos : ++r.alterados;
    r.ocorrencias << d.avisos;
}

// Imports the lines batch by batch and adds to r. A write the database rejects only refuses its
// line and the run goes on; false is returned when a key look-up or a savepoint fails, and the
// caller then rolls the whole import back.
bool ImportacaoClientes::importa(const QList<LinhaCliente>& linhas, ResultadoClientes& r,
                                 const std::function<void(int)>& progresso) {
    for (qsizetype inicio = 0; inicio < linhas.size(); inicio += tamanhoLote_) {
        const QList<LinhaCliente> lote = linhas.mid(inicio, tamanhoLote_);
        if (!atualizaEstatisticas() || !buscaChaves(lote))
            return false;
        // Starting with an empty log lets desfazMudancas(0) take back exactly this batch and
        // nothing from earlier ones.
        mudancas_.clear();
        const qint32 proximoAntes = proximo_;
        Escrita e;
        QList<Decisao> decisoes;
        // The whole batch is decided before anything is written, each line seeing the effect of
        // those before it.
        for (int i = 0; i < lote.size(); ++i)
            decisoes << decide(lote.at(i), i, e);
        const QString ponto = QStringLiteral("tarimo_cli_%1").arg(++pontos_);
        if (!pontoSalvamento(ponto))
            return false;
        // If decide refused every line, e is empty, no statement is sent and the batch still
        // counts as written.
        if (escreve(e)) {
            liberaPontoSalvamento(ponto);
            // Counts customers, not lines: two lines merged into one customer add 1. Card rows are
            // left out.
            escritas_ += e.insercoes.size() + e.atualizacoes.size();
            // decisions are in line order: each one done is one more line
            for (qsizetype i = 0; i < decisoes.size(); ++i) {
                registra(decisoes.at(i), lote.at(decisoes.at(i).indice), r);
                if (progresso)
                    progresso(int(inicio + i + 1));
            }
        } else {
            // Undo the batch and redo it line by line: only the lines whose
            // own statements fail are refused, and nothing of them stays.
            voltaPontoSalvamento(ponto);
            desfazMudancas(0);
            // The codes handed out in the failed batch are free again: if it started at 50 and
            // created three customers, the redo starts at 50 too.
            proximo_ = proximoAntes;
            for (int i = 0; i < lote.size(); ++i) {
                // Now the log covers a single line, so refusing it leaves the lines already
                // accepted in place.
                mudancas_.clear();
                const qint32 antes = proximo_;
                Escrita uma;
                // Lines are decided afresh because the outcome can differ. A line that matched a
                // customer created earlier in the batch must create it itself if that earlier line
                // is now refused. The look-up from buscaChaves still serves, as the batch's rows
                // were rolled back.
                Decisao d = decide(lote.at(i), i, uma);
                if (!d.recusada) {
                    const QString pontoLinha = QStringLiteral("tarimo_cli_%1").arg(++pontos_);
                    if (!pontoSalvamento(pontoLinha))
                        return false;
                    if (escreve(uma)) {
                        liberaPontoSalvamento(pontoLinha);
                        escritas_ += uma.insercoes.size() + uma.atualizacoes.size();
                    } else {
                        // Database rows, in-memory keys and the next code must go back together;
                        // otherwise a later line could match a customer that was not written.
                        voltaPontoSalvamento(pontoLinha);
                        desfazMudancas(0);
                        proximo_ = antes;
                        d.recusada = true;
                        // registra tests recusada first, so the line counts as refused even if
                        // decide had marked it as new.
                        d.motivoRecusa = primeiraLinha(falha_.texto);
                    }
                }
                registra(d, lote.at(i), r);
                // Refused lines count as done too. With batches of 100, the first line of the
                // second batch reports 101.
                if (progresso)
                    progresso(int(inicio + i + 1));
            }
        }
        // A finished batch can no longer be undone on its own, so its log is dropped.
        mudancas_.clear();
    }
    return true;
}

} // namespace tarimo
