#pragma once
// The picking lists of a replenishment ("TRANSFERÊNCIA DE MERCADORIAS"), laid
// out as pages of positioned texts: EST_039 (by product) and EST_039A (by
// storage address). Widget-free; DesenhoListaSeparacao only paints the pages.
#include <QList>
#include <QRectF>
#include <QString>

namespace tarimo {

enum class DesenhoLista { Est039, Est039A };

// Name printed in the page footer.
QString NomeDesenho(DesenhoLista desenho);

// One item line as read for the list. Quantities are the database's exact
// decimal text ("12.000").
struct ItemLista {
    qint32 cdProd = 0;
    QString qtSol, qtAt, qtdeCx;
    QString dsProd, dsUn, dsSigla, cdBarra, dsGvt, dsPrt, nmFabric, caixaFechada;
};

struct CabecalhoLista {
    qint32 codigo = 0;
    QString dataHora;        // "dd/mm/yyyy HH:MM", the server's
    QString origem, destino; // trade names
    QString tipo;            // kind text
};

// A text at its place on the page (millimetres from the page's top left).
struct TextoPagina {
    QString campo; // the design's field name (txtQTDE_CX, LBL_PAG...)
    QString texto;
    QRectF caixa;
    bool negrito = false;
    bool direita = false;
    bool centro = false;
    qreal pontos = 7;
};

struct PaginaLista {
    QList<TextoPagina> textos;
    QList<qreal> linhas; // horizontal rules at these heights (mm), margin to margin
    // First text of that field on the page (nullptr when absent).
    const TextoPagina* campo(const QString& nome) const;
    QList<const TextoPagina*> campos(const QString& nome) const;
};

inline constexpr qreal LarguraPaginaMm = 210;
inline constexpr qreal AlturaPaginaMm = 297;

// The kind text of a replenishment kind.
QString TextoTipoTransferencia(int tipo);

// Lays out the whole list. Every page has the page header (transfer, origin,
// destination, column captions) and the footer (design name, "Pagina N"); the
// first page starts with the report header.
QList<PaginaLista> MontaListaSeparacao(DesenhoLista desenho, const CabecalhoLista& cabecalho,
                                       const QList<ItemLista>& itens);

// Quantity text of the database in thousandths (exact); 0 for empty text.
qint64 Milesimos(const QString& quantidade);
// "#,##0" in the pt-BR form.
QString FormataInteiro(qint64 milesimos);

} // namespace tarimo
