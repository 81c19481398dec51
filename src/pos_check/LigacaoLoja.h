#pragma once
// The link to one store's PostgreSQL database: the branch's five settings in
// PRC_FILIAL_CONFIG, the connection string, the open with its two forms and
// the classification of a failed open into a plain message.
//
// The store password is central data: it is never shown, logged, copied or
// kept in clear outside the connection itself.
#include <QList>
#include <QString>
#include <functional>

namespace tarimo {

// Messages of the connect button and of the all-branches test.
inline const QString MsgFilialInvalida = QStringLiteral("informe uma filial válida");
inline const QString MsgParametrosLojaNaoEncontrados = QStringLiteral(
    "Parâmetros de configuração da filial não encontrados. Verifique, no módulo Config, as configurações dos "
    "seguintes parâmetros: BASE_SERV_BD, IP_SERV_BD, USER_SERV_BD, PASS_SERV_BD");
inline const QString MsgNaoConectouFilial = QStringLiteral("Nao foi possivel conectar na filial!");
inline const QString MsgFiliaisSemConfiguracao = QStringLiteral("Filiais sem configuração de conexão com o Postgres.");

inline constexpr qint32 PortaLojaPadrao = 5432;
inline const QString TituloErroLogin = QStringLiteral("Erro de Login");

// The five settings of one branch, as read from the central database.
struct ParametrosLoja {
    qint32 cdFilial = 0;
    QString nmFant;
    QString servidor;   // IP_SERV_BD
    QString banco;      // BASE_SERV_BD
    QString usuario;    // USER_SERV_BD
    QString senha;      // PASS_SERV_BD
    QString portaTexto; // PORT_SERV_BD as stored (may be empty or not numeric)

    // false when the select gave no row for the branch
    bool encontrada = false;

    // server, user, password and database all filled
    bool completos() const;
    // the port to use: PORT_SERV_BD when it is a number in 1..65535, else 5432
    qint32 porta() const;
};

// Reads the settings of one branch (company 1) on the central connection with
// Executa_Select; a failure is reported there and gives encontrada = false.
// Keys are compared upper-cased, so a key stored in lower case is found.
ParametrosLoja LeParametrosLoja(qint32 cdFilial);

// Every branch of company 1 with at least one of the five keys, ordered by
// branch. Each branch starts from empty values: nothing carries over from the
// branch before. *ok (when given) is false when the read failed (reported).
QList<ParametrosLoja> LeParametrosTodasLojas(bool* ok = nullptr);

// The connection string in the system's form ("driver={PostgreSQL ANSI};
// server=...;uid=...;database=...;Port=...;Pwd=..."). The braced form writes
// the password between braces with every "}" doubled; the bare form exists only
// when the password holds none of ";", "{" and "}" (otherwise a password could
// add keywords to the string), else it is empty. Server, user and database are
// braced when they hold such characters.
struct StringsConexaoLoja {
    QString chaves;  // first form (password in braces)
    QString simples; // second form (bare password); empty when unsafe
};
StringsConexaoLoja MontaStringsConexaoLoja(const QString& servidor, const QString& usuario, const QString& senha,
                                           const QString& banco, qint32 porta);

// A connection string with the value of Pwd replaced by "****": the only form
// that is kept in the shared state or shown anywhere.
QString OcultaSenha(const QString& stringConexao);

// The classified message of a failed open.
struct MensagemFalhaLoja {
    QString titulo;
    QString texto;
};
// Description: the driver's text; sqlState: the first SQLSTATE when known.
// Recognises the older client texts and the PostgreSQL 15 ones: 28P01/28000
// and "password authentication failed" -> "Erro de Login"; 3D000 and
// "database ... does not exist" -> "Erro de Banco"; refused or timed-out
// connections -> "Erro de Conexão"; anything else -> "Erro".
MensagemFalhaLoja ClassificaFalhaLoja(const QString& descricao, const QString& sqlState = QString());

// Opens the store connection (conexaoLoja()), closing any open one first:
// braced form, then, only after an authentication failure, the bare form.
// The connect and statement time-outs of TemposLoja.h apply. On failure shows the classified message
// (error icon, its own title) and returns false, the connection object being
// released. estado().stringConexao keeps the string with the password hidden.
bool ConectaBancoLoja(const QString& servidor, const QString& usuario, const QString& senha, const QString& banco,
                      qint32 porta);

// Tries a store's settings on a connection of its own, off the interface
// thread, keeping the interface alive meanwhile (`espera` runs between checks,
// e.g. a progress dialog's events; it answers false when the user cancels).
// Answers Respondeu when the store answered (ConectaBancoLoja then opens at
// once) or failed on authentication (ConectaBancoLoja tries its second form);
// NaoRespondeu with the classified failure otherwise; Cancelada when the user
// gave up (the trial ends by itself within the connect time-out).
enum class ProvaLoja { Respondeu, NaoRespondeu, Cancelada };
ProvaLoja ProvaConexaoLoja(const ParametrosLoja& parametros, const std::function<bool()>& espera,
                           MensagemFalhaLoja* falha);

// Closes the store connection (no message).
void DesconectaBancoLoja();
// true while the store connection is open.
bool LojaConectada();

// The last failure of ConectaBancoLoja (classified), for callers that report
// it on a line of their own (the command line's all-branches run).
MensagemFalhaLoja UltimaFalhaLoja();

} // namespace tarimo
