#pragma once
// Data access: the generic select, insert, update and delete, single-value and
// next-code look-ups, list and combo fillers, the branch description and the
// server's date and time in the central database's dialect.
//
// Statements are assembled from fixed program text (tables, columns, joins,
// constant filters, orderings). Every outside value (typed by the user, read
// from a file or from another database) goes in as a `?` placeholder with its
// value in the trailing `parametros` list, in the order in which the pieces are
// assembled. The text built (placeholders, never values) is kept in
// estado().ultimaInstrucao and written to the statement log when it is on.
//
// Every operation reports its own failures (error window or message) and
// answers with a plain result; none throws.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <type_traits>

#include "core/erros/Falha.h"

class QComboBox;
class QListWidget;
class QSqlQuery;

namespace tarimo {

// Connection choice of Executa_Select (and the store flags of the others).
inline constexpr qint16 ConexaoEscolhaCentral = 0;
inline constexpr qint16 ConexaoEscolhaLoja = 1;
inline constexpr qint16 ConexaoEscolhaErp = 2; // the outside ERP, read only

// ---------------------------------------------------------------------------
// A value of an insert or update list: a bound value, an SQL expression of the
// program (a literal from DataServidor/HoraServidor, or fixed text such as
// "CURRENT_DATE"), or null.
//
//   QList<ValorSql> v{7, QVariant(), QStringLiteral("texto"),
//                     ValorSql::expressao(DataServidor())};
//
// Any value a QVariant can hold converts implicitly into a bound value; text is
// always bound, never composed into SQL. An expression may carry its own bound
// values (for "(select ... where x = ?)"), bound where the expression sits.
class ValorSql {
public:
    enum class Tipo { Nulo, Valor, Expressao };

    ValorSql() = default; // null
    ValorSql(const QVariant& v);
    template <typename T>
        requires(!std::is_same_v<std::decay_t<T>, QVariant> && !std::is_same_v<std::decay_t<T>, ValorSql> &&
                 std::is_constructible_v<QVariant, const T&>)
    ValorSql(const T& v) : ValorSql(QVariant(v)) {}

    static ValorSql valor(const QVariant& v) { return ValorSql(v); }
    static ValorSql expressao(const QString& sql, const QVariantList& parametros = {});
    static ValorSql nulo() { return {}; }

    Tipo tipo() const { return tipo_; }
    const QVariant& valor() const { return valor_; }
    const QString& expressao() const { return expressao_; }
    const QVariantList& parametros() const { return parametros_; }

    // Empty: null, an empty text, an empty quoted text ("''") or an empty date
    // literal ("##"), as a bound value or as an expression. Inserts leave empty
    // values out (except column 0); updates write them all (empty = NULL).
    bool vazio() const;

    // The text written into the statement: "?" for a bound value, the
    // expression itself, or "NULL".
    QString textoSql() const;

private:
    Tipo tipo_ = Tipo::Nulo;
    QVariant valor_;
    QString expressao_;
    QVariantList parametros_;
};

// ---------------------------------------------------------------------------
// A result set read whole into memory when the statement runs, so it survives
// the next statement on the same connection and its row count is known at once.
// Numerics are read with QSql::HighPrecision (NUMERIC/DECIMAL come as exact
// text; convert to cents or a decimal type, never to double for comparisons).
// Positioned before the first row, like QSqlQuery: call next() first.
class ResultadoSql {
public:
    ResultadoSql() = default;

    // Reads every row of an executed query (any cursor direction).
    void carrega(QSqlQuery& consulta);
    // Rows read by other means (LeConsultasOdbc); `afetadas` as linhasAfetadas().
    void carregaLinhas(QStringList nomes, QList<QVariantList> linhas, int afetadas = -1);
    void limpa();

    bool next();
    bool previous();
    bool first();
    bool seek(int linha);
    int at() const { return linha_; } // -1 before the first row
    bool isValid() const { return linha_ >= 0 && linha_ < linhas_.size(); }
    // true when there is no current row (empty, or moved past the last row)
    bool fim() const { return !isValid(); }

    int size() const { return int(linhas_.size()); }
    bool vazio() const { return linhas_.isEmpty(); }
    int colunas() const { return int(nomes_.size()); }
    QString nomeColuna(int coluna) const { return nomes_.value(coluna); }
    // Index of a column, case-insensitive; -1 when absent.
    int indiceColuna(const QString& nome) const;

    // Values of the current row (invalid QVariant without a current row or for
    // an unknown column). SQL NULL comes as a null QVariant (isNull()).
    QVariant value(int coluna) const;
    QVariant value(const QString& nome) const;
    bool isNull(int coluna) const { return value(coluna).isNull(); }
    bool isNull(const QString& nome) const { return value(nome).isNull(); }

    // All rows, for grids.
    const QList<QVariantList>& linhas() const { return linhas_; }

    // Rows affected by the statement (insert/update/delete), -1 when unknown.
    int linhasAfetadas() const { return afetadas_; }
    // true when a statement ran and filled this result (even with no rows):
    // tells "no rows" apart from a failure after Executa_Select answered false.
    bool executado() const { return executado_; }

private:
    QStringList nomes_;
    QList<QVariantList> linhas_;
    int linha_ = -1;
    int afetadas_ = -1;
    bool executado_ = false;
};

// The result set that windows share as the target of their selects.
ResultadoSql& resultadoCompartilhado();

// ---------------------------------------------------------------------------
// Generic select. Builds "Select [top 1] colunas From tabelas [Where condicao]
// [Order By ordenacao]" (row limit placed as the dialect wants it), or uses
// `instrucaoCompleta` unchanged when it is not blank (the other pieces and the
// top-1 flag are then ignored). The parameters bind the placeholders of the
// condition (or of the full statement).
//
// leituraSemBloqueio: read without waiting on locks where the database offers
// it; the session's isolation level is left as it was and no transaction of
// the caller is committed (PostgreSQL and Oracle have no dirty reads: the
// plain statement runs). semTempoLimite: no statement time limit (else 500 s on
// the central connection; a store runs under its own, Tempo Instrucao Loja).
// Time limits are enforced on PostgreSQL (statement_timeout, set once per
// session and value: a select under the value in force costs no round trip;
// writes run at rest, 60 s on the central connection; without a limit or
// inside a transaction the session goes back to rest after the select); the
// drivers of the other kinds offer no per-statement limit through Qt and run
// unlimited.
//
// true when the result has at least one row. A lost central connection (the
// provider's general failure) outside a transaction: no message, connection
// closed and reopened with AbreConexao, false. Inside a transaction the
// connection is not reopened behind the caller's back: the failure goes to the
// error window and the caller rolls back. Other failures: error window with
// Cancel only; false.
bool Executa_Select(ResultadoSql& resultado, const QString& tabelas, const QString& colunas,
                    const QString& condicao = QString(), const QString& ordenacao = QString(),
                    bool leituraSemBloqueio = false, bool semTempoLimite = false,
                    const QString& instrucaoCompleta = QString(), bool top1 = false,
                    qint16 conexao = ConexaoEscolhaCentral, const QVariantList& parametros = {});

// A connection opened again (or whose session may be lost) starts from the
// server's time-out: the next select sets its own again.
void EsqueceTempoLimite(const QSqlDatabase& conexao);
// A session opened with its statement time-out already set (in the
// connection's own options): the first select under it issues no SET.
void InformaTempoLimite(const QSqlDatabase& conexao, int segundos);

// Shorthand for Executa_Select with a full statement.
bool ExecutaConsulta(ResultadoSql& resultado, const QString& instrucao, const QVariantList& parametros = {},
                     qint16 conexao = ConexaoEscolhaCentral, bool semTempoLimite = false);

// Several selects of one connection, each with its own parameters; the
// result of each goes into `resultados` (same order). On PostgreSQL they travel
// in one request, read without the driver's per-table catalogue look-ups (one
// round trip whatever their number; see LeituraOdbc.h); elsewhere, or with a
// value that path cannot bind, they run one by one as ExecutaConsulta. Time
// limits, the statement log, failures and a lost central connection are
// handled as Executa_Select does. true only when every statement ran.
struct ConsultaSql {
    QString instrucao;
    QVariantList parametros;
};
bool ExecutaConsultas(QList<ResultadoSql>& resultados, const QList<ConsultaSql>& consultas,
                      qint16 conexao = ConexaoEscolhaCentral);

// "Insert Into tabela(n0[,ni...]) Values (v0[,vi...])": column 0 always, the
// others only when their value is not empty (they take their defaults).
// true only when the row was written; failures go to the error window with
// Cancel and Repeat (Repeat runs it again), also the lost connection.
bool Executa_Insert(const QString& tabela, const QStringList& nomes, const QList<ValorSql>& valores,
                    bool loja = false);

// "UPDATE tabela SET n0 = v0[,ni = vi...] [Where condicao]": every pair is
// written (empty values as given: null, '' ...). `parametros` bind the
// condition's placeholders, after the values. Failures: error window with
// Cancel and Repeat.
bool Executa_Update(const QString& tabela, const QStringList& nomes, const QList<ValorSql>& valores,
                    const QString& condicao = QString(), bool loja = false, const QVariantList& parametros = {});

// "DELETE FROM tabela [WHERE condicao]". Failures are shown as messages
// (related rows / "Erro ao excluir registro.").
bool Executa_Delete(const QString& tabela, const QString& condicao = QString(), qint32 loja = 0,
                    const QVariantList& parametros = {});

// "Select coluna From tabela Where condicao" on the central connection: the
// first column of the first row, or an invalid QVariant when there is no row
// or it is NULL. A leading "TOP 1 " in the column expression is turned into the
// dialect's row limit. Failures: message, invalid QVariant.
QVariant BuscaValorCampo(const QString& tabela, const QString& coluna, const QString& condicao,
                         const QVariantList& parametros = {});

// Max(coluna) + 1, or 1 when there is no row (or only NULLs). A failure is
// not shown: the result is 0 and *falha (when given) describes it, for the
// caller's own handling (TrataErro).
qint32 ProximoCodigo(const QString& tabela, const QString& coluna, const QString& condicao = QString(),
                     bool loja = false, const QVariantList& parametros = {}, Falha* falha = nullptr);

// List fillers. Each entry's text is the display column; the data column, when
// given, becomes the entry's Qt::UserRole data as a 32-bit integer (what
// ListaSelecionados joins).
// CarregaLista: DISTINCT unless `simples`; texts trimmed and upper-cased, or
// proper-cased with `nomeProprio`; logged; the first entry becomes current.
void CarregaLista(QListWidget* lista, const QString& tabela, const QString& colunaExibe,
                  const QString& colunaDado, const QString& condicao, const QString& ordenacao,
                  bool selecionado = false, bool simples = false, bool nomeProprio = false,
                  const QVariantList& parametros = {});
// CarregaListaSimples: texts as read, never DISTINCT, not logged, no current
// entry set; a failure stops the filling (error window, Cancel only).
void CarregaListaSimples(QListWidget* lista, const QString& tabela, const QString& colunaExibe,
                         const QString& colunaDado, const QString& condicao, const QString& ordenacao,
                         bool selecionado = false, const QVariantList& parametros = {});

// "(3,7,12)" (or "3,7,12" with `semParenteses`) from the Qt::UserRole data of
// the selected entries, in list order; "" when nothing is selected.
QString ListaSelecionados(const QListWidget* lista, bool semParenteses = false);

// Fills a combo box from the generic select. Column 0 of each row is the
// displayed text; column 1, when selected, is the item's Qt::UserRole data
// (the "bound" value: combo->currentData()); the whole row (all columns, as a
// QVariantList) is kept in PapelLinhaCombo. The combo is cleared first and
// stays empty when there are no rows.
inline constexpr int PapelLinhaCombo = Qt::UserRole + 1;
void CarregaDataCombo(QComboBox* combo, const QString& tabelas, const QString& colunas,
                      const QString& condicao = QString(), const QString& ordenacao = QString(),
                      const QVariantList& parametros = {});

// Branch description from PRC_FILIAL (company 1): kind 0 "RZ_FILIAL - FONE: TEL",
// 3 RZ_FILIAL, any other NM_FANT; "" when the branch does not exist.
// cdFilial 0 = the current branch.
// *executado (when given) is false when the select failed (already reported).
QString DescricaoFilial(quint8 tipo, qint32 cdFilial = 0, bool* executado = nullptr);

// The server's date (no argument) or a date literal in the dialect of the
// central database (estado().tipoBanco): "'12/31/2024'" on SQL Server,
// "'2024-12-31'" on PostgreSQL, "TO_DATE('31/12/2024','dd/mm/yyyy')" on
// Oracle, "#12/31/2024#" on Access. `bruto` gives the date as plain text
// instead (only for the server's own date on SQL Server/PostgreSQL).
// The argument: std::nullopt = the server's (or workstation's) today; a QDate,
// QDateTime or a text "dd/mm/yyyy" / "yyyy-mm-dd"; a null QVariant gives "" on
// the kinds that use the workstation date. A text that is not a date gives ""
// and *ok = false after reporting the failure (error window, Cancel only).
// Use the literal in insert/update lists through ValorSql::expressao().
QString DataServidor(const std::optional<QVariant>& data = std::nullopt, bool bruto = false, bool* ok = nullptr);

// The central server's today as a date, read through the dialect (never by
// guessing the order of a text); the workstation's clock where the kind has no
// reading of its own. When the reading fails the clock's date is returned and
// *ok is false (the failure was reported by the statement's path).
QDate DiaServidor(bool* ok = nullptr);

// The time of day as a literal of the dialect (see DataServidor): SQL Server
// "'14:05:09'" (workstation clock), PostgreSQL the server's timestamp
// "'2024-12-31 14:05:09'", Oracle TO_DATE(...), DB2 and Access "hh.mm.ss"
// between delimiters; "" for MSDE.
QString HoraServidor(const std::optional<QVariant>& hora = std::nullopt, bool bruto = false, bool* ok = nullptr);

// Appends a statement (as built, with placeholders) to the day's log when
// "Gerar Log Consulta" of [Outros Parametros] is non-zero.
void GravaLogConsulta(const QString& instrucao);
// The folder of the statement log: "Logs" in the program's folder when that is
// writable, else $XDG_STATE_HOME/tarimo/Logs (~/.local/state/tarimo/Logs).
QString PastaLogs();
// Full path of today's log file.
QString ArquivoLogConsulta();

} // namespace tarimo
