/*
 * Works out where an export is written and makes sure the folder can be used. PastaDominio gives
 * the configured or default folder, CaminhoSaida turns it, or a path given for the run, into a
 * full file name, and CriaPastaDominio creates a folder on disk. The first two create nothing, so
 * the folder must be created before writing.
 */
#include "accounting_export/PastaDominio.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "accounting_export/ExportacaoDominio.h"
#include "core/erros/MotivoSistema.h"
#include "core/configuracao/Conexao.h"
#include "core/configuracao/Ini.h"

namespace tarimo::dominio {

namespace {
QString expandeCasa(const QString& p) {
    if (p == QLatin1String("~"))
        return QDir::homePath();
    // mid(1) keeps the slash, so "~/x" becomes the home path plus "/x". Forms such as "~name/x"
    // are returned unchanged.
    if (p.startsWith(QLatin1String("~/")))
        return QDir::homePath() + p.mid(1);
    return p;
}
} // namespace

QString PastaDominio() {
    const QString lida =
        LeIni(SecaoOutrosParametros, ChavePastaDominio, CaminhoArquivoIni(QStringLiteral("VELA2.ini"))).trimmed();
    return QDir::cleanPath(expandeCasa(lida.isEmpty() ? QStringLiteral("~/DOMINIO") : lida));
}

bool CriaPastaDominio(const QString& pasta, QString* erro) {
    const QFileInfo info(pasta);
    if (info.isDir())
        return true;
    if (info.exists()) {
        if (erro)
            *erro = QStringLiteral("Não foi possível criar a pasta %1: já existe um arquivo com esse nome.")
                        .arg(QDir::toNativeSeparators(pasta));
        return false;
    }
    if (QDir().mkpath(pasta))
        return true;
    // QDir gives no reason; ask the system for it on the deepest missing folder.
    QString motivo = QStringLiteral("permissão negada ou caminho inválido");
    QString p = QDir::cleanPath(pasta);
    // Climbs until the parent exists: for /srv/a/b with only /srv present, p stops at /srv/a. The
    // comparison with its own parent ends the climb at the root.
    while (!p.isEmpty() && !QFileInfo(QFileInfo(p).path()).isDir() && p != QFileInfo(p).path())
        p = QFileInfo(p).path();
    if (::mkdir(QFile::encodeName(p).constData(), 0777) != 0)
        motivo = MotivoDeErrno(errno).isEmpty() ? MotivoArquivo(p, QString(), true) : MotivoDeErrno(errno);
    if (erro)
        *erro = QStringLiteral("Não foi possível criar a pasta %1: %2").arg(QDir::toNativeSeparators(pasta), motivo);
    return false;
}

QString CaminhoSaida(const QString& saida, const QString& pastaPadrao, const QDateTime& momento) {
    const QString s = expandeCasa(saida.trimmed());
    if (s.isEmpty())
        return QDir(pastaPadrao).filePath(NomeArquivoDominio(momento));
    // The ending alone decides, in upper or lower case, without looking at the disk; a relative
    // path is resolved against the current directory.
    if (s.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
        return QFileInfo(s).absoluteFilePath();
    return QDir(QFileInfo(s).absoluteFilePath()).filePath(NomeArquivoDominio(momento));
}

} // namespace tarimo::dominio
