#pragma once
// A failure as the error capture sees it: a numeric code (negative for provider
// failures given as HRESULTs), its text and its source.
#include <QString>

class QSqlError;

namespace tarimo {

namespace CodigoFalha {
// provider's general failure (connection lost or refused...)
inline constexpr qint32 Geral = qint32(0x80004005u);
// syntax error or unknown object
inline constexpr qint32 Sintaxe = qint32(0x80040E14u);
// numeric value out of range
inline constexpr qint32 ForaDeFaixa = qint32(0x80040E57u);
// "no transaction is active" when rolling back
inline constexpr qint32 SemTransacao = qint32(0x8004D00Eu);
// object does not support the property or method: ignored by TrataErro
inline constexpr qint32 NaoSuportado = 438;
// inconsistent data typed by the user
inline constexpr qint32 DadosUsuario = 9999;
} // namespace CodigoFalha

struct Falha {
    qint32 codigo = 0;
    QString texto;
    QString origem;
    QString sqlState; // first SQLSTATE reported by the driver, when any

    bool vazia() const { return codigo == 0 && texto.isEmpty(); }
};

// Maps a database failure reported through ODBC to a code with the meaning the
// rest of the system expects: connection lost or refused -> Geral, syntax or
// unknown object -> Sintaxe, numeric out of range -> ForaDeFaixa. The driver's
// text stays the failure's text.
Falha falhaDeSql(const QSqlError& erro, const QString& origem = QString());

// The SQLSTATE(s) carried by a QODBC error.
QString sqlStateDe(const QSqlError& erro);

} // namespace tarimo
