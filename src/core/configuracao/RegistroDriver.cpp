#include "core/configuracao/RegistroDriver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/configuracao/Conexao.h"

namespace tarimo {

namespace {

// The system's driver file, where unixODBC reads it.
QString arquivoDrivers() {
    const QString pasta = qEnvironmentVariable("ODBCSYSINI", QStringLiteral("/etc"));
    const QString nome = qEnvironmentVariable("ODBCINSTINI", QStringLiteral("odbcinst.ini"));
    return QDir::isAbsolutePath(nome) ? nome : pasta + QLatin1Char('/') + nome;
}

// The executable's name as the driver puts it in its file names: the base
// name, cut at the first character that is not a letter, digit, "_" or "-".
QString nomeNoDriver(const QString& programa) {
    QString r;
    for (const QChar c : programa) {
        if (c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-')))
            r += c;
        else
            break;
    }
    return r;
}

QString usuarioAtual() {
    const passwd* p = ::getpwuid(::getuid());
    return p ? QString::fromLocal8Bit(p->pw_name) : QString();
}

std::vector<std::string>& arquivosDoProcesso() {
    static std::vector<std::string> a;
    return a;
}

void aoSair() {
    // Closing here, before Qt's own clean-up closes them, puts the driver's
    // last line into a file this process then removes.
    for (const QString& nome : QSqlDatabase::connectionNames()) {
        QSqlDatabase c = QSqlDatabase::database(nome, false);
        if (c.isOpen())
            c.close();
    }
    for (const std::string& a : arquivosDoProcesso())
        ::unlink(a.c_str());
}

} // namespace

QString OpcoesDriverPostgres() {
    return QStringLiteral(";Debug=0;CommLog=0");
}

QStringList PastasRegistroDriver() {
    QStringList pastas;
    const QString arquivo = arquivoDrivers();
    for (const char* secao : {"PostgreSQL Unicode", "PostgreSQL ANSI"}) {
        const QString dir = QFileInfo::exists(arquivo)
                                ? LeIni(QString::fromLatin1(secao), QStringLiteral("Logdir"), arquivo).trimmed()
                                : QString();
        const QString p = dir.isEmpty() ? QStringLiteral("/tmp") : dir;
        if (!pastas.contains(p))
            pastas << p;
    }
    return pastas;
}

QStringList ArquivosRegistroDriver(const QString& programa, qint64 pid) {
    const QString nome = nomeNoDriver(programa);
    const QString fim = (nome.isEmpty() ? QString() : nome + QLatin1Char('_')) + usuarioAtual() +
                        QString::number(pid) + QStringLiteral(".log");
    QStringList r;
    for (const QString& pasta : PastasRegistroDriver())
        for (const char* prefixo : {"psqlodbc_", "mylog_"})
            r << pasta + QLatin1Char('/') + QLatin1String(prefixo) + fim;
    return r;
}

void LimpaRegistroDriverAoSair() {
    static bool registrado = false;
    if (registrado)
        return;
    registrado = true;
    const QString programa = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).fileName();
    for (const QString& a : ArquivosRegistroDriver(programa, ::getpid()))
        arquivosDoProcesso().push_back(QFile::encodeName(a).toStdString());
    // Qt's connection list exists before the handler is registered, so the
    // handler runs before it is destroyed (exit handlers run in reverse order).
    (void)QSqlDatabase::connectionNames();
    std::atexit(aoSair);
}

} // namespace tarimo
