#pragma once
// One run of the customer-file import: read the file, stop on structural
// faults, import every customer line in one transaction on the connection,
// commit (or roll back for a dry run). Shared by the window and the command
// line.
#include <QSqlDatabase>
#include <QString>
#include <functional>

#include "core/erros/Falha.h"
#include "imports/ArquivoClientes.h"
#include "imports/ImportacaoClientes.h"

namespace tarimo {

enum class FimImportacao {
    Confirmada, // committed
    Verificada, // dry run, rolled back as asked
    Arquivo,    // file unreadable or not decodable: nothing written
    Estrutura,  // customer lines with fewer than 13 fields: nothing written
    Banco,      // a statement, the transaction or the commit failed: nothing written
};

struct ExecucaoClientes {
    FimImportacao fim = FimImportacao::Banco;
    ArquivoClientes arquivo;
    ResultadoClientes resultado;
    Falha falha;

    bool gravou() const { return fim == FimImportacao::Confirmada; }
    // Committed or verified with not one line imported (every one refused or
    // ignored): the run must say so, never "success".
    bool nenhumaImportada() const {
        return (fim == FimImportacao::Confirmada || fim == FimImportacao::Verificada) &&
               resultado.novos + resultado.alterados == 0;
    }
};

// `verificar`: run everything and roll back. Without it, structural faults stop
// the run before anything is written; with it they are listed and the customer
// lines are still tried (and rolled back). tamanhoLote 0: the database kind's
// own batch size.
ExecucaoClientes ImportaArquivoClientes(QSqlDatabase conexao, const ArquivoClientes& arquivo, bool verificar,
                                        const std::function<void(int)>& progresso = {}, int tamanhoLote = 0);

// "Linha N com menos de 13 campos." for a structural fault.
QString TextoLinhaCurta(int linha);

// "Nenhuma linha foi importada: 3 linha(s) recusada(s), 2 ignorada(s)." with,
// when lines held NUL bytes, the hint that the file is not text.
QString TextoNenhumaImportada(const ArquivoClientes& arquivo, const ResultadoClientes& resultado);

} // namespace tarimo
