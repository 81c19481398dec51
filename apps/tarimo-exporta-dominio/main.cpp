// Command-line Domínio export: the window's file for one branch and period,
// with the same configuration, engine and folder. Never opens a dialog.
// Exit 0: published; 1: published with warnings; 2: no file.
// --verificar runs it all and publishes nothing: 0 clean, 1 warnings only,
// 2 blockers. --conferir checks a file already written: 0 sound, 1 faults.
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

#include "core/interface/OpcoesLinhaComando.h"
#include "accounting_export/ExportacaoAgendada.h"
#include "accounting_export/LeiauteDominio.h"
#include "core/configuracao/Inicio.h"
#include "core/interface/Terminal.h"

using namespace tarimo;
using namespace tarimo::dominio;

namespace {

// Writes the Domínio file for a branch and period, rehearses that export without publishing, or
// checks a file that already exists. main turns the options into OpcoesDominio, passes them on
// inside a PedidoExportacao and prints what the ResultadoDominio carries: the path or the problem
// lists, the optional reconciliation, then the counters. --conferir branches off early into
// confere. Progress and failures go to the error stream, which leaves the output stream for
// results a script can read.
constexpr int SaidaPublicado = 0;
// confere returns this one too, where it means that the file was read and has problems.
constexpr int SaidaComAvisos = 1;
constexpr int SaidaErro = 2;

QTextStream& saida() { return saidaTerminal(); }
QTextStream& erro() { return erroTerminal(); }

const QString Uso = QStringLiteral(
    "Uso:\n"
    "  tarimo-exporta-dominio --filial N --de DD/MM/AAAA --ate DD/MM/AAAA [--produtos]\n"
    "                         [--unidades | --fixar-un] [--contas] [--centro-custo] [--consumidor-final]\n"
    "                         [--saida PASTA|ARQUIVO.txt] [--substituir] [--verificar] [--resumo]\n"
    "                         [--formato texto|csv]\n"
    "  tarimo-exporta-dominio --conferir ARQUIVO.txt [--formato texto|csv]\n"
    "Gera o arquivo de troca de informação Domínio (somente saídas) da filial e do período.\n"
    "Imprime o caminho do arquivo gerado e, com --resumo, a conciliação de cada redução Z (4010,\n"
    "4015 e 4710 por situação e alíquota); termina com #linhas_TIPO=N de cada registro.\n"
    "Saída 0: gerado; 1: gerado com avisos; 2: nenhum arquivo.\n"
    "--verificar executa toda a exportação sem gerar o arquivo e lista todos os bloqueios do período;\n"
    "saída 0: sem problemas; 1: só avisos; 2: bloqueios.\n"
    "--conferir confere um arquivo já gerado (codificação, CR LF, barras, campos, ordem dos grupos);\n"
    "saída 0: conforme; 1: com problemas; 2: arquivo ilegível.");

// Returns the error code so that a caller can report and leave in one statement, as in return
// falha(...).
int falha(const QString& texto) {
    erro() << texto << Qt::endl;
    return SaidaErro;
}

// Goes through the layout's own types first, in layout order, and prints 0 for a type with no rows
// because value() yields 0 for an absent key. The second loop adds the types found in the map for
// which the layout has no fields, so those rows are counted in the output as well.
void imprimeContagens(const QMap<QString, int>& porTipo) {
    for (const QString& tipo : TiposDoLeiaute())
        saida() << QStringLiteral("#linhas_%1=%2").arg(tipo).arg(porTipo.value(tipo)) << '\n';
    for (auto it = porTipo.begin(); it != porTipo.end(); ++it)
        if (CamposDoTipo(it.key()) == 0)
            saida() << QStringLiteral("#linhas_%1=%2").arg(it.key()).arg(it.value()) << '\n';
    saida() << Qt::flush;
}

// Problems, blockers or warnings, one per line: "Tipo: texto", or ";" rows.
void imprimeLista(const QString& tipo, const QStringList& textos, bool csv) {
    for (const QString& t : textos)
        saida() << (csv ? CampoCsv(tipo) + QLatin1Char(';') + CampoCsv(t) : tipo + QStringLiteral(": ") + t) << '\n';
}

int confere(const QString& arquivo, bool csv) {
    const ConferenciaArquivo c = ConfereArquivoDominio(arquivo);
    // An unreadable file carries its reason as the first problem; value(0) gives an empty text,
    // not an out-of-range access, if the list is empty.
    if (!c.lido)
        return falha(c.problemas.value(0) + QStringLiteral(" (--conferir %1)").arg(arquivo));
    QStringList problemas = c.problemas;
    // The note about omitted problems goes into the local copy only, and the total below is taken
    // from c. With 100 problems listed and 20 omitted, 101 lines are printed and #problemas is
    // 120.
    if (c.problemasOmitidos > 0)
        problemas << QStringLiteral("... e mais %1 problema(s).").arg(c.problemasOmitidos);
    if (csv && !problemas.isEmpty())
        saida() << "tipo;texto\n";
    imprimeLista(QStringLiteral("Problema"), problemas, csv);
    saida() << QStringLiteral("#problemas=%1\n#linhas=%2\n").arg(c.problemas.size() + c.problemasOmitidos).arg(c.linhas);
    imprimeContagens(c.linhasPorTipo);
    return problemas.isEmpty() ? SaidaPublicado : SaidaComAvisos;
}

// Returns an invalid date for anything unusable, so callers need only isValid(). The mask refuses
// 1/2/2024 for its missing digits; 31/02/2024 passes the mask and is then refused by fromString
// because there is no such day.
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
                          "--substituir", "--verificar", "--resumo"})
        opcoes.bandeira(QString::fromLatin1(b));
    for (const char* v : {"--filial", "--de", "--ate", "--saida", "--formato", "--conferir"})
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
    o.verificar = opcoes.tem("--verificar");
    const bool substituir = opcoes.tem("--substituir");
    const bool resumo = opcoes.tem("--resumo");
    const QString filialTexto = opcoes.valorDe("--filial"), de = opcoes.valorDe("--de"),
                  ate = opcoes.valorDe("--ate"), saidaTexto = opcoes.valorDe("--saida"),
                  formato = opcoes.valorDe("--formato"), conferir = opcoes.valorDe("--conferir");
    if (!formato.isEmpty() && formato != QLatin1String("texto") && formato != QLatin1String("csv"))
        return falha(QStringLiteral("Formato inválido: %1 (--formato texto ou csv).").arg(formato));
    const bool csv = formato == QLatin1String("csv");
    // Placed before the branch and period checks because checking a file needs neither of them.
    if (!conferir.isEmpty())
        return confere(conferir, csv);
    if (o.unidades && o.fixarUn)
        return falha(QStringLiteral("--unidades e --fixar-un não podem ser usados juntos."));
    bool ok = false;
    // toInt leaves 0 and ok false for missing or non-numeric text. The upper limit is the largest
    // signed 16-bit value, so 32767 is accepted and 32768 refused.
    o.filial = filialTexto.trimmed().toInt(&ok);
    if (!ok || o.filial <= 0 || o.filial > 32767)
        return falha(QStringLiteral("Informe a filial! (--filial)"));
    o.inicio = leData(de);
    if (!o.inicio.isValid())
        return falha(QStringLiteral("Data inválida! (--de)"));
    o.fim = leData(ate);
    if (!o.fim.isValid())
        return falha(QStringLiteral("Data inválida! (--ate)"));

    // The last member is the progress callback, left empty unless the error stream is a terminal.
    PedidoExportacao pedido{o, saidaTexto, substituir, {}};
    // Tests the error stream, not the output: progress still shows when the results are redirected
    // to a file, and no control sequences end up in an error log.
    const bool terminal = isatty(fileno(stderr));
    if (terminal)
        pedido.progresso = [](const PassoDominio& p) {
            // The closings' coupons by day of the period, the other stages by row.
            const QString andamento = p.etapa.startsWith(QStringLiteral("Exportando Reduções Z"))
                                          ? QStringLiteral("%1/%2 dia(s)").arg(p.dia).arg(p.dias)
                                      : p.maximo > 0 ? QStringLiteral("%1/%2").arg(p.valor).arg(p.maximo)
                                                     : QString();
            // The carriage return goes back to the start of the line and the escape sequence
            // clears to its end, so a short step leaves no remains of a longer one. Day 3 of 31
            // shows as "3/31 dia(s)". Both texts are passed in one arg call, so a percent mark
            // inside the stage name is not taken for a placeholder.
            erro() << QStringLiteral("\r\033[K%1 %2").arg(p.etapa, andamento) << Qt::flush;
        };
    const ResultadoDominio r = ExportaDominioAgendado(pedido);
    // Leaves the progress line, which has no line end of its own, so that the next message starts
    // on a fresh one.
    if (terminal && pedido.progresso)
        erro() << '\n';
    // A rehearsal publishes nothing, so there only an error text counts as failure; in a real
    // export, not having published is a failure in itself.
    if (!r.erro.isEmpty() || (!r.publicado && !o.verificar))
        return falha(r.erro);
    erro() << QStringLiteral("Registros: %1; instruções: %2.").arg(r.linhas).arg(r.instrucoes) << Qt::endl;
    // In a rehearsal the blockers and warnings are the result and go to the output stream. In a
    // real export the warnings go to the error stream, so that the first output line is the file's
    // path.
    if (o.verificar) {
        if (csv)
            saida() << "tipo;texto\n";
        imprimeLista(QStringLiteral("Bloqueio"), r.bloqueios, csv);
        imprimeLista(QStringLiteral("Aviso"), r.avisos, csv);
    } else {
        for (const QString& aviso : r.avisos)
            erro() << QStringLiteral("Aviso: ") << aviso << Qt::endl;
        saida() << QDir::toNativeSeparators(r.caminho) << '\n';
    }
    // The nine flags apply to the columns by position, so a column added to or moved in
    // CabecalhoConciliacao needs the same change here and in LinhasConciliacao.
    if (resumo)
        ImprimeTabela(saida(), CabecalhoConciliacao(), LinhasConciliacao(r.conciliacao),
                      {false, true, false, true, true, true, true, true, false}, csv);
    saida() << QStringLiteral("#bloqueios=%1\n#avisos=%2\n#instrucoes=%3\n#linhas=%4\n")
                   .arg(r.bloqueios.size())
                   .arg(r.avisos.size())
                   .arg(r.instrucoes)
                   .arg(r.linhas);
    imprimeContagens(r.linhasPorTipo);
    // Blockers outrank warnings: two blockers with five warnings exit 2, the five warnings alone
    // exit 1.
    if (!r.bloqueios.isEmpty())
        return SaidaErro;
    return r.avisos.isEmpty() ? SaidaPublicado : SaidaComAvisos;
}
