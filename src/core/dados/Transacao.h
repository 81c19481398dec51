#pragma once
// Transactions on a connection: a guard that rolls back unless committed, and
// savepoints for steps that may fail without ending the whole run.
#include <QSqlDatabase>
#include <QString>
#include <functional>

#include "core/erros/Falha.h"

namespace tarimo {

// true when a transaction is open on the connection (the ODBC driver has
// auto-commit off), whoever opened it.
bool TransacaoAberta(const QSqlDatabase& conexao);

class Transacao {
public:
    // Begins a transaction on the connection; iniciada() tells whether it did.
    explicit Transacao(QSqlDatabase conexao);
    // Rolls back unless committed.
    ~Transacao();
    Transacao(const Transacao&) = delete;
    Transacao& operator=(const Transacao&) = delete;

    bool iniciada() const { return ativa_ || confirmada_; }
    bool ativa() const { return ativa_; }
    // Commits. On failure the transaction is rolled back (a failed COMMIT
    // leaves nothing written) and false is returned.
    bool confirma();
    // Rolls back now. When the connection broke, the rollback cannot reach the
    // server (which discarded the work anyway): the connection is closed so
    // that the next statement outside a transaction opens it again.
    bool desfaz();
    const Falha& falha() const { return falha_; }
    QSqlDatabase conexao() const { return conexao_; }

    // Runs `passo` inside a savepoint where a failed statement aborts the whole
    // transaction (PostgreSQL): when it answers false its work is undone and
    // the transaction goes on. Elsewhere the step just runs. Returns what the
    // step returned (false also when the savepoint could not be made).
    bool comPontoSalvamento(const std::function<bool()>& passo);

private:
    QSqlDatabase conexao_;
    bool ativa_ = false;
    bool confirmada_ = false;
    int pontos_ = 0;
    Falha falha_;
};

} // namespace tarimo
