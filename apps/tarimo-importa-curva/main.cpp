// Command-line import of the curve parameters (EMAX, ESEG) of an Access file
// into the merchandise tree's parameter groups: one or more sales bands (every
// "Vendas-" table of the file when none is named), one transaction. Arguments
// and printing only; the run is ComandoImportaCurva.
#include <QCoreApplication>
#include <QStringList>

#include "core/configuracao/Inicio.h"
#include "core/interface/Terminal.h"
#include "imports/ComandosImportacao.h"

using namespace tarimo;

namespace {

// Shares the engine's codes, so the argument errors below and the code returned by the run follow
// one numbering.
constexpr int SaidaOk = SaidaImportacaoOk;
constexpr int SaidaErro = SaidaImportacaoErro;

const QString Uso = QStringLiteral("Uso:\n"
                                   "  tarimo-importa-curva ARQUIVO.mdb [--faixa F]... [--verificar]\n"
                                   "    sem --faixa: todas as tabelas Vendas-<faixa> do arquivo\n"
                                   "    --verificar: importa tudo e desfaz no final, com o mesmo relatório");

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    tarimo::IniciaProduto(QStringLiteral(TARIMO_PRODUTO), QStringLiteral("Importa Curva"));
    InstalaSeamsTerminal(SaidaErro);

    QString arquivo;
    QStringList faixas;
    bool verificar = false;
    const QStringList a = app.arguments();
    for (int i = 1; i < a.size(); ++i) {
        const QString& op = a[i];
        if (op == QLatin1String("--help") || op == QLatin1String("-h")) {
            saidaTerminal() << Uso << Qt::endl;
            return SaidaOk;
        }
        // Each --faixa adds one band to the list. One at the end of the line, with no value, falls
        // through to the invalid-argument branch, as does a second file name.
        if (op == QLatin1String("--verificar"))
            verificar = true;
        else if (op == QLatin1String("--faixa") && i + 1 < a.size())
            faixas << a[++i];
        else if (op.startsWith(QLatin1String("--")) || !arquivo.isEmpty()) {
            erroTerminal() << QStringLiteral("Argumento inválido: ") << op << '\n' << Uso << Qt::endl;
            return SaidaErro;
        } else
            arquivo = op;
    }
    if (arquivo.isEmpty()) {
        erroTerminal() << QStringLiteral("Informe o arquivo .mdb.") << '\n' << Uso << Qt::endl;
        return SaidaErro;
    }
    // A band given as blank is refused instead of dropped: dropping the only one would leave the
    // list empty, which the usage text defines as every band in the file.
    for (const QString& f : faixas)
        if (f.trimmed().isEmpty()) {
            erroTerminal() << QStringLiteral("Informe a faixa de vendas") << Qt::endl;
            return SaidaErro;
        }
    // The list is passed even when empty, so choosing the file's tables is left to the run. Unlike
    // the arguments, the result needs no checks here: report, message and exit code are all taken
    // from it.
    const ExecucaoComando x = ComandoImportaCurva(arquivo, faixas, verificar);
    QTextStream& s = saidaTerminal();
    for (const QString& linha : x.relatorio)
        s << linha << '\n';
    // Puts the report out before the closing message, which travels on the other stream.
    s.flush();
    if (!x.mensagem.isEmpty())
        erroTerminal() << x.mensagem << Qt::endl;
    return x.saida;
}
