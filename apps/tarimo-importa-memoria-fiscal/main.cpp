// Command-line import of a fiscal memory file into the head office's sales of
// one branch and cash desk. Reads the same configuration as the windows; never
// opens a dialog. --verificar runs the whole import and rolls it back.
#include <QCoreApplication>
#include <QDialog>
#include <QTextStream>
#include <cstdlib>

#include "core/interface/Terminal.h"
#include "core/configuracao/Inicio.h"
#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/erros/Encerramento.h"
#include "core/erros/TrataErro.h"
#include "core/interface/Dialogos.h"
#include "pos_check/ImportacaoMemoriaFiscal.h"

using namespace tarimo;

namespace {

// Brings the coupons of a fiscal memory file into the central database for one branch and cash
// desk, or rehearses doing so. main validates the arguments, opens the central connection, fills
// the shared state and only then calls ImportaMemoriaFiscal, which gets its parameters in one
// structure. The result is printed as semicolon-separated rows followed by "#name=value" counters.
// A failed run prints only its message.
constexpr int SaidaConcluida = 0;
constexpr int SaidaComRecusas = 1;
constexpr int SaidaErro = 2;

QTextStream& saida() { return saidaTerminal(); }
QTextStream& erro() { return erroTerminal(); }

const QString Uso =
    QStringLiteral("Uso:\n  tarimo-importa-memoria-fiscal ARQUIVO.mdb --filial N --caixa N [--verificar]\n\n"
                   "  --verificar  faz toda a importação e a desfaz no fim (nada fica gravado)\n\n"
                   "Saída:\n"
                   "  0  concluído, nenhum item recusado\n"
                   "  1  concluído com algum item recusado (listado); uma nova execução que nada\n"
                   "     grava também sai 1 enquanto o arquivo tiver o item recusado\n"
                   "  2  erro (argumentos, configuração, conexão, arquivo ou transação desfeita):\n"
                   "     nada gravado");

// A whole positive number, or -1.
qint32 numero(const QString& t) {
    bool ok = false;
    const qint32 v = t.trimmed().toInt(&ok);
    // Zero is accepted, and the callers decide what it means: main refuses branch 0 but takes cash
    // desk 0. Empty text, letters and 32768 all give -1. The upper limit also guarantees that the
    // branch fits the qint16 it is cast to later.
    return ok && v >= 0 && v <= 32767 ? v : -1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    tarimo::IniciaProduto(QStringLiteral(TARIMO_PRODUTO), QStringLiteral("Importar"));
    InstalaSeamsTerminal(SaidaErro);

    ParametrosImportacao p;
    QString filial, caixa;
    const QStringList a = app.arguments();
    // A repeated --filial or --caixa keeps the last value given, because each one simply
    // overwrites the text; the numbers are checked after the loop.
    for (int i = 1; i < a.size(); ++i) {
        const QString& op = a[i];
        if (op == QLatin1String("--help")) {
            saida() << Uso << '\n';
            return SaidaConcluida;
        }
        if (op == QLatin1String("--verificar")) {
            p.verificar = true;
        } else if ((op == QLatin1String("--filial") || op == QLatin1String("--caixa")) && i + 1 < a.size()) {
            (op == QLatin1String("--filial") ? filial : caixa) = a[++i];
        } else if (!op.startsWith(QLatin1String("--")) && p.arquivo.isEmpty()) {
            p.arquivo = op;
        } else {
            // Three cases end here: an unknown option, a second file name, and --filial or --caixa
            // as the last argument with no value after it.
            erro() << QStringLiteral("Argumento inválido: ") << op << '\n' << Uso << Qt::endl;
            return SaidaErro;
        }
    }
    if (p.arquivo.isEmpty()) {
        erro() << QStringLiteral("Informe o arquivo da memória fiscal.\n") << Uso << Qt::endl;
        return SaidaErro;
    }
    // An option that was not given is still an empty text, which converts to -1, so a missing
    // number and an invalid one get the same message below.
    p.filial = numero(filial);
    p.caixa = numero(caixa);
    if (p.filial <= 0) {
        erro() << QStringLiteral("Informe o numero da filial (--filial).") << Qt::endl;
        return SaidaErro;
    }
    if (p.caixa < 0) {
        erro() << QStringLiteral("Informe o numero do caixa (--caixa).") << Qt::endl;
        return SaidaErro;
    }
    // Opened only once every argument has passed, so a typing mistake never costs a connection.
    if (!AbreConexao(conexaoCentral(), QStringLiteral("VELA2.ini"))) {
        erro() << QStringLiteral("Não foi possível abrir a conexão com o banco de dados central.") << Qt::endl;
        return SaidaErro;
    }
    // The shared state has to be filled before the import is called. The branch below is set only
    // when none is current, so one already chosen is kept.
    estado().cdEmp = 1;
    // Without a login the branch of the run is the current one (a final
    // consumer created now belongs to it).
    if (estado().cdFilial <= 0)
        estado().cdFilial = qint16(p.filial);

    const ResultadoImportacao r = ImportaMemoriaFiscal(p);
    // This exit closes the connection itself, as it does not reach the close at the end.
    if (!r.gravou()) {
        erro() << r.mensagem << Qt::endl;
        conexaoCentral().close();
        return SaidaErro;
    }
    saida() << QStringLiteral("Cupom;Data;Item;Situacao;Motivo\n");
    // Each row must keep the five columns of the heading, in the same order. A line without an
    // item number leaves that cell empty instead of dropping it, giving two semicolons in a row
    // after the date.
    for (const LinhaImportacao& l : r.linhas)
        saida() << QStringList{QString::number(l.cupom), l.data.toString(QStringLiteral("dd/MM/yyyy")),
                               l.item > 0 ? QString::number(l.item) : QString(), tarimo::CampoCsv(l.situacao),
                               tarimo::CampoCsv(l.motivo)}
                       .join(u';')
                << '\n';
    saida() << QStringLiteral("#cupons_lidos=%1\n#cupons_gravados=%2\n#cupons_existentes=%3\n#itens_gravados=%4\n"
                              "#itens_existentes=%5\n#itens_recusados=%6\n#valor_gravado=%7\n")
                   .arg(r.cuponsLidos)
                   .arg(r.cuponsGravados)
                   .arg(r.cuponsExistentes)
                   .arg(r.itensGravados)
                   .arg(r.itensExistentes)
                   .arg(r.itensRecusados)
                   .arg(r.valorGravado.ptBr());
    // This line is what distinguishes a rehearsal in the output, since its rows and counters have
    // the same form as those of a real import.
    if (r.situacao == SituacaoImportacao::Verificada)
        saida() << QStringLiteral("#verificacao=desfeita\n");
    saida().flush();
    conexaoCentral().close();
    // One refused item is enough for exit 1, however many were written: 200 written and 3 refused
    // give 1, in a rehearsal too.
    return r.itensRecusados > 0 ? SaidaComRecusas : SaidaConcluida;
}
