#pragma once
// The batch as one picture: a self-contained HTML page (inline CSS and a
// little JavaScript, UTF-8, no network) with a grid of stores by days, each
// cell coloured by its worst situation and showing how many cash desks
// differ; a click or hover shows, per cash desk, the differing coupons by tab;
// the stores ranked by divergent desk-days; totals per situation; the
// period, the time of the run and the options. Prints on A4 landscape.
//
// Written store by store: the grid's rows and the cells' details go to
// temporary files as the batch hands each store over; `conclui` writes the
// page beside the destination, flushes it, renames it into place (never
// replacing an existing file unless asked, never through a symbolic link)
// and removes the temporary files.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

#include "pos_check/ConferenciaLote.h"

namespace tarimo {

struct CabecalhoPagina {
    QDate de, ate;
    QDateTime momento; // time of the run
    QString opcoes;    // as the user gave them
};

class PaginaLote {
public:
    PaginaLote(const QString& caminho, bool substituir);
    ~PaginaLote();
    PaginaLote(const PaginaLote&) = delete;
    PaginaLote& operator=(const PaginaLote&) = delete;

    // Checks the destination and opens the temporary files; false with the
    // reason (naming the file) when the page could not be written there.
    bool abre(const CabecalhoPagina& cabecalho, QString* erro);
    void adiciona(const LojaLote& loja);
    // Writes the page and puts it in place; false with the reason.
    bool conclui(const ResultadoLote& resultado, QString* erro);

    const QString& caminho() const { return caminho_; }

private:
    struct Dados;
    QString caminho_;
    bool substituir_;
    std::unique_ptr<Dados> d_;
};

// The destination can take the page: not a symbolic link, not an existing
// file unless `substituir`, a folder that exists. Empty when it can.
QString MotivoDestinoPagina(const QString& caminho, bool substituir);

} // namespace tarimo

namespace tarimo {
// The colour of a cell (CSS, "#rrggbb") by its worst situation.
QString CorSituacaoPagina(SituacaoLote situacao);
} // namespace tarimo
