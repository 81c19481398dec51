// The outside ERP is SQL Server: its statements as the SQL Server dialect
// builds them (the test database is a PostgreSQL stand-in, so they never run
// here) go to the collection of SQL Server forms and carry none of
// PostgreSQL's syntax.
#include <gtest/gtest.h>

#include <QDate>
#include <QRegularExpression>

#include "core/dados/Dialeto.h"
#include "core/dados/Dinheiro.h"
#include "core/dados/FormasSqlServer.h"
#include "sped/ChavesSql.h"
#include "sped/InstrucoesErp.h"
#include "sped/Participantes.h"

using namespace tarimo;

namespace {

// Builds the ERP statements with the SQL Server dialect and checks their text alone, without
// running them. The pattern lists what must not appear: the || and :: operators, the words LIMIT,
// ILIKE, RETURNING and CURRENT_DATE in any case, and LTRIM with '0' as second argument. Statements
// that pass through the loop are also handed to the collection of SQL Server forms.
const QRegularExpression SoPostgres(QStringLiteral(R"(\|\||::|\bLIMIT\b|\bILIKE\b|\bRETURNING\b|\bCURRENT_DATE\b|)"
                                                   R"(\bLTRIM\([^()]*,\s*'0'\))"),
                                    QRegularExpression::CaseInsensitiveOption);

TEST(FormasSqlServer, InstrucoesDoErpExterno) {
    const auto d = criaDialeto(QStringLiteral("SQL SERVER"));
    // Fatal, because the dialect is dereferenced on the next line.
    ASSERT_TRUE(d);
    const InstrucoesErp erp(*d);
    const QDate de(2026, 11, 1), ate(2026, 11, 30);
    const Dinheiro valor = Dinheiro::deCentavos(12345);
    QList<InstrucaoErp> instrucoes{
        erp.notaEntrada(valor, 2, QStringLiteral("4711"), 0, de, ate),
        erp.notaEntrada(valor, FilialTabelas100, QStringLiteral("4711"), 1, de, ate),
        erp.notaSaida(valor, 2, QStringLiteral("4711"), de, ate),
        erp.chaveEntrada(valor, 2, QStringLiteral("4711"), de, ate),
        erp.chaveSaida(2, QStringLiteral("4711"), QStringLiteral("U"), de, ate),
        erp.participantePorDocumento(QStringLiteral("12345678000195")),
        erp.notasCanceladas(1, {2, 3}, de, ate),
    };
    // Both values of cem are tried, and the inner loops add the four combinations of entrada and
    // clientes, giving eight batch texts. Those are wrapped with no bound values, since only the
    // text is examined.
    for (bool cem : {false, true}) {
        instrucoes << sped::ChavesEntradaErp(*d, cem, {2, 3}, {QStringLiteral("4711"), QStringLiteral("4712")}, de, ate)
                   << sped::ChavesSaidaErp(*d, cem, {2, 3}, {QStringLiteral("4711")}, de, ate);
        for (bool entrada : {false, true})
            for (bool clientes : {false, true})
                instrucoes << InstrucaoErp{InstrucaoNotasErpLote(*d, entrada, cem, clientes, 2, 3), {}};
    }
    instrucoes << sped::CodigosCentraisErp(*d, {QStringLiteral("000001")}, {QStringLiteral("000002")})
               << InstrucaoErp{InstrucaoParticipantesErpPorDocumento(*d, 2), {}};
    for (const InstrucaoErp& i : instrucoes) {
        // An empty text would match nothing in the pattern and pass unnoticed, so it is ruled out
        // first.
        ASSERT_FALSE(i.sql.trimmed().isEmpty());
        EXPECT_FALSE(SoPostgres.match(i.sql).hasMatch()) << i.sql.toStdString();
        AnotaFormaSqlServer(i.sql, QStringLiteral("InstrucoesErp (SQL SERVER)"));
    }
}

} // namespace
