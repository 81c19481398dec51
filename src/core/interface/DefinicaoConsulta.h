#pragma once
// The definition of a search of the generic search window GLB_CONSULTA, and
// everything about it that needs no window: the statement, the filter built
// from what the user typed, the grid header and the marked-items list.
//
// A window that lets the user pick a record fills a DefinicaoConsulta and
// opens the window with it (see JanelaConsulta.h):
//
//   DefinicaoConsulta d;
//   d.titulo = QStringLiteral("Consulta motoqueiros");            // Cab_Frm
//   d.cabecalho = QStringLiteral("> Código(10),< Motoqueiro(53)"); // CAB_GRID
//   d.campos = QStringLiteral("CD_MOT, NM_MOT");                   // one column per header item
//   d.tabelas = QStringLiteral("GLB_MOTOQ");
//   d.criterio = QStringLiteral("CD_MOT > 0");                     // may be empty
//   d.campo(QStringLiteral("Motoqueiro"), QStringLiteral("NM_MOT"), Operador::Like);
//   d.colRet1 = 0;                                                 // value 1 = column 0
//   if (AbreConsulta(d)) ... estado().retornos[0] ...
//
// Everything here except the values of `parametrosCriterio` is program text:
// table, column, condition and ordering expressions are composed into SQL as
// they stand, so they must never carry anything typed by a user or read from a
// file or another database. Such values go into `criterio` as "?" placeholders
// with their values, in order, in `parametrosCriterio`. What the user types in
// the window is always bound.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>

namespace tarimo {

// How a search field compares what the user typed.
enum class Operador {
    Like,         // "LIKE": starts with ("Iniciando com") or contains the text
    Igual,        // "=": equal to the typed number
    Entre,        // "BETWEEN": between two dates (or a date inside a date pair)
    EntreNumeros, // "BETWEEN N": between two numbers
};

// "LIKE", "=", "BETWEEN", "BETWEEN N" (any case); std::nullopt for other text.
std::optional<Operador> OperadorDeTexto(const QString& texto);

struct CampoPesquisa {
    QString legenda;   // caption in "Pesquisar/Ordenar por:"; blank = not offered
    QString expressao; // field expression; "DT_INI AND DT_FIM" = a validity period
    Operador operador = Operador::Like;
    QString ordenacao; // ordering when this field is chosen; empty = the expression

    // A validity period: two date columns joined by the whole word AND. A
    // column whose name merely contains those letters (CD_BANDEIRA) is not one.
    bool parDeDatas() const;
    // The two columns of a validity period (empty when it is not one).
    QStringList colunasDoPar() const;
};

enum class TipoConsulta : qint16 {
    Simples = 0,           // pick one row
    Multipla = 1,          // mark several rows
    MultiplaMovimento = 2, // mark several rows, with the movement-kind box
};

// The movement kinds of mode 2 (box "Tipo:").
enum class TipoMovimento { Entrada = 0, Saida = 1, Todas = 2 };

// The definition of one search (the arguments of InicializaVariaveis_Pesq plus
// the search fields, the highlight column and the extra information label).
struct DefinicaoConsulta {
    QString titulo;                            // Cab_Frm: window caption; some captions switch on extra options
    QString cabecalho;                         // CAB_GRID: "> Código(10),< Nome(35),Cidade(20)"
    int colRet1 = 0;                           // Col_Ret1
    std::optional<int> colRet2;                // Col_Ret2 (none = only value 1 is returned)
    QString campos;                            // Campos: select list, one column per header item
    QString criterio;                          // Criterio: fixed condition, may hold "?"
    QVariantList parametrosCriterio;           // values of the placeholders of `criterio`
    TipoConsulta tipo = TipoConsulta::Simples; // Tp_Cons
    QString tabelas;                           // Tabelas: tables and joins
    QList<CampoPesquisa> camposPesquisa;
    // A column (not 0) whose cells holding a number of 0 or less are shown in red.
    int colunaDestaque = 0;
    // Text of the red label "Outras informaçoes de consulta" (blank = hidden).
    QString informacaoAdicional;

    // Adds a search field; returns the definition for chaining.
    DefinicaoConsulta& campo(const QString& legenda, const QString& expressao, Operador operador,
                             const QString& ordenacao = QString());
    // The same with the operator as text ("LIKE", "=", "BETWEEN", "BETWEEN N");
    // an unknown operator is a programming error and falls back to LIKE.
    DefinicaoConsulta& campo(const QString& legenda, const QString& expressao, const QString& operador,
                             const QString& ordenacao = QString());

    // The fields offered in the box: those with a caption, in order.
    QList<CampoPesquisa> camposOferecidos() const;
    // Does any offered field hold a validity period (single-date layout)?
    bool temParDeDatas() const;
    // Index among the offered fields of the last "BETWEEN N" field, -1 when none.
    int indiceEntreNumeros() const;
};

// Exact captions that switch on extra options of the window.
namespace TituloConsulta {
inline const QString ClientesConveniados = QStringLiteral("Consulta de clientes conveniados");
inline const QString Concorrente = QStringLiteral("Consulta Concorrente");
inline const QString Funcionarios = QStringLiteral("Consulta funcionários");
inline const QString Produtos = QStringLiteral("Consulta de produtos");
inline const QString ProdutosPreVencidos = QStringLiteral("Consulta de produtos pre vencidos");
} // namespace TituloConsulta

// ---------------------------------------------------------------------------
// Grid header. "> Código(10),< Nome(35)" gives the items {">", "Código", 10}.
struct ItemCabecalho {
    QString marca;                // "<", ">", "^" or empty
    QString legenda;              // caption without mark and blanks
    int largura = 0;              // characters
    QString textoAntesParenteses; // as written before "(" (mark and caption)
};
QList<ItemCabecalho> ItensCabecalho(const QString& cabecalho);
// The grid's format string: each item's text before "(" padded with blanks to
// its width plus one (one blank when already as long), joined by "|".
QString FormatoGrade(const QString& cabecalho);
// The captions shown in the header row after a search: each item without "(",
// ")", "<", ">", "^" and digits, trimmed.
QStringList LegendasCabecalho(const QString& cabecalho);

// ---------------------------------------------------------------------------
// What the user gave for one search.
struct EntradaPesquisa {
    int campo = 0; // index among the offered fields
    QString texto; // txt_Procura
    bool iniciandoCom = false;
    QString data1, data2;   // "dd/mm/yyyy" (MSK_DT1, MSK_DT2)
    QString valor1, valor2; // txtProcura2, txtProcura3 ("1.234,56" or "1234.56")
    bool combinar = false;  // value range added (only when a "BETWEEN N" field exists)
    bool somenteConveniadosAtivos = false;
    bool somenteConcorrentesAtivos = false;
    bool cpfsDuplicados = false;
    bool somenteKit = false;
    TipoMovimento movimento = TipoMovimento::Todas; // mode 2 only
    qint16 cdEmp = 1;                               // company of the duplicated-CPF condition
};

// The condition, its values and the ordering of a search.
struct FiltroPesquisa {
    QString condicao;
    QVariantList parametros;
    QString ordenacao;
};

// Why a search was not run, and the message the user gets.
enum class RecusaPesquisa {
    Nenhuma,
    TextoVazio,    // "Informe valores para pesquisa!" (inconsistency)
    PoucasLetras,  // "Informe no mínimo 3 letras para efetuar pesquisa!" (information)
    NaoNumerico,   // "=" on a number with a text that is not one (inconsistency)
    DataInvalida,  // a date box that holds no valid date
    ValorInvalido, // a value box that holds no number (inconsistency)
    SemCampo,      // the definition offers no search field
};
QString TextoRecusa(RecusaPesquisa recusa);

struct PesquisaMontada {
    RecusaPesquisa recusa = RecusaPesquisa::Nenhuma;
    // The text box rewritten as a CPF or CNPJ (empty when not rewritten).
    QString textoReescrito;
    FiltroPesquisa filtro;
    bool ok() const { return recusa == RecusaPesquisa::Nenhuma; }
};

// Builds the condition of one search from the definition and the input.
// `postgres`: the search runs on PostgreSQL, where LIKE needs a text operand
// (the field is cast to text, so a numeric code can be searched as text).
PesquisaMontada MontaPesquisa(const DefinicaoConsulta& definicao, const EntradaPesquisa& entrada, bool postgres);

// The typed text rewritten as "000000000-00" (11 digits) or
// "00000000/0000-00" (14 digits); empty for any other number of digits.
QString TextoDocumento(const QString& texto);

// A number typed in a value box ("1.234,56", "1234,56", "1.234", "1234.56",
// "-3"; empty = "0") as exact decimal text with a point ("1234.56");
// std::nullopt when it is not one. It is bound as text and cast to a decimal
// in the statement, so no binary rounding touches a money bound.
std::optional<QString> NumeroDigitado(const QString& texto);

// ---------------------------------------------------------------------------
// Statements. At most LimiteConsulta rows are listed.
inline constexpr int LimiteConsulta = 1000;

// The select list with its row limit for kinds that limit with TOP (a DISTINCT
// becomes "DISTINCT TOP 1000", anything else gets "TOP 1000 " in front).
QString CamposComTop(const QString& campos);
// The select list for PostgreSQL: " DISTINCT " in front unless it has one.
QString CamposDistintos(const QString& campos);

// The search statement for PostgreSQL: distinct rows of the select list, at
// most 1000, ordered. An ordering expression that is not one of the listed
// columns is still honoured: the rows are grouped by the listed columns and
// ordered by the least (or, descending, the greatest) value of the ordering
// expression in each group, which keeps DISTINCT's rows.
QString InstrucaoPostgres(const QString& tabelas, const QString& campos, const QString& condicao,
                          const QString& ordenacao);
// The search statement for another kind, with its row limit where the kind
// places it (TOP for SQL Server, MSDE and Access, FETCH FIRST elsewhere).
QString InstrucaoOutros(const QString& tipoBanco, const QString& tabelas, const QString& campos,
                        const QString& condicao, const QString& ordenacao);

// Splits a select list or an ordering at the commas outside parentheses and
// quotes; items trimmed.
QStringList DivideItensSql(const QString& texto);

// ---------------------------------------------------------------------------
// Marked items in the shared state (estado().itensMarcados): 7 rows (0 to 6),
// one column per marked item (1 to n; column 0 unused), or the one cell (0, 0)
// holding 0 when nothing was confirmed.
void LimpaItensMarcados();                // the one-cell list holding 0
bool NadaMarcado();                       // the one-cell list, or empty
int QuantidadeMarcada();                  // n
QString ItemMarcado(int linha, int item); // row 0-6, item 1-n; "" outside

} // namespace tarimo
