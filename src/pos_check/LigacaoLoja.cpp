/*
 * Finds out how to reach a store's PostgreSQL server and opens, tests or closes the connection to
 * it. The parameters come as key and value rows from the central database, gathered into
 * ParametrosLoja, and MontaStringsConexaoLoja turns them into ODBC strings. ConectaBancoLoja opens
 * the shared store connection and reports a failure in a dialog, while ProvaConexaoLoja tries a
 * private one on its own thread and shows nothing. Both judge errors through ClassificaFalhaLoja,
 * whose title doubles as the kind of failure. The last failure of ConectaBancoLoja is kept per
 * thread for UltimaFalhaLoja.
 */
#include "pos_check/LigacaoLoja.h"

#include <QMutex>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <memory>
#include <thread>

#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/dados/Dados.h"
#include "core/interface/Dialogos.h"
#include "core/configuracao/Estado.h"
#include "core/configuracao/TemposLoja.h"
#include "core/erros/Falha.h"

namespace tarimo {

namespace {

// These names appear a second time as literals in FiltroChaves; a further key has to be added
// here, in that filter and in tomaValor, or its rows are never read or are dropped.
const QString ChaveServidor = QStringLiteral("IP_SERV_BD");
const QString ChaveBanco = QStringLiteral("BASE_SERV_BD");
const QString ChaveUsuario = QStringLiteral("USER_SERV_BD");
const QString ChaveSenha = QStringLiteral("PASS_SERV_BD");
const QString ChavePorta = QStringLiteral("PORT_SERV_BD");

// Fixed text: the five keys are constants of the program, upper-cased on both
// sides so that a key stored in lower case is found.
const QString ColunasConfig =
    QStringLiteral("PRC_FILIAL.CD_FILIAL, PRC_FILIAL.NM_FANT, PRC_FILIAL_CONFIG.CD_CHAVE, PRC_FILIAL_CONFIG.VALOR");
// Being an inner join, it gives no row for a branch that has none of the five keys.
const QString TabelasConfig =
    QStringLiteral("PRC_FILIAL INNER JOIN PRC_FILIAL_CONFIG ON PRC_FILIAL.CD_EMP = PRC_FILIAL_CONFIG.CD_EMP "
                   "AND PRC_FILIAL.CD_FILIAL = PRC_FILIAL_CONFIG.CD_FILIAL");
const QString FiltroChaves = QStringLiteral(
    "UPPER(PRC_FILIAL_CONFIG.CD_CHAVE) IN ('IP_SERV_BD', 'BASE_SERV_BD', 'USER_SERV_BD', 'PASS_SERV_BD', "
    "'PORT_SERV_BD')");

// Stores one row in the field its key stands for. Unknown keys are ignored, and when a key occurs
// twice, say in different case, the later row wins.
void tomaValor(ParametrosLoja& p, const QString& chave, const QString& valor) {
    const QString c = chave.trimmed().toUpper();
    if (c == ChaveServidor)
        p.servidor = valor;
    else if (c == ChaveBanco)
        p.banco = valor;
    else if (c == ChaveUsuario)
        p.usuario = valor;
    else if (c == ChaveSenha)
        p.senha = valor;
    else if (c == ChavePorta)
        p.portaTexto = valor;
}

thread_local MensagemFalhaLoja ultimaFalha; // each batch worker has its own

} // namespace

// The port is left out on purpose of the test: porta() has a default for it, while the other four
// have none.
bool ParametrosLoja::completos() const {
    return !servidor.isEmpty() && !usuario.isEmpty() && !senha.isEmpty() && !banco.isEmpty();
}

// Blank text, letters, 0 or 70000 all give PortaLojaPadrao; " 5433 " is trimmed and gives 5433.
qint32 ParametrosLoja::porta() const {
    bool ok = false;
    const qint32 p = portaTexto.trimmed().toInt(&ok);
    return ok && p > 0 && p <= 65535 ? p : PortaLojaPadrao;
}

// When the select returns false, the result carries only the branch number and encontrada stays
// false. A found branch may still lack keys, whose fields remain empty, so completos() is a
// separate question.
ParametrosLoja LeParametrosLoja(qint32 cdFilial) {
    ParametrosLoja p;
    p.cdFilial = cdFilial;
    ResultadoSql r;
    if (!Executa_Select(r, TabelasConfig, ColunasConfig,
                        QStringLiteral("PRC_FILIAL.CD_EMP = 1 AND PRC_FILIAL.CD_FILIAL = ? AND ") + FiltroChaves,
                        QStringLiteral("PRC_FILIAL.CD_FILIAL"), false, false, QString(), false, ConexaoEscolhaCentral,
                        {cdFilial}))
        return p;
    p.encontrada = true;
    while (r.next()) {
        p.nmFant = r.value(1).toString();
        tomaValor(p, r.value(2).toString(), r.value(3).toString());
    }
    return p;
}

// Builds one entry per branch from rows that hold one key each. It compares a row only with the
// last entry, which works because the select is ordered by branch: rows 3, 3, 5 give two entries,
// whereas 3, 5, 3 would give three.
QList<ParametrosLoja> LeParametrosTodasLojas(bool* ok) {
    QList<ParametrosLoja> lista;
    ResultadoSql r;
    const bool leu =
        Executa_Select(r, TabelasConfig, ColunasConfig, QStringLiteral("PRC_FILIAL.CD_EMP = 1 AND ") + FiltroChaves,
                       QStringLiteral("PRC_FILIAL.CD_FILIAL"));
    // A select that returned false but reports itself as executed still counts as read, so an
    // empty list with ok true is a valid answer.
    if (ok)
        *ok = leu || r.executado();
    while (r.next()) {
        const qint32 filial = r.value(0).toInt();
        if (lista.isEmpty() || lista.last().cdFilial != filial) {
            ParametrosLoja p;
            p.cdFilial = filial;
            p.encontrada = true;
            p.nmFant = r.value(1).toString();
            lista << p;
        }
        tomaValor(lista.last(), r.value(2).toString(), r.value(3).toString());
    }
    return lista;
}

// Gives two spellings of the same connection that differ in the password alone. In chaves it is
// braced with each "}" doubled, so a}b becomes {a}}b}; simples holds it bare, or stays empty when
// it contains ";", "{" or "}". The password comes last in both.
StringsConexaoLoja MontaStringsConexaoLoja(const QString& servidor, const QString& usuario, const QString& senha,
                                           const QString& banco, qint32 porta) {
    const QString inicio = QStringLiteral("driver={PostgreSQL ANSI};server=") + ValorOdbc(servidor) +
                           QStringLiteral(";uid=") + ValorOdbc(usuario) + QStringLiteral(";database=") +
                           ValorOdbc(banco) + QStringLiteral(";Port=") + QString::number(porta) +
                           QStringLiteral(";Pwd=");
    QString escapada = senha;
    escapada.replace(QLatin1Char('}'), QStringLiteral("}}"));
    StringsConexaoLoja s;
    s.chaves = inicio + QLatin1Char('{') + escapada + QLatin1Char('}');
    // A bare password holding ";", "{" or "}" would be read as more keywords.
    const bool nua =
        !senha.contains(QLatin1Char(';')) && !senha.contains(QLatin1Char('{')) && !senha.contains(QLatin1Char('}'));
    if (nua)
        s.simples = inicio + senha;
    return s;
}

// Returns the string with the value of each Pwd keyword replaced by four asterisks and the rest
// unchanged: "uid=x;Pwd={a;b}" becomes "uid=x;Pwd=****".
QString OcultaSenha(const QString& stringConexao) {
    // Walked keyword by keyword: a braced value (server, or the password
    // itself) may hold ";Pwd=", so a plain search could leave the password.
    QString saida;
    int i = 0;
    const int n = int(stringConexao.size());
    while (i < n) {
        const int igual = int(stringConexao.indexOf(QLatin1Char('='), i));
        if (igual < 0) {
            saida += stringConexao.mid(i);
            break;
        }
        const QString chave = stringConexao.mid(i, igual - i);
        int fim = igual + 1;
        // Inside braces a ";" belongs to the value, and "}}" is an escaped brace that does not end
        // it. A single "}" does; without one the value runs to the end of the string.
        if (fim < n && stringConexao[fim] == QLatin1Char('{')) {
            ++fim;
            while (fim < n) {
                if (stringConexao[fim] == QLatin1Char('}')) {
                    if (fim + 1 < n && stringConexao[fim + 1] == QLatin1Char('}')) {
                        fim += 2;
                        continue;
                    }
                    ++fim;
                    break;
                }
                ++fim;
            }
        }
        const int pv = int(stringConexao.indexOf(QLatin1Char(';'), fim));
        fim = pv < 0 ? n : pv;
        saida += chave + QLatin1Char('=');
        // The keyword is compared without case or surrounding blanks, so " PWD" is hidden too.
        saida += chave.trimmed().compare(QLatin1String("pwd"), Qt::CaseInsensitive) == 0
                     ? QStringLiteral("****")
                     : stringConexao.mid(igual + 1, fim - igual - 1);
        if (pv >= 0)
            saida += QLatin1Char(';');
        i = fim + 1;
    }
    return saida;
}

// Takes the first group that matches, by SQLSTATE or by message text. Authentication comes before
// the connection group, so a refused login reported under 08001 is still recognised as one.
// Callers compare the title with TituloErroLogin, so that title is part of the logic and not just
// wording.
MensagemFalhaLoja ClassificaFalhaLoja(const QString& descricao, const QString& sqlState) {
    const QString d = descricao;
    const QString s = sqlState.trimmed().toUpper();
    auto tem = [&](const char* texto) { return d.contains(QLatin1String(texto), Qt::CaseInsensitive); };
    static const QRegularExpression bancoInexistente(QStringLiteral("database \".*\" does not exist"),
                                                     QRegularExpression::CaseInsensitiveOption);

    if (s == QLatin1String("28P01") || s == QLatin1String("28000") || tem("password authentication failed") ||
        tem("no pg_hba.conf entry") || (tem("role \"") && tem("does not exist")))
        return {TituloErroLogin, QStringLiteral("Falha de autenticação: usuário ou senha inválidos.")};
    if (tem("could not connect to server") || tem("connection refused") || tem("timeout expired") || tem("timed out") ||
        tem("could not translate host name") || tem("no route to host") || tem("network is unreachable") ||
        s == QLatin1String("08001"))
        return {QStringLiteral("Erro de Conexão"),
                QStringLiteral("Não foi possível conectar ao servidor PostgreSQL.\r\nVerifique IP, porta e serviço.")};
    if (s == QLatin1String("3D000") || tem("FATAL:  database") || d.contains(bancoInexistente))
        return {QStringLiteral("Erro de Banco"), QStringLiteral("Banco de dados não encontrado ou indisponível.")};
    return {QStringLiteral("Erro"), QStringLiteral("Erro ao conectar ao banco:\r\n") + descricao};
}

// Tries the braced form, then perhaps the bare one, and returns true with the shared connection
// open. When both fail, the message shown is that of the last attempt.
bool ConectaBancoLoja(const QString& servidor, const QString& usuario, const QString& senha, const QString& banco,
                      qint32 porta) {
    // Cleared first, so that after a success UltimaFalhaLoja does not return an older failure.
    ultimaFalha = {};
    const StringsConexaoLoja formas = MontaStringsConexaoLoja(servidor, usuario, senha, banco, porta);
    QString descricao;
    QString sqlState;
    {
        // The handle has to go out of scope before removeDatabase below, because Qt expects no
        // live copy of a connection that is being removed.
        QSqlDatabase loja = conexaoLoja();
        if (loja.isOpen())
            loja.close();
        for (const QString& forma : {formas.chaves, formas.simples}) {
            if (forma.isEmpty())
                continue;
            // The bare form only answers a password the braces could not
            // carry: worth a second try after an authentication failure only,
            // never after a store that did not answer.
            if (forma == formas.simples && !descricao.isEmpty() &&
                ClassificaFalhaLoja(descricao, sqlState).titulo != TituloErroLogin)
                break;
            estado().stringConexao = OcultaSenha(forma);
            loja.setDatabaseName(forma + OpcoesDriverLoja());
            // The login already stands in the connection string; user and password left on the
            // object from elsewhere must not be added to it.
            loja.setUserName(QString());
            loja.setPassword(QString());
            if (loja.open() && loja.isOpen()) {
                // The options above started the session under the store's time-out.
                InformaTempoLimite(loja, TempoInstrucaoLoja());
                return true;
            }
            const QSqlError erro = loja.lastError();
            descricao = erro.text();
            sqlState = sqlStateDe(erro);
            loja.close();
        }
        // The string with the password stays only in the shared state's
        // hidden form; the object is released below.
        loja.setDatabaseName(QString());
    }
    QSqlDatabase::removeDatabase(nomeConexaoLoja());
    ultimaFalha = ClassificaFalhaLoja(descricao, sqlState);
    dialogos().mensagem(ultimaFalha.titulo, ultimaFalha.texto, Icone::Erro);
    return false;
}

// Tells whether the store's server answers, without blocking the caller for the whole attempt. A
// refused login counts as Respondeu, since a server had to be there to refuse it. falha may be
// null and is filled for NaoRespondeu only.
ProvaLoja ProvaConexaoLoja(const ParametrosLoja& p, const std::function<bool()>& espera, MensagemFalhaLoja* falha) {
    struct Prova {
        QMutex trava;
        bool terminou = false;
        bool abriu = false;
        QString descricao, sqlState;
    };
    // Shared ownership lets the caller leave on a cancel while the detached worker finishes later
    // and still has somewhere to write.
    auto prova = std::make_shared<Prova>();
    // Everything the trial needs is computed here: the worker reads no shared state.
    const QString texto = MontaStringsConexaoLoja(p.servidor, p.usuario, p.senha, p.banco, p.porta()).chaves +
                          OpcoesDriverLoja();
    // The address makes the name unique among running trials: the worker holds the object until it
    // ends, so no other trial can get the same address meanwhile.
    const QString nome = QStringLiteral("tarimo_prova_loja_%1").arg(quintptr(prova.get()));
    std::thread([prova, texto, nome] {
        bool abriu = false;
        QString descricao, sqlState;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), nome);
            db.setDatabaseName(texto);
            abriu = db.open();
            if (!abriu) {
                descricao = db.lastError().text();
                sqlState = sqlStateDe(db.lastError());
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(nome);
        // The lock is taken only now, after the slow part, so the polling caller is never held up
        // by the opening itself.
        QMutexLocker guarda(&prova->trava);
        prova->terminou = true;
        prova->abriu = abriu;
        prova->descricao = descricao;
        prova->sqlState = sqlState;
    }).detach();
    for (;;) {
        {
            QMutexLocker guarda(&prova->trava);
            if (prova->terminou) {
                if (prova->abriu)
                    return ProvaLoja::Respondeu;
                const MensagemFalhaLoja m = ClassificaFalhaLoja(prova->descricao, prova->sqlState);
                if (m.titulo == TituloErroLogin)
                    return ProvaLoja::Respondeu;
                if (falha)
                    *falha = m;
                return ProvaLoja::NaoRespondeu;
            }
        }
        // Called with the lock released, so the worker can deliver its result meanwhile. The loop
        // has no pause of its own: espera has to do the waiting, and its false ends the trial as
        // Cancelada.
        if (!espera())
            return ProvaLoja::Cancelada;
    }
}

// Closes the connection but keeps its name registered; a call without a connection does nothing.
void DesconectaBancoLoja() {
    if (QSqlDatabase::contains(nomeConexaoLoja())) {
        QSqlDatabase loja = conexaoLoja();
        if (loja.isOpen())
            loja.close();
    }
}

// The name is tested first because ConectaBancoLoja removes it after a failure.
bool LojaConectada() {
    return QSqlDatabase::contains(nomeConexaoLoja()) && conexaoLoja().isOpen();
}

MensagemFalhaLoja UltimaFalhaLoja() {
    return ultimaFalha;
}

} // namespace tarimo
