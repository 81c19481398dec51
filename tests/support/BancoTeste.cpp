/*
 * Gives each test its own PostgreSQL database on the server named by the TARIMO_PG_* variables,
 * and swaps process-wide settings while a helper object lives. Administrative SQL goes through a
 * psql child process, while the connections handed to tests go through ODBC. The helpers for the
 * clock, ODBCINI and TARIMO_WINDIR change shared state in the constructor and put the former value
 * back in the destructor, so two of the same kind must end in the reverse of the order they began.
 */
#include "support/BancoTeste.h"

#include "core/dados/Dados.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace tarimo::teste {

ServidorTeste servidorTeste() {
    ServidorTeste s;
    s.host = qEnvironmentVariable("TARIMO_PG_HOST");
    s.porta = qEnvironmentVariable("TARIMO_PG_PORT");
    s.usuario = qEnvironmentVariable("TARIMO_PG_USER");
    s.senha = qEnvironmentVariable("TARIMO_PG_PASSWORD");
    s.pasta = qEnvironmentVariable("TARIMO_PG_DIR");
    // The port alone decides whether a server was set up. ADD_FAILURE marks the test as failed
    // without stopping it, so callers go on with whatever was read.
    if (s.porta.isEmpty())
        ADD_FAILURE() << "nenhum PostgreSQL de teste: rode pelos scripts ./test.sh ou scripts/pg-temporario";
    return s;
}

// The SQL goes in on standard input, so one call can hold a whole script. With `ok` given, a
// failure is reported only through it and the test is not failed.
QString psql(const QString& banco, const QString& sql, bool* ok) {
    const ServidorTeste s = servidorTeste();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Through the environment psql gets the password without prompting, and it stays off the
    // command line.
    env.insert(QStringLiteral("PGPASSWORD"), s.senha);
    p.setProcessEnvironment(env);
    // -X ignores the user's psqlrc and -tA prints bare values without headers or padding. Without
    // ON_ERROR_STOP psql would carry on after a bad statement and still exit with 0.
    p.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-tA"),
                                     QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"),
                                     s.host, QStringLiteral("-p"), s.porta, QStringLiteral("-U"), s.usuario,
                                     QStringLiteral("-d"), banco});
    p.write(sql.toUtf8());
    // End of input is what makes psql finish; with the channel open it would wait for more
    // statements.
    p.closeWriteChannel();
    p.waitForFinished(300000);
    const bool certo = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (ok)
        *ok = certo;
    else if (!certo)
        ADD_FAILURE() << "psql falhou em " << banco.toStdString() << ": " << p.readAllStandardError().toStdString()
                      << "\n" << sql.left(500).toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QDate hojeDoServidor() {
    // A failed query prints no ISO date, so the result is then an invalid QDate.
    return QDate::fromString(psql(QStringLiteral("postgres"), QStringLiteral("select current_date")), Qt::ISODate);
}

namespace {
// Yielding stays the installed clock's own: only the date moves.
class RelogioAdiante final : public Relogio {
public:
    RelogioAdiante(int dias, Relogio& base) : dias_(dias), base_(base) {}
    // A negative count puts the clock behind. The time of day stays as the base clock gives it.
    QDateTime agora() override { return base_.agora().addDays(dias_); }
    void cedeInterface() override { base_.cedeInterface(); }

private:
    int dias_;
    Relogio& base_;
};
} // namespace

// The replaced clock lives on in anterior_, so the reference stays good.
RelogioDeslocado::RelogioDeslocado(int dias)
    : anterior_(instalaRelogio(std::make_unique<RelogioAdiante>(dias, relogio()))) {}
// Nested shifts add up, 2 and 3 days giving 5, because each one reads the clock beneath it by
// reference. That is also why the inner one must go first.
RelogioDeslocado::~RelogioDeslocado() { instalaRelogio(std::move(anterior_)); }

namespace {
// The process id separates test programs running side by side, the counter separates databases
// within one, and the random digits cover a reused process id. Lower case matters: the name goes
// unquoted into CREATE DATABASE, which folds it, while a connection must spell it exactly.
// Example: t_4711_0_a1b2c3.
QString nomeUnico(const QString& prefixo) {
    static QAtomicInteger<int> contador = 0;
    return QStringLiteral("%1_%2_%3_%4")
        .arg(prefixo)
        .arg(QCoreApplication::applicationPid())
        .arg(contador.fetchAndAddRelaxed(1))
        .arg(QUuid::createUuid().toString(QUuid::Id128).left(6))
        .toLower();
}
} // namespace

// The command runs from the `postgres` database because the new one does not exist yet.
// Modelo::Vazio adds no TEMPLATE clause, so the server uses its default template.
BancoTeste::BancoTeste(Modelo modelo, const QString& prefixo) : nome_(nomeUnico(prefixo)) {
    QString sql = QStringLiteral("CREATE DATABASE %1").arg(nome_);
    if (modelo == Modelo::Central)
        sql += QStringLiteral(" TEMPLATE tarimo_modelo_central");
    else if (modelo == Modelo::Loja)
        sql += QStringLiteral(" TEMPLATE tarimo_modelo_loja");
    else if (modelo == Modelo::Erp)
        sql += QStringLiteral(" TEMPLATE tarimo_modelo_erp");
    psql(QStringLiteral("postgres"), sql + QLatin1Char(';'));
}

BancoTeste::~BancoTeste() {
    // Closes this process's own connections to the database before the drop. Passing false looks a
    // connection up without opening it, and the closing semicolon in the match keeps a name from
    // matching a longer one that starts with it.
    for (const QString& c : QSqlDatabase::connectionNames()) {
        QSqlDatabase db = QSqlDatabase::database(c, false);
        if (db.databaseName().contains(QStringLiteral("DATABASE=") + nome_ + QLatin1Char(';')))
            db.close();
    }
    bool ok = false;
    // FORCE ends sessions still connected, such as those of a child program. Receiving `ok` keeps
    // a failed drop from failing a test that has already run.
    psql(QStringLiteral("postgres"), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE);").arg(nome_), &ok);
}

QString BancoTeste::stringOdbc() const {
    const ServidorTeste s = servidorTeste();
    // The single arg call fills the placeholders in one pass, so a percent sign inside a value is
    // not taken for another placeholder.
    return QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD={%5};Debug=0;CommLog=0;")
        .arg(s.host, s.porta, nome_, s.usuario, s.senha);
}

QSqlDatabase BancoTeste::abre(const QString& nomeConexao) const {
    QSqlDatabase db = QSqlDatabase::contains(nomeConexao) ? QSqlDatabase::database(nomeConexao, false)
                                                          : QSqlDatabase::addDatabase(QStringLiteral("QODBC"), nomeConexao);
    // A new connection string counts only from the next open, so a reused connection is closed
    // first.
    db.close();
    db.setDatabaseName(stringOdbc());
    if (!db.open())
        ADD_FAILURE() << "não abriu " << nome_.toStdString() << ": " << db.lastError().text().toStdString();
    EsqueceTempoLimite(db); // a new session on a reused connection
    return db;
}

void BancoTeste::executa(const QString& sql) const { psql(nome_, sql); }

// Keeps the first line of output. The query should select one column, since psql would join
// several with "|"; no row and a NULL both come back as empty text.
QString BancoTeste::valor(const QString& sql) const { return psql(nome_, sql).section(QLatin1Char('\n'), 0, 0); }

FonteDadosTeste::FonteDadosTeste() {
    const ServidorTeste s = servidorTeste();
    anterior_ = qgetenv("ODBCINI");
    arquivo_ = QDir(s.pasta.isEmpty() ? QDir::tempPath() : s.pasta)
                   .filePath(QStringLiteral("odbc-%1.ini").arg(QUuid::createUuid().toString(QUuid::Id128)));
    QFile f(arquivo_);
    // Creates the file empty, so ODBCINI names an existing file even before a source is added.
    f.open(QIODevice::WriteOnly);
    qputenv("ODBCINI", arquivo_.toLocal8Bit());
}

FonteDadosTeste::~FonteDadosTeste() {
    QFile::remove(arquivo_);
    qputenv("ODBCINI", anterior_);
}

void FonteDadosTeste::adiciona(const QString& dsn, const QString& banco, const QString& senha) {
    const ServidorTeste s = servidorTeste();
    // Sections pile up in conteudo_ and the file is rewritten whole each time, which keeps the
    // earlier sources. Only a null password falls back to the server's; an empty but non-null one
    // is written as it is.
    conteudo_ += QStringLiteral("[%1]\nDriver=PostgreSQL Unicode\nServername=%2\nPort=%3\nDatabase=%4\nUsername=%5\n"
                                "Password=%6\nDebug=0\nCommLog=0\n\n")
                     .arg(dsn, s.host, s.porta, banco, s.usuario, senha.isNull() ? s.senha : senha);
    QFile f(arquivo_);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(conteudo_.toUtf8());
}

void FonteDadosTeste::adicionaPorta(const QString& dsn, const QString& banco, int porta) {
    const ServidorTeste s = servidorTeste();
    // Only the address and port differ from the real server; user and password stay valid, so a
    // failure to connect comes from the port.
    conteudo_ += QStringLiteral("[%1]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=%2\nDatabase=%3\n"
                                "Username=%4\nPassword=%5\n\n")
                     .arg(dsn)
                     .arg(porta)
                     .arg(banco, s.usuario, s.senha);
    QFile f(arquivo_);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(conteudo_.toUtf8());
}

bool PastaWindowsTeste::escreveCentral(const QString& dsn, const QString& resto) const {
    const ServidorTeste s = servidorTeste();
    QFile f(ini());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // `resto` follows the last key directly, so it must open with its own section header or its
    // keys would fall under [Banco de Dados].
    const QString texto = QStringLiteral("[Banco de Dados]\nNome=postgresql\nServidor=%1\nArquivo Dados=%2\n"
                                         "User Name=%3\nPassword=%4\nConexao=\n")
                              .arg(s.host, dsn, s.usuario, s.senha) +
                          resto;
    // The flush makes a write error show up here instead of being lost when the file closes.
    return f.write(texto.toUtf8()) >= 0 && f.flush();
}

PastaWindowsTeste::PastaWindowsTeste() {
    // qgetenv gives an empty array for an unset variable and for an empty one; the flag tells them
    // apart, so the destructor can unset it again.
    tinha_ = qEnvironmentVariableIsSet("TARIMO_WINDIR");
    anterior_ = qgetenv("TARIMO_WINDIR");
    QTemporaryDir t;
    // The QTemporaryDir ends with this constructor and would take the folder with it; the
    // destructor removes the folder instead.
    t.setAutoRemove(false);
    caminho_ = t.path();
    qputenv("TARIMO_WINDIR", caminho_.toLocal8Bit());
}

PastaWindowsTeste::~PastaWindowsTeste() {
    QDir(caminho_).removeRecursively();
    if (tinha_)
        qputenv("TARIMO_WINDIR", anterior_);
    else
        qunsetenv("TARIMO_WINDIR");
}

} // namespace tarimo::teste
