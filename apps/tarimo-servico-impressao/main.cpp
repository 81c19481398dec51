// The replenishment printing service. With no argument, the window
// FRM_IMP_PEDIDO_ON_LINE; with options, the same engine without a window:
//   --sem-janela        poll every 6 seconds until SIGTERM or SIGINT
//   --uma-vez           one poll, then exit
//   --pdf PASTA         lists written as PDF files instead of printed
//   --impressora NOME   that printer instead of the default one
#include <QApplication>
#include <QTextStream>
#include <atomic>
#include <csignal>

#include "core/interface/Terminal.h"
#include "core/configuracao/Inicio.h"
#include "stock/JanelaImpressaoPedido.h"
#include "stock/ServicoSemJanela.h"

using namespace tarimo;

namespace {

constexpr int SaidaOk = ServicoOk;
constexpr int SaidaErro = ServicoErro;

// Written by the signal handler and read by the callback in semJanela(). It is atomic because the
// signal can arrive at any moment, and it is never set back to false.
std::atomic<bool> pedidoParar{false};

QTextStream& saida() { return saidaTerminal(); }
QTextStream& erro() { return erroTerminal(); }

const QString Uso = QStringLiteral("Uso:\n"
                                   "  tarimo-servico-impressao                      (janela)\n"
                                   "  tarimo-servico-impressao --sem-janela [--pdf PASTA | --impressora NOME]\n"
                                   "  tarimo-servico-impressao --uma-vez [--pdf PASTA | --impressora NOME]");

// temPdf records that --pdf was given, apart from the folder text itself, so the checks in
// leArgumentos() do not depend on what the folder says.
struct Argumentos {
    bool semJanela = false, umaVez = false, ajuda = false;
    QString pdf, impressora;
    bool temPdf = false;
};

// Reads all the options first and checks their combinations afterwards, so "--pdf X --uma-vez" and
// "--uma-vez --pdf X" are equally valid.
bool leArgumentos(const QStringList& a, Argumentos& r) {
    for (int i = 1; i < a.size(); ++i) {
        const QString& op = a[i];
        if (op == QLatin1String("--sem-janela")) {
            r.semJanela = true;
        } else if (op == QLatin1String("--uma-vez")) {
            // A single poll also runs without a window, so main needs to test only semJanela to
            // choose the path.
            r.umaVez = r.semJanela = true;
        } else if (op == QLatin1String("--help") || op == QLatin1String("--ajuda")) {
            // Reading goes on after the help option, so a wrong argument later in the line still
            // ends in an error.
            r.ajuda = true;
        } else if ((op == QLatin1String("--pdf") || op == QLatin1String("--impressora")) && i + 1 < a.size()) {
            // The i + 1 test above sends a trailing --pdf or --impressora without a value to the
            // error branch.
            const QString v = a[++i];
            if (op == QLatin1String("--pdf")) {
                r.pdf = v;
                r.temPdf = true;
            } else {
                r.impressora = v;
            }
        } else {
            erro() << QStringLiteral("Argumento inválido: ") << op << '\n' << Uso << Qt::endl;
            return false;
        }
    }
    if (r.temPdf && !r.impressora.isEmpty()) {
        erro() << QStringLiteral("Use --pdf ou --impressora, não os dois.") << '\n' << Uso << Qt::endl;
        return false;
    }
    if ((r.temPdf || !r.impressora.isEmpty()) && !r.semJanela) {
        erro() << QStringLiteral("--pdf e --impressora pedem --sem-janela ou --uma-vez.") << '\n' << Uso << Qt::endl;
        return false;
    }
    return true;
}

// Does nothing but set the flag, because very little may be called from inside a signal handler.
void aoSinal(int) {
    pedidoParar.store(true);
}

int semJanela(const Argumentos& a) {
    struct sigaction acao {};
    acao.sa_handler = aoSinal;
    // System calls interrupted by the signal are resumed where the system allows it, instead of
    // failing with EINTR.
    acao.sa_flags = SA_RESTART;
    sigemptyset(&acao.sa_mask);
    sigaction(SIGTERM, &acao, nullptr);
    sigaction(SIGINT, &acao, nullptr);
    const PedidoServicoSemJanela pedido{a.umaVez, a.temPdf, a.pdf, a.impressora};
    // The callback answers whether to go on. The handlers are already in place, so a signal that
    // arrives before the service starts is seen at its first question.
    return ExecutaServicoSemJanela(pedido, [] { return !pedidoParar.load(); }, saida(), erro());
}

} // namespace

int main(int argc, char** argv) {
    // Qt reads the platform when QApplication is built, so the choice is made from argc alone,
    // before the options are parsed.
    bool comOpcoes = argc > 1;
    // Without a window no display is needed.
    if (comOpcoes)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tarimo::IniciaProduto(QStringLiteral(TARIMO_PRODUTO), QStringLiteral("Impressao Pedido"));
    Argumentos a;
    if (!leArgumentos(app.arguments(), a))
        return SaidaErro;
    if (a.ajuda) {
        saida() << Uso << Qt::endl;
        return SaidaOk;
    }
    if (a.semJanela) {
        // Only the path without a window gets the terminal seams; the window below keeps its own
        // dialogs.
        InstalaSeamsTerminal(SaidaErro);
        return semJanela(a);
    }
    JanelaImpressaoPedido janela;
    janela.carrega();
    janela.show();
    janela.aoAtivar();
    return app.exec();
}
