// Command-line creation script of a central table for PostgreSQL: the
// window's generator and configuration, the script to a file or to standard
// output.
#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include "core/configuracao/Inicio.h"
#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/dados/ScriptTabela.h"
#include "core/interface/Terminal.h"

using namespace tarimo;

namespace {

constexpr int SaidaOk = 0;
constexpr int SaidaErro = 2;

const QString Uso = QStringLiteral("Uso:\n"
                                   "  tarimo-gera-script TABELA [--saida ARQUIVO|-]\n"
                                   "    sem --saida: TABELA.sql na pasta Documentos (ou na pasta pessoal)\n"
                                   "    --saida -: o script na saída padrão");

} // namespace

// Checks run from cheap to costly: arguments and table name first, then the configuration, then
// the connection. The script is built whole in memory before anything is written, so a failed
// generation leaves no output.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    tarimo::IniciaProduto(QStringLiteral(TARIMO_PRODUTO), QStringLiteral("Gera Script"));
    InstalaSeamsTerminal(SaidaErro);

    // An empty saida means the default file and "-" means standard output; anything else is used
    // as the path as given.
    QString tabela, saida;
    const QStringList a = app.arguments();
    for (int i = 1; i < a.size(); ++i) {
        const QString& op = a[i];
        if (op == QLatin1String("--help") || op == QLatin1String("-h")) {
            saidaTerminal() << Uso << Qt::endl;
            return SaidaOk;
        }
        // A --saida with nothing after it does not match here and falls to the next branch, where
        // its leading dashes make it an invalid argument. A second table name is refused there as
        // well, because tabela is already filled.
        if (op == QLatin1String("--saida") && i + 1 < a.size())
            saida = a[++i];
        else if ((op.startsWith(QLatin1String("--")) && op != QLatin1String("-")) || !tabela.isEmpty()) {
            erroTerminal() << QStringLiteral("Argumento inválido: ") << op << '\n' << Uso << Qt::endl;
            return SaidaErro;
        } else
            tabela = op;
    }
    if (tabela.trimmed().isEmpty()) {
        erroTerminal() << QStringLiteral("Informe a tabela.") << '\n' << Uso << Qt::endl;
        return SaidaErro;
    }
    // Tested before any connection is opened; the same trimmed name also becomes the default file
    // name further down.
    if (!NomeTabelaValido(tabela.trimmed())) {
        erroTerminal() << QStringLiteral("Nome de tabela inválido: ") << tabela << Qt::endl;
        return SaidaErro;
    }
    if (!ConfiguracaoPresente(QStringLiteral("VELA2.INI")))
        return SaidaErro;
    if (!AbreConexao(conexaoCentral(), QStringLiteral("VELA2.INI"))) {
        erroTerminal() << QStringLiteral("Não foi possível abrir a conexão com o banco de dados central.") << Qt::endl;
        return SaidaErro;
    }
    const ScriptTabela s = GeraScriptTabela(conexaoCentral(), tabela);
    // Closed as soon as the script is in memory, so none of the exits below has to do it.
    conexaoCentral().close();
    if (!s.ok) {
        erroTerminal() << s.falha << Qt::endl;
        return SaidaErro;
    }
    if (saida == QLatin1String("-")) {
        saidaTerminal() << s.texto << '\n';
        saidaTerminal().flush();
        return SaidaOk;
    }
    // Without --saida, a table CLIENTE goes to CLIENTE.sql in the folder PastaScripts returns.
    const QString caminho =
        saida.isEmpty() ? QDir(PastaScripts()).filePath(tabela.trimmed() + QStringLiteral(".sql")) : saida;
    QString erro;
    if (!GravaArquivoInteiro(caminho, s.texto + QLatin1Char('\n'), &erro)) {
        erroTerminal() << QStringLiteral("Não foi possível gravar %1: %2").arg(caminho, erro) << Qt::endl;
        return SaidaErro;
    }
    // The path is reported on the error stream; standard output is used for the script itself,
    // when asked for with "-", and for the help text.
    erroTerminal() << caminho << Qt::endl;
    return SaidaOk;
}
