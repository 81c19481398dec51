#pragma once
// Read-only access to Access (.mdb) files through the mdbtools C library.
//
// Only whole-table scans: neither the library's ODBC driver (it does not work
// under QODBC) nor its SQL layer is used, so callers filter, join and order the
// rows in their own code. Values come typed
// as the file stores them: integers, Double, Currency (exact, 4 decimals),
// Date/Time (whole seconds), Yes/No, text (UTF-8) and null, keeping a null text
// apart from a zero-length one.
//
// Failures (no file, not an Access file, a table or column missing) are Falhas
// with Portuguese texts; nothing throws and nothing is shown. A damaged file
// (cut short, a page of a table that is not its own, an unreadable catalogue
// or table definition, a table giving fewer rows than it counts) is refused
// whole, when it is opened or read: "Arquivo Access danificado: FILE (reason)".
// The library's own lines never reach standard error.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "core/erros/Falha.h"

namespace tarimo {

class Dinheiro;

// The column types of an Access table.
enum class TipoAccess {
    SimNao,
    Byte,
    Inteiro,      // 2 bytes
    InteiroLongo, // 4 bytes
    Moeda,        // Currency: 8-byte fixed point, 4 decimals
    Simples,      // Single
    Duplo,        // Double
    DataHora,
    Binario,
    Texto,
    Ole,
    Memorando,
    CodigoReplicacao,
    Decimal,
    Desconhecido,
};

// Portuguese name of the type, as the user knows it from Access ("Moeda").
QString nomeTipoAccess(TipoAccess tipo);

struct ColunaAccess {
    QString nome;
    TipoAccess tipo = TipoAccess::Desconhecido;
    int tamanho = 0; // bytes for fixed types, characters for text
};

// A value read from a row.
class ValorAccess {
public:
    enum class Tipo { Nulo, Inteiro, Duplo, Moeda, DataHora, SimNao, Texto, Binario };

    ValorAccess() = default;
    static ValorAccess inteiro(qint64 v) { return ValorAccess(Tipo::Inteiro, v); }
    static ValorAccess duplo(double v) { return ValorAccess(Tipo::Duplo, v); }
    // Currency in ten-thousandths (21.9000 -> 219000).
    static ValorAccess moeda(qint64 decimilesimos) { return ValorAccess(Tipo::Moeda, decimilesimos); }
    static ValorAccess dataHora(const QDateTime& v) { return ValorAccess(Tipo::DataHora, v); }
    static ValorAccess simNao(bool v) { return ValorAccess(Tipo::SimNao, v); }
    static ValorAccess texto(const QString& v) { return ValorAccess(Tipo::Texto, v); }
    static ValorAccess binario(const QByteArray& v) { return ValorAccess(Tipo::Binario, v); }

    Tipo tipo() const { return tipo_; }
    bool nulo() const { return tipo_ == Tipo::Nulo; }

    // Each accessor answers for its own type only (nullopt otherwise).
    std::optional<qint64> comoInteiro() const;
    std::optional<double> comoDuplo() const;
    std::optional<qint64> comoMoeda() const; // ten-thousandths
    // Wall-clock date and time as stored, in a UTC QDateTime so that no local
    // daylight-saving gap moves it: use date() and time().
    std::optional<QDateTime> comoDataHora() const;
    std::optional<bool> comoSimNao() const;
    std::optional<QString> comoTexto() const;

    // Any number (integer, Double, Currency) times 10^casas, rounded half away
    // from zero: exact for integers and Currency; a Double is read through its
    // shortest decimal text, so 9.949999999999999 (the double nearest 9.95)
    // gives 995 with 2 decimals. Null, text, dates and flags: nullopt.
    std::optional<qint64> escalado(int casas) const;
    // escalado(2) as money.
    std::optional<Dinheiro> dinheiro() const;
    // A flag from Yes/No or any number (non-zero = true).
    std::optional<bool> comoFlag() const;

    // For messages and tests: "NULL", "12", "9.95", "21.9000", "2026-11-10 08:15:32", "Sim"/"Nao", the text.
    QString descricao() const;

private:
    template <typename T> ValorAccess(Tipo t, T v) : tipo_(t), v_(std::move(v)) {}
    Tipo tipo_ = Tipo::Nulo;
    std::variant<std::monostate, qint64, double, QDateTime, bool, QString, QByteArray> v_;
};

using LinhaAccess = QList<ValorAccess>;

class LeitorAccess {
public:
    LeitorAccess();
    ~LeitorAccess();
    LeitorAccess(const LeitorAccess&) = delete;
    LeitorAccess& operator=(const LeitorAccess&) = delete;
    LeitorAccess(LeitorAccess&&) noexcept;
    LeitorAccess& operator=(LeitorAccess&&) noexcept;

    // Opens the file read only; false with the reason in `falha` when the file
    // is missing, unreadable, not an Access database or damaged: every user
    // table is read through once here. Closes any file open.
    bool abre(const QString& caminho, Falha* falha = nullptr);
    void fecha();
    bool aberto() const;
    QString caminho() const { return caminho_; }

    // User tables, in the file's catalogue order (system tables left out).
    QStringList tabelas() const;
    // Names compare case-insensitively, as in Access.
    bool temTabela(const QString& tabela) const;
    // The table's columns in their order; nullopt (with falha) when it is missing.
    std::optional<QList<ColunaAccess>> colunas(const QString& tabela, Falha* falha = nullptr) const;

    // Reads every row of `tabela` in stored order, giving the values of
    // `nomesColunas` in that order (all columns, in table order, when empty) to
    // `porLinha`, which answers false to stop the scan. False with `falha` when
    // the table or a column is missing or the file cannot be read.
    bool percorre(const QString& tabela, const QStringList& nomesColunas,
                  const std::function<bool(const LinhaAccess&)>& porLinha, Falha* falha = nullptr) const;
    // The whole table in memory.
    std::optional<QList<LinhaAccess>> le(const QString& tabela, const QStringList& nomesColunas = {},
                                         Falha* falha = nullptr) const;

private:
    struct Estado;
    std::unique_ptr<Estado> e_;
    QString caminho_;
};

} // namespace tarimo
