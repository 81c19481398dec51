#include "stock/DesenhoListaSeparacao.h"

#include "core/servicos/ArquivoSaida.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>
#include <QBuffer>
#include <QPdfWriter>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "core/erros/MotivoSistema.h"

namespace tarimo {

namespace {

// Paints on any paged device (a printer, or a PDF writer in memory). false
// when the device refused a page or the painter could not end.
bool desenha(QPagedPaintDevice& dispositivo, const QList<PaginaLista>& paginas, QString* erro) {
    dispositivo.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter p;
    if (!p.begin(&dispositivo)) {
        if (erro)
            *erro = QStringLiteral("A impressora não aceitou o documento.");
        return false;
    }
    // Millimetres in, device pixels out.
    const qreal escala = dispositivo.logicalDpiX() / 25.4;
    for (int n = 0; n < paginas.size(); ++n) {
        if (n > 0 && !dispositivo.newPage()) {
            p.end();
            if (erro)
                *erro = QStringLiteral("A impressora recusou uma nova página.");
            return false;
        }
        p.save();
        p.scale(escala, escala);
        QPen pen(Qt::black);
        pen.setWidthF(0.2);
        p.setPen(pen);
        for (qreal y : paginas[n].linhas)
            p.drawLine(QPointF(10, y), QPointF(LarguraPaginaMm - 10, y));
        for (const TextoPagina& t : paginas[n].textos) {
            // Font sizes in whole pixels of a tenth of a millimetre: the
            // same on a 300 dpi printer as in a PDF.
            QFont f(QStringLiteral("DejaVu Sans"));
            f.setPixelSize(qMax(1, qRound(t.pontos * 25.4 / 72.0 * 10)));
            f.setBold(t.negrito);
            p.save();
            p.scale(0.1, 0.1);
            p.setFont(f);
            const QRectF r(t.caixa.x() * 10, t.caixa.y() * 10, t.caixa.width() * 10, t.caixa.height() * 10);
            const int alinhamento = Qt::AlignVCenter | (t.centro    ? Qt::AlignHCenter
                                                        : t.direita ? Qt::AlignRight
                                                                    : Qt::AlignLeft);
            p.setClipRect(r);
            p.drawText(r, alinhamento, t.texto);
            p.restore();
        }
        p.restore();
    }
    if (!p.end()) {
        if (erro)
            *erro = QStringLiteral("A impressora não concluiu o documento.");
        return false;
    }
    return true;
}

} // namespace

bool DesenhaListaSeparacao(QPrinter& impressora, const QList<PaginaLista>& paginas, QString* erro) {
    impressora.setFullPage(true);
    if (!desenha(impressora, paginas, erro))
        return false;
    if (impressora.printerState() == QPrinter::Error || impressora.printerState() == QPrinter::Aborted) {
        if (erro)
            *erro = QStringLiteral("A impressora recusou o documento.");
        return false;
    }
    return true;
}

bool GravaListaPdf(const QString& arquivo, const QList<PaginaLista>& paginas, const QString& titulo, QString* erro) {
    // The document is made whole in memory first: the PDF engine does not
    // report a write that failed, and a list is only ever marked printed
    // once its file is known complete.
    QByteArray documento;
    {
        QBuffer memoria(&documento);
        memoria.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&memoria);
        pdf.setResolution(1200);
        pdf.setTitle(titulo);
        pdf.setCreator(QStringLiteral("Tarimo Retaguarda"));
        if (!desenha(pdf, paginas, erro))
            return false;
    }
    if (documento.isEmpty() || !documento.trimmed().endsWith("%%EOF")) {
        if (erro)
            *erro = QStringLiteral("O documento PDF não foi gerado por inteiro.");
        return false;
    }
    // A temporary file beside the list with the user's ordinary mode, written,
    // synced and size-checked, then renamed onto the list's name (replacing an
    // older list, never through a link); a failed one is removed.
    ArquivoSaida saida(arquivo, ArquivoSaida::Existente::Substitui);
    if (!saida.abre()) {
        if (erro)
            *erro = saida.erro();
        return false;
    }
    if (saida.arquivo().write(documento) != documento.size() || !saida.publica(documento.size())) {
        if (erro)
            *erro = saida.erro().isEmpty() ? QStringLiteral("Falha ao gravar o arquivo %1: %2")
                                                 .arg(arquivo, MotivoArquivo(saida.arquivo(), true))
                                           : saida.erro();
        saida.descarta();
        return false;
    }
    return true;
}

} // namespace tarimo
