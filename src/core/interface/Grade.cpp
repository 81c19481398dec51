/*
 * Shows a table of text cells whose row 0 is the column titles, so data row n of the grid is entry
 * n - 1 of the model's vector. The grid checks the row and column numbers it is given, changes the
 * model's storage and has the model signal the view. Between comecaPreenchimento and the matching
 * terminaPreenchimento, added rows are stored but not announced; the last call publishes them in
 * one step, widens the columns and turns painting back on. Sorting works on whole columns and can
 * be held off while a copy yields to the event loop. Highlight colours are resolved against the
 * current palette.
 */
#include "core/interface/Grade.h"

#include <QAbstractTableModel>
#include <QCollator>
#include <QDate>
#include <QHash>
#include <QHeaderView>
#include <QRegularExpression>
#include <QEvent>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "core/interface/Dialogos.h"
#include "core/interface/Mensagens.h"
#include "core/interface/Relogio.h"

namespace tarimo {

namespace {

// One data row. A colour left invalid means none was set. The cell hashes hold just the columns
// coloured on their own, and an entry there wins over the row's colour even when it is an invalid
// one, which then means no colour for that cell. textos keeps one entry per column, which the
// direct indexing by column elsewhere relies on.
struct Linha {
    QStringList textos;
    QColor fundo, frente;
    bool negrito = false;
    QHash<int, QColor> fundoCelula, frenteCelula;
};

struct Coluna {
    QString titulo;
    Alinhamento alinhamento = Alinhamento::Geral;
};

// dd/mm/yyyy or dd/mm/yy, optionally followed by hh:mm[:ss]; seconds since an
// origin, for ordering.
std::optional<qint64> chaveData(const QString& texto) {
    // Compiled once and kept, because sorting calls this for the cells of a whole column. The
    // four-digit year comes first in its group, but the anchors are what make "01/02/2024" match
    // as a whole and not as year 20.
    static const QRegularExpression re(
        QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4}|\\d{2})(?: (\\d{2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const auto m = re.match(texto.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // A two-digit year belongs to 2000-2099: "05/03/24" is read as 5 March 2024.
    int ano = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        ano += 2000;
    // The pattern only checks the count of digits; QDate turns down impossible days such as
    // 31/02/2024, and the cell then counts as text.
    const QDate data(ano, m.captured(2).toInt(), m.captured(1).toInt());
    if (!data.isValid())
        return std::nullopt;
    qint64 segundos = 0;
    if (m.capturedLength(4) > 0) {
        // A time without seconds leaves group 6 empty, which toInt reads as 0.
        const int h = m.captured(4).toInt(), min = m.captured(5).toInt(), s = m.captured(6).toInt();
        if (h > 23 || min > 59 || s > 59)
            return std::nullopt;
        segundos = h * 3600 + min * 60 + s;
    }
    // The time adds at most 86399, less than one day, so a late hour never sorts after the next
    // day. For "01/01/2024 01:30" the key is 2460311 * 86400 + 5400.
    return data.toJulianDay() * 86400 + segundos;
}

// Relative luminance, 0 for black to 1 for white: each sRGB channel is made linear first, then
// weighted by how bright the eye sees it.
double luminancia(const QColor& c) {
    auto canal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
}

// Lowest contrast at which the default text colour is kept on a coloured cell; below it
// textoDaCelula picks black or white.
constexpr double ContrasteMinimo = 4.5;

// Black or white, whichever reads better on the background.
QColor textoLegivel(const QColor& fundo) {
    // Black wins a tie. On pure red, black gives about 5.3 and white about 4.0, so the text is
    // black.
    return ContrasteCores(fundo, Qt::black) >= ContrasteCores(fundo, Qt::white) ? QColor(Qt::black)
                                                                               : QColor(Qt::white);
}

} // namespace

// The lighter colour goes on top, so the order of the arguments doesn't matter and the result
// starts at 1 for equal colours. Black on white gives 1.05 / 0.05 = 21.
double ContrasteCores(const QColor& a, const QColor& b) {
    const double la = luminancia(a), lb = luminancia(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The list is kept by hand: a new Destaque has to be added here as well as to the switch in
// corDestaque.
QList<Destaque> TodosDestaques() {
    return {Destaque::Pendencia,    Destaque::Cancelado,   Destaque::Atencao,           Destaque::Claro,
            Destaque::SelecaoAtiva, Destaque::DicaFundo,   Destaque::LegendaInativa,    Destaque::Confirmado,
            Destaque::Total,        Destaque::DocumentoInvalido, Destaque::ColunasCentral};
}

// Storage behind the grid. Rows here count from 0 without the title row. Its methods don't check
// the row they get, so callers pass rows that exist, and every change to published rows or to
// columns is wrapped in the signals Qt needs to keep views and selections in step.
class ModeloGrade final : public QAbstractTableModel {
public:
    explicit ModeloGrade(QObject* pai) : QAbstractTableModel(pai) {}

    std::vector<Coluna> colunas;
    // Every data row; the view knows only the first `publicadas` of them.
    // During a filling new rows wait beyond that count and are announced in
    // one step at the end.
    std::vector<Linha> linhas;
    int publicadas = 0;
    // Depth of nested fillings; rows are published as they arrive only while it is 0.
    int nivelPreenchimento = 0;
    QFont fonteNegrito;
    // Copy of the palette's text colour, refreshed by changeEvent, since the model has no palette
    // of its own to ask.
    QColor textoPadrao = Qt::black;

    // Chooses a cell's text colour in three steps: the colour set for the cell or its row, else
    // black or white when the default text would be hard to read on the background, else an
    // invalid colour, which leaves the choice to the view. With white default text on yellow the
    // contrast is about 1.07, so the text turns black.
    QColor textoDaCelula(const Linha& l, int coluna) const {
        const QColor proprio = l.frenteCelula.value(coluna, l.frente);
        if (proprio.isValid())
            return proprio;
        const QColor fundo = l.fundoCelula.value(coluna, l.fundo);
        if (fundo.isValid() && ContrasteCores(fundo, textoPadrao) < ContrasteMinimo)
            return textoLegivel(fundo);
        return {};
    }

    // A table has no child rows, hence 0 under a valid parent. Reporting publicadas and not
    // linhas.size() is what hides the waiting rows from the view.
    int rowCount(const QModelIndex& pai = {}) const override { return pai.isValid() ? 0 : publicadas; }
    int columnCount(const QModelIndex& pai = {}) const override {
        return pai.isValid() ? 0 : static_cast<int>(colunas.size());
    }

    Qt::ItemFlags flags(const QModelIndex& i) const override {
        return i.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    QVariant data(const QModelIndex& i, int papel) const override {
        // Rows waiting for publication are refused here even though they are already stored.
        if (!i.isValid() || i.row() >= publicadas || i.column() >= columnCount())
            return {};
        const Linha& l = linhas[i.row()];
        switch (papel) {
        case Qt::DisplayRole:
            return l.textos.value(i.column());
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(alinhamentoQt(colunas[i.column()].alinhamento, l.textos.value(i.column())));
        case Qt::BackgroundRole: {
            const QColor c = l.fundoCelula.value(i.column(), l.fundo);
            return c.isValid() ? QVariant(c) : QVariant();
        }
        case Qt::ForegroundRole: {
            const QColor c = textoDaCelula(l, i.column());
            return c.isValid() ? QVariant(c) : QVariant();
        }
        case Qt::FontRole:
            return l.negrito ? QVariant(fonteNegrito) : QVariant();
        default:
            return {};
        }
    }

    QVariant headerData(int secao, Qt::Orientation o, int papel) const override {
        if (o != Qt::Horizontal || secao < 0 || secao >= columnCount())
            return {};
        if (papel == Qt::DisplayRole)
            return colunas[secao].titulo;
        if (papel == Qt::TextAlignmentRole)
            return QVariant::fromValue(alinhamentoQt(colunas[secao].alinhamento, QString()));
        // Titles have no cell text to look at, so a Geral column passes an empty string and its
        // title goes to the left.
        return {};
    }

    static Qt::Alignment alinhamentoQt(Alinhamento a, const QString& texto) {
        switch (a) {
        case Alinhamento::Esquerda:
            return Qt::AlignLeft | Qt::AlignVCenter;
        case Alinhamento::Centro:
            return Qt::AlignCenter;
        case Alinhamento::Direita:
            return Qt::AlignRight | Qt::AlignVCenter;
        case Alinhamento::Geral:
            break;
        }
        // Geral aligns cell by cell: a text that reads as a Brazilian number goes right, anything
        // else left, so one column can show both.
        return (!texto.isEmpty() && numeroPtBr(texto) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }

    // Gives a new row its full set of blank texts, which keeps textos as long as colunas.
    Linha linhaVazia() const {
        Linha l;
        l.textos.resize(static_cast<qsizetype>(colunas.size()));
        return l;
    }

    void mudouLinha(int r) {
        // Without columns there is no last cell to name, and a waiting row is unknown to the view,
        // so neither is signalled.
        if (r < publicadas && !colunas.empty())
            emit dataChanged(index(r, 0), index(r, columnCount() - 1));
    }
    void mudouCelula(int r, int c) {
        if (r < publicadas)
            emit dataChanged(index(r, c), index(r, c));
    }

    // Adds or drops columns at the right end. Rows still waiting are resized too, otherwise they
    // would be published with the wrong number of texts.
    void defineColunas(int n) {
        const int atual = columnCount();
        if (n > atual) {
            beginInsertColumns({}, atual, n - 1);
            colunas.resize(n);
            for (Linha& l : linhas)
                l.textos.resize(n);
            endInsertColumns();
        } else if (n < atual) {
            beginRemoveColumns({}, n, atual - 1);
            colunas.resize(n);
            for (Linha& l : linhas) {
                l.textos.resize(n);
                // Cell colours are keyed by column number; left behind, they would show up again
                // on a new column that later takes the same number.
                for (int c = n; c < atual; ++c) {
                    l.fundoCelula.remove(c);
                    l.frenteCelula.remove(c);
                }
            }
            endRemoveColumns();
        }
    }

    // Rows past the announced ones are announced now.
    void publica() {
        const int total = static_cast<int>(linhas.size());
        if (total > publicadas) {
            // publicadas changes between the two calls because beginInsertRows expects rowCount to
            // still give the old count.
            beginInsertRows({}, publicadas, total - 1);
            publicadas = total;
            endInsertRows();
        }
    }

    void adiciona(Linha l) {
        linhas.push_back(std::move(l));
        if (nivelPreenchimento == 0)
            publica();
    }

    // A row the view never heard of is erased without signals; announcing it would make the view
    // drop a row it doesn't have.
    void remove(int r) {
        if (r < publicadas) {
            beginRemoveRows({}, r, r);
            linhas.erase(linhas.begin() + r);
            --publicadas;
            endRemoveRows();
        } else {
            linhas.erase(linhas.begin() + r);
        }
    }

    // Keeps the first n rows. With 5 published and 3 waiting rows, trunca(4) announces the removal
    // of row 4 alone but erases rows 4 to 7, as the waiting ones were never announced.
    void trunca(int n) {
        if (n >= static_cast<int>(linhas.size()))
            return;
        if (n < publicadas) {
            beginRemoveRows({}, n, publicadas - 1);
            linhas.resize(n);
            publicadas = n;
            endRemoveRows();
        } else {
            linhas.resize(n);
        }
    }

    // Sorts in three stages: read the column and settle its kind, sort a list of row numbers, then
    // move the rows and the view's persistent indexes to their new places.
    void ordena(int coluna, Qt::SortOrder ordem) {
        if (coluna < 0 || coluna >= columnCount() || linhas.size() < 2)
            return;
        // The waiting rows take part in the sort, so the view must know them first; it also
        // guarantees that each persistent index finds its row in posicaoNova.
        publica();
        enum class Tipo { Numero, Data, Texto } tipo = Tipo::Numero;
        // The kind is the column's, not the pair's: comparing one pair as
        // numbers and another as text would give no consistent order.
        std::vector<long double> numeros(linhas.size());
        std::vector<qint64> datas(linhas.size());
        bool todasNumero = true, todasData = true;
        for (size_t i = 0; i < linhas.size(); ++i) {
            const QString& t = linhas[i].textos[coluna];
            // Blank cells have no say in the kind of the column, so a few gaps don't turn numbers
            // into text.
            if (t.trimmed().isEmpty())
                continue;
            // After the first cell that fails, this reading is given up for the rest of the
            // column.
            if (todasNumero) {
                if (const auto n = numeroPtBr(t))
                    numeros[i] = *n;
                else
                    todasNumero = false;
            }
            if (todasData) {
                if (const auto d = chaveData(t))
                    datas[i] = *d;
                else
                    todasData = false;
            }
        }
        // Numbers are preferred over dates, and a single cell that fits neither makes the whole
        // column sort as text: "10", "9" and "n/d" are then compared as strings.
        tipo = todasNumero ? Tipo::Numero : todasData ? Tipo::Data : Tipo::Texto;

        QCollator colacao(localeBrasil());
        // Text follows the Brazilian alphabet order with upper and lower case treated alike.
        colacao.setCaseSensitivity(Qt::CaseInsensitive);
        auto vazia = [&](size_t i) { return linhas[i].textos[coluna].trimmed().isEmpty(); };
        auto menor = [&](size_t a, size_t b) {
            const bool va = vazia(a), vb = vazia(b);
            // Blanks sort before any value and are equal among themselves. This must come before
            // the switch, as their slots in numeros and datas hold 0 and would otherwise mix with
            // real zeros.
            if (va || vb)
                return va && !vb;
            switch (tipo) {
            case Tipo::Numero:
                return numeros[a] < numeros[b];
            case Tipo::Data:
                return datas[a] < datas[b];
            case Tipo::Texto:
                break;
            }
            return colacao.compare(linhas[a].textos[coluna], linhas[b].textos[coluna]) < 0;
        };
        // Sorting row numbers leaves linhas, numeros and datas untouched, so menor can look all
        // three up by the original row.
        std::vector<size_t> ordemNova(linhas.size());
        std::iota(ordemNova.begin(), ordemNova.end(), size_t{0});
        // Descending swaps the arguments instead of reversing the result, so equal rows keep their
        // previous order both ways. Sorting by one column and then another thus keeps the first
        // order within equal values.
        if (ordem == Qt::AscendingOrder)
            std::stable_sort(ordemNova.begin(), ordemNova.end(), menor);
        else
            std::stable_sort(ordemNova.begin(), ordemNova.end(), [&](size_t a, size_t b) { return menor(b, a); });

        // Must go out before any row moves: on this signal views save their selection and current
        // cell as persistent indexes, which are remapped below.
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        std::vector<int> posicaoNova(linhas.size());
        std::vector<Linha> reordenadas;
        reordenadas.reserve(linhas.size());
        for (size_t novo = 0; novo < ordemNova.size(); ++novo) {
            // The inverse of ordemNova, from old row to new. If ordemNova is {2, 0, 1}, old row 2
            // goes to 0, old row 0 to 1 and old row 1 to 2.
            posicaoNova[ordemNova[novo]] = static_cast<int>(novo);
            // Each old row appears once in ordemNova, so it is moved out once. From here on menor
            // must not be called, since linhas holds emptied rows.
            reordenadas.push_back(std::move(linhas[ordemNova[novo]]));
        }
        linhas = std::move(reordenadas);
        // Selection and current cell stay with their data and not with the old position on screen.
        const QModelIndexList antigos = persistentIndexList();
        QModelIndexList novos;
        novos.reserve(antigos.size());
        for (const QModelIndex& i : antigos)
            novos.append(index(posicaoNova[i.row()], i.column()));
        changePersistentIndexList(antigos, novos);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }
};

// The model is a child of the grid and dies with it. The bold font and default text colour are
// copied from the grid because the model answers for both.
Grade::Grade(QWidget* pai) : QTableView(pai), modelo_(new ModeloGrade(this)) {
    setModel(modelo_);
    modelo_->fonteNegrito = font();
    modelo_->fonteNegrito.setBold(true);
    modelo_->textoPadrao = palette().color(QPalette::Text);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    // A fixed row height spares measuring every row while thousands are added.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    // Clicks are routed to cliqueNoCabecalho, not to the view's own sorting, so that they can be
    // ignored during a copy or a filling.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &Grade::cliqueNoCabecalho);
}

Grade::~Grade() = default;

int Grade::larguraDoTexto(const QString& texto) const {
    // The header's margins, so that the padded caption fits as it was meant.
    return horizontalHeader()->fontMetrics().horizontalAdvance(texto) + 12;
}

// Sets columns from a text such as "<Nome      |>Valor": fields split at '|', a first character of
// '<', '^' or '>' giving left, centre or right, and anything from ';' on dropped. Existing rows
// stay and are cut or padded to the new column count. An empty text still gives one column.
void Grade::defineFormato(const QString& formato) {
    QString colunasTexto = formato;
    const qsizetype pontoVirgula = colunasTexto.indexOf(u';');
    if (pontoVirgula >= 0)
        colunasTexto.truncate(pontoVirgula);
    const QStringList campos = colunasTexto.split(u'|');
    modelo_->defineColunas(static_cast<int>(campos.size()));
    for (int c = 0; c < campos.size(); ++c) {
        QString campo = campos[c];
        Alinhamento a = Alinhamento::Geral;
        if (campo.startsWith(u'<'))
            a = Alinhamento::Esquerda;
        else if (campo.startsWith(u'^'))
            a = Alinhamento::Centro;
        else if (campo.startsWith(u'>'))
            a = Alinhamento::Direita;
        if (a != Alinhamento::Geral)
            campo.remove(0, 1);
        // The title is stored trimmed, but the width below is measured on the untrimmed field, so
        // trailing blanks are how a format asks for a wider column.
        modelo_->colunas[c] = Coluna{campo.trimmed(), a};
        setColumnHidden(c, false);
        setColumnWidth(c, campo.isEmpty() ? horizontalHeader()->defaultSectionSize() : larguraDoTexto(campo));
    }
    emit modelo_->headerDataChanged(Qt::Horizontal, 0, colunas() - 1);
    // The cells' alignment may have changed with the columns', so the published rows are painted
    // again.
    if (modelo_->publicadas > 0)
        emit modelo_->dataChanged(modelo_->index(0, 0), modelo_->index(modelo_->publicadas - 1, colunas() - 1));
}

int Grade::colunas() const {
    return modelo_->columnCount();
}

void Grade::defineColunas(int quantas) {
    modelo_->defineColunas(std::max(0, quantas));
}

// Widens visible columns to fit title and contents. Zero or less means no limit on the rows
// measured; rows not yet published are not seen, as the count comes from the model's rowCount.
void Grade::ajustaColunasAoConteudo(int linhasMaximas) {
    const int linhas = linhasMaximas > 0 ? std::min(model()->rowCount(), linhasMaximas) : model()->rowCount();
    // A cell is painted in its column less the grid line: a text exactly as
    // wide as the column would be cut by one pixel and elided.
    const int linhaDaGrade = showGrid() ? 1 : 0;
    for (int c = 0; c < colunas(); ++c) {
        if (isColumnHidden(c))
            continue;
        int precisa = horizontalHeader()->fontMetrics().horizontalAdvance(texto(0, c).trimmed()) + 12;
        for (int r = 0; r < linhas; ++r) {
            const QModelIndex i = model()->index(r, c);
            // Blank cells can't widen a column, so the costly size hint is skipped for them.
            if (!model()->data(i, Qt::DisplayRole).toString().isEmpty())
                precisa = std::max(precisa, sizeHintForIndex(i).width() + linhaDaGrade);
        }
        if (precisa > columnWidth(c))
            setColumnWidth(c, precisa);
    }
}

// Answers 0 for a hidden or nonexistent column; colunaOculta relies on this, so a column number
// out of range also counts as hidden.
int Grade::largura(int coluna) const {
    if (coluna < 0 || coluna >= colunas() || isColumnHidden(coluna))
        return 0;
    return columnWidth(coluna);
}

// Zero or a negative width hides the column, and a positive one shows it again.
void Grade::defineLargura(int coluna, int pixels) {
    if (coluna < 0 || coluna >= colunas())
        return;
    if (pixels <= 0) {
        setColumnHidden(coluna, true);
    } else {
        setColumnHidden(coluna, false);
        setColumnWidth(coluna, pixels);
    }
}

bool Grade::colunaOculta(int coluna) const {
    return largura(coluna) == 0;
}

Alinhamento Grade::alinhamento(int coluna) const {
    if (coluna < 0 || coluna >= colunas())
        return Alinhamento::Geral;
    return modelo_->colunas[coluna].alinhamento;
}

void Grade::defineAlinhamento(int coluna, Alinhamento a) {
    if (coluna < 0 || coluna >= colunas())
        return;
    modelo_->colunas[coluna].alinhamento = a;
    emit modelo_->headerDataChanged(Qt::Horizontal, coluna, coluna);
    if (modelo_->publicadas > 0)
        emit modelo_->dataChanged(modelo_->index(0, coluna), modelo_->index(modelo_->publicadas - 1, coluna));
}

// Counts the title row and the rows still waiting for publication, so an empty grid has 1 row.
int Grade::linhas() const {
    return static_cast<int>(modelo_->linhas.size()) + 1;
}

void Grade::defineLinhas(int quantas) {
    // quantas includes the title row, which can't be removed: 5 asks for 4 data rows, and 1, 0 or
    // less for none.
    const int dados = std::max(quantas, 1) - 1;
    modelo_->trunca(dados);
    while (static_cast<int>(modelo_->linhas.size()) < dados)
        modelo_->adiciona(modelo_->linhaVazia());
}

// Fields beyond the last column are dropped and missing ones stay blank. Returns the new row's
// number, valid for texto and the colour setters even during a filling; the first row of an empty
// grid is 1.
int Grade::adicionaLinha(const QStringList& campos) {
    Linha l = modelo_->linhaVazia();
    for (int c = 0; c < std::min<qsizetype>(campos.size(), l.textos.size()); ++c)
        l.textos[c] = campos[c];
    modelo_->adiciona(std::move(l));
    return linhas() - 1;
}

int Grade::adicionaItem(const QString& camposSeparadosPorTab) {
    return adicionaLinha(camposSeparadosPorTab.split(u'\t'));
}

void Grade::removeLinha(int linha) {
    if (linha >= 1 && linha < linhas())
        modelo_->remove(linha - 1);
}

QString Grade::texto(int linha, int coluna) const {
    if (coluna < 0 || coluna >= colunas() || linha < 0 || linha >= linhas())
        return {};
    if (linha == 0)
        return modelo_->colunas[coluna].titulo;
    return modelo_->linhas[linha - 1].textos[coluna];
}

void Grade::defineTexto(int linha, int coluna, const QString& texto) {
    if (coluna < 0 || coluna >= colunas() || linha < 0 || linha >= linhas())
        return;
    if (linha == 0) {
        modelo_->colunas[coluna].titulo = texto;
        emit modelo_->headerDataChanged(Qt::Horizontal, coluna, coluna);
        return;
    }
    modelo_->linhas[linha - 1].textos[coluna] = texto;
    modelo_->mudouCelula(linha - 1, coluna);
}

void Grade::defineCorFundoLinha(int linha, const QColor& cor) {
    if (linha < 1 || linha >= linhas())
        return;
    Linha& l = modelo_->linhas[linha - 1];
    l.fundo = cor;
    // A row colour replaces the colours of its single cells, so to have both, colour the row first
    // and the cells after it.
    l.fundoCelula.clear();
    modelo_->mudouLinha(linha - 1);
}

void Grade::defineCorFrenteLinha(int linha, const QColor& cor) {
    if (linha < 1 || linha >= linhas())
        return;
    Linha& l = modelo_->linhas[linha - 1];
    l.frente = cor;
    // As with the background, cell colours set earlier give way to the row's.
    l.frenteCelula.clear();
    modelo_->mudouLinha(linha - 1);
}

void Grade::defineCorFundo(int linha, int coluna, const QColor& cor) {
    if (linha < 1 || linha >= linhas() || coluna < 0 || coluna >= colunas())
        return;
    modelo_->linhas[linha - 1].fundoCelula.insert(coluna, cor);
    modelo_->mudouCelula(linha - 1, coluna);
}

void Grade::defineCorFrente(int linha, int coluna, const QColor& cor) {
    if (linha < 1 || linha >= linhas() || coluna < 0 || coluna >= colunas())
        return;
    modelo_->linhas[linha - 1].frenteCelula.insert(coluna, cor);
    modelo_->mudouCelula(linha - 1, coluna);
}

void Grade::defineNegritoLinha(int linha, bool negrito) {
    if (linha < 1 || linha >= linhas())
        return;
    modelo_->linhas[linha - 1].negrito = negrito;
    modelo_->mudouLinha(linha - 1);
}

QColor Grade::corFundoLinha(int linha) const {
    return linha >= 1 && linha < linhas() ? modelo_->linhas[linha - 1].fundo : QColor();
}

QColor Grade::corFrenteLinha(int linha) const {
    return linha >= 1 && linha < linhas() ? modelo_->linhas[linha - 1].frente : QColor();
}

QColor Grade::corFundo(int linha, int coluna) const {
    if (linha < 1 || linha >= linhas())
        return {};
    const Linha& l = modelo_->linhas[linha - 1];
    return l.fundoCelula.value(coluna, l.fundo);
}

QColor Grade::corFrente(int linha, int coluna) const {
    if (linha < 1 || linha >= linhas())
        return {};
    const Linha& l = modelo_->linhas[linha - 1];
    return l.frenteCelula.value(coluna, l.frente);
}

bool Grade::negritoLinha(int linha) const {
    return linha >= 1 && linha < linhas() && modelo_->linhas[linha - 1].negrito;
}

int Grade::linhaCorrente() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : -1;
}

int Grade::colunaCorrente() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : -1;
}

void Grade::defineLinhaCorrente(int linha) {
    // index() gives an invalid index for a row not yet announced, so waiting rows are published
    // first, even in the middle of a filling.
    modelo_->publica();
    if (linha < 1 || linha >= linhas()) {
        setCurrentIndex({});
        return;
    }
    // Keeps the current column when the row changes; with no current cell, -1 becomes column 0.
    const int coluna = std::max(colunaCorrente(), 0);
    setCurrentIndex(modelo_->index(linha - 1, std::min(coluna, std::max(colunas() - 1, 0))));
}

int Grade::linhaEm(const QPoint& pontoNaArea) const {
    const int r = rowAt(pontoNaArea.y());
    return r < 0 ? -1 : r + 1;
}

void Grade::ordena(int coluna, Qt::SortOrder ordem) {
    modelo_->ordena(coluna, ordem);
    colunaOrdenada_ = coluna;
    ordemAtual_ = ordem;
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(coluna, ordem);
}

// The first click on a column sorts it ascending and the next ones alternate. The block covers
// clicks only: ordena called from code still sorts.
void Grade::cliqueNoCabecalho(int coluna) {
    if (bloqueiosOrdenacao_ > 0 || preenchendo())
        return;
    const Qt::SortOrder ordem =
        coluna == colunaOrdenada_ && ordemAtual_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    ordena(coluna, ordem);
}

// Calls nest: only the outermost one stops painting, and each needs its own terminaPreenchimento
// before the grid paints again.
void Grade::comecaPreenchimento() {
    if (modelo_->nivelPreenchimento++ == 0)
        setUpdatesEnabled(false);
}

void Grade::terminaPreenchimento() {
    // A surplus call is ignored; letting the count go negative would stop adiciona from publishing
    // new rows.
    if (modelo_->nivelPreenchimento == 0)
        return;
    if (--modelo_->nivelPreenchimento == 0) {
        // Publishing has to come before the column fit, which measures only rows the view knows.
        modelo_->publica();
        // The widths of the padded captions fit the usual content; a date, a
        // name or a UUID longer than that widens its column (never narrows
        // it). The first rows tell enough and keep a large fill fast.
        ajustaColunasAoConteudo(200);
        setUpdatesEnabled(true);
    }
}

bool Grade::preenchendo() const {
    return modelo_->nivelPreenchimento > 0;
}

void Grade::bloqueiaOrdenacao(bool bloqueia) {
    // A count and not a flag, so overlapping holds each need their release; it stops at 0, so an
    // extra release can't cancel a later hold.
    bloqueiosOrdenacao_ = std::max(0, bloqueiosOrdenacao_ + (bloqueia ? 1 : -1));
}

namespace {
// Yielding after every cell would spend more time in the event loop than in
// the copy; a few hundred cells keep the window just as responsive.
constexpr int celulasPorCessao = 256;

// Holds header sorting off for its lifetime, so the hold is released however the scope is left.
// The grid must outlive it.
class SemOrdenacao {
public:
    explicit SemOrdenacao(Grade& g) : g_(g) { g_.bloqueiaOrdenacao(true); }
    ~SemOrdenacao() { g_.bloqueiaOrdenacao(false); }

private:
    Grade& g_;
};
} // namespace

QString TextoGrid(Grade& grade) {
    // The loop yields, and a click on a header then must not reorder the rows
    // half-way through the copy.
    SemOrdenacao semOrdenacao(grade);
    // The visible columns are picked once, before the loop first yields, so every line has the
    // same fields even if a column is hidden meanwhile.
    QList<int> visiveis;
    for (int c = 0; c < grade.colunas(); ++c)
        if (!grade.colunaOculta(c))
            visiveis.append(c);
    QString texto;
    int celulas = 0;
    for (int l = 0; l < grade.linhas(); ++l) {
        for (int c : visiveis) {
            QString celula = grade.texto(l, c);
            // A tab or line break inside a cell would be read as a new field or line when pasted,
            // so each becomes a blank.
            celula.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
            texto += celula;
            // The tab follows every cell, the last included: a two-column line is "a", tab, "b",
            // tab, then CR LF.
            texto += u'\t';
            if (++celulas % celulasPorCessao == 0)
                CedeInterface();
        }
        texto += QStringLiteral("\r\n");
    }
    return texto;
}

void CopiaGrid(Grade& grade) {
    dialogos().copiaTexto(TextoGrid(grade));
    MsgInformacao(QStringLiteral("Os dados foram copiados para memória!"));
}

void LimpaGrid(Grade& grade) {
    // Going down to the title row first throws away the old rows with their colours; asking for 2
    // at once would keep the first data row as it was. The grid ends with one blank row.
    grade.defineLinhas(1);
    grade.defineLinhas(2);
    grade.viewport()->update();
}

// Adds up what can be read: blank cells are skipped, while an unreadable one is left out of the
// sum and turns ok false. A column out of range also gives false. Starts at row 1 to pass over the
// title.
Dinheiro SomaColunaGrid(const Grade& grade, int coluna, bool* ok) {
    bool tudoLido = coluna >= 0 && coluna < grade.colunas();
    Dinheiro soma;
    if (tudoLido) {
        for (int l = 1; l < grade.linhas(); ++l) {
            const QString t = grade.texto(l, coluna);
            if (t.trimmed().isEmpty())
                continue;
            if (const auto v = Dinheiro::dePtBr(t))
                soma += *v;
            else
                tudoLido = false;
        }
    }
    if (ok)
        *ok = tudoLido;
    return soma;
}

// Gives no sign of cells left out; a caller that must know uses SomaColunaGrid with ok.
double SomaColunaGridDouble(const Grade& grade, int coluna) {
    return SomaColunaGrid(grade, coluna).paraDouble();
}

} // namespace tarimo

namespace tarimo {

void Grade::changeEvent(QEvent* evento) {
    if (evento->type() == QEvent::PaletteChange) {
        // Automatic text colours depend on this copy, so it is renewed and the published cells
        // repainted when the theme changes.
        modelo_->textoPadrao = palette().color(QPalette::Text);
        if (modelo_->publicadas > 0 && colunas() > 0)
            emit modelo_->dataChanged(modelo_->index(0, 0), modelo_->index(modelo_->publicadas - 1, colunas() - 1));
    }
    QTableView::changeEvent(evento);
}

// Chooses a wanted colour and a fallback, and returns the fallback when the wanted one would not
// show on the grid. The fallback matters for the colours taken from the palette, which vary with
// the theme; where both are the same fixed colour the test doesn't alter the result.
QColor Grade::corDestaque(Destaque destaque) const {
    const QPalette& p = palette();
    QColor pedida, alternativa;
    switch (destaque) {
    case Destaque::Pendencia:
        pedida = alternativa = QColor(255, 0, 0);
        break;
    case Destaque::Cancelado:
        pedida = alternativa = QColor(128, 128, 128);
        break;
    case Destaque::Atencao:
        pedida = alternativa = QColor(255, 255, 0);
        break;
    case Destaque::Claro:
        pedida = p.color(QPalette::Light);
        alternativa = QColor(0xDC, 0xD6, 0xF5); // a light lavender, not the grid's white
        break;
    case Destaque::SelecaoAtiva:
        pedida = p.color(QPalette::Active, QPalette::Highlight);
        alternativa = QColor(0x99, 0xC2, 0xEB);
        break;
    case Destaque::DicaFundo:
        pedida = p.color(QPalette::ToolTipBase);
        alternativa = QColor(255, 255, 192);
        break;
    case Destaque::LegendaInativa:
        pedida = p.color(QPalette::Inactive, QPalette::WindowText);
        alternativa = QColor(0xFF, 0xB0, 0x60); // an orange warning bar
        break;
    case Destaque::Confirmado:
        pedida = alternativa = QColor(128, 255, 128);
        break;
    case Destaque::Total:
        pedida = alternativa = QColor(255, 255, 192);
        break;
    case Destaque::DocumentoInvalido:
        pedida = alternativa = QColor(0xFF, 0xC0, 0xC0);
        break;
    case Destaque::ColunasCentral:
        pedida = alternativa = QColor(0xC0, 0xFF, 0xC0);
        break;
    }
    return destaqueVisivel(pedida) ? pedida : alternativa;
}

bool Grade::destaqueVisivel(const QColor& c) const {
    // The colour must stand out from the grid's base, and not be the grid's
    // own text colour (a bar of it reads as a blot, not as a highlight). The
    // text on it is black or white, whichever reads (see textoDaCelula).
    const QColor base = palette().color(QPalette::Base), texto = palette().color(QPalette::Text);
    // The 1.1 limit asks only for a visible difference, not for readability: the lavender fallback
    // reaches about 1.4 on white, while a Light colour equal to the base gives 1.0 and is refused.
    // rgb() leaves transparency out of the comparison.
    return c.isValid() && ContrasteCores(c, base) >= 1.1 && c.rgb() != texto.rgb();
}

// Lets a caller use its own colour, with the highlight's colour standing in when that one is
// invalid or would not show.
QColor Grade::corVisivel(const QColor& pedida, Destaque destaque) const {
    return destaqueVisivel(pedida) ? pedida : corDestaque(destaque);
}

void Grade::defineDestaqueLinha(int linha, Destaque destaque) {
    // The row stores the resolved colour, not the Destaque, so corFundoLinha gives back a plain
    // colour.
    defineCorFundoLinha(linha, corDestaque(destaque));
}

void Grade::defineDestaque(int linha, int coluna, Destaque destaque) {
    defineCorFundo(linha, coluna, corDestaque(destaque));
}

// The text colour as painted: same rule as the model's, with the palette's text colour where the
// model leaves the choice to the view.
QColor Grade::corTextoMostrada(int linha, int coluna) const {
    if (linha < 1 || linha >= linhas() || coluna < 0 || coluna >= colunas())
        return palette().color(QPalette::Text);
    const QColor c = modelo_->textoDaCelula(modelo_->linhas[linha - 1], coluna);
    return c.isValid() ? c : palette().color(QPalette::Text);
}

} // namespace tarimo
