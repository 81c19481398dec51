#include "core/erros/TrataErro.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QStringList>
#include <sql.h>
#include <sqlext.h>

#include "core/configuracao/Conexoes.h"
#include "core/interface/Dialogos.h"
#include "core/erros/Encerramento.h"
#include "core/configuracao/Estado.h"
#include "core/interface/Mensagens.h"
#include "core/erros/MotivoSistema.h"
#include "core/interface/Relogio.h"

namespace tarimo {

namespace {

// Owns the installed window. It is null until janelaErro() or instalaJanelaErro() fills it.
std::unique_ptr<JanelaErro>& atual() {
    static std::unique_ptr<JanelaErro> j;
    return j;
}

// An empty part is kept by the join, so it becomes a blank line in the explanation.
QString linhas(std::initializer_list<const char*> partes) {
    QStringList l;
    for (const char* p : partes)
        l << QString::fromUtf8(p);
    return l.join(QStringLiteral("\r\n"));
}

// A failure of one of TrataErro's own steps: shown, and the next step runs.
void falhaGeral(const Falha& f) {
    CursorPadrao();
    dialogos().mensagem(QStringLiteral("Falha Geral"), QString::number(f.codigo) + QStringLiteral(" - ") + f.texto,
                        Icone::Erro);
}

// QODBC keeps an open transaction as auto-commit switched off; with auto-commit
// on there is nothing to roll back ("no transaction is active").
bool transacaoAberta(const QSqlDatabase& db) {
    if (db.driverName() != QLatin1String("QODBC"))
        return true; // let the driver say whether there is one
    const QVariant h = db.driver()->handle();
    // The size must match before the variant's bytes are read as a handle. When they can't be read
    // the answer is true, so the rollback is attempted and the driver decides.
    if (!h.isValid() || h.metaType().sizeOf() != sizeof(SQLHANDLE))
        return true;
    const SQLHANDLE hdbc = *static_cast<const SQLHANDLE*>(h.constData());
    SQLULEN autoCommit = SQL_AUTOCOMMIT_ON;
    if (!hdbc || !SQL_SUCCEEDED(SQLGetConnectAttr(hdbc, SQL_ATTR_AUTOCOMMIT, &autoCommit, 0, nullptr)))
        return true;
    return autoCommit == SQL_AUTOCOMMIT_OFF;
}

void desfazTransacaoCentral() {
    QSqlDatabase db = QSqlDatabase::database(nomeConexaoCentral(), false);
    if (!db.isOpen() || !transacaoAberta(db))
        return;
    // The server discarded the work with the session; the rollback cannot
    // reach it, and that is no failure of its own to show.
    if (ConexaoPerdida(db)) {
        if (!db.rollback() || transacaoAberta(db))
            FechaConexaoPerdida(db);
        return;
    }
    if (db.rollback())
        return;
    const Falha f = falhaDeSql(db, db.driverName());
    if (f.codigo != CodigoFalha::SemTransacao)
        falhaGeral(f);
}

} // namespace

namespace {
thread_local JanelaErro* janelaDaLinha = nullptr;
} // namespace

// The pointer is only borrowed: the window must outlive its use on this thread, and nullptr must
// be set on the same thread before it is destroyed.
void usaJanelaErroNestaLinha(JanelaErro* propria) { janelaDaLinha = propria; }

JanelaErro& janelaErro() {
    if (janelaDaLinha)
        return *janelaDaLinha;
    auto& j = atual();
    if (!j)
        j = janelaErroQt();
    return *j;
}

// The caller becomes the owner of the previous window, which is null if none existed yet.
// Installing null makes the next janelaErro() create the Qt window again.
std::unique_ptr<JanelaErro> instalaJanelaErro(std::unique_ptr<JanelaErro> nova) {
    auto anterior = std::move(atual());
    atual() = std::move(nova);
    return anterior;
}

QString ExplicacaoErro(qint32 codigo) {
    switch (codigo) {
    case 55:
        return linhas({"Código de Erro gerado pelo programa.", "Arquivo com abertura já realizada."});
    case 70:
        return linhas({"Código de Erro gerado pelo programa.", "", "Arquivo sendo usado, Por favor verifique"});
    case 94:
        return linhas({"Código de Erro gerado pelo programa.", "Campo no banco de dados se encontra nulo.",
                       "Clique no botão Detalhes para maiores informações."});
    case 481:
        return linhas({"Código de Erro gerado pelo programa.", "Arquivo Inválido, Verifique!!!",
                       "Clique no botão Detalhes para maiores informações."});
    case CodigoFalha::DadosUsuario:
        return linhas({"Erro gerado por inconsistência de dados informados pelo usuário.",
                       "Clique no botão Detalhes para maiores informações."});
    case CodigoFalha::Geral:
        return linhas(
            {"Código de Erro gerado pelo programa.", "", "Clique no botão Detalhes para maiores informações."});
    case CodigoFalha::Sintaxe:
        return linhas({"Código de Erro gerado pelo programa.", "Campo para pesquisa em branco",
                       "Caso não deseja efetuar pesquisa clique em cancelar",
                       "Clique no botão Detalhes para maiores informações."});
    case CodigoFalha::ForaDeFaixa:
        return linhas({"Código de Erro gerado pelo programa.", "Número muito extenso",
                       "Caso não deseja efetuar pesquisa clique em cancelar",
                       "Clique no botão Detalhes para maiores informações."});
    default:
        return linhas({" Erro não interpretado.", "  Clique no botão Detalhes para maiores informações."});
    }
}

namespace {

// Codes with an explanation of their own; any other falls to "não interpretado".
bool temExplicacao(qint32 codigo) {
    switch (codigo) {
    case 55:
    case 70:
    case 94:
    case 481:
    case CodigoFalha::DadosUsuario:
    case CodigoFalha::Geral:
    case CodigoFalha::Sintaxe:
    case CodigoFalha::ForaDeFaixa:
        return true;
    default:
        return false;
    }
}

// The first line of the main text for a failure the program understands
// although its code has no explanation: the cause recognised in a system's or
// driver's text, or the text of a failure the program raised itself (a code
// of its own, never a provider's negative one, with a text in its users'
// words). Empty when nothing is understood.
QString motivoPrincipal(qint32 codigo, const QString& texto, const QString& motivo) {
    if (!motivo.isEmpty())
        return QStringLiteral("Motivo: ") + motivo + QLatin1Char('.');
    if (codigo >= 0 && !texto.trimmed().isEmpty())
        return texto.trimmed();
    return {};
}

} // namespace

bool TrataErro(const Falha& falha, bool cancelar, bool repetir, bool rollback, bool* conexaoEscolhida,
               bool botaoConexao, const QString& nomeTela) {
    if (falha.codigo == CodigoFalha::NaoSuportado)
        return false;

    // the caller's failure is taken by value here; the caller starts clean
    const QString origem = falha.origem;
    const qint32 codigo = falha.codigo;
    const QString texto = falha.texto;

    CursorPadrao();

    DadosJanelaErro dados;
    dados.nomeTela = nomeTela.trimmed();
    dados.cancelarHabilitado = cancelar;
    dados.repetirHabilitado = repetir;
    dados.conexaoHabilitado = botaoConexao;

    if (rollback)
        desfazTransacaoCentral();

    dados.titulo = origem;
    dados.explicacao = ExplicacaoErro(codigo);
    // The driver's or system's own text is English: its cause is said in
    // Portuguese beside the explanation; the details keep the original.
    dados.motivo = MotivoBanco(texto);
    // An understood failure is never "não interpretado": its reason is the
    // main text, and the label beside it would only repeat it.
    if (!temExplicacao(codigo)) {
        const QString principal = motivoPrincipal(codigo, texto, dados.motivo);
        if (!principal.isEmpty()) {
            dados.explicacao = principal + QStringLiteral("\r\n") +
                               QStringLiteral("Clique no botão Detalhes para maiores informações.");
            dados.motivo.clear();
        }
    }
    dados.detalhes = QString::number(codigo) + QStringLiteral(" - ") + texto;
    dados.ultimaInstrucao = estado().ultimaInstrucao;
    if (codigo == CodigoFalha::DadosUsuario) {
        dados.abortarHabilitado = false;
        dados.expandida = true;
    }

    CedeInterface();
    CursorPadrao();

    estado().escolhaErro = QStringLiteral("CANCELAR");
    const QString escolha = janelaErro().mostra(dados);
    estado().escolhaErro = escolha;
    CedeInterface();

    if (escolha == QLatin1String("ABORTAR"))
        EncerraPrograma();
    if (escolha == QLatin1String("REPETIR")) {
        CursorEspera();
        // The step runs again on live connections: one lost since (or by)
        // the failure is opened again first.
        ReabreConexoesPerdidas();
        return true;
    }
    if (escolha == QLatin1String("CONEXAO")) {
        if (conexaoEscolhida)
            *conexaoEscolhida = true;
        return true;
    }
    return false;
}

} // namespace tarimo
