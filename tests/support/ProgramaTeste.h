#pragma once
// The programs of the build run end to end, as a user or a scheduler runs them.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tarimo::teste {

// How a program ended: its exit code (-1 when it crashed or did not end) and
// what it wrote on each stream.
struct Execucao {
    int codigo = -1;
    QString saida, erro;
};

// Runs a program to its end, two minutes at most (still running: the test fails).
Execucao RodaPrograma(const QString& caminho, const QStringList& argumentos,
                      const QProcessEnvironment& ambiente = QProcessEnvironment::systemEnvironment());

// Waits for a started program as RodaPrograma does, and reads what it left.
Execucao TerminaPrograma(QProcess& processo);

// Runs a program as RodaPrograma does, with a temporary folder (TMPDIR) of its
// own, and lists in *sobras what it left behind outside the folders it was
// asked to write: anything in that temporary folder, and the database
// driver's log files of its process.
Execucao RodaProgramaSemSobras(const QString& caminho, const QStringList& argumentos, QStringList* sobras,
                               QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment());

} // namespace tarimo::teste
