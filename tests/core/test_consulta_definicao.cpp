// The widget-free side of the search window: what makes a field a validity
// period, which input is refused before any statement runs, the filter and
// ordering built, the grid header and the row-limit placement per kind.
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "core/interface/DefinicaoConsulta.h"
#include "core/configuracao/Estado.h"
#include "core/interface/Pesquisas.h"
#include "support/BancoTeste.h"

// readable values in failure messages
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace tarimo;
using namespace tarimo::teste;

// A field counts as a date pair only when AND stands as a word of its own, in either case. The
// letters inside BANDEIRA, ANDAMENTO or LANDING_AND_X must not turn a plain column into a period.
TEST(ConsultaDefinicao, ParDeDatasSomenteComAPalavraAnd) {
    struct Caso {
        const char* expressao;
        bool par;
    };
    const Caso casos[] = {
        {"DT_INI_VIG AND DT_FIM_VIG", true},
        {"t.dt_ini and t.dt_fim", true},
        {"CD_BANDEIRA", false},
        {"DT_ANDAMENTO", false},
        {"LANDING_AND_X", false},
    };
    for (const Caso& c : casos) {
        // Every case uses Operador::Entre, so the expression alone decides the answer.
        CampoPesquisa campo{QStringLiteral("x"), QString::fromUtf8(c.expressao), Operador::Entre, {}};
        EXPECT_EQ(campo.parDeDatas(), c.par) << c.expressao;
    }
    // The same definition grows field by field and is asked again after each step, so each answer
    // can be tied to the field just added.
    DefinicaoConsulta d;
    d.campo(QStringLiteral("Bandeira"), QStringLiteral("CD_BANDEIRA"), QStringLiteral("="));
    EXPECT_FALSE(d.temParDeDatas());
    d.campo(QString(), QStringLiteral("DT_A AND DT_B"), QStringLiteral("BETWEEN")); // not offered
    EXPECT_FALSE(d.temParDeDatas());
    d.campo(QStringLiteral("Vigência"), QStringLiteral("DT_A AND DT_B"), QStringLiteral("BETWEEN"));
    EXPECT_TRUE(d.temParDeDatas());
    // Three fields were added, but the one with an empty caption is not offered.
    EXPECT_EQ(d.camposOferecidos().size(), 2);
}

// No database is opened here: MontaPesquisa judges the input from the definition alone.
TEST(ConsultaDefinicao, RecusasAntesDeQualquerInstrucao) {
    DefinicaoConsulta d;
    // The order of these calls fixes the indexes used below: 0 Nome, 1 Código, 2 Data, 3 Valor.
    // Index 5 in the table lies past the end and gives SemCampo.
    d.campo(QStringLiteral("Nome"), QStringLiteral("NM"), Operador::Like)
        .campo(QStringLiteral("Código"), QStringLiteral("CD"), Operador::Igual)
        .campo(QStringLiteral("Data"), QStringLiteral("DT"), Operador::Entre)
        .campo(QStringLiteral("Valor"), QStringLiteral("VLR"), Operador::EntreNumeros);
    struct Caso {
        int campo;
        const char* texto;
        bool cpfs;
        RecusaPesquisa recusa;
    };
    // The three-letter minimum belongs to Like: "AN" is refused on field 0 for its length, but on
    // field 1 for not being a number, where even "7" passes. Blanks alone count as empty.
    const Caso casos[] = {
        {0, "", false, RecusaPesquisa::TextoVazio},
        {0, "   ", false, RecusaPesquisa::TextoVazio},
        {0, "AN", false, RecusaPesquisa::PoucasLetras},
        {0, "ANA", false, RecusaPesquisa::Nenhuma},
        {0, "", true, RecusaPesquisa::Nenhuma}, // duplicated CPFs need no text
        {1, "12", false, RecusaPesquisa::Nenhuma},
        {1, "7", false, RecusaPesquisa::Nenhuma},
        {1, "AN", false, RecusaPesquisa::NaoNumerico},
        {1, "12A", false, RecusaPesquisa::NaoNumerico},
        {1, "1; DROP TABLE X", false, RecusaPesquisa::NaoNumerico},
        {5, "ABC", false, RecusaPesquisa::SemCampo},
    };
    for (const Caso& c : casos) {
        EntradaPesquisa e;
        e.campo = c.campo;
        e.texto = QString::fromUtf8(c.texto);
        e.cpfsDuplicados = c.cpfs;
        EXPECT_EQ(MontaPesquisa(d, e, true).recusa, c.recusa) << c.campo << " '" << c.texto << "'";
    }
    // 31 February has the right shape but is no real day. The second date is valid, so the refusal
    // can only come from the first.
    EntradaPesquisa datas;
    datas.campo = 2;
    datas.data1 = QStringLiteral("31/02/2024");
    datas.data2 = QStringLiteral("01/03/2024");
    EXPECT_EQ(MontaPesquisa(d, datas, true).recusa, RecusaPesquisa::DataInvalida);
    // Two commas cannot be read as one number. The second value stays unset, which alone would
    // count as 0.
    EntradaPesquisa valores;
    valores.campo = 3;
    valores.valor1 = QStringLiteral("1,2,3");
    EXPECT_EQ(MontaPesquisa(d, valores, true).recusa, RecusaPesquisa::ValorInvalido);
}

// Each condition is wrapped in brackets and joined with AND, and the parameters must stand in the
// order of their question marks, since binding goes by position.
TEST(ConsultaDefinicao, FiltroLigaTodosOsValoresDigitados) {
    DefinicaoConsulta d;
    d.criterio = QStringLiteral("CD_EMP = ? OR CD_EMP = 0");
    d.parametrosCriterio << 1;
    d.campo(QStringLiteral("Nome"), QStringLiteral("NM"), Operador::Like, QStringLiteral("NM, CD"))
        .campo(QStringLiteral("Vigência"), QStringLiteral("DT_INI AND DT_FIM"), Operador::Entre)
        .campo(QStringLiteral("Valor"), QStringLiteral("VLR"), Operador::EntreNumeros);

    // The field index is left at its default, which selects the first field, as the expected NM
    // LIKE shows.
    EntradaPesquisa e;
    // The quote would end a literal if it were pasted into the statement. The typed "%" is kept
    // and iniciandoCom appends another, hence the doubled one expected below.
    e.texto = QStringLiteral("O'BRIEN%");
    e.iniciandoCom = true;
    // Combining adds the filled value range to the chosen Nome field. Vigência has no date here
    // and so adds no condition.
    e.combinar = true;
    e.valor1 = QStringLiteral("1.234,50");
    e.valor2 = QString(); // an empty value box counts as 0
    const PesquisaMontada m = MontaPesquisa(d, e, false);
    ASSERT_TRUE(m.ok());
    // the fixed condition keeps its OR to itself; nothing typed is in the text
    EXPECT_EQ(m.filtro.condicao, QStringLiteral("(CD_EMP = ? OR CD_EMP = 0) AND (NM LIKE ?) AND (VLR BETWEEN "
                                                "CAST(? AS DECIMAL(28,8)) AND CAST(? AS DECIMAL(28,8)))"));
    // In order: the criterion's 1, the name, "1.234,50" as "1234.50", and the empty box as "0".
    // The amounts travel as text and are cast to DECIMAL by the database, so no binary rounding
    // comes in.
    EXPECT_EQ(m.filtro.parametros,
              (QVariantList{1, QStringLiteral("O'BRIEN%%"), QStringLiteral("1234.50"), QStringLiteral("0")}));
    EXPECT_EQ(m.filtro.ordenacao, QStringLiteral("NM, CD"));

    // With a date pair the roles are reversed: the typed date is the value and the two columns are
    // its bounds. One placeholder is enough, so the second date stays empty.
    EntradaPesquisa periodo;
    periodo.campo = 1;
    periodo.data1 = QStringLiteral("15/03/2024");
    const PesquisaMontada p = MontaPesquisa(d, periodo, true);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.filtro.condicao, QStringLiteral("(CD_EMP = ? OR CD_EMP = 0) AND (? BETWEEN DT_INI AND DT_FIM)"));
    // Index 0 holds the criterion's value, so the typed date is at 1.
    EXPECT_EQ(p.filtro.parametros.value(1).toDate(), QDate(2024, 3, 15));
}

TEST(ConsultaDefinicao, DocumentoReescritoExcetoEmProdutos) {
    DefinicaoConsulta d = DefinicaoCliente();
    EntradaPesquisa e;
    e.campo = 2; // "CGC/CPF "
    e.texto = QStringLiteral("123.456.789-09");
    PesquisaMontada m = MontaPesquisa(d, e, true);
    ASSERT_TRUE(m.ok());
    // The dots go and the dash stays.
    EXPECT_EQ(m.textoReescrito, QStringLiteral("123456789-09"));
    // Only the end is compared because the preset's own criterion comes first. The two LIKEs find
    // a document stored with its dash or as bare digits.
    EXPECT_TRUE(m.filtro.condicao.endsWith(
        QStringLiteral("(CAST(CGC_CPF AS VARCHAR) LIKE ? OR CAST(CGC_CPF AS VARCHAR) LIKE ?)")));
    EXPECT_EQ(m.filtro.parametros.mid(1),
              (QVariantList{QStringLiteral("%123456789-09%"), QStringLiteral("%12345678909%")}));

    e.texto = QStringLiteral("12.345.678/0001-95");
    EXPECT_EQ(MontaPesquisa(d, e, true).textoReescrito, QStringLiteral("12345678/0001-95"));

    // Changing the title alone, on the same definition and field, must switch the rewriting off.
    d.titulo = TituloConsulta::Produtos; // a product code is never a document
    // Eleven digits are as long as a CPF, so length alone could mistake this code for a document.
    // One unchanged pattern is expected instead of two.
    e.texto = QStringLiteral("78912345678");
    m = MontaPesquisa(d, e, true);
    EXPECT_TRUE(m.textoReescrito.isEmpty());
    EXPECT_EQ(m.filtro.parametros.mid(1), (QVariantList{QStringLiteral("%78912345678%")}));
}

TEST(ConsultaDefinicao, CabecalhoDaGrade) {
    const QString cab = QStringLiteral("> Código(10),< Nome(3),Cidade(20)");
    // padded to the width plus one; one blank when already as long
    EXPECT_EQ(FormatoGrade(cab), QStringLiteral("> Código   |< Nome |Cidade") + QString(15, u' '));
    // Captions lose both the alignment mark and the width.
    EXPECT_EQ(LegendasCabecalho(cab), (QStringList{"Código", "Nome", "Cidade"}));
    const QList<ItemCabecalho> itens = ItensCabecalho(cab);
    ASSERT_EQ(itens.size(), 3);
    EXPECT_EQ(itens[0].marca, QStringLiteral(">"));
    // The parsed width is the written 20, without the extra blank that FormatoGrade adds.
    EXPECT_EQ(itens[2].largura, 20);
}

TEST(ConsultaDefinicao, LimiteDeLinhasConformeOTipoDeBanco) {
    // SQL Server accepts TOP only after DISTINCT, so the limit cannot simply be put in front of
    // the list.
    EXPECT_EQ(CamposComTop(QStringLiteral("DISTINCT A, B")), QStringLiteral("DISTINCT TOP 1000 A, B"));
    EXPECT_EQ(CamposComTop(QStringLiteral("A, B")), QStringLiteral("TOP 1000 A, B"));
    EXPECT_EQ(CamposDistintos(QStringLiteral("A, B")), QStringLiteral(" DISTINCT A, B"));
    // A list that already starts with DISTINCT, in any case, must not get a second one.
    EXPECT_EQ(CamposDistintos(QStringLiteral("distinct A")), QStringLiteral("distinct A"));

    const QString sqlServer =
        InstrucaoOutros(QStringLiteral("SQL SERVER"), QStringLiteral("T"), QStringLiteral("DISTINCT A, B"),
                        QStringLiteral("(A LIKE ?)"), QStringLiteral("B"));
    EXPECT_TRUE(sqlServer.startsWith(QStringLiteral("Select DISTINCT TOP 1000 A, B"), Qt::CaseInsensitive))
        << sqlServer.toStdString();
    const QString oracle = InstrucaoOutros(QStringLiteral("ORACLE"), QStringLiteral("T"), QStringLiteral("A"),
                                           QStringLiteral("(A LIKE ?)"), QStringLiteral("A"));
    // Oracle has no TOP, so the limit has to appear elsewhere in the statement. The check leaves
    // its form open and looks only for the number.
    EXPECT_FALSE(oracle.contains(QStringLiteral("TOP"), Qt::CaseInsensitive)) << oracle.toStdString();
    EXPECT_TRUE(oracle.contains(QStringLiteral("1000"))) << oracle.toStdString();
}

TEST(ConsultaDefinicao, ValoresDigitadosComoDecimalExato) {
    struct Caso {
        const char* texto;
        const char* decimal; // nullptr = refused
    };
    // A comma marks decimals. A dot before three digits groups thousands, so "1.234" is 1234,
    // while in "12.5" it is the decimal point. Empty input is 0, not a refusal.
    const Caso casos[] = {{"1.234,56", "1234.56"}, {"1234,5", "1234.5"}, {"1.234", "1234"},
                          {"12.5", "12.5"},        {"-3", "-3"},         {"", "0"},
                          {"1,2,3", nullptr},      {"12a", nullptr}};
    for (const Caso& c : casos) {
        const std::optional<QString> v = NumeroDigitado(QString::fromUtf8(c.texto));
        // value_or turns an unexpected refusal into a readable mismatch instead of reading an
        // empty optional.
        if (c.decimal)
            EXPECT_EQ(v.value_or(QStringLiteral("recusado")), QString::fromUtf8(c.decimal)) << c.texto;
        else
            EXPECT_FALSE(v.has_value()) << c.texto;
    }
}

// The commas inside the brackets and inside the quoted 'x,y' do not split, and the blanks around
// each item are dropped.
TEST(ConsultaDefinicao, ItensDivididosForaDeParentesesEAspas) {
    EXPECT_EQ(DivideItensSql(QStringLiteral("A, coalesce(B, 'x,y'), C AS D")),
              (QStringList{"A", "coalesce(B, 'x,y')", "C AS D"}));
}

// Every search field of every preset, as PostgreSQL runs it, on the central
// and on the store schema (the store connection serves PostgreSQL centrals).
TEST(ConsultaDefinicao, PresetsValidosNosDoisEsquemas) {
    estado().cdEmp = 1;
    const QList<DefinicaoConsulta> definicoes{
        DefinicaoMotoqueiro(1), DefinicaoOperador(), DefinicaoCliente(0, 1),
        DefinicaoFornecedor(1, false, QStringLiteral("PG_FORN.CD_FORN > ?"), {0})};
    // Both schemas run the same presets, so a column missing from either one makes exec() fail.
    for (Modelo modelo : {Modelo::Central, Modelo::Loja}) {
        BancoTeste banco(modelo, QStringLiteral("consulta_presets"));
        QSqlDatabase c = banco.abre(QStringLiteral("consulta_presets"));
        for (const DefinicaoConsulta& d : definicoes) {
            for (int i = 0; i < d.camposOferecidos().size(); ++i) {
                EntradaPesquisa e;
                e.campo = i;
                // Three letters satisfy the Like minimum. A preset field compared with "=" would
                // refuse this text as not numeric and stop the test at the ASSERT below.
                e.texto = QStringLiteral("ABC");
                const PesquisaMontada m = MontaPesquisa(d, e, true);
                ASSERT_TRUE(m.ok());
                QSqlQuery q(c);
                ASSERT_TRUE(q.prepare(InstrucaoPostgres(d.tabelas, d.campos, m.filtro.condicao, m.filtro.ordenacao)));
                // addBindValue fills the placeholders by position, so the list must keep the order
                // in which the condition was built.
                for (const QVariant& v : m.filtro.parametros)
                    q.addBindValue(v);
                // Only the execution matters; no rows are read or expected.
                EXPECT_TRUE(q.exec()) << d.titulo.toStdString() << " / "
                                      << d.camposOferecidos()[i].legenda.toStdString() << ": "
                                      << q.lastError().text().toStdString();
            }
        }
        // The queries are already out of scope here, so none still uses the connection, and the
        // next turn can open the same name again.
        c.close();
    }
}
