#pragma once
// A forward-only read of one large result straight through the ODBC API of a
// connection QODBC opened, fetched in blocks of bound columns.
//
// Why: through QSqlQuery every value of every row costs a call into QODBC and
// the driver, and the Unicode driver converts every value (numbers included,
// since exact numerics come as text) from UTF-8 to wide characters and then
// to UTF-16. Here the driver fills arrays of a thousand rows per fetch:
// integers and dates as binary structures, exact numerics as their ASCII
// text, text as the server's own UTF-8 bytes where the driver gives them
// untouched; and a value becomes a QVariant only when it is asked for.
//
// Values are typed as QODBC types them with QSql::HighPrecision (the same as
// LeConsultasOdbc), so a caller reads the same whichever path ran.
//
// Only drivers whose behaviour is known here are read this way (psqlODBC);
// abre() answers false for the others, or when anything fails before the
// first row, so that the caller reads through QSqlQuery instead.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <mutex>

namespace tarimo {

class LeituraOdbcBlocos {
public:
    // Rows per fetch.
    static constexpr int LinhasPorBloco = 1000;

    LeituraOdbcBlocos();
    ~LeituraOdbcBlocos();
    LeituraOdbcBlocos(const LeituraOdbcBlocos&) = delete;
    LeituraOdbcBlocos& operator=(const LeituraOdbcBlocos&) = delete;

    // Whether the connection's driver is one this reader knows.
    static bool Suportada(const QSqlDatabase& conexao);

    // Runs `sql` with its `?` bound from `parametros` (int, qlonglong, QDate,
    // QString, double). false when it cannot run this way: `texto` and
    // `sqlState` then hold the driver's diagnostic, and nothing is left open.
    bool abre(const QSqlDatabase& conexao, const QString& sql, const QVariantList& parametros, QString& texto,
              QString& sqlState);
    // The same on the connection's ODBC handle (see Handle()), so that the
    // statement can run on another thread than the connection's own while
    // that thread leaves the connection alone.
    bool abre(void* hdbc, const QString& sql, const QVariantList& parametros, QString& texto, QString& sqlState);
    static void* Handle(const QSqlDatabase& conexao);
    // From another thread: the statement abre() is running is cancelled on
    // the server (abre() then answers false), and a later abre() does not
    // start one.
    void cancela();
    // Next row: false at the end or on a failure (falhou() then true).
    bool proxima();
    void fecha();

    bool aberta() const;
    bool falhou() const { return !textoFalha_.isEmpty(); }
    const QString& textoFalha() const { return textoFalha_; }
    const QString& estadoFalha() const { return estadoFalha_; }

    const QStringList& colunas() const { return nomes_; }
    QVariant valor(int coluna) const;
    // The value as the block holds it, for callers that parse it themselves
    // and would only throw the QVariant away: an exact numeric's ASCII text,
    // a text column's UTF-8 bytes (where the driver gave bytes). false for the
    // other columns; *nulo tells a null apart.
    bool bytes(int coluna, const char** dados, qsizetype* tamanho, bool* nulo) const;

private:
    struct Dados;
    std::unique_ptr<Dados> d_;
    std::mutex execucao_;
    void* executando_ = nullptr; // the statement inside SQLExecDirect
    bool cancelada_ = false;
    QStringList nomes_;
    QString textoFalha_, estadoFalha_;
};

} // namespace tarimo
