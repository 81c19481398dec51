#include "stock/ListaSeparacao.h"

#include <QLocale>
#include <cmath>

namespace tarimo {

namespace {

// Page measures are in millimetres. The footer height is kept free by cabe on every page.
constexpr qreal Margem = 10;
constexpr qreal AlturaLinha = 4.2;
constexpr qreal AlturaRodape = 8;
// Fixed locale, so the decimal comma and the thousands point do not depend on the machine's
// settings.
const QLocale PtBr(QLocale::Portuguese, QLocale::Brazil);

// campo both selects the value in detalhe and names the resulting text; direita aligns the heading
// as well as the values.
struct Coluna {
    QString campo, titulo;
    qreal x, largura;
    bool direita;
};

QList<Coluna> colunas(DesenhoLista d) {
    if (d == DesenhoLista::Est039)
        return {{"txtCD_BARRA", "Cod. Barras", 10, 27, false},
                {"txtCD_PROD", "Código", 37, 12, true},
                {"txtDS_PROD", "Descrição Produto", 51, 62, false},
                {"txtDS_UN", "Un", 114, 10, false},
                {"txtDS_SIGLA", "CV", 124, 8, false},
                {"txtQT_SOL", "Separar", 132, 15, true},
                {"txtNM_FABRIC", "Fabricante", 149, 36, false},
                {"txtQTDE_CX", "Caixa", 186, 14, true}};
    // The manufacturer gets the room of a laboratory's usual name.
    return {{"txtCD_PROD", "Código", 10, 10, true}, {"txtDS_PROD", "Descrição produto", 22, 52, false},
            {"txtQTDE_CX", "Caixa", 75, 8, true},   {"txtDS_UN", "Un", 85, 8, false},
            {"txtQT_SOL", "Qte", 93, 11, true},     {"txtDS_GVT", "Endereço", 106, 22, false},
            {"txtCD_BARRA", "EAN", 129, 23, false}, {"txtNM_FABRIC", "Fabricante", 153, 47, false}};
}

// Box count as a decimal of up to two places ("2", "2,5").
QString formataCaixas(qint64 milesimos) {
    const double v = double(milesimos) / 1000.0;
    // Two places are always produced and then trimmed: 2000 gives "2,00" and then "2", 2500 gives
    // "2,50" and then "2,5", and 2250 stays "2,25".
    QString t = PtBr.toString(v, 'f', 2);
    if (t.endsWith(QLatin1String(",00")))
        t.chop(3);
    else if (t.endsWith(QLatin1Char('0')) && t.contains(QLatin1Char(',')))
        t.chop(1);
    return t;
}

// Rounds halves away from zero: 2499 gives 2, 2500 gives 3 and -2500 gives -3. The negative case
// is mirrored because integer division truncates toward zero.
qint64 arredonda(qint64 milesimos) {
    return milesimos >= 0 ? (milesimos + 500) / 1000 : -((-milesimos + 500) / 1000);
}

class Montagem {
public:
    Montagem(DesenhoLista d, const CabecalhoLista& c) : desenho_(d), cab_(c), colunas_(colunas(d)) {}

    QList<PaginaLista> monta(const QList<ItemLista>& itens) {
        novaPagina();
        grupo(QStringLiteral("txtDS_SC"), QStringLiteral("***LINHAS - DIVERSAS***"));
        qint64 total = 0;
        QString prateleira;
        bool primeiro = true;
        for (const ItemLista& i : itens) {
            if (desenho_ == DesenhoLista::Est039A && (primeiro || i.dsPrt != prateleira)) {
                prateleira = i.dsPrt;
                grupo(QStringLiteral("txtDS_PRT"), i.dsPrt.trimmed());
                prateleiraAtual_ = i.dsPrt.trimmed();
                emPrateleira_ = true;
            }
            primeiro = false;
            detalhe(i);
            total += Milesimos(i.qtAt);
        }
        cabe(AlturaLinha + 1);
        pagina().linhas << y_;
        y_ += 0.5;
        // The sum sits under the quantity column.
        Coluna qtde = colunas_.first();
        for (const Coluna& c : colunas_)
            if (c.campo == QLatin1String("txtQT_SOL"))
                qtde = c;
        texto(QStringLiteral("lblTotal"), QStringLiteral("Total Solicitado:"), QRectF(qtde.x - 36, y_, 35, AlturaLinha),
              true, true);
        texto(QStringLiteral("txtTotal"), FormataInteiro(total), QRectF(qtde.x, y_, qtde.largura, AlturaLinha), true,
              true);
        y_ += AlturaLinha;
        rodape();
        return paginas_;
    }

private:
    PaginaLista& pagina() { return paginas_.last(); }

    void texto(const QString& campo, const QString& t, const QRectF& r, bool negrito = false, bool direita = false,
               qreal pontos = 7, bool centro = false) {
        pagina().textos << TextoPagina{campo, t, r, negrito, direita, centro, pontos};
    }

    // Title and issue date appear on the first page only, so rows start at 44.2 mm there and at
    // 31.2 mm on later pages. The transfer data and column headings are repeated on each page.
    void novaPagina() {
        paginas_ << PaginaLista{};
        y_ = Margem;
        if (paginas_.size() == 1) {
            texto(QStringLiteral("lblTitulo"), QStringLiteral("TRANSFERÊNCIA DE MERCADORIAS"),
                  QRectF(Margem, y_, LarguraPaginaMm - 2 * Margem, 7), true, false, 13, true);
            y_ += 7;
            texto(QStringLiteral("LBL_DATA"), QStringLiteral("Data emissão: ") + cab_.dataHora,
                  QRectF(Margem, y_, LarguraPaginaMm - 2 * Margem, 5), false, true, 8);
            y_ += 6;
        }
        // The code is padded to six digits, so 42 prints as "000042"; a longer code is not cut.
        texto(QStringLiteral("LBL_TRANSF"),
              QStringLiteral("Transferência : ") + QStringLiteral("%1").arg(cab_.codigo, 6, 10, QLatin1Char('0')),
              QRectF(Margem, y_, 90, 5), true, false, 9);
        texto(QStringLiteral("txtTIPO_TRANSFERENCIA"), cab_.tipo, QRectF(100, y_, 100, 5), true, true, 9);
        y_ += 5;
        texto(QStringLiteral("LBL_ORIGEM"), QStringLiteral("Origem  : ") + cab_.origem, QRectF(Margem, y_, 190, 5),
              false, false, 9);
        y_ += 5;
        texto(QStringLiteral("LBL_DESTINO"), QStringLiteral("Destino : ") + cab_.destino, QRectF(Margem, y_, 190, 5),
              false, false, 9);
        y_ += 6;
        pagina().linhas << y_;
        y_ += 0.5;
        // Heading names swap the "txt" prefix for "lbl": txtQT_SOL becomes lblQT_SOL.
        for (const Coluna& c : colunas_)
            texto(QStringLiteral("lbl") + c.campo.mid(3), c.titulo, QRectF(c.x, y_, c.largura, AlturaLinha), true,
                  c.direita);
        y_ += AlturaLinha;
        pagina().linhas << y_;
        y_ += 0.5;
    }

    // The footer has a fixed place, whatever the value of y_. Its rule lies 2 mm below the limit
    // that cabe allows for rows.
    void rodape() {
        const qreal y = AlturaPaginaMm - Margem - AlturaRodape + 2;
        pagina().linhas << y;
        texto(QStringLiteral("lblRelatorio"), NomeDesenho(desenho_), QRectF(Margem, y + 1, 60, 5), false, false, 7);
        texto(QStringLiteral("LBL_PAG"), QStringLiteral("Pagina ") + QString::number(paginas_.size()),
              QRectF(140, y + 1, 60, 5), false, true, 7);
    }

    // Room for `altura` more millimetres (true), or the next page (false).
    bool cabe(qreal altura) {
        if (y_ + altura <= AlturaPaginaMm - Margem - AlturaRodape)
            return true;
        rodape();
        novaPagina();
        return false;
    }

    void grupo(const QString& campo, const QString& t) {
        // Asks for two rows, so a heading is not left at the foot of a page without an item below
        // it.
        cabe(AlturaLinha * 2);
        texto(campo, t, QRectF(Margem, y_, 120, AlturaLinha), true, false, 7.5);
        y_ += AlturaLinha;
    }

    void detalhe(const ItemLista& i) {
        // A shelf that goes on over a page break is named again at the top,
        // so the picker on the new page knows where the items are.
        if (!cabe(AlturaLinha) && emPrateleira_) {
            texto(QStringLiteral("txtDS_PRT"), prateleiraAtual_, QRectF(Margem, y_, 120, AlturaLinha), true, false,
                  7.5);
            y_ += AlturaLinha;
        }
        const qint64 caixas = Milesimos(i.qtdeCx);
        QString textoCaixa;
        bool caixaNegrito = false;
        if (desenho_ == DesenhoLista::Est039) {
            textoCaixa = formataCaixas(caixas);
            caixaNegrito = caixas > 0;
        } else if (!i.caixaFechada.trimmed().isEmpty()) {
            const qint64 r = arredonda(caixas);
            textoCaixa = QStringLiteral("%1").arg(r, 2, 10, QLatin1Char('0'));
            caixaNegrito = r > 0;
        } else {
            textoCaixa = QStringLiteral("00");
        }
        for (const Coluna& c : colunas_) {
            QString t;
            bool negrito = false;
            if (c.campo == QLatin1String("txtCD_BARRA"))
                t = i.cdBarra;
            else if (c.campo == QLatin1String("txtCD_PROD"))
                t = QStringLiteral("%1").arg(i.cdProd, 5, 10, QLatin1Char('0'));
            else if (c.campo == QLatin1String("txtDS_PROD"))
                t = i.dsProd;
            else if (c.campo == QLatin1String("txtDS_UN"))
                t = i.dsUn;
            else if (c.campo == QLatin1String("txtDS_SIGLA"))
                t = i.dsSigla;
            else if (c.campo == QLatin1String("txtQT_SOL"))
                t = FormataInteiro(Milesimos(i.qtSol));
            else if (c.campo == QLatin1String("txtNM_FABRIC"))
                t = i.nmFabric;
            else if (c.campo == QLatin1String("txtDS_GVT"))
                t = i.dsGvt;
            else if (c.campo == QLatin1String("txtQTDE_CX")) {
                t = textoCaixa;
                negrito = caixaNegrito;
            }
            texto(c.campo, t.trimmed(), QRectF(c.x, y_, c.largura, AlturaLinha), negrito, c.direita);
        }
        y_ += AlturaLinha;
    }

    DesenhoLista desenho_;
    CabecalhoLista cab_;
    QList<Coluna> colunas_;
    QList<PaginaLista> paginas_;
    qreal y_ = Margem;
    QString prateleiraAtual_;
    bool emPrateleira_ = false;
};

} // namespace

QString NomeDesenho(DesenhoLista desenho) {
    return desenho == DesenhoLista::Est039 ? QStringLiteral("EST_039") : QStringLiteral("EST_039A");
}

// Codes outside 0 to 3 get the fallback text instead of an empty heading.
QString TextoTipoTransferencia(int tipo) {
    switch (tipo) {
    case 0:
        return QStringLiteral("RESSUPRIMENTO AUTOMÁTICO");
    case 1:
        return QStringLiteral("LIBERAÇÃO DE SOLICITAÇÃO (ON-LINE)");
    case 2:
        return QStringLiteral("GRUPO ESPECIAL");
    case 3:
        return QStringLiteral("ENVIO DE SIMPLES REMESSA OPER.LOGÍSTICO");
    default:
        return QStringLiteral("NÃO DEFINIDO");
    }
}

// Returns the first match, or null when there is none. The pointer leads into textos, so it is
// valid only while the page lives and that list is unchanged.
const TextoPagina* PaginaLista::campo(const QString& nome) const {
    for (const TextoPagina& t : textos)
        if (t.campo == nome)
            return &t;
    return nullptr;
}

// Column fields occur once per item row, so this gives a page's values from top to bottom. The
// pointers have the same limited life as in campo.
QList<const TextoPagina*> PaginaLista::campos(const QString& nome) const {
    QList<const TextoPagina*> r;
    for (const TextoPagina& t : textos)
        if (t.campo == nome)
            r << &t;
    return r;
}

QList<PaginaLista> MontaListaSeparacao(DesenhoLista desenho, const CabecalhoLista& cabecalho,
                                       const QList<ItemLista>& itens) {
    return Montagem(desenho, cabecalho).monta(itens);
}

// Turns decimal text with a point as separator into thousandths: "2.5" gives 2500 and blank gives
// 0.
qint64 Milesimos(const QString& quantidade) {
    QString t = quantidade.trimmed();
    if (t.isEmpty())
        return 0;
    bool negativo = false;
    // The sign is set aside first, because the integer part of "-0.5" is 0 and would lose it.
    if (t.startsWith(QLatin1Char('-'))) {
        negativo = true;
        t = t.mid(1);
    }
    const qsizetype ponto = t.indexOf(QLatin1Char('.'));
    QString inteira = ponto < 0 ? t : t.left(ponto);
    QString fracao = ponto < 0 ? QString() : t.mid(ponto + 1);
    // Beyond thousandths: rounded half up.
    bool sobe = fracao.size() > 3 && fracao.at(3) >= QLatin1Char('5');
    // Cut or padded to exactly three digits, so "5" becomes 500. With "-1.2345" the fourth digit
    // rounds 1234 up to 1235, and the sign is then restored to give -1235.
    fracao = fracao.left(3).leftJustified(3, QLatin1Char('0'));
    qint64 v = inteira.toLongLong() * 1000 + fracao.toLongLong() + (sobe ? 1 : 0);
    return negativo ? -v : v;
}

// Rounds to whole units and groups the thousands, so 1234500 prints as "1.235".
QString FormataInteiro(qint64 milesimos) {
    return PtBr.toString(arredonda(milesimos));
}

} // namespace tarimo
