#pragma once
// A forward-only reader of one large result: rows are fetched as they are
// read, so memory does not grow with the rows of the result. Meant for
// exports that walk every coupon or invoice of a period.
//
// Like Executa_Select's large reads: no statement time limit, and a read that
// does not wait on locks where the database offers it (the session's
// isolation is put back when the reader closes). Unlike it, failures are not
// shown: they are kept in falha() for the caller to report once, because a
// run that streams a result has to decide itself what a failure ends.
//
// One result at a time per connection: FreeTDS allows a single active
// statement, and psqlODBC fetches the whole result into memory unless it
// reads through a cursor (UseDeclareFetch). ConexaoSequencial() opens a
// connection of its own for such reads, with cursor fetches switched on where
// the driver needs them.
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include "core/dados/Dialeto.h"
#include "core/dados/LeituraOdbcBlocos.h"
#include "core/erros/Falha.h"

namespace tarimo {

class LeitorSequencial {
public:
    LeitorSequencial(QSqlDatabase conexao, const Dialeto& dialeto);
    ~LeitorSequencial();
    LeitorSequencial(const LeitorSequencial&) = delete;
    LeitorSequencial& operator=(const LeitorSequencial&) = delete;

    // Runs the statement (placeholders bound in order). true when it ran; a
    // reader left open by an earlier abre() is closed first.
    bool abre(const QString& instrucao, const QVariantList& parametros = {});
    // Moves to the next row: false at the end or on a failure (falha() tells).
    bool proxima();
    // Ends the read and puts the session back at rest (isolation, time limit).
    void fecha();
    // Reads the next results in blocks of bound columns straight through the
    // driver where it is one LeituraOdbcBlocos knows (through QSqlQuery
    // otherwise, and whenever that read cannot start).
    void leEmBlocos(bool sim) { emBlocos_ = sim; }

    // Values of the current row; NUMERIC comes as exact text. A column not in
    // the result gives an invalid QVariant.
    QVariant valor(int coluna) const { return blocos_.aberta() ? blocos_.valor(coluna) : consulta_.value(coluna); }
    QVariant valor(const QString& nome) const;
    // The bytes of an exact numeric or text value when the block read holds
    // them (see LeituraOdbcBlocos::bytes); false means: read valor().
    bool bytes(int coluna, const char** dados, qsizetype* tamanho, bool* nulo) const {
        return blocos_.aberta() && blocos_.bytes(coluna, dados, tamanho, nulo);
    }
    int indiceColuna(const QString& nome) const;

    const Falha& falha() const { return falha_; }
    // Statements this reader has run (its own session statements excluded).
    int instrucoes() const { return instrucoes_; }

private:
    bool rodaSessao(const QString& sql);

    QSqlDatabase conexao_;
    const Dialeto& dialeto_;
    QSqlQuery consulta_;
    LeituraOdbcBlocos blocos_;
    bool emBlocos_ = false;
    QStringList depois_;
    QHash<QString, int> colunas_;
    Falha falha_;
    bool aberto_ = false;
    int instrucoes_ = 0;
};

// A connection named `nome` to the same database as `base`, opened now, for
// sequential reads (psqlODBC reads through a cursor, a few thousand rows at a
// time). false with *falha filled when it cannot be opened.
bool ConexaoSequencial(const QSqlDatabase& base, const QString& nome, Falha* falha = nullptr);
// The session settings of such a connection (PostgreSQL), for another
// connection opened from its string; false when one is refused.
bool PreparaSessaoSequencial(QSqlDatabase& conexao);

} // namespace tarimo
