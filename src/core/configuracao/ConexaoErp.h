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
#include <QSqlDatabase>
#include <QString>

namespace tarimo {

inline const QString NomeConexaoErp = QStringLiteral("tarimo_erp");
inline const QString MsgErpNaoConfigurado = QStringLiteral("Banco do ERP externo não configurado.");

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

// Opens conexaoErp() (AbreConexao with the ERP flag) unless it is open.
// Missing settings: "Banco do ERP externo não configurado." and false.
bool AbreConexaoErp();

} // namespace tarimo
