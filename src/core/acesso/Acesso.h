#pragma once
// Access rights: the expected password of a user, the access check with its
// audit row, the branch check, and the data behind the login and release
// windows. Widget-free; the windows only wire their controls to these.
#include <QString>
#include <optional>

namespace tarimo {

// Access kinds (the procedure kind of a check).
namespace TipoAcesso {
inline constexpr qint32 Abrir = 0;
inline constexpr qint32 Inclusao = 1;
inline constexpr qint32 Alteracao = 2;
inline constexpr qint32 Pesquisa = 3;
inline constexpr qint32 Exclusao = 4;
inline constexpr qint32 Procedimento = 6; // a named procedure (GLB_PROCD_OUTR)
} // namespace TipoAcesso

// The administrator: logs in only with the password of the day.
inline constexpr qint32 UsuarioAdministrador = 1;

// The module right the login checks.
inline constexpr qint32 ProcedimentoModuloMotoqueiro = 80;
inline const QString DescricaoModuloMotoqueiro = QStringLiteral("ACESSAR MODULO MOTOQUEIRO");

// The action text written to the audit for a kind ("" for kind 6 and unknown
// kinds: kind 6 writes the procedure's description).
QString TextoAcao(qint32 tipo);

// The description the release window shows for a named procedure when
// GLB_PROCD_OUTR has none ("" for a code outside the fixed table).
QString DescricaoProcedimentoPadrao(qint32 codigo);

// The password the user must type. User 1: the password of the day of `data`
// (empty = the server's date, and `data` receives it as read); "" when no
// secret is configured. Others: the stored SENHA decoded.
QString SenhaEsperada(qint32 cdUsu, const QString& senhaGravada, QString& data);

// Typed and expected passwords compared in upper case. An empty expected
// password never matches: a user without a password (or user 1 without a
// password of the day) cannot be let in with an empty box.
bool SenhaConfere(const QString& digitada, const QString& esperada);

// The access check. Writes one audit row (GLB_USU_AUDITORIA) per check that
// gets past the registration of a named procedure; the row carries the
// current user of the shared state, or 1 while nobody is logged in (the
// shared state itself is left alone). A check whose audit row cannot be
// written is refused. Only active groups (STS_GRP = 0) grant anything.
bool VerificaAcesso(qint32 cdUsu, qint32 tipo, const QString& nomeTela, qint32 cdProcd = 0,
                    const QString& dsProcd = QString(), bool silencioso = false, bool ignoraTodosDireitos = false);

// true when the user may work in the branch (0 = the current branch); shows
// its message otherwise.
bool UsuarioNaFilial(qint32 cdUsu, qint32 cdFilial = 0);

// true when PRC_FILIAL holds more than one row. *executado (when given) is
// false when the count could not be read (already reported).
bool VariasFiliais(bool* executado = nullptr);

// A row of GLB_USU.
struct UsuarioLido {
    qint32 cdUsu = 0;
    QString nmUsu;
    QString senha; // as stored (scrambled)
    qint32 sit = 0;
};
// std::nullopt when there is no such user (or the select failed, already
// reported; *executado, when given, tells the two apart).
std::optional<UsuarioLido> LeUsuario(qint32 cdUsu, bool* executado = nullptr);

// A typed user code: std::nullopt when blank or not made of digits; codes
// beyond 32 bits come back as -1 (no such user).
std::optional<qint32> CodigoDigitado(const QString& texto);

} // namespace tarimo
