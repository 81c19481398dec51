/*
 * Checks the typed search filters and finds the branches of an economic group. The checks return a
 * refusal carrying both the message and the field concerned, and touch no database; only the
 * branch look-up reads it.
 */
#include "sped/FiltrosSped.h"

#include <QRegularExpression>

#include "core/dados/Dados.h"

namespace tarimo {

QDate DataDigitada(const QString& texto) {
    // The mask settles the shape and fromString the calendar: 1/3/2013 fails the mask, while
    // 31/02/2013 passes it and still comes back invalid.
    static const QRegularExpression mascara(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
    const QString t = texto.trimmed();
    if (!mascara.match(t).hasMatch())
        return {};
    return QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
}

std::optional<RecusaFiltro> ValidaFiltrosSped(const QString& de, const QString& ate, bool temFilial, bool temGrupo) {
    const QDate inicio = DataDigitada(de);
    if (!inicio.isValid())
        return RecusaFiltro{MsgDataInicialInvalida, CampoFiltro::DataInicial};
    const QDate fim = DataDigitada(ate);
    if (!fim.isValid())
        return RecusaFiltro{MsgDataFinalInvalida, CampoFiltro::DataFinal};
    // Equal dates pass, so a search of a single day is allowed.
    if (fim < inicio)
        return RecusaFiltro{MsgDataFinalMenor, CampoFiltro::DataFinal};
    if (!temFilial)
        return RecusaFiltro{MsgEscolhaFilial, CampoFiltro::Filiais};
    if (!temGrupo)
        return RecusaFiltro{MsgEscolhaGrupo, CampoFiltro::Grupo};
    return std::nullopt;
}

// Looking at the end date is enough once ValidaFiltrosSped has ensured that the start is not
// later. 15/03/2013 passes and 16/03/2013 is refused.
bool RecusaLimiteGrupo3(qint32 grupo, const QDate& ate, TipoOcorrencia tipo) {
    return tipo != TipoOcorrencia::Series && grupo == 3 && ate > QDate(2013, 3, 15);
}

bool FiliaisAtivasDoGrupo(qint32 grupo, QList<qint32>& filiais, bool* grupoAtivo) {
    filiais.clear();
    ResultadoSql g;
    Executa_Select(g, QStringLiteral("PRC_GRP_ECON"), QStringLiteral("CD_GRP_ECON"),
                   QStringLiteral("CD_GRP_ECON = ? AND STS_GRP_ECON = 0"), {}, false, false, {}, false,
                   ConexaoEscolhaCentral, {grupo});
    if (!g.executado())
        return false;
    // Written only once the group has been read. It separates an inactive or unknown group from an
    // active one without branches, as both return true with an empty list.
    if (grupoAtivo)
        *grupoAtivo = !g.vazio();
    if (g.vazio())
        return true;
    ResultadoSql r;
    Executa_Select(r,
                   QStringLiteral("PRC_FILIAL F INNER JOIN PRC_GRP_ECON_PRC_FILIAL G ON G.CD_EMP = F.CD_EMP AND "
                                  "G.CD_FILIAL = F.CD_FILIAL"),
                   QStringLiteral("F.CD_FILIAL"),
                   QStringLiteral("F.CD_EMP = 1 AND F.STS_FILIAL = 0 AND G.CD_GRP_ECON = ?"),
                   QStringLiteral("F.CD_FILIAL"), false, false, {}, false, ConexaoEscolhaCentral, {grupo});
    if (!r.executado())
        return false;
    while (r.next())
        filiais << r.value(0).toInt();
    return true;
}

} // namespace tarimo
