#pragma once
// The fixed family of message boxes and the yes/no question.
#include <QString>

namespace tarimo {

void MsgInconsistencia(const QString& texto);
void MsgInformacao(const QString& texto);
void MsgAdvertencia(const QString& texto);
void MsgNaoLocalizado();
void MsgDataInvalida();
void MsgIntegridade();
void MsgTransacao();
void MsgNaturezaOperacao();

// true when the user answered Yes
bool Pergunta(const QString& texto, bool naoPadrao = false);

// Busy pointer on and off; each yields once to the user interface.
void CursorEspera();
void CursorPadrao();

} // namespace tarimo
