// The README as a test: a fresh demo in a home of its own, then every claim of
// the README's walkthroughs checked against it. Command steps run the README's
// own lines, read from the README text (a README edit that breaks a step
// fails here); window steps drive the windows offscreen by object names.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QListWidget>
#include <QSet>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "auxiliary/JanelaEstornoOS.h"
#include "pos_check/ConferenciaLavanda.h"
#include "pos_check/JanelaConsolidacaoDigitada.h"
#include "pos_check/JanelaCustoMedio.h"
#include "pos_check/JanelaPdvMov.h"
#include "pos_check/JanelaPdvMovLavanda.h"
#include "riders/JanelaConsultaOrc.h"
#include "riders/JanelaConsultaSaida.h"
#include "riders/JanelaMotoqEntreg.h"
#include "stock/JanelaPrincipioAtivo.h"
#include "stock/PrincipioAtivo.h"
#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/configuracao/Ini.h"
#include "core/interface/Grade.h"
#include "pos_check/JanelaControleData.h"
#include "riders/JanelaMovMotoq.h"
#include "stock/JanelaConferenciaRessuprimento.h"
#include "support/ProgramaTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

const QString Raiz = QStringLiteral(TARIMO_RAIZ);

// A file that can't be opened gives a null string and no failure here. Callers notice it later, as
// a heading, phrase or pattern that is not found.
QString leTexto(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// The demo every case of the tour reads: started once, in a temporary home.
struct Demo {
    // QTemporaryDir deletes the folder with the object, so everything the programs write under
    // HOME (listas, DOMINIO, sped) goes away when TearDown deletes the Demo.
    QTemporaryDir casa;
    // What child processes receive through roda. The test's own process has a separate
    // environment, so a later qputenv in a window case does not reach the commands.
    QProcessEnvironment ambiente;
    // Empty while the start went well. AmbienteDemo::SetUp leaves the reason here instead of
    // failing, and Tour::SetUp turns it into a failure of each case.
    QString falha;
};
// Null until AmbienteDemo::SetUp and again after its TearDown. roda and casa use it without a
// check, so neither may be called outside that span, for example while statics are being
// initialised.
Demo* demo = nullptr;

// Read on the first call and kept for the whole run. secao does not use this copy; it reads its
// file again on each call.
QString readme() {
    static const QString texto = leTexto(Raiz + QStringLiteral("/README.md"));
    return texto;
}

// The text of a README section: from its heading to the next heading of the
// same or a higher level.
QString secao(const QString& arquivo, const QString& titulo) {
    // Splits the file into lines and collects those after the wanted heading, which itself is left
    // out. The title must match in full once the hashes and outer blanks are removed.
    const QStringList linhas = leTexto(Raiz + QLatin1Char('/') + arquivo).split(QLatin1Char('\n'));
    QStringList r;
    int nivel = 0;
    for (const QString& l : linhas) {
        // The position of the first blank equals the heading's level: "## Title" gives 2. A line
        // starting with '#' but without any blank gives -1, which neither test below takes for a
        // heading.
        const int hashes = l.startsWith(QLatin1Char('#')) ? int(l.indexOf(QLatin1Char(' '))) : 0;
        // While nivel is 0 the heading has not been seen yet and lines are dropped; afterwards
        // nivel holds its level.
        if (nivel == 0) {
            if (hashes > 0 && l.mid(hashes + 1).trimmed() == titulo)
                nivel = hashes;
            continue;
        }
        // The count makes sure that all the characters before the blank are hashes: "#ab c" gives
        // 4 with a single hash, so it stays text. Deeper headings, such as "###" inside a "##"
        // section, are kept as part of the section.
        if (hashes > 0 && hashes <= nivel && l.mid(0, hashes).count(QLatin1Char('#')) == hashes)
            break;
        r << l;
    }
    // EXPECT rather than ASSERT, because the function returns a value. A renamed heading is
    // reported here and the caller goes on with an empty text.
    EXPECT_GT(nivel, 0) << "seção do " << arquivo.toStdString() << " não encontrada: " << titulo.toStdString();
    return r.join(QLatin1Char('\n'));
}
// Shorthand for the README, the document that the cases read their sections from.
QString secao(const QString& titulo) { return secao(QStringLiteral("README.md"), titulo); }

// The command lines of a section: the lines of its sh blocks and its inline
// code that starts a program of the clone, trailing comments left out.
QStringList comandos(const QString& texto) {
    // Walks the text line by line and keeps the order of appearance, with lines of sh blocks and
    // inline commands mixed. comando depends on that order when it takes the first match.
    QStringList r;
    bool bloco = false;
    // Takes at least two blanks before the hash, so "cmd  # note" becomes "cmd" while "cmd #x"
    // stays whole. A tail holding an apostrophe is also left alone, since the hash may then be
    // inside a quoted argument.
    static const QRegularExpression comentario(QStringLiteral("\\s{2,}#[^']*$"));
    // Only inline code starting with build/ or scripts/ counts as a command. Codes, file names and
    // options also written between backquotes in the text are passed over.
    static const QRegularExpression inline_(QStringLiteral("`((?:build|scripts)/[^`]+)`"));
    // The line is copied, not referenced, because the trailing comment is cut from it below.
    for (QString l : texto.split(QLatin1Char('\n'))) {
        if (l.startsWith(QStringLiteral("```"))) {
            // One flag serves opening and closing fences. "```sh" outside a block sets it; the
            // closing "```" clears it; a fence of another language leaves it false, so its content
            // is read as ordinary text.
            bloco = !bloco && l.startsWith(QStringLiteral("```sh"));
            continue;
        }
        if (bloco) {
            l.remove(comentario);
            if (!l.trimmed().isEmpty())
                r << l.trimmed();
            continue;
        }
        for (auto m = inline_.globalMatch(l); m.hasNext();)
            r << m.next().captured(1);
    }
    return r;
}

// Only the lines of the section's sh blocks, in order.
QStringList blocos(const QString& texto) {
    // Works by exclusion: it takes the result of comandos and drops what the text also shows
    // between backquotes. A command written both in a block and inline is therefore left out.
    QStringList r;
    for (const QString& c : comandos(texto))
        if (!texto.contains(QLatin1Char('`') + c + QLatin1Char('`')))
            r << c;
    return r;
}

// The first command line of the section holding every given piece.
QString comando(const QString& texto, const QStringList& pedacos) {
    // Pieces are matched as plain substrings in any order, and the first command holding all of
    // them wins. Callers must give pieces specific enough to skip earlier commands of the section.
    for (const QString& c : comandos(texto)) {
        bool todos = true;
        for (const QString& p : pedacos)
            todos = todos && c.contains(p);
        if (todos)
            return c;
    }
    // The failure has to be recorded here: several cases expect exit status 1, which is also what
    // the shell's false gives, so the status alone could look right.
    ADD_FAILURE() << "nenhum comando com " << pedacos.join(QLatin1Char(' ')).toStdString();
    // A harmless command, so that a caller can still hand the result to roda.
    return QStringLiteral("false");
}

// Runs shell lines from the clone's folder in the demo's home, as a user's
// shell would after `eval "$(scripts/demo iniciar)"`.
Execucao roda(const QString& linhas) {
    // "set -e" ends the script at the first failing line, and that status becomes the result. The
    // two-argument arg() replaces both markers in one pass, so a "%1" inside the given lines is
    // not touched. The folder goes between single quotes and must not contain one.
    return RodaPrograma(QStringLiteral("/bin/bash"),
                        {QStringLiteral("-c"), QStringLiteral("set -e\ncd '%1'\n%2").arg(Raiz, linhas)},
                        demo->ambiente);
}

// The same folder as HOME in demo->ambiente, used to find the files that the programs leave there.
QString casa() { return demo->casa.path(); }

// A global environment: googletest runs SetUp once before the first case and TearDown once after
// the last, so the demo is started a single time and shared by the whole tour.
class AmbienteDemo : public ::testing::Environment {
public:
    void SetUp() override {
        demo = new Demo;
        QProcessEnvironment a = QProcessEnvironment::systemEnvironment();
        // The variables of whoever runs the tests must not leak in. XDG folders would win over the
        // temporary HOME, TARIMO_WINDIR and ODBCINI must come from the start line below, and
        // without the two display variables the programs find no screen.
        for (const char* v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "TARIMO_WINDIR", "ODBCINI", "DISPLAY",
                              "WAYLAND_DISPLAY"})
            a.remove(QString::fromLatin1(v));
        a.insert(QStringLiteral("HOME"), demo->casa.path());
        a.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Must be set before the first roda, which starts its shell with demo->ambiente.
        demo->ambiente = a;
        // The README's own start line.
        const QString inicio = QStringLiteral("eval \"$(scripts/demo iniciar)\"");
        // Running the line without finding it in the README would test something that a reader is
        // not told to type, so its absence stops the start.
        if (!readme().contains(inicio)) {
            demo->falha = QStringLiteral("o README não tem a linha ") + inicio;
            return;
        }
        // What eval exports lives only in that shell and dies with it. The printf, run in the same
        // shell, hands the two values back on the standard output, one per line.
        const Execucao e = roda(inicio + QStringLiteral("\nprintf '%s\\n%s\\n' \"$TARIMO_WINDIR\" \"$ODBCINI\""));
        const QStringList v = e.saida.split(QLatin1Char('\n'));
        // Two values ended by line breaks split into three parts, the last one empty; fewer than
        // two means that the printf did not deliver both.
        if (e.codigo != 0 || v.size() < 2) {
            demo->falha = QStringLiteral("scripts/demo iniciar falhou: ") + e.erro;
            return;
        }
        // From here on each roda starts as a shell in which the start line has already been
        // evaluated.
        demo->ambiente.insert(QStringLiteral("TARIMO_WINDIR"), v[0]);
        demo->ambiente.insert(QStringLiteral("ODBCINI"), v[1]);
        // The windows run inside this process, not in a child, so the same three values are also
        // needed in its own environment.
        qputenv("HOME", casa().toLocal8Bit());
        qputenv("TARIMO_WINDIR", v[0].toLocal8Bit());
        qputenv("ODBCINI", v[1].toLocal8Bit());
    }
    void TearDown() override {
        // The connection is closed before the script below takes the demo away, so that no session
        // of the test is still using its database.
        conexaoCentral().close();
        // Has to come before the delete: roda needs demo->ambiente, and the script works in the
        // temporary home, which vanishes with the Demo.
        roda(QStringLiteral("scripts/demo apagar"));
        delete demo;
        demo = nullptr;
    }
};
// Registered while statics are initialised, which is before the tests run. googletest takes
// ownership and deletes the object; the constant exists only to make the call happen.
[[maybe_unused]] ::testing::Environment* const ambiente = ::testing::AddGlobalTestEnvironment(new AmbienteDemo);

// The cases share one demo, and what one of them writes stays for the next. They run in the order
// of the file unless googletest is told to shuffle them, so a new case that changes data must be
// placed with care.
class Tour : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the body of the case from running, so a demo that did not
    // start is reported with its reason instead of with a row of misleading errors.
    void SetUp() override { ASSERT_TRUE(demo->falha.isEmpty()) << demo->falha.toStdString(); }
    // Each case starts with the central connection closed. The next use opens it again with the
    // TARIMO_WINDIR in force at that moment, not with one left by an earlier case.
    void TearDown() override { conexaoCentral().close(); }
};

// Gives the first column of the first row as text, so counts are compared with "1" and not with a
// number. No row, or a statement that fails, gives a null string; the failing statement is also
// recorded.
QString valorCentral(const QString& sql) {
    // Opens only when needed. If a window has already opened the shared connection, the query runs
    // on that same one.
    if (!conexaoCentral().isOpen()) {
        EXPECT_TRUE(AbreConexao(conexaoCentral(), QStringLiteral("VELA2.ini")));
    }
    QSqlQuery q(conexaoCentral());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    return q.next() ? q.value(0).toString() : QString();
}

// Rows of a CSV by the value of one column.
QMap<QString, QStringList> porChave(const QString& csv, int coluna) {
    // A QMap iterates in key order, not in the order of the file; the fiscal memory case compares
    // a list built this way. Of two rows with the same key only the later one stays.
    QMap<QString, QStringList> r;
    for (const QString& l : csv.split(QLatin1Char('\n'))) {
        const QStringList c = l.split(QLatin1Char(';'));
        // Summary lines start with '#', and blank or short lines lack the column, so both are
        // skipped. The header is not: it enters under its own column title, and callers must count
        // it or skip it.
        if (c.size() > coluna && !l.startsWith(QLatin1Char('#')))
            r.insert(c[coluna], c);
    }
    return r;
}

// postEvent takes ownership of the events, hence the new without a delete. Nothing happens until
// the event loop runs, so a call must be followed by processa before its effect can be checked.
void posta(QObject* alvo, int tecla, const QString& texto = QString()) {
    QCoreApplication::postEvent(alvo, new QKeyEvent(QEvent::KeyPress, tecla, Qt::NoModifier, texto));
    QCoreApplication::postEvent(alvo, new QKeyEvent(QEvent::KeyRelease, tecla, Qt::NoModifier, texto));
}
// Several rounds, because handling one event can post others. processEvents returns when nothing
// is pending, so this does not wait for timers that are not yet due.
void processa() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}
// Types as a bar-code reader does: the code, then Enter.
void le(QObject* alvo, const QString& codigo) {
    // Accepts digits and '*' only: the key is computed from the digit's value, '7' giving
    // Qt::Key_0 + 7, which is Qt::Key_7.
    for (QChar c : codigo) {
        if (c == QLatin1Char('*'))
            posta(alvo, Qt::Key_Asterisk, QStringLiteral("*"));
        else
            posta(alvo, Qt::Key_0 + c.digitValue(), QString(c));
    }
    posta(alvo, Qt::Key_Return, QStringLiteral("\r"));
    processa();
}

} // namespace

// "Conferência de movimento de lojas x Matriz": the planted day, through the
// command line of the same check (statuses, colours, the clean cash desk).
TEST_F(Tour, ConferenciaDoDiaPlantado) {
    const QString texto = secao(QStringLiteral("Conferência de movimento de lojas x Matriz"));
    // The README's claims are looked up first, so the coupon numbers expected below cannot drift
    // away from what the text promises.
    for (const char* c : {"1182 não encontrado na matriz", "1183 cancelado só na loja (linha cinza)",
                          "1184 com pendência de consolidação (linha vermelha)", "1185 e 1186 com UUID a equalizar",
                          "tudo \"Importado Matriz\" e o botão de correção da consolidação habilitado"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c))) << c;
    // Ends with a blank because the cash desk option is appended to it.
    const QString programa = QStringLiteral("build/tarimo-conferencia --formato csv --data 10/11/2026 --filial 2 ");
    const Execucao cx1 = roda(programa + QStringLiteral("--caixa 1"));
    EXPECT_EQ(cx1.codigo, 1) << cx1.erro.toStdString();
    // Keyed by column 1, the coupon number. In these rows columns 6 and 7 hold the statuses and
    // column 18 the colour; value() gives an empty string when a column is missing, so a short row
    // fails the check instead of aborting the run.
    const auto cupons = porChave(cx1.saida, 1);
    ASSERT_EQ(cupons.size(), 21) << cx1.saida.toStdString(); // header + 20 coupons
    EXPECT_EQ(cupons.value("0001182").value(6), "Nao encontrado");
    EXPECT_EQ(cupons.value("0001183").value(18), "cinza");
    EXPECT_EQ(cupons.value("0001184").value(18), "vermelho");
    EXPECT_EQ(cupons.value("0001185").value(7), "Equalizar UUID");
    EXPECT_EQ(cupons.value("0001186").value(7), "Equalizar UUID");
    const Execucao cx2 = roda(programa + QStringLiteral("--caixa 2"));
    for (const QStringList& c : porChave(cx2.saida, 1)) {
        // The header is in the map too; it is recognised by the title of its first column.
        if (c[0] != "Chave") {
            EXPECT_EQ(c.value(7), "Importado Matriz") << c.join(';').toStdString();
        }
    }
    EXPECT_TRUE(cx2.saida.contains("#corrigir_consolidacao=habilitado")) << cx2.saida.toStdString();

    // Without a display, ./run.sh prints the month's report: its own line.
    static const QRegularExpression semTela(QStringLiteral("exec (build/tarimo-conferencia --todas [^\\n]*)"));
    const auto m = semTela.match(leTexto(Raiz + QStringLiteral("/run.sh")));
    ASSERT_TRUE(m.hasMatch());
    EXPECT_TRUE(texto.contains(QStringLiteral("`tarimo-conferencia --todas`")));
    // Only the captured command is run, not run.sh itself. The format option is added to it so
    // that the report comes out as CSV.
    const Execucao mes = roda(m.captured(1) + QStringLiteral(" --formato csv"));
    EXPECT_EQ(mes.codigo, 1) << mes.erro.toStdString();
    EXPECT_TRUE(mes.saida.contains(QStringLiteral("10/11/2026"))) << mes.saida.left(400).toStdString();
}

// "Entregadores": the store 2 station, the open departures and the 72-hour
// refusal; the month's command line for the commissions.
TEST_F(Tour, Entregadores) {
    const QString texto = secao(QStringLiteral("Entregadores (motoqueiros)"));
    QStringList antes;
    // Keeps the lines that prepare the workstation and drops the one that starts the riders'
    // program, because the window is created in this process further down.
    for (const QString& c : blocos(texto))
        if (!c.startsWith(QStringLiteral("build/tarimo-motoqueiros")))
            antes << c;
    // The final printf adds no line break, so the output is exactly the folder that the README's
    // lines left in TARIMO_WINDIR, provided that those lines print nothing themselves.
    const Execucao estacao = roda(antes.join('\n') + QStringLiteral("\nprintf %s \"$TARIMO_WINDIR\""));
    ASSERT_EQ(estacao.codigo, 0) << estacao.erro.toStdString();
    ASSERT_TRUE(QFile::exists(estacao.saida + QStringLiteral("/VELA2.ini"))) << estacao.saida.toStdString();
    // Kept for putting the main workstation back after the block, since the variable belongs to
    // the whole process and later cases read it.
    const QByteArray anterior = qgetenv("TARIMO_WINDIR");
    qputenv("TARIMO_WINDIR", estacao.saida.toLocal8Bit());
    {
        // The window lives in an inner block so that it is gone before TARIMO_WINDIR changes
        // again.
        JanelaMovMotoq janela;
        ASSERT_TRUE(janela.carrega());
        EXPECT_EQ(janela.filial(), 2);
        janela.findChild<QLineEdit*>(QStringLiteral("TXT_COD"))->setText(QStringLiteral("1"));
        // setText does not count as finishing the edit, so the step that looks up the rider is
        // called directly.
        janela.escolheMotoqueiro();
        EXPECT_EQ(janela.findChild<QLabel*>(QStringLiteral("LBL_MOT"))->text(), QStringLiteral("RICARDO ENTREGAS"));
        Grade* grade = janela.findChild<Grade*>(QStringLiteral("MSHFlexGrid1"));
        EXPECT_TRUE(texto.contains(QStringLiteral("as quatro saídas em aberto")));
        ASSERT_EQ(grade->linhas(), 5); // the header and four departures
        int marcadas = 0;
        for (int i = 1; i < grade->linhas(); ++i) {
            // Tries to mark each departure once. A refused one stays unmarked and leaves a
            // message, so four rows must give two marks and two refusals.
            janela.alternaMarca(i);
            marcadas += janela.marcada(i) ? 1 : 0;
        }
        EXPECT_EQ(marcadas, 2); // today's and 3 days old; 4 days and 10/11/2026 refused
        EXPECT_EQ(roteiro().textos().count(QStringLiteral(
                      "Prazo para fechamento maior que 72 horas. Saída não poderá ser fechada.")),
                  2);
    }
    qputenv("TARIMO_WINDIR", anterior);

    // Runs with demo->ambiente, which the store 2 setting above did not change, so this command
    // sees the main workstation.
    const Execucao mes = roda(comando(texto, {QStringLiteral("tarimo-saidas-motoqueiros")}));
    EXPECT_EQ(mes.codigo, 0) << mes.erro.toStdString();
    EXPECT_TRUE(mes.saida.contains(QStringLiteral("TOTAL GERAL"))) << mes.saida.right(300).toStdString();
}

// "Chek Out do ressuprimento": 5001 from the first reading to "PEDIDO LIBERADO".
TEST_F(Tour, ChekOutAtePedidoLiberado) {
    const QString texto = secao(QStringLiteral("Chek Out do ressuprimento"));
    // The codes, in the README's order.
    const QStringList leituras{"7890000000017", "7890000000017", "12345670", "17890000000045", "2*",
                               "7890000000031", "7890000000055", "2*", "7890000000062"};
    for (const QString& c : leituras)
        EXPECT_TRUE(texto.contains(QLatin1Char('`') + c + QLatin1Char('`'))) << c.toStdString();
    JanelaConferenciaRessuprimento j;
    // The README's user, as its login would leave it.
    j.defineLogin([] { estado().cdUsu = 10; });
    j.show();
    j.carrega();
    processa();
    auto* transf = j.findChild<QLineEdit*>(QStringLiteral("TXT_CD_TRANSF"));
    auto* produto = j.findChild<QLineEdit*>(QStringLiteral("TXT_CD_PROD"));
    Grade* itens = j.findChild<Grade*>(QStringLiteral("MSHFlexGrid1"));
    // Types the transfer number and presses Enter. Used twice: for the first opening and, after
    // saving, to see what was stored.
    auto abre = [&] {
        transf->setText(QStringLiteral("5001"));
        posta(transf, Qt::Key_Return, QStringLiteral("\r"));
        processa();
    };
    abre();
    // The header row counts as a line, so six items make seven.
    EXPECT_EQ(itens->linhas(), 7) << "seis itens";
    EXPECT_EQ(j.findChild<QLabel*>(QStringLiteral("LBL_NM_FANT"))->text(), QStringLiteral("LOJA CENTRO"));
    // F12 switches reading on here and off further down. The readings below mean nothing unless it
    // is on, hence the ASSERT.
    posta(&j, Qt::Key_F12);
    processa();
    ASSERT_TRUE(j.lendo());
    for (const QString& c : leituras) {
        // "2*" is posted as the digit and the asterisk without Enter. Going through le would add
        // the Enter and close the entry before the bar code arrives.
        if (c.endsWith(QLatin1Char('*'))) {
            posta(produto, Qt::Key_0 + c[0].digitValue(), c.left(1));
            posta(produto, Qt::Key_Asterisk, QStringLiteral("*"));
            processa();
        } else {
            le(produto, c);
        }
    }
    // The shared code: PARACETAMOL chosen in "Códigos encontrados".
    roteiro().modais.enqueue([](QDialog& d) {
        auto* g = d.findChild<Grade*>(QStringLiteral("FLEX_REF_FORN"));
        // Looks at the first eight columns of each row and makes the matching row current. The
        // test on g in the loop condition avoids reading a grid that was not found.
        for (int i = 1; g && i < g->linhas(); ++i)
            for (int c = 0; c < 8; ++c)
                if (g->texto(i, c).contains(QStringLiteral("PARACETAMOL")))
                    g->defineLinhaCorrente(i);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack and d.result() already reflects the Enter. posta, which queues its events, would
        // not do here.
        QCoreApplication::sendEvent(g, &enter);
        return d.result();
    });
    le(produto, QStringLiteral("7899990000014"));
    // The whole list is compared, so this also shows that no other dialog came up during the
    // readings.
    EXPECT_EQ(roteiro().modaisMostrados, QStringList{QStringLiteral("CONS_REF_PROD")});
    EXPECT_EQ(j.conferencia().pendentes().size(), 0) << roteiro().textos().join('|').toStdString();
    EXPECT_EQ(j.findChild<QLabel*>(QStringLiteral("LBL_INF"))->text(), QStringLiteral("PEDIDO LIBERADO"));

    // The foreign product: highlighted, blinking, saving blocked until F12 and Delete.
    EXPECT_TRUE(texto.contains(QStringLiteral("`7890000000086`, METFORMINA")));
    // Searched anew at each use, since a row's position may change when items come in or go out.
    // -1 means that the product is not in the grid.
    auto linhaDo8 = [&] {
        for (int i = 1; i < itens->linhas(); ++i)
            if (itens->texto(i, 6) == QStringLiteral("000008"))
                return i;
        return -1;
    };
    // Checked before the reading, so that the row found afterwards can only come from it.
    EXPECT_EQ(linhaDo8(), -1);
    le(produto, QStringLiteral("7890000000086"));
    ASSERT_GT(linhaDo8(), 0);
    EXPECT_TRUE(j.findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
    posta(&j, Qt::Key_F12);
    processa();
    EXPECT_FALSE(j.lendo());
    // Delete acts on the current row of the grid, so the foreign product's row has to be selected
    // first, and only after F12 has ended the reading.
    itens->defineLinhaCorrente(linhaDo8());
    posta(itens, Qt::Key_Delete);
    processa();
    EXPECT_EQ(linhaDo8(), -1);
    EXPECT_FALSE(j.findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
    // The answer to the question raised by F2 must be waiting before the key is processed.
    roteiro().respostas.enqueue(true);
    posta(&j, Qt::Key_F2);
    processa();
    // Joining the check with its phases and filtering by 5001 must give exactly one row: 0 would
    // mean that nothing was saved, 2 that it was saved twice.
    EXPECT_EQ(valorCentral(QStringLiteral("SELECT count(*) FROM est_prod_transf_conf c JOIN est_prod_transf_conf_fases f"
                                          " ON f.cd_controle = c.cd_controle WHERE f.cd_ctr = 5001")),
              QStringLiteral("1"))
        << roteiro().textos().join('|').toStdString();
    // Opening the transfer again shows that the released state comes from the saved data and not
    // from what the window still had in memory.
    abre();
    EXPECT_EQ(j.findChild<QLabel*>(QStringLiteral("LBL_INF"))->text(), QStringLiteral("PEDIDO LIBERADO"));
}

// "Impressão do ressuprimento": one check prints today's lists as PDFs.
TEST_F(Tour, ImpressaoUmaVez) {
    const QString texto = secao(QStringLiteral("Impressão do ressuprimento e princípio ativo"));
    QStringList linhas;
    // Takes the block's lines up to and including the first one with --uma-vez. The preparation
    // before it is kept, and whatever the section shows after it is not run.
    for (const QString& c : blocos(texto)) {
        linhas << c;
        if (c.contains(QStringLiteral("--uma-vez")))
            break;
    }
    const Execucao e = roda(linhas.join('\n'));
    EXPECT_EQ(e.codigo, 0) << e.erro.toStdString();
    QStringList impressos, semItens;
    for (const QString& l : e.saida.split('\n', Qt::SkipEmptyParts)) {
        const QStringList c = l.split(';');
        // Each output line must have three fields. The second is the list's code and the third its
        // outcome, which decides the group that the code goes into.
        ASSERT_EQ(c.size(), 3) << l.toStdString();
        (c[2] == "impresso" ? impressos : semItens) << c[1];
    }
    ASSERT_EQ(impressos.size(), 4) << e.saida.toStdString();
    for (const QString& cod : impressos) {
        // The file name pads the code with zeros to six places: 12345 becomes
        // ressuprimento_001_012345.pdf.
        EXPECT_TRUE(QFile::exists(casa() + QStringLiteral("/listas/ressuprimento_001_") + cod.rightJustified(6, '0') +
                                  QStringLiteral(".pdf")))
            << cod.toStdString();
        // The printed lists are recognised by their last digit: 1, 2, 3 or 5. The one ending in 4
        // belongs to the group without items.
        EXPECT_TRUE(cod.endsWith('1') || cod.endsWith('2') || cod.endsWith('3') || cod.endsWith('5'));
    }
    // YDDD4 and the check-out's 5001 to 5007
    EXPECT_EQ(semItens.size(), 8) << e.saida.toStdString();
}

// "Exportação Domínio": the command line, the file in ~/DOMINIO and the
// warnings the README lists.
TEST_F(Tour, ExportacaoDominio) {
    const QString texto = secao(QStringLiteral("Exportação Domínio"));
    // Both commands go to the same shell, one after the other, so the exporter sees the variables
    // that the eval line exports.
    const Execucao e = roda(comando(texto, {QStringLiteral("eval")}) + '\n' +
                            comando(texto, {QStringLiteral("tarimo-exporta-dominio")}));
    EXPECT_EQ(e.codigo, 1) << e.erro.toStdString();
    // the file's path first, then the summary lines
    const QString arquivo = e.saida.section(QLatin1Char('\n'), 0, 0).trimmed();
    // The name is checked only up to "DOMINIO/D"; the rest is left open, and the existence of the
    // file is tested with the path that the program printed.
    EXPECT_TRUE(arquivo.startsWith(casa() + QStringLiteral("/DOMINIO/D"))) << e.saida.toStdString();
    EXPECT_TRUE(QFile::exists(arquivo)) << arquivo.toStdString();
    // The line break in front makes sure that the summary starts a line of its own after the path.
    EXPECT_TRUE(e.saida.contains(QStringLiteral("\n#linhas_4010="))) << e.saida.toStdString();
    // Warnings are read from the error output; other messages that may be there are filtered out
    // before counting.
    const QStringList avisos = e.erro.split('\n').filter(QStringLiteral("sem redução Z"));
    EXPECT_EQ(avisos.size(), 5) << e.erro.toStdString();
    // The first element names std::pair, and that fixes the type of the list for the plain braces
    // after it. Five warnings in all and exactly one for each of the five pairs leave no room for
    // an unexpected one.
    for (const auto& [caixa, dia] : {std::pair{"4", "09/11/2026"}, {"4", "11/11/2026"}, {"1", "12/11/2026"},
                                     {"1", "13/11/2026"}, {"3", "20/11/2026"}}) {
        EXPECT_EQ(avisos.filter(QStringLiteral("Caixa %1 em %2:").arg(caixa, dia)).size(), 1) << dia;
        EXPECT_TRUE(texto.contains(QStringLiteral("caixa %1 em ").arg(caixa))) << caixa;
    }
}

// "Memória fiscal (MFD)": the day before, the import, again, and after.
TEST_F(Tour, MemoriaFiscalAntesEDepois) {
    const QString texto = secao(QStringLiteral("Memória fiscal (MFD) e LAVANDA"));
    // The same check runs before and after the import, so the difference between the two outputs
    // comes from the import alone. The order of the four runs matters.
    const QString confere = comando(texto, {QStringLiteral("--aba mfd")});
    const QString importa = comando(texto, {QStringLiteral("tarimo-importa-memoria-fiscal")});
    const Execucao antes = roda(confere);
    EXPECT_EQ(antes.codigo, 1) << antes.erro.toStdString();
    // Six coupons are missing before the import; the last check below must find none.
    EXPECT_EQ(antes.saida.count(QStringLiteral("Nao encontrado")), 6) << antes.saida.toStdString();
    const Execucao grava = roda(importa);
    EXPECT_EQ(grava.codigo, 1) << grava.erro.toStdString();
    EXPECT_TRUE(grava.saida.contains(QStringLiteral("1006;10/11/2026;2;Recusado")));
    EXPECT_TRUE(grava.saida.contains(QStringLiteral("#cupons_gravados=10"))) << grava.saida.toStdString();
    // Running the import again must write nothing: 10 coupons the first time and 0 the second.
    const Execucao deNovo = roda(importa);
    EXPECT_TRUE(deNovo.saida.contains(QStringLiteral("#cupons_gravados=0"))) << deNovo.saida.toStdString();
    const Execucao depois = roda(confere);
    EXPECT_FALSE(depois.saida.contains(QStringLiteral("Nao encontrado")));
    QStringList pintados;
    // The colour is the last column. porChave hands the rows over sorted by coupon, so the list
    // can be compared directly with 1002 and 1006 in that order.
    for (const QStringList& c : porChave(depois.saida, 1))
        if (c.last() == QStringLiteral("divergente"))
            pintados << c[1];
    EXPECT_EQ(pintados, (QStringList{"1002", "1006"})) << depois.saida.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("1002 e 1006 são pintados")));
}

// "Ajustes SPED": each kind's count, the access keys and cancellations, and
// the scheduled line as cron would run it.
TEST_F(Tour, SpedContagensEAgendamento) {
    const QString texto = secao(QStringLiteral("Ajustes SPED PIS/COFINS"));
    // Finds the counts in the README's own text: `#name=12` gives the kind "name" and the expected
    // number 12. Changing a number there changes what the program must return.
    static const QRegularExpression contagem(QStringLiteral("`#(\\w+)=(\\d+)`"));
    int tipos = 0;
    for (auto m = contagem.globalMatch(texto); m.hasNext();) {
        const auto c = m.next();
        const QString tipo = c.captured(1) == QStringLiteral("mapas") ? QStringLiteral("mapas") : c.captured(1);
        const Execucao e = roda(QStringLiteral("build/tarimo-sped-verifica --grupo 1 --de 01/11/2026 --ate 30/11/2026"
                                               " --tipo ") + tipo);
        EXPECT_EQ(e.codigo, 1) << tipo.toStdString() << e.erro.toStdString();
        // The line break at the end makes the number match in full; without it an expected 1 would
        // also accept 12.
        EXPECT_TRUE(e.saida.contains(QLatin1Char('#') + tipo + QLatin1Char('=') + c.captured(2) + QLatin1Char('\n')))
            << tipo.toStdString() << " " << e.saida.right(100).toStdString();
        ++tipos;
    }
    // Guards the loop itself: if the pattern stopped matching the README, the loop would run zero
    // times and check nothing.
    EXPECT_EQ(tipos, 5);
    for (const char* t : {"--tipo chaves", "--tipo canceladas"}) {
        const Execucao e = roda(comando(texto, {QString::fromLatin1(t)}));
        EXPECT_EQ(e.codigo, 1) << t << e.erro.toStdString();
    }
    // The scheduled line, as cron runs it: sh, "%" written "\%", the demo's
    // settings put before the program as the README says.
    const Execucao copia = roda(comando(texto, {QStringLiteral("mkdir -p ~/.local/bin")}));
    ASSERT_EQ(copia.codigo, 0) << copia.erro.toStdString();
    QString cron = comando(texto, {QStringLiteral("0 6 * * *")});
    // Drops the five fields of the schedule, so "0 6 * * * cmd" leaves "cmd", and turns "\%" into
    // "%", as cron does before it hands the line to the shell.
    cron = cron.section(QLatin1Char(' '), 5).replace(QStringLiteral("\\%"), QStringLiteral("%"));
    // Assignments before a command apply to that command only. They are prepended after the marks
    // are replaced, so the percent signs of the scheduled line never go through arg().
    cron.prepend(QStringLiteral("TARIMO_WINDIR='%1' ODBCINI='%2' ")
                     .arg(demo->ambiente.value("TARIMO_WINDIR"), demo->ambiente.value("ODBCINI")));
    // Called without roda on purpose: cron uses sh, does not set "-e" and does not change into the
    // clone's folder, so the line must work without any of that.
    const Execucao agendada = RodaPrograma(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), cron}, demo->ambiente);
    EXPECT_EQ(agendada.codigo, 0) << cron.toStdString() << agendada.erro.toStdString();
    // The pattern leaves the middle of the name open. Exactly one file is expected, as the line
    // has run once in this home.
    const QStringList relatorios = QDir(casa() + QStringLiteral("/sped")).entryList({QStringLiteral("sped-*.csv")});
    ASSERT_EQ(relatorios.size(), 1);
    EXPECT_TRUE(leTexto(casa() + QStringLiteral("/sped/") + relatorios[0])
                    .startsWith(QStringLiteral("Ocorrencia;Filial;Data;Caixa;Tipo;Numero;Valor;Participante;Documento;Detalhe")));
}

// "Importações e manutenção": the dry runs of both imports.
TEST_F(Tour, ImportacoesVerificadas) {
    const QString texto = secao(QStringLiteral("Importações e manutenção"));
    const Execucao clientes = roda(comando(texto, {QStringLiteral("tarimo-importa-clientes"), QStringLiteral("--verificar")}));
    EXPECT_EQ(clientes.codigo, 0) << clientes.erro.toStdString();
    EXPECT_TRUE(clientes.saida.contains(QStringLiteral("#lidas=7")));
    EXPECT_TRUE(clientes.erro.contains(QStringLiteral("nada foi gravado")));
    const Execucao curva = roda(comando(texto, {QStringLiteral("tarimo-importa-curva"), QStringLiteral("--verificar")}));
    EXPECT_EQ(curva.codigo, 0) << curva.erro.toStdString();
    // The three summary lines are matched as one piece, so their order and the absence of anything
    // between them are part of the check.
    EXPECT_TRUE(curva.saida.contains(QStringLiteral("#faixas=3\n#lidas=16\n#alterados=16")))
        << curva.saida.toStdString();
    EXPECT_TRUE(curva.erro.contains(QStringLiteral("nada foi gravado")));
    EXPECT_EQ(valorCentral(QStringLiteral("SELECT count(*) FROM est_arv_md_f_grp_param WHERE emax <> 0")),
              QStringLiteral("3")); // only the look-alikes, untouched
}

// "Estorno de OS": the refusals and a reversal, in the window.
TEST_F(Tour, EstornoDeOrdemDeServico) {
    const QString texto = secao(QStringLiteral("Importações e manutenção"));
    JanelaEstornoOS j;
    ASSERT_TRUE(j.carrega());
    auto* ano = j.findChild<QLineEdit*>(QStringLiteral("MSK_ANO"));
    auto* numero = j.findChild<QLineEdit*>(QStringLiteral("MSKCD"));
    // Searches an order of 2026, queues the "yes" to the confirmation, presses the button and
    // returns the last text shown. Refusal and success are thus read the same way.
    auto exclui = [&](const char* os) {
        ano->setText(QStringLiteral("2026"));
        numero->setText(QString::fromLatin1(os));
        j.BuscaOrdem();
        roteiro().respostas.enqueue(true);
        j.findChild<QPushButton*>(QStringLiteral("CMD_EXCLUIR"))->click();
        return roteiro().ultimoTexto();
    };
    for (const char* os : {"3", "4", "5"}) {
        const QString resposta = exclui(os);
        EXPECT_FALSE(resposta.contains(QStringLiteral("excluída com sucesso"))) << os;
        // The text that the window shows is itself looked up in the README, so the expected
        // refusals are written nowhere in this test.
        EXPECT_TRUE(texto.contains(resposta.trimmed())) << os << ": " << resposta.toStdString();
    }
    EXPECT_EQ(exclui("1"), QStringLiteral("Ordem de Serviço excluída com sucesso"));
    EXPECT_EQ(valorCentral(QStringLiteral("SELECT count(*) FROM serv_os WHERE cd_os = 1")), QStringLiteral("1"))
        << "a OS 1 de 2025 fica";
}

// "Controle de datas dos PDVs": the tree of the demo's stores.
TEST_F(Tour, ArvoreDeDatasDosPdvs) {
    const QString texto = secao(QStringLiteral("Importações e manutenção"));
    EXPECT_TRUE(texto.contains(QStringLiteral("LOJA CENTRO")));
    JanelaControleData j;
    j.carrega();
    auto* arvore = j.findChild<QTreeWidget*>(QStringLiteral("LST_EMP_FILIAL"));
    ASSERT_NE(arvore, nullptr);
    // A single company at the top, with the stores as its children.
    ASSERT_EQ(arvore->topLevelItemCount(), 1);
    QStringList lojas;
    QTreeWidgetItem* empresa = arvore->topLevelItem(0);
    for (int i = 0; i < empresa->childCount(); ++i)
        lojas << empresa->child(i)->text(0);
    // filter() matches part of the text, so a store is found even if its row shows more than the
    // name. A count of 1 also rules out repeated stores.
    EXPECT_EQ(lojas.filter(QStringLiteral("LOJA CENTRO")).size(), 1) << lojas.join('|').toStdString();
    EXPECT_EQ(lojas.filter(QStringLiteral("LOJA JARDINS")).size(), 1) << lojas.join('|').toStdString();
}

namespace {

template <typename T> T* controle(const QWidget& janela, const char* nome) {
    // Looks for both the type and the object name. A missing control is recorded with its name
    // before null is returned; the callers use the pointer at once, so that record tells which
    // name was wrong.
    T* c = janela.findChild<T*>(QString::fromLatin1(nome));
    EXPECT_NE(c, nullptr) << nome;
    return c;
}

// The grid as text, for a failure's message.
std::string textoGrade(const Grade& g) {
    QStringList r;
    for (int l = 0; l < g.linhas(); ++l) {
        QStringList c;
        for (int k = 0; k < g.colunas(); ++k)
            c << g.texto(l, k);
        r << c.join('|');
    }
    return r.join('\n').toStdString();
}

// The store 2 workstation of the riders' walkthrough, while alive.
class EstacaoLoja02 {
public:
    // Points the process at the folder named like the current one plus "-loja02". It neither
    // creates the folder nor checks it, so the station must already be set up.
    EstacaoLoja02() : anterior_(qgetenv("TARIMO_WINDIR")) {
        qputenv("TARIMO_WINDIR", (QString::fromLocal8Bit(anterior_) + QStringLiteral("-loja02")).toLocal8Bit());
    }
    // Restored in the destructor, so the main workstation also comes back when an ASSERT leaves
    // the case early.
    ~EstacaoLoja02() { qputenv("TARIMO_WINDIR", anterior_); }

private:
    QByteArray anterior_;
};

} // namespace

// "Conferência de movimento de lojas x Matriz", in the window itself: branch
// 2, Conectar, CAIXA 01 on 10/11/2026, then CAIXA 02 of the same day.
TEST_F(Tour, JanelaPdvMovDoDiaPlantado) {
    const QString texto = secao(QStringLiteral("Conferência de movimento de lojas x Matriz"));
    EXPECT_TRUE(texto.contains(QStringLiteral("aparece \"LOJA CENTRO\"")));
    EXPECT_TRUE(texto.contains(QStringLiteral("**CAIXA 01**, informe a data **10/11/2026**")));
    JanelaPdvMov j;
    ASSERT_TRUE(j.carrega());
    controle<QLineEdit>(j, "TXT_FILIAL")->setText(QStringLiteral("2"));
    // Filling the field from code does not trigger the lookup that follows typing, so it is called
    // by hand.
    j.BuscaDadosFilial();
    EXPECT_EQ(controle<QLabel>(j, "LBL_FILIAL")->text(), QStringLiteral("LOJA CENTRO"));
    controle<QPushButton>(j, "Cmd_Con")->click();
    ASSERT_TRUE(j.conectada()) << roteiro().textos().join('|').toStdString();
    auto* caixas = controle<QComboBox>(j, "CBO_CAIXA");
    // Serves both cash desks. A name that is not in the list gives index -1, which the check below
    // reports before the search is read as if it were valid.
    auto pesquisa = [&](const QString& caixa) {
        caixas->setCurrentIndex(caixas->findText(caixa));
        EXPECT_GE(caixas->currentIndex(), 0) << caixa.toStdString();
        controle<QLineEdit>(j, "Msk_DT_Ini")->setText(QStringLiteral("10/11/2026"));
        controle<QPushButton>(j, "CMD_PESQ")->click();
    };
    pesquisa(QStringLiteral("CAIXA 01"));
    Grade* g = controle<Grade>(j, "MSHFCuponsFiscais");
    // At the default size the cash desks' names and every cell read whole
    // (dates, UUIDs, situations).
    j.show();
    // The widths are only final after the window is shown and the layout has run, so the events
    // are processed before measuring.
    QCoreApplication::processEvents();
    EXPECT_GE(caixas->width(), caixas->sizeHint().width());
    for (int c = 0; c < g->colunas(); ++c) {
        // Width 0 is a hidden column, and its content would not fit by definition.
        if (g->largura(c) == 0)
            continue;
        for (int r = 0; r < g->model()->rowCount(); ++r) {
            const QModelIndex i = g->model()->index(r, c);
            if (!g->model()->data(i, Qt::DisplayRole).toString().isEmpty()) {
                // A cell whose ideal width exceeds its column would be shown cut off. Each
                // non-empty cell is measured, headings included where the model holds them as
                // rows.
                EXPECT_LE(g->sizeHintForIndex(i).width(), g->largura(c)) << "coluna " << c << " linha " << r;
            }
        }
    }
    // Gives the row of a coupon, or -1 when it is absent.
    auto linha = [&](const char* cupom) {
        for (int i = 1; i < g->linhas(); ++i)
            if (g->texto(i, ColunaFiscal::Cupom) == QLatin1String(cupom))
                return i;
        return -1;
    };
    ASSERT_GT(linha("0001182"), 0) << textoGrade(*g);
    EXPECT_EQ(g->texto(linha("0001182"), ColunaFiscal::StatusTarimo), QStringLiteral("Nao encontrado"));
    EXPECT_EQ(g->corFundo(linha("0001183"), ColunaFiscal::Cupom), j.corCancelado()) << "linha cinza";
    EXPECT_EQ(j.corCancelado(), QColor(128, 128, 128));
    EXPECT_EQ(g->corFundo(linha("0001184"), ColunaFiscal::Cupom), j.corPendencia()) << "linha vermelha";
    EXPECT_EQ(j.corPendencia().red(), 255);
    // Full red and no green are enough to call the row red, whatever the amount of blue.
    EXPECT_EQ(j.corPendencia().green(), 0);
    for (const char* c : {"0001185", "0001186"})
        EXPECT_EQ(g->texto(linha(c), ColunaFiscal::Encontrado), QStringLiteral("Equalizar UUID")) << c;
    // the other tabs: non-fiscal coupons, receipts and a prescription
    for (const char* grade : {"MSHFCuponsNaoFiscais", "MSHFCuponsNaoFiscaisRec", "MSHFlexGridReceitas"})
        EXPECT_NE(controle<Grade>(j, grade)->texto(1, 1), QString()) << grade;

    // The same grid is filled again, so g and its rows now belong to the second cash desk.
    pesquisa(QStringLiteral("CAIXA 02"));
    ASSERT_GT(g->linhas(), 1);
    for (int i = 1; i < g->linhas(); ++i)
        EXPECT_EQ(g->texto(i, ColunaFiscal::Encontrado), QStringLiteral("Importado Matriz")) << textoGrade(*g);
    EXPECT_TRUE(controle<QPushButton>(j, "CMDCorrigirConsldVd")->isEnabled());
    EXPECT_TRUE(roteiro().mensagens.isEmpty()) << roteiro().textos().join('|').toStdString();
    controle<QPushButton>(j, "Cmd_Con")->click();
}

// "Entregadores", steps 3 to 5: a new departure, the 24-hour release, the
// coupon without a quote, the one already registered; the query's totals;
// the open quotes.
TEST_F(Tour, EntregadoresCadastroConsultas) {
    const QString texto = secao(QStringLiteral("Entregadores (motoqueiros)"));
    for (const char* c : {"cupom `990001` com a data de hoje grava a saída",
                          "o cupom `990002` (de dois dias atrás) pede a autorização de venda com mais de 24 horas",
                          "o `990003` não tem orçamento e é recusado",
                          "Repetir o `990001` mostra a data da saída já cadastrada"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c))) << c;
    // Held for the whole case, so the windows below, and the connection if opened from here on,
    // use store 2's settings.
    EstacaoLoja02 estacao;
    // The day is asked of the database rather than of this machine, so the dates typed below
    // follow the server's calendar even when the two clocks fall on different days.
    const QDate hoje = QDate::fromString(valorCentral(QStringLiteral("SELECT to_char(current_date, 'DD/MM/YYYY')")),
                                         QStringLiteral("dd/MM/yyyy"));
    ASSERT_TRUE(hoje.isValid());
    {
        JanelaMotoqEntreg j;
        j.carrega();
        // Fills the departure form for rider 1 and cash desk 3, saves it and returns the last text
        // shown. The answers and dialogs it needs must be queued before the call.
        auto cadastra = [&](const char* cupom, const QDate& dia) {
            controle<QLineEdit>(j, "TXT_COD")->setText(QStringLiteral("1"));
            j.saiCodigo();
            controle<QLineEdit>(j, "TXT_CX")->setText(QStringLiteral("3"));
            controle<QLineEdit>(j, "TXT_ECF")->setText(QString::fromLatin1(cupom));
            controle<QLineEdit>(j, "MSK_DT_SAI")->setText(dia.toString(QStringLiteral("dd/MM/yyyy")));
            // Cleared just before saving, so that ultimoTexto() and perguntas[0] belong to this
            // attempt. The queues of answers and dialogs are left alone, since they were filled
            // for it.
            roteiro().mensagens.clear();
            roteiro().perguntas.clear();
            j.grava();
            return roteiro().ultimoTexto();
        };
        roteiro().respostas.enqueue(true); // "Deseja salvar o registro atual?"
        EXPECT_EQ(cadastra("990001", hoje), QStringLiteral("Registro gravado com sucesso."));
        EXPECT_EQ(valorCentral(QStringLiteral("SELECT count(*) FROM est_mov_motoq WHERE cd_filial = 2 AND nr_ecf = 990001"
                                              " AND dt_retorno IS NULL")),
                  QStringLiteral("1"));

        // The sale of two days ago: the question, then the release by user 10.
        roteiro().respostas.enqueue(true);
        // The release takes two answers and one dialog: the first "yes" asks for the
        // authorisation, this dialog gives user and password, and the second "yes" saves the
        // record.
        roteiro().modais.enqueue([](QDialog& d) {
            controle<QLineEdit>(d, "txt_Usuario")->setText(QStringLiteral("10"));
            controle<QLineEdit>(d, "Txt_Senha")->setText(QStringLiteral("DEMO"));
            controle<QPushButton>(d, "CMD_CONF")->click();
            return d.result();
        });
        roteiro().respostas.enqueue(true);
        EXPECT_EQ(cadastra("990002", hoje.addDays(-2)), QStringLiteral("Registro gravado com sucesso."))
            << roteiro().textos().join('|').toStdString();
        EXPECT_EQ(roteiro().modaisMostrados.value(0), QStringLiteral("GLB_SENHA"));
        ASSERT_FALSE(roteiro().perguntas.isEmpty());
        EXPECT_EQ(roteiro().perguntas[0].texto,
                  QStringLiteral("Venda com mais de 24 horas, Deseja pedir autorização para Entrega?"));
        EXPECT_EQ(valorCentral(QStringLiteral("SELECT count(*) FROM est_mov_motoq WHERE cd_filial = 2 AND nr_ecf = 990002")),
                  QStringLiteral("1"));

        EXPECT_EQ(cadastra("990003", hoje), QStringLiteral("Venda não possue orçamento, venda realizada direto no PDV."));
        // Besides the message, the table is checked: the refused coupon must have left no row.
        EXPECT_EQ(valorCentral(QStringLiteral("SELECT count(*) FROM est_mov_motoq WHERE cd_filial = 2 AND nr_ecf = 990003")),
                  QStringLiteral("0"));

        roteiro().respostas.enqueue(true);
        EXPECT_EQ(cadastra("990001", hoje), QStringLiteral("Venda com entrega cadastrada."));
        EXPECT_EQ(controle<QLabel>(j, "LBL_INFO")->text(),
                  QStringLiteral("Data Saída: ") + hoje.toString(QStringLiteral("dd/MM/yyyy")));
    }
    {
        EXPECT_TRUE(texto.contains(QStringLiteral("o período 10/11/2026")));
        EXPECT_TRUE(texto.contains(QStringLiteral("(o motoqueiro 3 trabalha nas duas lojas)")));
        JanelaConsultaSaida j;
        j.carrega();
        controle<QLineEdit>(j, "MSK_DT_INICIAL")->setText(QStringLiteral("10/11/2026"));
        controle<QLineEdit>(j, "MSK_DT_FINAL")->setText(QStringLiteral("10/11/2026"));
        controle<QCheckBox>(j, "CHK_TODAS_FILIAIS")->setChecked(true);
        controle<QCheckBox>(j, "CHK_MOTOQ")->setChecked(true);
        controle<QPushButton>(j, "CMD_CONSULTAR")->click();
        Grade* g = controle<Grade>(j, "MSHFlexGrid1");
        // one total per rider and branch: riders 1, 2, 3 at store 2 and 3, 4 at store 3
        QStringList totais;
        // The grand total is a total row as well and is left out, so only the rows per rider and
        // store are counted: three for one store and two for the other.
        for (int i = 1; i < g->linhas(); ++i)
            if (j.linhaTotal(i) && !g->texto(i, 0).startsWith(QStringLiteral("TOTAL GERAL")))
                totais << g->texto(i, 1);
        EXPECT_EQ(totais.count(QStringLiteral("LOJA CENTRO")), 3) << textoGrade(*g);
        EXPECT_EQ(totais.count(QStringLiteral("LOJA JARDINS")), 2) << textoGrade(*g);
        EXPECT_EQ(g->texto(g->linhas() - 1, 0), QStringLiteral("TOTAL GERAL.:"));
    }
    {
        // Emptied so that the check after loading sees only what this window itself has shown.
        roteiro().mensagens.clear();
        JanelaConsultaOrc j;
        j.carrega();
        EXPECT_TRUE(roteiro().mensagens.isEmpty()) << roteiro().textos().join('|').toStdString();
        controle<QLineEdit>(j, "MSK_DT_INICIAL")->setText(hoje.addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
        controle<QLineEdit>(j, "MSK_DT_FINAL")->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_TRUE(texto.contains(QStringLiteral("de ontem a hoje, lista os orçamentos em aberto da loja 2: 990101 e "
                                                  "990103 com entrega; desmarque \"Somente orçamentos marcados como "
                                                  "entrega\" para ver também o 990102, sem entrega")));
        Grade* g = controle<Grade>(j, "MSHFlexGrid1");
        // The same period is consulted with the filter on and then off; the first two quotes must
        // appear in both passes.
        for (const bool soEntrega : {true, false}) {
            controle<QCheckBox>(j, "CHK_ENTG")->setChecked(soEntrega);
            controle<QPushButton>(j, "CMD_CONSULTAR")->click();
            const QString tudo = QString::fromStdString(textoGrade(*g));
            for (const char* orc : {"990101", "990103"})
                EXPECT_TRUE(tudo.contains(QLatin1String(orc))) << orc << "\n" << tudo.toStdString();
            // Tied to the filter: with soEntrega true the quote without delivery must be absent,
            // with false it must be present.
            EXPECT_EQ(tudo.contains(QStringLiteral("990102")), !soEntrega) << tudo.toStdString();
            EXPECT_FALSE(tudo.contains(QStringLiteral("990001"))) << "fechado";
        }
    }
}

// "Impressão do ressuprimento e princípio ativo": Manter 901, Retirar 902.
TEST_F(Tour, UniaoDePrincipiosAtivos) {
    const QString texto = secao(QStringLiteral("Impressão do ressuprimento e princípio ativo"));
    EXPECT_TRUE(texto.contains(QStringLiteral("(na demonstração: Manter 901, Retirar 902)")));
    JanelaPrincipioAtivo j;
    ASSERT_TRUE(j.carrega());
    controle<QLineEdit>(j, "TxtManter")->setText(QStringLiteral("901"));
    controle<QLineEdit>(j, "TxtRetirar")->setText(QStringLiteral("902"));
    // The "yes" to the confirmation, queued before the click that asks for it.
    roteiro().respostas.enqueue(true);
    controle<QPushButton>(j, "CMD_EXCLUIR")->click();
    EXPECT_EQ(roteiro().ultimoTexto(), MsgPrincipioAlterado);
    EXPECT_EQ(valorCentral(QStringLiteral("SELECT count(*) FROM est_prod_princ_ativos WHERE cd_princ_ativos = 902")),
              QStringLiteral("0"));
    // The products are joined in order and without DISTINCT, so this checks that the kept
    // principle has all three and that the union has not repeated any.
    EXPECT_EQ(valorCentral(QStringLiteral("SELECT string_agg(cd_prod::text, ' ' ORDER BY cd_prod) FROM"
                                          " est_prod_princ_ativos_est_prod WHERE cd_princ_ativos = 901")),
              QStringLiteral("91001 91002 91003"));
}

// "Memória fiscal (MFD) e LAVANDA": branch 3, cash desk 02, 10/11/2026.
TEST_F(Tour, Lavanda) {
    const QString texto = secao(QStringLiteral("Memória fiscal (MFD) e LAVANDA"));
    EXPECT_TRUE(texto.contains(QStringLiteral("filial **3**, caixa **02**, data **10/11/2026**")));
    JanelaPdvMovLavanda j;
    ASSERT_TRUE(j.carrega());
    controle<QLineEdit>(j, "TXT_FILIAL")->setText(QStringLiteral("3"));
    j.BuscaDadosFilial();
    auto* cbo = controle<QComboBox>(j, "CBO_CAIXA");
    cbo->setCurrentIndex(cbo->findText(QStringLiteral("CAIXA 02")));
    ASSERT_GE(cbo->currentIndex(), 0);
    controle<QLineEdit>(j, "Msk_DT_Ini")->setText(QStringLiteral("10/11/2026"));
    controle<QPushButton>(j, "CMD_PESQ")->click();
    Grade* g = controle<Grade>(j, "MSHFCuponsFiscais");
    int semMarcador = 0, diferentes = 0;
    for (int i = 1; i < g->linhas(); ++i) {
        // The amounts are compared as the grid shows them, already formatted.
        const bool difere = g->texto(i, ColunaLavanda::ValorPdv) != g->texto(i, ColunaLavanda::ValorTarimo);
        // A zero on the cash desk side is counted apart, before the comparison of values, so no
        // row enters both counters.
        if (g->texto(i, ColunaLavanda::ValorPdv) == QStringLiteral("0,00"))
            ++semMarcador;
        else if (difere)
            ++diferentes;
        // Holds for every row: there is a background colour when the two values differ and none
        // otherwise. A cell without a colour returns an invalid QColor.
        EXPECT_EQ(g->corFundo(i, 0).isValid(), difere) << i << "\n" << textoGrade(*g);
    }
    EXPECT_EQ(semMarcador, 1) << textoGrade(*g);
    EXPECT_EQ(diferentes, 1) << textoGrade(*g);
}

// "Importações e manutenção", step 5: the average entry cost of November.
TEST_F(Tour, CustoMedioDeEntrada) {
    const QString texto = secao(QStringLiteral("Importações e manutenção"));
    // Takes the number of notes from the README's sentence; it is compared with the table at the
    // end of the case.
    static const QRegularExpression notas(QStringLiteral("das (\\d+) notas provisórias da demonstração"));
    const auto m = notas.match(texto);
    ASSERT_TRUE(m.hasMatch());
    JanelaCustoMedio j;
    ASSERT_TRUE(j.carrega());
    auto* filiais = controle<QListWidget>(j, "LST_FILIAL");
    // Ticks each branch in the list, because the count below is not restricted to one.
    for (int i = 0; i < filiais->count(); ++i)
        filiais->item(i)->setCheckState(Qt::Checked);
    controle<QLineEdit>(j, "MSK_DT_INI")->setText(QStringLiteral("01/11/2026"));
    controle<QLineEdit>(j, "MSK_DT_FIM")->setText(QStringLiteral("30/11/2026"));
    controle<QPushButton>(j, "CMD_GERAR")->click();
    EXPECT_TRUE(roteiro().mensagens.isEmpty()) << roteiro().textos().join('|').toStdString();
    Grade* g = controle<Grade>(j, "MSHFlexGrid4");
    ASSERT_GT(g->linhas(), 1);
    // Returns two counts in one text, products and then product-branch pairs. With "4/6", for
    // example, the second part requires six rows besides the header; the first appears only in the
    // failure message. Items with quantity zero are left out.
    const QString porProduto = valorCentral(QStringLiteral(
        "SELECT count(DISTINCT i.cd_prod) || '/' || count(DISTINCT (n.cd_filial, i.cd_prod)) FROM"
        " est_nf_ent_danfe_provisorio n JOIN est_nf_ent_danfe_provisorio_itens i ON i.cd_ctr = n.cd_ctr"
        " WHERE n.dt_emis_nf BETWEEN '2026-11-01' AND '2026-11-30' AND i.qtde_prod <> 0"));
    EXPECT_TRUE(texto.contains(QStringLiteral("uma linha por produto e filial das")));
    EXPECT_EQ(QString::number(g->linhas() - 1), porProduto.section('/', 1, 1)) << "uma linha por produto e filial " << porProduto.toStdString() << "\n" << textoGrade(*g);
    // Opens the detail of the first data row, which fills the other grid with its notes.
    j.Detalha(1);
    Grade* d = controle<Grade>(j, "MSHFlexGrid1");
    EXPECT_GT(d->linhas(), 1) << "as notas da linha";
    EXPECT_EQ(valorCentral(QStringLiteral("SELECT count(*) FROM est_nf_ent_danfe_provisorio WHERE dt_emis_nf BETWEEN"
                                          " '2026-11-01' AND '2026-11-30'")),
              m.captured(1));
}

// "Importações e manutenção", step 7: a workstation without VELA2.ini.
TEST_F(Tour, PrimeiraAbertura) {
    const QString texto = secao(QStringLiteral("Importações e manutenção"));
    EXPECT_TRUE(texto.contains(
        QStringLiteral("escolha POSTGRESQL, o servidor `127.0.0.1` e a fonte de dados `TARIMO_DEMO`")));
    // An empty folder is what makes this a first opening: there is no VELA2.ini in it. Declared at
    // the top of the case, it outlives the connection and the reading of the file.
    QTemporaryDir pasta;
    const QByteArray anterior = qgetenv("TARIMO_WINDIR");
    qputenv("TARIMO_WINDIR", pasta.path().toLocal8Bit());
    // Queued before AbreConexao, because the configuration dialog appears inside that call when
    // the file is missing.
    roteiro().modais.enqueue([](QDialog& d) {
        auto* tipo = controle<QComboBox>(d, "CBO_TipoBanco");
        tipo->setCurrentIndex(tipo->findText(QStringLiteral("POSTGRESQL")));
        controle<QLineEdit>(d, "TXT_Servidor")->setText(QStringLiteral("127.0.0.1"));
        controle<QLineEdit>(d, "TXT_ArquivoDados")->setText(QStringLiteral("TARIMO_DEMO"));
        controle<QPushButton>(d, "CMD_Gravar")->click();
        return d.result();
    });
    {
        // A connection with a name of its own, so the shared central one is not involved. It lives
        // in an inner block because Qt wants every QSqlDatabase and QSqlQuery of a connection gone
        // before removeDatabase.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("tour_primeira"));
        EXPECT_TRUE(AbreConexao(db, QStringLiteral("VELA2.ini")));
        EXPECT_EQ(roteiro().modaisMostrados, QStringList{QStringLiteral("JanelaConfiguracao")});
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT current_database()")) && q.next());
        // Shows that the typed data source really led to the demo's central database, not just
        // that some connection opened.
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("tarimo_demo_central"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tour_primeira"));
    const QString ini = leTexto(pasta.path() + QStringLiteral("/VELA2.ini"));
    EXPECT_TRUE(ini.contains(QStringLiteral("Security=1"))) << ini.toStdString();
    // The name typed in the dialog worked for the connection above, yet it must not be readable in
    // the saved file.
    EXPECT_FALSE(ini.contains(QStringLiteral("TARIMO_DEMO"))) << "embaralhado";
    qputenv("TARIMO_WINDIR", anterior);
}

// "Importações e manutenção", step 6: store 2's cash desk, last of the tour
// since it saves a consolidation.
TEST_F(Tour, ConsolidacaoDoOperador) {
    const QString texto = secao(QStringLiteral("Importações e manutenção"));
    EXPECT_TRUE(texto.contains(QStringLiteral("escolha a filial 2 e **Conectar**, o caixa e a data 10/11/2026")));
    JanelaConsolidacaoDigitada j;
    // As in the check-out case, the login is replaced by a callback that sets the user, before the
    // window loads.
    j.defineLogin([] { estado().cdUsu = 10; });
    j.carrega();
    auto* filiais = controle<QComboBox>(j, "CBO_FILIAIS");
    // The branch is found by the number stored with the item, not by its text; -1 would mean that
    // it is not in the list.
    filiais->setCurrentIndex(filiais->findData(2));
    ASSERT_GE(filiais->currentIndex(), 0);
    controle<QPushButton>(j, "Cmd_Con")->click();
    // The button changes its caption once connected, which is how the test knows. Without a
    // connection the search below would have nothing to read.
    ASSERT_EQ(controle<QPushButton>(j, "Cmd_Con")->text(), QStringLiteral("&Desconectar"))
        << roteiro().textos().join('|').toStdString();
    auto* caixas = controle<QComboBox>(j, "CBO_CAIXA");
    caixas->setCurrentIndex(caixas->findData(2));
    controle<QLineEdit>(j, "Msk_DT_MOV")->setText(QStringLiteral("10/11/2026"));
    controle<QPushButton>(j, "Cmd_Pesq")->click();
    const QString liquida = controle<QLineEdit>(j, "TXT_VLR_VD_LIQ")->text();
    EXPECT_NE(liquida, QStringLiteral("0,00"));
    const QString dif = controle<QLabel>(j, "LBL_DIF")->text();
    EXPECT_FALSE(dif.isEmpty());
    // Puts back the amount that the search brought, so the save goes through the field without
    // changing the figure.
    controle<QLineEdit>(j, "TXT_VLR_VD_LIQ")->setText(liquida);
    controle<QPushButton>(j, "Cmd_Gravar")->click();
    // A good save shows nothing, so any message or error recorded by now is a failure and its text
    // is printed.
    EXPECT_TRUE(roteiro().mensagens.isEmpty()) << roteiro().textos().join('|').toStdString();
    EXPECT_TRUE(roteiroErro().mostradas.isEmpty());
    // The button reads "&Desconectar" at this point, so the second click ends the connection to
    // the store.
    controle<QPushButton>(j, "Cmd_Con")->click();
}
