/*
 * Runs one export from a request, with no window, and returns the outcome as a result that carries
 * the error text. The destination is checked before the database is touched, then the central
 * connection is opened, the branch is validated and a second connection is opened for the reading.
 * The export object reads through that connection and writes to the output file, and both are
 * destroyed before the connections are closed. In check mode the destination tests are skipped.
 */
#include "accounting_export/ExportacaoAgendada.h"

#include <QDir>
#include <QFileInfo>

#include "accounting_export/PastaDominio.h"
#include "core/acesso/Filiais.h"
#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/configuracao/Ini.h"
#include "core/dados/Dados.h"
#include "core/dados/Dialeto.h"
#include "core/dados/LeitorSequencial.h"
#include "core/interface/Relogio.h"

namespace tarimo::dominio {

namespace {

// An empty text yields the closing sentence alone, without a blank line before it.
ResultadoDominio recusa(const QString& texto) {
    ResultadoDominio r;
    r.erro = texto.isEmpty() ? TextoNenhumArquivo : texto + QLatin1Char('\n') + TextoNenhumArquivo;
    return r;
}

// The branches the window lists for its user.
bool filialListada(qint32 filial, bool* ok) {
    // The list's own condition is put in parentheses so that an OR inside it cannot escape the
    // branch filter. The branch is the last value bound because its placeholder comes last in the
    // text.
    const InstrucaoFiliais i = MontaFiliais(OpcoesFiliais{});
    const QString condicao =
        (i.condicao.trimmed().isEmpty() ? QString() : QStringLiteral("(") + i.condicao + QStringLiteral(") AND ")) +
        QStringLiteral("PRC_FILIAL.CD_FILIAL = ?");
    ResultadoSql r;
    Executa_Select(r, i.tabelas, QStringLiteral("PRC_FILIAL.CD_FILIAL"), condicao, QString(), false, false, QString(),
                   false, ConexaoEscolhaCentral, i.parametros + QVariantList{filial});
    *ok = r.executado();
    // A query that failed may look like an unlisted branch, so the caller has to test *ok before
    // using this answer.
    return !r.vazio();
}

QString JaExiste(const QString& caminho) {
    return QStringLiteral("O arquivo %1 já existe (use --substituir para trocá-lo).")
        .arg(QDir::toNativeSeparators(caminho));
}

} // namespace

ResultadoDominio ExportaDominioAgendado(const PedidoExportacao& pedido) {
    const OpcoesDominio& o = pedido.opcoes;
    const QString caminho = CaminhoSaida(pedido.saida, PastaDominio(), agora());
    QString motivo;
    if (!o.verificar && !CriaPastaDominio(QFileInfo(caminho).path(), &motivo))
        return recusa(motivo);
    // Checked here to spare the run; the final rename checks again in the
    // same step that gives the name, for a run that took it meanwhile. A
    // check publishes nothing, so an existing file is no obstacle to it.
    if (!o.verificar && EhLinkSimbolico(caminho))
        return recusa(QStringLiteral("O destino %1 é um link simbólico: o arquivo não é gravado através de links.")
                          .arg(QDir::toNativeSeparators(caminho)));
    if (!o.verificar && QFileInfo::exists(caminho) && !pedido.substituir)
        return recusa(JaExiste(caminho));

    // Without the file the connection would ask for a configuration window.
    const QString ini = CaminhoArquivoIni(QStringLiteral("VELA2.ini"));
    if (!QFileInfo(ini).isReadable())
        return recusa(QStringLiteral("Arquivo de configuração não encontrado ou ilegível: %1")
                          .arg(QDir::toNativeSeparators(ini)));
    if (!AbreConexao(conexaoCentral(), QStringLiteral("VELA2.ini")))
        return recusa(QStringLiteral("Não foi possível abrir a conexão com o banco de dados central."));
    // No user logs in here, so the session is fixed at company, branch and user 1 before the
    // branch check. The statement further down names the same company. The branch being exported
    // is o.filial, not this cdFilial.
    estado().cdEmp = 1;
    estado().cdFilial = 1;
    estado().cdUsu = 1;
    bool ok = false;
    const bool listada = filialListada(o.filial, &ok);
    if (!ok)
        return recusa(QString());
    if (!listada) {
        // A code that names no branch at all is said so: the user's list is
        // not the reason then.
        ResultadoSql cadastro;
        const bool existe = ExecutaConsulta(
            cadastro, QStringLiteral("SELECT CD_FILIAL FROM PRC_FILIAL WHERE CD_EMP = 1 AND CD_FILIAL = ?"), {o.filial});
        // A failed query must not be reported as an unregistered branch, so this is tested before
        // existe is used.
        if (!cadastro.executado())
            return recusa(QString());
        return recusa(existe ? QStringLiteral("Filial %1 não está entre as filiais do usuário.").arg(o.filial)
                             : QStringLiteral("Filial %1 não cadastrada.").arg(o.filial));
    }

    Falha f;
    const QString nomeLeitura = QStringLiteral("tarimo_dominio_leitura");
    if (!ConexaoSequencial(conexaoCentral(), nomeLeitura, &f))
        return recusa(QStringLiteral("Não foi possível abrir a conexão com o banco de dados central: ") + f.texto);

    // Declared outside the block so that the result outlives the exporter and the file. The block
    // ends their lives, and with them the exporter's hold on the reading connection, before that
    // connection is closed.
    ResultadoDominio r;
    {
        ExportacaoDominio e(QSqlDatabase::database(nomeLeitura, false), dialetoCentral());
        e.progresso = pedido.progresso;
        ArquivoDominio arquivo(caminho, pedido.substituir ? ArquivoSaida::Existente::Substitui
                                                          : ArquivoSaida::Existente::Recusa);
        r = e.executa(o, arquivo);
        // The name was free at the early check but taken by the time of publishing. The message is
        // replaced by the one the early check gives, so both cases read the same.
        if (!r.publicado && arquivo.jaExiste())
            r.erro = JaExiste(caminho);
    }
    // The false argument fetches the connection without opening it again if it is already closed.
    QSqlDatabase::database(nomeLeitura, false).close();
    conexaoCentral().close();
    // endsWith keeps the closing sentence from appearing twice. A result that is unpublished but
    // has no error, as a check can be, is left untouched.
    if (!r.publicado && !r.erro.isEmpty() && !r.erro.endsWith(TextoNenhumArquivo))
        r.erro += QLatin1Char('\n') + TextoNenhumArquivo;
    return r;
}

} // namespace tarimo::dominio
