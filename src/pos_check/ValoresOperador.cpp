/*
 * Adds up one operator's sales at a set of tills on one day, with a single grouped select on the
 * connection ConexaoEscolhaLoja chooses. An empty result has two meanings, no sales or a failed
 * read, and only the ok flag separates them.
 */
#include "pos_check/ValoresOperador.h"

#include "core/dados/Dados.h"
#include "core/acesso/Filiais.h"

namespace tarimo {

// Covers the means of payment only. BuscaTotaisOperador does not fill outros, so it counts here
// only if set elsewhere.
Dinheiro TotaisOperador::totalRecebimentos() const {
    return dinheiro + cheque + cartoes + tickets + convenio + duplicatas + outros;
}

std::optional<TotaisOperador> BuscaTotaisOperador(qint32 cdFilial, const QList<qint32>& caixas, const QDate& dia,
                                                  qint32 cdOperador, bool* ok) {
    if (ok)
        *ok = true;
    // An empty till list would produce an invalid IN (). Nothing to search is not a failure, so ok
    // stays true.
    if (caixas.isEmpty() || !dia.isValid())
        return std::nullopt;
    const QString instrucao =
        QStringLiteral("SELECT PDV_VD.CD_USU_OPE, GLB_USU.NM_USU, SUM(PDV_VD.VLR_VD), "
                       "SUM(COALESCE(PDV_VD.VLR_DESC, 0) + COALESCE(PDV_VD.VLR_DESC_ITENS, 0)), "
                       "SUM(PDV_VD.VLR_LIQ_VD), SUM(PDV_VD.VLR_DINH), SUM(PDV_VD.VLR_CHQS), SUM(PDV_VD.VLR_CARTAO), "
                       "SUM(PDV_VD.VLR_TICKETS), SUM(PDV_VD.VLR_CONV), SUM(PDV_VD.VLR_DUP) "
                       "FROM PDV_VD INNER JOIN GLB_USU ON PDV_VD.CD_USU_OPE = GLB_USU.CD_USU "
                       "WHERE PDV_VD.CD_EMP = 1 AND PDV_VD.CD_FILIAL = ? AND PDV_VD.DT_VD = ? "
                       "AND PDV_VD.CD_USU_OPE = ? AND PDV_VD.CD_CX IN ") +
        MarcadoresIn(caixas.size()) +
        QStringLiteral(" AND PDV_VD.ST_VD <> 1 GROUP BY PDV_VD.CD_USU_OPE, GLB_USU.NM_USU");
    // The order must follow the question marks: branch, date, operator, then the tills, whose
    // markers come last.
    QVariantList parametros{cdFilial, dia.toString(Qt::ISODate), cdOperador};
    for (qint32 cx : caixas)
        parametros << cx;

    ResultadoSql r;
    if (!ExecutaConsulta(r, instrucao, parametros, ConexaoEscolhaLoja)) {
        // Only a select that did not execute clears ok.
        if (ok && !r.executado())
            *ok = false;
        return std::nullopt;
    }
    if (!r.next())
        return std::nullopt;
    // The column numbers follow the select list; a sum that is null, or not readable as money,
    // becomes zero.
    auto valor = [&r](int coluna) { return Dinheiro::deVariant(r.value(coluna)).value_or(Dinheiro()); };
    TotaisOperador t;
    t.cdUsu = r.value(0).toInt();
    t.nmUsu = r.value(1).toString().trimmed();
    t.vendaBruta = valor(2);
    t.descontos = valor(3);
    t.vendaLiquida = valor(4);
    t.dinheiro = valor(5);
    t.cheque = valor(6);
    t.cartoes = valor(7);
    t.tickets = valor(8);
    t.convenio = valor(9);
    t.duplicatas = valor(10);
    return t;
}

} // namespace tarimo
