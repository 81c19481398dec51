/*
 * Draws the next integer code of a table from the greatest key already in it, under a lock taken
 * in the caller's transaction. ProximoRegistroTravado does the work on one connection and reports
 * through its Falha, while ObtemProxRegistroLock runs it on the central connection and hands
 * failures to TrataErro, in a loop that can repeat. The dialect supplies the statements, and those
 * in its antes list run before the one that reads.
 */
#include "core/dados/ProximoRegistroLock.h"
#include "core/dados/FormasSqlServer.h"

#include <QSqlQuery>
#include <limits>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/dados/Dados.h"
#include "core/dados/Dialeto.h"
#include "core/dados/Transacao.h"
#include "core/erros/TrataErro.h"

namespace tarimo {

namespace {

const QString Origem = QStringLiteral("ObtemProxRegistroLock");

Falha falhaTexto(const QString& texto) {
    return Falha{CodigoFalha::DadosUsuario, texto, Origem, {}};
}

} // namespace

std::optional<qint32> ProximoRegistroTravado(QSqlDatabase conexao, const QString& tabela, const QString& chave,
                                             const QString& condicao, const QVariantList& parametros, Falha* falha) {
    // A null falha is allowed: the failure is then dropped and the caller sees just the empty
    // value.
    auto falhou = [&](const Falha& f) -> std::optional<qint32> {
        if (falha)
            *falha = f;
        return std::nullopt;
    };
    if (!conexao.isOpen() || !TransacaoAberta(conexao))
        return falhou(falhaTexto(
            QStringLiteral("O próximo código de %1 só pode ser obtido dentro de uma transação.").arg(tabela)));
    const Dialeto::MaximoComTrava m = dialetoDe(conexao).maximoComTrava(tabela, chave, condicao);
    if (m.instrucao.isEmpty())
        return falhou(
            falhaTexto(QStringLiteral("Não é possível travar a tabela %1 neste banco de dados.").arg(tabela)));

    QSqlQuery q(conexao);
    for (const QString& antes : m.antes) {
        GravaLogConsulta(antes);
        if (!q.exec(antes))
            return falhou(falhaDeSql(q, Origem));
        AnotaInstrucao(antes, Origem);
    }
    estado().ultimaInstrucao = m.instrucao;
    GravaLogConsulta(m.instrucao);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(m.instrucao))
        return falhou(falhaDeSql(q, Origem));
    // Values are bound by position, so parametros must follow the order of the placeholders in
    // condicao.
    for (const QVariant& p : parametros)
        q.addBindValue(p);
    if (!q.exec())
        return falhou(falhaDeSql(q, Origem));
    AnotaInstrucao(m.instrucao, Origem);
    if (!q.next() || q.isNull(0))
        return 1;
    const QString texto = q.value(0).toString().trimmed();
    bool ok = false;
    // The text is cut at the decimal point before parsing, so "41.00" gives 41 and the code drawn
    // is 42.
    const qint64 ultimo = texto.section(QLatin1Char('.'), 0, 0).toLongLong(&ok);
    // The greatest qint32 is refused too, since adding 1 would overflow; 2147483646 still gives
    // 2147483647.
    if (!ok || ultimo >= std::numeric_limits<qint32>::max())
        return falhou(Falha{
            CodigoFalha::ForaDeFaixa, QStringLiteral("Código fora da faixa em %1: %2").arg(tabela, texto), Origem, {}});
    // A negative maximum counts as 0, so -5 gives 1.
    return qint32(qMax<qint64>(ultimo, 0) + 1);
}

qint32 ObtemProxRegistroLock(const QString& tabela, const QString& chave, const QString& condicao, qint16 tpCn,
                             const QVariantList& parametros) {
    if (tpCn != 0) {
        // The outside ERP's database is never written: no code is drawn there.
        TrataErro(falhaTexto(QStringLiteral("O banco do ERP externo é somente leitura.")), true, false);
        return 0;
    }
    for (;;) {
        Falha f;
        if (const auto codigo = ProximoRegistroTravado(conexaoCentral(), tabela, chave, condicao, parametros, &f))
            return *codigo;
        // A failed statement may have aborted the transaction: repeating is
        // offered only when the lock could be tried again.
        if (!TrataErro(f, true, f.codigo != CodigoFalha::DadosUsuario))
            return 0;
    }
}

} // namespace tarimo
