/*
 * Builds the query for the branches a user may see and fills list widgets with branches or
 * economic groups. MontaFiliais turns the options into tables, a condition and parameters, and
 * CarregaFiliais hands these to the list loader. Values are bound to "?" by position, so each
 * piece of condition and its parameters must be appended in the same order. User and company come
 * from the shared state, while the economic groups take the user as an argument.
 */
#include "core/acesso/Filiais.h"

#include <QItemSelectionModel>
#include <QListWidget>

#include "core/dados/Dados.h"
#include "core/configuracao/Estado.h"

namespace tarimo {

namespace {

QVariantList comoParametros(const QList<qint32>& codigos) {
    QVariantList v;
    v.reserve(codigos.size());
    for (const qint32 c : codigos)
        v << c;
    return v;
}

// Appends "campo = ?" for a code above 0, else "campo IN (?,...)" for a
// non-empty list.
void codigoOuLista(QString& condicao, QVariantList& parametros, const QString& campo, qint32 codigo,
                   const QList<qint32>& lista) {
    // A code above 0 wins over the list, and with neither nothing is added. With code 0 and the
    // list 3, 7 on BF.CD_BANDEIRA, the text gains " AND BF.CD_BANDEIRA IN (?,?)" and the
    // parameters 3 and 7. The leading AND requires a condition that is already started.
    if (codigo > 0) {
        condicao += QStringLiteral(" AND ") + campo + QStringLiteral(" = ?");
        parametros << codigo;
    } else if (!lista.isEmpty()) {
        condicao += QStringLiteral(" AND ") + campo + QStringLiteral(" IN ") + MarcadoresIn(lista.size());
        // Streaming one QVariantList into another appends its elements, which gives one value per
        // marker.
        parametros << comoParametros(lista);
    }
}

// Puts AND only between parts, so it also works on an empty condition.
void acrescenta(QString& condicao, const QString& parte) {
    if (!condicao.isEmpty())
        condicao += QStringLiteral(" AND ");
    condicao += parte;
}

} // namespace

// Three codes give "(?,?,?)". Zero gives "()", which is not a valid IN list, so the callers here
// test for an empty list first.
QString MarcadoresIn(qsizetype quantidade) {
    QStringList m;
    for (qsizetype i = 0; i < quantidade; ++i)
        m << QStringLiteral("?");
    return QLatin1Char('(') + m.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The narrowing tables are read through EXISTS rather than joins: a branch
// with two banners, regions or order groups in the list appears once.
InstrucaoFiliais MontaFiliais(const OpcoesFiliais& o) {
    InstrucaoFiliais r;
    // This route ignores the user's branches, the branch status and all other options except
    // somenteLojas, and it binds no parameters.
    if (o.todasFiliais) {
        r.tabelas = QStringLiteral("PRC_FILIAL");
        if (o.somenteLojas)
            r.condicao = QStringLiteral("PRC_FILIAL.ESPECIE_FILIAL = 1");
        return r;
    }

    r.tabelas = QStringLiteral("PRC_FILIAL INNER JOIN GLB_USU_FILIAL ON GLB_USU_FILIAL.CD_EMP = PRC_FILIAL.CD_EMP "
                               "AND GLB_USU_FILIAL.CD_FILIAL = PRC_FILIAL.CD_FILIAL");
    r.condicao =
        QStringLiteral("GLB_USU_FILIAL.CD_EMP = ? AND GLB_USU_FILIAL.CD_USU = ? AND PRC_FILIAL.STS_FILIAL = 0");
    // These fill the first two markers, so they must stay ahead of everything appended below.
    r.parametros << qint32(estado().cdEmp) << estado().cdUsu;

    const bool porGrupo = o.grupoEconomico > 0 || !o.gruposEconomicos.isEmpty();
    const bool porBandeira = o.bandeira > 0 || !o.bandeiras.isEmpty();
    const bool porDeposito = o.filialDeposito > 0 || o.centroDeposito > 0;

    // Only one of these four filters applies, in this order: electronic order, depot, banner,
    // economic group. With both a banner and a group set, the group is ignored.
    if (o.pedidoEletronico) {
        QString sub = QStringLiteral("EXISTS (SELECT 1 FROM PRC_FILIAL_GRP_EST_PED_ELETR_ENVIO_CPL PE WHERE "
                                     "PE.CD_EMP = PRC_FILIAL.CD_EMP AND PE.CD_FILIAL = PRC_FILIAL.CD_FILIAL");
        QVariantList p;
        // The 0 rules out a single code, so only the bandeiras list can narrow CD_CTR. When it is
        // empty, any matching row is enough.
        codigoOuLista(sub, p, QStringLiteral("PE.CD_CTR"), 0, o.bandeiras);
        acrescenta(r.condicao, sub + QLatin1Char(')'));
        r.parametros << p;
    } else if (porDeposito) {
        QString sub = QStringLiteral("EXISTS (SELECT 1 FROM V_PRC_FILIAL_DEPOSITO DP WHERE "
                                     "DP.CD_EMP = PRC_FILIAL.CD_EMP AND DP.CD_FILIAL = PRC_FILIAL.CD_FILIAL");
        QVariantList p;
        // Both depot codes may apply together, and then the same row of the view must satisfy
        // both. A code of 0 adds nothing.
        codigoOuLista(sub, p, QStringLiteral("DP.CD_FILIAL_DEPO"), o.filialDeposito, {});
        codigoOuLista(sub, p, QStringLiteral("DP.CD_CTR_DEPO"), o.centroDeposito, {});
        acrescenta(r.condicao, sub + QLatin1Char(')'));
        r.parametros << p;
    } else if (porBandeira) {
        QString sub = QStringLiteral("EXISTS (SELECT 1 FROM PRC_BANDEIRA_PRC_FILIAL BF WHERE "
                                     "BF.CD_EMP = PRC_FILIAL.CD_EMP AND BF.CD_FILIAL = PRC_FILIAL.CD_FILIAL");
        QVariantList p;
        codigoOuLista(sub, p, QStringLiteral("BF.CD_BANDEIRA"), o.bandeira, o.bandeiras);
        acrescenta(r.condicao, sub + QLatin1Char(')'));
        r.parametros << p;
    } else if (porGrupo) {
        // The group must also be linked to the user. That user is taken from the outer row, so
        // this part needs no parameter of its own.
        QString sub = QStringLiteral("EXISTS (SELECT 1 FROM PRC_GRP_ECON_PRC_FILIAL GF INNER JOIN "
                                     "GLB_USU_PRC_GRP_ECON UG ON UG.CD_GRP_ECON = GF.CD_GRP_ECON WHERE "
                                     "GF.CD_EMP = PRC_FILIAL.CD_EMP AND GF.CD_FILIAL = PRC_FILIAL.CD_FILIAL AND "
                                     "UG.CD_USU = GLB_USU_FILIAL.CD_USU");
        QVariantList p;
        codigoOuLista(sub, p, QStringLiteral("GF.CD_GRP_ECON"), o.grupoEconomico, o.gruposEconomicos);
        acrescenta(r.condicao, sub + QLatin1Char(')'));
        r.parametros << p;
    }

    // From here on the filters add up, on top of whichever one was chosen above.
    if (o.polo)
        acrescenta(r.condicao, QStringLiteral("EXISTS (SELECT 1 FROM TELE_PRC_FILIAL TP WHERE TP.CD_EMP = "
                                              "PRC_FILIAL.CD_EMP AND TP.CD_FILIAL = PRC_FILIAL.CD_FILIAL AND "
                                              "TP.FILIAL_POLO = 1)"));
    if (!o.regioesFiscais.isEmpty()) {
        acrescenta(r.condicao, QStringLiteral("EXISTS (SELECT 1 FROM PRC_REGIAO_FISCAL_PRC_FILIAL RF WHERE "
                                              "RF.CD_EMP = PRC_FILIAL.CD_EMP AND RF.CD_FILIAL = PRC_FILIAL.CD_FILIAL "
                                              "AND RF.CD_REGIAO_FISCAL IN ") +
                                   MarcadoresIn(o.regioesFiscais.size()) + QLatin1Char(')'));
        r.parametros << comoParametros(o.regioesFiscais);
    }
    if (o.semOperadorLogado)
        acrescenta(r.condicao, QStringLiteral("PRC_FILIAL.FLAG_OPERADOR_LOG = 0"));
    if (!o.condicaoExtra.trimmed().isEmpty()) {
        // The parentheses keep an OR in the extra condition from undoing the user and status
        // filters, since AND binds tighter. Its parameters go in at this point and must match its
        // own markers in number and order.
        acrescenta(r.condicao, QLatin1Char('(') + o.condicaoExtra + QLatin1Char(')'));
        r.parametros << o.parametrosExtra;
    }
    if (o.somenteLojas)
        acrescenta(r.condicao, QStringLiteral("PRC_FILIAL.ESPECIE_FILIAL = 1"));
    return r;
}

void CarregaFiliais(QListWidget* lista, const OpcoesFiliais& opcoes) {
    if (!lista)
        return;
    const InstrucaoFiliais i = MontaFiliais(opcoes);
    // Shows the list name of the branch, or NM_FANT when that is null.
    CarregaListaSimples(lista, i.tabelas, QStringLiteral("COALESCE(PRC_FILIAL.NM_FILIAL_LISTA, PRC_FILIAL.NM_FANT)"),
                        QStringLiteral("PRC_FILIAL.CD_FILIAL"), i.condicao,
                        QStringLiteral("PRC_FILIAL.ORDEM_LST_FILIAL, PRC_FILIAL.CD_FILIAL"), opcoes.selecionado,
                        i.parametros);
    // NoUpdate makes the first row current without changing the selection that loading left
    // behind.
    if (lista->count() > 0)
        lista->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

void CarregaFiliais(QListWidget* lista, qint16 grupoEconomico, bool selecionado, const QString& condicaoExtra,
                    bool semOperadorLogado, bool todasFiliais, bool somenteLojas, const QList<qint32>& gruposEconomicos,
                    bool polo, const QList<qint32>& regioesFiscais, qint16 bandeira, const QList<qint32>& bandeiras,
                    qint16 filialDeposito, qint16 centroDeposito, bool pedidoEletronico,
                    const QVariantList& parametrosExtra) {
    // Only packs the arguments for the other overload. An option added to the structure keeps its
    // default for these callers unless it is also copied here.
    OpcoesFiliais o;
    o.grupoEconomico = grupoEconomico;
    o.selecionado = selecionado;
    o.condicaoExtra = condicaoExtra;
    o.parametrosExtra = parametrosExtra;
    o.semOperadorLogado = semOperadorLogado;
    o.todasFiliais = todasFiliais;
    o.somenteLojas = somenteLojas;
    o.gruposEconomicos = gruposEconomicos;
    o.polo = polo;
    o.regioesFiscais = regioesFiscais;
    o.bandeira = bandeira;
    o.bandeiras = bandeiras;
    o.filialDeposito = filialDeposito;
    o.centroDeposito = centroDeposito;
    o.pedidoEletronico = pedidoEletronico;
    CarregaFiliais(lista, o);
}

void CarregaGruposEconomicos(QListWidget* lista, qint32 cdUsu, bool selecionado, const QString& condicaoExtra,
                             bool todosGrupos, const QVariantList& parametrosExtra) {
    if (!lista)
        return;
    QString tabelas = QStringLiteral("PRC_GRP_ECON");
    QString condicao = QStringLiteral("PRC_GRP_ECON.STS_GRP_ECON = 0");
    QVariantList parametros;
    if (!todosGrupos) {
        tabelas += QStringLiteral(" INNER JOIN GLB_USU_PRC_GRP_ECON ON GLB_USU_PRC_GRP_ECON.CD_GRP_ECON = "
                                  "PRC_GRP_ECON.CD_GRP_ECON");
        condicao += QStringLiteral(" AND GLB_USU_PRC_GRP_ECON.CD_USU = ?");
        parametros << cdUsu;
        if (!condicaoExtra.trimmed().isEmpty()) {
            // The parentheses keep an OR in the extra text inside the user's own groups. Its
            // parameters follow the user code, as the markers do.
            condicao += QStringLiteral(" AND (") + condicaoExtra + QLatin1Char(')');
            parametros << parametrosExtra;
        }
    }
    CarregaListaSimples(lista, tabelas, QStringLiteral("PRC_GRP_ECON.NM_GRP_ECON"),
                        QStringLiteral("PRC_GRP_ECON.CD_GRP_ECON"), condicao,
                        QStringLiteral("PRC_GRP_ECON.NM_GRP_ECON"), selecionado, parametros);
}

} // namespace tarimo
