#pragma once
// The password of the day: what user 1 (the administrator) types to log in and
// to release procedures, and what FRM_SENHA_DIA shows.
//
// It is an HMAC-SHA-256 of the date keyed by a secret of the installation, so
// nobody can compute it without that secret, however well the arithmetic is
// known. Without a configured secret there is no password of the day at all:
// user 1 cannot log in and the window says why.
//
// Where the secret lives: the configuration file VELA2.ini, section
// [Seguranca], key "Segredo Senha Dia", scrambled with CodificaTexto like the
// connection settings ("Security=1" in the same section marks it scrambled).
// Every workstation of an installation already receives the same VELA2.ini
// (it carries the central connection), so the secret travels with it and all
// of them agree on the day's password. A plain value written by hand (or by
// the installer) with "Security=0" or no Security key is scrambled in place on
// first read. The secret is never logged, shown or written in clear by the
// program.
#include <QDate>
#include <QString>

namespace tarimo {

inline const QString SecaoSeguranca = QStringLiteral("Seguranca");
inline const QString ChaveSegredoSenhaDia = QStringLiteral("Segredo Senha Dia");

// The 36 characters the password's letter is drawn from (ten digits and 26
// lower-case letters in the system's own order).
inline constexpr char AlfabetoSenhaDia[] = "q7m2xk9d4ha0tz5w1rn8fe3jc6ubyvgslpoi";

// The password of the day for a date: one character of the alphabet and a
// decimal integer of six to ten digits (no leading zero), the character before
// or after the number depending on the date. "" when the secret is blank or the
// date is invalid.
QString SenhaDoDia(const QDate& data, const QString& segredo);

// The installation's secret, decoded; "" when none is configured. Empty file
// name: the configuration file of the run (estado().caminhoIni, else VELA2.INI
// of DiretorioWindows()).
QString SegredoSenhaDia(const QString& arquivoIni = QString());

// Writes the secret scrambled (owner-only file). false (and *erro) on failure.
bool GravaSegredoSenhaDia(const QString& segredo, const QString& arquivoIni = QString(), QString* erro = nullptr);

// What user 1's login and FRM_SENHA_DIA say when no secret is configured.
inline const QString MensagemSemSenhaDia =
    QStringLiteral("Senha do dia não configurada: falta o segredo da senha do dia (seção [Seguranca], chave "
                   "\"Segredo Senha Dia\" do VELA2.ini). O usuário 1 não pode entrar sem ela.");

} // namespace tarimo
