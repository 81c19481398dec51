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
bool AbreConexao(QSqlDatabase conexao, const QString& arquivoIni = QString(), qint16 flagErp = 0);

// The connection string exactly as the system builds it for a kind (also kept
// in the shared state), and the ODBC connection that QODBC really opens.
QString StringConexaoOdbc(const QString& stringConexao, QString* erro = nullptr);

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

bool PingServidor(const QString& servidor);
qint32 EnviaEco(const QString& endereco, RespostaEco& resposta);
qint32 EnderecoIp(const QString& endereco);

} // namespace tarimo
