// Error capture through the error-window seam: which choices reach the caller,
// what the window is told to show, and the roll-back of the central connection.
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "core/configuracao/Conexoes.h"
#include "core/erros/Encerramento.h"
#include "core/configuracao/Estado.h"
#include "core/interface/Mensagens.h"
#include "core/erros/TrataErro.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// The defaults let a test name just the code. They resurface in the window data: the text ends the
// details line, as in "55 - falhou", and the origin becomes the title.
Falha falha(qint32 codigo, const QString& texto = QStringLiteral("falhou"),
            const QString& origem = QStringLiteral("Provedor")) {
    Falha f;
    f.codigo = codigo;
    f.texto = texto;
    f.origem = origem;
    return f;
}

// Qt returns null when no override cursor is set, so that state reads as the arrow. An explicit
// arrow override and no override at all therefore compare equal in the tests below.
Qt::CursorShape cursorAtual() {
    const QCursor* c = QGuiApplication::overrideCursor();
    return c ? c->shape() : Qt::ArrowCursor;
}

} // namespace

TEST(TrataErro, Codigo438VoltaFalsoSemJanela) {
    bool conexao = false;
    // The flags after the failure allow cancel, allow repeat and ask for a roll-back; then come
    // the connection output and the flag that enables the connection button. Everything is allowed
    // here and no choice is queued, so the false answer has to come before the window is reached.
    EXPECT_FALSE(TrataErro(falha(CodigoFalha::NaoSuportado), true, true, false, &conexao, true));
    EXPECT_TRUE(roteiroErro().mostradas.isEmpty());
    EXPECT_FALSE(conexao);
}

TEST(TrataErro, EscolhasDecidemAResposta) {
    struct Caso {
        QString escolha;
        bool resposta;
        bool conexao;
        Qt::CursorShape cursor;
    };
    // OUTRA is a choice with no meaning of its own, and it must be answered like a cancel. REPETIR
    // and CONEXAO both answer true; they differ in the output flag and in the cursor, since only a
    // repeat puts the hourglass back for the task that runs again.
    const QList<Caso> casos = {
        {QStringLiteral("CANCELAR"), false, false, Qt::ArrowCursor},
        {QStringLiteral("REPETIR"), true, false, Qt::WaitCursor},
        {QStringLiteral("CONEXAO"), true, true, Qt::ArrowCursor},
        {QStringLiteral("OUTRA"), false, false, Qt::ArrowCursor},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.escolha.toStdString());
        CursorEspera(); // TrataErro restores the arrow before the window
        roteiroErro().escolhas.enqueue(c.escolha);
        // Declared inside the loop so that the true written by the CONEXAO row cannot carry over
        // into the OUTRA row.
        bool conexao = false;
        EXPECT_EQ(TrataErro(falha(CodigoFalha::Geral), true, true, false, &conexao, true), c.resposta);
        EXPECT_EQ(conexao, c.conexao);
        // The choice is also kept in the shared state exactly as the window gave it, even when it
        // is not one of the known words.
        EXPECT_EQ(estado().escolhaErro, c.escolha);
        EXPECT_EQ(cursorAtual(), c.cursor);
        // A repeat leaves the wait cursor on. Without this reset it would leak into the next row
        // and into later tests.
        CursorPadrao();
    }
    // The list is not cleared inside the loop, so four rows must leave four entries: one window
    // per failure.
    EXPECT_EQ(roteiroErro().mostradas.size(), casos.size());
}

TEST(TrataErro, ConexaoSemFlagDeSaidaNaoQuebra) {
    roteiroErro().escolhas.enqueue(QStringLiteral("CONEXAO"));
    // The connection output is optional. With a null pointer the choice still answers true, and
    // there is simply nowhere to write the flag.
    EXPECT_TRUE(TrataErro(falha(CodigoFalha::Geral), true, true, false, nullptr, true));
}

TEST(TrataErro, AbortarEncerraOPrograma) {
    roteiroErro().escolhas.enqueue(QStringLiteral("ABORTAR"));
    // Under the test seam, ending the program arrives as an exception, so the test process
    // survives and can look at what was left behind.
    EXPECT_THROW(TrataErro(falha(CodigoFalha::Geral), true, true), ProgramaEncerrado);
    // The choice must be stored before the program ends, otherwise it would be lost when the
    // exception leaves TrataErro.
    EXPECT_EQ(estado().escolhaErro, QStringLiteral("ABORTAR"));
}

TEST(TrataErro, JanelaRecebeOQueMostrar) {
    // The last instruction is not an argument of TrataErro. It travels through the shared state,
    // and the window data must carry the same text.
    estado().ultimaInstrucao = QStringLiteral("SELECT * FROM PDV_VD WHERE CD_EMP = ?");
    // One choice is queued for each of the three calls below, and they are taken in that order.
    roteiroErro().escolhas.enqueue(QStringLiteral("CANCELAR"));
    roteiroErro().escolhas.enqueue(QStringLiteral("CANCELAR"));
    roteiroErro().escolhas.enqueue(QStringLiteral("CANCELAR"));

    // The screen name has blanks on both sides to show that it is trimmed before reaching the
    // window.
    TrataErro(falha(CodigoFalha::Sintaxe, QStringLiteral("ERROR: syntax error"), QStringLiteral("QODBC")), true, false,
              false, nullptr, false, QStringLiteral("  PDV_MOV - Pesquisar  "));
    // The scripted window hands back the queued CANCELAR although cancel is disabled here. The
    // test looks at the button flags passed to the window, not at whether the choice was possible.
    TrataErro(falha(55), false, true, false, nullptr, true);
    TrataErro(falha(CodigoFalha::DadosUsuario, QStringLiteral("Filial não informada")), false, false);

    const auto& m = roteiroErro().mostradas;
    // This has to be an ASSERT: the indexing below is valid only if all three windows were
    // recorded.
    ASSERT_EQ(m.size(), 3);
    EXPECT_EQ(m[0].titulo, QStringLiteral("QODBC"));
    EXPECT_EQ(m[0].nomeTela, QStringLiteral("PDV_MOV - Pesquisar"));
    EXPECT_EQ(m[0].explicacao, ExplicacaoErro(CodigoFalha::Sintaxe));
    // Details are the numeric code, " - " and the original text. Sintaxe is -2147217900, so the
    // line starts with its own minus sign.
    EXPECT_EQ(m[0].detalhes, QStringLiteral("-2147217900 - ERROR: syntax error"));
    EXPECT_EQ(m[0].ultimaInstrucao, estado().ultimaInstrucao);
    EXPECT_TRUE(m[0].cancelarHabilitado);
    EXPECT_FALSE(m[0].repetirHabilitado);
    EXPECT_FALSE(m[0].conexaoHabilitado);
    EXPECT_TRUE(m[0].abortarHabilitado);
    EXPECT_FALSE(m[0].expandida);

    EXPECT_FALSE(m[1].cancelarHabilitado);
    EXPECT_TRUE(m[1].repetirHabilitado);
    EXPECT_TRUE(m[1].conexaoHabilitado);
    EXPECT_EQ(m[1].detalhes, QStringLiteral("55 - falhou"));

    // data typed by the user: no way to end the program from here, details open
    EXPECT_FALSE(m[2].abortarHabilitado);
    EXPECT_TRUE(m[2].expandida);
    EXPECT_EQ(m[2].detalhes, QStringLiteral("9999 - Filial não informada"));
    // The error window is the only thing shown; no ordinary message box may accompany it.
    EXPECT_TRUE(roteiro().mensagens.isEmpty());
}

TEST(TrataErro, ExplicacoesPorCodigo) {
    const QString detalhes = QStringLiteral("Clique no botão Detalhes para maiores informações.");
    const QString programa = QStringLiteral("Código de Erro gerado pelo programa.");
    const QString pesquisa = QStringLiteral("Caso não deseja efetuar pesquisa clique em cancelar");
    // Each row lists the explanation line by line, joined below with CR LF. An empty QString is
    // thus a blank line: -2147467259 gives the program line, a blank one and the details hint.
    // Code 70 ends without that hint. Code 13 and OutraFalhaBanco share the fallback wording,
    // whose leading spaces are part of the expected text.
    const QList<std::pair<qint32, QStringList>> casos = {
        {55, {programa, QStringLiteral("Arquivo com abertura já realizada.")}},
        {70, {programa, QString(), QStringLiteral("Arquivo sendo usado, Por favor verifique")}},
        {94, {programa, QStringLiteral("Campo no banco de dados se encontra nulo."), detalhes}},
        {481, {programa, QStringLiteral("Arquivo Inválido, Verifique!!!"), detalhes}},
        {9999, {QStringLiteral("Erro gerado por inconsistência de dados informados pelo usuário."), detalhes}},
        {-2147467259, {programa, QString(), detalhes}},
        {-2147217900, {programa, QStringLiteral("Campo para pesquisa em branco"), pesquisa, detalhes}},
        {-2147217833, {programa, QStringLiteral("Número muito extenso"), pesquisa, detalhes}},
        {CodigoFalha::OutraFalhaBanco, {QStringLiteral(" Erro não interpretado."), QStringLiteral("  ") + detalhes}},
        {13, {QStringLiteral(" Erro não interpretado."), QStringLiteral("  ") + detalhes}},
    };
    for (const auto& [codigo, linhas] : casos)
        EXPECT_EQ(ExplicacaoErro(codigo), linhas.join(QStringLiteral("\r\n"))) << codigo;
}

TEST(TrataErro, RollbackDesfazATransacaoAbertaDaConexaoCentral) {
    BancoTeste banco;
    banco.executa(QStringLiteral("create table mov (id int primary key);"));
    // Copies of a QSqlDatabase share one connection, so the name set and the transaction opened
    // through this handle act on the central connection that TrataErro rolls back.
    QSqlDatabase central = conexaoCentral();
    central.setDatabaseName(banco.stringOdbc());
    ASSERT_TRUE(central.open());

    // without the flag the caller's transaction stays as it was
    ASSERT_TRUE(central.transaction());
    ASSERT_TRUE(QSqlQuery(central).exec(QStringLiteral("insert into mov values (1)")));
    roteiroErro().escolhas.enqueue(QStringLiteral("CANCELAR"));
    // The third flag is false, so the commit that follows still has a transaction to finish and
    // row 1 becomes visible to the separate query of the test database.
    EXPECT_FALSE(TrataErro(falha(CodigoFalha::Geral), true, false, false));
    ASSERT_TRUE(central.commit());
    EXPECT_EQ(banco.valor(QStringLiteral("select count(*) from mov")), QStringLiteral("1"));

    // with it, the insert is gone before the window opens
    ASSERT_TRUE(central.transaction());
    ASSERT_TRUE(QSqlQuery(central).exec(QStringLiteral("insert into mov values (2)")));
    roteiroErro().escolhas.enqueue(QStringLiteral("REPETIR"));
    EXPECT_TRUE(TrataErro(falha(CodigoFalha::Geral), true, true, true));
    // REPETIR left the wait cursor on.
    CursorPadrao();
    // The result is not checked, because the roll-back has already ended the transaction. The call
    // matters as a probe: had the insert survived, this would make row 2 permanent and the query
    // below would give both ids instead of "1".
    central.commit();
    EXPECT_EQ(banco.valor(QStringLiteral("select string_agg(id::text, ',') from mov")), QStringLiteral("1"));

    // no transaction open, or no connection at all: no box of its own
    roteiroErro().escolhas.enqueue(QStringLiteral("CANCELAR"));
    // The connection is open but its last transaction is over, so the requested roll-back has
    // nothing to undo. That must not add a message box or change the answer.
    EXPECT_FALSE(TrataErro(falha(CodigoFalha::Geral), true, false, true));
    central.close();
    roteiroErro().escolhas.enqueue(QStringLiteral("CANCELAR"));
    EXPECT_FALSE(TrataErro(falha(CodigoFalha::Geral), true, false, true));
    EXPECT_TRUE(roteiro().mensagens.isEmpty());
    // Four calls, four windows: the roll-back requests that had nothing to do did not suppress the
    // error window either.
    EXPECT_EQ(roteiroErro().mostradas.size(), 4);
}

// A failure the program understands opens the window with its reason as the
// main text; only a truly unknown one keeps "Erro não interpretado.".
TEST(TrataErro, FalhaEntendidaTemOMotivoNoTextoPrincipal) {
    const QString detalhes = QStringLiteral("Clique no botão Detalhes para maiores informações.");
    // A recognised cause appears in one place only: in the main text when the code has no
    // explanation of its own, or in the label when it has one. That is why at most one row field
    // besides the fixed wording carries it.
    struct Caso {
        qint32 codigo;
        QString texto;
        QString principal; // first line of the main text
        QString motivo;    // the label beside it
    };
    const QList<Caso> casos = {
        // the program's own failure, in its users' words
        {13, QStringLiteral("UF da filial não informada no cadastro."),
         QStringLiteral("UF da filial não informada no cadastro."), QString()},
        // causes recognised in a driver's or the system's text
        {CodigoFalha::OutraFalhaBanco, QStringLiteral("server closed the connection unexpectedly"),
         QStringLiteral("Motivo: conexão perdida com o servidor."), QString()},
        {0, QStringLiteral("No space left on device"), QStringLiteral("Motivo: disco cheio."), QString()},
        // nothing understood: the fixed wording
        {CodigoFalha::OutraFalhaBanco, QStringLiteral("ERROR: xyzzy plugh"), QStringLiteral(" Erro não interpretado."),
         QString()},
        // an explained code keeps its explanation, the cause beside it
        {CodigoFalha::Geral, QStringLiteral("could not send data to server"),
         QStringLiteral("Código de Erro gerado pelo programa."), QStringLiteral("conexão perdida com o servidor")},
    };
    for (const Caso& c : casos) {
        // Each pass starts from an empty list, so the size check and first() below refer to this
        // row's window alone.
        roteiroErro().mostradas.clear();
        roteiroErro().escolhas.enqueue(QStringLiteral("CANCELAR"));
        Falha f;
        f.codigo = c.codigo;
        f.texto = c.texto;
        f.origem = QStringLiteral("Teste");
        EXPECT_FALSE(TrataErro(f, true, false));
        ASSERT_EQ(roteiroErro().mostradas.size(), 1) << c.texto.toStdString();
        const DadosJanelaErro& d = roteiroErro().mostradas.first();
        const QStringList linhas = d.explicacao.split(QStringLiteral("\r\n"));
        EXPECT_EQ(linhas.first(), c.principal) << c.texto.toStdString();
        // The details hint must close the text in each row. It is trimmed first because the
        // fallback wording indents it by two spaces.
        EXPECT_TRUE(linhas.last().trimmed() == detalhes) << d.explicacao.toStdString();
        EXPECT_EQ(d.motivo, c.motivo) << c.texto.toStdString();
        // the original text stays in the details
        EXPECT_TRUE(d.detalhes.contains(c.texto));
    }
}
