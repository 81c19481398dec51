#pragma once
// The seams of a command line: messages and the error window go to standard
// error, questions are answered No and choosers Cancel, the program's end
// flushes and leaves with the "nothing done" status. Nothing ever waits.
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace tarimo {

QTextStream& saidaTerminal(); // standard output
QTextStream& erroTerminal();  // standard error

// true when the configuration file exists (in DiretorioWindows); otherwise
// names the file looked for on standard error. A command line checks it before
// opening the connection, which would otherwise offer the configuration window.
bool ConfiguracaoPresente(const QString& arquivoIni);

// Installs the terminal dialogs, error window and end handler (exit status
// `codigoEncerramento`), and keeps the SQL drivers' own warnings off the
// terminal (FiltraAvisosDoDriver).
void InstalaSeamsTerminal(int codigoEncerramento = 2);

// Drops the warnings Qt's SQL drivers print on standard error (their English
// lines and the server's raw text); every other message goes on as before.
void FiltraAvisosDoDriver();

// One field of a ";" report: quoted (quotes doubled) when it holds the
// separator, a quote or a line end, so a spreadsheet reads it back whole.
QString CampoCsv(const QString& campo);

// A report's rows: ";" separated with quoted fields (`csv`), or columns padded
// to their widest cell, two blanks apart, right-aligned where `direita` says.
// Columns listed in `ocultas` are left out of the text form only.
void ImprimeTabela(QTextStream& saida, const QStringList& cabecalhos, const QList<QStringList>& linhas,
                   const QList<bool>& direita, bool csv, const QList<int>& ocultas = {});

} // namespace tarimo
