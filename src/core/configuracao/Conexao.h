#pragma once
// Start-up services: configuration file, central and store connections,
// server reachability.
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace tarimo {

// The folder that holds VELA2.ini: $TARIMO_WINDIR when set, otherwise
// $XDG_CONFIG_HOME/tarimo (~/.config/tarimo); created when missing. No trailing
// separator.
QString DiretorioWindows();

// Profile-file access with the behaviour of the Windows profile service.
QString LeIni(const QString& secao, const QString& chave, const QString& arquivo);
void GravaIni(const QString& secao, const QString& chave, const QString& valor, const QString& arquivo);

QString CodificaTexto(const QString& texto);
QString DecodificaTexto(const QString& texto);

// Opens the central connection from the configuration file (empty name =
// "VELA2.INI" in DiretorioWindows). flagErp = 1 opens the outside ERP
// connection instead.
//
// Configuration file keys used here besides the ones every installation has:
//   [Banco de Dados] Driver Oracle   ODBC driver name for ORACLE (default below)
//   [ERP Externo]    Servidor, Arquivo Dados, User Name, Password, Security
//                    the outside ERP's SQL Server settings, scrambled like the
//                    central ones (plain values are scrambled on first use).
bool AbreConexao(QSqlDatabase conexao, const QString& arquivoIni = QString(), qint16 flagErp = 0);

inline const QString SecaoBancoDados = QStringLiteral("Banco de Dados");
inline const QString SecaoErpExterno = QStringLiteral("ERP Externo");
inline const QString ChaveDriverOracle = QStringLiteral("Driver Oracle");
inline const QString DriverOraclePadrao = QStringLiteral("Oracle 21 ODBC driver");
// [Banco de Dados] Tempo Conexao: seconds to wait for the central database's
// connection (default 10), so a server that never answers cannot freeze a
// window for minutes.
inline const QString ChaveTempoConexaoCentral = QStringLiteral("Tempo Conexao");
inline constexpr int TempoConexaoCentralPadrao = 10;
int TempoConexaoCentral();

// Settings of one database connection, decoded.
struct ConfiguracaoBanco {
    QString tipo; // value of Nome (any case)
    qint16 flagOdbc = 0;
    QString servidor, arquivoDados, usuario, senha;
    QString driverOracle; // empty = DriverOraclePadrao
};

// What a kind of database turns into.
struct ConexaoMontada {
    bool tipoSuportado = false;
    QString stringConexao; // the system's own (OLE DB) form, as kept in the shared state
    QString stringOdbc;    // what QODBC opens; empty when it cannot be built safely
    QString erro;          // why stringOdbc is empty; never quotes a setting
    QString delimitadorData, formatoData, concatenacao;
};

// Builds both strings and the dialect values of a kind. The ODBC string is
// built from the settings themselves, so a value holding ";" or "}" is braced
// and cannot add keywords; names that cannot be braced (data sources, driver)
// are refused.
ConexaoMontada MontaConexao(const ConfiguracaoBanco& configuracao);

// An ODBC attribute value: as is when harmless, otherwise in braces with every
// "}" doubled.
QString ValorOdbc(const QString& valor);
// true when the text can be used as a data source name (nothing an ODBC string
// or the data-source files could read as syntax).
bool NomeDsnValido(const QString& nome);

// The ODBC connection string QODBC opens for one of the system's own
// connection strings. Unknown or repeated keywords are refused (*erro set, empty
// result): they can only come from a setting that carried a ";".
QString StringConexaoOdbc(const QString& stringConexao, QString* erro = nullptr);

// Reads section Banco de Dados (decoding when Security is set), and writes it
// back scrambled with Security=1 in one safe write, owner-only. An empty
// password on writing keeps the stored one.
ConfiguracaoBanco LeConfiguracaoBanco(const QString& arquivoIni);
bool GravaConfiguracaoBanco(const ConfiguracaoBanco& configuracao, const QString& arquivoIni, QString* erro = nullptr);

bool ExisteOdbc(const QString& nomeDsn);
bool ConectaPdvDsn(qint16 cdFilial = 0);
bool ConectaPdvDsnDireto(const QString& servidor, const QVariant& cdFilial);

struct RespostaEco {
    quint32 endereco = 0;
    qint32 status = 0;
    qint32 tempoMs = 0;
    qint32 tamanhoDados = 0;
    QByteArray dados;
};

// Status values left in RespostaEco::status (those of the Windows ICMP service).
namespace StatusEco {
inline constexpr qint32 Sucesso = 0;
inline constexpr qint32 DestinoInalcancavel = 11003;
inline constexpr qint32 TempoEsgotado = 11010;
inline constexpr qint32 DestinoInvalido = 11018;
inline constexpr qint32 FalhaGeral = 11050;
} // namespace StatusEco

inline constexpr quint16 PortaPostgresPadrao = 5432;

// Three echoes (200 ms each); true when the third came back. A host name is
// resolved first (IPv4); a name that does not resolve gives false. When no ICMP
// socket can be opened here (unprivileged user), the probe is a TCP connection
// to portaAlternativa with the same time-out.
bool PingServidor(const QString& servidor, quint16 portaAlternativa = PortaPostgresPadrao);
// One echo with data "Echo This" to a dotted address: the round trip in ms, or
// the negated status. Address 0 (not a dotted address) is never probed.
qint32 EnviaEco(const QString& endereco, RespostaEco& resposta, quint16 portaAlternativa = PortaPostgresPadrao);
// First octet in the lowest byte; 0 unless there are exactly three points and
// four octets 0-255.
qint32 EnderecoIp(const QString& endereco);

// For tests of the fallback: true makes every echo a TCP probe.
void UsaSomenteSondaTcp(bool somenteTcp);

} // namespace tarimo
