// tarimo-servico-impressao without a window, end to end: lines and exit codes,
// the options stored by the window, two services claiming the same lists, a
// print that fails, a service whose connection dies mid-print, and SIGTERM.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>
#include <unistd.h>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

#include "ApoioRessuprimento.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "stock/ServicoImpressao.h"
#include "stock/ServicoSemJanela.h"
#include "support/Derrubada.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Runs the print service as a child process, and in two fixtures' tests also inside this process,
// against a central database with a few replenishment lists. A poll searches the lists, claims
// each one, prints it and marks it, and the tests follow that path through the output lines, the
// PDF folder and the mark table. The rule behind all of them is that a list is marked only when it
// was printed or has no items, so a failed one must come out at a later poll. The child processes
// read the data source, the configuration and the settings folder prepared by SetUp, which must
// exist before they start.
struct Execucao {
    int codigo = -1;
    QString saida, erro;
    // Empty parts are dropped so that the line break at the end does not count as one more line.
    QStringList linhas() const { return saida.split('\n', Qt::SkipEmptyParts); }
};

class ServicoImpressaoCli : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("svi")};
    FonteDadosTeste fonte;
    PastaWindowsTeste windows;
    QTemporaryDir configuracoes; // the per-user settings of the services
    QTemporaryDir pdfA, pdfB;
    QByteArray xdgAnterior;

    void SetUp() override {
        const QString dsn = QStringLiteral("TARIMO_IMP_%1").arg(central.nome().right(6));
        fonte.adiciona(dsn, central.nome());
        ASSERT_TRUE(windows.escreveCentral(dsn));
        xdgAnterior = qgetenv("XDG_CONFIG_HOME");
        // Child processes inherit this variable, so the services read their settings from the
        // temporary folder and not from those of the user running the tests.
        qputenv("XDG_CONFIG_HOME", configuracoes.path().toUtf8());
        PreencheRessuprimentos(central);
    }
    void TearDown() override {
        // A variable that was not set before comes back empty, which the XDG rules treat as not
        // set.
        qputenv("XDG_CONFIG_HOME", xdgAnterior);
        // Some tests open the central connection in this process. It is closed here because the
        // fixture's members, the database among them, are destroyed after TearDown.
        conexaoCentral().close();
    }

    // The path is the one Qt builds under XDG_CONFIG_HOME for these organisation and application
    // names. QSettings writes the file when p is destroyed, so it is complete before a service
    // starts.
    void gravaPreferencia(const QString& secao, int valor) {
        QSettings p(configuracoes.path() + QStringLiteral("/Tarimo/Tarimo.conf"), QSettings::IniFormat);
        p.setValue(secao + QStringLiteral("/IMPRESSAO"), QString::number(valor));
    }

    // Returns without waiting, so two services can run side by side. The caller owns the process
    // and hands it to termina() or deletes it.
    QProcess* inicia(const QStringList& argumentos) {
        auto* p = new QProcess;
        p->start(QStringLiteral(TARIMO_BIN_SERVICO_IMPRESSAO), argumentos);
        return p;
    }
    static Execucao termina(QProcess* p) {
        EXPECT_TRUE(p->waitForFinished(120000));
        // A process that crashed gives -1, which cannot be mistaken for one of the service's own
        // codes. Both outputs are read after the end, so they are complete.
        Execucao e{p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1,
                   QString::fromUtf8(p->readAllStandardOutput()), QString::fromUtf8(p->readAllStandardError())};
        delete p;
        return e;
    }
    Execucao roda(const QStringList& argumentos) { return termina(inicia(argumentos)); }

    // Hidden files and folders are included so that a temporary file left behind by a print shows
    // up in the comparison.
    static QStringList pdfs(const QTemporaryDir& d) {
        return QDir(d.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Gives the number of marks and their codes, as in 5/1 2 4 5 6. The count also reveals a list
    // marked twice. List 6 is marked from the start, so the table is not empty and string_agg does
    // not give null.
    QString marcas() const {
        return central.valor(QStringLiteral(
            "select count(*) || '/' || string_agg(cd_ctr::text, ' ' order by cd_ctr) from est_prod_transf_imp"));
    }
};

TEST_F(ServicoImpressaoCli, UmaVezEmPdfComLinhasEMarcas) {
    const Execucao e = roda({"--uma-vez", "--pdf", pdfA.path()});
    ASSERT_EQ(e.codigo, 0) << e.erro.toStdString();
    // Each line is branch, code and result. List 3 is from yesterday and 6 is already printed, so
    // neither appears. List 4 has nothing to print, yet it is marked so that it does not come back
    // at each poll.
    EXPECT_EQ(e.linhas(), (QStringList{"1;1;impresso", "1;2;impresso", "1;4;sem itens", "1;5;impresso"}));
    EXPECT_EQ(pdfs(pdfA), (QStringList{"ressuprimento_001_000001.pdf", "ressuprimento_001_000002.pdf",
                                       "ressuprimento_001_000005.pdf"}));
    EXPECT_EQ(marcas(), QStringLiteral("5/1 2 4 5 6"));
    // The second run finds every list of today marked, and having nothing to do is a success with
    // no output.
    const Execucao outra = roda({"--uma-vez", "--pdf", pdfA.path()});
    EXPECT_EQ(outra.codigo, 0);
    EXPECT_TRUE(outra.saida.isEmpty());
}

TEST_F(ServicoImpressaoCli, OpcoesGravadasPelaJanela) {
    gravaPreferencia(QStringLiteral("IMPRESSAO PEDIDO ELETRONICO"), 1);
    // Off line and perfumery belong to the window: ignored here.
    gravaPreferencia(QStringLiteral("STATUS"), 0);
    const Execucao e = roda({"--uma-vez", "--pdf", pdfA.path()});
    ASSERT_EQ(e.codigo, 0) << e.erro.toStdString();
    // With the option at 1 only lists of kind 1 are left. Lists 2 and 5 are of kind 0 and drop
    // out.
    EXPECT_EQ(e.linhas(), (QStringList{"1;1;impresso", "1;4;sem itens"}));
}

TEST_F(ServicoImpressaoCli, ErrosDeArgumentoConfiguracaoEImpressora) {
    struct Caso {
        const char* nome;
        QStringList argumentos;
        QString mensagem;
    };
    const QList<Caso> casos = {
        {"opção desconhecida", {"--uma-vez", "--cor", "azul"}, "Argumento inválido: --cor"},
        {"pdf sem pasta", {"--uma-vez", "--pdf"}, "Argumento inválido: --pdf"},
        {"pasta inexistente", {"--uma-vez", "--pdf", pdfA.path() + "/nao"}, "Pasta para os PDF"},
        {"pasta é arquivo", {"--uma-vez", "--pdf", windows.ini()}, "Pasta para os PDF"},
        {"sem impressora padrão", {"--uma-vez"}, "Nenhuma impressora padrão"},
        {"impressora inexistente", {"--uma-vez", "--impressora", "NAO_EXISTE"}, "Impressora não encontrada"},
        {"pdf e impressora", {"--uma-vez", "--pdf", pdfA.path(), "--impressora", "X"}, "não os dois"},
    };
    for (const Caso& c : casos) {
        const Execucao e = roda(c.argumentos);
        EXPECT_EQ(e.codigo, 2) << c.nome;
        EXPECT_TRUE(e.erro.contains(c.mensagem)) << c.nome << ": " << e.erro.toStdString();
        // Standard output carries only result lines, so a refused start must leave it empty.
        EXPECT_TRUE(e.saida.isEmpty()) << c.nome;
    }
    // Configuration missing, then a data source that leads nowhere.
    QFile::rename(windows.ini(), windows.ini() + ".fora");
    Execucao e = roda({"--uma-vez", "--pdf", pdfA.path()});
    EXPECT_EQ(e.codigo, 2);
    EXPECT_TRUE(e.erro.contains("VELA2")) << e.erro.toStdString();
    // The old file was renamed, so this creates a new one under the same name, with a data source
    // that does not exist.
    QFile ini(windows.ini());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Banco de Dados]\nNome=postgresql\nServidor=127.0.0.1\nArquivo Dados=NAO_EXISTE\nUser Name=x\n"
              "Password=y\n");
    // Closing writes the buffered text to disk before the next process reads it.
    ini.close();
    e = roda({"--uma-vez", "--pdf", pdfA.path()});
    EXPECT_EQ(e.codigo, 2);
    EXPECT_TRUE(e.erro.contains("conexão")) << e.erro.toStdString();
    // Only the mark of list 6 from SetUp is there, so none of the refused runs claimed or marked a
    // list.
    EXPECT_EQ(marcas(), QStringLiteral("1/6"));
    EXPECT_TRUE(pdfs(pdfA).isEmpty());
}

TEST_F(ServicoImpressaoCli, ImpressaoQueFalhaFicaSemMarcaESaiNaProxima) {
    // The PDF cannot take its final name: that list fails, the others go on.
    ASSERT_TRUE(QDir(pdfA.path()).mkdir("ressuprimento_001_000002.pdf"));
    const Execucao e = roda({"--uma-vez", "--pdf", pdfA.path()});
    // Code 1 means that the poll ran but some list failed, while 2 is kept for a service that
    // could not start its work.
    EXPECT_EQ(e.codigo, 1);
    EXPECT_EQ(e.linhas(), (QStringList{"1;1;impresso", "1;2;falhou", "1;4;sem itens", "1;5;impresso"}));
    EXPECT_TRUE(e.erro.contains("Ressuprimento 2 da filial 1")) << e.erro.toStdString();
    // List 2 has no mark, and that is what lets the next run find it again.
    EXPECT_EQ(marcas(), QStringLiteral("4/1 4 5 6"));
    // rmdir removes only an empty folder, so this also shows that nothing was written inside it.
    ASSERT_TRUE(QDir(pdfA.path()).rmdir("ressuprimento_001_000002.pdf"));
    const Execucao depois = roda({"--uma-vez", "--pdf", pdfA.path()});
    EXPECT_EQ(depois.codigo, 0);
    EXPECT_EQ(depois.linhas(), QStringList{"1;2;impresso"});
    EXPECT_EQ(marcas(), QStringLiteral("5/1 2 4 5 6"));
    // The folder holds the PDFs of lists 1, 2 and 5 and no leftover of the failed attempt.
    EXPECT_EQ(pdfs(pdfA).size(), 3);
}

TEST_F(ServicoImpressaoCli, DoisServicosCadaListaUmaVez) {
    for (int c = 100; c < 140; ++c)
        AcrescentaRessuprimentoGrande(central, c, 1 + c % 3);
    // Both are started before either is waited for. Otherwise the first would finish all the lists
    // and there would be no dispute.
    QProcess* a = inicia({"--uma-vez", "--pdf", pdfA.path()});
    QProcess* b = inicia({"--uma-vez", "--pdf", pdfB.path()});
    const Execucao ea = termina(a), eb = termina(b);
    ASSERT_EQ(ea.codigo, 0) << ea.erro.toStdString();
    ASSERT_EQ(eb.codigo, 0) << eb.erro.toStdString();
    // Each list printed by exactly one of them, the other skipping it.
    QMap<QString, QStringList> porLista;
    // The key is branch and code, and the value collects the result that each service gave for
    // that list.
    for (const QString& l : ea.linhas() + eb.linhas()) {
        const QStringList p = l.split(';');
        porLista[p[0] + ';' + p[1]] << p[2];
    }
    // 40 new lists plus 1, 2, 4 and 5 from SetUp.
    EXPECT_EQ(porLista.size(), 44);
    for (auto it = porLista.begin(); it != porLista.end(); ++it) {
        // The service that loses a list may report it with another result or not see it at all, so
        // only the results that complete a list are counted.
        const int feitos = int(it.value().count("impresso") + it.value().count("sem itens"));
        EXPECT_EQ(feitos, 1) << it.key().toStdString() << ": " << it.value().join(',').toStdString();
    }
    const QStringList la = pdfs(pdfA), lb = pdfs(pdfB);
    const QSet<QString> doA(la.begin(), la.end()), doB(lb.begin(), lb.end());
    // File names come from branch and code, so the same name in both folders would mean a list
    // printed twice.
    EXPECT_FALSE(doA.intersects(doB));
    // One less than the 44 lists, because list 4 has no items and gives no PDF.
    EXPECT_EQ(doA.size() + doB.size(), 43);
    // The 44 lists handled here plus the mark that list 6 had from the start.
    EXPECT_EQ(central.valor("select count(*) from est_prod_transf_imp"), QStringLiteral("45"));
}

// Holds the claim of a list while another service polls, then loses its
// connection before its print completes.
class SaidaQueMorre final : public SaidaLista {
public:
    // Must be set before imprime() runs, since calling an empty std::function throws.
    std::function<void()> durante;
    bool imprime(const ChaveRessuprimento&, const QList<PaginaLista>&, QString* erro) override {
        durante();
        *erro = QStringLiteral("conexão perdida durante a impressão");
        // Returning false reports the print as failed, so the list must not be marked.
        return false;
    }
};

TEST_F(ServicoImpressaoCli, ConexaoQueMorreDeixaAListaParaOOutro) {
    estado().tipoBanco = QStringLiteral("POSTGRESQL");
    estado().cdEmp = 1;
    central.abre(NomeConexaoCentral);
    Execucao enquanto;
    SaidaQueMorre saida;
    // The order matters: the other service has to run while the claim is still held. Ending the
    // connection first would release the claim and let it print list 1.
    saida.durante = [&] {
        enquanto = roda({"--uma-vez", "--pdf", pdfB.path()});
        // Ends each session on this database except the one running the statement. The other
        // service has already finished, so the session that is hit is the one holding the claim.
        central.executa(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity"
                                       " where datname = current_database() and pid <> pg_backend_pid()"));
    };
    const ResultadoRessuprimento r = ProcessaRessuprimento({1, 1}, {}, DesenhoLista::Est039, saida);
    EXPECT_EQ(r.situacao, SituacaoRessuprimento::Falhou);
    // The output itself said that nothing was printed, so a new print cannot be a duplicate.
    EXPECT_FALSE(r.talvezDuplicado);
    EXPECT_EQ(enquanto.codigo, 0) << enquanto.erro.toStdString();
    EXPECT_TRUE(enquanto.linhas().contains("1;1;em outra estacao")) << enquanto.saida.toStdString();
    EXPECT_FALSE(pdfs(pdfB).contains("ressuprimento_001_000001.pdf"));

    const Execucao depois = roda({"--uma-vez", "--pdf", pdfA.path()});
    EXPECT_EQ(depois.codigo, 0) << depois.erro.toStdString();
    // Only list 1 is left, because the other service handled the rest while the claim was held.
    EXPECT_EQ(depois.linhas(), QStringList{"1;1;impresso"});
    EXPECT_EQ(pdfs(pdfA), QStringList{"ressuprimento_001_000001.pdf"});
    EXPECT_EQ(central.valor("select count(*) from est_prod_transf_imp where cd_ctr = 1"), QStringLiteral("1"));
}

TEST_F(ServicoImpressaoCli, SemJanelaAteSigterm) {
    QProcess* p = inicia({"--sem-janela", "--pdf", pdfA.path()});
    // The first poll prints the four lines, then the service waits.
    QString saida;
    // Waits up to about 60 seconds, 600 turns of 100 ms. Output may arrive in pieces, so line
    // breaks are counted in the text gathered so far.
    for (int i = 0; i < 600 && saida.count('\n') < 4; ++i) {
        p->waitForReadyRead(100);
        saida += QString::fromUtf8(p->readAllStandardOutput());
    }
    EXPECT_EQ(saida.count('\n'), 4) << saida.toStdString();
    // Created while it waits: found at the next poll, 6 seconds later.
    AcrescentaRessuprimentoGrande(central, 200, 2);
    // 150 turns of 100 ms give about 15 seconds, enough for two polls 6 seconds apart.
    for (int i = 0; i < 150 && !saida.contains("1;200;"); ++i) {
        p->waitForReadyRead(100);
        saida += QString::fromUtf8(p->readAllStandardOutput());
    }
    EXPECT_TRUE(saida.contains("1;200;impresso")) << saida.toStdString();
    ::kill(pid_t(p->processId()), SIGTERM);
    ASSERT_TRUE(p->waitForFinished(10000));
    // A process ended by the signal itself would count as a crash. A normal exit with 0 shows that
    // the service caught SIGTERM and closed in order.
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0);
    delete p;
}

} // namespace

namespace {

// The service's own loop, in this process: its backend is ended while it
// works, and it must come back by itself, without a restart.
class ServicoImpressaoVolta : public ServicoImpressaoCli {
protected:
    QString saida, erro;
    // Hides the roda() of the base class and runs the loop in this process. The output goes to the
    // members, so the condition can look at saida while the loop is still running.
    CodigoServico roda(const PedidoServicoSemJanela& pedido, const std::function<bool()>& ate) {
        QTextStream s(&saida), e(&erro);
        return ExecutaServicoSemJanela(pedido, ate, s, e);
    }
};

} // namespace

TEST_F(ServicoImpressaoVolta, BuscaDerrubadaReconectaNaProximaVerificacaoEImprime) {
    // the first search is the statement that meets the loss
    DerrubadaNaInstrucao derrubada(central, QStringLiteral("est_prod_transf"), QStringLiteral("ACCESS EXCLUSIVE"));
    PedidoServicoSemJanela pedido{false, true, pdfA.path(), {}};
    // A short pause makes the poll that reconnects come quickly.
    pedido.pausaMs = 50;
    QElapsedTimer limite;
    limite.start();
    // The loop goes on while the condition is true, so it stops at the fourth line, or after 30
    // seconds if the service does not recover.
    roda(pedido, [&] { return saida.count('\n') < 4 && limite.elapsed() < 30000; });
    // Without this check the test would also pass when the connection was never lost.
    EXPECT_TRUE(derrubada.derrubou());
    EXPECT_EQ(saida.split('\n', Qt::SkipEmptyParts),
              (QStringList{"1;1;impresso", "1;2;impresso", "1;4;sem itens", "1;5;impresso"}))
        << erro.toStdString();
    // The loss and the return, each said once; when the statement's own
    // path reopened the session inside the same poll (the kill can land
    // there too), the poll never saw it lost and says neither.
    EXPECT_LE(erro.count(MsgSemConexaoCentral), 1) << erro.toStdString();
    EXPECT_EQ(erro.count(MsgConexaoCentralRestabelecida), erro.count(MsgSemConexaoCentral)) << erro.toStdString();
    EXPECT_EQ(marcas(), QStringLiteral("5/1 2 4 5 6"));
}

TEST_F(ServicoImpressaoVolta, ListaDerrubadaNaReservaFicaParaAProximaVerificacao) {
    estado().tipoBanco = QStringLiteral("POSTGRESQL");
    estado().cdEmp = 1;
    central.abre(NomeConexaoCentral);
    SaidaPdf pdf(pdfA.path());
    // Declared outside the block because the results are checked after derrubada is gone.
    ResultadoVerificacao v;
    {
        // the claim of the first list meets the loss; the others go on
        DerrubadaNaInstrucao derrubada(central, QStringLiteral("est_prod_transf"));
        v = ExecutaVerificacao({}, pdf);
        EXPECT_TRUE(derrubada.derrubou());
    }
    ASSERT_TRUE(v.buscaOk) << v.erroBusca.toStdString();
    ASSERT_FALSE(v.ressuprimentos.isEmpty());
    // List 1 is the first claimed and so the one that meets the loss. The search had already
    // succeeded, which is why buscaOk is true.
    EXPECT_EQ(v.ressuprimentos[0].situacao, SituacaoRessuprimento::Falhou);
    EXPECT_FALSE(v.ressuprimentos[0].talvezDuplicado);
    EXPECT_FALSE(pdfs(pdfA).contains("ressuprimento_001_000001.pdf"));
    // The claim was lost before the print, so no mark may remain, or the next poll would pass over
    // the list.
    EXPECT_EQ(central.valor("select count(*) from est_prod_transf_imp where cd_ctr = 1"), QStringLiteral("0"));
    // the next poll, same process: the list left behind is printed
    const ResultadoVerificacao depois = ExecutaVerificacao({}, pdf);
    ASSERT_TRUE(depois.buscaOk) << depois.erroBusca.toStdString();
    EXPECT_TRUE(pdfs(pdfA).contains("ressuprimento_001_000001.pdf"));
    EXPECT_EQ(marcas(), QStringLiteral("5/1 2 4 5 6"));
}

namespace {

// A small file system of its own (root only), nearly full.
class DiscoCheio {
public:
    explicit DiscoCheio(const QString& pasta) : pasta_(pasta) {
        // Without root the mount is not even tried, and montado_ stays false so that the test can
        // skip itself.
        montado_ = ::geteuid() == 0 &&
                   QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                               QStringLiteral("-o"), QStringLiteral("size=256k"),
                                                               QStringLiteral("tmpfs"), pasta_}) == 0;
        if (!montado_)
            return;
        // leaves a few kilobytes: less than any list's PDF
        QFile f(pasta_ + QStringLiteral("/.enchimento"));
        f.open(QIODevice::WriteOnly);
        const QByteArray bloco(4096, 'x');
        // flush() is needed in the condition because QFile buffers its writes, and a full disk may
        // only show when the buffer goes out.
        while (f.write(bloco) == bloco.size() && f.flush())
            ;
        f.close();
        // Cuts 6144 bytes off the end of the filler, so a file of 262144 bytes would shrink to
        // 256000. qMax keeps the new size from going below zero when the filler is smaller than
        // that.
        QFile::resize(f.fileName(), qMax<qint64>(0, QFileInfo(f).size() - 6 * 1024));
    }
    // The object lives in the test body, so the unmount comes before the fixture removes the
    // folder it is mounted on.
    ~DiscoCheio() {
        if (montado_)
            QProcess::execute(QStringLiteral("umount"), {pasta_});
    }
    bool montado() const { return montado_; }
    void liberaEspaco() { QFile::remove(pasta_ + QStringLiteral("/.enchimento")); }

private:
    QString pasta_;
    bool montado_ = false;
};

} // namespace

TEST_F(ServicoImpressaoCli, DiscoCheioNaoMarcaEImprimeQuandoHaEspaco) {
    DiscoCheio disco(pdfA.path());
    if (!disco.montado())
        GTEST_SKIP() << "montar um tmpfs pede root";
    const Execucao cheio = roda({"--uma-vez", "--pdf", pdfA.path()});
    EXPECT_EQ(cheio.codigo, 1) << cheio.erro.toStdString();
    EXPECT_TRUE(cheio.linhas().contains("1;1;falhou")) << cheio.saida.toStdString();
    EXPECT_FALSE(cheio.linhas().contains("1;1;impresso"));
    // nothing partial left; only what has no items is marked
    EXPECT_TRUE(pdfs(pdfA) == QStringList{".enchimento"}) << pdfs(pdfA).join(',').toStdString();
    // List 4 needs no space because it has no PDF, so it is marked even on a full disk. List 6 had
    // its mark before.
    EXPECT_EQ(marcas(), QStringLiteral("2/4 6"));

    disco.liberaEspaco();
    const Execucao depois = roda({"--uma-vez", "--pdf", pdfA.path()});
    EXPECT_EQ(depois.codigo, 0) << depois.erro.toStdString();
    // List 4 was settled in the first run and does not return.
    EXPECT_EQ(depois.linhas(), (QStringList{"1;1;impresso", "1;2;impresso", "1;5;impresso"}));
    EXPECT_EQ(marcas(), QStringLiteral("5/1 2 4 5 6"));
    for (const QString& f : pdfs(pdfA)) {
        QFile pdf(pdfA.filePath(f));
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        // A PDF ends with this marker, so a file cut short by lack of space would fail here.
        EXPECT_TRUE(pdf.readAll().trimmed().endsWith("%%EOF")) << f.toStdString();
    }
}
