// Command-line check of the POS movement: one tab of one cash desk's day, or
// every active cash desk of every configured store over a period. Reads the
// same configuration as the windows; never opens a dialog.
#include <QCoreApplication>
#include <QDate>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "core/configuracao/Inicio.h"
#include "core/interface/Mensagens.h"
#include "core/interface/Terminal.h"
#include "pos_check/ConferenciaComando.h"
#include "pos_check/LigacaoLoja.h"

using namespace tarimo;

// --aba mfd (mfd.cpp)
int ConfereMfdLinhaComando(const QStringList& filiais, const QString& caixa, const QString& data,
                           const QString& arquivo, bool csv);

namespace {

// Both check modes return these codes and main passes them on unchanged, so a calling script can
// tell a difference found (1) from a run that failed (2).
constexpr int SaidaIgual = 0;
constexpr int SaidaDiferente = 1;
constexpr int SaidaErro = 2;

QTextStream& saida() {
    return saidaTerminal();
}
QTextStream& erro() {
    return erroTerminal();
}

// Besides direct calls, this function is handed as a callback to the calls that parse the typed
// filter and run the checks, so their messages reach the error stream the same way and standard
// output keeps only results.
void falha(const QString& texto) {
    erro() << texto << Qt::endl;
}

// The limits and options named here are repeated by hand in leArgumentos, so both must change
// together. The default of 8 stores is not set in this file: without --paralelo an empty text is
// passed on to PedidoLoteDigitado.
const QString Uso = QStringLiteral(
    "Uso:\n"
    "  tarimo-conferencia --filial N --caixa N --data DD/MM/AAAA [--cupom-ini N] [--cupom-fim N]\n"
    "                     [--aba fiscal|nao-fiscal|recebimentos|receitas] [--formato csv|texto]\n"
    "  tarimo-conferencia --aba mfd --arquivo ARQUIVO.mdb --filial N --caixa N --data DD/MM/AAAA [--formato "
    "csv|texto]\n"
    "  tarimo-conferencia --todas --de DD/MM/AAAA --ate DD/MM/AAAA [--filial N]... [--aba ABA[,ABA]...]\n"
    "                     [--paralelo N] [--formato csv|texto]\n"
    "  tarimo-conferencia --help\n"
    "\n"
    "--paralelo: lojas conferidas ao mesmo tempo (padrão 8; 1 confere uma de cada vez).\n"
    "A configuração é o VELA2.ini da pasta $TARIMO_WINDIR (ou ~/.config/tarimo).\n"
    "Saída: 0 sem diferenças, 1 com diferenças, 2 nada feito (argumentos, configuração, conexão).");

// Holds the arguments as typed text. leArgumentos checks only the format, the tab names, the
// parallel count and how they combine; branch, cash desk, dates and coupon range stay unchecked
// until FiltroDigitado, FiltroMfdDigitado or PedidoLoteDigitado receives them.
struct Argumentos {
    bool todas = false;
    QStringList filiais;
    QString caixa, data, cupomIni, cupomFim, de, ate, arquivo;
    QStringList abas; // --aba, repeated or separated by commas
    // The single tab used without --todas: the first entry of abas, or fiscal when none was given.
    // The batch run takes the whole abas list instead.
    QString aba = QStringLiteral("fiscal");
    QString formato = QStringLiteral("texto");
    QString paralelo;
    bool ajuda = false;
};

// Returns false only after the reason has been printed, so the caller just exits. Help returns
// true at once and skips the checks below, which is why main must test ajuda before using any
// other field. The loop starts at 1 because entry 0 is the program name.
bool leArgumentos(const QStringList& a, Argumentos& r) {
    for (int i = 1; i < a.size(); ++i) {
        const QString& op = a[i];
        if (op == QLatin1String("--help") || op == QLatin1String("-h")) {
            r.ajuda = true;
            return true;
        }
        if (op == QLatin1String("--todas")) {
            r.todas = true;
            continue;
        }
        // This list guards the chain of comparisons below, whose last else stores into ate without
        // testing the name. An option added here but not to the chain would silently overwrite the
        // end date.
        static const QStringList comValor = {"--filial",  "--caixa", "--data", "--cupom-ini", "--cupom-fim", "--aba",
                                             "--formato", "--de",    "--ate",  "--arquivo",   "--paralelo"};
        if (!comValor.contains(op)) {
            falha(QStringLiteral("Argumento inválido: ") + op + QLatin1Char('\n') + Uso);
            return false;
        }
        if (i + 1 >= a.size()) {
            falha(op + QStringLiteral(": falta o valor.\n") + Uso);
            return false;
        }
        // Advancing i consumes the value, so the loop does not read it as an option. Repeating
        // --filial or --aba adds to a list, while repeating another option replaces its earlier
        // value. Empty tab names are dropped: "fiscal,,receitas" gives two tabs.
        const QString v = a[++i];
        if (op == QLatin1String("--filial"))
            r.filiais << v;
        else if (op == QLatin1String("--caixa"))
            r.caixa = v;
        else if (op == QLatin1String("--data"))
            r.data = v;
        else if (op == QLatin1String("--cupom-ini"))
            r.cupomIni = v;
        else if (op == QLatin1String("--cupom-fim"))
            r.cupomFim = v;
        else if (op == QLatin1String("--aba"))
            r.abas << v.split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (op == QLatin1String("--formato"))
            r.formato = v;
        else if (op == QLatin1String("--arquivo"))
            r.arquivo = v;
        else if (op == QLatin1String("--paralelo"))
            r.paralelo = v;
        else if (op == QLatin1String("--de"))
            r.de = v;
        else
            r.ate = v;
    }
    // The comparison is case-sensitive, so "CSV" is refused. Later code tests only for csv and
    // treats anything else as text, which relies on this check.
    if (r.formato != QLatin1String("csv") && r.formato != QLatin1String("texto")) {
        falha(QStringLiteral("--formato: formato inválido: ") + r.formato + QStringLiteral(" (use csv ou texto)"));
        return false;
    }
    // Accepts 1 to 64 with spaces around the number: " 8 " passes, while "0", "65" and "8x" are
    // refused. The number is only tested here; the text itself goes on to the batch request.
    if (!r.paralelo.isEmpty()) {
        bool ok = false;
        const int n = r.paralelo.trimmed().toInt(&ok);
        if (!ok || n < 1 || n > 64) {
            falha(QStringLiteral("--paralelo: valor inválido: ") + r.paralelo + QStringLiteral(" (use N, de 1 a 64)"));
            return false;
        }
        // Checked after the range, so a bad number without --todas is reported as a bad number
        // first.
        if (!r.todas) {
            falha(QStringLiteral("--paralelo: só vale com --todas."));
            return false;
        }
    }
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
    // Counts entries, not distinct tabs, so "fiscal,fiscal" is refused here too.
    if (!r.todas && r.abas.size() > 1) {
        falha(QStringLiteral("--aba: a conferência de um caixa mostra uma aba só (use --todas para várias)."));
        return false;
    }
    // A value made only of commas leaves the list empty after the split, and the fiscal default
    // then stands.
    if (!r.abas.isEmpty())
        r.aba = r.abas.first().trimmed();
    return true;
}

// Checks one cash desk's day: the typed texts become a filter, the filter is run for one tab, and
// the table and totals are printed before the exit code is chosen. It needs exactly one branch and
// no period.
int conferenciaUnica(const Argumentos& a) {
    // A missing branch gets its own message, even when a period was also given; two or more
    // branches, or a period with one branch, count as incompatible arguments.
    if (!a.de.isEmpty() || !a.ate.isEmpty() || a.filiais.size() != 1) {
        if (a.filiais.isEmpty()) {
            MsgInconsistencia(MsgFilialInvalida);
            return SaidaErro;
        }
        falha(QStringLiteral("Argumentos incompatíveis.\n") + Uso);
        return SaidaErro;
    }
    // An empty result means the typed values were not accepted; the falha callback is passed in
    // for the messages.
    const std::optional<FiltroConferencia> f =
        FiltroDigitado(a.filiais.first(), a.caixa, a.data, a.cupomIni, a.cupomFim, falha);
    if (!f)
        return SaidaErro;
    const ResultadoConferenciaUnica r = ConferenciaUnica(*f, AbaPorNome(a.aba), falha);
    if (!r.feita)
        return SaidaErro;
    const bool csv = a.formato == QLatin1String("csv");
    // The table and totals are printed whenever the check was made, even if its situation is not
    // Ok. That situation is tested only after the flush, so exit code 2 can come with output.
    ImprimeTabela(saida(), r.cabecalhos, r.linhas, r.direita, csv, r.ocultas);
    if (!csv)
        saida() << '\n';
    // In csv a total is written as "#name=value", so a reader can separate it from the rows by the
    // leading mark; in text it is "name: value".
    for (const auto& [nome, valor] : r.totais)
        saida() << (csv ? QStringLiteral("#") + nome + QLatin1Char('=') + valor : nome + QStringLiteral(": ") + valor)
                << '\n';
    saida().flush();
    if (r.situacao != Situacao::Ok)
        return SaidaErro;
    return r.diferente ? SaidaDiferente : SaidaIgual;
}

// Runs the batch over a period, for the branches given or, with none, an empty list handed to the
// request. The options of a single check are refused rather than ignored, so a stray --data cannot
// pass for a limit on the period.
int conferenciaTodas(const Argumentos& a) {
    if (!a.caixa.isEmpty() || !a.data.isEmpty() || !a.cupomIni.isEmpty() || !a.cupomFim.isEmpty()) {
        falha(QStringLiteral("Argumentos incompatíveis com --todas.\n") + Uso);
        return SaidaErro;
    }
    std::optional<PedidoLote> pedido = PedidoLoteDigitado(a.filiais, a.de, a.ate, a.abas, a.paralelo, falha);
    if (!pedido)
        return SaidaErro;
    const bool csv = a.formato == QLatin1String("csv");
    // Progress is shown only when the error stream is a terminal; in a redirected log the repeated
    // carriage returns would pile up as one long line.
    const bool terminal = isatty(fileno(stderr));
    if (terminal)
        pedido->progresso = [](qint32 filial, qint32 caixa, const QDate& dia) {
            // The carriage return rewrites the same line. Branch 7, cash desk 2 on 5 March 2024
            // shows as "Filial 007 caixa 2 dia 05/03/2024". There is no line end, so the explicit
            // flush is what makes it appear.
            erro() << QStringLiteral("\rFilial %1 caixa %2 dia %3 ")
                          .arg(filial, 3, 10, QLatin1Char('0'))
                          .arg(caixa)
                          .arg(dia.toString(QStringLiteral("dd/MM/yyyy")))
                   << Qt::flush;
        };
    const ResultadoLoteComando feito = ConferenciaTodas(*pedido, falha);
    if (!feito.feito)
        return SaidaErro;
    const ResultadoLote& r = feito.lote;
    const bool houveFalha = r.houveFalha;
    // Ends the progress line, so the table does not start on top of it when both streams share the
    // terminal.
    if (terminal)
        erro() << '\n' << Qt::flush;
    ImprimeTabela(saida(), r.cabecalhos, r.linhas, r.direita, csv);
    if (csv)
        saida() << QStringLiteral("#verificados=%1\n#ok=%2\n#divergentes=%3\n#falhas=%4\n")
                       .arg(r.verificados)
                       .arg(r.iguais)
                       .arg(r.divergentes)
                       .arg(r.falhas);
    else
        saida() << QStringLiteral("\nResumo: %1 caixa(s)/dia verificados, %2 OK, %3 divergente(s), %4 sem conexão ou "
                                  "com erro.\n")
                       .arg(r.verificados)
                       .arg(r.iguais)
                       .arg(r.divergentes)
                       .arg(r.falhas);
    saida().flush();
    // A failure outranks differences: with 3 divergent days and 1 failed, the result is 2, not 1.
    // The table and summary have been printed by then, so the rows that were checked are not lost.
    if (houveFalha)
        return SaidaErro;
    return r.divergentes > 0 ? SaidaDiferente : SaidaIgual;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    IniciaProduto(QStringLiteral(TARIMO_PRODUTO), QStringLiteral("Conferencia"));
    InstalaSeamsTerminal(SaidaErro);

    // A call with no arguments prints the usage on the error stream and fails, while --help prints
    // it on standard output and returns 0.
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
    // The batch mode wins whenever --todas is set; otherwise the tab decides between the file
    // check and the store check. The code is kept in a variable so the connections can be closed
    // before returning, whichever mode ran and whether or not it failed.
    const int codigo = a.aba == QLatin1String("mfd") && !a.todas
                           ? ConfereMfdLinhaComando(a.filiais, a.caixa, a.data, a.arquivo, a.formato == "csv")
                       : a.todas ? conferenciaTodas(a)
                                 : conferenciaUnica(a);
    EncerraConexoesLinhaComando();
    return codigo;
}
