/*
 * Runs one invoice's change and its log entry in a transaction, and condenses a list of such
 * outcomes into a single message. Each failure comes back as a reason in the result, and that
 * reason later becomes the invoice's line in the message.
 */
#include "sped/ChavesGravacao.h"

#include "core/dados/Transacao.h"

namespace tarimo {

MensagemGravacao MensagemDaGravacao(const QList<ResultadoOcorrencia>& resultados) {
    int gravados = 0, naoGravados = 0;
    QStringList linhas;
    for (const ResultadoOcorrencia& r : resultados) {
        if (r.gravado())
            ++gravados;
        else
            ++naoGravados;
        // Tests the state itself, so any outcome other than Gravado gets a line, with the branch
        // padded to three digits (7 gives "007"), and a single line is enough to rule out Sucesso.
        if (r.estado != ResultadoOcorrencia::Estado::Gravado)
            linhas << QStringLiteral("Filial %1 - Nota %2: %3")
                          .arg(r.nota.filial, 3, 10, QLatin1Char('0'))
                          .arg(r.nota.numero, r.motivo);
    }
    MensagemGravacao m;
    if (naoGravados == 0 && linhas.isEmpty() && gravados > 0) {
        m.tipo = MensagemGravacao::Tipo::Sucesso;
        m.texto = MsgRegistroGravado;
    } else if (gravados == 0) {
        // An empty list also lands here, with the bare text and no lines.
        m.tipo = MensagemGravacao::Tipo::Nenhum;
        m.texto = MsgTransacaoNaoEfetuada;
        if (!linhas.isEmpty())
            m.texto += QLatin1Char('\n') + linhas.join(QLatin1Char('\n'));
    } else {
        // Two Gravado and one refused give "2 registro(s) gravado(s); 1 não gravado(s):" and one
        // line.
        m.tipo = MensagemGravacao::Tipo::Parcial;
        m.texto = QStringLiteral("%1 registro(s) gravado(s); %2 não gravado(s):").arg(gravados).arg(naoGravados) +
                  QLatin1Char('\n') + linhas.join(QLatin1Char('\n'));
    }
    return m;
}

ResultadoOcorrencia GravaOcorrencia(QSqlDatabase conexao, const NotaCentral& nota,
                                    const std::function<QString()>& altera,
                                    const std::function<bool()>& registraLog) {
    ResultadoOcorrencia r;
    r.nota = nota;
    if (!conexao.isOpen()) {
        r.motivo = QStringLiteral("sem conexão com o banco de dados");
        return r;
    }
    Transacao t(conexao);
    if (!t.ativa()) {
        r.motivo = t.falha().texto.isEmpty() ? QStringLiteral("transação não iniciada") : t.falha().texto;
        return r;
    }
    // An empty string means the change went through; other text is the refusal reason and undoes
    // the transaction before any log is tried.
    const QString recusa = altera();
    if (!recusa.isEmpty()) {
        t.desfaz();
        r.motivo = recusa;
        return r;
    }
    // The log's failure does not stop the commit; it only selects the final state.
    const bool logado = t.comPontoSalvamento(registraLog);
    if (!t.confirma()) {
        r.motivo = t.falha().texto.isEmpty() ? QStringLiteral("falha ao confirmar a transação") : t.falha().texto;
        return r;
    }
    // Set only after the commit succeeded.
    r.estado = logado ? ResultadoOcorrencia::Estado::Gravado : ResultadoOcorrencia::Estado::GravadoSemLog;
    if (!logado)
        r.motivo = MotivoGravadoSemLog;
    return r;
}

} // namespace tarimo
