/*
 * Runs a whole customer import in one transaction and says how it ended. Faults already known from
 * the file are settled first, then PercorreClientes feeds lists of lines to ImportacaoClientes,
 * whose counts and occurrences gather in the result. A failure while reading or importing rolls
 * everything back and empties that result. The occurrences found in the file are merged in
 * afterwards, and the last step commits or, for a dry run, rolls back.
 */
#include "imports/ExecucaoClientes.h"

#include <algorithm>

#include "core/dados/Transacao.h"

namespace tarimo {

namespace {
// Lines handed over per read. The importer cuts each list again into its own batches, so with 100
// lines a batch one full read becomes ten batches.
constexpr int LinhasPorLeitura = 1000;
}

QString TextoLinhaCurta(int linha) {
    return QStringLiteral("Linha %1 com menos de %2 campos.").arg(linha).arg(CamposCliente);
}

QString TextoNenhumaImportada(const ArquivoClientes& arquivo, const ResultadoClientes& resultado) {
    QString t = QStringLiteral("Nenhuma linha foi importada: %1 linha(s) recusada(s), %2 ignorada(s).")
                    .arg(resultado.recusados)
                    .arg(arquivo.ignoradas);
    if (arquivo.nulas > 0)
        t += QStringLiteral(" O arquivo não parece ser um arquivo de texto.");
    return t;
}

ExecucaoClientes ImportaArquivoClientes(QSqlDatabase conexao, const ArquivoClientes& arquivo, bool verificar,
                                        const std::function<void(int)>& progresso, int tamanhoLote) {
    ExecucaoClientes x;
    x.arquivo = arquivo;
    if (!arquivo.lido) {
        x.fim = FimImportacao::Arquivo;
        x.falha.codigo = CodigoFalha::DadosUsuario;
        x.falha.texto = arquivo.falha;
        x.falha.origem = QStringLiteral("ImportaClientes");
        return x;
    }
    if (!arquivo.curtas.isEmpty() && !verificar) {
        x.fim = FimImportacao::Estrutura;
        x.falha.codigo = CodigoFalha::DadosUsuario;
        x.falha.texto = TextoLinhaCurta(arquivo.curtas.first());
        x.falha.origem = QStringLiteral("ImportaClientes");
        return x;
    }
    Transacao t(conexao);
    if (!t.iniciada()) {
        // fim stays at its initial Banco, here and in the later returns that set just falha.
        x.falha = t.falha();
        return x;
    }
    ImportacaoClientes importacao(conexao, tamanhoLote);
    // The file is read again a batch at a time: never all of it in memory.
    int feitas = 0;
    bool importou = importacao.prepara();
    QString falhaLeitura;
    const bool leu = importou && PercorreClientes(
                                     arquivo, LinhasPorLeitura,
                                     [&](const QList<LinhaCliente>& lote) {
                                         // n restarts with each read, so the lines of earlier
                                         // reads are added: 100 lines into the second read of 1000
                                         // gives 1100.
                                         const int antes = feitas;
                                         importou = importacao.importa(lote, x.resultado, [&](int n) {
                                             feitas = antes + n;
                                             if (progresso)
                                                 progresso(feitas);
                                         });
                                         return importou;
                                     },
                                     &falhaLeitura);
    // importou false means the import itself failed; importou true with leu false means the
    // reading did.
    if (!importou || !leu) {
        if (importou) {
            x.fim = FimImportacao::Arquivo;
            x.falha = {CodigoFalha::DadosUsuario, falhaLeitura, QStringLiteral("ImportaClientes"), {}};
        } else
            x.falha = importacao.falha();
        t.desfaz();
        x.resultado = {};
        return x;
    }
    // The lines the file itself refused or warned about, in line order with the import's.
    x.resultado.recusados += arquivo.recusadas;
    x.resultado.ocorrencias << arquivo.ocorrencias;
    // The file's occurrences were appended last, so a stable sort puts the import's first when
    // both name the same line.
    std::stable_sort(x.resultado.ocorrencias.begin(), x.resultado.ocorrencias.end(),
                     [](const OcorrenciaCliente& a, const OcorrenciaCliente& b) { return a.linha < b.linha; });
    // Only a dry run gets this far with short lines, since without verificar they ended the run at
    // the top.
    if (!arquivo.curtas.isEmpty()) {
        t.desfaz();
        x.fim = FimImportacao::Estrutura;
        x.falha.codigo = CodigoFalha::DadosUsuario;
        x.falha.texto = TextoLinhaCurta(arquivo.curtas.first());
        return x;
    }
    if (verificar) {
        if (!t.desfaz()) {
            x.falha = t.falha();
            return x;
        }
        x.fim = FimImportacao::Verificada;
        return x;
    }
    if (!t.confirma()) {
        x.falha = t.falha();
        return x;
    }
    x.fim = FimImportacao::Confirmada;
    return x;
}

} // namespace tarimo
