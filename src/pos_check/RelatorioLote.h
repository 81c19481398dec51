#pragma once
// The batch's reports, written store by store as the batch hands each one
// over, so that a chain of any size costs the memory of a few stores:
//   - the table for machines (";" separated, every line, then "#nome=valor");
//   - the text for people: the divergent cash desk-days first, each with its
//     coupons by the window's situation, the stores that could not be
//     checked, the summary, then (when asked) every line; 120 columns wide;
//   - the page (PaginaLote.h).
// Whatever must come after the summary is kept in a temporary file, never in
// memory.
#include <QString>
#include <QTextStream>
#include <memory>

#include "pos_check/ConferenciaLote.h"

class QTemporaryFile;

namespace tarimo {

// The summary line of the text form.
QString ResumoLote(const ResultadoLote& r);

class RelatorioLote {
public:
    enum class Forma { Csv, Texto };
    // `completo`: the text form also lists every line after the summary.
    RelatorioLote(QTextStream& saida, Forma forma, bool completo);
    ~RelatorioLote();
    RelatorioLote(const RelatorioLote&) = delete;
    RelatorioLote& operator=(const RelatorioLote&) = delete;

    void adiciona(const LojaLote& loja);
    // The summary (and, for the complete text, every line); false when the
    // temporary file of the complete text could not be written or read back.
    bool conclui(const ResultadoLote& resultado, QString* erro);

    // Width of the text form.
    static constexpr int Colunas = 120;

private:
    void cabecalhoTexto();
    QTextStream& saida_;
    Forma forma_;
    bool completo_;
    bool cabecalho_ = false;
    int divergentes_ = 0;
    QStringList falhas_; // one line per store not checked
    std::unique_ptr<QTemporaryFile> todas_;
    std::unique_ptr<QTextStream> todasTexto_;
};

// One line of the text table (fixed widths, so that lines streamed before
// the widest one is known still line up).
QString LinhaTextoLote(const QStringList& linha);
QString CabecalhoTextoLote();

} // namespace tarimo
