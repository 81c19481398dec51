/*
 * Runs a parsed customer list through the import inside one transaction and reports how it ended.
 * An unreadable file, or short lines outside a dry run, stop it before the transaction opens.
 * After that the import object is prepared and fed, and the transaction is confirmed or undone.
 * The outcome starts as Banco, so the database failure paths fill in just the failure.
 */
#include "imports/ExecucaoClientes.h"

#include "core/dados/Transacao.h"

namespace tarimo {

QString TextoLinhaCurta(int linha) {
    return QStringLiteral("Linha %1 com menos de %2 campos.").arg(linha).arg(CamposCliente);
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
        x.falha = t.falha();
        return x;
    }
    ImportacaoClientes importacao(conexao, tamanhoLote);
    if (!importacao.prepara() || !importacao.importa(arquivo.clientes, x.resultado, progresso)) {
        x.falha = importacao.falha();
        t.desfaz();
        x.resultado = {};
        return x;
    }
    // A non-empty list here means a dry run, since the check above has already ended a real one.
    // The import results stay in x beside the structural fault.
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
