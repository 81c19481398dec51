// Read-only check of what would spoil the SPED PIS/COFINS files of an economic
// group over a period: the same searches as the adjustments window, without a
// login and without writing anything. Meant to be scheduled. The run itself
// lives in sped/VerificacaoSped; here only the arguments and the report.
#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include "core/configuracao/Inicio.h"
#include "core/interface/Terminal.h"
#include "sped/VerificacaoSped.h"

using namespace tarimo;

namespace {

// A scheduler can act on these: 1 means the check ran and found something, 2 that it could not
// give an answer.
constexpr int SaidaNada = 0;
constexpr int SaidaOcorrencias = 1;
constexpr int SaidaErro = 2;

QTextStream& saida() {
    return saidaTerminal();
}

void falha(const QString& texto) {
    erroTerminal() << texto << Qt::endl;
}

// Built at run time from the table of types, so the --tipo list and the names needing the ERP
// follow that table. Both texts go in through one arg() call, which never searches inserted text
// for further markers.
QString uso() {
    QStringList doErp;
    for (const TipoVerificacao& t : TiposVerificacao())
        if (t.precisaErp)
            doErp << t.nome;
    return QStringLiteral(
               "Uso:\n"
               "  tarimo-sped-verifica --grupo N --de DD/MM/AAAA --ate DD/MM/AAAA [--filial N]...\n"
               "                       [--tipo %1]... [--formato csv|texto]\n"
               "Sem --filial: todas as filiais ativas do grupo.\n"
               "Sem --tipo: todos os tipos; %2 lê também o ERP externo ([ERP Externo] do VELA2.ini)\n"
               "e fica de fora, com aviso, quando essa seção não está preenchida.\n"
               "Saída: 0 nada encontrado, 1 ocorrências encontradas, 2 erro.")
        .arg(TiposConhecidosVerificacao().join(QLatin1Char('|')), doErp.join(QStringLiteral(", ")));
}

// Group, period and branches stay as typed. leArgumentos() judges only the format and the types;
// the rest goes to VerificacaoSped as text.
struct Argumentos {
    PedidoVerificacao pedido;
    QString formato = QStringLiteral("texto");
    bool ajuda = false;
};

bool leArgumentos(const QStringList& a, Argumentos& r) {
    for (int i = 1; i < a.size(); ++i) {
        const QString& op = a[i];
        if (op == QLatin1String("--help") || op == QLatin1String("-h")) {
            // Returns at once, so what follows --help is not looked at, but a wrong argument
            // before it has already failed.
            r.ajuda = true;
            return true;
        }
        static const QStringList comValor = {"--grupo", "--de", "--ate", "--filial", "--tipo", "--formato"};
        if (!comValor.contains(op) || i + 1 >= a.size()) {
            falha(QStringLiteral("Argumento inválido: ") + op + QLatin1Char('\n') + uso());
            return false;
        }
        const QString v = a[++i];
        if (op == QLatin1String("--grupo"))
            r.pedido.grupo = v;
        else if (op == QLatin1String("--de"))
            r.pedido.de = v;
        else if (op == QLatin1String("--ate"))
            r.pedido.ate = v;
        else if (op == QLatin1String("--filial"))
            r.pedido.filiais << v;
        else if (op == QLatin1String("--tipo"))
            r.pedido.tipos << v;
        else
            r.formato = v;
    }
    if (r.formato != QLatin1String("csv") && r.formato != QLatin1String("texto")) {
        falha(QStringLiteral("Formato inválido: ") + r.formato + QStringLiteral(" (use csv ou texto)"));
        return false;
    }
    // as_const keeps the range-for from detaching the shared list, which would copy it.
    for (const QString& t : std::as_const(r.pedido.tipos))
        if (!TiposConhecidosVerificacao().contains(t)) {
            falha(QStringLiteral("Tipo inválido: ") + t +
                  QStringLiteral(" (use mapas, participantes, chaves, canceladas ou series)"));
            return false;
        }
    // Keeps the first of each: mapas, chaves, mapas becomes mapas, chaves. No type is asked for
    // twice.
    r.pedido.tipos.removeDuplicates();
    return true;
}

// Prints the table and then one "#type=count" line for each type in r.tipos. The loop follows that
// list and not the counts, so a type without findings is listed as well.
void imprime(const ResultadoVerificacao& r, bool csv) {
    QList<QStringList> linhas;
    linhas.reserve(r.linhas.size());
    for (const LinhaVerificacao& l : r.linhas)
        linhas << l.campos();
    QList<bool> direita(CabecalhoVerificacao().size(), false);
    // The index is the position of the Valor column in CabecalhoVerificacao(). A column added or
    // moved before it there means changing this number.
    direita[6] = true; // Valor
    ImprimeTabela(saida(), CabecalhoVerificacao(), linhas, direita, csv);
    if (!csv)
        saida() << '\n';
    for (const QString& t : r.tipos)
        saida() << QStringLiteral("#%1=%2\n").arg(t).arg(r.contagem.value(t));
    saida().flush();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    IniciaProduto(QStringLiteral(TARIMO_PRODUTO), QStringLiteral("Sped Pis Cofins"));
    InstalaSeamsTerminal(SaidaErro);

    Argumentos a;
    if (!leArgumentos(app.arguments(), a))
        return SaidaErro;
    if (a.ajuda) {
        saida() << uso() << '\n';
        return SaidaNada;
    }
    const ResultadoVerificacao r = VerificacaoSped().executa(a.pedido);
    // Warnings go to standard error even when the run fails, which leaves standard output to the
    // report alone.
    for (const QString& aviso : r.avisos)
        erroTerminal() << aviso << Qt::endl;
    if (!r.ok) {
        if (!r.erro.isEmpty())
            falha(r.erro);
        return SaidaErro;
    }
    imprime(r, a.formato == QLatin1String("csv"));
    // The rows decide the exit code; warnings alone still end with 0.
    return r.linhas.isEmpty() ? SaidaNada : SaidaOcorrencias;
}
