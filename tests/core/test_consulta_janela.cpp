// GLB_CONSULTA driven through its controls on a real PostgreSQL central
// database. With a PostgreSQL central the window searches through the store
// connection of the current branch, so each test points that branch's data
// source at its own database.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/interface/Grade.h"
#include "core/interface/JanelaConsulta.h"
#include "core/interface/Pesquisas.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

// readable values in failure messages
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Written out in full so that a change in the wording shown to the user makes these tests fail.
const QString SemLetras = QStringLiteral("Informe no mínimo 3 letras para efetuar pesquisa!");

// Finds a control by its object name, so renaming one in the window breaks these tests. A missing
// control is recorded by name before null is returned.
template <typename T> T* controle(QWidget& janela, const char* nome) {
    T* c = janela.findChild<T*>(QString::fromLatin1(nome));
    if (!c)
        ADD_FAILURE() << "controle ausente: " << nome;
    return c;
}

// Column `coluna` of the grid's data rows.
QStringList coluna(const Grade& g, int coluna = 0) {
    // Row 0 holds the captions, so reading starts at 1. A grid with no result still has one blank
    // row, which comes back as a single empty string.
    QStringList r;
    for (int l = 1; l < g.linhas(); ++l)
        r << g.texto(l, coluna);
    return r;
}

// Sets the starts-with box on each call, so a tick left by an earlier search in the same window
// cannot change the result.
void pesquisa(JanelaConsulta& j, int campo, const QString& texto, bool iniciando = false) {
    controle<QComboBox>(j, "CBO_CAMPOS")->setCurrentIndex(campo);
    controle<QLineEdit>(j, "txt_Procura")->setText(texto);
    controle<QCheckBox>(j, "CHE_INICIADO")->setChecked(iniciando);
    controle<QPushButton>(j, "CMD_PESQ")->click();
}

// Each test gets its own fixture, and so its own database, data source and branch number. The
// tests put their steps in a function given to abre(), which runs while the window is open.
class ConsultaJanela : public ::testing::Test {
protected:
    BancoTeste banco{Modelo::Central, QStringLiteral("consulta")};
    FonteDadosTeste fonte;

    void SetUp() override {
        // a branch (and so a data source name) of its own: data sources are cached per process
        static qint16 proxima = 300;
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        estado().cdEmp = 1;
        // The first test takes 300 and the next 301. Tests that need a branch without a registered
        // source use numbers below 300, so the counter must not start lower.
        estado().cdFilial = proxima++;
        banco.abre(NomeConexaoCentral);
        // The store source points at the same database as the central connection, so rows inserted
        // through banco are found by a search on either one.
        fonte.adiciona(QStringLiteral("PDV_LJ%1").arg(estado().cdFilial), banco.nome());
        // The rows are chosen for overlap: ANA occurs in 1, 2 and 4, while 3 and 12 hold only AN.
        // Row 12 has no validity dates, and row 4 has a value of zero. Changing one shifts the
        // expected lists of several tests.
        banco.executa(QStringLiteral(
            "CREATE TABLE t_consulta (cd integer PRIMARY KEY, nm varchar(60), dt date, dt_ini date, dt_fim date,"
            " vlr numeric(12,2), cd_bandeira integer);"
            "INSERT INTO t_consulta VALUES"
            " (1, 'ANA PAULA', '2024-03-01', '2024-01-01', '2024-06-30', 10.50, 7),"
            " (2, 'MARIANA', '2024-03-10', '2024-04-01', '2024-12-31', 250.00, 8),"
            " (3, 'ANTONIO', '2024-04-20', '2023-01-01', '2023-12-31', 1234.56, 7),"
            " (4, 'JULIANA', '2024-05-05', '2024-03-01', '2024-03-31', 0.00, 9),"
            " (12, 'ANDRE', '2024-03-02', NULL, NULL, 99.99, 7);"));
    }
    // Runs before the members are destroyed, so both connections are closed while the test
    // database object still exists.
    void TearDown() override {
        conexaoLoja().close();
        conexaoCentral().close();
    }

    // Opens the window for a definition; `roda` drives it. Returns AbreConsulta's answer.
    bool abre(const DefinicaoConsulta& d, std::function<void(JanelaConsulta&)> roda) {
        // The function is queued before the window opens, because AbreConsulta returns only after
        // the dialog is done. The script then plays the user and hands back the dialog's result.
        roteiro().modais.enqueue([roda](QDialog& janela) {
            // The cast to a reference throws if some other dialog comes up, so a script cannot go
            // on with the wrong window.
            auto& j = dynamic_cast<JanelaConsulta&>(janela);
            roda(j);
            return j.result();
        });
        return AbreConsulta(d);
    }

    // The tests address these fields by index: 0 text, 1 number, 2 dates, 3 amounts. The header
    // and the column list must keep the same order, since the grid is read by column number.
    static DefinicaoConsulta definicaoTeste() {
        DefinicaoConsulta d;
        d.titulo = QStringLiteral("Consulta teste");
        d.cabecalho = QStringLiteral("> Código(6),< Nome(30),^Data(10),Valor(12)");
        d.campos = QStringLiteral("CD, NM, DT, VLR");
        d.tabelas = QStringLiteral("T_CONSULTA");
        d.campo(QStringLiteral("Nome"), QStringLiteral("NM"), Operador::Like)
            .campo(QStringLiteral("Código"), QStringLiteral("CD"), Operador::Igual)
            .campo(QStringLiteral("Data"), QStringLiteral("DT"), Operador::Entre)
            .campo(QStringLiteral("Valor"), QStringLiteral("VLR"), Operador::EntreNumeros);
        return d;
    }
};

// All cases run in one window, so each search must also replace the grid left by the one before.
TEST_F(ConsultaJanela, OperadoresFiltramComValoresLigados) {
    struct Caso {
        int campo;
        QString texto;
        bool iniciando;
        QString dt1, dt2, v1, v2;
        QStringList codigos;
    };
    // Both ends of a range count: 01/03 to 10/03 finds rows 1, 12 and 2, and 10,50 to 1.234,56
    // keeps the rows holding exactly those amounts but leaves out row 4 with 0.00.
    const QList<Caso> casos{
        {0, "ANA", false, {}, {}, {}, {}, {"1", "4", "2"}}, // contains, ordered by name
        {0, "ANA", true, {}, {}, {}, {}, {"1"}},            // starts with
        {0, "AN%O", true, {}, {}, {}, {}, {"3"}},           // the user's own wildcard
        {0, "'; DROP TABLE T_CONSULTA; --", false, {}, {}, {}, {}, {}},
        {1, "12", false, {}, {}, {}, {}, {"12"}}, // fewer than 3 characters on "="
        {2, {}, false, "01/03/2024", "10/03/2024", {}, {}, {"1", "12", "2"}},
        {3, {}, false, {}, {}, "10,50", "1.234,56", {"1", "12", "2", "3"}},
    };
    abre(definicaoTeste(), [&](JanelaConsulta& j) {
        for (const Caso& c : casos) {
            // Clearing first makes the checks on messages below speak of this case alone.
            roteiro().mensagens.clear();
            controle<QComboBox>(j, "CBO_CAMPOS")->setCurrentIndex(c.campo);
            // Each kind of field has its own input boxes, so the case fills only those that its
            // field reads.
            if (c.campo == 2) {
                controle<QLineEdit>(j, "MSK_DT1")->setText(c.dt1);
                controle<QLineEdit>(j, "MSK_DT2")->setText(c.dt2);
            } else if (c.campo == 3) {
                controle<QLineEdit>(j, "txtProcura2")->setText(c.v1);
                controle<QLineEdit>(j, "txtProcura3")->setText(c.v2);
            } else {
                controle<QLineEdit>(j, "txt_Procura")->setText(c.texto);
                controle<QCheckBox>(j, "CHE_INICIADO")->setChecked(c.iniciando);
            }
            controle<QPushButton>(j, "CMD_PESQ")->click();
            // An empty list of codes stands for nothing found: the message appears and the grid
            // keeps a single blank row.
            if (c.codigos.isEmpty()) {
                EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Registro solicitado não localizado."));
                EXPECT_EQ(coluna(j.grade()), QStringList{QString()}) << c.texto.toStdString();
            } else {
                EXPECT_EQ(coluna(j.grade()), c.codigos) << c.campo << " " << c.texto.toStdString();
                EXPECT_TRUE(roteiro().mensagens.isEmpty());
            }
        }
        // numbers read exactly and shown in the regional form; header from the definition
        EXPECT_EQ(j.grade().texto(0, 1), QStringLiteral("Nome"));
        // The grid still shows the last case, rows 1, 12, 2 and 3, so 1234.56 must read
        // "1.234,56".
        EXPECT_EQ(coluna(j.grade(), 3), (QStringList{"10,50", "99,99", "250,00", "1.234,56"}));
        EXPECT_EQ(j.grade().alinhamento(3), Alinhamento::Direita); // the "BETWEEN N" field's column
        j.cancela();
    });
    // The DROP TABLE text was bound as a value and searched like any other, so the table and its
    // five rows are still there.
    EXPECT_EQ(banco.valor("select count(*) from t_consulta"), QStringLiteral("5"));
}

TEST_F(ConsultaJanela, TresLetrasENumeroNoIgual) {
    abre(definicaoTeste(), [&](JanelaConsulta& j) {
        pesquisa(j, 0, QStringLiteral("AN"));
        // The count is asserted first because the next line reads the first message. A failing
        // ASSERT leaves only this lambda, not the whole test.
        ASSERT_EQ(roteiro().mensagens.size(), 1);
        EXPECT_EQ(roteiro().mensagens[0].texto, SemLetras);
        EXPECT_EQ(roteiro().mensagens[0].icone, Icone::Informacao);

        // "=" compares numbers: two letters are refused before the database
        // sees them (it would fail on an integer column), two digits are searched
        roteiro().mensagens.clear();
        pesquisa(j, 1, QStringLiteral("AN"));
        ASSERT_EQ(roteiro().mensagens.size(), 1);
        EXPECT_EQ(roteiro().mensagens[0].texto, TextoRecusa(RecusaPesquisa::NaoNumerico));
        // No error window means the text was refused before a statement could fail on it.
        EXPECT_TRUE(roteiroErro().mostradas.isEmpty());
        pesquisa(j, 1, QStringLiteral("4"));
        EXPECT_EQ(coluna(j.grade()), QStringList{"4"});

        roteiro().mensagens.clear();
        // Empty text has a message of its own, different from the one for too few letters.
        pesquisa(j, 0, QString());
        EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Informe valores para pesquisa!"));

        // typed keys: "*" is typed as "%", Enter in the box searches
        auto* t = controle<QLineEdit>(j, "txt_Procura");
        // setText bypasses key handling and leaves the cursor at the end, so the star sent next is
        // added after MARI.
        t->setText(QStringLiteral("MARI"));
        QKeyEvent estrela(QEvent::KeyPress, Qt::Key_Asterisk, Qt::NoModifier, QStringLiteral("*"));
        QCoreApplication::sendEvent(t, &estrela);
        EXPECT_EQ(t->text(), QStringLiteral("MARI%"));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // sendEvent returns only after the key has been handled, so the grid can be read at once.
        QCoreApplication::sendEvent(t, &enter);
        EXPECT_EQ(coluna(j.grade()), QStringList{"2"});
        j.cancela();
    });
}

TEST_F(ConsultaJanela, CpfDigitadoReescritoEEncontradoDosDoisJeitos) {
    // Clients 10 and 11 hold the same document with and without the dash. Client 13 holds it too
    // but belongs to company 2 and must not appear; client 123 has no city.
    banco.executa(QStringLiteral("INSERT INTO glb_cid VALUES (1, 'CAMPINAS', 'SP');"
                                 "INSERT INTO rc_cli (cd_emp, cd_cli, rz_cli, nm_fant, cgc_cpf, cd_cid) VALUES"
                                 " (1, 10, 'CLIENTE PONTUADO', 'A', '123456789-09', 1),"
                                 " (1, 11, 'CLIENTE SEM PONTOS', 'B', '12345678909', 1),"
                                 " (1, 123, 'OUTRO', 'C', '98765432100', NULL),"
                                 " (2, 13, 'OUTRA EMPRESA', 'D', '12345678909', 1);"));
    abre(DefinicaoCliente(), [&](JanelaConsulta& j) {
        pesquisa(j, 2, QStringLiteral("123.456.789-09"));
        // The rewritten form is put back into the box, so the user sees what was searched.
        EXPECT_EQ(controle<QLineEdit>(j, "txt_Procura")->text(), QStringLiteral("123456789-09"));
        QStringList codigos = coluna(j.grade());
        // Only the set of clients is under test, so sorting removes any dependence on the order of
        // the rows.
        codigos.sort();
        EXPECT_EQ(codigos, (QStringList{"10", "11"}));
        // a numeric code searched with LIKE (cast to text on PostgreSQL)
        pesquisa(j, 4, QStringLiteral("123"), true);
        EXPECT_EQ(coluna(j.grade()), QStringList{"123"});
        // The client without a city is still listed, with an empty text in this column rather than
        // being dropped.
        EXPECT_EQ(j.grade().texto(1, 5), QString());
        j.escolheLinha(1);
    });
    // The chosen code is read after the window has closed; the shared state carries it back to the
    // caller.
    EXPECT_EQ(estado().retornos[0].toString(), QStringLiteral("123"));
}

TEST_F(ConsultaJanela, MilLinhasNoMaximo) {
    // All 1500 names match the search, well above the limit. Padding the number to four digits
    // makes name order equal number order, so 0001 comes first.
    banco.executa(QStringLiteral("INSERT INTO glb_motoq (cd_mot, nm_mot) "
                                 "SELECT g, 'MOTOQUEIRO ' || lpad(g::text, 4, '0') FROM generate_series(1, 1500) g;"));
    abre(DefinicaoMotoqueiro(), [&](JanelaConsulta& j) {
        pesquisa(j, 0, QStringLiteral("MOTOQ"), true);
        // A thousand data rows plus the header row.
        EXPECT_EQ(j.grade().linhas(), 1001);
        // The counter leaves out the header and is padded to six digits.
        const QString contagem = controle<QLabel>(j, "LBL_QT_REG")->text();
        EXPECT_EQ(contagem, QStringLiteral("Números de registros encontrados..: 001000"));
        // Only the beginning is compared because the seconds vary from run to run.
        EXPECT_TRUE(controle<QLabel>(j, "LBL_TMP")->text().startsWith(QStringLiteral("Tempo do processo: 00:00:")));
        EXPECT_EQ(j.grade().texto(1, 1), QStringLiteral("MOTOQUEIRO 0001"));
        j.cancela();
    });
}

TEST_F(ConsultaJanela, MarcacaoNoModo1SemRepetir) {
    // The row with code 0 also contains MOTO, yet the list expected below leaves it out: the
    // preset excludes it.
    banco.executa(QStringLiteral("INSERT INTO glb_motoq (cd_mot, nm_mot) VALUES (0, 'NINGUEM MOTO'),"
                                 " (5, 'CARLOS MOTO'), (6, 'BETO MOTO'), (7, 'ALFREDO MOTO');"));
    const bool confirmou = abre(DefinicaoMotoqueiro(1), [&](JanelaConsulta& j) {
        // isHidden() reads the frame's own flag, so it also answers while the window itself is not
        // on screen.
        EXPECT_FALSE(controle<QFrame>(j, "Frame3")->isHidden());
        pesquisa(j, 0, QStringLiteral("MOTO"));
        ASSERT_EQ(coluna(j.grade(), 1), (QStringList{"ALFREDO MOTO", "BETO MOTO", "CARLOS MOTO"}));
        // Row 2 is BETO MOTO, as row 0 is the header. The first choice marks him silently; the
        // second is refused with a warning.
        j.escolheLinha(2);
        EXPECT_TRUE(roteiro().mensagens.isEmpty());
        j.escolheLinha(2);
        EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Item já informado na lista!"));
        EXPECT_EQ(roteiro().mensagens.last().titulo, QStringLiteral("Advertência")); // MsgAdvertencia
        // Confirming all adds only what is not yet marked. BETO keeps the first place, ALFREDO and
        // CARLOS follow in grid order, and the total is three, not four.
        controle<QPushButton>(j, "CMD_CONFIRMA_TODOS")->click();
        ASSERT_EQ(j.marcados().size(), 3);
        EXPECT_EQ(j.marcados()[0], (QStringList{"6", "BETO MOTO"}));
        EXPECT_EQ(j.marcados()[1][0], QStringLiteral("7"));

        // Nothing has been picked in the marked list yet, so the button can only ask for an item.
        controle<QPushButton>(j, "CMD_DESMARCAITEM")->click();
        EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Escolha um item para ser removido!"));
        // Positions in the marked list count from 0, so 2 is CARLOS, and codes 6 and 7 remain.
        j.lembraItem(2);
        controle<QPushButton>(j, "CMD_DESMARCAITEM")->click();
        EXPECT_EQ(j.marcados().size(), 2);
        controle<QPushButton>(j, "CMD_CONFIRMA")->click();
    });
    EXPECT_TRUE(confirmou);
    // Two items are marked but the outer list has seven entries, so its size is not the number of
    // items; QuantidadeMarcada() gives that.
    EXPECT_EQ(estado().itensMarcados.size(), 7);
    EXPECT_EQ(QuantidadeMarcada(), 2);
    // The column comes first and counts from 0; the item comes second and counts from 1.
    EXPECT_EQ(ItemMarcado(0, 1), QStringLiteral("6"));
    EXPECT_EQ(ItemMarcado(1, 1), QStringLiteral("BETO MOTO"));
    EXPECT_EQ(ItemMarcado(0, 2), QStringLiteral("7"));
}

TEST_F(ConsultaJanela, CancelarEFecharDevolvemACelulaZero) {
    banco.executa(QStringLiteral("INSERT INTO glb_motoq (cd_mot, nm_mot) VALUES (5, 'CARLOS MOTO');"));
    // Marks one item before the window is left, so that cancelling or closing really has something
    // to discard.
    const auto marcaUm = [](JanelaConsulta& j) {
        pesquisa(j, 0, QStringLiteral("MOTO"));
        j.escolheLinha(1);
        ASSERT_EQ(j.marcados().size(), 1);
    };
    // Leaving without confirming gives one list with a single 0, not an empty list. Callers that
    // test for emptiness alone would misread it; NadaMarcado() recognises it.
    const QList<QVariantList> celulaZero{QVariantList{0}};

    EXPECT_FALSE(abre(DefinicaoMotoqueiro(1), [&](JanelaConsulta& j) {
        marcaUm(j);
        controle<QPushButton>(j, "CMD_CANCELA")->click();
    }));
    EXPECT_EQ(estado().itensMarcados, celulaZero);

    // the title-bar button, on a window really shown
    estado().itensMarcados.clear();
    // The list was emptied just above, so the zero cell checked afterwards was written by this
    // window and not left by the previous run.
    EXPECT_FALSE(abre(DefinicaoMotoqueiro(1), [&](JanelaConsulta& j) {
        j.show();
        marcaUm(j);
        EXPECT_TRUE(j.close());
    }));
    EXPECT_EQ(estado().itensMarcados, celulaZero);
    EXPECT_TRUE(NadaMarcado());

    // confirming nothing keeps the window open
    EXPECT_TRUE(abre(DefinicaoMotoqueiro(1), [&](JanelaConsulta& j) {
        j.show();
        controle<QPushButton>(j, "CMD_CONFIRMA")->click();
        EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Não existe registro selecionado."));
        EXPECT_EQ(estado().itensMarcados, celulaZero);
        EXPECT_TRUE(j.isVisible());
        // After the refused confirmation the same window must still search, mark and confirm.
        marcaUm(j);
        controle<QPushButton>(j, "CMD_CONFIRMA")->click();
        EXPECT_FALSE(j.isVisible());
    }));
    EXPECT_EQ(QuantidadeMarcada(), 1);
}

TEST_F(ConsultaJanela, CampoDeVigenciaPesquisaUmaData) {
    DefinicaoConsulta d = definicaoTeste();
    // Dropping the inherited fields makes the period index 0 and Bandeira index 1. The period is
    // therefore the field selected when the window opens, and its labels can be checked without
    // choosing it.
    d.camposPesquisa.clear();
    d.campo(QStringLiteral("Vigência"), QStringLiteral("DT_INI AND DT_FIM"), QStringLiteral("BETWEEN"))
        .campo(QStringLiteral("Bandeira"), QStringLiteral("CD_BANDEIRA"), QStringLiteral("="));
    abre(d, [&](JanelaConsulta& j) {
        EXPECT_EQ(controle<QLabel>(j, "Label9")->text(), QStringLiteral("Data pesquisa"));
        // One date is compared with two columns, so the second date box has no use and is hidden.
        EXPECT_TRUE(controle<QLineEdit>(j, "MSK_DT2")->isHidden());
        EXPECT_TRUE(controle<QCheckBox>(j, "CHE_INICIADO")->isHidden());
        controle<QLineEdit>(j, "MSK_DT1")->setText(QStringLiteral("15/03/2024"));
        controle<QPushButton>(j, "CMD_PESQ")->click();
        // 15/03/2024 lies within the periods of rows 1 and 4. Row 2 starts in April, row 3 ended
        // in 2023, and the NULL bounds of row 12 never match.
        EXPECT_EQ(coluna(j.grade()), (QStringList{"1", "4"}));
        // CD_BANDEIRA holds the letters AND but is a plain number field
        pesquisa(j, 1, QStringLiteral("7"));
        QStringList codigos = coluna(j.grade());
        // The codes are sorted as text, which puts "12" before "3".
        codigos.sort();
        EXPECT_EQ(codigos, (QStringList{"1", "12", "3"}));
        EXPECT_TRUE(roteiroErro().mostradas.isEmpty());
        j.cancela();
    });
}

TEST_F(ConsultaJanela, DistinctComOrdemForaDaListaNoPostgres) {
    // "Nome fantasia" orders by NM_FANT, which the select list does not hold
    banco.executa(QStringLiteral(
        "INSERT INTO rc_cli (cd_emp, cd_cli, rz_cli, nm_fant) VALUES"
        " (1, 1, 'ZECA FARMA', 'AAA FARMA'), (1, 2, 'ALFA FARMA', 'ZZZ FARMA'), (1, 3, 'MEIO FARMA', 'MMM FARMA');"
        "INSERT INTO rc_cli_fideli_cartao VALUES (1, 3, 'C1'), (1, 3, 'C2');"));
    // PostgreSQL refuses SELECT DISTINCT with an ordering that is not in the select list, so an
    // empty error list shows that the statement was built around that rule.
    abre(DefinicaoCliente(), [&](JanelaConsulta& j) {
        pesquisa(j, 1, QStringLiteral("FARMA"));
        EXPECT_TRUE(roteiroErro().mostradas.isEmpty());
        // Ordered by nm_fant: AAA is client 1, MMM is 3 and ZZZ is 2. Ordering by rz_cli would put
        // 2 first. Client 3 appears twice because two cards make two different rows.
        EXPECT_EQ(coluna(j.grade()), (QStringList{"1", "3", "3", "2"}));
        // Clients without a card are kept with an empty text. The values are sorted because the
        // order of client 3's two cards is not fixed.
        QStringList cartoes = coluna(j.grade(), 2);
        cartoes.sort();
        EXPECT_EQ(cartoes, (QStringList{"", "", "C1", "C2"}));
        j.cancela();
    });

    // rows equal in every listed column come once, even when their ordering values differ
    DefinicaoConsulta d = definicaoTeste();
    d.campos = QStringLiteral("CD_BANDEIRA");
    d.cabecalho = QStringLiteral("> Bandeira(8)");
    d.camposPesquisa.clear();
    // The ordering column is left out of the select list on purpose, and it differs between the
    // two rows that share a CD_BANDEIRA of 7.
    d.campo(QStringLiteral("Nome"), QStringLiteral("NM"), Operador::Like, QStringLiteral("VLR DESC"));
    banco.executa(QStringLiteral("INSERT INTO t_consulta (cd, nm, vlr, cd_bandeira) VALUES (30, 'XYZ UM', 5, 7), "
                                 "(31, 'XYZ DOIS', 500, 7), (32, 'XYZ TRES', 50, 8)"));
    abre(d, [&](JanelaConsulta& j) {
        pesquisa(j, 0, QStringLiteral("A"), false);
        EXPECT_EQ(roteiro().ultimoTexto(), SemLetras);
        pesquisa(j, 0, QStringLiteral("XYZ"));
        // The row with 500 puts 7 ahead of 8 with its 50. The later row of 7, with 5, must not
        // list it again.
        EXPECT_EQ(coluna(j.grade()), (QStringList{"7", "8"})); // 500 / 50 (and 5 of 7 again)
        j.cancela();
    });
}

TEST_F(ConsultaJanela, OperadorDevolveCodigoENome) {
    banco.executa(QStringLiteral("INSERT INTO glb_usu (cd_usu, nm_usu) VALUES (7, 'MARIA SILVA'), (8, 'JOAO');"));
    // Queued directly and not through abre(), because PesquisaOperador() opens the window itself
    // with its own definition.
    roteiro().modais.enqueue([](QDialog& janela) {
        EXPECT_EQ(janela.windowTitle(), QStringLiteral("Consulta Operadores"));
        controle<QLineEdit>(janela, "txt_Procura")->setText(QStringLiteral("SILVA"));
        controle<QPushButton>(janela, "CMD_PESQ")->click();
        auto& j = dynamic_cast<JanelaConsulta&>(janela);
        // The search leaves the first data row current, so a single hit can be taken without
        // clicking the grid.
        EXPECT_EQ(j.linhaCorrente(), 1);
        j.escolheLinha(j.linhaCorrente());
        return janela.result();
    });
    EXPECT_TRUE(PesquisaOperador());
    EXPECT_EQ(roteiro().modaisMostrados, QStringList{"GLB_CONSULTA"});
    EXPECT_EQ(estado().retornos[0].toString(), QStringLiteral("7"));
    // The code goes to position 0 and the name to position 4; position 1 stays empty.
    EXPECT_EQ(estado().retornos[4].toString(), QStringLiteral("MARIA SILVA"));
    EXPECT_EQ(estado().retornos[1].toString(), QString());
}

TEST_F(ConsultaJanela, AvisoDeNaoEncontradoSomeSozinho) {
    abre(definicaoTeste(), [&](JanelaConsulta& j) {
        pesquisa(j, 0, QStringLiteral("XYZW"));
        EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Registro solicitado não localizado."));
        auto* aviso = controle<QFrame>(j, "FRAM_AVISO");
        EXPECT_FALSE(aviso->isHidden());
        // The timer hides the notice later, so its running state is checked here, before any
        // events are processed.
        EXPECT_TRUE(j.temporizadorAviso().isActive());
        EXPECT_TRUE(controle<QFrame>(j, "Frame1")->isEnabled()); // the window keeps taking input
        // Qt timers fire only while an event loop runs; a plain sleep would leave the notice on
        // screen.
        QEventLoop espera;
        // This wait must stay longer than the notice's display time, or the check after it fails.
        QTimer::singleShot(1300, &espera, &QEventLoop::quit);
        espera.exec();
        EXPECT_TRUE(aviso->isHidden());
        j.cancela();
    });
}

// A head office without the branch's store data source searches its central
// database; a data source that exists but cannot be opened is named, and the
// window stays usable: searching again, Cancela and Escape still work.
TEST_F(ConsultaJanela, SemFonteDaLojaPesquisaNaCentralEFalhaNaoTravaAJanela) {
    estado().cdFilial = 299; // no data source for this branch
    abre(definicaoTeste(), [&](JanelaConsulta& j) {
        pesquisa(j, 0, QStringLiteral("ANA"));
        // The row count shows that the search reached the central database even though this branch
        // has no source.
        EXPECT_EQ(j.grade().linhas(), 4); // header, ANA PAULA, MARIANA, JULIANA
        EXPECT_TRUE(controle<QPushButton>(j, "CMD_PESQ")->isEnabled());
        j.close();
    });
    EXPECT_TRUE(NadaMarcado());

    estado().cdFilial = 298;
    // Unlike 299, this branch does have a source, but it names a database that does not exist.
    // Opening it must therefore fail with a message instead of falling back to the central
    // database.
    FonteDadosTeste quebrada;
    quebrada.adiciona(QStringLiteral("PDV_LJ298"), QStringLiteral("banco_que_nao_existe"));
    for (const bool escape : {false, true}) {
        // The answer to the error window is queued before each run, since the search below fails
        // once per window.
        roteiroErro().escolhas << QStringLiteral("CANCELAR");
        const bool confirmou = abre(definicaoTeste(), [&](JanelaConsulta& j) {
            pesquisa(j, 0, QStringLiteral("ANA"));
            EXPECT_EQ(roteiro().ultimoTexto(), MsgPesquisaSemFonte.arg(QStringLiteral("PDV_LJ298")));
            // A failed search must give the button and the text box back, or the user could
            // neither retry nor correct the text.
            EXPECT_TRUE(controle<QPushButton>(j, "CMD_PESQ")->isEnabled());
            EXPECT_TRUE(controle<QLineEdit>(j, "txt_Procura")->isEnabled());
            auto* fechar = controle<QPushButton>(j, "CMD_CANCELA");
            EXPECT_TRUE(fechar->isEnabled());
            if (escape) {
                // Escape goes to the combo box and not to the window, since in use the focus is
                // usually on a control.
                auto* campos = controle<QComboBox>(j, "CBO_CAMPOS");
                QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(campos, &tecla);
            } else {
                fechar->click();
            }
            EXPECT_FALSE(j.isVisible() && j.result() == QDialog::Accepted);
        });
        EXPECT_FALSE(confirmou);
    }
}

// "%" never counts as a letter and "_" is matched as itself.
TEST_F(ConsultaJanela, CoringasDigitadosNaoListamTudo) {
    // Differs from ANA PAULA only in the underscore, so the two names tell a literal match from a
    // wildcard one.
    banco.executa(QStringLiteral("insert into t_consulta values (20, 'ANA_PAULA', null, null, null, 1, 1)"));
    abre(definicaoTeste(), [&](JanelaConsulta& j) {
        // Three characters but no letter: without this rule the pattern would match every name.
        pesquisa(j, 0, QStringLiteral("%%%"));
        EXPECT_EQ(roteiro().ultimoTexto(), TextoRecusa(RecusaPesquisa::PoucasLetras));
        // At most the header and one blank row, so nothing was listed.
        EXPECT_LE(j.grade().linhas(), 2);
        pesquisa(j, 0, QStringLiteral("A_P")); // as a wildcard it would find "ANA PAULA" too
        // Checked before row 1 is read below, and it also shows that ANA PAULA was not matched.
        ASSERT_EQ(j.grade().linhas(), 2);
        EXPECT_EQ(j.grade().texto(1, 1), QStringLiteral("ANA_PAULA"));
        j.close();
    });
}

} // namespace
