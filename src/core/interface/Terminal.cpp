/*
 * Gives command-line programs their console output: shared streams, non-interactive dialogs, a
 * filter for driver warnings and report printing. InstalaSeamsTerminal() puts the dialogs, error
 * window, filter and end handler in place, so code that calls dialogos() runs unchanged without a
 * window. Messages use the error stream, which leaves standard output to whatever the program
 * prints there.
 */
#include "core/interface/Terminal.h"

#include <QDialog>
#include <algorithm>
#include <QFileInfo>
#include <cstdlib>
#include <memory>

#include "core/configuracao/Ini.h"
#include "core/erros/Encerramento.h"
#include "core/erros/TrataErro.h"
#include "core/interface/Dialogos.h"

namespace tarimo {

namespace {

// Answers every request at once: questions get false, choosers an empty string, menus -1 and modal
// dialogs Rejected without being shown.
class DialogosTerminal final : public Dialogos {
public:
    void mensagem(const QString& titulo, const QString& texto, Icone) override {
        QString t = texto;
        // "\r\n" must be replaced before the lone "\r"; in the other order each pair would become
        // two line breaks.
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        erroTerminal() << (titulo.isEmpty() ? QString() : titulo + QStringLiteral(": ")) << t << Qt::endl;
    }
    bool pergunta(const QString& titulo, const QString& texto, bool) override {
        mensagem(titulo, texto, Icone::Pergunta);
        return false;
    }
    QString escolheArquivo(const QString&, const QString&, const QString&) override { return {}; }
    QString escolheArquivoGravar(const QString&, const QString&, const QString&) override { return {}; }
    int menu(const QList<ItemMenu>&) override { return -1; }
    void copiaTexto(const QString&) override {}
    QString textoCopiado() override { return {}; }
    int executaModal(QDialog&) override { return QDialog::Rejected; }
};

// A recognised cause is the line the user reads; the code and the driver's
// own text follow as the details, as in the window's details area.
class JanelaErroTerminal final : public JanelaErro {
public:
    QString mostra(const DadosJanelaErro& d) override {
        erroTerminal() << QStringLiteral("Erro")
                       << (d.titulo.isEmpty() ? QString() : QStringLiteral(" (") + d.titulo + QLatin1Char(')'))
                       << QStringLiteral(": ");
        // Without a recognised cause the details become the message itself.
        if (d.motivo.isEmpty())
            erroTerminal() << d.detalhes << Qt::endl;
        else
            erroTerminal() << d.motivo << QLatin1Char('.') << QStringLiteral("\n  Detalhes: ") << d.detalhes
                           << Qt::endl;
        // The answer is fixed, as nobody is there to choose a button.
        return QStringLiteral("CANCELAR");
    }
};

// Qt's SQL drivers print their own English lines ("QODBCResult::exec: Unable
// to execute statement", followed by the server's "FATAL: ...") for every
// failed statement; the failure itself reaches the user through TrataErro.
QtMessageHandler tratadorAnterior = nullptr;

// Matches by the start of the message only, with case respected.
bool avisoDoDriver(const QString& m) {
    static const char* const prefixos[] = {"QODBC", "QSqlQuery::", "QSqlDatabase", "QSqlResult", "QPSQL"};
    for (const char* p : prefixos)
        if (m.startsWith(QLatin1String(p)))
            return true;
    return false;
}

void filtraAvisos(QtMsgType tipo, const QMessageLogContext& contexto, const QString& mensagem) {
    // Fatal messages pass even when they carry a driver prefix.
    if (tipo != QtFatalMsg && avisoDoDriver(mensagem))
        return;
    if (tratadorAnterior)
        tratadorAnterior(tipo, contexto, mensagem);
}

// Lives outside InstalaSeamsTerminal() because the end handler captures nothing and reads the
// status when it runs.
int codigoFim = 2;

} // namespace

// Created on first use and shared by all callers, so their text keeps its order in one buffer.
QTextStream& saidaTerminal() {
    static QTextStream s(stdout);
    return s;
}

QTextStream& erroTerminal() {
    static QTextStream s(stderr);
    return s;
}

// A file that exists but cannot be read also counts as absent.
bool ConfiguracaoPresente(const QString& arquivoIni) {
    const QString caminho = CaminhoArquivoIni(arquivoIni);
    if (QFileInfo(caminho).isReadable())
        return true;
    erroTerminal() << QStringLiteral("Arquivo de configuração não encontrado ou ilegível: ") << caminho << Qt::endl;
    return false;
}

void FiltraAvisosDoDriver() {
    const QtMessageHandler atual = qInstallMessageHandler(filtraAvisos);
    // On a second call the handler returned is this filter itself. Storing it as the previous one
    // would make filtraAvisos() call itself without end.
    if (atual != filtraAvisos)
        tratadorAnterior = atual;
}

void InstalaSeamsTerminal(int codigoEncerramento) {
    codigoFim = codigoEncerramento;
    FiltraAvisosDoDriver();
    instalaDialogos(std::make_unique<DialogosTerminal>());
    instalaJanelaErro(std::make_unique<JanelaErroTerminal>());
    instalaTratadorEncerramento([](int) {
        // _Exit skips destructors and stream flushing, so text still buffered would be lost
        // without these two calls.
        saidaTerminal().flush();
        erroTerminal().flush();
        std::_Exit(codigoFim);
    });
}

// A plain field comes back unchanged, while a;b becomes "a;b" and 5" becomes "5""".
QString CampoCsv(const QString& campo) {
    static const QString especiais = QStringLiteral(";\"\r\n");
    bool precisa = false;
    for (QChar ch : campo)
        if (especiais.contains(ch)) {
            precisa = true;
            break;
        }
    if (!precisa)
        return campo;
    QString q = campo;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// The CSV form writes each row with all its cells. The text form follows the headers: cells beyond
// the last header are dropped and missing ones print as blanks.
void ImprimeTabela(QTextStream& saida, const QStringList& cabecalhos, const QList<QStringList>& linhas,
                   const QList<bool>& direita, bool csv, const QList<int>& ocultas) {
    if (csv) {
        auto linha = [&](const QStringList& l) {
            QStringList c;
            for (const QString& v : l)
                c << CampoCsv(v);
            saida << c.join(QLatin1Char(';')) << '\n';
        };
        linha(cabecalhos);
        for (const QStringList& l : linhas)
            linha(l);
        return;
    }
    // Each width is the longest of header and cells, in QChar units: header "Cod" with cells "7"
    // and "1234" gives 4.
    QList<qsizetype> largura(cabecalhos.size(), 0);
    for (qsizetype i = 0; i < cabecalhos.size(); ++i) {
        largura[i] = cabecalhos[i].size();
        for (const QStringList& l : linhas)
            largura[i] = std::max(largura[i], l.value(i).size());
    }
    auto linha = [&](const QStringList& l) {
        QStringList partes;
        for (qsizetype i = 0; i < cabecalhos.size(); ++i) {
            // Hidden columns are skipped here, so the indexes in ocultas and direita still refer
            // to the full header list.
            if (ocultas.contains(int(i)))
                continue;
            partes << (direita.value(i) ? l.value(i).rightJustified(largura[i]) : l.value(i).leftJustified(largura[i]));
        }
        saida << partes.join(QStringLiteral("  ")).trimmed() << '\n';
    };
    linha(cabecalhos);
    for (const QStringList& l : linhas)
        linha(l);
}

} // namespace tarimo
