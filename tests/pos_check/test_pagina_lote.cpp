// The month's check as one page, rendered in a real browser (Debian's
// chromium, headless), against the CSV report of the same run on the demo
// month; and the report's shape: the divergent desk-days first with their
// coupons named by the window's situations, 120 columns.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "MesDemonstracao.h"
#include "core/dados/Dinheiro.h"
#include "pos_check/ConferenciaLote.h"
#include "pos_check/PaginaLote.h"
#include "support/ProgramaTeste.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

Execucao conferencia(const QStringList& argumentos) {
    return RodaPrograma(QStringLiteral(TARIMO_BIN_DIR "/tarimo-conferencia"), argumentos);
}

// What the browser saw: every grid cell (class, text, computed background),
// the detail panel after a click on one cell, the script errors caught.
struct PaginaVista {
    QString erro; // why nothing could be seen
    QJsonObject sonda;
    QStringList console;
};

// A probe added to a copy of the page: errors are caught from the start; at
// the end, after the page's own script, it reads the grid, clicks the cell of
// (`linha`, `coluna`) and writes what it found into the DOM.
PaginaVista abreNoNavegador(const QString& pagina, int linha, int coluna) {
    PaginaVista v;
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty()) {
        v.erro = QStringLiteral("chromium não instalado (scripts/install-deps instala o pacote chromium)");
        return v;
    }
    QFile f(pagina);
    if (!f.open(QIODevice::ReadOnly)) {
        v.erro = QStringLiteral("página não gravada");
        return v;
    }
    QString html = QString::fromUtf8(f.readAll());
    html.replace(QStringLiteral("<meta charset=\"utf-8\">"),
                 QStringLiteral("<meta charset=\"utf-8\"><script>window.__erros=[];window.addEventListener('error',"
                                "function(e){window.__erros.push(String(e.message));});</script>"));
    const QString sonda = QStringLiteral(
        "<script>(function(){var r={celulas:[],erros:window.__erros};"
        "var g=document.getElementById('grade');"
        "for(var i=0;i<g.tBodies[0].rows.length;i++){var tr=g.tBodies[0].rows[i],l=[];"
        " for(var j=1;j<tr.cells.length;j++){var td=tr.cells[j];"
        "  l.push([td.className,td.textContent,getComputedStyle(td).backgroundColor]);}"
        " r.celulas.push({loja:tr.cells[0].textContent,dias:l});}"
        "var alvo=g.tBodies[0].rows[%1].cells[%2+1];alvo.click();"
        "r.painel=document.getElementById('painel').textContent;"
        "r.totais=document.getElementById('totais').textContent;"
        "var p=document.createElement('pre');p.id='sonda';p.textContent=JSON.stringify(r);"
        "document.body.appendChild(p);})();</script></body>")
                              .arg(linha)
                              .arg(coluna);
    html.replace(QStringLiteral("</body>"), sonda);
    QTemporaryDir pasta;
    const QString copia = pasta.filePath(QStringLiteral("sonda.html"));
    QFile c(copia);
    if (!c.open(QIODevice::WriteOnly) || c.write(html.toUtf8()) < 0) {
        v.erro = QStringLiteral("cópia da página não gravada");
        return v;
    }
    c.close();
    QProcess p;
    // CI runs as root: the browser's sandbox needs an unprivileged user.
    p.start(chromium, {"--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-extensions",
                       "--user-data-dir=" + pasta.filePath(QStringLiteral("perfil")), "--enable-logging=stderr",
                       "--v=0", "--dump-dom", QUrl::fromLocalFile(copia).toString()});
    if (!p.waitForFinished(90000)) {
        p.kill();
        p.waitForFinished();
        v.erro = QStringLiteral("chromium não terminou em 90 s");
        return v;
    }
    const QString dom = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString& l : QString::fromUtf8(p.readAllStandardError()).split(QLatin1Char('\n')))
        if (l.contains(QLatin1String(":CONSOLE")))
            v.console << l;
    static const QRegularExpression pre(QStringLiteral("<pre id=\"sonda\">(.*)</pre>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = pre.match(dom);
    if (!m.hasMatch()) {
        v.erro = QStringLiteral("a sonda não escreveu nada (saída de %1 bytes, código %2)")
                     .arg(dom.size())
                     .arg(p.exitCode());
        return v;
    }
    QString json = m.captured(1);
    json.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&nbsp;"), QString(QChar(0xa0)))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    v.sonda = QJsonDocument::fromJson(json.toUtf8()).object();
    if (v.sonda.isEmpty())
        v.erro = QStringLiteral("sonda ilegível");
    return v;
}

QString rgb(const QString& hex) {
    return QStringLiteral("rgb(%1, %2, %3)")
        .arg(hex.mid(1, 2).toInt(nullptr, 16))
        .arg(hex.mid(3, 2).toInt(nullptr, 16))
        .arg(hex.mid(5, 2).toInt(nullptr, 16));
}

class PaginaMes : public ::testing::Test {
protected:
    MesDemonstracao mes;
    QTemporaryDir saida;
    void SetUp() override { ASSERT_TRUE(mes.prepara()); }
};

} // namespace

// One run writes the CSV report and the page; the browser shows, for every
// store and day, the colour of the worst situation and the count of divergent
// cash desks the CSV gives, with no script error; a click on 002's 10/11/2026
// lists the coupons planted there, by tab and situation.
TEST_F(PaginaMes, PaginaNoNavegadorContaOQueOCsvConta) {
    const QString pagina = saida.filePath(QStringLiteral("novembro.html"));
    const Execucao e = conferencia({"--todas", "--de", "01/11/2026", "--ate", "30/11/2026", "--formato", "csv",
                                    "--html", pagina});
    ASSERT_EQ(e.codigo, 1) << e.erro.toStdString();
    ASSERT_TRUE(QFile::exists(pagina)) << e.erro.toStdString();
    // Nothing else left in the folder (the parts are removed).
    EXPECT_EQ(QDir(saida.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"novembro.html"});

    // The CSV: per store and day, the worst situation and the divergent desks.
    QMap<QString, QMap<int, std::pair<int, int>>> esperado; // filial -> day -> (worst, divergent)
    const QStringList linhas = e.saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& l : linhas.mid(1)) {
        if (l.startsWith(QLatin1Char('#')))
            continue;
        const QStringList c = l.split(QLatin1Char(';'));
        const QString sit = c.value(ColunaLote::Situacao);
        const int pior = sit == QLatin1String("OK") ? 0 : sit == QLatin1String("DIVERGENTE") ? 1 : 2;
        auto& dia = esperado[c[0]][QDate::fromString(c[2], QStringLiteral("dd/MM/yyyy")).day() - 1];
        dia.first = std::max(dia.first, pior);
        dia.second += pior == 1 ? 1 : 0;
    }
    ASSERT_EQ(esperado.keys(), (QStringList{"002", "003"}));

    const PaginaVista v = abreNoNavegador(pagina, 0, 9); // 002, 10/11/2026
    if (!v.erro.isEmpty() && v.erro.startsWith(QLatin1String("chromium não instalado")))
        GTEST_SKIP() << v.erro.toStdString();
    ASSERT_TRUE(v.erro.isEmpty()) << v.erro.toStdString();
    EXPECT_TRUE(v.console.isEmpty()) << v.console.join('\n').toStdString();
    EXPECT_TRUE(v.sonda.value("erros").toArray().isEmpty());

    const QJsonArray celulas = v.sonda.value("celulas").toArray();
    ASSERT_EQ(celulas.size(), 2);
    int divergentesVistos = 0;
    for (int r = 0; r < celulas.size(); ++r) {
        const QJsonObject loja = celulas[r].toObject();
        const QString filial = esperado.keys()[r];
        EXPECT_TRUE(loja.value("loja").toString().startsWith(filial + ' ')) << loja.value("loja").toString().toStdString();
        const QJsonArray dias = loja.value("dias").toArray();
        ASSERT_EQ(dias.size(), 30);
        for (int d = 0; d < 30; ++d) {
            SCOPED_TRACE((filial + QStringLiteral(" dia %1").arg(d + 1)).toStdString());
            const QJsonArray cel = dias[d].toArray();
            const auto [pior, divergentes] = esperado[filial].value(d, {-1, 0});
            ASSERT_GE(pior, 0);
            EXPECT_EQ(cel[0].toString().section(' ', 0, 0), QStringLiteral("s%1").arg(pior));
            EXPECT_EQ(cel[2].toString(), rgb(CorSituacaoPagina(SituacaoLote(pior))));
            EXPECT_EQ(cel[1].toString(), divergentes > 0 ? QString::number(divergentes) : QString());
            divergentesVistos += cel[1].toString().toInt();
        }
    }
    EXPECT_GT(divergentesVistos, 0);
    EXPECT_TRUE(v.sonda.value("totais").toString().contains(
        QStringLiteral("DIVERGENTE: %1").arg(linhas.filter(QRegularExpression("^#divergentes=")).value(0).mid(13))))
        << v.sonda.value("totais").toString().toStdString();

    const QString painel = v.sonda.value("painel").toString();
    for (const char* esperadoNoPainel :
         {"002 LOJA CENTRO — 10/11/2026", "CAIXA 01 — DIVERGENTE", "Cupons fiscais — Falta efetuar gravacao: 1182, 1187",
          "Cupons fiscais — Nao encontrado: 1182", "Cupons fiscais — Cancelado só na loja: 1183",
          "Cupons fiscais — Pendência de consolidação: 1184", "Cupons fiscais — Equalizar UUID: 1185, 1186",
          "Cupons fiscais — Cancelado só na matriz: 1188", "Cupons não fiscais — Não Importado Matriz: 500037",
          "Receitas médicas — Não Importado Matriz: 1190 (item 002)"})
        EXPECT_TRUE(painel.contains(QString::fromUtf8(esperadoNoPainel))) << esperadoNoPainel << "\n"
                                                                          << painel.toStdString();
}

// The report tells the window's story: 002 / CAIXA 01 / 10/11/2026 has two
// coupons "Falta efetuar gravacao" (1182 and 1187); on a day that agrees, the
// store's consolidation is its total less the service value shown beside it.
TEST_F(PaginaMes, RelatorioNomeiaComoAJanela) {
    const Execucao csv = conferencia({"--todas", "--de", "10/11/2026", "--ate", "10/11/2026", "--filial", "2",
                                      "--formato", "csv"});
    ASSERT_EQ(csv.codigo, 1) << csv.erro.toStdString();
    const QStringList linhas = csv.saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList cab = linhas[0].split(QLatin1Char(';'));
    EXPECT_EQ(cab.value(ColunaLote::FaltaGravacao), "Falta efetuar gravacao");
    EXPECT_EQ(cab.value(ColunaLote::EqualizarUuid), "Equalizar UUID");
    EXPECT_EQ(cab.value(ColunaLote::ValorIssqn), "Valor ISSQN");
    QStringList caixa1, limpos;
    for (const QString& l : linhas)
        if (l.startsWith(QLatin1String("002;1;10/11/2026;")))
            caixa1 = l.split(QLatin1Char(';'));
        else if (l.endsWith(QLatin1String(";OK;")))
            limpos << l;
    ASSERT_FALSE(caixa1.isEmpty());
    EXPECT_EQ(caixa1[ColunaLote::FaltaGravacao], "2");
    EXPECT_EQ(caixa1[ColunaLote::NaoEncontrado], "1");
    EXPECT_EQ(caixa1[ColunaLote::EqualizarUuid], "2");
    EXPECT_TRUE(caixa1[ColunaLote::Cupons].contains("Cupons fiscais - Falta efetuar gravacao: 1182, 1187"))
        << caixa1[ColunaLote::Cupons].toStdString();
    ASSERT_FALSE(limpos.isEmpty());
    for (const QString& l : limpos) {
        const QStringList c = l.split(QLatin1Char(';'));
        const Dinheiro total = *Dinheiro::dePtBr(c[ColunaLote::TotalLoja]);
        const Dinheiro issqn = *Dinheiro::dePtBr(c[ColunaLote::ValorIssqn]);
        EXPECT_EQ((total - issqn).ptBr(), c[ColunaLote::ConsolidacaoLoja]) << l.toStdString();
    }

    // Text: the divergent desk-days first, each with its coupons, then the
    // summary; every line only on request; 120 columns.
    const Execucao texto = conferencia({"--todas", "--de", "09/11/2026", "--ate", "11/11/2026"});
    ASSERT_EQ(texto.codigo, 1) << texto.erro.toStdString();
    const QStringList t = texto.saida.split(QLatin1Char('\n'));
    EXPECT_EQ(t.value(0), "Caixas/dia divergentes");
    for (const QString& l : t)
        EXPECT_LE(l.size(), 120) << l.toStdString();
    const int resumo = int(t.indexOf(QRegularExpression("^Resumo: .*")));
    ASSERT_GT(resumo, 0);
    const int linha1182 = int(t.indexOf(QRegularExpression("^002 +1 +10/11/2026 .*DIVERGENTE$")));
    ASSERT_GT(linha1182, 0) << texto.saida.toStdString();
    EXPECT_LT(linha1182, resumo);
    EXPECT_EQ(t.value(linha1182 + 1), "    Cupons fiscais - Falta efetuar gravacao: 1182, 1187");
    EXPECT_TRUE(t.filter(QRegularExpression(" OK$")).isEmpty());
    EXPECT_FALSE(texto.saida.contains("Todos os caixas/dia"));

    const Execucao completo = conferencia({"--todas", "--de", "09/11/2026", "--ate", "11/11/2026", "--completo"});
    ASSERT_EQ(completo.codigo, 1);
    EXPECT_TRUE(completo.saida.startsWith(texto.saida.left(texto.saida.indexOf("Resumo: "))));
    const QString todas = completo.saida.mid(completo.saida.indexOf("Todos os caixas/dia"));
    // 3 desks of store 2 and 2 of store 3, three days each.
    EXPECT_EQ(todas.split('\n').filter(QRegularExpression("(OK|DIVERGENTE)$")).size(), 15) << todas.toStdString();
    for (const QString& l : completo.saida.split('\n'))
        EXPECT_LE(l.size(), 120) << l.toStdString();
}
