// Command-line Domínio export: the window's file for one branch and period,
// with the same configuration, engine and folder. Never opens a dialog.
// Exit 0: published; 1: published with warnings; 2: no file.
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

#include "core/interface/OpcoesLinhaComando.h"
#include "core/interface/Terminal.h"
#include "core/configuracao/Inicio.h"
#include "accounting_export/ExportacaoAgendada.h"

using namespace tarimo;
using namespace tarimo::dominio;

namespace {

constexpr int SaidaPublicado = 0;
constexpr int SaidaComAvisos = 1;
constexpr int SaidaErro = 2;

QTextStream& saida() { return saidaTerminal(); }
QTextStream& erro() { return erroTerminal(); }

const QString Uso = QStringLiteral(
    "Uso:\n"
    "  tarimo-exporta-dominio --filial N --de DD/MM/AAAA --ate DD/MM/AAAA [--produtos]\n"
    "                         [--unidades | --fixar-un] [--contas] [--centro-custo] [--consumidor-final]\n"
    "                         [--saida PASTA|ARQUIVO.txt] [--substituir]\n"
    "Gera o arquivo de troca de informação Domínio (somente saídas) da filial e do período.\n"
    "Imprime o caminho do arquivo gerado. Saída 0: gerado; 1: gerado com avisos; 2: nenhum arquivo.");

int falha(const QString& texto) {
    erro() << texto << Qt::endl;
    return SaidaErro;
}

QDate leData(const QString& texto) {
    static const QRegularExpression mascara(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
    if (!mascara.match(texto.trimmed()).hasMatch())
        return {};
    return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    tarimo::IniciaProduto(QStringLiteral(TARIMO_PRODUTO), QStringLiteral("Exporta Dominio"));
    InstalaSeamsTerminal(SaidaErro);

    OpcoesDominio o;
    const QStringList a = app.arguments();
    if (a.contains(QStringLiteral("--help")) || a.contains(QStringLiteral("-h"))) {
        saida() << Uso << Qt::endl;
        return SaidaPublicado;
    }
    OpcoesLinhaComando opcoes;
    for (const char* b : {"--produtos", "--unidades", "--fixar-un", "--contas", "--centro-custo", "--consumidor-final",
                          "--substituir"})
        opcoes.bandeira(QString::fromLatin1(b));
    for (const char* v : {"--filial", "--de", "--ate", "--saida"})
        opcoes.valor(QString::fromLatin1(v));
    QString erroOpcao;
    if (!opcoes.le(a.mid(1), &erroOpcao))
        return falha(erroOpcao + QLatin1Char('\n') + Uso);
    o.produtos = opcoes.tem("--produtos");
    o.unidades = opcoes.tem("--unidades");
    o.fixarUn = opcoes.tem("--fixar-un");
    o.contas = opcoes.tem("--contas");
    o.centroCusto = opcoes.tem("--centro-custo");
    o.consumidorFinal = opcoes.tem("--consumidor-final");
    const bool substituir = opcoes.tem("--substituir");
    const QString filialTexto = opcoes.valorDe("--filial"), de = opcoes.valorDe("--de"),
                  ate = opcoes.valorDe("--ate"), saidaTexto = opcoes.valorDe("--saida");
    if (o.unidades && o.fixarUn)
        return falha(QStringLiteral("--unidades e --fixar-un não podem ser usados juntos."));
    bool ok = false;
    o.filial = filialTexto.trimmed().toInt(&ok);
    if (!ok || o.filial <= 0 || o.filial > 32767)
        return falha(QStringLiteral("Informe a filial! (--filial)"));
    o.inicio = leData(de);
    if (!o.inicio.isValid())
        return falha(QStringLiteral("Data inválida! (--de)"));
    o.fim = leData(ate);
    if (!o.fim.isValid())
        return falha(QStringLiteral("Data inválida! (--ate)"));

    PedidoExportacao pedido{o, saidaTexto, substituir, {}};
    const bool terminal = isatty(fileno(stderr));
    if (terminal)
        pedido.progresso = [](const QString& etapa, int valor, int maximo) {
            erro() << QStringLiteral("\r%1 %2/%3 dia(s)   ").arg(etapa).arg(valor).arg(maximo) << Qt::flush;
        };
    const ResultadoDominio r = ExportaDominioAgendado(pedido);
    if (terminal && pedido.progresso)
        erro() << '\n';
    if (!r.publicado)
        return falha(r.erro);
    erro() << QStringLiteral("Registros: %1; instruções: %2.").arg(r.linhas).arg(r.instrucoes) << Qt::endl;
    for (const QString& aviso : r.avisos)
        erro() << QStringLiteral("Aviso: ") << aviso << Qt::endl;
    saida() << QDir::toNativeSeparators(r.caminho) << Qt::endl;
    return r.avisos.isEmpty() ? SaidaPublicado : SaidaComAvisos;
}
