/*
 * Builds the search definitions for riders, operators, customers and suppliers and runs them in
 * the generic search window. Each Pesquisa function passes the result of its Definicao function to
 * AbreConsulta and returns that answer. Headings and selected columns are parallel lists, so a
 * column added to one must be added at the same place in the other.
 */
#include "core/interface/Pesquisas.h"

#include "core/configuracao/Estado.h"
#include "core/interface/JanelaConsulta.h"

namespace tarimo {

namespace {

// Any value other than 1 or 2, negatives included, falls back to the single-row search.
TipoConsulta tipoDe(qint16 modo) {
    switch (modo) {
    case 1:
        return TipoConsulta::Multipla;
    case 2:
        return TipoConsulta::MultiplaMovimento;
    default:
        return TipoConsulta::Simples;
    }
}

} // namespace

DefinicaoConsulta DefinicaoMotoqueiro(qint16 modo) {
    DefinicaoConsulta d;
    d.titulo = QStringLiteral("Consulta motoqueiros");
    d.cabecalho = QStringLiteral("> Código(10),< Motoqueiro(53)");
    d.campos = QStringLiteral("CD_MOT, NM_MOT");
    d.tabelas = QStringLiteral("GLB_MOTOQ");
    // Leaves out riders whose code is zero, negative or null.
    d.criterio = QStringLiteral("CD_MOT > 0");
    d.tipo = tipoDe(modo);
    d.colRet1 = 0;
    d.campo(QStringLiteral("Motoqueiro"), QStringLiteral("NM_MOT"), Operador::Like);
    return d;
}

bool PesquisaMotoqueiro(qint16 modo) {
    return AbreConsulta(DefinicaoMotoqueiro(modo));
}

DefinicaoConsulta DefinicaoOperador() {
    DefinicaoConsulta d;
    d.titulo = QStringLiteral("Consulta Operadores");
    d.cabecalho = QStringLiteral("> Código(10),< Operador(35)");
    d.campos = QStringLiteral("CD_USU, NM_USU");
    d.tabelas = QStringLiteral("GLB_USU");
    d.tipo = TipoConsulta::Simples;
    d.colRet1 = 0;
    // Return columns count from zero in the order of campos, so 0 is CD_USU and 1 is NM_USU.
    d.colRet2 = 1;
    d.campo(QStringLiteral("Nome Operador"), QStringLiteral("NM_USU"), Operador::Like);
    return d;
}

bool PesquisaOperador() {
    return AbreConsulta(DefinicaoOperador());
}

DefinicaoConsulta DefinicaoCliente(qint16 modo, qint16 semCartaoAdministradora) {
    DefinicaoConsulta d;
    d.titulo = QStringLiteral("Consulta de clientes");
    d.cabecalho = QStringLiteral("> Código(10),< Nome(31),<Nr. Cartão(22),<Convênio(40),<CGC/CPF(18),<Cidade(20)");
    d.campos = QStringLiteral("RC_CLI.CD_CLI, RC_CLI.RZ_CLI, RC_CLI_FIDELI_CARTAO.NR_CARTAO, RC_CLI_CONV.DS_CONV, "
                              "RC_CLI.CGC_CPF, GLB_CID.DS_CID");
    // Outer joins keep customers that have no city, agreement or card. The agreement tables are
    // joined to each other inside the parentheses first, so a missing agreement does not drop the
    // customer. A customer with two cards appears on two rows, both with the same code.
    d.tabelas = QStringLiteral(
        "RC_CLI LEFT JOIN GLB_CID ON RC_CLI.CD_CID = GLB_CID.CD_CID "
        "LEFT OUTER JOIN (RC_CLI_CONV INNER JOIN RC_CLI_CONV_RC_CLI ON RC_CLI_CONV.CD_EMP = RC_CLI_CONV_RC_CLI.CD_EMP "
        "AND RC_CLI_CONV.CD_CONV = RC_CLI_CONV_RC_CLI.CD_CONV) ON RC_CLI.CD_EMP = RC_CLI_CONV_RC_CLI.CD_EMP "
        "AND RC_CLI.CD_CLI = RC_CLI_CONV_RC_CLI.CD_CLI "
        "LEFT OUTER JOIN RC_CLI_FIDELI_CARTAO ON RC_CLI.CD_CLI = RC_CLI_FIDELI_CARTAO.CD_CLI "
        "AND RC_CLI.CD_EMP = RC_CLI_FIDELI_CARTAO.CD_EMP");
    d.criterio = QStringLiteral("RC_CLI.CD_EMP = ?");
    // The company is read when the definition is built; a definition kept across a change of
    // company still searches the old one.
    d.parametrosCriterio << QVariant(estado().cdEmp);
    // NOT EXISTS filters without joining another table, so it can't multiply the rows. It adds no
    // placeholder either, and the parameter list stays as it is.
    if (semCartaoAdministradora == 1)
        d.criterio += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM RC_ADM_CARTAO_RC_CLI WHERE "
                                     "RC_ADM_CARTAO_RC_CLI.CD_EMP = RC_CLI.CD_EMP AND "
                                     "RC_ADM_CARTAO_RC_CLI.CD_CLI = RC_CLI.CD_CLI)");
    d.tipo = tipoDe(modo);
    d.colRet1 = 0;
    // The customer code carries its table name because the joined tables also have a CD_CLI
    // column. A search field need not be a displayed column: NM_FANT is not in campos.
    d.campo(QStringLiteral("Nome razão social"), QStringLiteral("RZ_CLI"), Operador::Like)
        .campo(QStringLiteral("Nome fantasia"), QStringLiteral("NM_FANT"), Operador::Like)
        .campo(QStringLiteral("CGC/CPF "), QStringLiteral("CGC_CPF"), Operador::Like)
        .campo(QStringLiteral("Nr. Cartão"), QStringLiteral("NR_CARTAO"), Operador::Like)
        .campo(QStringLiteral("Código do Cliente"), QStringLiteral("RC_CLI.CD_CLI"), Operador::Like);
    return d;
}

bool PesquisaCliente(qint16 modo, qint16 semCartaoAdministradora) {
    return AbreConsulta(DefinicaoCliente(modo, semCartaoAdministradora));
}

// The inner join with GLB_CID means that a supplier without a matching city row is not listed.
DefinicaoConsulta DefinicaoFornecedor(qint16 modo, bool incluiInativos, const QString& condicaoExtra,
                                      const QVariantList& parametrosExtra) {
    DefinicaoConsulta d;
    d.titulo = QStringLiteral("Consulta Fornecedores");
    d.cabecalho = QStringLiteral("> Código(10),< Nome(35),<CGC/CPF(18),Cidade(20)");
    d.campos = QStringLiteral("PG_FORN.CD_FORN, PG_FORN.RZ_FORN, PG_FORN.CGC_CPF, GLB_CID.DS_CID");
    d.tabelas = QStringLiteral("GLB_CID INNER JOIN PG_FORN ON GLB_CID.CD_CID = PG_FORN.CD_CID");
    d.criterio = QStringLiteral("PG_FORN.CD_EMP = ?");
    d.parametrosCriterio << QVariant(estado().cdEmp);
    // A null status counts as active and needs its own test, since NULL = 0 is not true in SQL.
    // The parentheses keep the OR from undoing the company filter.
    if (!incluiInativos)
        d.criterio += QStringLiteral(" AND (PG_FORN.STS_FORN = 0 OR PG_FORN.STS_FORN IS NULL)");
    // The extra condition is wrapped in parentheses so that an OR inside it, as in "A = ? OR B =
    // ?", stays within the company filter. Its parameters go after cdEmp because placeholders are
    // filled from left to right. With a blank condition parametrosExtra is ignored, which keeps
    // the two counts equal.
    if (!condicaoExtra.trimmed().isEmpty()) {
        d.criterio += QStringLiteral(" AND (") + condicaoExtra + QLatin1Char(')');
        d.parametrosCriterio << parametrosExtra;
    }
    // Unlike tipoDe, 2 or any other nonzero mode gives Multipla here.
    d.tipo = modo == 0 ? TipoConsulta::Simples : TipoConsulta::Multipla;
    d.colRet1 = 0;
    d.campo(QStringLiteral("Nome Razão Social"), QStringLiteral("RZ_FORN"), Operador::Like)
        .campo(QStringLiteral("Nome Fantasia"), QStringLiteral("NM_FANT"), Operador::Like)
        .campo(QStringLiteral("CGC/CPF "), QStringLiteral("CGC_CPF"), Operador::Like);
    return d;
}

bool PesquisaFornecedor(qint16 modo, bool incluiInativos, const QString& condicaoExtra,
                        const QVariantList& parametrosExtra) {
    return AbreConsulta(DefinicaoFornecedor(modo, incluiInativos, condicaoExtra, parametrosExtra));
}

} // namespace tarimo
