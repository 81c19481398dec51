#pragma once
// Statement pieces and runners shared by the key and cancellation engines:
// the participant's name and document by the kind of the movement nature,
// placeholder lists, the ERP's blank- and zero-padded comparisons, the
// batch look-ups' statements, and the writes of one occurrence on the
// central connection that answer with the driver's text instead of opening
// the error window (a save reports every occurrence at the end).
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class QSqlQuery;

namespace tarimo {

class Dialeto;
class ResultadoSql;
struct InstrucaoErp;

namespace sped {

// Joins of an invoice alias `n` with its movement nature (alias m) and the
// three participant tables (c client, f supplier, l branch) by `codigo`.
QString JuntaParticipantes(const QString& codigo);
// The participant's name by kind; `semCadastro` when the name is missing,
// `semClassificacao` for another kind.
QString NomeParticipante(const QString& semCadastro, const QString& semClassificacao);
// The participant's CPF/CNPJ by kind (NULL when unknown).
QString DocumentoParticipante();

// The ERP's text compared without blanks and leading zeros.
QString SemZerosErp(const Dialeto& erp, const QString& coluna);
QString AtivoErp(const QString& alias);
QString ParesFiliaisErp();

// The ERP's invoices of a branch set and period whose numbers (leading zeros
// removed) are in `numeros` (every invoice of the branches and period when
// `numeros` is empty): FILIAL (central code, no zeros), NUMERO (no
// zeros), VALOR, SERIE (outgoing only, no zeros), CHAVE. `tabelas100` picks
// SF1100/SF2100 (branch 999).
InstrucaoErp ChavesEntradaErp(const Dialeto& erp, bool tabelas100, const QList<qint32>& filiais,
                              const QStringList& numeros, const QDate& de, const QDate& ate);
InstrucaoErp ChavesSaidaErp(const Dialeto& erp, bool tabelas100, const QList<qint32>& filiais,
                            const QStringList& numeros, const QDate& de, const QDate& ate);
// The central codes of ERP participants: TIPO ("CLI"/"FOR"), COD (ERP code),
// CENTRAL (A1_XCODANT / A2_XCODTRM) of active rows, for the given codes.
InstrucaoErp CodigosCentraisErp(const Dialeto& erp, const QStringList& clientes, const QStringList& fornecedores);

// Values read from a result: a date (QDate, QDateTime or "yyyy-mm-dd..."),
// trimmed text (empty for NULL), a whole number (decimals dropped).
QDate DataLida(const QVariant& v);
QString TextoLido(const QVariant& v);
qint32 InteiroLido(const QVariant& v);

// The read of a search: every row handed to `linha` as it comes (forward
// only, numerics exact), without a time limit on the central connection (set
// back to rest afterwards); a failure goes to the error window (Cancel only)
// and answers false. Lighter than a result kept whole, for thousands of rows.
bool LeLinhas(QSqlDatabase conexao, const QString& sql, const QVariantList& parametros,
              const std::function<void(const QSqlQuery&)>& linha);

// Runs one statement on a connection; false with the driver's text in *erro.
bool Executa(QSqlDatabase conexao, const QString& sql, const QVariantList& parametros, QString* erro,
             ResultadoSql* resultado = nullptr, int* afetadas = nullptr);

// Splits a list into slices of at most `tamanho` items.
template <typename T> QList<QList<T>> EmLotes(const QList<T>& itens, qsizetype tamanho) {
    QList<QList<T>> lotes;
    for (qsizetype i = 0; i < itens.size(); i += tamanho)
        lotes << itens.mid(i, tamanho);
    return lotes;
}

// Numbers per batch statement: with the dates and branches it stays far below
// SQL Server's 2100 parameters.
inline constexpr qsizetype TamanhoLote = 900;
// Above this many invoices to look up, the ERP's invoices of the chosen
// branches and period are read once, whole, and matched here: one scan
// instead of one per batch.
inline constexpr qsizetype LimiteLotes = 2 * TamanhoLote;

} // namespace sped
} // namespace tarimo
