// Provisional: replaced by the full start-up services.
#include "core/Conexao.h"

namespace tarimo {

QString DiretorioWindows() { return {}; }
// The arguments are ignored and the answer is empty, so a caller cannot tell a missing key from an
// empty one.
QString LeIni(const QString&, const QString&, const QString&) { return {}; }
void GravaIni(const QString&, const QString&, const QString&, const QString&) {}
QString CodificaTexto(const QString& t) { return t; }
QString DecodificaTexto(const QString& t) { return t; }
// Reports failure without touching the connection, so callers take their failure path.
bool AbreConexao(QSqlDatabase, const QString&, qint16) { return false; }
QString StringConexaoOdbc(const QString&, QString*) { return {}; }
bool ExisteOdbc(const QString&) { return false; }
bool ConectaPdvDsn(qint16) { return false; }
bool ConectaPdvDsnDireto(const QString&, const QVariant&) { return false; }
bool PingServidor(const QString&) { return false; }
// Returns -1 and leaves the reply structure as the caller filled it.
qint32 EnviaEco(const QString&, RespostaEco&) { return -1; }
qint32 EnderecoIp(const QString&) { return 0; }

} // namespace tarimo
