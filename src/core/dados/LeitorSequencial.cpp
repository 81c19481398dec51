/*
 * Reads the rows of one SELECT forward only, bracketed by the session statements the dialect asks
 * for before and after it. Opening runs those first statements, then sends the SELECT through
 * block reading when it is enabled and supported, or else through QSqlQuery; advancing follows
 * whichever path opened. Closing releases the result and puts the session back, so it must follow
 * a read, even a failed one, and the destructor sees to that. The free functions at the end build
 * a separate named connection for such reads, with cursor fetching on PostgreSQL.
 */
#include "core/dados/LeitorSequencial.h"
#include "core/dados/FormasSqlServer.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include "core/configuracao/Estado.h"
#include "core/dados/Dados.h"

namespace tarimo {

LeitorSequencial::LeitorSequencial(QSqlDatabase conexao, const Dialeto& dialeto)
    : conexao_(conexao), dialeto_(dialeto), consulta_(conexao) {}

LeitorSequencial::~LeitorSequencial() {
    fecha();
}

// Empty text counts as success, so a dialect can have no statement for a step. A failure
// overwrites falha_, which fecha() has to allow for.
bool LeitorSequencial::rodaSessao(const QString& sql) {
    if (sql.isEmpty())
        return true;
    QSqlQuery q(conexao_);
    if (q.exec(sql)) {
        AnotaInstrucao(sql, QStringLiteral("LeitorSequencial"));
        return true;
    }
    falha_ = falhaDeSql(q, QStringLiteral("LeitorSequencial"));
    return false;
}

bool LeitorSequencial::abre(const QString& instrucao, const QVariantList& parametros) {
    fecha();
    falha_ = {};
    colunas_.clear();
    // Tested before aberto_ is set, so a later fecha() has no session to restore.
    if (!conexao_.isOpen()) {
        falha_ = Falha{CodigoFalha::Geral,
                       QStringLiteral("Conexão com o banco de dados fechada."),
                       QStringLiteral("LeitorSequencial"),
                       {}};
        return false;
    }
    const Dialeto::LeituraSemBloqueio leitura = dialeto_.leituraSemBloqueio(instrucao);
    estado().ultimaInstrucao = instrucao;
    // Stored before any of the preparing statements runs: if one fails halfway, fecha() still has
    // the list that undoes them.
    depois_ = leitura.depois;
    aberto_ = true; // from here fecha() puts the session back
    if (!rodaSessao(dialeto_.instrucaoTempoLimite(0)))
        return false;
    for (const QString& s : leitura.antes)
        if (!rodaSessao(s))
            return false;
    // Counted once per opening, before the path is chosen, so falling back from blocks to
    // QSqlQuery does not count twice.
    ++instrucoes_;
    if (emBlocos_ && LeituraOdbcBlocos::Suportada(conexao_)) {
        QString texto, sqlState;
        if (blocos_.abre(conexao_, leitura.instrucao, parametros, texto, sqlState)) {
            AnotaInstrucao(leitura.instrucao, QStringLiteral("LeitorSequencial"));
            GravaLogConsulta(instrucao);
            // Keys are upper-cased to make lookups ignore case. With repeated names the last wins:
            // "Id", "Nome", "ID" leaves ID at 2.
            for (int i = 0; i < blocos_.colunas().size(); ++i)
                colunas_.insert(blocos_.colunas()[i].toUpper(), i);
            return true;
        }
        // Nothing was read yet: the same statement through QSqlQuery.
        blocos_.fecha();
    }
    consulta_ = QSqlQuery(conexao_);
    // Must be set before the statement runs, so the driver need not keep rows already passed. High
    // precision brings numerics as text rather than rounded through a double.
    consulta_.setForwardOnly(true);
    consulta_.setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool ok = false;
    if (parametros.isEmpty()) {
        ok = consulta_.exec(leitura.instrucao);
    } else if (consulta_.prepare(leitura.instrucao)) {
        for (const QVariant& v : parametros)
            consulta_.addBindValue(v);
        ok = consulta_.exec();
    }
    if (!ok) {
        falha_ = falhaDeSql(consulta_, QStringLiteral("LeitorSequencial"));
        // proxima() takes an empty falha_ to mean no error, so one is built from the driver's text
        // when the translation gives none.
        if (falha_.vazia())
            falha_ = Falha{CodigoFalha::Geral, consulta_.lastError().text(), QStringLiteral("LeitorSequencial"), {}};
        return false;
    }
    AnotaInstrucao(leitura.instrucao, QStringLiteral("LeitorSequencial"));
    GravaLogConsulta(instrucao);
    const QSqlRecord r = consulta_.record();
    for (int i = 0; i < r.count(); ++i)
        colunas_.insert(r.fieldName(i).toUpper(), i);
    return true;
}

// False means either the end or a failure; falha_ tells which. Neither closes the read, so the
// session settings stay until fecha().
bool LeitorSequencial::proxima() {
    if (!aberto_ || !falha_.vazia())
        return false;
    if (blocos_.aberta()) {
        if (blocos_.proxima())
            return true;
        if (blocos_.falhou())
            falha_ = falhaDeSql(QSqlError(QString(), blocos_.textoFalha(), QSqlError::StatementError),
                                blocos_.estadoFalha(), QStringLiteral("LeitorSequencial"));
        return false;
    }
    if (consulta_.next())
        return true;
    // The end of the rows and a lost connection both end next(): only the
    // error tells them apart.
    if (consulta_.lastError().isValid() && consulta_.lastError().type() != QSqlError::NoError) {
        falha_ = falhaDeSql(consulta_, QStringLiteral("LeitorSequencial"));
        if (falha_.vazia())
            falha_ = Falha{CodigoFalha::Geral, consulta_.lastError().text(), QStringLiteral("LeitorSequencial"), {}};
    }
    return false;
}

void LeitorSequencial::fecha() {
    if (!aberto_)
        return;
    aberto_ = false;
    // The result is released before the closing statements run on the same connection.
    blocos_.fecha();
    consulta_.finish();
    consulta_ = QSqlQuery(conexao_);
    if (!conexao_.isOpen())
        return;
    // rodaSessao() may overwrite falha_ below. The read's own outcome is kept, and failures while
    // restoring are dropped without stopping the remaining statements.
    const Falha guardada = falha_;
    for (const QString& s : depois_)
        rodaSessao(s);
    rodaSessao(dialeto_.instrucaoTempoLimite(60));
    EsqueceTempoLimite(conexao_); // set behind the selects' back
    falha_ = guardada;
}

QVariant LeitorSequencial::valor(const QString& nome) const {
    return valor(indiceColuna(nome));
}

// An unknown name gives -1, which valor() passes on as the index.
int LeitorSequencial::indiceColuna(const QString& nome) const {
    return colunas_.value(nome.toUpper(), -1);
}

bool PreparaSessaoSequencial(QSqlDatabase& conexao) {
    QSqlQuery q(conexao);
    // Cursors are planned for their first rows by default (nested loops over
    // indexes); these reads always take every row. A period's rows are sorted
    // on the server; with the default memory a month of coupons and items is
    // sorted on disk.
    return q.exec(QStringLiteral("SET cursor_tuple_fraction = 1")) && q.exec(QStringLiteral("SET work_mem = '64MB'"));
}

// Reusing a name closes and replaces the connection that held it, so readers still on it must be
// finished first.
bool ConexaoSequencial(const QSqlDatabase& base, const QString& nome, Falha* falha) {
    if (QSqlDatabase::contains(nome)) {
        QSqlDatabase velha = QSqlDatabase::database(nome, false);
        velha.close();
    }
    QSqlDatabase c = QSqlDatabase::cloneDatabase(base, nome);
    QString cadeia = base.databaseName();
    // psqlODBC keeps a whole result in memory unless it reads through a cursor.
    const bool postgres = dialetoDe(base).tipo().contains(QStringLiteral("POSTGRE"), Qt::CaseInsensitive) ||
                          cadeia.contains(QStringLiteral("PostgreSQL"), Qt::CaseInsensitive);
    // "DSN=x" becomes "DSN=x;UseDeclareFetch=1;Fetch=2000;", fetching 2000 rows at a time. A
    // string that already mentions UseDeclareFetch is left alone, whatever its value.
    if (postgres && !cadeia.contains(QStringLiteral("UseDeclareFetch"), Qt::CaseInsensitive)) {
        if (!cadeia.endsWith(QLatin1Char(';')))
            cadeia += QLatin1Char(';');
        cadeia += QStringLiteral("UseDeclareFetch=1;Fetch=2000;");
    }
    c.setDatabaseName(cadeia);
    // The session tuning's result is ignored: without it the reads are only slower, so the
    // connection still counts as open.
    if (c.open()) {
        if (postgres)
            PreparaSessaoSequencial(c);
        return true;
    }
    if (falha) {
        *falha = falhaDeSql(c, QStringLiteral("ConexaoSequencial"));
        if (falha->vazia())
            *falha = Falha{CodigoFalha::Geral, c.lastError().text(), QStringLiteral("ConexaoSequencial"), {}};
    }
    return false;
}

} // namespace tarimo
