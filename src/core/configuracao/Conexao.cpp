// Central and store connections. The system keeps its connection strings in
// the OLE DB form every installation knows (they are what the shared state
// holds); what QODBC opens is an ODBC string built from the same settings:
//   MSDASQL forms  -> DSN=<data source>;UID=<user>;PWD=<password>
//   SQLOLEDB       -> the FreeTDS driver, TDS 7.4
//   OraOLEDB       -> the Oracle ODBC driver named by [Banco de Dados] Driver Oracle
//   Jet (Access)   -> refused: Access is no central database on this platform.
// The decoded settings never go into a message, a failure text or a log.
#include "core/configuracao/Conexao.h"
#include "core/configuracao/ConexaoErp.h"

#include <QDir>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThreadPool>
#include <atomic>
#include <memory>
#include <QSqlError>
#include <functional>
#include <optional>

#include <sql.h>
#include <sqlext.h>

#include "core/configuracao/Conexoes.h"
#include "core/interface/Dialogos.h"
#include "core/erros/Encerramento.h"
#include "core/configuracao/Estado.h"
#include "core/erros/Falha.h"
#include "core/configuracao/Ini.h"
#include "core/configuracao/JanelaConfiguracao.h"
#include "core/configuracao/RegistroDriver.h"
#include "core/configuracao/TemposLoja.h"
#include "core/dados/Dados.h"
#include "core/acesso/SenhaDia.h"
#include "core/interface/Mensagens.h"
#include "core/interface/Relogio.h"
#include "core/erros/TrataErro.h"

namespace tarimo {

namespace {

const QString ChaveNome = QStringLiteral("Nome");
const QString ChaveServidor = QStringLiteral("Servidor");
const QString ChaveArquivoDados = QStringLiteral("Arquivo Dados");
const QString ChaveUsuario = QStringLiteral("User Name");
const QString ChaveSenha = QStringLiteral("Password");
const QString ChaveConexao = QStringLiteral("Conexao");
const QString ChaveSecurity = QStringLiteral("Security");

const QString MsgAccess = QStringLiteral("Banco de dados Access como banco central não é suportado nesta plataforma.");
const QString MsgDsnInvalido =
    QStringLiteral("O nome da fonte de dados (ODBC) da configuração está vazio ou contém caracteres não permitidos.");
const QString MsgUsuarioInvalido = QStringLiteral(
    "O nome de usuário da configuração contém caracteres que a conexão por fonte de dados (ODBC) não aceita.");
const QString MsgDriverInvalido = QStringLiteral("O nome do driver ODBC do Oracle contém caracteres não permitidos.");
const QString MsgStringInvalida =
    QStringLiteral("A string de conexão contém parâmetros repetidos ou não reconhecidos; verifique a configuração.");

// ---- ODBC strings -------------------------------------------------------

struct ResultadoOdbc {
    // The builders below fill exactly one of the two fields: texto on success, erro on refusal.
    // Both stay empty when MontaConexao meets a type it does not know, so callers test texto for
    // emptiness and not erro.
    QString texto;
    QString erro;
};

// A value that needs no braces in an ODBC string.
bool valorSimples(const QString& v) {
    // ValorOdbc returns its argument untouched when no quoting is needed, so equality is the test.
    // "ana" passes; "ana;x" would become "{ana;x}" and fails.
    return ValorOdbc(v) == v;
}

ResultadoOdbc odbcPorDsn(const QString& dsn, const QString& usuario, const QString& senha) {
    // The name goes into the string raw, with no braces, so a character such as ';' would end the
    // attribute and start another. That is why it is refused here and not quoted like the
    // password.
    if (!NomeDsnValido(dsn))
        return {{}, MsgDsnInvalido};
    // Behind a data source any driver may answer, and not all of them take a
    // braced user name (psqlODBC keeps the braces as part of the name): such a
    // name is refused. Passwords in braces are read by all of ours.
    if (!valorSimples(usuario))
        return {{}, MsgUsuarioInvalido};
    // an empty user or password is left out, so the data source's own
    // Username/Password apply
    QString s = QStringLiteral("DSN=") + dsn;
    // An empty UID= or PWD= would be sent as a real, empty value and hide the one stored in the
    // data source. With dsn "Central", user "ana" and no password the result is
    // "DSN=Central;UID=ana".
    if (!usuario.isEmpty())
        s += QStringLiteral(";UID=") + ValorOdbc(usuario);
    if (!senha.isEmpty())
        s += QStringLiteral(";PWD=") + ValorOdbc(senha);
    return {s, {}};
}

ResultadoOdbc odbcSqlServer(const QString& servidor, const QString& banco, const QString& usuario,
                            const QString& senha) {
    // The four values go through one multi-argument arg() call, which substitutes in a single
    // pass. With chained arg() calls a password holding "%1" or "%4" would itself be taken for a
    // placeholder.
    return {QStringLiteral("DRIVER={FreeTDS};SERVER=%1;DATABASE=%2;UID=%3;PWD=%4;TDS_Version=7.4")
                .arg(ValorOdbc(servidor), ValorOdbc(banco), ValorOdbc(usuario), ValorOdbc(senha)),
            {}};
}

ResultadoOdbc odbcOracle(const QString& driver, const QString& fonte, const QString& usuario, const QString& senha) {
    // A blank driver setting falls back to the default name, and surrounding spaces are dropped
    // before the check because NomeDsnValido refuses them.
    const QString d = driver.trimmed().isEmpty() ? DriverOraclePadrao : driver.trimmed();
    // The driver name sits between literal braces, so a '}' inside it would close them early and
    // let the rest be read as further attributes. The rule for data source names already excludes
    // braces and ';'.
    if (!NomeDsnValido(d))
        return {{}, MsgDriverInvalido};
    return {QStringLiteral("DRIVER={%1};DBQ=%2;UID=%3;PWD=%4")
                .arg(d, ValorOdbc(fonte), ValorOdbc(usuario), ValorOdbc(senha)),
            {}};
}

// An OLE DB string has no place for the ODBC driver's name, so StringConexaoOdbc gets it from the
// configuration file: the one of this run if AbreConexao has set it, else the default path.
QString driverOracleConfigurado() {
    const QString ini = estado().caminhoIni.isEmpty() ? CaminhoArquivoIni() : estado().caminhoIni;
    return LeIni(SecaoBancoDados, ChaveDriverOracle, ini);
}

// ---- reading the configuration file -------------------------------------

struct Quatro {
    // The order matters: leQuatro and decodifica fill the struct by position. The same struct
    // holds scrambled or plain text depending on who filled it, so whoever passes it on must know
    // which one it has.
    QString servidor, arquivoDados, usuario, senha;
};

// Separates "nothing written" from "not a number": a blank value gives 0, "1" gives 1, and "abc"
// or a number too large for int gives nullopt. Callers decide whether nullopt is an error or
// counts as 0.
std::optional<int> inteiroIni(const QString& valor) {
    const QString v = valor.trimmed();
    if (v.isEmpty())
        return 0;
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

Quatro leQuatro(const QString& secao, const QString& arquivo) {
    return {LeIni(secao, ChaveServidor, arquivo), LeIni(secao, ChaveArquivoDados, arquivo),
            LeIni(secao, ChaveUsuario, arquivo), LeIni(secao, ChaveSenha, arquivo)};
}

// Call it for a section whose Security is not 0. Plain values must be passed on as they are, since
// decoding text that was never scrambled does not give it back.
Quatro decodifica(const Quatro& q) {
    return {DecodificaTexto(q.servidor), DecodificaTexto(q.arquivoDados), DecodificaTexto(q.usuario),
            DecodificaTexto(q.senha)};
}

// Writes through a file that is owner-only before the new content exists, so
// the scrambled settings are never readable by others, not even for a moment.
bool gravaRestrito(const QString& secao, const ParesIni& pares, const QString& arquivo, QString* erro) {
    // A missing file is created empty first, so there is something to restrict before the settings
    // are written to it.
    if (!QFileInfo::exists(arquivo)) {
        QFile novo(arquivo);
        if (novo.open(QIODevice::WriteOnly))
            novo.close();
    }
    RestringeAoDono(arquivo);
    if (!GravaIniChaves(secao, pares, arquivo, erro))
        return false;
    // Restricting again makes the result the same whether GravaIniChaves writes in place or puts a
    // new file in the old one's place.
    RestringeAoDono(arquivo);
    return true;
}

// The four settings of a section, decoded. Plain settings (Security 0 or
// missing) are scrambled and written back in one write, Security included, so
// an interrupted start can never leave some of them scrambled twice later.
std::optional<QString> leSecaoSegura(const QString& secao, const QString& arquivo, Quatro& saida) {
    const Quatro lidos = leQuatro(secao, arquivo);
    const std::optional<int> security = inteiroIni(LeIni(secao, ChaveSecurity, arquivo));
    // A Security value that cannot be read leaves it unknown whether the settings are scrambled.
    // Guessing could scramble them a second time or use scrambled text as a password, so the read
    // stops with an error.
    if (!security)
        return QStringLiteral("O valor de %1 na seção [%2] do arquivo de configuração não é numérico.")
            .arg(ChaveSecurity, secao);
    if (*security != 0) {
        saida = decodifica(lidos);
        return std::nullopt;
    }
    // From here the settings are plain. The caller gets them as read, while the scrambled form
    // goes to the file only, so this first run connects with the same values a later one will
    // decode.
    saida = lidos;
    const bool algumValor =
        !(lidos.servidor.isEmpty() && lidos.arquivoDados.isEmpty() && lidos.usuario.isEmpty() && lidos.senha.isEmpty());
    // A missing file is not created here, and a section with four empty settings is not marked as
    // scrambled. Otherwise Security=1 would already stand there when somebody fills in plain
    // values by hand, and those would then be decoded.
    if (!QFileInfo::exists(arquivo) || !algumValor)
        return std::nullopt;
    QString erro;
    if (!gravaRestrito(secao,
                       {{ChaveUsuario, CodificaTexto(lidos.usuario)},
                        {ChaveSenha, CodificaTexto(lidos.senha)},
                        {ChaveArquivoDados, CodificaTexto(lidos.arquivoDados)},
                        {ChaveServidor, CodificaTexto(lidos.servidor)},
                        {ChaveSecurity, QStringLiteral("1")}},
                       arquivo, &erro))
        return erro;
    return std::nullopt;
}

// Port of a data source, from the user's data sources first, then the
// machine's (the files unixODBC reads).
quint16 portaDaFonte(const QString& dsn) {
    QStringList arquivos;
    const QString usuario = qEnvironmentVariable("ODBCINI");
    // A variable that is set replaces the default path and does not add to it: with ODBCINI set,
    // ~/.odbc.ini is not read. The user's file comes first so that its port wins over the
    // machine's.
    arquivos << (usuario.isEmpty() ? QDir::homePath() + QStringLiteral("/.odbc.ini") : usuario);
    const QString sistema = qEnvironmentVariable("ODBCSYSINI");
    arquivos << (sistema.isEmpty() ? QStringLiteral("/etc/odbc.ini") : sistema + QStringLiteral("/odbc.ini"));
    for (const QString& a : arquivos) {
        if (!QFileInfo::exists(a))
            continue;
        bool ok = false;
        const uint porta = LeIni(dsn, QStringLiteral("Port"), a).trimmed().toUInt(&ok);
        // A missing, non-numeric or out-of-range port does not end the search. "5433" is returned
        // at once, while "0", "70000" or "abc" moves on to the next file and in the end to the
        // default port.
        if (ok && porta > 0 && porta <= 65535)
            return quint16(porta);
    }
    return PortaPostgresPadrao;
}

// Takes configured values out of an error text before it is shown, since a driver may quote the
// connection string in its message. Empty entries are skipped because replacing an empty string
// would insert the asterisks between all characters.
QString ocultaSegredos(QString texto, const QStringList& segredos) {
    for (const QString& s : segredos)
        if (!s.isEmpty())
            texto.replace(s, QStringLiteral("***"));
    return texto;
}

// Builds a failure for problems found by this code itself, before or without a database error.
// Errors that come from the driver go through falhaDeSql instead.
Falha falhaTexto(const QString& texto, const QString& origem) {
    Falha f;
    f.codigo = CodigoFalha::Geral;
    f.texto = texto;
    f.origem = origem;
    return f;
}

QString nomeDsnLoja(qint64 filial) {
    // The store number is padded to two digits and never cut: 7 gives PDV_LJ07, 12 gives PDV_LJ12
    // and 123 gives PDV_LJ123.
    return QStringLiteral("PDV_LJ%1").arg(filial, 2, 10, QLatin1Char('0'));
}

QString stringLoja(const QString& dsn) {
    // No password is put in, so StringConexaoOdbc yields "DSN=PDV_LJ07;UID=postgres" for store 7
    // and the password comes from the data source.
    return QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;User ID=postgres;Data Source=") + dsn;
}

// QODBC does not pass the database name through untouched: a text holding
// ".dsn" becomes FILEDSN=text, a text without DRIVER= or SERVER= gets "DSN="
// in front, anything else goes as is. This gives it the text that ends up
// exactly as the ODBC string we built.
std::optional<QString> nomeParaQodbc(const QString& odbc) {
    // The tests follow the order in which QODBC makes its own, and ".dsn" comes first there. It
    // counts anywhere in the text, even inside a user name or password, so such a string cannot be
    // passed on unchanged and is refused.
    if (odbc.contains(QLatin1String(".dsn"), Qt::CaseInsensitive))
        return std::nullopt;
    // The whole string is searched, as QODBC does. A data source string whose password happens to
    // hold "SERVER=" must keep its own "DSN=", because QODBC will not add one.
    if (odbc.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive) ||
        odbc.contains(QLatin1String("SERVER="), Qt::CaseInsensitive))
        return odbc;
    // QODBC puts the four characters back: "DSN=Central;UID=ana" is handed over as
    // "Central;UID=ana" and is opened as the original text.
    if (odbc.startsWith(QLatin1String("DSN="), Qt::CaseInsensitive))
        return odbc.mid(4);
    return std::nullopt;
}

const QString MsgTextoDsn =
    QStringLiteral("A configuração da conexão contém o texto \".dsn\", que o acesso ODBC desta plataforma não aceita.");

// Opens on an ODBC string; user and password travel inside it (QODBC would
// append its own without quoting them). *erro is set when the string cannot
// be given to QODBC; otherwise a failed open leaves the connection's error.
// psqlOdbc: the driver is psqlODBC, whose communication log the system's
// driver file may turn on (world-readable files under /tmp): always off.
// loja: a store's database, which also gets the store time-outs.
// tempoConexao: seconds the connect may take (0: the driver's own wait);
// tempoInstrucao: seconds a statement may run, set by the server when the
// session starts (psqlODBC) or by the driver (others); 0: none set here.
bool abreOdbc(QSqlDatabase& conexao, const QString& odbc, QString* erro, bool psqlOdbc = false, bool loja = false,
              int tempoConexao = 0, int tempoInstrucao = 0) {
    const std::optional<QString> nome = nomeParaQodbc(odbc);
    if (!nome) {
        *erro = MsgTextoDsn;
        return false;
    }
    QString opcoes;
    if (psqlOdbc && !loja) {
        opcoes = OpcoesDriverPostgres();
        if (tempoConexao > 0) {
            // libpq's own wait covers the whole start of the session, also a
            // peer that accepts and never answers
            opcoes += QStringLiteral(";pqopt={connect_timeout=%1").arg(qMax(2, tempoConexao));
            if (tempoInstrucao > 0)
                opcoes += QStringLiteral(" options='-c statement_timeout=%1'").arg(qint64(tempoInstrucao) * 1000);
            opcoes += QLatin1Char('}');
        }
    }
    conexao.setDatabaseName(loja ? *nome + OpcoesDriverLoja() : *nome + opcoes);
    QStringList atributos;
    // psqlODBC's own login wait counts whole seconds on top of libpq's:
    // libpq's alone is exact, so it is the only one psqlODBC gets.
    if (tempoConexao > 0 && !psqlOdbc)
        atributos << QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(tempoConexao);
    if (tempoInstrucao > 0 && !psqlOdbc)
        atributos << QStringLiteral("SQL_ATTR_CONNECTION_TIMEOUT=%1").arg(tempoInstrucao);
    conexao.setConnectOptions(atributos.join(QLatin1Char(';')));
    conexao.setUserName(QString());
    conexao.setPassword(QString());
    const bool aberta = conexao.open();
    EsqueceTempoLimite(conexao); // a new session
    if (aberta && psqlOdbc && !loja && tempoInstrucao > 0)
        InformaTempoLimite(conexao, tempoInstrucao);
    return aberta;
}

void mostraParametrosConexao() {
    const QString ini = estado().caminhoIni.isEmpty() ? CaminhoArquivoIni() : estado().caminhoIni;
    JanelaConfiguracao janela(ini);
    dialogos().executaModal(janela);
}

} // namespace

// ---- connection strings ---------------------------------------------------

QString ValorOdbc(const QString& valor) {
    // Quoting is needed for characters that end or delimit a value, and for outer spaces, which a
    // driver may drop. An empty value stays empty; the isEmpty test also keeps front() and back()
    // from being called on an empty string.
    const bool precisa = valor.contains(QLatin1Char(';')) || valor.contains(QLatin1Char('{')) ||
                         valor.contains(QLatin1Char('}')) ||
                         (!valor.isEmpty() && (valor.front().isSpace() || valor.back().isSpace()));
    if (!precisa)
        return valor;
    QString v = valor;
    // Inside braces a closing brace is written twice, so that the first one does not end the
    // value: "a}b;c" becomes "{a}}b;c}". An opening brace needs no doubling.
    v.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + v + QLatin1Char('}');
}

bool NomeDsnValido(const QString& nome) {
    if (nome.isEmpty() || nome.front().isSpace() || nome.back().isSpace())
        return false;
    // These are the characters ODBC does not allow in a data source name. Control characters are
    // refused along with them, so a line break cannot get into the connection string.
    static const QString proibidos = QStringLiteral("[]{}(),;?*=!@\\");
    for (const QChar c : nome)
        if (proibidos.contains(c) || c.category() == QChar::Other_Control)
            return false;
    return true;
}

// Builds two strings from the same settings: the OLE DB one, which is kept in the shared state,
// and the ODBC one, which is opened. It touches no file, state or connection. The outcome has
// three forms: tipoSuportado false for an unknown type, erro set for a known type that cannot be
// opened, or stringOdbc filled.
ConexaoMontada MontaConexao(const ConfiguracaoBanco& c) {
    ConexaoMontada m;
    const QString tipo = c.tipo.toUpper();
    const QString &S = c.servidor, &D = c.arquivoDados, &U = c.usuario, &P = c.senha;
    const QString aspas = QStringLiteral("'");
    const QString barras = QStringLiteral("||");

    // Values go into the OLE DB forms unquoted. When such a string comes back through
    // StringConexaoOdbc, a ';' inside a value splits it and the string is normally refused.
    // AbreConexao opens stringOdbc, which is quoted, and is not affected.
    auto formaOdbcMsde = [&] {
        return QStringLiteral("Provider=MSDASQL.1;Password=") + P +
               QStringLiteral(";Persist Security Info=True;User ID=") + U + QStringLiteral(";Data Source=") + D;
    };
    auto formaOleDbSql = [&] {
        return QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;Initial Catalog=") + D +
               QStringLiteral(";User ID=") + U + QStringLiteral(";PWD=") + P + QStringLiteral(";Data Source=") + S;
    };
    // Sets how SQL text for this database is written: the character around dates, the date layout
    // and the operator that joins strings. Oracle, for example, gets the single quote, dd/mm/yyyy
    // and "||".
    auto dialeto = [&](const QString& delim, const QString& formato, const QString& concat) {
        m.delimitadorData = delim;
        m.formatoData = formato;
        m.concatenacao = concat;
    };
    ResultadoOdbc odbc;

    m.tipoSuportado = true;
    if (tipo == QLatin1String("DB2")) {
        m.stringConexao =
            QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;User ID=db2;Data Source=Tarimo_db2");
        // For DB2 the data source and the user are fixed; the server, file, user and password of
        // the configuration are not used.
        odbc = odbcPorDsn(QStringLiteral("Tarimo_db2"), QStringLiteral("db2"), {});
        dialeto(aspas, QStringLiteral("yyyy-mm-dd"), QStringLiteral("+"));
    } else if (tipo == QLatin1String("MSDE") || tipo == QLatin1String("SQL SERVER")) {
        if (c.flagOdbc != 0) {
            m.stringConexao = formaOdbcMsde();
            odbc = odbcPorDsn(D, U, P);
        } else {
            m.stringConexao = formaOleDbSql();
            odbc = odbcSqlServer(S, D, U, P);
        }
        // MSDE and SQL SERVER share the connection forms and differ in the date layout alone: day
        // first for MSDE, month first for SQL SERVER.
        dialeto(aspas, tipo == QLatin1String("MSDE") ? QStringLiteral("dd/mm/yyyy") : QStringLiteral("mm/dd/yyyy"),
                QStringLiteral("+"));
    } else if (tipo == QLatin1String("ACCESS97")) {
        m.stringConexao =
            QStringLiteral("Provider=Microsoft.Jet.OLEDB.3.51;Persist Security Info=False;Data Source=") + D;
        // The type still counts as supported and gets its string and dialect; only the ODBC side
        // fails. AbreConexao thus shows this specific message through the error window and not the
        // general one for unknown types.
        odbc.erro = MsgAccess;
        dialeto(QStringLiteral("#"), QStringLiteral("mm/dd/yyyy"), QStringLiteral("&"));
    } else if (tipo == QLatin1String("ACCESS2000")) {
        if (P.isEmpty())
            m.stringConexao =
                QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data Source=") + D;
        else
            m.stringConexao = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Password=") + P +
                              QStringLiteral(";Data Source=") + D + QStringLiteral(";Persist Security Info=True");
        odbc.erro = MsgAccess;
        dialeto(QStringLiteral("#"), QStringLiteral("mm/dd/yyyy"), QStringLiteral("&"));
    } else if (tipo == QLatin1String("ORACLE")) {
        if (c.flagOdbc != 0) {
            m.stringConexao = formaOdbcMsde();
            odbc = odbcPorDsn(D, U, P);
        } else {
            m.stringConexao = QStringLiteral("Provider=OraOLEDB.Oracle.1;Persist Security Info=False;Data Source=") +
                              D + QStringLiteral(";User ID=") + U + QStringLiteral(";Password=") + P +
                              QStringLiteral(";PLSQLRSet=1;");
            odbc = odbcOracle(c.driverOracle, D, U, P);
        }
        dialeto(aspas, QStringLiteral("dd/mm/yyyy"), barras);
    } else if (tipo == QLatin1String("POSTGRESQL")) {
        m.stringConexao = QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;User ID=") + U +
                          QStringLiteral(";Data Source=") + D;
        // The password is left out of both strings on purpose of the data source supplying it. A
        // caller that needs another one adds PWD itself, as AbreConexao does for the ERP.
        odbc = odbcPorDsn(D, U, {});
        dialeto(aspas, QStringLiteral("yyyy-mm-dd"), barras);
    } else {
        m.tipoSuportado = false;
    }
    m.stringOdbc = odbc.texto;
    m.erro = odbc.erro;
    return m;
}

// Turns an OLE DB string from the shared state back into what QODBC can open. An empty result
// means refusal, with the reason in *erro if the caller passed a pointer. Parsing is strict: a
// repeated, unknown or malformed part refuses the whole string, because it may be a piece of a
// value that held a ';'.
QString StringConexaoOdbc(const QString& stringConexao, QString* erro) {
    auto recusa = [&](const QString& motivo) {
        if (erro)
            *erro = motivo;
        return QString();
    };
    QHash<QString, QString> campos;
    for (const QString& parte : stringConexao.split(QLatin1Char(';'))) {
        // Skips the empty piece after a final ';', such as the one the Oracle form ends with.
        if (parte.trimmed().isEmpty())
            continue;
        const qsizetype eq = parte.indexOf(QLatin1Char('='));
        // Without a key there is nothing to assign the text to. A password "x;y" yields the piece
        // "y", which has no '=' and stops here; a piece that begins with '=' is refused as well.
        if (eq <= 0)
            return recusa(MsgStringInvalida);
        const QString chave = parte.left(eq).trimmed().toLower();
        // Neither the first nor the last occurrence is preferred. With a user name holding ";Data
        // Source=outra", either choice could connect to a different database than the configured
        // one.
        if (campos.contains(chave))
            return recusa(MsgStringInvalida);
        // Only the first '=' separates, so "Password=a=b" gives the value "a=b". The key is
        // trimmed and lower-cased; the value keeps its spaces and case, which may belong to a
        // password.
        campos.insert(chave, parte.mid(eq + 1));
    }
    const QString provedor = campos.value(QStringLiteral("provider")).trimmed();
    // True when all parsed keys are in the provider's list. The lists follow the forms
    // MontaConexao writes: SQLOLEDB has "pwd" where MSDASQL and OraOLEDB have "password", and the
    // wrong one is refused rather than ignored.
    auto somente = [&](std::initializer_list<const char*> permitidas) {
        for (auto it = campos.cbegin(); it != campos.cend(); ++it) {
            bool achou = false;
            for (const char* p : permitidas)
                achou = achou || it.key() == QLatin1String(p);
            if (!achou)
                return false;
        }
        return true;
    };
    const QString fonte = campos.value(QStringLiteral("data source"));
    const QString usuario = campos.value(QStringLiteral("user id"));
    ResultadoOdbc r;
    if (provedor.startsWith(QLatin1String("Microsoft.Jet"), Qt::CaseInsensitive)) {
        return recusa(MsgAccess);
    } else if (provedor.startsWith(QLatin1String("MSDASQL"), Qt::CaseInsensitive)) {
        if (!somente({"provider", "password", "persist security info", "user id", "data source"}))
            return recusa(MsgStringInvalida);
        r = odbcPorDsn(fonte, usuario, campos.value(QStringLiteral("password")));
    } else if (provedor.startsWith(QLatin1String("SQLOLEDB"), Qt::CaseInsensitive)) {
        if (!somente({"provider", "persist security info", "initial catalog", "user id", "pwd", "data source"}))
            return recusa(MsgStringInvalida);
        r = odbcSqlServer(fonte, campos.value(QStringLiteral("initial catalog")), usuario,
                          campos.value(QStringLiteral("pwd")));
    } else if (provedor.startsWith(QLatin1String("OraOLEDB"), Qt::CaseInsensitive)) {
        if (!somente({"provider", "persist security info", "data source", "user id", "password", "plsqlrset"}))
            return recusa(MsgStringInvalida);
        r = odbcOracle(driverOracleConfigurado(), fonte, usuario, campos.value(QStringLiteral("password")));
    } else {
        return recusa(QStringLiteral("Provedor de banco de dados não suportado."));
    }
    // The builders may still refuse, for instance over an invalid data source name; their message
    // is passed on.
    if (r.texto.isEmpty())
        return recusa(r.erro);
    return r.texto;
}

// ---- configuration --------------------------------------------------------

ConfiguracaoBanco LeConfiguracaoBanco(const QString& arquivoIni) {
    ConfiguracaoBanco c;
    c.tipo = LeIni(SecaoBancoDados, ChaveNome, arquivoIni);
    c.flagOdbc = qint16(inteiroIni(LeIni(SecaoBancoDados, ChaveConexao, arquivoIni)).value_or(0));
    c.driverOracle = LeIni(SecaoBancoDados, ChaveDriverOracle, arquivoIni);
    Quatro q = leQuatro(SecaoBancoDados, arquivoIni);
    if (inteiroIni(LeIni(SecaoBancoDados, ChaveSecurity, arquivoIni)).value_or(0) != 0)
        q = decodifica(q);
    c.servidor = q.servidor;
    c.arquivoDados = q.arquivoDados;
    c.usuario = q.usuario;
    c.senha = q.senha;
    return c;
}

bool GravaConfiguracaoBanco(const ConfiguracaoBanco& c, const QString& arquivoIni, QString* erro) {
    // An empty password means "keep the stored one", so saving the other settings does not erase
    // it. It has to be read before the write below, which replaces the key; the consequence is
    // that a stored password cannot be cleared through this function.
    const QString senha = c.senha.isEmpty() ? LeConfiguracaoBanco(arquivoIni).senha : c.senha;
    // The four settings are written scrambled together with Security=1, in one call. Leaving the
    // mark out would make the next start take them for plain text and scramble them again.
    return gravaRestrito(SecaoBancoDados,
                         {{ChaveNome, c.tipo},
                          {ChaveServidor, CodificaTexto(c.servidor)},
                          {ChaveArquivoDados, CodificaTexto(c.arquivoDados)},
                          {ChaveUsuario, CodificaTexto(c.usuario)},
                          {ChaveSenha, CodificaTexto(senha)},
                          {ChaveConexao, QString::number(c.flagOdbc)},
                          {ChaveSecurity, QStringLiteral("1")}},
                         arquivoIni, erro);
}

// ---- central connection ---------------------------------------------------

bool AbreConexao(QSqlDatabase conexao, const QString& arquivoIni, qint16 flagErp) {
    Estado& e = estado();
    const QString origem = QStringLiteral("AbreConexao");
    QStringList segredos;

    // Runs a step until it works or the user gives up in the error window.
    auto repete = [&](const std::function<std::optional<Falha>()>& passo) {
        for (;;) {
            std::optional<Falha> f = passo();
            if (!f)
                return true;
            f->origem = origem;
            f->texto = ocultaSegredos(f->texto, segredos);
            if (!TrataErro(*f, true, true, false, nullptr, false))
                return false;
        }
    };

    e.caminhoIni = CaminhoArquivoIni(arquivoIni);

    // A command line has no window to ask with; it reports the missing file.
    if (!QFileInfo::exists(e.caminhoIni) && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        CursorEspera();
        JanelaConfiguracao janela(e.caminhoIni);
        CursorPadrao();
        dialogos().executaModal(janela);
    }

    ConfiguracaoBanco cfg;
    Quatro erp;
    QString tipoErp;
    const bool lerErp = flagErp == 1;
    const bool leu = repete([&]() -> std::optional<Falha> {
        const QString& ini = e.caminhoIni;
        if (QFileInfo::exists(ini)) {
            QFile f(ini);
            if (!f.open(QIODevice::ReadOnly))
                return falhaTexto(QStringLiteral("Não foi possível ler o arquivo de configuração %1.").arg(ini),
                                  origem);
        }
        cfg = ConfiguracaoBanco{};
        cfg.tipo = LeIni(SecaoBancoDados, ChaveNome, ini);
        const std::optional<int> flag = inteiroIni(LeIni(SecaoBancoDados, ChaveConexao, ini));
        if (!flag)
            return falhaTexto(
                QStringLiteral(
                    "O valor de Conexao na seção [Banco de Dados] do arquivo de configuração não é numérico."),
                origem);
        cfg.flagOdbc = qint16(*flag);
        cfg.driverOracle = LeIni(SecaoBancoDados, ChaveDriverOracle, ini);
        Quatro q;
        if (auto erro = leSecaoSegura(SecaoBancoDados, ini, q))
            return falhaTexto(*erro, origem);
        cfg.servidor = q.servidor;
        cfg.arquivoDados = q.arquivoDados;
        cfg.usuario = q.usuario;
        cfg.senha = q.senha;
        // The outside ERP has settings of its own, whatever the central kind.
        // They are scrambled on the first read by any program, not only by
        // the ones that open it: its password never waits in the clear.
        if (auto erro = leSecaoSegura(SecaoErpExterno, ini, erp); erro && lerErp)
            return falhaTexto(*erro, origem);
        if (lerErp)
            tipoErp = TipoBancoErp(LeIni(SecaoErpExterno, ChaveNome, ini));
        return std::nullopt;
    });
    if (!leu)
        return false;

    e.tipoBanco = cfg.tipo;
    e.servidor = cfg.servidor;
    e.arquivoDados = cfg.arquivoDados;
    e.usuario = cfg.usuario;
    e.senha = cfg.senha;
    e.flagOdbc = cfg.flagOdbc;
    segredos = {cfg.senha, cfg.usuario, cfg.arquivoDados, cfg.servidor,
                erp.senha, erp.usuario, erp.arquivoDados, erp.servidor};
    // The secret of the password of the day is scrambled on first use like the
    // connection settings, by every program, not only those with a login.
    SegredoSenhaDia(e.caminhoIni);

    CedeInterface();

    const QString tipo = cfg.tipo.toUpper();
    const ConexaoMontada central = MontaConexao(cfg);
    if (!central.tipoSuportado) {
        MsgInconsistencia(QStringLiteral("Tipo de Banco de Dados não compatível!"));
        return false;
    }
    e.stringConexao = central.stringConexao;
    e.delimitadorDataAbre = central.delimitadorData;
    e.delimitadorDataFecha = central.delimitadorData;
    e.formatoData = central.formatoData;
    e.concatenacao = central.concatenacao;

    ConexaoMontada aAbrir = central;
    if (lerErp) {
        if (!ErpConfigurado(erp.servidor, erp.arquivoDados, tipoErp)) {
            MsgInconsistencia(MsgErpNaoConfigurado);
            return false;
        }
        ConfiguracaoBanco c;
        c.tipo = tipoErp;
        // POSTGRESQL is reached through its data source (Arquivo Dados).
        c.flagOdbc = tipoErp == QLatin1String("POSTGRESQL") ? 1 : 0;
        c.servidor = erp.servidor;
        c.arquivoDados = erp.arquivoDados;
        c.usuario = erp.usuario;
        c.senha = erp.senha;
        aAbrir = MontaConexao(c);
        // Through a data source the password is not part of the central
        // string; the ERP's read-only role has one of its own.
        if (c.flagOdbc != 0 && !aAbrir.stringOdbc.isEmpty() && !erp.senha.isEmpty())
            aAbrir.stringOdbc += QStringLiteral(";PWD=") + ValorOdbc(erp.senha);
    }

    if (conexao.isOpen())
        return true;

    if (!lerErp && tipo == QLatin1String("POSTGRESQL") && !PingServidor(cfg.servidor, portaDaFonte(cfg.arquivoDados))) {
        MsgInformacao(QStringLiteral("Servidor não responde."));
        EncerraPrograma();
    }

    if (lerErp) {
        // The outside ERP is named in the message: the user must know it is
        // not the central database that failed. Searching again retries.
        QString erro = aAbrir.erro;
        // In a window the user may give up waiting for an ERP that does not
        // answer: a session of its own is tried first on a worker of the
        // pool (a connection is only used by the thread that made it), and
        // the window's own connection is opened once that one got through.
        if (!aAbrir.stringOdbc.isEmpty() && dialogos().esperaComCancelamento()) {
            struct Sonda {
                std::atomic<int> estado{-1}; // -1 running, 0 failed, 1 answered
                QString erro;
            };
            auto sonda = std::make_shared<Sonda>();
            const QString texto = aAbrir.stringOdbc;
            const bool postgres = tipoErp == QLatin1String("POSTGRESQL");
            const int tempoConexao = TempoConexaoErp(), tempoInstrucao = TempoInstrucaoErp();
            QThreadPool::globalInstance()->start([sonda, texto, postgres, tempoConexao, tempoInstrucao] {
                static std::atomic<int> sequencia{0};
                const QString nome = QStringLiteral("tarimo_erp_sonda_%1").arg(++sequencia);
                {
                    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), nome);
                    QString e;
                    const bool ok = abreOdbc(db, texto, &e, postgres, false, tempoConexao, tempoInstrucao);
                    if (!ok && e.isEmpty())
                        e = db.lastError().text();
                    db.close();
                    sonda->erro = e;
                    sonda->estado.store(ok ? 1 : 0);
                }
                QSqlDatabase::removeDatabase(nome);
            });
            if (!dialogos().esperaCancelavel(MsgConectandoErp, [sonda] { return sonda->estado.load() >= 0; })) {
                MsgAdvertencia(MsgErpInacessivel + MsgEsperaCancelada);
                return false;
            }
            if (sonda->estado.load() == 0) {
                erro = sonda->erro.isEmpty() ? erro : sonda->erro;
                MsgAdvertencia(MsgErpInacessivel + ocultaSegredos(erro.trimmed(), segredos));
                return false;
            }
        }
        if (!aAbrir.stringOdbc.isEmpty() &&
            abreOdbc(conexao, aAbrir.stringOdbc, &erro, tipoErp == QLatin1String("POSTGRESQL"), false,
                     TempoConexaoErp(), TempoInstrucaoErp()))
            return true;
        if (erro.isEmpty())
            erro = falhaDeSql(conexao.lastError(), origem).texto;
        conexao.close();
        MsgAdvertencia(MsgErpInacessivel + ocultaSegredos(erro.trimmed(), segredos));
        return false;
    }

    return repete([&]() -> std::optional<Falha> {
        if (aAbrir.stringOdbc.isEmpty())
            return falhaTexto(aAbrir.erro, origem);
        QString erro;
        if (abreOdbc(conexao, aAbrir.stringOdbc, &erro, tipo == QLatin1String("POSTGRESQL"), false,
                     TempoConexaoCentral()))
            return std::nullopt;
        return erro.isEmpty() ? falhaDeSql(conexao.lastError(), origem) : falhaTexto(erro, origem);
    });
}

int TempoConexaoCentral() {
    const QString arquivo = estado().caminhoIni.isEmpty() ? CaminhoArquivoIni() : estado().caminhoIni;
    bool ok = false;
    const int v = LeIni(SecaoBancoDados, ChaveTempoConexaoCentral, arquivo).trimmed().toInt(&ok);
    return ok && v > 0 ? v : TempoConexaoCentralPadrao;
}

// ---- data sources ---------------------------------------------------------

// unixODBC's user data sources (ODBCINI or ~/.odbc.ini) stand for the user's
// registry keys, its system ones (ODBCSYSINI/odbc.ini or /etc/odbc.ini) for the
// machine's.
bool ExisteOdbc(const QString& nomeDsn) {
    if (nomeDsn.trimmed().isEmpty())
        return false;
    SQLHENV ambiente = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &ambiente)))
        return false;
    // The driver manager needs to know the ODBC version before it accepts other calls on the
    // environment, SQLDataSources included.
    SQLSetEnvAttr(ambiente, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    bool achou = false;
    // Starting with FIRST_USER or FIRST_SYSTEM also limits the following SQL_FETCH_NEXT calls to
    // that group, hence one pass for each.
    for (const SQLUSMALLINT primeira : {SQLUSMALLINT(SQL_FETCH_FIRST_USER), SQLUSMALLINT(SQL_FETCH_FIRST_SYSTEM)}) {
        SQLUSMALLINT direcao = primeira;
        for (;;) {
            // Names are limited in characters but arrive here as bytes; four per character is the
            // most UTF-8 needs, plus one for the terminator.
            SQLCHAR nome[SQL_MAX_DSN_LENGTH * 4 + 1] = {};
            SQLCHAR descricao[512] = {};
            SQLSMALLINT tamNome = 0, tamDescricao = 0;
            const SQLRETURN r = SQLDataSources(ambiente, direcao, nome, SQLSMALLINT(sizeof nome), &tamNome, descricao,
                                               SQLSMALLINT(sizeof descricao), &tamDescricao);
            // The end of the list, SQL_NO_DATA, is not a success code, so it leaves the loop just
            // as an error does. The search then goes on with the next group.
            if (!SQL_SUCCEEDED(r))
                break;
            direcao = SQL_FETCH_NEXT;
            // Case is ignored, so an entry written "Pdv_Lj07" is found for PDV_LJ07.
            if (QString::fromUtf8(reinterpret_cast<const char*>(nome))
                    .compare(nomeDsn.trimmed(), Qt::CaseInsensitive) == 0) {
                achou = true;
                break;
            }
        }
        if (achou)
            break;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, ambiente);
    return achou;
}

// ---- store connection -----------------------------------------------------

bool ConectaPdvDsn(qint16 cdFilial) {
    // Store 0 stands for the store of the current state.
    const qint16 filial = cdFilial == 0 ? estado().cdFilial : cdFilial;
    const QString dsn = nomeDsnLoja(filial);
    if (!ExisteOdbc(dsn)) {
        MsgInconsistencia(QStringLiteral("Não foi encontrada a Fonte de dados de usuário (ODBC) para conexão com o "
                                         "banco de dados do P.D.V,\nNome da ODBC: Pdv_Ljxx onde xx é o número da "
                                         "loja."));
        return false;
    }
    for (;;) {
        QSqlDatabase loja = conexaoLoja();
        if (loja.isOpen())
            loja.close();
        // Replaces the string AbreConexao left in the shared state; from here on it describes the
        // store. The ODBC string is then derived from it, so what is opened and what the state
        // says agree.
        estado().stringConexao = stringLoja(dsn);
        QString erro;
        const QString odbc = StringConexaoOdbc(estado().stringConexao, &erro);
        Falha falha;
        if (odbc.isEmpty()) {
            falha = falhaTexto(erro, QStringLiteral("ConectaPdvDsn"));
        } else {
            const bool abriu = abreOdbc(loja, odbc, &erro, true, true);
            if (abriu && loja.isOpen())
                return true;
            // The open reported success but the connection is not open. There is no driver error
            // to show, so the attempt ends here without a retry.
            if (abriu) {
                MsgInconsistencia(QStringLiteral("Não foi possível conectar no banco de dados do P.D.V"));
                return false;
            }
            falha = erro.isEmpty() ? falhaDeSql(loja.lastError(), QStringLiteral("ConectaPdvDsn"))
                                   : falhaTexto(erro, QStringLiteral("ConectaPdvDsn"));
        }
        bool conexaoEscolhida = false;
        // Three ways out of the error window: give up, try again with the loop, or choose the
        // connection settings. After the settings window the function returns false, so the caller
        // has to call again to use what was changed.
        if (!TrataErro(falha, true, true, false, &conexaoEscolhida, true))
            return false;
        if (conexaoEscolhida) {
            mostraParametrosConexao();
            return false;
        }
    }
}

// Makes a single attempt and shows no window of its own; each failure is just false. The server
// name must be filled but does not enter the string, which is built from the store number alone.
// Unlike in ConectaPdvDsn, 0 is not replaced by the current store.
bool ConectaPdvDsnDireto(const QString& servidor, const QVariant& cdFilial) {
    if (servidor.isEmpty())
        return false;
    bool ok = false;
    // The number may arrive as text or as a number: " 7 " gives 7 and the data source PDV_LJ07. An
    // empty or non-numeric value is refused before the open store connection is closed.
    const qint64 filial = cdFilial.toString().trimmed().toLongLong(&ok);
    if (!ok)
        return false;
    QSqlDatabase loja = conexaoLoja();
    if (loja.isOpen())
        loja.close();
    // The shared string keeps naming this store even if the attempt below fails.
    estado().stringConexao = stringLoja(nomeDsnLoja(filial));
    const QString odbc = StringConexaoOdbc(estado().stringConexao);
    QString erro;
    if (odbc.isEmpty())
        return false;
    if (abreOdbc(loja, odbc, &erro, true, true) && loja.isOpen())
        return true;
    loja.close();
    return false;
}

bool ErpNoArquivoIni(const QString& arquivoIni) {
    // A scrambled value is as empty or as filled as the plain one.
    return ErpConfigurado(LeIni(SecaoErpExterno, ChaveServidor, arquivoIni),
                          LeIni(SecaoErpExterno, ChaveArquivoDados, arquivoIni),
                          TipoBancoErp(LeIni(SecaoErpExterno, ChaveNome, arquivoIni)));
}

} // namespace tarimo
