/*
 * Looks up, loads and saves riders with their commission lines on the central connection, and
 * parses the text typed for those lines. Saving replaces the whole commission table, so a caller
 * passes every line to keep and not just the changed ones. The two parsers return no value for
 * text they refuse, leaving the reaction to the caller.
 */
#include "riders/Motoqueiros.h"

#include <QRegularExpression>

#include "core/configuracao/Conexoes.h"
#include "core/dados/Dados.h"
#include "core/dados/Transacao.h"

namespace tarimo {

std::optional<QString> NomeMotoqueiro(qint32 cdMot) {
    ResultadoSql r;
    if (!Executa_Select(r, QStringLiteral("GLB_MOTOQ"), QStringLiteral("NM_MOT"), QStringLiteral("CD_MOT = ?"),
                        QString(), false, false, QString(), false, ConexaoEscolhaCentral, {cdMot}))
        return std::nullopt;
    r.first();
    return r.value(0).toString().trimmed();
}

QList<LinhaComissao> LeComissoes(qint32 cdMot, bool* ok) {
    ResultadoSql r;
    Executa_Select(r, QStringLiteral("GLB_MOTOQ_COMIS"), QStringLiteral("TEMPO_ENTG, VLR_COMIS"),
                   QStringLiteral("CD_MOT = ?"), QStringLiteral("TEMPO_ENTG"), false, false, QString(), false,
                   ConexaoEscolhaCentral, {cdMot});
    // A rider without commission lines also gives an empty list; only this flag tells that from a
    // failed read.
    if (ok)
        *ok = r.executado();
    QList<LinhaComissao> linhas;
    while (r.next())
        linhas << LinhaComissao{r.value(0).toTime(), Dinheiro::deVariant(r.value(1)).value_or(Dinheiro())};
    return linhas;
}

qint32 GravaMotoqueiro(qint32 cdMot, const QString& nome, const QList<LinhaComissao>& comissoes) {
    // A new code is taken before the transaction opens, and a 0 from ProximoCodigo ends the save
    // with nothing written.
    if (cdMot == 0) {
        cdMot = ProximoCodigo(QStringLiteral("GLB_MOTOQ"), QStringLiteral("CD_MOT"));
        if (cdMot == 0)
            return 0;
    }
    Transacao t(conexaoCentral());
    if (!t.iniciada())
        return 0;
    ResultadoSql r;
    const bool existe =
        Executa_Select(r, QStringLiteral("GLB_MOTOQ"), QStringLiteral("CD_MOT"), QStringLiteral("CD_MOT = ?"),
                       QString(), false, false, QString(), false, ConexaoEscolhaCentral, {cdMot});
    // The select gives false for a missing rider and for a failed read alike. Without this check a
    // failure would go on to the insert branch.
    if (!r.executado())
        return 0;
    if (existe) {
        if (!Executa_Update(QStringLiteral("GLB_MOTOQ"), {QStringLiteral("NM_MOT")}, {nome},
                            QStringLiteral("CD_MOT = ?"), false, {cdMot}))
            return 0;
        if (!Executa_Delete(QStringLiteral("GLB_MOTOQ_COMIS"), QStringLiteral("CD_MOT = ?"), 0, {cdMot}))
            return 0;
    } else if (!Executa_Insert(QStringLiteral("GLB_MOTOQ"), {QStringLiteral("CD_MOT"), QStringLiteral("NM_MOT")},
                               {cdMot, nome})) {
        return 0;
    }
    for (const LinhaComissao& c : comissoes.mid(0, MaximoLinhasComissao)) {
        if (!c.tempo.isValid())
            continue;
        Falha falha;
        // CD_CTR is numbered within the rider, so it is asked for again after each insert.
        const qint32 cdCtr = ProximoCodigo(QStringLiteral("GLB_MOTOQ_COMIS"), QStringLiteral("CD_CTR"),
                                           QStringLiteral("CD_MOT = ?"), false, {cdMot}, &falha);
        if (cdCtr == 0)
            return 0;
        if (!Executa_Insert(QStringLiteral("GLB_MOTOQ_COMIS"),
                            {QStringLiteral("CD_MOT"), QStringLiteral("CD_CTR"), QStringLiteral("TEMPO_ENTG"),
                             QStringLiteral("VLR_COMIS")},
                            {cdMot, cdCtr, c.tempo.toString(QStringLiteral("HH:mm:00")), c.valor.paraSql()}))
            return 0;
    }
    return t.confirma() ? cdMot : 0;
}

// "930" first tries 93 as the hour, then backs off to 9 and 30, giving 09:30; "2400" matches the
// form but fails the range check.
std::optional<QTime> LeTempoRetorno(const QString& texto) {
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,2}):?(\\d{2})$"));
    const auto m = forma.match(texto.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const int h = m.captured(1).toInt(), min = m.captured(2).toInt();
    if (h > 23 || min > 59)
        return std::nullopt;
    return QTime(h, min);
}

std::optional<Dinheiro> LeValorComissao(const QString& texto) {
    const auto v = Dinheiro::dePtBr(texto.trimmed());
    if (!v || *v < Dinheiro())
        return std::nullopt;
    return v;
}

} // namespace tarimo
