#pragma once
// The whole runs of the import command lines once their arguments are read:
// file, configuration, connection, the import in one transaction, and the
// report rows. The command lines only parse arguments and print what comes
// back; the runs print nothing themselves except the configuration check's own
// message.
#include <QString>
#include <QStringList>
#include <functional>

#include "imports/ArquivoClientes.h"

namespace tarimo {

inline constexpr int SaidaImportacaoOk = 0;        // committed (or would be), nothing refused
inline constexpr int SaidaImportacaoRecusadas = 1; // the same with refused lines
inline constexpr int SaidaImportacaoErro = 2;      // nothing written

struct ExecucaoComando {
    int saida = SaidaImportacaoErro;
    QStringList relatorio; // standard output lines (header, rows, "#nome=valor" totals); empty: no report
    QString mensagem;      // standard error, after the report; may hold several lines
};

// tarimo-importa-clientes. `progresso` gets the lines done and the total
// after each batch.
ExecucaoComando ComandoImportaClientes(const QString& arquivo, CodificacaoArquivo codificacao, bool verificar,
                                       const std::function<void(int feitas, int total)>& progresso = {});

// tarimo-importa-curva. No band: every "Vendas-<faixa>" table of the file.
ExecucaoComando ComandoImportaCurva(const QString& arquivo, QStringList faixas, bool verificar);

} // namespace tarimo
