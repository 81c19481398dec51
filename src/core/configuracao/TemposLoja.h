#pragma once
// How long the program waits for a store's database: a store whose address
// drops packets must not hold a window or a batch for minutes. Both come from
// VELA2.ini, section [Outros Parametros]:
//   Tempo Conexao Loja    seconds to wait for a connection (default 10)
//   Tempo Instrucao Loja  seconds a statement may run on a store (default 300)
#include <QString>

namespace tarimo {

inline const QString ChaveTempoConexaoLoja = QStringLiteral("Tempo Conexao Loja");
inline const QString ChaveTempoInstrucaoLoja = QStringLiteral("Tempo Instrucao Loja");
inline constexpr int TempoConexaoLojaPadrao = 10;
inline constexpr int TempoInstrucaoLojaPadrao = 300;

// Read from the run's configuration file (estado().caminhoIni, else VELA2.INI of
// DiretorioWindows()); a missing, blank or non-positive value gives the default.
// The driver waits at least 2 seconds for a connection whatever is set.
int TempoConexaoLoja();
int TempoInstrucaoLoja();

// What a psqlODBC connection string to a store gets appended: the
// communication log off, parameters bound by the driver (no server-side
// prepare round trips), the connect time-out and the statement time-out, the
// latter set once by the server when the session starts.
QString OpcoesDriverLoja();

} // namespace tarimo
