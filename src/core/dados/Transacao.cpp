#include "core/dados/Transacao.h"

#include "core/dados/ApoioOdbc.h"
#include "core/dados/FormasSqlServer.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sql.h>
#include <sqlext.h>

#include "core/configuracao/Conexoes.h"
#include "core/dados/Dialeto.h"
#include "core/dados/InstrucaoRegistrada.h"

namespace tarimo {

namespace {

bool executa(QSqlDatabase& conexao, const QString& sql, Falha* falha) {
    if (sql.isEmpty())
        return true;
    QSqlQuery q(conexao);
    if (ExecutaRegistrada(q, sql)) {
        AnotaInstrucao(sql, QStringLiteral("Transacao"));
        return true;
    }
    if (falha)
        *falha = falhaDeSql(q, QStringLiteral("Transacao"));
    return false;
}

} // namespace

bool TransacaoAberta(const QSqlDatabase& conexao) {
    if (!conexao.isOpen())
        return false;
    SQLHDBC hdbc = HandleOdbc(conexao);
    if (!hdbc)
        return false;
    SQLULEN valor = SQL_AUTOCOMMIT_ON;
    if (!SQL_SUCCEEDED(SQLGetConnectAttr(hdbc, SQL_ATTR_AUTOCOMMIT, &valor, 0, nullptr)))
        return false;
    return valor == SQL_AUTOCOMMIT_OFF;
}

Transacao::Transacao(QSqlDatabase conexao) : conexao_(std::move(conexao)) {
    // A session lost since its last use is opened again before the work starts.
    ReabreSePerdida(conexao_);
    if (!conexao_.isOpen()) {
        falha_.codigo = CodigoFalha::Geral;
        falha_.texto = QStringLiteral("Conexão fechada.");
        falha_.origem = QStringLiteral("Transacao");
        return;
    }
    ativa_ = conexao_.transaction();
    if (!ativa_)
        falha_ = falhaDeSql(conexao_, QStringLiteral("Transacao"));
}

Transacao::~Transacao() {
    if (ativa_)
        desfaz();
}

bool Transacao::confirma() {
    if (!ativa_)
        return false;
    // A session that died under the transaction took its work with it; a
    // driver may still answer a COMMIT on it with success (it has nothing
    // left to send), so the session is asked before and after.
    if (!ConexaoPerdida(conexao_) && conexao_.commit() && !ConexaoPerdida(conexao_)) {
        ativa_ = false;
        confirmada_ = true;
        return true;
    }
    if (ConexaoPerdida(conexao_)) {
        falha_ = Falha{CodigoFalha::Geral, MsgConexaoPerdida, QStringLiteral("Transacao"), {}};
    } else {
        falha_ = falhaDeSql(conexao_, QStringLiteral("Transacao"));
        if (falha_.vazia())
            falha_ = Falha{CodigoFalha::Geral, QStringLiteral("A transação não foi confirmada."),
                           QStringLiteral("Transacao"), {}};
    }
    desfaz();
    return false;
}

bool Transacao::desfaz() {
    if (!ativa_)
        return false;
    ativa_ = false;
    const bool perdida = ConexaoPerdida(conexao_);
    if (conexao_.rollback() && !perdida)
        return true;
    if (falha_.vazia())
        falha_ = perdida ? Falha{CodigoFalha::Geral, MsgConexaoPerdida, QStringLiteral("Transacao"), {}}
                         : falhaDeSql(conexao_, QStringLiteral("Transacao"));
    // The driver keeps auto-commit off after a rollback it could not send, so
    // every later statement would believe itself inside this transaction: the
    // session is closed, and opened again on the connection's next use.
    if (perdida || TransacaoAberta(conexao_))
        FechaConexaoPerdida(conexao_);
    return false;
}

bool Transacao::comPontoSalvamento(const std::function<bool()>& passo) {
    const Dialeto& d = dialetoDe(conexao_);
    if (!ativa_ || !d.falhaAbortaTransacao())
        return passo();
    // The counter only grows, so nested and successive steps get different names: tarimo_ps_1,
    // then tarimo_ps_2.
    const QString nome = QStringLiteral("tarimo_ps_%1").arg(++pontos_);
    if (!executa(conexao_, d.criaPontoSalvamento(nome), &falha_))
        return false;
    if (passo()) {
        executa(conexao_, d.liberaPontoSalvamento(nome), nullptr);
        return true;
    }
    executa(conexao_, d.voltaPontoSalvamento(nome), nullptr);
    return false;
}

} // namespace tarimo
