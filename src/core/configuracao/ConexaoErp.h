#pragma once
// The outside ERP's database: a named connection of its own, read only,
// opened from the section [ERP Externo] of the configuration file whatever
// the central database's kind.
//
//   [ERP Externo]
//   Nome=SQL SERVER            (default) or POSTGRESQL
//   Servidor=...               server (SQL Server) or host (PostgreSQL)
//   Arquivo Dados=...          database (SQL Server) or data source (PostgreSQL)
//   User Name=... Password=... scrambled like the central settings
//   Security=1
//   Tempo Conexao=10           seconds to wait for the connection (default 10)
//   Tempo Instrucao=300        seconds a statement may run (default 300)
// An ERP that does not answer must not hold a window or a command line for
// minutes: both waits are bounded.
#include <QSqlDatabase>
#include <QString>

namespace tarimo {

inline const QString NomeConexaoErp = QStringLiteral("tarimo_erp");
inline const QString MsgErpNaoConfigurado = QStringLiteral("Banco do ERP externo não configurado.");
inline const QString MsgErpInacessivel = QStringLiteral("Banco do ERP externo inacessível: ");
inline const QString MsgConectandoErp = QStringLiteral("Conectando ao banco do ERP externo...");
inline const QString MsgEsperaCancelada = QStringLiteral("espera cancelada pelo usuário.");

inline const QString ChaveTempoConexaoErp = QStringLiteral("Tempo Conexao");
inline const QString ChaveTempoInstrucaoErp = QStringLiteral("Tempo Instrucao");
inline constexpr int TempoConexaoErpPadrao = 10;
inline constexpr int TempoInstrucaoErpPadrao = 300;
// From the run's configuration file; missing, blank or not positive: the default.
int TempoConexaoErp();
int TempoInstrucaoErp();

// The outside ERP connection (created, not opened, on first use).
QSqlDatabase conexaoErp();

// The kind named by [ERP Externo] Nome, upper-cased; "SQL SERVER" when blank.
QString TipoBancoErp(const QString& nome);
// Whether the section names a database the system can open: a server and a
// database for SQL Server, a data source for PostgreSQL.
bool ErpConfigurado(const QString& servidor, const QString& arquivoDados, const QString& tipo);

// Whether the configuration file `arquivoIni` (a path) has an [ERP Externo]
// section filled as ErpConfigurado asks; nothing is opened nor decoded.
bool ErpNoArquivoIni(const QString& arquivoIni);

// Opens conexaoErp() (AbreConexao with the ERP flag) unless it is open, with
// the busy pointer on while it waits. Missing settings: "Banco do ERP externo
// não configurado." and false; an ERP that refuses or does not answer within
// its time-out: "Banco do ERP externo inacessível: " and the reason, false.
bool AbreConexaoErp();

} // namespace tarimo
