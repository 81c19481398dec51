// The month's page for a generated chain: 300 stores x 4 cash desks x 30 days
// (TARIMO_BENCH_LOJAS, TARIMO_BENCH_DIAS), about 4 % of the desk-days
// divergent with one to six coupons each, one store unreachable. No database:
// the stores are handed to PaginaLote as the batch hands them over.
//   escrita  time to write the page, against the floor of writing the same
//            number of bytes to a file in the same folder
//   tamanho  the page's size (target under 2 MB for 31 days)
//   carga    time for headless chromium to load it (navigation start to the
//            end of the load event, read in the page), against the floor of a
//            plain page of the same size; target under 1 s
// Medians of five runs. Exit 1 when a target is missed.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

#include "pos_check/PaginaLote.h"

using namespace tarimo;

namespace {

LojaLote geraLoja(int filial, int dias, const QDate& de) {
    LojaLote l;
    l.filial = filial;
    l.nome = QStringLiteral("LOJA %1").arg(filial);
    quint32 h = quint32(filial) * 2654435761u;
    for (int caixa = 1; caixa <= 4; ++caixa)
        for (int d = 0; d < dias; ++d) {
            h = h * 1103515245u + 12345u;
            CaixaDiaLote cd;
            cd.caixa = caixa;
            cd.dia = de.addDays(d);
            if (filial == 150) {
                cd.situacao = SituacaoLote::Falha;
                cd.motivo = QStringLiteral("SEM CONEXAO");
            } else if ((h >> 8) % 100 < 4) {
                cd.situacao = SituacaoLote::Divergente;
                const int n = 1 + int((h >> 16) % 6);
                CuponsLote c{QStringLiteral("Cupons fiscais"), QStringLiteral("Falta efetuar gravacao"), {}, 0};
                for (int i = 0; i < n; ++i)
                    c.numeros << QString::number(1000 + d * 20 + i);
                cd.cupons << c;
                if (n > 3)
                    cd.cupons << CuponsLote{QStringLiteral("Cupons não fiscais"), QStringLiteral("Não Importado Matriz"),
                                            {QString::number(500000 + d)}, 0};
            }
            l.dias << cd;
        }
    return l;
}

double mediana(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// ms from navigation start to the end of the load event, read in the page.
double carga(const QString& chromium, const QString& pagina, const QString& perfil) {
    QFile f(pagina);
    f.open(QIODevice::ReadOnly);
    QByteArray html = f.readAll();
    f.close();
    const QString copia = pagina + QStringLiteral(".medida.html");
    html.replace("</body>", "<script>addEventListener('load',function(){setTimeout(function(){var t=performance."
                            "getEntriesByType('navigation')[0];var p=document.createElement('pre');p.id='carga';"
                            "p.textContent=String(t.loadEventEnd);document.body.appendChild(p);},0);});</script></body>");
    QFile c(copia);
    c.open(QIODevice::WriteOnly);
    c.write(html);
    c.close();
    QProcess p;
    p.start(chromium, {"--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--user-data-dir=" + perfil,
                       "--virtual-time-budget=10000", "--dump-dom", QUrl::fromLocalFile(copia).toString()});
    p.waitForFinished(120000);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("<pre id=\"carga\">([0-9.]+)</pre>")).match(QString::fromUtf8(p.readAllStandardOutput()));
    QFile::remove(copia);
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int lojas = qEnvironmentVariableIntValue("TARIMO_BENCH_LOJAS") > 0 ? qEnvironmentVariableIntValue("TARIMO_BENCH_LOJAS") : 300;
    const int dias = qEnvironmentVariableIntValue("TARIMO_BENCH_DIAS") > 0 ? qEnvironmentVariableIntValue("TARIMO_BENCH_DIAS") : 30;
    const QDate de(2026, 11, 1);
    QTemporaryDir pasta;
    const QString pagina = pasta.filePath(QStringLiteral("pagina.html"));
    QList<double> escrita, piso;
    ResultadoLote r;
    QList<LojaLote> geradas;
    for (int f = 1; f <= lojas; ++f)
        geradas << geraLoja(f, dias, de);
    for (const LojaLote& l : geradas)
        for (const CaixaDiaLote& d : l.dias) {
            ++r.verificados;
            d.situacao == SituacaoLote::Ok ? ++r.iguais : d.situacao == SituacaoLote::Divergente ? ++r.divergentes : ++r.falhas;
        }
    qint64 tamanho = 0;
    for (int rep = 0; rep < 5; ++rep) {
        QFile::remove(pagina);
        QElapsedTimer t;
        t.start();
        PaginaLote p(pagina, false);
        QString erro;
        if (!p.abre({de, de.addDays(dias - 1), QDateTime::currentDateTime(), QStringLiteral("--todas")}, &erro)) {
            std::fprintf(stderr, "%s\n", qPrintable(erro));
            return 2;
        }
        for (const LojaLote& l : geradas)
            p.adiciona(l);
        if (!p.conclui(r, &erro)) {
            std::fprintf(stderr, "%s\n", qPrintable(erro));
            return 2;
        }
        escrita << t.nsecsElapsed() / 1e6;
        tamanho = QFileInfo(pagina).size();
        // Floor: the same bytes written, flushed and renamed.
        const QByteArray bytes(tamanho, 'x');
        t.restart();
        QFile b(pasta.filePath(QStringLiteral("piso.parte")));
        b.open(QIODevice::WriteOnly);
        for (qint64 feito = 0; feito < tamanho; feito += 65536)
            b.write(bytes.constData() + feito, std::min<qint64>(65536, tamanho - feito));
        b.flush();
        ::fsync(b.handle());
        b.close();
        QFile::rename(b.fileName(), pasta.filePath(QStringLiteral("piso.html")));
        piso << t.nsecsElapsed() / 1e6;
        QFile::remove(pasta.filePath(QStringLiteral("piso.html")));
    }
    std::printf("lojas %d x dias %d: %d caixas/dia (%d divergentes, %d sem conexao)\n", lojas, dias, r.verificados,
                r.divergentes, r.falhas);
    std::printf("tamanho   %.0f KB (alvo < 2048 KB)\n", tamanho / 1024.0);
    std::printf("escrita   %.1f ms; piso %.1f ms; razao %.2f\n", mediana(escrita), mediana(piso),
                mediana(escrita) / std::max(mediana(piso), 0.001));
    bool falhou = tamanho >= 2 * 1024 * 1024;

    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty()) {
        std::printf("carga     chromium não instalado: não medida\n");
        return falhou ? 1 : 0;
    }
    // Floor: a plain page of the same size, nothing to lay out but text.
    const QString plana = pasta.filePath(QStringLiteral("plana.html"));
    {
        QFile f(plana);
        f.open(QIODevice::WriteOnly);
        f.write("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><pre>");
        QByteArray linha(99, 'x');
        linha += '\n';
        for (qint64 n = 0; n < tamanho; n += linha.size())
            f.write(linha);
        f.write("</pre></body></html>\n");
    }
    QList<double> cargas, pisos;
    for (int rep = 0; rep < 5; ++rep) {
        cargas << carga(chromium, pagina, pasta.filePath(QStringLiteral("perfil")));
        pisos << carga(chromium, plana, pasta.filePath(QStringLiteral("perfil")));
    }
    const double c = mediana(cargas), p = mediana(pisos);
    std::printf("carga     %.0f ms; piso (texto do mesmo tamanho) %.0f ms; razao %.2f (alvo < 1000 ms)\n", c, p,
                c / std::max(p, 1.0));
    falhou = falhou || c < 0 || c >= 1000;
    std::printf("%s\n", falhou ? "ALVO NAO ATINGIDO" : "ok");
    return falhou ? 1 : 0;
}
