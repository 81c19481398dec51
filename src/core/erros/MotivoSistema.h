#pragma once
// The reasons the operating system and the database drivers give, in the
// words of the users. Their own texts ("No such file or directory",
// "Permission denied", "server closed the connection unexpectedly") are
// English and meaningless to the back-office staff: every file or driver
// failure that reaches a message, the error window or a command line's
// standard error goes through here. The original text stays in the failure's
// details (the error window's details area), never in the message itself.
#include <QString>

class QFileDevice;

namespace tarimo {

// The common causes of an errno value: "disco cheio", "sem permissão",
// "não encontrado", "somente leitura", "é uma pasta", "não é uma pasta",
// "conexão perdida", ...; empty for the others.
QString MotivoDeErrno(int codigo);

// The same causes recognised in a system's or driver's own text (strerror,
// Qt's file texts, psqlODBC / libpq / FreeTDS messages); empty when the text
// says nothing this system knows.
QString MotivoDeTexto(const QString& original);

// Why a file could not be opened, read or written. First what the path
// itself shows (a folder on the way that is a file, a folder where a file was
// expected), then the cause named by the original text, then the state of the
// file system where it would be written (read only, full), a missing file or
// a missing permission; "falha do sistema de arquivos" when nothing explains
// it. `gravacao`: the file was being created or written.
QString MotivoArquivo(const QString& caminho, const QString& original = QString(), bool gravacao = false);
// The same for a file object after its failure (its name and text).
QString MotivoArquivo(const QFileDevice& arquivo, bool gravacao);

// "Não foi possível <acao> <caminho>: <motivo>." with the path in the
// system's native form.
QString FalhaArquivo(const QString& acao, const QString& caminho, const QString& motivo);

// A driver's failure text as a user reads it: the Portuguese cause when one is
// recognised, else empty (the caller keeps its own explanation).
QString MotivoBanco(const QString& textoDriver);

} // namespace tarimo
