#include "core/configuracao/Conexoes.h"

#include "core/dados/ApoioOdbc.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>
#include <sql.h>
#include <sqlext.h>

#include "core/configuracao/ConexaoErp.h"
#include "core/dados/Dados.h"
#include "core/dados/Transacao.h"

namespace tarimo {

namespace {

QSqlDatabase obtem(const QString& nome) {
    if (QSqlDatabase::contains(nome))
        return QSqlDatabase::database(nome, false);
    return QSqlDatabase::addDatabase(QStringLiteral("QODBC"), nome);
}
thread_local QString sufixoDaLinha;

// Kept on the connection's driver, which lives as long as the named
// connection, open or closed.
const char* const PropriedadePerdida = "tarimo_perdida";
const char* const PropriedadeUltimaFalha = "tarimo_reabertura_falhou";

// The driver's own knowledge (psqlODBC and FreeTDS both keep it): no round
// trip, so it costs nothing to ask before every use.
bool sessaoMorta(const QSqlDatabase& conexao) {
    if (!conexao.isOpen())
        return false;
    SQLHDBC h = HandleOdbc(conexao);
    if (!h)
        return false;
    SQLUINTEGER morta = SQL_CD_FALSE;
    if (!SQL_SUCCEEDED(SQLGetConnectAttr(h, SQL_ATTR_CONNECTION_DEAD, &morta, 0, nullptr)))
        return false;
    return morta == SQL_CD_TRUE;
}

bool marcadaPerdida(const QSqlDatabase& conexao) {
    return conexao.driver() && conexao.driver()->property(PropriedadePerdida).toBool();
}

qint64 agoraMs() {
    static QElapsedTimer relogio = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return relogio.elapsed();
}

// What the accessors do: a server that refused a moment ago is not asked
// again at once by every accessor call of the same piece of work (each would
// wait for the connect time-out); an explicit retry always asks.
QSqlDatabase entregue(QSqlDatabase c) {
    if (!ConexaoPerdida(c))
        return c;
    const QVariant ultima = c.driver() ? c.driver()->property(PropriedadeUltimaFalha) : QVariant();
    if (ultima.isValid() && agoraMs() - ultima.toLongLong() < 1000)
        return c;
    ReabreSePerdida(c);
    return c;
}

} // namespace

QString nomeConexaoCentral() { return NomeConexaoCentral + sufixoDaLinha; }
QString nomeConexaoLoja() { return NomeConexaoLoja + sufixoDaLinha; }
void usaConexoesNestaLinha(const QString& sufixo) { sufixoDaLinha = sufixo; }

QSqlDatabase conexaoCentral() { return entregue(obtem(nomeConexaoCentral())); }
QSqlDatabase conexaoLoja() { return entregue(obtem(nomeConexaoLoja())); }

bool ConexaoPerdida(const QSqlDatabase& conexao) {
    if (!conexao.isValid())
        return false;
    if (!conexao.isOpen())
        return marcadaPerdida(conexao);
    return sessaoMorta(conexao);
}

void FechaConexaoPerdida(QSqlDatabase conexao) {
    if (!conexao.isValid())
        return;
    conexao.close();
    if (conexao.driver())
        conexao.driver()->setProperty(PropriedadePerdida, true);
}

EstadoReabertura ReabreSePerdida(QSqlDatabase conexao, Falha* falha) {
    if (!ConexaoPerdida(conexao))
        return EstadoReabertura::Viva;
    // The driver keeps auto-commit off on a session that died inside a
    // transaction: until the owner rolls back, its work must not go on, one
    // statement at a time, on a new session.
    if (conexao.isOpen() && TransacaoAberta(conexao)) {
        if (falha)
            *falha = Falha{CodigoFalha::Geral, MsgConexaoPerdida, QStringLiteral("Conexao"), {}};
        return EstadoReabertura::EmTransacao;
    }
    FechaConexaoPerdida(conexao);
    // Same data source, user and options as the session that was lost (they
    // stay on the connection): no configuration window, no reachability
    // probe, the connect time-out in the options bounds the wait.
    if (conexao.open()) {
        EsqueceTempoLimite(conexao);
        conexao.driver()->setProperty(PropriedadePerdida, QVariant());
        conexao.driver()->setProperty(PropriedadeUltimaFalha, QVariant());
        return EstadoReabertura::Reaberta;
    }
    if (falha) {
        *falha = falhaDeSql(conexao.lastError(), QStringLiteral("Conexao"));
        falha->codigo = CodigoFalha::Geral;
        if (falha->texto.isEmpty())
            falha->texto = MsgConexaoPerdida;
    }
    conexao.close();
    if (conexao.driver()) {
        conexao.driver()->setProperty(PropriedadePerdida, true);
        conexao.driver()->setProperty(PropriedadeUltimaFalha, agoraMs());
    }
    return EstadoReabertura::Falhou;
}

void ReabreConexoesPerdidas() {
    for (const QString& nome : {nomeConexaoCentral(), nomeConexaoLoja(), NomeConexaoErp})
        if (QSqlDatabase::contains(nome))
            ReabreSePerdida(QSqlDatabase::database(nome, false));
}

} // namespace tarimo
