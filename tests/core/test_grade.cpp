// The flex-grid habits of the shared grid: layout, copy, reset, sums, sort,
// colours and filling.
#include <QApplication>
#include <QHeaderView>
#include <gtest/gtest.h>

#include "core/interface/Grade.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Starts at row 1 because row 0 is the header, and returns the cells in their present order, which
// is what the sorting tests compare.
QStringList coluna(const Grade& g, int c) {
    QStringList r;
    for (int l = 1; l < g.linhas(); ++l)
        r << g.texto(l, c);
    return r;
}

} // namespace

TEST(Grade, FormatoDaAlinhamentoTitulosELarguras) {
    Grade g;
    // Each bar separates two columns, so the leading one creates an empty column 0 and the total
    // is five. The marks <, > and ^ give left, right and centre and are removed from the caption,
    // as are trailing blanks; text after the semicolon is dropped.
    g.defineFormato(QStringLiteral("|<Cupom      |>Data|^Status  |Geral;ignorado"));
    ASSERT_EQ(g.colunas(), 5);
    // The header counts as a row, so a grid without data has one.
    EXPECT_EQ(g.linhas(), 1);
    EXPECT_EQ(g.texto(0, 0), QString());
    EXPECT_EQ(g.texto(0, 1), QStringLiteral("Cupom"));
    EXPECT_EQ(g.texto(0, 3), QStringLiteral("Status"));
    EXPECT_EQ(g.texto(0, 4), QStringLiteral("Geral"));
    EXPECT_EQ(g.alinhamento(1), Alinhamento::Esquerda);
    EXPECT_EQ(g.alinhamento(2), Alinhamento::Direita);
    EXPECT_EQ(g.alinhamento(3), Alinhamento::Centro);
    EXPECT_EQ(g.alinhamento(4), Alinhamento::Geral);
    // The blanks of the caption are what sets the width.
    EXPECT_EQ(g.largura(1), g.larguraDoTexto(QStringLiteral("Cupom      ")));
    EXPECT_GT(g.largura(1), g.larguraDoTexto(QStringLiteral("Cupom")));
    EXPECT_EQ(g.largura(2), g.larguraDoTexto(QStringLiteral("Data")));
    EXPECT_GT(g.largura(0), 0); // an empty field is a visible column of the default width
    EXPECT_EQ(g.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Cupom"));

    // Width zero is how a column is hidden, and the Qt view has to agree with the grid's own
    // answer.
    g.defineLargura(0, 0);
    EXPECT_TRUE(g.colunaOculta(0));
    EXPECT_EQ(g.largura(0), 0);
    EXPECT_TRUE(g.isColumnHidden(0));
    // A new layout shows every column again.
    g.defineFormato(QStringLiteral("A|B"));
    EXPECT_EQ(g.colunas(), 2);
    EXPECT_FALSE(g.colunaOculta(0));
}

TEST(Grade, LinhasTextosEAdicaoComoAddItem) {
    Grade g;
    g.defineFormato(QStringLiteral("A|B|C"));
    // Tabs split the item into cells and the fourth value has no column to go to. The return value
    // is the new row's number, 1 for the first row below the header.
    EXPECT_EQ(g.adicionaItem(QStringLiteral("1\t2\t3\t4")), 1);
    EXPECT_EQ(g.adicionaLinha({QStringLiteral("x")}), 2);
    EXPECT_EQ(g.linhas(), 3);
    EXPECT_EQ(g.texto(1, 2), QStringLiteral("3"));
    EXPECT_EQ(g.texto(2, 1), QString());
    // Reading outside the grid gives an empty string, so callers need no bounds check for reads.
    EXPECT_EQ(g.texto(9, 0), QString());
    EXPECT_EQ(g.texto(1, 9), QString());
    // Row 0 is kept in the model's horizontal header, so writing a cell there changes the caption
    // on screen.
    g.defineTexto(0, 1, QStringLiteral("Bê"));
    EXPECT_EQ(g.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Bê"));
    g.removeLinha(1);
    EXPECT_EQ(g.linhas(), 2);
    EXPECT_EQ(g.texto(1, 0), QStringLiteral("x"));
    g.removeLinha(0); // the header is not a data row
    EXPECT_EQ(g.colunas(), 3);
    EXPECT_EQ(g.texto(0, 0), QStringLiteral("A"));
    // Four rows including the header make three in the model. Mixing the two counts shifts
    // everything by one.
    g.defineLinhas(4);
    EXPECT_EQ(g.model()->rowCount(), 3);
}

TEST(Grade, CopiaDeixaColunasOcultasForaDeTodaLinhaETerminaComCrLf) {
    Grade g;
    g.defineFormato(QStringLiteral("|<Cupom|>Valor|Chave|Obs"));
    g.defineLargura(0, 0);
    g.defineLargura(3, 0);
    // The tab and line break inside the last cell must come out as blanks; copied as they are,
    // they would split the cell into extra columns and rows when pasted.
    g.adicionaLinha({QStringLiteral("10"), QStringLiteral("0000001"), QStringLiteral("1,50"), QStringLiteral("k1"),
                     QStringLiteral("a\tb\nc")});
    g.adicionaLinha({QStringLiteral("11"), QStringLiteral("0000002"), QString(), QStringLiteral("k2"), QString()});

    // Every cell is followed by a tab, the last one too, so each line ends in tab, CR, LF. An
    // empty cell keeps its tab, which holds later cells in their columns.
    CopiaGrid(g);
    EXPECT_EQ(roteiro().areaTransferencia, QStringLiteral("Cupom\tValor\tObs\t\r\n"
                                                          "0000001\t1,50\ta b c\t\r\n"
                                                          "0000002\t\t\t\r\n"));
    ASSERT_EQ(roteiro().mensagens.size(), 1);
    EXPECT_EQ(roteiro().mensagens[0].texto, QStringLiteral("Os dados foram copiados para memória!"));
    EXPECT_EQ(roteiro().mensagens[0].titulo, QStringLiteral("Informação"));
}

TEST(Grade, LimparDeixaCabecalhoEUmaLinhaVazia) {
    Grade g;
    g.defineFormato(QStringLiteral("|<Cupom|>Valor"));
    g.defineLargura(0, 0);
    for (int i = 0; i < 3; ++i)
        g.adicionaLinha({QStringLiteral("k"), QString::number(i), QStringLiteral("1,00")});
    // Row colour, bold and cell colour are set first so that there is something for LimpaGrid to
    // clear; rows 1 and 2 cover both kinds of colour.
    g.defineCorFundoLinha(1, Qt::red);
    g.defineNegritoLinha(1, true);
    g.defineCorFundo(2, 1, Qt::yellow);

    // Clearing removes data and formatting but not the layout: captions and hidden columns stay,
    // and one blank data row remains below the header.
    LimpaGrid(g);
    EXPECT_EQ(g.linhas(), 2);
    EXPECT_EQ(g.model()->rowCount(), 1);
    for (int c = 0; c < g.colunas(); ++c)
        EXPECT_EQ(g.texto(1, c), QString()) << c;
    EXPECT_FALSE(g.corFundo(1, 1).isValid());
    EXPECT_FALSE(g.corFundoLinha(1).isValid());
    EXPECT_FALSE(g.negritoLinha(1));
    EXPECT_EQ(g.texto(0, 1), QStringLiteral("Cupom"));
    EXPECT_TRUE(g.colunaOculta(0));
}

TEST(Grade, SomaDaColunaEExataEDenunciaTextoQueNaoENumero) {
    Grade g;
    g.defineFormato(QStringLiteral("Valor|Outro"));
    // The empty cell counts as zero: 0,10 + 0,20 + 1.234,56 - 0,01 = 1.234,85.
    for (const char* v : {"0,10", "0,20", "", "1.234,56", "-0,01"})
        g.adicionaLinha({QString::fromUtf8(v), QStringLiteral("1234.56")});
    bool ok = false;
    EXPECT_EQ(SomaColunaGrid(g, 0, &ok), *Dinheiro::dePtBr(QStringLiteral("1.234,85")));
    EXPECT_TRUE(ok);
    EXPECT_EQ(SomaColunaGrid(g, 0).ptBr(), QStringLiteral("1.234,85"));

    // In binary floating point 0.1 + 0.2 is not equal to 0.3, so this pair would expose a sum made
    // with doubles.
    Grade duas;
    duas.defineFormato(QStringLiteral("Valor"));
    duas.adicionaLinha({QStringLiteral("0,10")});
    duas.adicionaLinha({QStringLiteral("0,20")});
    EXPECT_EQ(SomaColunaGrid(duas, 0), *Dinheiro::dePtBr(QStringLiteral("0,30")));

    // A dot as decimal point would be read as thousands in pt_BR (123456):
    // the cell is refused and the caller is told.
    EXPECT_EQ(SomaColunaGrid(g, 1, &ok), Dinheiro());
    EXPECT_FALSE(ok);
    SomaColunaGrid(g, 7, &ok);
    EXPECT_FALSE(ok);
    // The header row is not summed.
    Grade cab;
    // The caption is itself a valid number, so a sum that started at row 0 would return 5. Having
    // no data rows is not an error: zero, with ok true.
    cab.defineFormato(QStringLiteral("5"));
    EXPECT_EQ(SomaColunaGrid(cab, 0, &ok), Dinheiro());
    EXPECT_TRUE(ok);
}

TEST(Grade, OrdenaPorNumeroDataETextoLevandoCoresEMantendoOCabecalho) {
    Grade g;
    g.defineFormato(QStringLiteral("Nome|>Valor|>Data|Misto"));
    g.adicionaLinha(
        {QStringLiteral("banana"), QStringLiteral("1.234,56"), QStringLiteral("01/02/2024"), QStringLiteral("10")});
    g.adicionaLinha(
        {QStringLiteral("Abacaxi"), QStringLiteral("99,00"), QStringLiteral("15/01/2024"), QStringLiteral("abc")});
    g.adicionaLinha({QStringLiteral("ábaco"), QString(), QStringLiteral("31/12/2023"), QStringLiteral("9")});
    g.adicionaLinha(
        {QStringLiteral("caju"), QStringLiteral("-5,00"), QStringLiteral("02/01/24"), QStringLiteral("100")});
    // Marks the banana row before any sorting, so its new position can be followed.
    g.defineCorFundoLinha(1, Qt::red);
    g.defineNegritoLinha(1, true);
    g.defineLinhaCorrente(1);

    // As text, "1.234,56" would come before "99,00".
    g.ordena(1, Qt::AscendingOrder); // numbers as numbers, empty first
    EXPECT_EQ(coluna(g, 1), (QStringList{"", "-5,00", "99,00", "1.234,56"}));
    EXPECT_EQ(g.texto(0, 1), QStringLiteral("Valor"));
    // Colour, bold and the current row travel with the row.
    EXPECT_EQ(g.texto(4, 0), QStringLiteral("banana"));
    EXPECT_EQ(g.corFundo(4, 2), QColor(Qt::red));
    EXPECT_TRUE(g.negritoLinha(4));
    EXPECT_FALSE(g.negritoLinha(1));
    EXPECT_EQ(g.linhaCorrente(), 4);

    // Compared as text, 01/02/2024 would come first; by day it is the latest of the four.
    g.ordena(2, Qt::AscendingOrder); // dates by day, two- and four-digit years alike
    EXPECT_EQ(coluna(g, 2), (QStringList{"31/12/2023", "02/01/24", "15/01/2024", "01/02/2024"}));
    g.ordena(2, Qt::DescendingOrder);
    EXPECT_EQ(coluna(g, 2), (QStringList{"01/02/2024", "15/01/2024", "02/01/24", "31/12/2023"}));

    // Plain character codes would put "ábaco" after "caju", since accented letters lie beyond the
    // ASCII range.
    g.ordena(0, Qt::AscendingOrder); // pt_BR text, case and accents as a person reads them
    EXPECT_EQ(coluna(g, 0), (QStringList{"Abacaxi", "ábaco", "banana", "caju"}));

    // As numbers the order would be 9, 10, 100. Because "abc" cannot be read as one, characters
    // decide and "9" follows "100".
    g.ordena(3, Qt::AscendingOrder); // one text cell makes the whole column text
    EXPECT_EQ(coluna(g, 3), (QStringList{"10", "100", "9", "abc"}));

    // A click on a header sorts by it; a second click reverses.
    emit g.horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(coluna(g, 1), (QStringList{"", "-5,00", "99,00", "1.234,56"}));
    emit g.horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(coluna(g, 1), (QStringList{"1.234,56", "99,00", "-5,00", ""}));
}

TEST(Grade, CoresDeLinhaECelulaENegrito) {
    Grade g;
    g.defineFormato(QStringLiteral("A|B|C"));
    g.defineLinhas(3);
    // A cell painted after its row keeps its colour...
    g.defineCorFundoLinha(1, QColor(255, 0, 0));
    g.defineCorFundo(1, 2, QColor(255, 255, 0));
    EXPECT_EQ(g.corFundoLinha(1), QColor(255, 0, 0));
    EXPECT_EQ(g.corFundo(1, 0), QColor(255, 0, 0));
    EXPECT_EQ(g.corFundo(1, 2), QColor(255, 255, 0));
    // Model rows start at 0 below the header, so grid row 1 is model row 0.
    EXPECT_EQ(g.model()->index(0, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
    // ...and painting the row afterwards covers it, as on the flex grid.
    g.defineCorFundo(2, 1, QColor(255, 255, 0));
    g.defineCorFundoLinha(2, QColor(128, 128, 128));
    EXPECT_EQ(g.corFundo(2, 1), QColor(128, 128, 128));
    g.defineCorFrente(2, 0, Qt::blue);
    EXPECT_EQ(g.corFrente(2, 0), QColor(Qt::blue));
    EXPECT_FALSE(g.corFrente(2, 1).isValid());

    g.defineNegritoLinha(2, true);
    EXPECT_TRUE(g.negritoLinha(2));
    EXPECT_TRUE(g.model()->index(1, 0).data(Qt::FontRole).value<QFont>().bold());
    // A row that is not bold returns no font at all, which leaves the view's own font in force.
    EXPECT_FALSE(g.model()->index(0, 0).data(Qt::FontRole).isValid());
    // The header row has no colour; out-of-range rows are ignored.
    g.defineCorFundoLinha(0, Qt::red);
    g.defineCorFundoLinha(9, Qt::red);
    EXPECT_FALSE(g.corFundo(0, 0).isValid());
}

TEST(Grade, PreenchimentoMostraAsLinhasDeUmaVezENaoOrdenaNoMeio) {
    Grade g;
    g.defineFormato(QStringLiteral("Cupom|>Valor"));
    g.adicionaLinha({QStringLiteral("1"), QStringLiteral("1,00")});
    {
        // Filling lasts as long as this object lives. Rows can be read and coloured through the
        // grid meanwhile; the model is checked after the block.
        PreenchimentoGrade preenchimento(g);
        for (int i = 0; i < 3000; ++i) {
            // Codes run down from 3000 to 1, so sorting by this column would visibly move rows.
            // With one row already there, step i lands in row i + 2, and the last step in row
            // 3001.
            const int l = g.adicionaLinha({QString::number(3000 - i), QStringLiteral("2,00")});
            g.defineCorFundoLinha(l, Qt::gray);
        }
        EXPECT_EQ(g.linhas(), 3002);
        EXPECT_EQ(g.texto(3001, 0), QStringLiteral("1"));
        EXPECT_EQ(g.corFundoLinha(3001), QColor(Qt::gray));
        // A header click that arrives while the loop yields must not reorder
        // the rows the loop is still numbering.
        emit g.horizontalHeader()->sectionClicked(0);
        // An ascending sort would have brought the other "1" up to row 2.
        EXPECT_EQ(g.texto(2, 0), QStringLiteral("3000"));
        // Removes the row that was there before the filling, and so the one value of 1,00: what
        // remains is 3000 x 2,00 = 6.000,00.
        g.removeLinha(1);
    }
    EXPECT_FALSE(g.preenchendo());
    EXPECT_EQ(g.linhas(), 3001);
    EXPECT_EQ(g.model()->rowCount(), 3000);
    EXPECT_EQ(g.model()->index(2999, 0).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(SomaColunaGrid(g, 1).ptBr(), QStringLiteral("6.000,00"));

    // An exception inside the filling still ends it.
    try {
        PreenchimentoGrade preenchimento(g);
        g.adicionaLinha({QStringLiteral("x")});
        // Unwinding destroys the filling object before the handler runs, and its destructor
        // restores the grid.
        throw 1;
    } catch (int) {
    }
    EXPECT_FALSE(g.preenchendo());
    // If updates stayed off, the widget would no longer repaint.
    EXPECT_TRUE(g.updatesEnabled());
    // The row added before the exception is kept: 3000 + 1.
    EXPECT_EQ(g.model()->rowCount(), 3001);
}

// After a filling each shown column holds its widest text whole: the cell is
// painted in the column less the grid line, so a text exactly as wide as the
// column would be elided by one pixel. Hidden columns stay hidden.
TEST(Grade, PreenchimentoAlargaAsColunasAoTextoInteiro) {
    for (const bool comLinhas : {true, false}) {
        Grade g;
        g.setShowGrid(comLinhas);
        g.defineFormato(QStringLiteral("Data|<Nome|Chave"));
        g.defineLargura(2, 0);
        {
            PreenchimentoGrade preenchimento(g);
            g.adicionaLinha({QStringLiteral("09/11/2026"), QStringLiteral("ANTONIO CARLOS PEREIRA DA SILVA NETO"),
                             QStringLiteral("3196E313-2A26-4AB1-50EC-D57A041D198C")});
        }
        ASSERT_EQ(g.model()->rowCount(), 1);
        const int linhaDaGrade = comLinhas ? 1 : 0;
        for (int c = 0; c < 2; ++c)
            EXPECT_GE(g.largura(c), g.sizeHintForIndex(g.model()->index(0, c)).width() + linhaDaGrade)
                << c << " " << comLinhas;
        EXPECT_TRUE(g.colunaOculta(2));
    }
}

TEST(Grade, LinhaCorrenteSegueAGradeEComecaSemLinha) {
    Grade g;
    g.defineFormato(QStringLiteral("A|B"));
    // No current row is -1, not 0, because 0 is the header's number.
    EXPECT_EQ(g.linhaCorrente(), -1);
    g.defineLinhas(4);
    g.defineLinhaCorrente(3);
    EXPECT_EQ(g.linhaCorrente(), 3);
    // Choosing the header clears the current row.
    g.defineLinhaCorrente(0);
    EXPECT_EQ(g.linhaCorrente(), -1);
}

// Every highlight a window paints must show on the grid: a background that is
// not the grid's base and text that reads on it. Checked under the default
// palette and under one where the system colours the rules name give nothing
// (a "light" side as white as the grid, a dark caption colour under dark text).
TEST(Grade, TodoDestaqueApareceNaGradeComTextoLegivel) {
    QPalette sistemaRuim = QApplication::palette();
    sistemaRuim.setColor(QPalette::Light, sistemaRuim.color(QPalette::Base));
    sistemaRuim.setColor(QPalette::Inactive, QPalette::WindowText, sistemaRuim.color(QPalette::Text));
    sistemaRuim.setColor(QPalette::ToolTipBase, sistemaRuim.color(QPalette::Base));
    sistemaRuim.setColor(QPalette::Active, QPalette::Highlight, QColor(0, 0, 96));

    for (const bool ruim : {false, true}) {
        Grade g;
        if (ruim)
            g.setPalette(sistemaRuim);
        g.defineFormato(QStringLiteral("A|B"));
        g.defineLinhas(2);
        const QColor base = g.palette().color(QPalette::Base);
        for (const Destaque d : TodosDestaques()) {
            SCOPED_TRACE(testing::Message() << "destaque " << int(d) << (ruim ? " (paleta ruim)" : ""));
            g.defineDestaqueLinha(1, d);
            const QColor fundo = g.model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>();
            ASSERT_TRUE(fundo.isValid());
            EXPECT_NE(fundo.rgb(), base.rgb());
            EXPECT_GE(ContrasteCores(fundo, g.corTextoMostrada(1, 0)), 4.5);
            const QVariant frente = g.model()->index(0, 0).data(Qt::ForegroundRole);
            const QColor texto = frente.isValid() ? frente.value<QColor>() : g.palette().color(QPalette::Text);
            EXPECT_GE(ContrasteCores(fundo, texto), 4.5);
        }
    }
    // A colour a window still gives by hand gets readable text as well.
    Grade g;
    g.defineFormato(QStringLiteral("A"));
    g.defineLinhas(2);
    g.defineCorFundoLinha(1, Qt::black);
    EXPECT_GE(ContrasteCores(Qt::black, g.corTextoMostrada(1, 0)), 4.5);
}
