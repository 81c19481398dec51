/*
 * Turns the results of the key search and the cancellation search into the common lines of the
 * command-line check. Each function copies the branches and period into the search's own filter,
 * runs the search, and appends one line per finding to the caller's list. Lines already in that
 * list are kept, so several checks can fill the same one.
 */
#include "sped/ChavesVerificacao.h"

#include "sped/CanceladasProtheus.h"
#include "sped/ChavesEletronicas.h"

namespace tarimo {

namespace {

// Fills what both key findings have in common; `detalhe` and, for an invalid key, `documento` are
// left to the caller.
LinhaVerificacao linhaChave(const QString& ocorrencia, const NotaSemChave& n) {
    LinhaVerificacao l;
    l.ocorrencia = ocorrencia;
    l.filial = FilialVerificacao(n.nota.filial);
    l.data = n.data.toString(QStringLiteral("dd/MM/yyyy"));
    l.tipo = n.tipo();
    l.numero = n.nota.numero;
    l.valor = ValorVerificacao(n.valor);
    l.participante = n.codigoPessoa + QLatin1Char(' ') + n.destinatario.trimmed();
    return l;
}

} // namespace

bool VerificaChaves(const FiltroVerificacao& f, QList<LinhaVerificacao>& linhas) {
    FiltrosChaves filtros;
    filtros.filiais = f.filiais;
    filtros.de = f.de;
    filtros.ate = f.ate;
    BuscaChaves busca;
    QList<NotaSemChave> invalidas;
    // Both searches finish before the first line is added, so a failure of either leaves `linhas`
    // as it was. The second one does not run when the first fails.
    if (!BuscaNotasSemChave(filtros, busca) || !BuscaChavesGravadasInvalidas(filtros, invalidas))
        return false;
    for (const NotaSemChave& n : std::as_const(busca.notas)) {
        LinhaVerificacao l = linhaChave(QStringLiteral("NOTA_SEM_CHAVE"), n);
        l.detalhe = QStringLiteral("série ") + n.serie;
        linhas << l;
    }
    for (const NotaSemChave& n : std::as_const(invalidas)) {
        LinhaVerificacao l = linhaChave(QStringLiteral("CHAVE_INVALIDA"), n);
        l.documento = n.chave;
        l.detalhe = n.motivo;
        linhas << l;
    }
    return true;
}

bool VerificaCanceladas(const FiltroVerificacao& f, QList<LinhaVerificacao>& linhas) {
    FiltrosCanceladas filtros;
    filtros.filiais = f.filiais;
    filtros.de = f.de;
    filtros.ate = f.ate;
    BuscaCanceladas busca;
    if (!BuscaNotasCanceladasProtheus(filtros, busca))
        return false;
    for (const NotaCanceladaErp& n : std::as_const(busca.notas)) {
        if (n.situacao == SituacaoCancelada::NaoEncontrada)
            continue; // nothing in the central database to cancel
        LinhaVerificacao l;
        l.ocorrencia = QStringLiteral("CANCELADA_NO_ERP");
        l.filial = FilialVerificacao(n.filial);
        // 20130315 is shown as 15/03/2013; a text that is no date is shown as the ERP sent it
        // rather than left blank.
        const QDate dia = QDate::fromString(n.dataErp, QStringLiteral("yyyyMMdd"));
        l.data = dia.isValid() ? dia.toString(QStringLiteral("dd/MM/yyyy")) : n.dataErp;
        l.tipo = n.tipo();
        l.numero = n.numeroErp;
        l.valor = ValorVerificacao(n.valorErp);
        l.participante = n.codigoErp + QLatin1Char(' ') + n.nomeErp;
        // NaoEncontrada was skipped above, so whatever is not Ativa is worded as several matches.
        // A new SituacaoCancelada value would fall into that wording too.
        l.detalhe = n.situacao == SituacaoCancelada::Ativa
                        ? QStringLiteral("ativa no Tarimo (cd_nf %1)").arg(n.nota.cdNf)
                        : QStringLiteral("mais de uma nota correspondente no Tarimo");
        linhas << l;
    }
    return true;
}

} // namespace tarimo
