#pragma once
// The outcome of a SPED correction save: each occurrence (an invoice, or a
// participant for the city and registration saves) is written in a
// transaction of its own, its change and its log together, so a failure
// leaves every occurrence either whole or untouched and the rest goes on.
#include <QList>
#include <QString>

namespace tarimo {

inline const QString MsgGravadoSucesso = QStringLiteral("Registro gravado com sucesso.");
inline const QString MsgTransacaoNaoEfetuada = QStringLiteral("Transação não efetuada!");
inline const QString MsgAlteradaOutroUsuario = QStringLiteral("alterada por outro usuário");
inline const QString MsgGravadoSemLog = QStringLiteral("gravado sem log");

struct ResultadoOcorrencia {
    int linha = -1;    // index of the row in the list given to the save
    qint32 filial = 0; // 0 when the occurrence is a participant
    QString numero;    // invoice number, or the participant's code
    bool gravado = false;
    QString motivo; // why it was not written (or MsgGravadoSemLog)
};

// The message of a save: every occurrence written ("Registro gravado com
// sucesso."), some ("N registro(s) gravado(s); M não gravado(s):" and a line
// per failure with branch, number and reason) or none ("Transação não
// efetuada!", with the reasons below it).
struct MensagemGravacao {
    enum class Tipo { Sucesso, Parcial, Nenhum } tipo = Tipo::Sucesso;
    QString texto;
};
MensagemGravacao MensagemDaGravacao(const QList<ResultadoOcorrencia>& resultados);

} // namespace tarimo
