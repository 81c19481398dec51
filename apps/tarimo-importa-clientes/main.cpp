// Command-line import of a loyalty-card customer file into the customer
// master: the window's engine and configuration, no dialog, a report of the
// refused and annotated lines and the run's totals.
#include <QCoreApplication>
#include <QStringList>
#include <unistd.h>

#include "core/configuracao/Inicio.h"
#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/interface/Terminal.h"
#include "imports/ExecucaoClientes.h"

using namespace tarimo;

namespace {

constexpr int SaidaOk = 0;
constexpr int SaidaRecusadas = 1;
constexpr int SaidaErro = 2;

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
    for (int i = 1; i < a.size(); ++i) {
        const QString& op = a[i];
        if (op == QLatin1String("--help") || op == QLatin1String("-h")) {
            saidaTerminal() << Uso << Qt::endl;
            return SaidaOk;
        }
        if (op == QLatin1String("--verificar")) {
            verificar = true;
        } else if (op == QLatin1String("--codificacao")) {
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

    const ArquivoClientes lido = LeArquivoClientes(arquivo, codificacao);
    if (!lido.lido) {
        erroTerminal() << lido.falha << Qt::endl;
        return SaidaErro;
    }
    if (!lido.curtas.isEmpty() && !verificar) {
        erroTerminal() << TextoLinhaCurta(lido.curtas.first())
                       << QStringLiteral(" Nada foi importado (use --verificar para listar todas).") << Qt::endl;
        return SaidaErro;
    }
    if (!ConfiguracaoPresente(QStringLiteral("VELA2.ini")))
        return SaidaErro;
    if (!AbreConexao(conexaoCentral(), QStringLiteral("VELA2.ini"))) {
        erroTerminal() << QStringLiteral("Não foi possível abrir a conexão com o banco de dados central.") << Qt::endl;
        return SaidaErro;
    }
    estado().cdEmp = 1;
    const bool terminal = isatty(fileno(stderr));
    const int total = int(lido.clientes.size());
    const ExecucaoClientes x = ImportaArquivoClientes(conexaoCentral(), lido, verificar, [&](int feitas) {
        if (terminal)
            erroTerminal() << QStringLiteral("\rImportando registro.: %1 de %2 ").arg(feitas).arg(total) << Qt::flush;
    });
    if (terminal)
        erroTerminal() << '\n' << Qt::flush;

    QTextStream& s = saidaTerminal();
    s << "Linha;Situacao;Motivo\n";
    for (int linha : lido.curtas)
        s << linha << ";ESTRUTURA;" << tarimo::CampoCsv(TextoLinhaCurta(linha)) << '\n';
    for (const OcorrenciaCliente& o : x.resultado.ocorrencias)
        s << o.linha << ';' << o.situacao << ';' << tarimo::CampoCsv(o.motivo) << '\n';
    s << "#lidas=" << lido.linhas << '\n'
      << "#novos=" << x.resultado.novos << '\n'
      << "#alterados=" << x.resultado.alterados << '\n'
      << "#recusados=" << x.resultado.recusados << '\n'
      << "#ignorados=" << lido.ignoradas << '\n'
      << "#codificacao=" << lido.codificacao << '\n';
    s.flush();
    conexaoCentral().close();

    switch (x.fim) {
    case FimImportacao::Confirmada:
    case FimImportacao::Verificada:
        if (x.fim == FimImportacao::Confirmada)
            erroTerminal() << QStringLiteral("Importação realizada com sucesso.") << Qt::endl;
        else
            erroTerminal() << QStringLiteral("Verificação concluída: nada foi gravado.") << Qt::endl;
        return x.resultado.recusados > 0 ? SaidaRecusadas : SaidaOk;
    case FimImportacao::Estrutura:
        erroTerminal() << QStringLiteral("Importação abortada: ") << x.falha.texto << Qt::endl;
        return SaidaErro;
    default:
        erroTerminal() << QStringLiteral("Importação abortada: ") << x.falha.texto.trimmed() << '\n'
                       << QStringLiteral("Transação não efetuada!") << Qt::endl;
        return SaidaErro;
    }
}
