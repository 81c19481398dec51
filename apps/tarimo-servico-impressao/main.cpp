// The replenishment printing service. With no argument, the window
// FRM_IMP_PEDIDO_ON_LINE; with options, the same engine without a window:
//   --sem-janela        poll every 6 seconds until SIGTERM or SIGINT
//   --uma-vez           one poll, then exit
//   --pdf PASTA         lists written as PDF files instead of printed
//   --impressora NOME   that printer instead of the default one
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <memory>

#include "core/interface/Terminal.h"
#include "core/configuracao/Inicio.h"
#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/configuracao/Ini.h"
#include "core/erros/Encerramento.h"
#include "core/erros/TrataErro.h"
#include "core/interface/Dialogos.h"
#include "core/servicos/PreferenciasUsuario.h"
#include "stock/JanelaImpressaoPedido.h"
#include "stock/OpcoesImpressaoUsuario.h"
#include "stock/ServicoImpressao.h"

using namespace tarimo;

namespace {

constexpr int SaidaOk = 0;
constexpr int SaidaFalhou = 1;
constexpr int SaidaErro = 2;

std::atomic<bool> pedidoParar{false};

QTextStream& saida() { return saidaTerminal(); }
QTextStream& erro() { return erroTerminal(); }

const QString Uso = QStringLiteral("Uso:\n"
                                   "  tarimo-servico-impressao                      (janela)\n"
                                   "  tarimo-servico-impressao --sem-janela [--pdf PASTA | --impressora NOME]\n"
                                   "  tarimo-servico-impressao --uma-vez [--pdf PASTA | --impressora NOME]");

struct Argumentos {
    bool semJanela = false, umaVez = false, ajuda = false;
    QString pdf, impressora;
    bool temPdf = false;
};

bool leArgumentos(const QStringList& a, Argumentos& r) {
    for (int i = 1; i < a.size(); ++i) {
        const QString& op = a[i];
        if (op == QLatin1String("--sem-janela")) {
            r.semJanela = true;
        } else if (op == QLatin1String("--uma-vez")) {
            r.umaVez = r.semJanela = true;
        } else if (op == QLatin1String("--help") || op == QLatin1String("--ajuda")) {
            r.ajuda = true;
        } else if ((op == QLatin1String("--pdf") || op == QLatin1String("--impressora")) && i + 1 < a.size()) {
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

void aoSinal(int) {
    pedidoParar.store(true);
}

int semJanela(const Argumentos& a) {
    std::unique_ptr<SaidaLista> destino;
    if (a.temPdf) {
        const QFileInfo pasta(a.pdf);
        if (a.pdf.isEmpty() || !pasta.isDir() || !pasta.isWritable()) {
            erro() << QStringLiteral("Pasta para os PDF inexistente ou sem permissão de gravação: ") << a.pdf
                   << Qt::endl;
            return SaidaErro;
        }
        destino = std::make_unique<SaidaPdf>(pasta.absoluteFilePath());
    } else {
        QString motivo;
        const QString nome = ImpressoraEscolhida(a.impressora, &motivo);
        if (nome.isEmpty()) {
            erro() << motivo << Qt::endl;
            return SaidaErro;
        }
        destino = std::make_unique<SaidaImpressora>(nome);
    }
    if (!QFileInfo::exists(CaminhoArquivoIni(QStringLiteral("VELA2.ini")))) {
        erro() << QStringLiteral("Arquivo de configuração não encontrado: ")
               << CaminhoArquivoIni(QStringLiteral("VELA2.ini")) << Qt::endl;
        return SaidaErro;
    }
    if (!AbreConexao(conexaoCentral(), QStringLiteral("VELA2.ini"))) {
        erro() << QStringLiteral("Não foi possível abrir a conexão com o banco de dados central.") << Qt::endl;
        return SaidaErro;
    }
    estado().cdEmp = 1;
    AjustaSessaoServico();

    struct sigaction acao {};
    acao.sa_handler = aoSinal;
    acao.sa_flags = SA_RESTART;
    sigemptyset(&acao.sa_mask);
    sigaction(SIGTERM, &acao, nullptr);
    sigaction(SIGINT, &acao, nullptr);

    int codigo = SaidaOk;
    for (;;) {
        // The options this user keeps in the window, read again at each poll
        // (status and perfumery belong to the window alone).
        const PreferenciasUsuario pref;
        OpcoesServicoImpressao opcoes;
        opcoes.somenteOnLine = pref.leInteiro(SecaoSomenteOnLine, ChaveUsuarioImpressao) != 0;
        opcoes.ordenarPorCodigo = pref.leInteiro(SecaoOrdenarPorCodigo, ChaveUsuarioImpressao) != 0;
        const ResultadoVerificacao v = ExecutaVerificacao(
            opcoes, *destino, [] { return !pedidoParar.load(); },
            [](const ResultadoRessuprimento& r) {
                saida() << r.chave.filial << ';' << r.chave.codigo << ';' << TextoSituacao(r.situacao) << Qt::endl;
                if (r.situacao == SituacaoRessuprimento::Falhou)
                    erro() << QStringLiteral("Ressuprimento %1 da filial %2: ").arg(r.chave.codigo).arg(r.chave.filial)
                           << r.motivo << Qt::endl;
            });
        if (!v.buscaOk)
            erro() << QStringLiteral("Verificação falhou: ") << v.erroBusca << Qt::endl;
        if (a.umaVez) {
            if (!v.buscaOk)
                codigo = SaidaErro;
            else if (v.falhou())
                codigo = SaidaFalhou;
            break;
        }
        // A failed tick is simply tried again at the next one.
        for (int i = 0; i < 60 && !pedidoParar.load(); ++i)
            QThread::msleep(100);
        if (pedidoParar.load())
            break;
    }
    conexaoCentral().close();
    return codigo;
}

} // namespace

int main(int argc, char** argv) {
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
        InstalaSeamsTerminal(SaidaErro);
        return semJanela(a);
    }
    JanelaImpressaoPedido janela;
    janela.carrega();
    janela.show();
    janela.aoAtivar();
    return app.exec();
}
