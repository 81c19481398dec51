// Command-line check of the POS movement: one tab of one cash desk's day, or
// every active cash desk of every configured store over a period. Reads the
// same configuration as the windows; never opens a dialog.
#include <QCoreApplication>
#include <QDate>
#include <QStringList>
#include <QTextStream>
#include <cstdlib>

#include "core/configuracao/Inicio.h"
#include "core/interface/Mensagens.h"
#include "core/interface/OpcoesLinhaComando.h"
#include "core/interface/Terminal.h"
#include "pos_check/ConferenciaComando.h"
#include "pos_check/LigacaoLoja.h"
#include "pos_check/LoteComando.h"

using namespace tarimo;

// --aba mfd (mfd.cpp)
int ConfereMfdLinhaComando(const QStringList& filiais, const QString& caixa, const QString& data,
                           const QString& arquivo, bool csv);

namespace {

// Compares point-of-sale movement and turns the outcome into a process exit code. main has the
// options read into Argumentos and then takes one of three routes: the mfd file check, one tab of
// one cash desk's day, or the batch over stores and days. leArgumentos settles only the rules it
// can judge from the options alone; each route checks the branch, desk and dates it needs for
// itself. Every route hands back an exit code instead of ending the process, so that main can
// close the connections afterwards.
constexpr int SaidaIgual = 0;
constexpr int SaidaDiferente = 1;
constexpr int SaidaErro = 2;

QTextStream& saida() {
    return saidaTerminal();
}
QTextStream& erro() {
    return erroTerminal();
}

// Also handed as a callback to the filter, check and batch functions, so their complaints reach
// the same error stream as the ones raised here.
void falha(const QString& texto) {
    erro() << texto << Qt::endl;
}

const QString Uso = QStringLiteral(
    "Uso:\n"
    "  tarimo-conferencia --filial N --caixa N --data DD/MM/AAAA [--cupom-ini N] [--cupom-fim N]\n"
    "                     [--aba fiscal|nao-fiscal|recebimentos|receitas] [--formato csv|texto]\n"
    "  tarimo-conferencia --aba mfd --arquivo ARQUIVO.mdb --filial N --caixa N --data DD/MM/AAAA [--formato "
    "csv|texto]\n"
    "  tarimo-conferencia --todas --de DD/MM/AAAA --ate DD/MM/AAAA [--filial N]... [--aba ABA[,ABA]...]\n"
    "                     [--paralelo N] [--formato csv|texto] [--completo] [--html ARQUIVO.html [--substituir]]\n"
    "  tarimo-conferencia --help\n"
    "\n"
    "--todas: primeiro os caixas/dia divergentes com os cupons de cada situação, depois o resumo;\n"
    "  --completo lista em seguida todos os caixas/dia; --formato csv lista sempre todos.\n"
    "  O período vai até 366 dias.\n"
    "--html: grava também a página da conferência (lojas x dias), sem substituir um arquivo existente\n"
    "  (--substituir troca).\n"
    "--paralelo: lojas conferidas ao mesmo tempo (padrão 8; 1 confere uma de cada vez).\n"
    "Uma opção repetida com o mesmo valor vale uma vez; com valores diferentes é recusada.\n"
    "A configuração é o VELA2.ini da pasta $TARIMO_WINDIR (ou ~/.config/tarimo).\n"
    "Saída: 0 sem diferenças, 1 com diferenças, 2 nada feito (argumentos, configuração, conexão).");

// Values stay as typed text, and an empty string stands for an option that was not given; the
// routes convert them and report what does not convert.
struct Argumentos {
    bool todas = false;
    QStringList filiais;
    QString caixa, data, cupomIni, cupomFim, de, ate, arquivo;
    QStringList abas; // --aba, repeated or separated by commas
    // The tab for a single cash desk, overwritten by the first entry of abas when there is one;
    // the batch works from abas instead.
    QString aba = QStringLiteral("fiscal");
    QString formato = QStringLiteral("texto");
    QString paralelo;
    QString html;
    bool substituir = false, completo = false;
    bool ajuda = false;
    QStringList opcoes; // as given, for the page
};

bool leArgumentos(const QStringList& a, Argumentos& r) {
    // Looked for before the parser runs, so help works even beside invalid options. The other
    // fields are then left at their defaults, which is why main must test ajuda before using them.
    if (a.contains(QStringLiteral("--help")) || a.contains(QStringLiteral("-h"))) {
        r.ajuda = true;
        return true;
    }
    OpcoesLinhaComando o;
    o.bandeira("--todas").bandeira("--completo").bandeira("--substituir");
    for (const char* v : {"--caixa", "--data", "--cupom-ini", "--cupom-fim", "--formato", "--de", "--ate",
                          "--arquivo", "--paralelo", "--html"})
        o.valor(QString::fromLatin1(v));
    o.lista("--filial").lista("--aba", true);
    QString erroOpcao;
    if (!o.le(a.mid(1), &erroOpcao)) {
        // The usage text is added only for messages recognised by their wording, so rewording
        // those messages in the option parser changes what is printed here.
        falha(erroOpcao + (erroOpcao.startsWith(QLatin1String("Argumento")) || erroOpcao.endsWith("falta o valor.")
                               ? QLatin1Char('\n') + Uso
                               : QString()));
        return false;
    }
    r.todas = o.tem("--todas");
    r.completo = o.tem("--completo");
    r.substituir = o.tem("--substituir");
    r.filiais = o.listaDe("--filial");
    r.abas = o.listaDe("--aba");
    r.caixa = o.valorDe("--caixa");
    r.data = o.valorDe("--data");
    r.cupomIni = o.valorDe("--cupom-ini");
    r.cupomFim = o.valorDe("--cupom-fim");
    // Read only when the option was given; an unconditional read would wipe out the default
    // "texto".
    if (o.tem("--formato"))
        r.formato = o.valorDe("--formato");
    r.de = o.valorDe("--de");
    r.ate = o.valorDe("--ate");
    r.arquivo = o.valorDe("--arquivo");
    r.paralelo = o.valorDe("--paralelo");
    r.html = o.valorDe("--html");
    r.opcoes = a.mid(1);
    if (r.formato != QLatin1String("csv") && r.formato != QLatin1String("texto")) {
        falha(QStringLiteral("--formato: formato inválido: ") + r.formato + QStringLiteral(" (use csv ou texto)"));
        return false;
    }
    if (!r.todas) {
        for (const char* so : {"--completo", "--substituir", "--html"})
            if (o.tem(QString::fromLatin1(so))) {
                falha(QString::fromLatin1(so) + QStringLiteral(": só vale com --todas."));
                return false;
            }
    }
    if (r.substituir && r.html.isEmpty()) {
        falha(QStringLiteral("--substituir: só vale com --html."));
        return false;
    }
    // Asks whether the option is present, not whether its text is empty, so --html followed by an
    // empty or blank name is refused instead of running without a page.
    if (o.tem("--html") && r.html.trimmed().isEmpty()) {
        falha(QStringLiteral("--html: informe o arquivo da página."));
        return false;
    }
    // The number is parsed here only to check it: 1 and 64 pass, while 0, 65 and "abc" are
    // refused. The text itself travels on to PedidoLoteDigitado. The range comes before the
    // --todas rule, so a bad number is reported first.
    if (!r.paralelo.isEmpty()) {
        bool ok = false;
        const int n = r.paralelo.trimmed().toInt(&ok);
        if (!ok || n < 1 || n > 64) {
            falha(QStringLiteral("--paralelo: valor inválido: ") + r.paralelo + QStringLiteral(" (use N, de 1 a 64)"));
            return false;
        }
        if (!r.todas) {
            falha(QStringLiteral("--paralelo: só vale com --todas."));
            return false;
        }
    }
    // These names must agree with the ones AbaPorNome and the batch request understand, apart from
    // mfd, which main sends down its own route.
    static const QStringList abas = {"fiscal", "nao-fiscal", "recebimentos", "receitas", "mfd"};
    for (const QString& aba : r.abas)
        if (!abas.contains(aba.trimmed())) {
            falha(QStringLiteral("--aba: Aba inválida: ") + aba +
                  QStringLiteral(" (use fiscal, nao-fiscal, recebimentos, receitas ou mfd)"));
            return false;
        }
    if (r.todas && r.abas.contains(QStringLiteral("mfd"))) {
        falha(QStringLiteral("--aba: mfd confere um arquivo de um caixa e dia; não vale com --todas."));
        return false;
    }
    if (!r.todas && r.abas.size() > 1) {
        falha(QStringLiteral("--aba: a conferência de um caixa mostra uma aba só (use --todas para várias)."));
        return false;
    }
    if (!r.abas.isEmpty())
        r.aba = r.abas.first().trimmed();
    return true;
}

int conferenciaUnica(const Argumentos& a) {
    // A period belongs to the batch, and this route takes exactly one branch. A missing branch
    // gets its own message; two branches, or one branch with --de, get the incompatible arguments
    // text.
    if (!a.de.isEmpty() || !a.ate.isEmpty() || a.filiais.size() != 1) {
        if (a.filiais.isEmpty()) {
            MsgInconsistencia(MsgFilialInvalida);
            return SaidaErro;
        }
        falha(QStringLiteral("Argumentos incompatíveis.\n") + Uso);
        return SaidaErro;
    }
    const std::optional<FiltroConferencia> f =
        FiltroDigitado(a.filiais.first(), a.caixa, a.data, a.cupomIni, a.cupomFim, falha);
    if (!f)
        return SaidaErro;
    // Two levels of failure come back: feita false means there is no table to print, while a
    // situacao other than Ok is judged only after the table is out.
    const ResultadoConferenciaUnica r = ConferenciaUnica(*f, AbaPorNome(a.aba), falha);
    if (!r.feita)
        return SaidaErro;
    const bool csv = a.formato == QLatin1String("csv");
    ImprimeTabela(saida(), r.cabecalhos, r.linhas, r.direita, csv, r.ocultas);
    if (!csv)
        saida() << '\n';
    // In csv each total becomes "#name=value", so a reader can tell totals from rows by the
    // leading mark; in text it is "name: value".
    for (const auto& [nome, valor] : r.totais)
        saida() << (csv ? QStringLiteral("#") + nome + QLatin1Char('=') + valor : nome + QStringLiteral(": ") + valor)
                << '\n';
    saida().flush();
    // Tested before diferente, so a check that did not end well exits 2 even when the rows printed
    // above show no difference.
    if (r.situacao != Situacao::Ok)
        return SaidaErro;
    return r.diferente ? SaidaDiferente : SaidaIgual;
}

int conferenciaTodas(const Argumentos& a) {
    // The options of a single desk and day are refused here, while branches are allowed and may be
    // missing, since the batch can cover every configured store.
    if (!a.caixa.isEmpty() || !a.data.isEmpty() || !a.cupomIni.isEmpty() || !a.cupomFim.isEmpty()) {
        falha(QStringLiteral("Argumentos incompatíveis com --todas.\n") + Uso);
        return SaidaErro;
    }
    std::optional<PedidoLote> pedido = PedidoLoteDigitado(a.filiais, a.de, a.ate, a.abas, a.paralelo, falha);
    if (!pedido)
        return SaidaErro;
    SaidasLoteComando saidas;
    saidas.csv = a.formato == QLatin1String("csv");
    saidas.completo = a.completo;
    saidas.pagina = a.html;
    saidas.substituir = a.substituir;
    // Joined with single spaces and no quoting, so this is text to be read: an argument that
    // contains a space can no longer be told from two arguments.
    saidas.opcoes = a.opcoes.join(QLatin1Char(' '));
    return ExecutaLoteComando(*pedido, saidas, saida(), erro(), falha);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    IniciaProduto(QStringLiteral(TARIMO_PRODUTO), QStringLiteral("Conferencia"));
    // Set up before the arguments are read, because code further on calls message functions such
    // as MsgInconsistencia and this program must not open a dialog.
    InstalaSeamsTerminal(SaidaErro);

    // A call with no arguments is an error, with the usage on the error stream and exit 2; asking
    // for --help prints the same text as a result and exits 0.
    if (app.arguments().size() < 2) {
        falha(Uso);
        return SaidaErro;
    }
    Argumentos a;
    if (!leArgumentos(app.arguments(), a))
        return SaidaErro;
    if (a.ajuda) {
        saida() << Uso << Qt::endl;
        return SaidaIgual;
    }
    // aba is filled in with --todas as well, hence the extra test before the mfd route. mfd must
    // be caught here, since conferenciaUnica would treat it as one of the store tabs.
    const int codigo = a.aba == QLatin1String("mfd") && !a.todas
                           ? ConfereMfdLinhaComando(a.filiais, a.caixa, a.data, a.arquivo, a.formato == "csv")
                       : a.todas ? conferenciaTodas(a)
                                 : conferenciaUnica(a);
    // The code is kept in a variable so that this runs after whichever route was taken; the
    // returns above leave before any route has started.
    EncerraConexoesLinhaComando();
    return codigo;
}
