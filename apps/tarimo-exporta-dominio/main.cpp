// Command-line Domínio export: the window's file for one branch and period,
// with the same configuration, engine and folder. Never opens a dialog.
// Exit 0: published; 1: published with warnings; 2: no file.
#include <QCoreApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "core/interface/Terminal.h"
#include "core/configuracao/Inicio.h"
#include "accounting_export/ExportacaoDominio.h"
#include "accounting_export/PastaDominio.h"
#include "core/acesso/Filiais.h"
#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/configuracao/Ini.h"
#include "core/dados/Dados.h"
#include "core/dados/Dialeto.h"
#include "core/dados/LeitorSequencial.h"
#include "core/erros/Encerramento.h"
#include "core/erros/TrataErro.h"
#include "core/interface/Dialogos.h"
#include "core/interface/Relogio.h"

using namespace tarimo;
using namespace tarimo::dominio;

namespace {

constexpr int SaidaPublicado = 0;
constexpr int SaidaComAvisos = 1;
constexpr int SaidaErro = 2;

QTextStream& saida() { return saidaTerminal(); }
QTextStream& erro() { return erroTerminal(); }

const QString Uso = QStringLiteral(
    "Uso:\n"
    "  tarimo-exporta-dominio --filial N --de DD/MM/AAAA --ate DD/MM/AAAA [--produtos]\n"
    "                         [--unidades | --fixar-un] [--contas] [--centro-custo] [--consumidor-final]\n"
    "                         [--saida PASTA|ARQUIVO.txt] [--substituir]\n"
    "Gera o arquivo de troca de informação Domínio (somente saídas) da filial e do período.\n"
    "Imprime o caminho do arquivo gerado. Saída 0: gerado; 1: gerado com avisos; 2: nenhum arquivo.");

int falha(const QString& texto) {
    erro() << texto << Qt::endl;
    return SaidaErro;
}

QDate leData(const QString& texto) {
    static const QRegularExpression mascara(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
    if (!mascara.match(texto.trimmed()).hasMatch())
        return {};
    return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// The branches the window lists for its user.
bool filialListada(qint32 filial, bool* ok) {
    const InstrucaoFiliais i = MontaFiliais(OpcoesFiliais{});
    const QString condicao =
        (i.condicao.trimmed().isEmpty() ? QString() : QStringLiteral("(") + i.condicao + QStringLiteral(") AND ")) +
        QStringLiteral("PRC_FILIAL.CD_FILIAL = ?");
    ResultadoSql r;
    Executa_Select(r, i.tabelas, QStringLiteral("PRC_FILIAL.CD_FILIAL"), condicao, QString(), false, false, QString(),
                   false, ConexaoEscolhaCentral, i.parametros + QVariantList{filial});
    *ok = r.executado();
    return !r.vazio();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    tarimo::IniciaProduto(QStringLiteral(TARIMO_PRODUTO), QStringLiteral("Exporta Dominio"));
    InstalaSeamsTerminal(SaidaErro);

    OpcoesDominio o;
    QString filialTexto, de, ate, saidaTexto;
    bool substituir = false;
    const QStringList a = app.arguments();
    for (int i = 1; i < a.size(); ++i) {
        const QString& op = a[i];
        if (op == QLatin1String("--help") || op == QLatin1String("-h")) {
            saida() << Uso << Qt::endl;
            return SaidaPublicado;
        }
        bool* bandeira = op == QLatin1String("--produtos")           ? &o.produtos
                         : op == QLatin1String("--unidades")         ? &o.unidades
                         : op == QLatin1String("--fixar-un")         ? &o.fixarUn
                         : op == QLatin1String("--contas")           ? &o.contas
                         : op == QLatin1String("--centro-custo")     ? &o.centroCusto
                         : op == QLatin1String("--consumidor-final") ? &o.consumidorFinal
                         : op == QLatin1String("--substituir")       ? &substituir
                                                                     : nullptr;
        if (bandeira) {
            *bandeira = true;
            continue;
        }
        QString* valor = op == QLatin1String("--filial")  ? &filialTexto
                         : op == QLatin1String("--de")    ? &de
                         : op == QLatin1String("--ate")   ? &ate
                         : op == QLatin1String("--saida") ? &saidaTexto
                                                          : nullptr;
        if (!valor || i + 1 >= a.size())
            return falha(QStringLiteral("Argumento inválido: ") + op + QLatin1Char('\n') + Uso);
        *valor = a[++i];
    }
    if (o.unidades && o.fixarUn)
        return falha(QStringLiteral("--unidades e --fixar-un não podem ser usados juntos."));
    bool ok = false;
    o.filial = filialTexto.trimmed().toInt(&ok);
    if (!ok || o.filial <= 0 || o.filial > 32767)
        return falha(QStringLiteral("Informe a filial! (--filial)"));
    o.inicio = leData(de);
    if (!o.inicio.isValid())
        return falha(QStringLiteral("Data inválida! (--de)"));
    o.fim = leData(ate);
    if (!o.fim.isValid())
        return falha(QStringLiteral("Data inválida! (--ate)"));

    const QString caminho = CaminhoSaida(saidaTexto, PastaDominio(), agora());
    QString motivo;
    if (!CriaPastaDominio(QFileInfo(caminho).path(), &motivo))
        return falha(motivo + QLatin1Char('\n') + TextoNenhumArquivo);
    if (QFileInfo::exists(caminho) && !substituir)
        return falha(QStringLiteral("O arquivo %1 já existe (use --substituir para trocá-lo).\n")
                         .arg(QDir::toNativeSeparators(caminho)) +
                     TextoNenhumArquivo);

    // Without the file the connection would ask for a configuration window.
    const QString ini = CaminhoArquivoIni(QStringLiteral("VELA2.ini"));
    if (!QFileInfo(ini).isReadable())
        return falha(QStringLiteral("Arquivo de configuração não encontrado ou ilegível: %1\n")
                         .arg(QDir::toNativeSeparators(ini)) +
                     TextoNenhumArquivo);
    if (!AbreConexao(conexaoCentral(), QStringLiteral("VELA2.ini")))
        return falha(QStringLiteral("Não foi possível abrir a conexão com o banco de dados central.\n") +
                     TextoNenhumArquivo);
    estado().cdEmp = 1;
    estado().cdFilial = 1;
    estado().cdUsu = 1;
    const bool listada = filialListada(o.filial, &ok);
    if (!ok)
        return falha(TextoNenhumArquivo);
    if (!listada)
        return falha(QStringLiteral("Filial %1 não está entre as filiais do usuário.\n").arg(o.filial) +
                     TextoNenhumArquivo);

    Falha f;
    const QString nomeLeitura = QStringLiteral("tarimo_dominio_leitura");
    if (!ConexaoSequencial(conexaoCentral(), nomeLeitura, &f))
        return falha(QStringLiteral("Não foi possível abrir a conexão com o banco de dados central: ") + f.texto +
                     QLatin1Char('\n') + TextoNenhumArquivo);

    ResultadoDominio r;
    {
        ExportacaoDominio e(QSqlDatabase::database(nomeLeitura, false), dialetoCentral());
        if (isatty(fileno(stderr)))
            e.progresso = [](const QString& etapa, int valor, int maximo) {
                erro() << QStringLiteral("\r%1 %2/%3 dia(s)   ").arg(etapa).arg(valor).arg(maximo) << Qt::flush;
            };
        ArquivoDominio arquivo(caminho);
        r = e.executa(o, arquivo);
        if (isatty(fileno(stderr)))
            erro() << '\n';
    }
    QSqlDatabase::database(nomeLeitura, false).close();
    conexaoCentral().close();
    if (!r.publicado)
        return falha(r.erro + QLatin1Char('\n') + TextoNenhumArquivo);
    erro() << QStringLiteral("Registros: %1; instruções: %2.").arg(r.linhas).arg(r.instrucoes) << Qt::endl;
    for (const QString& aviso : r.avisos)
        erro() << QStringLiteral("Aviso: ") << aviso << Qt::endl;
    saida() << QDir::toNativeSeparators(r.caminho) << Qt::endl;
    return r.avisos.isEmpty() ? SaidaPublicado : SaidaComAvisos;
}
