// Command-line import of a loyalty-card customer file into the customer
// master: the window's engine and configuration, no dialog, a report of the
// refused and annotated lines and the run's totals. Arguments and printing
// only; the run is ComandoImportaClientes.
#include <QCoreApplication>
#include <QStringList>
#include <unistd.h>

#include "core/configuracao/Inicio.h"
#include "core/interface/Terminal.h"
#include "imports/ComandosImportacao.h"

using namespace tarimo;

namespace {

// Reads a file name, an encoding and a rehearsal flag from the arguments, passes them to
// ComandoImportaClientes and prints what comes back. Progress is written by a callback during the
// run, the report only after it has ended. Argument errors end here with SaidaErro; otherwise the
// exit code is the one the run decided.
constexpr int SaidaOk = SaidaImportacaoOk;
constexpr int SaidaErro = SaidaImportacaoErro;

const QString Uso =
    QStringLiteral("Uso:\n"
                   "  tarimo-importa-clientes ARQUIVO [--verificar] [--codificacao auto|utf-8|windows-1252]\n"
                   "    --verificar    importa tudo e desfaz no final (nada é gravado), com o mesmo relatório\n"
                   "    --codificacao  auto (padrão): UTF-8 quando os bytes são UTF-8 válidos, senão Windows-1252");

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    tarimo::IniciaProduto(QStringLiteral(TARIMO_PRODUTO), QStringLiteral("Importa Clientes"));
    InstalaSeamsTerminal(SaidaErro);

    QString arquivo;
    bool verificar = false;
    CodificacaoArquivo codificacao = CodificacaoArquivo::Automatica;
    const QStringList a = app.arguments();
    // Arguments are handled strictly in order, so --help counts only if nothing before it was
    // refused: with two file names ahead of it, the second one ends the program first.
    for (int i = 1; i < a.size(); ++i) {
        const QString& op = a[i];
        if (op == QLatin1String("--help") || op == QLatin1String("-h")) {
            saidaTerminal() << Uso << Qt::endl;
            return SaidaOk;
        }
        if (op == QLatin1String("--verificar")) {
            verificar = true;
        } else if (op == QLatin1String("--codificacao")) {
            // Advancing i consumes the value, which would otherwise be taken for the file name.
            // When the option comes last, the value is an empty text and falls through to the
            // invalid encoding message.
            const QString v = i + 1 < a.size() ? a[++i] : QString();
            if (v == QLatin1String("auto"))
                codificacao = CodificacaoArquivo::Automatica;
            else if (v == QLatin1String("utf-8"))
                codificacao = CodificacaoArquivo::Utf8;
            else if (v == QLatin1String("windows-1252"))
                codificacao = CodificacaoArquivo::Windows1252;
            else {
                erroTerminal() << QStringLiteral("Codificação inválida: %1 (use auto, utf-8 ou windows-1252)").arg(v)
                               << Qt::endl;
                return SaidaErro;
            }
        } else if (op.startsWith(QLatin1String("--")) || !arquivo.isEmpty()) {
            // Reached by an unknown option and also by a second file name, since only one file is
            // imported per run.
            erroTerminal() << QStringLiteral("Argumento inválido: ") << op << '\n' << Uso << Qt::endl;
            return SaidaErro;
        } else {
            arquivo = op;
        }
    }
    if (arquivo.isEmpty()) {
        erroTerminal() << QStringLiteral("Escolha o arquivo.") << '\n' << Uso << Qt::endl;
        return SaidaErro;
    }

    const bool terminal = isatty(fileno(stderr));
    bool progrediu = false;
    // The callback captures local variables by reference, so it must only be called while this
    // call is running. On a terminal, a file of 250 lines updates the display at 100, 200 and 250.
    const ExecucaoComando x = ComandoImportaClientes(arquivo, codificacao, verificar, [&](int feitas, int total) {
        progrediu = true;
        // every line reports; the terminal is written a hundred lines at a time
        if (terminal && (feitas % 100 == 0 || feitas == total))
            erroTerminal() << QStringLiteral("\rImportando registro.: %1 de %2 ").arg(feitas).arg(total) << Qt::flush;
    });
    // Ends the progress line only if a step was reported, so a run that stops before its first
    // line prints no stray blank line.
    if (terminal && progrediu)
        erroTerminal() << '\n' << Qt::flush;
    QTextStream& s = saidaTerminal();
    for (const QString& linha : x.relatorio)
        s << linha << '\n';
    s.flush();
    if (!x.mensagem.isEmpty())
        erroTerminal() << x.mensagem << Qt::endl;
    return x.saida;
}
