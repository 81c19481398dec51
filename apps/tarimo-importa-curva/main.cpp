// Command-line import of the curve parameters (EMAX, ESEG) of an Access file
// into the merchandise tree's parameter groups: one or more sales bands (every
// "Vendas-" table of the file when none is named), one transaction.
#include <QCoreApplication>
#include <QStringList>

#include "core/configuracao/Inicio.h"
#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/dados/Transacao.h"
#include "core/interface/Terminal.h"
#include "imports/ImportacaoCurva.h"

using namespace tarimo;

namespace {

constexpr int SaidaOk = 0;
constexpr int SaidaRecusadas = 1;
constexpr int SaidaErro = 2;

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
    for (const QString& f : faixas)
        if (f.trimmed().isEmpty()) {
            erroTerminal() << QStringLiteral("Informe a faixa de vendas") << Qt::endl;
            return SaidaErro;
        }
    LeitorAccess leitor;
    Falha falha;
    if (!leitor.abre(arquivo, &falha)) {
        erroTerminal() << QStringLiteral("Falha na conexão.") << ' ' << falha.texto << Qt::endl;
        return SaidaErro;
    }
    if (faixas.isEmpty())
        faixas = FaixasDoArquivo(leitor);
    if (faixas.isEmpty()) {
        erroTerminal() << QStringLiteral("Nenhuma tabela Vendas-<faixa> no arquivo ") << arquivo << Qt::endl;
        return SaidaErro;
    }
    for (const QString& f : faixas)
        if (!leitor.temTabela(QStringLiteral("Vendas-") + f.trimmed())) {
            erroTerminal() << MsgTabelaNaoEncontrada(f.trimmed()) << Qt::endl;
            return SaidaErro;
        }
    if (!ConfiguracaoPresente(QStringLiteral("VELA2.ini")))
        return SaidaErro;
    if (!AbreConexao(conexaoCentral(), QStringLiteral("VELA2.ini"))) {
        erroTerminal() << QStringLiteral("Não foi possível abrir a conexão com o banco de dados central.") << Qt::endl;
        return SaidaErro;
    }
    estado().cdEmp = 1;

    ResultadoCurva r;
    bool ok = true;
    {
        Transacao t(conexaoCentral());
        ok = t.iniciada();
        ImportacaoCurva importacao(conexaoCentral());
        for (const QString& f : faixas) {
            if (!ok)
                break;
            ok = importacao.importa(leitor, f, r);
        }
        if (!ok)
            falha = t.iniciada() ? importacao.falha() : t.falha();
        else if (verificar)
            ok = t.desfaz();
        else if (!t.confirma()) {
            ok = false;
            falha = t.falha();
        }
    }
    QTextStream& s = saidaTerminal();
    s << "Faixa;Linha;Curva;Situacao;Grupo\n";
    for (const OcorrenciaCurva& o : r.linhas)
        if (o.situacao != QLatin1String("ATUALIZADO"))
            s << tarimo::CampoCsv(o.faixa) << ';' << tarimo::CampoCsv(o.linha) << ';' << tarimo::CampoCsv(o.curva) << ';' << o.situacao << ';'
              << tarimo::CampoCsv(o.grupo) << '\n';
    s << "#faixas=" << faixas.size() << '\n'
      << "#lidas=" << r.lidas << '\n'
      << "#alterados=" << (ok ? r.atualizadas : 0) << '\n'
      << "#recusados=" << r.recusadas << '\n';
    s.flush();
    conexaoCentral().close();
    if (!ok) {
        erroTerminal() << falha.texto.trimmed() << '\n' << QStringLiteral("Transação não efetuada!") << Qt::endl;
        return SaidaErro;
    }
    erroTerminal() << (verificar ? QStringLiteral("Verificação concluída: nada foi gravado.")
                                 : QStringLiteral("Importação concluida."))
                   << Qt::endl;
    return r.recusadas > 0 ? SaidaRecusadas : SaidaOk;
}
