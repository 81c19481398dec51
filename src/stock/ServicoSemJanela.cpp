/*
 * Runs the printing engine in a loop without a window, writing results to one stream and problems
 * to another. ExecutaServicoSemJanela first settles the output, the settings file and the
 * connection, returning ServicoErro if one of them is unusable. It then repeats ExecutaVerificacao
 * with a pause between polls until it is told to stop or umaVez ends it after the first. The state
 * kept from poll to poll is the current pause and whether the connection was already reported as
 * lost.
 */
#include "stock/ServicoSemJanela.h"

#include <QFileInfo>
#include <QThread>
#include <memory>

#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/configuracao/Ini.h"
#include "core/servicos/PreferenciasUsuario.h"
#include "stock/OpcoesImpressaoUsuario.h"
#include "stock/ServicoImpressao.h"

namespace tarimo {

CodigoServico ExecutaServicoSemJanela(const PedidoServicoSemJanela& pedido, const std::function<bool()>& continuar,
                                      QTextStream& saida, QTextStream& erro) {
    std::unique_ptr<SaidaLista> destino;
    if (pedido.paraPdf) {
        const QFileInfo pasta(pedido.pastaPdf);
        if (pedido.pastaPdf.isEmpty() || !pasta.isDir() || !pasta.isWritable()) {
            erro << QStringLiteral("Pasta para os PDF inexistente ou sem permissão de gravação: ") << pedido.pastaPdf
                 << Qt::endl;
            return ServicoErro;
        }
        // The absolute path keeps the destination fixed should the process change its working
        // folder.
        destino = std::make_unique<SaidaPdf>(pasta.absoluteFilePath());
    } else {
        QString motivo;
        // Settled once at the start: if the default printer changes later, the service keeps the
        // one found here.
        const QString nome = ImpressoraEscolhida(pedido.impressora, &motivo);
        if (nome.isEmpty()) {
            erro << motivo << Qt::endl;
            return ServicoErro;
        }
        destino = std::make_unique<SaidaImpressora>(nome);
    }
    // Without the file the connection would ask for a configuration window.
    if (!QFileInfo::exists(CaminhoArquivoIni(QStringLiteral("VELA2.ini")))) {
        erro << QStringLiteral("Arquivo de configuração não encontrado: ")
             << CaminhoArquivoIni(QStringLiteral("VELA2.ini")) << Qt::endl;
        return ServicoErro;
    }
    if (!AbreConexao(conexaoCentral(), QStringLiteral("VELA2.ini"))) {
        erro << QStringLiteral("Não foi possível abrir a conexão com o banco de dados central.") << Qt::endl;
        return ServicoErro;
    }
    estado().cdEmp = 1;
    AjustaSessaoServico();

    CodigoServico codigo = ServicoOk;
    bool semConexao = false;
    int pausa = pedido.pausaMs;
    for (;;) {
        // The options this user keeps in the window, read again at each poll
        // (status and perfumery belong to the window alone).
        const PreferenciasUsuario pref;
        OpcoesServicoImpressao opcoes;
        opcoes.somenteOnLine = pref.leInteiro(SecaoSomenteOnLine, ChaveUsuarioImpressao) != 0;
        opcoes.ordenarPorCodigo = pref.leInteiro(SecaoOrdenarPorCodigo, ChaveUsuarioImpressao) != 0;
        const ResultadoVerificacao v =
            ExecutaVerificacao(opcoes, *destino, continuar, [&](const ResultadoRessuprimento& r) {
                // One line per list, for example "2;45;impresso" for number 45 of branch 2;
                // Qt::endl flushes it, so a reader sees it at once.
                saida << r.chave.filial << ';' << r.chave.codigo << ';' << TextoSituacao(r.situacao) << Qt::endl;
                if (r.situacao == SituacaoRessuprimento::Falhou)
                    erro << QStringLiteral("Ressuprimento %1 da filial %2: ").arg(r.chave.codigo).arg(r.chave.filial)
                         << r.motivo << Qt::endl;
            });
        // From 6000 ms with a maximum of 60000 the pause goes 12000, 24000, 48000, 60000 and stays
        // there; the first poll with a connection returns it to pausaMs. A maximum below pausaMs
        // is ignored.
        if (v.semConexao) {
            if (!semConexao)
                erro << MsgSemConexaoCentral << v.erroBusca
                     << QStringLiteral(" (nova tentativa a cada verificação)") << Qt::endl;
            semConexao = true;
            // a server that is down is asked less and less often
            pausa = qMin(qMax(pausa, 1) * 2, qMax(pedido.pausaMaximaMs, pedido.pausaMs));
        } else {
            if (semConexao || v.reconectou)
                erro << MsgConexaoCentralRestabelecida << Qt::endl;
            semConexao = false;
            pausa = pedido.pausaMs;
            if (!v.buscaOk)
                erro << QStringLiteral("Verificação falhou: ") << v.erroBusca << Qt::endl;
        }
        if (pedido.umaVez) {
            // Only a single run turns poll results into an exit code: 2 for a failed search, 1 for
            // at least one failed list. A continuous run that is stopped ends with 0.
            if (!v.buscaOk)
                codigo = ServicoErro;
            else if (v.falhou())
                codigo = ServicoComFalhas;
            break;
        }
        // A failed tick is simply tried again at the next one.
        for (int espera = 0; espera < pausa && continuar(); espera += 100)
            QThread::msleep(qMin(100, pausa - espera));
        if (!continuar())
            break;
    }
    conexaoCentral().close();
    return codigo;
}

} // namespace tarimo
