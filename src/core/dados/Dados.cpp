/*
 * Runs the program's SQL on the central, store and outside ERP connections and turns the answers
 * into values, lists, dates and codes. Statements are composed here or by the connection's
 * dialect, then mostly pass through roda, which binds the values in order and copies the rows into
 * a ResultadoSql. Around it, selects manage the session's time-out and the reopening of a lost
 * central connection, while inserts and updates repeat through the error window. The text of the
 * current statement is left in estado().ultimaInstrucao, and a daily log receives statements when
 * the configuration asks for it.
 */
#include "core/dados/Dados.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "core/erros/MotivoSistema.h"
#include "core/configuracao/Conexao.h"
#include "core/configuracao/ConexaoErp.h"
#include "core/configuracao/Conexoes.h"
#include "core/dados/Dialeto.h"
#include "core/dados/FormasSqlServer.h"
#include "core/dados/LeituraOdbc.h"
#include "core/interface/Entrada.h"
#include "core/configuracao/Estado.h"
#include "core/configuracao/TemposLoja.h"
#include "core/interface/Mensagens.h"
#include "core/interface/Relogio.h"
#include "core/servicos/ArquivoSaida.h"
#include "core/dados/Transacao.h"
#include "core/erros/TrataErro.h"

namespace tarimo {

// ---------------------------------------------------------------------------
// ValorSql

ValorSql::ValorSql(const QVariant& v) : tipo_(Tipo::Valor), valor_(v) {}

// The SQL text goes into the statement as it stands, so each "?" inside it needs its value in
// `parametros`, in the same order.
ValorSql ValorSql::expressao(const QString& sql, const QVariantList& parametros) {
    ValorSql v;
    v.tipo_ = Tipo::Expressao;
    v.expressao_ = sql;
    v.parametros_ = parametros;
    return v;
}

namespace {
// Besides blank text, an empty SQL literal ('') and "##" count as no value. The test serves
// expressions and bound texts alike.
bool textoVazio(const QString& t) {
    const QString s = t.trimmed();
    return s.isEmpty() || s == QLatin1String("''") || s == QLatin1String("##");
}
} // namespace

// Decides whether Executa_Insert leaves a column out.
bool ValorSql::vazio() const {
    switch (tipo_) {
    case Tipo::Nulo:
        return true;
    case Tipo::Expressao:
        return textoVazio(expressao_);
    case Tipo::Valor:
        if (!valor_.isValid() || valor_.isNull())
            return true;
        // Only texts are examined for emptiness; a number 0 or a false is a real value and is
        // written.
        if (valor_.metaType().id() == QMetaType::QString)
            return textoVazio(valor_.toString());
        return false;
    }
    return true;
}

// The piece of SQL that stands for this value: "?" for a bound value, the expression itself, or
// NULL. It must agree with acrescentaParametros, which supplies the values for the placeholders.
QString ValorSql::textoSql() const {
    switch (tipo_) {
    case Tipo::Nulo:
        return QStringLiteral("NULL");
    case Tipo::Expressao:
        return expressao_.trimmed().isEmpty() ? QStringLiteral("NULL") : expressao_;
    case Tipo::Valor:
        return valor_.isValid() ? QStringLiteral("?") : QStringLiteral("NULL");
    }
    return QStringLiteral("NULL");
}

namespace {
// The values bound where a list value sits in the statement.
void acrescentaParametros(const ValorSql& v, QVariantList& parametros) {
    // The conditions mirror textoSql: a value is added exactly where a "?" was written. If the two
    // disagreed, every later value in the statement would be bound to the wrong column.
    if (v.tipo() == ValorSql::Tipo::Valor && v.valor().isValid())
        parametros << v.valor();
    else if (v.tipo() == ValorSql::Tipo::Expressao && !v.expressao().trimmed().isEmpty())
        parametros << v.parametros();
}
} // namespace

// ---------------------------------------------------------------------------
// ResultadoSql

void ResultadoSql::limpa() {
    nomes_.clear();
    linhas_.clear();
    // -1 is the position before the first row, so a reader calls next() before reading any value.
    linha_ = -1;
    afetadas_ = -1;
    executado_ = false;
}

// Takes over rows that were read outside QSqlQuery. limpa has to come first, because it also
// resets the executed mark and the affected count.
void ResultadoSql::carregaLinhas(QStringList nomes, QList<QVariantList> linhas, int afetadas) {
    limpa();
    executado_ = true;
    afetadas_ = afetadas;
    nomes_ = std::move(nomes);
    linhas_ = std::move(linhas);
}

// Copies the whole result into memory. The query can then be destroyed, and the rows can be walked
// in both directions although the query itself runs forward only.
void ResultadoSql::carrega(QSqlQuery& consulta) {
    limpa();
    executado_ = true;
    afetadas_ = consulta.numRowsAffected();
    // A statement that returns no rows still counts as executed; it only leaves names and rows
    // empty.
    if (!consulta.isSelect())
        return;
    const QSqlRecord registro = consulta.record();
    for (int i = 0; i < registro.count(); ++i)
        nomes_ << registro.fieldName(i);
    while (consulta.next()) {
        QVariantList linha;
        linha.reserve(registro.count());
        for (int i = 0; i < registro.count(); ++i)
            linha << consulta.value(i);
        linhas_ << linha;
    }
}

// The position runs from -1 (before the first row) to the number of rows (after the last). With
// two rows, next() moves through 0, 1 and 2 and fails at 2; previous() from there returns to row
// 1.
bool ResultadoSql::next() {
    if (linha_ < linhas_.size())
        ++linha_;
    return isValid();
}

bool ResultadoSql::previous() {
    if (linha_ >= 0)
        --linha_;
    return isValid();
}

bool ResultadoSql::first() { return seek(0); }

bool ResultadoSql::seek(int linha) {
    // Out-of-range positions are clamped to the two ends: with three rows, seek(10) stands at 3
    // and seek(-5) at -1, so next() and previous() keep working afterwards.
    linha_ = qBound(-1, linha, int(linhas_.size()));
    return isValid();
}

// Letter case is ignored and the first of several equal names wins. The -1 for an unknown name can
// go straight into value(int), which answers with an invalid QVariant.
int ResultadoSql::indiceColuna(const QString& nome) const {
    for (int i = 0; i < nomes_.size(); ++i)
        if (nomes_[i].compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ResultadoSql::value(int coluna) const {
    if (!isValid() || coluna < 0 || coluna >= nomes_.size())
        return {};
    // The list's own value() is used, so a row shorter than the list of names gives an invalid
    // QVariant instead of an access out of bounds.
    return linhas_[linha_].value(coluna);
}

QVariant ResultadoSql::value(const QString& nome) const { return value(indiceColuna(nome)); }

// One static object for the whole process: loading it again discards the rows that an earlier user
// may still be reading.
ResultadoSql& resultadoCompartilhado() {
    static ResultadoSql r;
    return r;
}

// ---------------------------------------------------------------------------
// running statements

namespace {

const char* const PropriedadeTempoLimite = "tarimo_tempo_limite";

} // namespace

// Setting an invalid QVariant removes the dynamic property. tempoLimiteEmVigor then answers -1,
// which matches no time-out, so the next garanteTempoLimite sends its instruction again.
void EsqueceTempoLimite(const QSqlDatabase& conexao) {
    if (conexao.driver())
        conexao.driver()->setProperty(PropriedadeTempoLimite, QVariant());
}

// Only records the value and sends nothing. The session must really be running under it, otherwise
// the next garanteTempoLimite with the same value skips an instruction that was needed.
void InformaTempoLimite(const QSqlDatabase& conexao, int segundos) {
    if (conexao.driver())
        conexao.driver()->setProperty(PropriedadeTempoLimite, segundos);
}

namespace {

const QString TextoConexaoFechada = QStringLiteral("Conexão com o banco de dados fechada.");

QSqlDatabase conexaoPor(bool loja) { return loja ? conexaoLoja() : conexaoCentral(); }

const Dialeto& dialetoPor(bool loja) { return loja ? dialetoDe(conexaoLoja()) : dialetoCentral(); }

// One statement with its values bound in order; the rows, when it has any, go
// into `resultado`.
bool roda(QSqlDatabase conexao, const QString& sql, const QVariantList& parametros, ResultadoSql* resultado,
          Falha& falha, const QString& origem) {
    // Nothing to run counts as success, even on a closed connection, so an empty instruction from
    // a dialect passes through. `resultado` is not touched in that case.
    if (sql.isEmpty())
        return true;
    // The general code matters here: it is the one podeReabrir accepts for opening the central
    // connection again.
    if (!conexao.isOpen()) {
        falha = Falha{CodigoFalha::Geral, TextoConexaoFechada, origem, {}};
        return false;
    }
    QSqlQuery q(conexao);
    // The rows are copied once from first to last, so the driver need not keep them for scrolling.
    q.setForwardOnly(true);
    // Exact numerics come as text instead of passing through a double, which keeps every digit.
    // ProximoCodigo counts on this form.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool ok = false;
    // Without values the statement goes out directly. With values, a failed prepare leaves ok
    // false and is reported in the same way as a failed execution.
    if (parametros.isEmpty()) {
        ok = q.exec(sql);
    } else if (q.prepare(sql)) {
        for (const QVariant& v : parametros)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok) {
        // A failure may have cost the session: its time-out is set again.
        EsqueceTempoLimite(conexao);
        falha = falhaDeSql(q, origem); // reads the SQLSTATE from the statement
        // When the translation of the error yields nothing, the driver's own text is used, so that
        // the caller never receives an empty failure.
        if (falha.vazia())
            falha = Falha{CodigoFalha::Geral, q.lastError().text(), origem, {}};
        return false;
    }
    AnotaInstrucao(sql, origem);
    if (resultado)
        resultado->carrega(q);
    return true;
}

// The statement time-out in force on a session, as last set by this program,
// is kept on the connection's driver (PropriedadeTempoLimite; absent: unknown).
int tempoLimiteEmVigor(const QSqlDatabase& c) {
    // -1 stands for unknown; it is kept apart from 0, which is the value used for no time limit.
    const QVariant v = c.driver() ? c.driver()->property(PropriedadeTempoLimite) : QVariant();
    return v.isValid() ? v.toInt() : -1;
}

// Seconds a session rests at between selects, and writes run under: the
// store's own time-out, one minute on the central database.
int tempoRepouso(bool loja) { return loja ? TempoInstrucaoLoja() : 60; }

// Sets the session's statement time-out unless it is already in force. A SET
// inside a transaction is undone by a rollback, so what it set is not
// remembered; a failed SET leaves the value unknown.
bool garanteTempoLimite(QSqlDatabase c, const Dialeto& d, int segundos, Falha& falha, const QString& origem) {
    const bool transacao = TransacaoAberta(c);
    // Only outside a transaction can the remembered value save the instruction. For example, two
    // central selects in a row at 500 seconds send it once; a write in between sets 60, and the
    // next select sends 500 again.
    if (!transacao && tempoLimiteEmVigor(c) == segundos)
        return true;
    const bool ok = roda(c, d.instrucaoTempoLimite(segundos), {}, nullptr, falha, origem);
    if (c.driver())
        c.driver()->setProperty(PropriedadeTempoLimite, ok && !transacao ? QVariant(segundos) : QVariant());
    return ok;
}

// A lost central connection is opened again only outside a transaction: inside
// one, the work done so far is gone with the session, and only the caller can
// decide to roll back and start over.
bool podeReabrir(bool loja, const Falha& falha) {
    // Only the general failure code on the central connection qualifies; a syntax error, for
    // instance, would fail again on a new session.
    if (loja || falha.codigo != CodigoFalha::Geral)
        return false;
    // The `false` keeps Qt from opening the connection merely because it is looked up.
    return !TransacaoAberta(QSqlDatabase::database(nomeConexaoCentral(), false));
}

// Opened again with the settings of the session that was lost; a central
// connection never opened here is opened from the configuration file.
bool reabreCentral() {
    QSqlDatabase c = QSqlDatabase::database(nomeConexaoCentral(), false);
    if (c.databaseName().isEmpty()) {
        c.close();
        return AbreConexao(c, QString(), 0);
    }
    FechaConexaoPerdida(c);
    return ReabreSePerdida(c) == EstadoReabertura::Reaberta;
}

// A single text for the record only; the parts themselves are run one at a time.
QString textoInstrucao(const Dialeto::LeituraSemBloqueio& l) {
    QStringList partes = l.antes;
    partes << l.instrucao;
    partes << l.depois;
    return partes.join(QStringLiteral(" ; "));
}

QString textoCodigo(const Falha& f) { return QString::number(f.codigo); }

// Insert and update: error window with Cancel and Repeat until it runs or
// the user gives up.
bool executaEscrita(bool loja, const QString& sql, const QVariantList& parametros, const QString& origem) {
    // Each round fetches the connection and starts a new Falha, because the previous session may
    // have been replaced in the meantime. The number of rounds is unlimited: success or the user's
    // refusal ends the loop.
    for (;;) {
        Falha falha;
        QSqlDatabase c = conexaoPor(loja);
        // Writes run under the resting time-out, whatever the last select set.
        if (!TransacaoAberta(c))
            garanteTempoLimite(c, dialetoPor(loja), tempoRepouso(loja), falha, origem);
        // The outcome of setting the time-out is not examined. If the session is gone, this
        // statement fails too, and its failure is the one shown to the user.
        if (roda(c, sql, parametros, nullptr, falha, origem))
            return true;
        // Repetir opens a lost connection again (TrataErro) before this
        // runs once more.
        if (!TrataErro(falha, true, true))
            return false;
    }
}

} // namespace

bool Executa_Select(ResultadoSql& resultado, const QString& tabelas, const QString& colunas,
                    const QString& condicao, const QString& ordenacao, bool leituraSemBloqueio,
                    bool semTempoLimite, const QString& instrucaoCompleta, bool top1, qint16 conexao,
                    const QVariantList& parametros) {
    // Cleared before anything can fail. The function returns true only when there are rows, so a
    // caller that must tell an empty answer from a failure looks at resultado.executado(), which
    // stays false after a failure.
    resultado.limpa();
    // The outside ERP's connection is read like the store's: its own dialect,
    // no time limit, never reopened as the central one.
    const bool erp = conexao == ConexaoEscolhaErp;
    const bool loja = conexao == ConexaoEscolhaLoja || erp;
    const Dialeto& d = erp ? dialetoDe(conexaoErp()) : dialetoPor(loja);
    // A complete instruction replaces the composed one; tables, columns, condition, ordering and
    // top1 are then ignored.
    const QString base = instrucaoCompleta.trimmed().isEmpty()
                             ? d.select(colunas, tabelas, condicao, ordenacao, top1 ? 1 : 0)
                             : instrucaoCompleta;
    const Dialeto::LeituraSemBloqueio leitura =
        leituraSemBloqueio ? d.leituraSemBloqueio(base) : Dialeto::LeituraSemBloqueio{{}, base, {}};
    // Recorded before the run, so a statement that fails can be found here as well.
    estado().ultimaInstrucao = textoInstrucao(leitura);
    const QString origem = QStringLiteral("Executa_Select");

    // A central connection closed after an earlier loss is opened before use.
    if (!loja && !conexaoCentral().isOpen() && !AbreConexao(conexaoCentral(), QString(), 0))
        return false;

    QSqlDatabase c = erp ? conexaoErp() : conexaoPor(loja);
    // A store keeps the statement time-out of its session, set when it opened;
    // the outside ERP always runs under its own (Tempo Instrucao of its
    // section): an ERP that stops answering must not hold the program.
    const int limite = erp ? TempoInstrucaoErp() : semTempoLimite ? 0 : loja ? TempoInstrucaoLoja() : 500;
    // For the ERP, limit and rest are the same value. On the central database a plain select
    // outside a transaction leaves the session at 500 seconds, and the next insert or update
    // brings it down to 60.
    const int repouso = erp ? limite : tempoRepouso(loja);
    // The time-out is set once per session and value: a select under the
    // value in force costs no round trip. Without a limit, inside a
    // transaction and on the outside ERP the session goes back to rest after.
    const bool voltaAoRepouso = erp || limite == 0 || TransacaoAberta(c);
    Falha falha;
    bool ok = garanteTempoLimite(c, d, limite, falha, origem);
    // Each step runs only if the ones before it succeeded, so the select never runs without its
    // preparation.
    for (int i = 0; ok && i < leitura.antes.size(); ++i)
        ok = roda(c, leitura.antes[i], {}, nullptr, falha, origem);
    if (ok)
        ok = roda(c, leitura.instrucao, parametros, &resultado, falha, origem);
    // Always back to rest, also after a failure.
    Falha ignorada;
    // These use a Falha of their own: an error while tidying up must not replace the failure of
    // the select, which decides below between reopening and the error window.
    for (const QString& s : leitura.depois)
        roda(c, s, {}, nullptr, ignorada, origem);
    if (voltaAoRepouso)
        garanteTempoLimite(c, d, repouso, ignorada, origem);

    if (ok) {
        GravaLogConsulta(estado().ultimaInstrucao);
        // A select that ran without finding rows returns false too, but leaves the result marked
        // as executed.
        return !resultado.vazio();
    }
    resultado.limpa();
    // After a reopening the select is not repeated and no error window appears. The caller gets
    // false with an unexecuted result and can ask again on the new session.
    if (podeReabrir(loja, falha)) {
        reabreCentral();
        return false;
    }
    TrataErro(falha, true, false);
    return false;
}

// Runs a ready-made statement under the rules of Executa_Select, including false for an answer
// without rows.
bool ExecutaConsulta(ResultadoSql& resultado, const QString& instrucao, const QVariantList& parametros,
                     qint16 conexao, bool semTempoLimite) {
    return Executa_Select(resultado, QString(), QString(), QString(), QString(), false, semTempoLimite, instrucao,
                          false, conexao, parametros);
}

// All or nothing: on true, `resultados` holds one result per query in the same order, possibly
// without rows; on false it is empty. Where the conditions below allow, the statements travel
// together and the waits between them are saved.
bool ExecutaConsultas(QList<ResultadoSql>& resultados, const QList<ConsultaSql>& consultas, qint16 conexao) {
    resultados.clear();
    const bool erp = conexao == ConexaoEscolhaErp;
    const bool loja = conexao == ConexaoEscolhaLoja || erp;
    const Dialeto& d = erp ? dialetoDe(conexaoErp()) : dialetoPor(loja);
    QStringList textos;
    QVariantList todos;
    for (const ConsultaSql& c : consultas) {
        textos << c.instrucao;
        // Values are joined in the order of the statements: if the first query has two and the
        // second has one, the second query's "?" takes the third value of the list.
        todos << c.parametros;
    }
    // Sending them together needs a PostgreSQL dialect and values that can all be bound through
    // the ODBC API; a single query gains nothing from it. Otherwise the queries run one by one.
    const bool juntas = consultas.size() > 1 && d.tipo() == QLatin1String("POSTGRESQL") && ParametrosOdbcSuportados(todos);
    if (!juntas) {
        for (const ConsultaSql& c : consultas) {
            ResultadoSql r;
            ExecutaConsulta(r, c.instrucao, c.parametros, conexao);
            // The return value of ExecutaConsulta is no guide here, as it is also false for an
            // empty answer; the executed mark separates the two cases.
            if (!r.executado()) {
                resultados.clear();
                return false;
            }
            resultados << r;
        }
        return true;
    }

    estado().ultimaInstrucao = textos.join(QStringLiteral(" ; "));
    const QString origem = QStringLiteral("ExecutaConsultas");
    if (!loja && !conexaoCentral().isOpen() && !AbreConexao(conexaoCentral(), QString(), 0))
        return false;
    QSqlDatabase c = erp ? conexaoErp() : conexaoPor(loja);
    const int limite = erp ? TempoInstrucaoErp() : loja ? TempoInstrucaoLoja() : 500;
    const bool voltaAoRepouso = !erp && TransacaoAberta(c);
    Falha falha;
    bool ok = garanteTempoLimite(c, d, limite, falha, origem);
    // The connection is tested separately because garanteTempoLimite succeeds without touching it
    // when the wanted value is already remembered.
    if (ok && !c.isOpen()) {
        falha = Falha{CodigoFalha::Geral, TextoConexaoFechada, origem, {}};
        ok = false;
    }
    if (ok) {
        QString texto, sqlState;
        // Fewer results than queries counts as a failure, since callers match results to queries
        // by position.
        ok = LeConsultasOdbc(c, textos.join(QStringLiteral(";\n")), todos, resultados, texto, sqlState) &&
             resultados.size() == consultas.size();
        if (!ok) {
            // This path does not go through roda, so it has to forget the remembered time-out
            // itself after a failure.
            EsqueceTempoLimite(c);
            if (texto.isEmpty())
                texto = QStringLiteral("Resultados a menos que instruções.");
            falha = falhaDeSql(QSqlError(QString(), texto, QSqlError::StatementError), sqlState, origem);
        }
    }
    Falha ignorada;
    if (voltaAoRepouso)
        garanteTempoLimite(c, d, tempoRepouso(loja), ignorada, origem);
    if (ok) {
        // The log gets one entry per statement, as it would if they had run separately.
        for (const QString& t : std::as_const(textos)) {
            AnotaInstrucao(t, origem);
            GravaLogConsulta(t);
        }
        return true;
    }
    resultados.clear();
    // Same agreement as in Executa_Select: the connection is reopened, but the queries are left
    // for the caller to repeat.
    if (podeReabrir(loja, falha)) {
        reabreCentral();
        return false;
    }
    TrataErro(falha, true, false);
    return false;
}

bool Executa_Insert(const QString& tabela, const QStringList& nomes, const QList<ValorSql>& valores, bool loja) {
    // The first name is used below without a further check, so an empty list is refused here.
    if (nomes.isEmpty()) {
        TrataErro(Falha{CodigoFalha::Sintaxe, QStringLiteral("Nenhuma coluna informada para ") + tabela,
                        QStringLiteral("Executa_Insert"), {}},
                  true, false);
        return false;
    }
    // The first column is written even when its value is empty (as NULL or as the empty text), so
    // the column list always has an entry and the commas after it come out right.
    const ValorSql primeiro = valores.value(0);
    QString parteNomes = QStringLiteral("Insert Into ") + tabela + QLatin1Char('(') + nomes[0];
    QString parteValores = QStringLiteral(") Values (") + primeiro.textoSql();
    QVariantList parametros;
    acrescentaParametros(primeiro, parametros);
    for (int i = 1; i < nomes.size(); ++i) {
        const ValorSql v = valores.value(i);
        // Empty values leave their column out, and the table's default applies. Names A, B, C with
        // values 1, "" and 3 give "Insert Into T(A,C) Values (?,?)" bound to 1 and 3. A value
        // missing at the end of the list is treated as empty.
        if (v.vazio())
            continue;
        parteNomes += QLatin1Char(',') + nomes[i];
        parteValores += QLatin1Char(',') + v.textoSql();
        acrescentaParametros(v, parametros);
    }
    const QString sql = parteNomes + parteValores + QLatin1Char(')');
    estado().ultimaInstrucao = sql;
    // Logged before it runs, so an insert that fails or is given up is in the log too; update and
    // delete are logged only after success.
    GravaLogConsulta(sql);
    return executaEscrita(loja, sql, parametros, QStringLiteral("Executa_Insert"));
}

bool Executa_Update(const QString& tabela, const QStringList& nomes, const QList<ValorSql>& valores,
                    const QString& condicao, bool loja, const QVariantList& parametros) {
    if (nomes.isEmpty()) {
        TrataErro(Falha{CodigoFalha::Sintaxe, QStringLiteral("Nenhuma coluna informada para ") + tabela,
                        QStringLiteral("Executa_Update"), {}},
                  true, false);
        return false;
    }
    QString sql = QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ");
    QVariantList todos;
    for (int i = 0; i < nomes.size(); ++i) {
        // Unlike the insert, every named column is written, because an update must be able to
        // blank a field. Names A and B with the single value 1 give "A = ?,B = NULL".
        const ValorSql v = valores.value(i);
        if (i > 0)
            sql += QLatin1Char(',');
        sql += nomes[i] + QStringLiteral(" = ") + v.textoSql();
        acrescentaParametros(v, todos);
    }
    // A blank condition leaves out the Where, and the update then covers the whole table.
    if (!condicao.trimmed().isEmpty())
        sql += QStringLiteral(" Where ") + condicao;
    // The condition's values come last because its placeholders stand after those of the SET part.
    todos << parametros;
    estado().ultimaInstrucao = sql;
    if (!executaEscrita(loja, sql, todos, QStringLiteral("Executa_Update")))
        return false;
    GravaLogConsulta(sql);
    return true;
}

// Makes a single attempt and reports with a warning, without the Repeat of the other writes. Any
// non-zero `loja` means the store. A blank condition deletes every row of the table.
bool Executa_Delete(const QString& tabela, const QString& condicao, qint32 loja, const QVariantList& parametros) {
    QString sql = QStringLiteral("DELETE FROM ") + tabela;
    if (!condicao.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + condicao;
    estado().ultimaInstrucao = sql;
    Falha falha;
    if (roda(conexaoPor(loja != 0), sql, parametros, nullptr, falha, QStringLiteral("Executa_Delete"))) {
        GravaLogConsulta(sql);
        return true;
    }
    // Rows still referenced elsewhere (integrity constraint violation): the
    // SQLSTATE says so; a lost connection is not reported as one.
    if (falha.sqlState.startsWith(QLatin1String("23")))
        MsgAdvertencia(QStringLiteral("O Registro não pode ser excluido, pois está relacionado com outra tabela."));
    else
        MsgAdvertencia(QStringLiteral("Erro ao excluir registro.\rErro ") + textoCodigo(falha) +
                       QStringLiteral(" - ") + falha.texto);
    return false;
}

QVariant BuscaValorCampo(const QString& tabela, const QString& coluna, const QString& condicao,
                         const QVariantList& parametros) {
    // "TOP n" written by callers in front of the column becomes the dialect's
    // own row limit.
    static const QRegularExpression top(QStringLiteral("^\\s*top\\s+(\\d+)\\s+"),
                                        QRegularExpression::CaseInsensitiveOption);
    // For "TOP 1 NM_FANT" the match takes "TOP 1 " off the front, leaving NM_FANT as the
    // expression and 1 as the limit. Without that prefix the column is used whole and the limit
    // stays 0.
    QString expressao = coluna;
    int limite = 0;
    if (const auto m = top.match(coluna); m.hasMatch()) {
        limite = m.captured(1).toInt();
        expressao = coluna.mid(m.capturedLength());
    }
    const QString sql = dialetoCentral().select(expressao, tabela, condicao, QString(), limite);
    estado().ultimaInstrucao = sql;
    ResultadoSql r;
    Falha falha;
    // Goes directly to roda, without the time-out handling and the reopening that Executa_Select
    // does.
    if (!roda(conexaoCentral(), sql, parametros, &r, falha, QStringLiteral("BuscaValorCampo"))) {
        MsgAdvertencia(QStringLiteral("Erro ao buscar valor do campo ") + coluna + QStringLiteral(" na tabela ") +
                       tabela + QStringLiteral(".\rErro ") + textoCodigo(falha) + QStringLiteral(" - ") +
                       falha.texto);
        return {};
    }
    GravaLogConsulta(sql);
    // Returns the first column of the first row. No row, a null and a failure all give an invalid
    // QVariant; only the failure has shown a warning.
    if (r.next() && !r.isNull(0))
        return r.value(0);
    return {};
}

qint32 ProximoCodigo(const QString& tabela, const QString& coluna, const QString& condicao, bool loja,
                     const QVariantList& parametros, Falha* falha) {
    // The next code is the highest existing one plus 1, within the given condition. No window is
    // shown on failure: the result is 0, which is never a valid code here, and the reason goes to
    // *falha when the caller passed one.
    QString sql = QStringLiteral("SELECT Max(") + coluna + QStringLiteral(") as UltCod FROM ") + tabela;
    if (!condicao.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + condicao;
    estado().ultimaInstrucao = sql;
    ResultadoSql r;
    Falha f;
    if (!roda(conexaoPor(loja), sql, parametros, &r, f, QStringLiteral("ProximoCodigo"))) {
        if (falha)
            *falha = f;
        return 0;
    }
    // Max over no rows returns one row holding a null, so numbering starts at 1.
    if (!r.next() || r.isNull(QStringLiteral("UltCod")))
        return 1;
    // exact read: integers, or NUMERIC as text ("41" or "41.000")
    bool ok = false;
    const QString texto = r.value(QStringLiteral("UltCod")).toString().trimmed();
    // Only the part before the decimal point is converted: "41.000" gives 41 and the next code 42.
    qint64 ultimo = texto.section(QLatin1Char('.'), 0, 0).toLongLong(&ok);
    // The highest qint32, 2147483647, is refused as well, because adding 1 to it would overflow.
    if (!ok || ultimo >= std::numeric_limits<qint32>::max()) {
        if (falha)
            *falha = Falha{CodigoFalha::ForaDeFaixa,
                           QStringLiteral("Código fora da faixa em ") + tabela + QStringLiteral(": ") + texto,
                           QStringLiteral("ProximoCodigo"), {}};
        return 0;
    }
    // A negative maximum counts as 0, so the next code is then 1.
    return qint32(qMax<qint64>(ultimo, 0) + 1);
}

// ---------------------------------------------------------------------------
// lists and combos

namespace {

// The column order is what preencheLista relies on: the displayed text first, the code second when
// there is one. `inicio` must end with a blank, since the column name is joined straight to it.
QString selectLista(const QString& inicio, const QString& tabela, const QString& colunaExibe,
                    const QString& colunaDado, const QString& condicao, const QString& ordenacao) {
    QString sql = inicio + colunaExibe;
    if (!colunaDado.trimmed().isEmpty())
        sql += QLatin1Char(',') + colunaDado;
    sql += QStringLiteral(" From ") + tabela;
    if (!condicao.trimmed().isEmpty())
        sql += QStringLiteral(" Where ") + condicao;
    if (!ordenacao.trimmed().isEmpty())
        sql += QStringLiteral(" Order By ") + ordenacao;
    return sql;
}

void preencheLista(QListWidget* lista, const ResultadoSql& r, bool comDado, bool selecionado,
                   const std::function<QString(const QString&)>& texto) {
    for (const QVariantList& linha : r.linhas()) {
        // Giving the list to the constructor adds the item at once; the selection below only works
        // on an item that already belongs to a list.
        auto* item = new QListWidgetItem(texto(linha.value(0).toString()), lista);
        // The code is stored as an integer, so a value that is not a number becomes 0.
        // ListaSelecionados reads it back from the same role.
        if (comDado)
            item->setData(Qt::UserRole, linha.value(1).toInt());
        if (ListaDeMarcar(lista))
            MarcaItem(item, selecionado); // a check-style list ticks
        else
            item->setSelected(selecionado);
    }
}

} // namespace

void CarregaLista(QListWidget* lista, const QString& tabela, const QString& colunaExibe, const QString& colunaDado,
                  const QString& condicao, const QString& ordenacao, bool selecionado, bool simples,
                  bool nomeProprio, const QVariantList& parametros) {
    if (!lista)
        return;
    lista->clear();
    // DISTINCT applies to text and code together: the same text under two codes stays as two
    // entries. With it, databases such as PostgreSQL accept ordering only by columns that are
    // selected; `simples` lifts that restriction.
    const QString sql = selectLista(simples ? QStringLiteral("Select ") : QStringLiteral("Select DISTINCT "), tabela,
                                    colunaExibe, colunaDado, condicao, ordenacao);
    estado().ultimaInstrucao = sql;
    ResultadoSql r;
    Falha falha;
    if (!roda(conexaoCentral(), sql, parametros, &r, falha, QStringLiteral("CarregaLista"))) {
        TrataErro(falha, true, false);
        return;
    }
    GravaLogConsulta(sql);
    // Texts are trimmed and shown either as proper names or in capitals; the codes are not
    // affected.
    preencheLista(lista, r, !colunaDado.trimmed().isEmpty(), selecionado, [nomeProprio](const QString& t) {
        return nomeProprio ? NomeProprio(t.trimmed()) : t.trimmed().toUpper();
    });
    // Making the first entry current runs the window's own handling once,
    // without touching which entries are selected.
    if (lista->count() > 0)
        lista->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

// The plain variant: texts appear exactly as stored, repeated rows are kept, no entry is made
// current and the statement is not logged.
void CarregaListaSimples(QListWidget* lista, const QString& tabela, const QString& colunaExibe,
                         const QString& colunaDado, const QString& condicao, const QString& ordenacao,
                         bool selecionado, const QVariantList& parametros) {
    if (!lista)
        return;
    lista->clear();
    const QString sql =
        selectLista(QStringLiteral("Select  "), tabela, colunaExibe, colunaDado, condicao, ordenacao);
    estado().ultimaInstrucao = sql;
    ResultadoSql r;
    Falha falha;
    if (!roda(conexaoCentral(), sql, parametros, &r, falha, QStringLiteral("CarregaListaSimples"))) {
        TrataErro(falha, true, false);
        return;
    }
    preencheLista(lista, r, !colunaDado.trimmed().isEmpty(), selecionado, [](const QString& t) { return t; });
}

// Builds the code list for an SQL IN condition: entries 3 and 7 marked give "(3,7)", or "3,7"
// without parentheses.
QString ListaSelecionados(const QListWidget* lista, bool semParenteses) {
    if (!lista)
        return {};
    QStringList codigos;
    for (int i = 0; i < lista->count(); ++i) {
        const QListWidgetItem* item = lista->item(i);
        // check-box lists mark by ticking
        const bool marcado = item->isSelected() ||
                             ((item->flags() & Qt::ItemIsUserCheckable) && item->checkState() == Qt::Checked);
        if (marcado)
            codigos << QString::number(item->data(Qt::UserRole).toInt());
    }
    // Nothing marked gives an empty text, not "()", which would be invalid SQL; callers have to
    // handle that case before building a condition.
    if (codigos.isEmpty())
        return {};
    const QString junto = codigos.join(QLatin1Char(','));
    return semParenteses ? junto : QLatin1Char('(') + junto + QLatin1Char(')');
}

void CarregaDataCombo(QComboBox* combo, const QString& tabelas, const QString& colunas, const QString& condicao,
                      const QString& ordenacao, const QVariantList& parametros) {
    if (!combo)
        return;
    // Emptied before the read, so the combo does not keep old entries when the select fails or
    // finds nothing.
    combo->clear();
    ResultadoSql r;
    if (!Executa_Select(r, tabelas, colunas, condicao, ordenacao, false, false, QString(), false,
                        ConexaoEscolhaCentral, parametros))
        return;
    for (const QVariantList& linha : r.linhas()) {
        // The first column is the visible text and the second, if there is one, the entry's data.
        // The complete row is stored under PapelLinhaCombo, so further columns can be used without
        // another select.
        combo->addItem(linha.value(0).toString(), r.colunas() > 1 ? linha.value(1) : QVariant());
        combo->setItemData(combo->count() - 1, linha, PapelLinhaCombo);
    }
}

QString DescricaoFilial(quint8 tipo, qint32 cdFilial, bool* executado) {
    const qint32 filial = cdFilial == 0 ? estado().cdFilial : cdFilial;
    ResultadoSql r;
    Executa_Select(r, QStringLiteral("PRC_FILIAL"),
                   QStringLiteral("PRC_FILIAL.RZ_FILIAL, PRC_FILIAL.NM_FANT, PRC_FILIAL.TEL"),
                   QStringLiteral("PRC_FILIAL.CD_EMP = 1 And PRC_FILIAL.CD_FILIAL = ?"), QString(), false, false,
                   QString(), false, ConexaoEscolhaCentral, {filial});
    // An empty description can mean a failed read or a branch that does not exist; *executado is
    // true only in the second case.
    const bool leu = r.executado();
    if (executado)
        *executado = leu;
    if (!leu || !r.next())
        return {};
    // Type 0 joins the first column with the telephone, type 3 gives the first column alone, and
    // every other type gives NM_FANT.
    switch (tipo) {
    case 0:
        return r.value(0).toString() + QStringLiteral(" - FONE: ") + r.value(2).toString();
    case 3:
        return r.value(0).toString();
    default:
        return r.value(1).toString();
    }
}

// ---------------------------------------------------------------------------
// server date and time

namespace {

bool textoEmBranco(const QVariant& v) {
    return v.metaType().id() == QMetaType::QString && v.toString().trimmed().isEmpty();
}

QDate converteData(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QDateTime:
        return v.toDateTime().date();
    default:
        break;
    }
    const QString t = v.toString().trimmed();
    // The day-first form is tried first, so "03/04/2024" is the 3rd of April. fromString must
    // match the whole text, which is why the forms with a time are listed separately.
    for (const char* formato : {"dd/MM/yyyy", "yyyy-MM-dd", "dd/MM/yyyy HH:mm:ss", "yyyy-MM-dd HH:mm:ss",
                                "yyyy-MM-ddTHH:mm:ss"}) {
        const QString f = QString::fromLatin1(formato);
        if (f.contains(QLatin1Char('H'))) {
            const QDateTime m = QDateTime::fromString(t, f);
            if (m.isValid())
                return m.date();
        } else {
            const QDate d = QDate::fromString(t, f);
            if (d.isValid())
                return d;
        }
    }
    return {};
}

// A time of day (on the workstation's date) or a full moment.
QDateTime converteHora(const QVariant& v) {
    // A time without a date gets today's date from agora(): "14:30" becomes today at 14:30. A text
    // that fits no form gives an invalid QDateTime, which HoraServidor refuses.
    const QDate hoje = agora().date();
    switch (v.metaType().id()) {
    case QMetaType::QTime:
        return v.toTime().isValid() ? QDateTime(hoje, v.toTime()) : QDateTime();
    case QMetaType::QDateTime:
        return v.toDateTime();
    default:
        break;
    }
    const QString t = v.toString().trimmed();
    for (const char* formato : {"HH:mm:ss", "HH:mm"}) {
        const QTime h = QTime::fromString(t, QString::fromLatin1(formato));
        if (h.isValid())
            return QDateTime(hoje, h);
    }
    for (const char* formato : {"yyyy-MM-dd HH:mm:ss", "dd/MM/yyyy HH:mm:ss", "yyyy-MM-ddTHH:mm:ss"}) {
        const QDateTime m = QDateTime::fromString(t, QString::fromLatin1(formato));
        if (m.isValid())
            return m;
    }
    return {};
}

// The date read from the server, as plain text in the regional form.
QString textoBruto(const QVariant& lido) {
    switch (lido.metaType().id()) {
    case QMetaType::QDateTime:
        return lido.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case QMetaType::QDate:
        return lido.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    default:
        return lido.toString();
    }
}

// Handles a refused value in one place: marks the failure, shows the error window and returns the
// empty text that the caller passes on as its own result.
QString recusa(const QString& texto, const QString& origem, bool* ok) {
    if (ok)
        *ok = false;
    TrataErro(Falha{CodigoFalha::DadosUsuario, texto, origem, {}}, true, false);
    return {};
}

} // namespace

// Gives a date as a literal of the central dialect, or as dd/MM/yyyy when `bruto`. An empty result
// alone is ambiguous: *ok is false for a failed server read or a refused date, and true for a date
// that was given empty.
QString DataServidor(const std::optional<QVariant>& data, bool bruto, bool* ok) {
    if (ok)
        *ok = true;
    const Dialeto& d = dialetoCentral();
    // A dialect without an instruction for the date takes the workstation's date instead.
    const bool servidor = !d.instrucaoDataServidor().isEmpty();
    // Without a date the server's (or, where the kind has no reading, the
    // workstation's) today; an empty text means the same where the
    // workstation's date serves.
    const bool hoje = !data.has_value() || (!servidor && textoEmBranco(*data));
    if (hoje) {
        if (servidor) {
            ResultadoSql r;
            if (!ExecutaConsulta(r, d.instrucaoDataServidor()) || !r.next()) {
                if (ok)
                    *ok = false;
                return {};
            }
            const QVariant lido = r.value(0);
            if (bruto)
                return textoBruto(lido);
            const QDate dia = d.dataLida(lido);
            return dia.isValid() ? d.literalData(dia) : QString();
        }
        const QDate dia = agora().date();
        return bruto ? dia.toString(QStringLiteral("dd/MM/yyyy")) : d.literalData(dia);
    }
    // A null value ends here under any dialect; a blank text does so only where the server
    // supplies the date, since otherwise it was already taken as today.
    if (data->isNull() || textoEmBranco(*data))
        return {};
    const QDate dia = converteData(*data);
    if (!dia.isValid())
        return recusa(QStringLiteral("Data inválida: ") + data->toString(), QStringLiteral("DataServidor"), ok);
    // Some dialects require their literal for a given date even when the raw form was asked for.
    if (bruto && !d.literalSempreComDataInformada())
        return dia.toString(QStringLiteral("dd/MM/yyyy"));
    return d.literalData(dia);
}

// Always returns a usable day. If the server's reading fails, the workstation's day is returned
// with *ok false; where the dialect has no reading, the same day comes back with *ok true.
QDate DiaServidor(bool* ok) {
    if (ok)
        *ok = true;
    const Dialeto& d = dialetoCentral();
    const QString instrucao = d.instrucaoDataServidor();
    if (instrucao.isEmpty())
        return agora().date();
    ResultadoSql r;
    if (ExecutaConsulta(r, instrucao) && r.next()) {
        const QDate dia = d.dataLida(r.value(0));
        if (dia.isValid())
            return dia;
    }
    if (ok)
        *ok = false;
    return agora().date();
}

QString HoraServidor(const std::optional<QVariant>& hora, bool bruto, bool* ok) {
    if (ok)
        *ok = true;
    const Dialeto& d = dialetoCentral();
    // A null or blank time counts as not given, so it yields the current time instead of an error.
    const bool informada = hora.has_value() && !hora->isNull() && !textoEmBranco(*hora);
    if (!informada && !d.instrucaoHoraServidor().isEmpty()) {
        ResultadoSql r;
        if (!ExecutaConsulta(r, d.instrucaoHoraServidor())) {
            if (ok)
                *ok = false;
            return {};
        }
        // ExecutaConsulta returned true, so there is a row, but the position still stands before
        // it; without this step the value would be empty.
        r.next();
        return d.literalHoraLida(r.value(0).toString());
    }
    // Reached with a time that was given, or for a dialect without an instruction for the time,
    // where the workstation's clock serves.
    QDateTime momento = agora();
    if (informada) {
        momento = converteHora(*hora);
        if (!momento.isValid())
            return recusa(QStringLiteral("Hora inválida: ") + hora->toString(), QStringLiteral("HoraServidor"), ok);
    }
    return d.literalHora(momento, informada, bruto);
}

// ---------------------------------------------------------------------------
// statement log

namespace {
// The leading number of a text, as the configuration file's readers take it
// ("1", " 1 ", "1 ; on" are all 1).
int valorNumerico(const QString& texto) {
    static const QRegularExpression numero(QStringLiteral("^\\s*([-+]?\\d+)"));
    // A text that does not start with a number gives 0, and so does a missing key;
    // GravaLogConsulta takes both as log switched off.
    const auto m = numero.match(texto);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}
} // namespace

QString PastaLogs() {
    const QString programa = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    const QFileInfo logs(programa + QStringLiteral("/Logs"));
    // An existing Logs folder must itself be writable. If there is none, the program's folder must
    // be, so that Logs can be created in it. Otherwise the logs go to the user's state folder, by
    // default .local/state/tarimo/Logs under the home folder.
    if (logs.isDir() ? logs.isWritable() : QFileInfo(programa).isWritable())
        return logs.absoluteFilePath();
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is ignored, since it would make the place depend on the folder the
    // program was started from.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/tarimo/Logs");
}

QString ArquivoLogConsulta() {
    // One file per program title and day: the title Caixa on 5 March 2024 gives
    // "Tarimo-Caixa-05032024.log".
    return PastaLogs() + QStringLiteral("/Tarimo-") + estado().tituloPrograma + QLatin1Char('-') +
           agora().date().toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".log");
}

void GravaLogConsulta(const QString& instrucao) {
    // The setting is read from the file at every call, so switching the log on or off takes effect
    // without a restart.
    if (valorNumerico(LeIni(QStringLiteral("Outros Parametros"), QStringLiteral("Gerar Log Consulta"),
                            estado().caminhoIni)) == 0)
        return;
    // A log failure is shown to the user but not returned, so it does not change the result of the
    // statement being logged.
    const auto falhou = [](int codigo, const QString& texto) {
        MsgInconsistencia(QStringLiteral("Erro ao registrar o log do Sistema.\r\nErro : ") + QString::number(codigo) +
                          QLatin1Char('-') + texto);
    };
    if (!QDir().mkpath(PastaLogs())) {
        falhou(QFileDevice::OpenError, QStringLiteral("Não foi possível criar a pasta ") + PastaLogs() +
                                           QStringLiteral(": ") + MotivoArquivo(PastaLogs(), QString(), true));
        return;
    }
    const QDateTime momento = agora();
    // The log holds the statements' values: 0600, never through a link.
    QFile arquivo;
    QString motivo;
    if (!AbreRegistroParaAcrescentar(arquivo, ArquivoLogConsulta(), &motivo)) {
        falhou(QFileDevice::OpenError, motivo);
        return;
    }
    const QString linhas = QString(100, QLatin1Char('-')) + QStringLiteral("\r\n") +
                           momento.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" - ") +
                           instrucao + QStringLiteral("\r\n");
    // The flush is part of the test because QFile buffers what it writes: a full disk may only
    // show up when the buffer goes out.
    if (arquivo.write(linhas.toUtf8()) < 0 || !arquivo.flush())
        falhou(arquivo.error(), arquivo.fileName() + QStringLiteral(": ") + MotivoArquivo(arquivo, true));
    arquivo.close();
}

} // namespace tarimo
