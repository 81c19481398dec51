#pragma once
// One occurrence of a SPED correction save written on the central connection
// in a transaction of its own: its statements run bound, an update that must
// find the row as the search saw it reports "alterada por outro usuário" when
// it changes nothing, and any failure rolls the occurrence back whole. A
// connection lost on the way is opened again before the next occurrence.
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <optional>

namespace tarimo {

class Transacao;

class PassosOcorrencia {
public:
    PassosOcorrencia(QSqlDatabase conexao, Transacao& transacao) : conexao_(conexao), transacao_(transacao) {}

    // Runs the statement; false (and motivo set) on failure.
    bool executa(const QString& sql, const QVariantList& parametros, int* afetadas = nullptr);
    // An update or delete that must touch exactly one row; none touched:
    // "alterada por outro usuário".
    bool exigeUma(const QString& sql, const QVariantList& parametros);
    // First column of the first row; nullopt on failure or without rows
    // (`semLinha` tells which).
    std::optional<QVariant> valor(const QString& sql, const QVariantList& parametros, bool* semLinha = nullptr);
    // A step allowed to fail without ending the occurrence (a log the
    // correction tolerates losing): runs under a savepoint; false when undone.
    // When the connection was lost on the way, perdida() tells the occurrence
    // to fail instead.
    bool tolerado(const std::function<bool()>& passo);
    bool perdida() const { return perdida_; }

    QSqlDatabase conexao() const { return conexao_; }
    QString motivo;

private:
    QSqlDatabase conexao_;
    Transacao& transacao_;
    bool perdida_ = false;
};

// Runs `corpo` in a new transaction on the central connection and commits it
// when the body answers true. The reason of a failure, empty when committed.
QString GravaOcorrencia(const std::function<bool(PassosOcorrencia&)>& corpo);

// "?,?,?": the placeholders of an IN list of n bound values.
QString MarcadoresSql(qsizetype n);

// The server's date, read once per save, for DT_CAD (a literal of the
// program, never outside text). Empty on failure.
QString DataCadastroServidor();

} // namespace tarimo
