// Riders' departures over a period, for the monthly commission payment: the
// grid of the departures query with its total rows. Reads the same
// configuration as the windows; never opens a dialog.
#include <QCoreApplication>
#include <QDialog>
#include <QRegularExpression>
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
#include "riders/Saidas.h"

using namespace tarimo;

namespace {

// These are the exit codes that Uso promises. A calling script can tell a period without
// departures (1) from a failure (2); --help also ends with 0.
constexpr int SaidaListou = 0;
constexpr int SaidaNada = 1;
constexpr int SaidaErro = 2;

QTextStream& saida() { return saidaTerminal(); }
QTextStream& erro() { return erroTerminal(); }

const QString Uso =
    QStringLiteral("Uso:\n"
                   "  tarimo-saidas-motoqueiros --de DD/MM/AAAA --ate DD/MM/AAAA [--filial N]... [--motoqueiro N]...\n"
                   "                            [--incluir-abertas] [--formato csv|texto]\n"
                   "Lista as saídas dos motoqueiros pela data da venda, com a comissão de cada entrega, o total de\n"
                   "cada motoqueiro em cada filial e o total geral. Sem --filial ou --motoqueiro, lista todos.\n"
                   "Saída: 0 quando listou saídas, 1 quando nenhuma atendeu aos critérios, 2 em caso de erro.");

// The mask insists on two-digit day and month and a four-digit year. A missing option (empty
// text), a wrong shape and an impossible day such as 31/02/2026 all come back as an invalid QDate,
// which executa() reports.
QDate leData(const QString& texto) {
    static const QRegularExpression mascara(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
    if (!mascara.match(texto.trimmed()).hasMatch())
        return {};
    return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// Accepts 1 to maximo. Text that is no number or overflows leaves ok false. codigo is written even
// on failure, so the caller has to look at the result first.
bool leCodigo(const QString& texto, qint32 maximo, qint32& codigo) {
    bool ok = false;
    codigo = texto.trimmed().toInt(&ok);
    return ok && codigo > 0 && codigo <= maximo;
}

// Checks every argument before opening the connection, so a typing mistake never costs a database
// access. Each way out returns one of the Saida codes, which main hands to the system.
int executa(const QStringList& a) {
    FiltroSaidas f;
    QString de, ate, formato = QStringLiteral("texto");
    for (int i = 1; i < a.size(); ++i) {
        const QString& op = a[i];
        if (op == QLatin1String("--help") || op == QLatin1String("-h")) {
            saida() << Uso << '\n';
            return SaidaListou;
        }
        if (op == QLatin1String("--incluir-abertas")) {
            // This option takes no value, so it is dealt with before the check below, which
            // demands one.
            f.somenteComRetorno = false;
            continue;
        }
        static const QStringList comValor = {"--de", "--ate", "--filial", "--motoqueiro", "--formato"};
        // An unknown option and a known one standing last without its value end in the same
        // message.
        if (!comValor.contains(op) || i + 1 >= a.size()) {
            erro() << QStringLiteral("Argumento inválido: ") << op << '\n' << Uso << Qt::endl;
            return SaidaErro;
        }
        // The next argument is taken whatever it looks like: "--de --ate" makes "--ate" the start
        // date, and leData() then refuses it. A repeated --de keeps the last value, while --filial
        // and --motoqueiro add up.
        const QString v = a[++i];
        qint32 codigo = 0;
        if (op == QLatin1String("--de"))
            de = v;
        else if (op == QLatin1String("--ate"))
            ate = v;
        else if (op == QLatin1String("--formato"))
            formato = v;
        else if (op == QLatin1String("--filial")) {
            // Branch codes stop at 32767, the top of a signed 16-bit integer, while rider codes
            // below may use the whole positive qint32 range.
            if (!leCodigo(v, 32767, codigo)) {
                erro() << QStringLiteral("Filial inválida em --filial: ") << v << Qt::endl;
                return SaidaErro;
            }
            f.filiais << codigo;
        } else {
            if (!leCodigo(v, 2147483647, codigo)) {
                erro() << QStringLiteral("Motoqueiro inválido em --motoqueiro: ") << v << Qt::endl;
                return SaidaErro;
            }
            f.motoqueiros << codigo;
        }
    }
    f.de = leData(de);
    f.ate = leData(ate);
    if (!f.de.isValid()) {
        erro() << QStringLiteral("Data inicial inválida! (--de DD/MM/AAAA)") << Qt::endl;
        return SaidaErro;
    }
    if (!f.ate.isValid()) {
        erro() << QStringLiteral("Data final inválida! (--ate DD/MM/AAAA)") << Qt::endl;
        return SaidaErro;
    }
    // Equal dates pass: they ask for a single day.
    if (f.de > f.ate) {
        erro() << QStringLiteral("Período inválido: a data inicial é maior que a final.") << Qt::endl;
        return SaidaErro;
    }
    if (formato != QLatin1String("csv") && formato != QLatin1String("texto")) {
        erro() << QStringLiteral("Formato inválido: ") << formato << QStringLiteral(" (use csv ou texto)") << Qt::endl;
        return SaidaErro;
    }
    if (!AbreConexao(conexaoCentral(), QStringLiteral("VELA2.ini"))) {
        erro() << QStringLiteral("Não foi possível abrir a conexão com o banco de dados central (VELA2.ini em ")
               << DiretorioWindows() << QStringLiteral(").") << Qt::endl;
        return SaidaErro;
    }
    estado().cdEmp = 1;
    const ResultadoSaidas r = ConsultaSaidas(f);
    if (!r.ok)
        return SaidaErro;
    // registros decides whether something was found and is counted in the last line; linhas holds
    // the rows that are printed.
    if (r.registros.isEmpty()) {
        erro() << QStringLiteral("Não há registros para estes critérios.") << Qt::endl;
        return SaidaNada;
    }
    QStringList cabecalhos;
    QList<bool> direita;
    // Each column of the format text may begin with an alignment sign, which is cut from the
    // title. "<Nome|>Valor" gives the titles Nome and Valor and the flags false and true. A
    // centred column (^) gets false too, since the table knows only right or not right.
    for (const QString& campo : FormatoGradeSaidas.split(QLatin1Char('|'))) {
        const bool alinhado = campo.startsWith('<') || campo.startsWith('^') || campo.startsWith('>');
        cabecalhos << (alinhado ? campo.mid(1) : campo).trimmed();
        direita << campo.startsWith('>');
    }
    QList<QStringList> linhas;
    for (const LinhaSaida& l : r.linhas)
        linhas << l.celulas;
    const bool csv = formato == QLatin1String("csv");
    ImprimeTabela(saida(), cabecalhos, linhas, direita, csv);
    if (csv)
        saida() << QStringLiteral("#saidas=%1\n").arg(r.registros.size());
    else
        saida() << QStringLiteral("\nQtd. de saídas: %1\n").arg(r.registros.size());
    saida().flush();
    return SaidaListou;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    tarimo::IniciaProduto(QStringLiteral(TARIMO_PRODUTO), QStringLiteral("Saidas Motoqueiros"));
    InstalaSeamsTerminal(SaidaErro);
    const int codigo = executa(app.arguments());
    // Closed here and not in executa(), which has many ways out, so that one line serves them all.
    conexaoCentral().close();
    return codigo;
}
