#pragma once
// The export as a scheduled job runs it: the window's configuration, folder
// and branch rules, no dialog. Kept apart from the command line's argument
// handling so its refusals are tested without a process.
#include <functional>

#include "accounting_export/ExportacaoDominio.h"

namespace tarimo::dominio {

struct PedidoExportacao {
    OpcoesDominio opcoes;
    QString saida;           // folder or file; empty: the window's folder
    bool substituir = false; // an existing file of the same name may be replaced
    std::function<void(const PassoDominio&)> progresso;
};

// `publicado` false: `erro` says why, ending with TextoNenhumArquivo.
ResultadoDominio ExportaDominioAgendado(const PedidoExportacao& pedido);

} // namespace tarimo::dominio
