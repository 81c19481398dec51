#pragma once
// The SQL Server form of every statement the program runs, collected so that a
// T-SQL grammar can check them where no SQL Server runs (the test suite).
//
// Off unless TARIMO_FORMAS_SQLSERVER names a folder: then every dialect made
// for another kind is a twin that answers exactly as before and remembers what
// the SQL Server dialect would have answered to the same call; each statement
// run is written to the folder with those answers put in place of its own
// (its SQL Server form), with where it ran. Statements only a SQL Server
// branch builds are written in their own form by their text tests.
#include <QString>
#include <memory>

namespace tarimo {

class Dialeto;

// true when the forms are being collected (TARIMO_FORMAS_SQLSERVER is set).
bool ColetandoFormasSqlServer();

// A statement as it ran through the running dialect, `origem` the function
// that ran it. Nothing happens when not collecting.
void AnotaInstrucao(const QString& instrucao, const QString& origem);

// A statement already in its SQL Server form.
void AnotaFormaSqlServer(const QString& forma, const QString& origem);

// The statement's SQL Server form, as AnotaInstrucao writes it; empty when
// the statement has none (a session setting SQL Server does without).
QString FormaSqlServer(const QString& instrucao);

// While alive, statements run on this thread are a branch the running kind
// alone takes (its SQL Server branch goes in by AnotaFormaSqlServer or a text
// test): they are not collected.
class SoDoTipoEmUso {
public:
    SoDoTipoEmUso();
    ~SoDoTipoEmUso();
    SoDoTipoEmUso(const SoDoTipoEmUso&) = delete;
    SoDoTipoEmUso& operator=(const SoDoTipoEmUso&) = delete;
};

// What is running (a test's name), written beside each form.
void DefineContextoFormas(const QString& contexto);

// The dialect factory's hook: `real` itself, or its twin when collecting.
std::unique_ptr<Dialeto> GemeoParaFormas(std::unique_ptr<Dialeto> real);

} // namespace tarimo
