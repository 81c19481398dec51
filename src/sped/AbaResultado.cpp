// How every correction tab shows the outcome of a save (one result per
// occurrence).
#include <QLabel>
#include <algorithm>

#include "core/interface/Grade.h"
#include "core/interface/Mensagens.h"
#include "sped/AbaSped.h"

namespace tarimo {

namespace {

// A filial of 0 marks an occurrence identified by its code alone, so the branch number is left
// out. An empty reason falls back to "não gravado", which keeps the line from ending at the colon.
QString linhaOcorrencia(const OcorrenciaJanela& o) {
    const QString motivo = o.motivo.isEmpty() ? QStringLiteral("não gravado") : o.motivo;
    if (o.filial == 0)
        return QStringLiteral("Código %1: %2").arg(o.numero, motivo);
    return QStringLiteral("Filial %1, número %2: %3").arg(TresDigitos(o.filial), o.numero, motivo);
}

} // namespace

// Sorts the occurrences into written and failed, then picks one of three outcomes. A row written
// without its log counts as written and is also listed apart. With three occurrences, one failed
// and one without log, gravadas is 2 and falhas has 1 line, so the result is Parcial with "2
// registro(s) gravado(s); 1 não gravado(s)".
MensagemJanela MontaMensagemGravacao(const QList<OcorrenciaJanela>& ocorrencias) {
    int gravadas = 0;
    QStringList falhas;
    QStringList semLog;
    for (const OcorrenciaJanela& o : ocorrencias) {
        if (o.estado == OcorrenciaJanela::Estado::NaoGravado) {
            falhas << linhaOcorrencia(o);
            continue;
        }
        ++gravadas;
        if (o.estado == OcorrenciaJanela::Estado::GravadoSemLog)
            semLog << linhaOcorrencia(o);
    }
    const QString avisoSemLog =
        semLog.isEmpty() ? QString() : QStringLiteral("Gravado(s) sem log:\n") + semLog.join(QLatin1Char('\n'));
    MensagemJanela m;
    // An empty list has no failures and so takes this branch too.
    if (falhas.isEmpty()) {
        m.tipo = MensagemJanela::Tipo::Sucesso;
        m.texto = QStringLiteral("Registro gravado com sucesso.");
        m.avisos = avisoSemLog;
    } else if (gravadas == 0) {
        m.tipo = MensagemJanela::Tipo::Nenhum;
        m.texto = QStringLiteral("Transação não efetuada!");
        m.avisos = falhas.join(QLatin1Char('\n'));
    } else {
        m.tipo = MensagemJanela::Tipo::Parcial;
        // The failure lines are joined on after both arg calls, so a percent sign inside a reason
        // stays plain text.
        m.texto = QStringLiteral("%1 registro(s) gravado(s); %2 não gravado(s):\n").arg(gravadas).arg(falhas.size()) +
                  falhas.join(QLatin1Char('\n'));
        if (!avisoSemLog.isEmpty())
            m.texto += QLatin1Char('\n') + avisoSemLog;
    }
    return m;
}

void AbaSped::mostraResultado(const QList<OcorrenciaJanela>& ocorrencias, Grade& grade) {
    const MensagemJanela m = MontaMensagemGravacao(ocorrencias);
    switch (m.tipo) {
    case MensagemJanela::Tipo::Sucesso:
        MsgInformacao(m.texto);
        if (!m.avisos.isEmpty())
            MsgAdvertencia(m.avisos);
        // Clearing comes after the messages and only on full success; the other outcomes keep the
        // grid for another attempt.
        moldura_.LimparJanela();
        return;
    case MensagemJanela::Tipo::Nenhum:
        MsgTransacao();
        if (!m.avisos.isEmpty())
            MsgAdvertencia(m.avisos);
        return;
    case MensagemJanela::Tipo::Parcial: {
        // The rows without log are already part of this text, so avisos is not read here.
        MsgAdvertencia(m.texto);
        // the written rows leave the grid; the failed ones stay selected for another try
        QList<int> gravadas;
        for (const OcorrenciaJanela& o : ocorrencias)
            if (o.gravado() && o.linha > 0)
                gravadas << o.linha;
        // Rows are removed from the highest number down, because a removal shifts the rows below
        // it. Rows 2, 5, 5 and 3 become 5, 3, 2; unique needs the equal ones side by side, hence
        // the sort first.
        std::sort(gravadas.begin(), gravadas.end(), std::greater<int>());
        gravadas.erase(std::unique(gravadas.begin(), gravadas.end()), gravadas.end());
        for (int l : gravadas)
            if (l < grade.linhas())
                grade.removeLinha(l);
        // Row 0 is the heading and is not counted: 8 grid rows give a count of 7.
        moldura_.lblQtd()->setText(QuatroDigitos(grade.linhas() - 1));
        return;
    }
    }
}

} // namespace tarimo
