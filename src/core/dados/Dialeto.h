#pragma once
// What differs between the database kinds the central database may be: row
// limits, the server's date and time, date and time literals, concatenation,
// reads that do not wait on locks, table locks, procedure calls, identities,
// statement time limits and savepoints. One class per kind behind a factory.
//
// Everything here is fixed program text or text formatted from typed values
// (QDate, QTime): no outside text ever reaches these statements unchecked.
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTime>
#include <memory>
#include <optional>

namespace tarimo {

class Dialeto {
public:
    virtual ~Dialeto() = default;

    // The kind as the configuration file names it ("SQL SERVER", "POSTGRESQL"...).
    virtual QString tipo() const = 0;

    // --- literals -----------------------------------------------------------
    // Quote around date and time literals: "'" or "#".
    virtual QString delimitadorData() const { return QStringLiteral("'"); }
    // Qt pattern of date literals ("MM/dd/yyyy" on SQL Server...).
    virtual QString formatoData() const = 0;
    // A date literal: "'12/31/2024'", "#12/31/2024#", "TO_DATE('31/12/2024','dd/mm/yyyy')".
    virtual QString literalData(const QDate& data) const;
    // A time literal built from the workstation's clock or a given time
    // (`momento` carries the workstation's date when only a time was given).
    // `informada` is false when the caller gave no time. Empty when the kind
    // has no time literal.
    virtual QString literalHora(const QDateTime& momento, bool informada, bool bruto) const = 0;

    // The statement that reads the server's date, empty when the workstation's
    // date is used. The value read is turned into a date by dataLida().
    virtual QString instrucaoDataServidor() const { return {}; }
    virtual QDate dataLida(const QVariant& lido) const;
    // With a date given, is the raw flag ignored (always a literal)?
    virtual bool literalSempreComDataInformada() const { return false; }
    // The statement that reads the server's time as text, empty when the
    // workstation's clock is used; literalHoraLida() turns that text into the
    // literal.
    virtual QString instrucaoHoraServidor() const { return {}; }
    virtual QString literalHoraLida(const QString& lido) const { return lido; }

    // --- statements ---------------------------------------------------------
    virtual QString operadorConcatenacao() const = 0;
    virtual QString concatena(const QStringList& partes) const;

    // "Select colunas From tabelas [Where ...] [Order By ...]" with at most
    // `limite` rows when limite > 0, placed where the kind wants it.
    virtual QString select(const QString& colunas, const QString& tabelas, const QString& condicao,
                           const QString& ordenacao, int limite = 0) const = 0;

    // A read that does not wait on locks: statements to run before and after
    // the select on the same connection (the "after" ones always run, even
    // when the select failed) and the select itself. Never commits and always
    // leaves the session's isolation level as it was; kinds without dirty
    // reads run the plain statement.
    struct LeituraSemBloqueio {
        QStringList antes;
        QString instrucao;
        QStringList depois;
    };
    virtual LeituraSemBloqueio leituraSemBloqueio(const QString& instrucao) const { return {{}, instrucao, {}}; }

    // Exclusive lock of a table until the end of the transaction; empty when the
    // kind has none or the name is not a plain (schema.)table name.
    virtual QString travaTabela(const QString& tabela) const;

    // The greatest value of a key column read under an exclusive lock of the
    // whole table, held until the end of the transaction: statements to run
    // first, then the select (one row, one column, NULL when empty). Empty
    // instrucao when the kind has no table lock or a name is not plain; the
    // condition is program text whose values are bound by the caller.
    struct MaximoComTrava {
        QStringList antes;
        QString instrucao;
    };
    virtual MaximoComTrava maximoComTrava(const QString& tabela, const QString& chave,
                                          const QString& condicao) const;

    // "{call P(?,?)}": the ODBC escape, understood by every driver we use.
    QString chamadaProcedimento(const QString& procedimento, int quantidadeParametros) const;

    // An insert that also returns the identity given to `coluna` (one row, one
    // column). Empty when the kind cannot (Oracle: use the sequence; Access:
    // read only).
    virtual QString insereRetornandoIdentidade(const QString& insert, const QString& coluna) const = 0;

    // The statement that sets the time limit of the next statements on the
    // session (0 = no limit); empty when the kind offers none through ODBC.
    virtual QString instrucaoTempoLimite(int segundos) const {
        Q_UNUSED(segundos);
        return {};
    }

    // A failed statement aborts the whole transaction (PostgreSQL): steps that
    // may fail without ending the run need a savepoint around them.
    virtual bool falhaAbortaTransacao() const { return false; }
    virtual QString criaPontoSalvamento(const QString& nome) const;
    virtual QString voltaPontoSalvamento(const QString& nome) const;
    virtual QString liberaPontoSalvamento(const QString& nome) const; // may be empty

protected:
    static QString limpaIdentificador(const QString& nome);
    static QString montaSelect(const QString& inicio, const QString& colunas, const QString& tabelas,
                               const QString& condicao, const QString& ordenacao);
};

// The dialect of a kind, compared after upper-casing; nullptr for a kind the
// system does not know.
std::unique_ptr<Dialeto> criaDialeto(const QString& tipoBanco);

// The dialect of the central database (estado().tipoBanco). A kind not yet
// known (before the connection was opened) gets a plain standard-SQL dialect
// whose date literals use the workstation's date.
const Dialeto& dialetoCentral();
// The dialect of a connection: the central one follows estado().tipoBanco,
// any other asks the driver which database it talks to.
const Dialeto& dialetoDe(const QSqlDatabase& conexao);
// The PostgreSQL dialect (stores).
const Dialeto& dialetoPostgres();

} // namespace tarimo
