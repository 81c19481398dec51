#pragma once
// What a save of the key and cancellation tabs answers: one result per
// occurrence (an invoice), each written in its own transaction, and the
// message the window shows for the whole save.
#include <QList>
#include <QString>

namespace tarimo {

inline const QString MsgRegistroGravado = QStringLiteral("Registro gravado com sucesso.");
inline const QString MsgTransacaoNaoEfetuada = QStringLiteral("Transação não efetuada!");
inline const QString MotivoGravadoSemLog = QStringLiteral("gravado sem log");
inline const QString MotivoAlteradaOutroUsuario = QStringLiteral("alterada por outro usuário");

// An invoice of the central database as the corrections name it.
struct NotaCentral {
    qint16 filial = 0;
    qint32 cdNf = 0;     // CD_NF, the internal key
    bool entrada = true; // EST_NF_ENT (log TIPO 0) or EST_NF_SAI (TIPO 1)
    QString numero;      // shown in the messages
};

struct ResultadoOcorrencia {
    enum class Estado {
        Gravado,       // the change and its log row committed together
        GravadoSemLog, // the change committed, its log row failed (motivo: "gravado sem log")
        NaoGravado     // nothing of this occurrence was written (motivo says why)
    };
    NotaCentral nota;
    Estado estado = Estado::NaoGravado;
    QString motivo;

    bool gravado() const { return estado != Estado::NaoGravado; }
};

// The message of a save: every occurrence written ("Registro gravado com
// sucesso.", the window then runs Limpar), some ("N registro(s) gravado(s);
// M não gravado(s):" and one line per failed occurrence with branch, number
// and reason; a written one without log is listed too), none ("Transação não
// efetuada!" with the lines). Failed rows stay selected in the grid.
struct MensagemGravacao {
    enum class Tipo { Sucesso, Parcial, Nenhum } tipo = Tipo::Sucesso;
    QString texto;
};
MensagemGravacao MensagemDaGravacao(const QList<ResultadoOcorrencia>& resultados);

} // namespace tarimo

#include <QSqlDatabase>
#include <functional>

namespace tarimo {

// One occurrence in its own transaction on `conexao`: `altera` makes the
// change and answers an empty text, or the reason it refused (nothing of the
// occurrence is then kept); `registraLog` writes the log row under a
// savepoint, so a failed log leaves the change whole ("gravado sem log").
// A failed begin or commit fails the occurrence with the driver's text.
ResultadoOcorrencia GravaOcorrencia(QSqlDatabase conexao, const NotaCentral& nota,
                                    const std::function<QString()>& altera,
                                    const std::function<bool()>& registraLog);

} // namespace tarimo
