/*
 * Deletes a service order and its dependent rows, and looks up the client and value of an order.
 * The reversal has two phases: plain reads refuse a missing, billed or shared order before the
 * user is asked, then remove() repeats those checks under a row lock and deletes inside one
 * transaction. Every statement of the reversal goes through executa(), which records it and turns
 * an error into a Falha. That Falha travels up to EstornaOrdemServico, where TrataErro decides
 * between another attempt and giving up.
 */
#include "auxiliary/EstornoOS.h"

#include <QSqlQuery>
#include <optional>

#include "core/configuracao/Estado.h"
#include "core/dados/Dados.h"
#include "core/dados/Transacao.h"
#include "core/erros/TrataErro.h"
#include "core/dados/FormasSqlServer.h"

namespace tarimo {

namespace {

// One statement with its values; the failure, when any, in *falha.
bool executa(QSqlDatabase& c, const QString& sql, const QVariantList& valores, Falha& falha,
             QSqlQuery* resultado = nullptr) {
    // Recorded before prepare, so the text is already in the shared state when the statement
    // fails.
    estado().ultimaInstrucao = sql;
    GravaLogConsulta(sql);
    QSqlQuery q(c);
    // Has to be set before the query runs; rows can then be read once, in order, which is all the
    // callers here do.
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    if (ok) {
        // Values bind by position, so the list must follow the order of the ? marks in the SQL.
        for (const QVariant& v : valores)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok) {
        falha = falhaDeSql(q, QStringLiteral("Estorno OS"));
        return false;
    }
    AnotaInstrucao(sql, QStringLiteral("Estorno OS"));
    // The query is handed over still open; the caller steps through its rows with next().
    if (resultado)
        *resultado = std::move(q);
    return true;
}

// Recusado means a business rule stopped the removal and recusa says which; Falhou means a
// database error described in falha.
enum class Passo { Feito, Recusado, Falhou };

// The billing the order hangs from (0 when none) and whether that billing
// also carries another order.
bool leFaturamento(QSqlDatabase& c, qint32 numero, qint32 ano, qint32& fatura, bool& compartilhada, Falha& falha) {
    // One row comes back per billing of the order, with the count of other orders in it. If
    // billing 7 holds orders 10/2024 and 11/2024, asking for 10/2024 gives fatura 7 and a count of
    // 1, so compartilhada is true. Orders match on number and year together, so 10/2023 counts as
    // another order.
    QSqlQuery q;
    if (!executa(c,
                 QStringLiteral("SELECT F.CD_FAT, (SELECT COUNT(*) FROM SERV_FAT_OS O WHERE O.CD_FAT = F.CD_FAT AND "
                                "(O.CD_OS <> F.CD_OS OR O.ANO_OS <> F.ANO_OS)) FROM SERV_FAT_OS F "
                                "WHERE F.CD_OS = ? AND F.ANO_OS = ? ORDER BY F.CD_FAT"),
                 {numero, ano}, falha, &q))
        return false;
    fatura = 0;
    compartilhada = false;
    int faturas = 0;
    while (q.next()) {
        // Rows come sorted by CD_FAT, so the lowest billing number is the one kept.
        if (faturas++ == 0)
            fatura = q.value(0).toInt();
        compartilhada = compartilhada || q.value(1).toInt() > 0;
    }
    // an order in two billings would leave one of them behind
    compartilhada = compartilhada || faturas > 1;
    return true;
}

// Runs one complete attempt in its own transaction. Each return before confirma() abandons the
// work, so a refusal or an error halfway leaves no partial deletion.
Passo remove(QSqlDatabase& c, qint32 numero, qint32 ano, FimEstorno& recusa, Falha& falha) {
    Transacao t(c);
    if (!t.iniciada()) {
        falha = t.falha();
        return Passo::Falhou;
    }
    QSqlQuery q;
    AnotaFormaSqlServer(InstrucaoStatusComTrava(QStringLiteral("SQL SERVER")), QStringLiteral("Estorno OS"));
    std::optional<SoDoTipoEmUso> proprio{std::in_place};
    if (!executa(c, InstrucaoStatusComTrava(estado().tipoBanco), {numero, ano}, falha, &q))
        return Passo::Falhou;
    proprio.reset();
    // The order was there at the first check but may have been deleted while the question was
    // open.
    if (!q.next()) {
        recusa = FimEstorno::NaoEncontrada;
        return Passo::Recusado;
    }
    const int status = q.value(0).toInt();
    // Closes the locking read's result before more statements use the same connection; the status
    // was copied out first.
    q.finish();
    if (status == 1 || status == 2) {
        recusa = FimEstorno::Faturamento;
        return Passo::Recusado;
    }
    qint32 fatura = 0;
    bool compartilhada = false;
    // Read again after the lock, since the answer obtained before the question may be out of date.
    if (!leFaturamento(c, numero, ano, fatura, compartilhada, falha))
        return Passo::Falhou;
    if (compartilhada) {
        recusa = FimEstorno::FaturaCompartilhada;
        return Passo::Recusado;
    }
    // Tables keyed by the order go first and serv_os last, so no row is left pointing at a deleted
    // order. A table with no rows for the order is not an error: the DELETE succeeds with zero
    // rows.
    static const char* const daOrdem[] = {"SERV_OS_SERV_ORC",    "SERV_OS_VEND_EXTER",   "SERV_OS_SERVICO_SUB_SERV",
                                          "SERV_OS_SERVICO",     "SERV_OS_EST_PROD_CPL", "serv_os_fun",
                                          "EST_PROD_REQ_SERV_OS"};
    for (const char* tabela : daOrdem)
        if (!executa(c, QStringLiteral("DELETE FROM %1 WHERE CD_OS = ? AND ANO_OS = ?").arg(QLatin1String(tabela)),
                     {numero, ano}, falha))
            return Passo::Falhou;
    // Reached only when the billing belongs to this order alone, which is why deleting by CD_FAT
    // cannot take another order's billing. With no billing, fatura is 0 and the block is skipped.
    if (fatura > 0) {
        // comAno must agree with the number of ? marks in its statement: for billing 7 of 2024,
        // SERV_FAT_REQ binds 7 and 2024, while SERV_FAT binds just 7. The links come before
        // SERV_FAT itself.
        const struct {
            const char* sql;
            bool comAno;
        } daFatura[] = {{"DELETE FROM SERV_FAT_EST_NF_SAI WHERE CD_FAT = ?", false},
                        {"DELETE FROM SERV_FAT_RC_DEB WHERE CD_FAT = ? AND ANO = ?", true},
                        {"DELETE FROM SERV_FAT_REQ WHERE CD_FAT = ? AND ANO_OS = ?", true},
                        {"DELETE FROM SERV_FAT_OS WHERE CD_FAT = ? AND ANO_OS = ?", true},
                        {"DELETE FROM SERV_FAT WHERE CD_FAT = ?", false}};
        for (const auto& d : daFatura)
            if (!executa(c, QString::fromLatin1(d.sql), d.comAno ? QVariantList{fatura, ano} : QVariantList{fatura},
                         falha))
                return Passo::Falhou;
    }
    if (!executa(c, QStringLiteral("DELETE FROM serv_os WHERE CD_OS = ? AND ANO_OS = ?"), {numero, ano}, falha))
        return Passo::Falhou;
    // A failed commit is reported like a failed statement, so the caller can offer a new attempt.
    if (!t.confirma()) {
        falha = t.falha();
        return Passo::Falhou;
    }
    return Passo::Feito;
}

} // namespace

// Spaces and case are ignored, so " msde " takes the UPDLOCK form; any other kind, an empty one
// included, takes FOR UPDATE. Both forms expect the number first and the year second.
QString InstrucaoStatusComTrava(const QString& tipoBanco) {
    const QString tipo = tipoBanco.trimmed().toUpper();
    if (tipo == QLatin1String("SQL SERVER") || tipo == QLatin1String("MSDE"))
        return QStringLiteral("SELECT ST_OS FROM SERV_OS WITH (UPDLOCK, ROWLOCK) WHERE CD_OS = ? AND ANO_OS = ?");
    return QStringLiteral("SELECT ST_OS FROM SERV_OS WHERE CD_OS = ? AND ANO_OS = ? FOR UPDATE");
}

// A failed select and an empty result both return encontrada false. The join also needs the
// client's row, so an order without a matching RC_CLI is reported as not found.
OrdemServico BuscaOrdemServico(qint32 numero, qint32 ano) {
    OrdemServico o;
    ResultadoSql r;
    if (!Executa_Select(r, QStringLiteral("SERV_OS, RC_CLI"),
                        QStringLiteral("RC_CLI.RZ_CLI, SERV_OS.VLR_SERV_LIQ + SERV_OS.VLR_PECAS_LIQ AS VALOR"),
                        QStringLiteral("SERV_OS.CD_EMP = RC_CLI.CD_EMP AND SERV_OS.CD_CLI = RC_CLI.CD_CLI AND "
                                       "SERV_OS.CD_OS = ? AND SERV_OS.ANO_OS = ?"),
                        QString(), false, false, QString(), false, ConexaoEscolhaCentral, {numero, ano}) ||
        !r.next())
        return o;
    o.encontrada = true;
    o.cliente = r.value(0).toString();
    // When no amount can be obtained the value falls back to a default Dinheiro, and the order
    // still counts as found.
    o.valor = Dinheiro::deVariant(r.value(1)).value_or(Dinheiro());
    return o;
}

FimEstorno EstornaOrdemServico(QSqlDatabase conexao, qint32 numero, qint32 ano, const std::function<bool()>& confirma) {
    Falha falha;
    QSqlQuery q;
    // Repeats the read until it succeeds or TrataErro returns false; nothing has been changed at
    // this point.
    for (;;) {
        if (executa(conexao, QStringLiteral("SELECT ST_OS FROM SERV_OS WHERE CD_OS = ? AND ANO_OS = ?"), {numero, ano},
                    falha, &q))
            break;
        if (!TrataErro(falha, true, true, true))
            return FimEstorno::Falha;
    }
    if (!q.next())
        return FimEstorno::NaoEncontrada;
    const int status = q.value(0).toInt();
    q.finish();
    if (status == 1 || status == 2)
        return FimEstorno::Faturamento;
    // Checked before the question so that the user isn't asked to confirm a removal that would be
    // refused.
    for (;;) {
        qint32 fatura = 0;
        bool compartilhada = false;
        if (leFaturamento(conexao, numero, ano, fatura, compartilhada, falha)) {
            if (compartilhada)
                return FimEstorno::FaturaCompartilhada;
            break;
        }
        if (!TrataErro(falha, true, true, true))
            return FimEstorno::Falha;
    }
    // An empty function counts as No, so nothing is deleted without an explicit confirmation.
    if (!confirma || !confirma())
        return FimEstorno::Desistiu;
    for (;;) {
        // The initial value is only a placeholder: each path in remove() that returns Recusado
        // sets the reason first.
        FimEstorno recusa = FimEstorno::Falha;
        switch (remove(conexao, numero, ano, recusa, falha)) {
        case Passo::Feito:
            return FimEstorno::Excluida;
        case Passo::Recusado:
            return recusa;
        case Passo::Falhou:
            // the transaction is already rolled back: Repeat starts again
            if (!TrataErro(falha, true, true, false))
                return FimEstorno::Falha;
        }
    }
}

} // namespace tarimo
