// The SQL Server dialect's own statements, which no test database runs: each
// goes to the collection of SQL Server forms (parsed by the T-SQL grammar
// after the suite) and must carry none of PostgreSQL's syntax.
#include <gtest/gtest.h>

#include <QDate>
#include <QRegularExpression>

#include "core/dados/Dialeto.h"
#include "core/dados/FormasSqlServer.h"

using namespace tarimo;

namespace {

// What SQL Server does not accept, whatever the grammar says.
const QRegularExpression SoPostgres(QStringLiteral(R"(\|\||::|\bLIMIT\b|\bILIKE\b|\bRETURNING\b|\bFOR UPDATE\b|)"
                                                   R"(\bCURRENT_DATE\b|\bLOCALTIMESTAMP\b)"),
                                    QRegularExpression::CaseInsensitiveOption);

// Builds one example of each statement through the dialect's own functions, so a change in any of
// them is seen here. Values stay as ? markers except the date and time literals, which the dialect
// must format itself.
TEST(FormasSqlServer, InstrucoesSoDoDialetoSqlServer) {
    const auto d = criaDialeto(QStringLiteral("SQL SERVER"));
    ASSERT_TRUE(d);
    // A lock-free read comes in three parts, run before, as and after the query. All three are
    // checked, since the surrounding statements are dialect-specific too.
    const Dialeto::LeituraSemBloqueio leitura = d->leituraSemBloqueio(QStringLiteral("SELECT CD_FILIAL FROM PRC_FILIAL"));
    const Dialeto::MaximoComTrava maximo =
        d->maximoComTrava(QStringLiteral("EST_NF_ENT"), QStringLiteral("CD_NF"), QStringLiteral("CD_EMP = ?"));
    QStringList formas{
        d->select(QStringLiteral("CD_FILIAL, NM_FANT"), QStringLiteral("PRC_FILIAL"),
                  QStringLiteral("CD_EMP = ? AND DT_CAD >= ") + d->literalData(QDate(2026, 11, 10)),
                  QStringLiteral("CD_FILIAL"), 1),
        QStringLiteral("SELECT ") + d->concatena({QStringLiteral("S.ESPC"), QStringLiteral("' - '"), QStringLiteral("S.SERIE")}) +
            QStringLiteral(" FROM EST_NF_SERIE S"),
        QStringLiteral("UPDATE PDV_VD SET HR_ALT = ") +
            d->literalHora(QDateTime(QDate(2026, 11, 10), QTime(14, 5, 9)), true, false) + QStringLiteral(" WHERE CD = ?"),
        d->instrucaoDataServidor(),
        d->travaTabela(QStringLiteral("EST_PROD_TRANSF_CONF_FASES")),
        maximo.instrucao,
        d->insereRetornandoIdentidade(QStringLiteral("INSERT INTO EST_PROD_TRANSF_CONF_FASES (CD_EMP) VALUES (?)"),
                                      QStringLiteral("CD_CTR_FASES")),
        d->criaPontoSalvamento(QStringLiteral("tarimo_ponto")),
        d->voltaPontoSalvamento(QStringLiteral("tarimo_ponto")),
        d->chamadaProcedimento(QStringLiteral("P_INTEGRA_NF_ENT_CHAVE_NFE"), 2),
    };
    // Adds the surrounding statements to the same list, so they go through the same checks as the
    // main ones.
    formas << leitura.antes << leitura.instrucao << leitura.depois << maximo.antes;
    for (const QString& f : formas) {
        // A blank form stops the test before it can be recorded, as there would be nothing for the
        // grammar to parse.
        ASSERT_FALSE(f.trimmed().isEmpty());
        // The pattern ignores case and matches whole words, so a column name that merely contains
        // LIMIT is not rejected, while a concatenation written with || is.
        EXPECT_FALSE(SoPostgres.match(f).hasMatch()) << f.toStdString();
        // EXPECT does not stop the loop, so a form that fails the pattern is still collected for
        // the later grammar check.
        AnotaFormaSqlServer(f, QStringLiteral("Dialeto SQL SERVER"));
    }
}

} // namespace
