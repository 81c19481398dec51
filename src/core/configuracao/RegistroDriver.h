#pragma once
// The PostgreSQL ODBC driver's own log files. The system's driver file
// (odbcinst.ini, "CommLog=1" in Debian's default) turns the driver's
// communication log on for every program: one file per process in /tmp
// (or the driver's Logdir), readable by everyone. Our connection strings turn
// it off (OpcoesDriverPostgres), but the driver falls back on its global
// setting once no connection is open any more, so the last disconnect of a
// process still writes a line and leaves the file.
#include <QString>
#include <QStringList>

namespace tarimo {

// The keywords that turn the driver's logs off for one connection, to append
// to a psqlODBC connection string (";Debug=0;CommLog=0").
QString OpcoesDriverPostgres();

// The folders where the driver writes its logs: each PostgreSQL driver
// section's Logdir of the system's driver file, else /tmp.
QStringList PastasRegistroDriver();

// The log files the driver would name for the program `programa` (the base
// name of its executable) running as process `pid` of the current user.
QStringList ArquivosRegistroDriver(const QString& programa, qint64 pid);

// At the program's normal end, closes every database connection while Qt is
// still alive and removes the log files the driver wrote for this process.
// Called once at start-up, before the first connection opens.
void LimpaRegistroDriverAoSair();

} // namespace tarimo
