/*
 * Runs the statements of one occurrence and turns the outcome into a reason text, where empty
 * means committed. GravaOcorrencia opens the transaction and hands the body a PassosOcorrencia,
 * whose steps go through prepara and leave their failure text in the shared motivo. The body's
 * answer then chooses commit or rollback, and a lost connection overrides a true answer. Two small
 * helpers build the pieces that callers splice into their SQL.
 */
#include "sped/OcorrenciaCentral.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include "core/dados/InstrucaoRegistrada.h"
#include "core/configuracao/Conexoes.h"
#include "core/dados/Dados.h"
#include "core/dados/Transacao.h"
#include "core/erros/Falha.h"
#include "sped/GravacaoOcorrencias.h"
#include "core/dados/FormasSqlServer.h"

namespace tarimo {

namespace {

// Values are bound by position, so `parametros` must follow the order of the question marks in the
// text.
bool prepara(QSqlQuery& q, const QString& sql, const QVariantList& parametros, QString& motivo) {
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        motivo = falhaDeSql(q).texto;
        return false;
    }
    for (const QVariant& v : parametros)
        q.addBindValue(v);
    if (!ExecutaPreparadaRegistrada(q)) {
        motivo = falhaDeSql(q).texto;
        if (motivo.isEmpty())
            motivo = q.lastError().text();
        return false;
    }
    AnotaInstrucao(sql, QStringLiteral("PassosOcorrencia"));
    return true;
}

} // namespace

bool PassosOcorrencia::executa(const QString& sql, const QVariantList& parametros, int* afetadas) {
    QSqlQuery q(conexao_);
    if (!prepara(q, sql, parametros, motivo))
        return false;
    if (afetadas)
        *afetadas = q.numRowsAffected();
    return true;
}

bool PassosOcorrencia::exigeUma(const QString& sql, const QVariantList& parametros) {
    int n = 0;
    if (!executa(sql, parametros, &n))
        return false;
    // Zero rows means the WHERE values kept from the search no longer match; more than one row is
    // refused too, and the false answer leads to the rollback.
    if (n != 1) {
        motivo = MsgAlteradaOutroUsuario;
        return false;
    }
    return true;
}

std::optional<QVariant> PassosOcorrencia::valor(const QString& sql, const QVariantList& parametros, bool* semLinha) {
    if (semLinha)
        *semLinha = false;
    QSqlQuery q(conexao_);
    if (!prepara(q, sql, parametros, motivo))
        return std::nullopt;
    if (!q.next()) {
        // Finding no row leaves motivo untouched, so a caller that counts it as an error sets its
        // own text.
        if (semLinha)
            *semLinha = true;
        return std::nullopt;
    }
    return q.value(0);
}

bool PassosOcorrencia::tolerado(const std::function<bool()>& passo) {
    if (transacao_.comPontoSalvamento(passo))
        return true;
    // undone by its savepoint, unless the connection itself was lost: then
    // nothing of the occurrence survives and it must not be committed
    if (ConexaoPerdida(conexao_)) {
        perdida_ = true;
        if (motivo.isEmpty())
            motivo = MsgConexaoPerdida;
    }
    return false;
}

QString GravaOcorrencia(const std::function<bool(PassosOcorrencia&)>& corpo) {
    // a connection lost by an earlier occurrence is opened again by the
    // accessor, with its settings
    QSqlDatabase c = conexaoCentral();
    Transacao t(c);
    if (!t.iniciada())
        return t.falha().texto.isEmpty() ? MsgTransacaoNaoEfetuada : t.falha().texto;
    PassosOcorrencia passos(c, t);
    // A tolerated step that failed because the session was lost took the
    // whole occurrence with it: that is no "saved without log".
    if (!corpo(passos) || passos.perdida() || ConexaoPerdida(c)) {
        t.desfaz();
        if (passos.motivo.isEmpty() && ConexaoPerdida(c))
            passos.motivo = MsgConexaoPerdida;
        return passos.motivo.isEmpty() ? MsgTransacaoNaoEfetuada : passos.motivo;
    }
    if (!t.confirma())
        return t.falha().texto.isEmpty() ? MsgTransacaoNaoEfetuada : t.falha().texto;
    return {};
}

QString MarcadoresSql(qsizetype n) {
    // 3 gives "?,?,?"; 0 gives an empty text, which no IN list accepts, so the callers must rule
    // out empty lists first.
    QStringList m;
    for (qsizetype i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(QLatin1Char(','));
}

QString DataCadastroServidor() {
    bool ok = false;
    // An empty answer tells the saves to stop before they write.
    const QString d = DataServidor(std::nullopt, false, &ok);
    return ok ? d : QString();
}

} // namespace tarimo
