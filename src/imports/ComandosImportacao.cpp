/*
 * Carries out the two import commands and turns their outcome into an exit code, report lines and
 * a message. The input file is opened and checked before the central connection is, so a bad file
 * ends the run without touching the database. The customer run leaves the transaction to
 * ImportaArquivoClientes, while the curve run holds its own around all the bands. Once connected,
 * both build the report, close the connection and then settle the exit code; until then it stands
 * at SaidaImportacaoErro, which is what an early return hands back.
 */
#include "imports/ComandosImportacao.h"

#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/dados/Transacao.h"
#include "core/interface/Terminal.h"
#include "imports/ExecucaoClientes.h"
#include "imports/ImportacaoCurva.h"

namespace tarimo {

namespace {

const QString ArquivoConfiguracao = QStringLiteral("VELA2.ini");

// The configuration check (which tells its own message) and the central
// connection; false: nothing can be written.
bool AbreCentral(ExecucaoComando& c) {
    if (!ConfiguracaoPresente(ArquivoConfiguracao))
        return false;
    if (!AbreConexao(conexaoCentral(), ArquivoConfiguracao)) {
        c.mensagem = QStringLiteral("Não foi possível abrir a conexão com o banco de dados central.");
        return false;
    }
    // The customer import's statements carry the literal CD_EMP = 1, so the shared state names the
    // same company.
    estado().cdEmp = 1;
    return true;
}

} // namespace

ExecucaoComando ComandoImportaClientes(const QString& arquivo, CodificacaoArquivo codificacao, bool verificar,
                                       const std::function<void(int, int)>& progresso) {
    ExecucaoComando c;
    const ArquivoClientes lido = LeArquivoClientes(arquivo, codificacao);
    if (!lido.lido) {
        c.mensagem = lido.falha;
        return c;
    }
    // Without verificar the first short line ends the run here, before the connection is opened;
    // with it the run goes on so that the report can list them all.
    if (!lido.curtas.isEmpty() && !verificar) {
        c.mensagem = TextoLinhaCurta(lido.curtas.first()) +
                     QStringLiteral(" Nada foi importado (use --verificar para listar todas).");
        return c;
    }
    if (!AbreCentral(c))
        return c;
    const int total = lido.linhasDeCliente;
    // The import tells only the lines done so far; the total added here is linhasDeCliente, not
    // the linhas count shown in the report.
    const ExecucaoClientes x = ImportaArquivoClientes(conexaoCentral(), lido, verificar, [&](int feitas) {
        if (progresso)
            progresso(feitas, total);
    });

    c.relatorio << QStringLiteral("Linha;Situacao;Motivo");
    for (int linha : lido.curtas)
        c.relatorio << QStringLiteral("%1;ESTRUTURA;%2").arg(linha).arg(CampoCsv(TextoLinhaCurta(linha)));
    for (const OcorrenciaCliente& o : x.resultado.ocorrencias)
        c.relatorio << QStringLiteral("%1;%2;%3").arg(o.linha).arg(o.situacao, CampoCsv(o.motivo));
    c.relatorio << QStringLiteral("#lidas=%1").arg(lido.linhas) << QStringLiteral("#novos=%1").arg(x.resultado.novos)
                << QStringLiteral("#alterados=%1").arg(x.resultado.alterados)
                << QStringLiteral("#recusados=%1").arg(x.resultado.recusados)
                << QStringLiteral("#ignorados=%1").arg(lido.ignoradas)
                << QStringLiteral("#codificacao=%1").arg(lido.codificacao);
    conexaoCentral().close();

    switch (x.fim) {
    case FimImportacao::Confirmada:
    case FimImportacao::Verificada:
        c.mensagem = x.fim == FimImportacao::Confirmada ? QStringLiteral("Importação realizada com sucesso.")
                                                        : QStringLiteral("Verificação concluída: nada foi gravado.");
        c.saida = x.resultado.recusados > 0 ? SaidaImportacaoRecusadas : SaidaImportacaoOk;
        // This replaces the message and code just set: a file whose lines were all ignored has
        // recusados 0, yet ends with SaidaImportacaoRecusadas.
        if (x.nenhumaImportada()) {
            c.mensagem = TextoNenhumaImportada(lido, x.resultado);
            c.saida = SaidaImportacaoRecusadas;
        }
        break;
    case FimImportacao::Estrutura:
        c.mensagem = QStringLiteral("Importação abortada: ") + x.falha.texto;
        break;
    // Arquivo and Banco end here; saida keeps the error code it was created with.
    default:
        c.mensagem = QStringLiteral("Importação abortada: ") + x.falha.texto.trimmed() +
                     QStringLiteral("\nTransação não efetuada!");
        break;
    }
    return c;
}

ExecucaoComando ComandoImportaCurva(const QString& arquivo, QStringList faixas, bool verificar) {
    ExecucaoComando c;
    LeitorAccess leitor;
    Falha falha;
    if (!leitor.abre(arquivo, &falha)) {
        c.mensagem = QStringLiteral("Falha na conexão. ") + falha.texto;
        return c;
    }
    if (faixas.isEmpty())
        faixas = FaixasDoArquivo(leitor);
    if (faixas.isEmpty()) {
        c.mensagem = QStringLiteral("Nenhuma tabela Vendas-<faixa> no arquivo ") + arquivo;
        return c;
    }
    // All the bands are checked before the connection is opened, so one missing table stops the
    // run with no band imported.
    for (const QString& f : faixas)
        if (!leitor.temTabela(QStringLiteral("Vendas-") + f.trimmed())) {
            c.mensagem = MsgTabelaNaoEncontrada(f.trimmed());
            return c;
        }
    if (!AbreCentral(c))
        return c;

    ResultadoCurva r;
    bool ok = true;
    {
        // The inner block ends the transaction object's life before the connection is closed
        // further down.
        Transacao t(conexaoCentral());
        ok = t.iniciada();
        ImportacaoCurva importacao(conexaoCentral());
        for (const QString& f : faixas) {
            if (!ok)
                break;
            ok = importacao.importa(leitor, f, r);
        }
        // A transaction that did not begin keeps the loop from importing, so its own failure is
        // reported; otherwise the import's is.
        if (!ok)
            falha = t.iniciada() ? importacao.falha() : t.falha();
        else if (verificar)
            ok = t.desfaz();
        else if (!t.confirma()) {
            ok = false;
            falha = t.falha();
        }
    }
    // Rows marked ATUALIZADO are left out of the list and show only in the totals.
    c.relatorio << QStringLiteral("Faixa;Linha;Curva;Situacao;Grupo");
    for (const OcorrenciaCurva& o : r.linhas)
        if (o.situacao != QLatin1String("ATUALIZADO"))
            c.relatorio << QStringList{CampoCsv(o.faixa), CampoCsv(o.linha), CampoCsv(o.curva), o.situacao,
                                       CampoCsv(o.grupo)}
                               .join(QLatin1Char(';'));
    // A failed run shows 0 altered, since its updates were not committed; a dry run shows what
    // would have been altered.
    c.relatorio << QStringLiteral("#faixas=%1").arg(faixas.size()) << QStringLiteral("#lidas=%1").arg(r.lidas)
                << QStringLiteral("#alterados=%1").arg(ok ? r.atualizadas : 0)
                << QStringLiteral("#recusados=%1").arg(r.recusadas);
    conexaoCentral().close();
    if (!ok) {
        c.mensagem = falha.texto.trimmed() + QStringLiteral("\nTransação não efetuada!");
        return c;
    }
    c.mensagem = verificar ? QStringLiteral("Verificação concluída: nada foi gravado.")
                           : QStringLiteral("Importação concluida.");
    c.saida = r.recusadas > 0 ? SaidaImportacaoRecusadas : SaidaImportacaoOk;
    return c;
}

} // namespace tarimo
