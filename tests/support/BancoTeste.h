#pragma once
// Databases on the throwaway cluster that ./test.sh starts
// (scripts/pg-temporario). Each test gets its own database, cloned from the
// template built from db/central or db/store, and dropped at the end.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <memory>

#include "core/interface/Relogio.h"

namespace tarimo::teste {

struct ServidorTeste {
    QString host, porta, usuario, senha, pasta;
};
// Fails the test (and returns an empty record) when no throwaway cluster runs.
ServidorTeste servidorTeste();

// Erp: the outside ERP stand-in (db/erp), readable by the role in
// TARIMO_PG_ERP_USER / TARIMO_PG_ERP_PASSWORD.
enum class Modelo { Vazio, Central, Loja, Erp };

class BancoTeste {
public:
    explicit BancoTeste(Modelo modelo = Modelo::Vazio, const QString& prefixo = QStringLiteral("t"));
    ~BancoTeste();
    BancoTeste(const BancoTeste&) = delete;
    BancoTeste& operator=(const BancoTeste&) = delete;

    const QString& nome() const { return nome_; }
    // "DRIVER={PostgreSQL Unicode};SERVER=...;DATABASE=...;UID=...;PWD=..."
    QString stringOdbc() const;
    // Opens (or reopens) a QODBC connection with that name on this database.
    QSqlDatabase abre(const QString& nomeConexao) const;
    // Runs SQL through psql (several statements allowed); fails the test on error.
    void executa(const QString& sql) const;
    // First column of the first row, through psql, as text.
    QString valor(const QString& sql) const;

private:
    QString nome_;
};

// The throwaway server's today. Tests that need "today" take it from here (or
// from the clock seam), never from the workstation: the suite also runs with
// the clocks faked, and the product reads the server's date.
QDate hojeDoServidor();

// While alive, the workstation's clock (the seam) runs `dias` days away from
// the real one, as on a workstation whose date was set wrong: what the
// product takes from the server must not move with it.
class RelogioDeslocado {
public:
    explicit RelogioDeslocado(int dias);
    ~RelogioDeslocado();
    RelogioDeslocado(const RelogioDeslocado&) = delete;
    RelogioDeslocado& operator=(const RelogioDeslocado&) = delete;

private:
    std::unique_ptr<Relogio> anterior_;
};

// Runs psql against a database; returns stdout, fails the test on error.
QString psql(const QString& banco, const QString& sql, bool* ok = nullptr);

// Writes a unixODBC data-source file with the given DSNs pointing at databases
// of the throwaway cluster, and points ODBCINI at it for the rest of the test
// (restored by the destructor).
class FonteDadosTeste {
public:
    FonteDadosTeste();
    ~FonteDadosTeste();
    void adiciona(const QString& dsn, const QString& banco, const QString& senha = QString());
    // A data source on another port of loopback (a server that does not answer).
    void adicionaPorta(const QString& dsn, const QString& banco, int porta);
    QString arquivo() const { return arquivo_; }

private:
    QString arquivo_;
    QByteArray anterior_;
    QString conteudo_;
};

// A temporary folder for VELA2.ini (TARIMO_WINDIR), restored afterwards.
class PastaWindowsTeste {
public:
    PastaWindowsTeste();
    ~PastaWindowsTeste();
    QString caminho() const { return caminho_; }
    QString ini() const { return caminho_ + QStringLiteral("/VELA2.ini"); }
    // VELA2.ini with the central database of the test server through data
    // source `dsn`, then `resto` (more sections); false when it cannot be written.
    bool escreveCentral(const QString& dsn, const QString& resto = QString()) const;

private:
    QString caminho_;
    QByteArray anterior_;
    bool tinha_ = false;
};

} // namespace tarimo::teste
