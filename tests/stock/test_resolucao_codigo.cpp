// Product-code resolution on a real database: one table of what a reader or
// an operator may type, in both search modes, with the candidates expected and
// the statements each read may run (one at most).
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <gtest/gtest.h>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/interface/Grade.h"
#include "stock/JanelaCodigosEncontrados.h"
#include "stock/ResolucaoCodigo.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Company 2 reuses product code 10 and the barcode 7891000000014 on purpose: a read that forgot
// the company filter would bring extra candidates. The nulls and zeros in the box columns check
// that they are read as plain values.
const char* Produtos =
    "insert into est_prod (cd_emp, cd_prod, ds_prod, qt_uni_ressuprimento, plu_prod) values"
    " (1, 10, 'DIPIRONA 500MG', 12, '77'), (1, 11, 'SABONETE', null, null), (1, 12, 'SHAMPOO', 0, '77'),"
    " (1, 13, 'ESCOVA', 6, null), (1, 17, 'FIO DENTAL', 0, null), (2, 10, 'OUTRA EMPRESA', 0, '5');"
    "insert into est_prod_cd_barra (cd_emp, cd_prod, cd_barra, ean_caixa_fechada) values"
    " (1, 10, '7891000000014', 0), (1, 10, '17891000000011', 1),"  // unit EAN-13 and 14-digit box code
    " (1, 11, '0000012345670', null),"                             // EAN-8 stored padded
    " (1, 11, '7891000000021', 0), (1, 12, '7891000000021', 0),"   // shared by two products
    " (1, 10, '20000000000103', 1), (1, 13, '20000000000103', 0)," // box of one, unit of another
    " (1, 12, '0000000000017', 0),"                                // 12 digits padded = product 17's code
    " (1, 99, '7891000000038', 0),"                                // a code whose product is gone
    " (2, 11, '7891000000014', 0);";                               // another company

// caixa is 1 when the code read stands for a closed box. A null flag counts as 0, as for product
// 11 under 12345670. existe is false when no product row backs the code.
struct Esperado {
    QString cd;
    int caixa;
    bool existe;
};

// instrucoes is the number of statements this one read may add to the counter, not a running
// total.
struct Caso {
    const char* nome;
    int modo;
    QString texto;
    QList<Esperado> candidatos;
    int instrucoes;
};

class Resolucao : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("res")};
    void SetUp() override {
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        estado().cdEmp = 1;
        central.abre(NomeConexaoCentral);
        central.executa(QString::fromLatin1(Produtos));
    }
    void TearDown() override { conexaoCentral().close(); }
};

} // namespace

TEST_F(Resolucao, TabelaDeCasos) {
    // "000000000017" has 12 digits: padded to 13 it is a barcode of product 12, and as a number it
    // is product 17, so both come back, barcode first. Text that can be neither costs no
    // statement: "ABC", or 2147483648, one above the largest 32-bit integer. 99999 could be a
    // code, so it costs one. In PLU mode "0077" and "77X" both read as 77, and a PLU not found
    // gives "0" instead of the typed text.
    const QList<Caso> casos = {
        {"EAN-13 de unidade", 1, "7891000000014", {{"10", 0, true}}, 1},
        {"caixa fechada de 14 dígitos", 1, "17891000000011", {{"10", 1, true}}, 1},
        {"EAN-8 completado com zeros", 1, "12345670", {{"11", 0, true}}, 1},
        {"código compartilhado", 1, "7891000000021", {{"11", 0, true}, {"12", 0, true}}, 1},
        {"compartilhado: cada um com sua caixa", 1, "20000000000103", {{"10", 1, true}, {"13", 0, true}}, 1},
        {"dígito errado, grande demais para código", 1, "7891000000015", {{"7891000000015", 0, false}}, 0},
        {"código do produto", 1, "10", {{"10", 0, true}}, 1},
        {"código com espaços", 1, " 11 ", {{"11", 0, true}}, 1},
        {"12 dígitos: barra e código", 1, "000000000017", {{"12", 0, true}, {"17", 0, true}}, 1},
        {"código de barras de produto apagado", 1, "7891000000038", {{"99", 0, false}}, 1},
        {"código inexistente", 1, "99999", {{"99999", 0, false}}, 1},
        {"letras", 1, "ABC", {{"ABC", 0, false}}, 0},
        {"texto longo: 20 primeiros", 1, "ABCDEFGHIJKLMNOPQRSTUVW", {{"ABCDEFGHIJKLMNOPQRST", 0, false}}, 0},
        {"código acima do inteiro", 1, "2147483648", {{"2147483648", 0, false}}, 0},
        {"PLU", 0, "77", {{"10", 0, true}, {"12", 0, true}}, 1},
        {"PLU com zeros à esquerda", 0, "0077", {{"10", 0, true}, {"12", 0, true}}, 1},
        {"PLU com sufixo", 0, "77X", {{"10", 0, true}, {"12", 0, true}}, 1},
        {"PLU de outra empresa", 0, "5", {{"0", 0, false}}, 1},
        {"PLU vazio", 0, "  ", {{"0", 0, false}}, 0},
        {"modo 2 é PLU", 2, "77", {{"10", 0, true}, {"12", 0, true}}, 1},
    };
    // One object serves all the rows, so a result or mode left over from one read would show in
    // the next.
    ResolucaoCodigo r;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        r.defineModo(c.modo);
        // The counter keeps growing over the life of r, so each row measures the difference.
        const int antes = r.instrucoes();
        Falha f;
        const auto lista = r.BuscaCodigoProduto(c.texto, &f);
        // An empty Falha separates "no such product" from a read that failed; both could otherwise
        // look like a candidate with existe false.
        EXPECT_TRUE(f.vazia()) << f.texto.toStdString();
        EXPECT_EQ(r.instrucoes() - antes, c.instrucoes);
        // The sizes must agree before the loop indexes both lists. Candidates are compared by
        // position, so their order is part of what is expected.
        ASSERT_EQ(lista.size(), c.candidatos.size());
        for (int i = 0; i < lista.size(); ++i) {
            EXPECT_EQ(lista[i].cdProd, c.candidatos[i].cd);
            EXPECT_EQ(lista[i].caixaFechada, c.candidatos[i].caixa);
            EXPECT_EQ(lista[i].existe, c.candidatos[i].existe);
        }
    }
    // description and box units come with the candidate
    r.defineModo(1);
    const auto l = r.BuscaCodigoProduto(QStringLiteral("17891000000011"));
    EXPECT_EQ(l[0].dsProd, QStringLiteral("DIPIRONA 500MG"));
    EXPECT_EQ(l[0].qtUniRessuprimento, 12);
}

// The mode is looked up again on each call, with the company row ahead of the ini key and the ini
// key ahead of the default 0.
TEST_F(Resolucao, ModoDaEmpresaOuDoArquivoIni) {
    PastaWindowsTeste pasta;
    estado().caminhoIni = pasta.ini();
    ResolucaoCodigo r;
    EXPECT_EQ(r.leModo(), 0); // no company row, no key: PLU
    QFile f(pasta.ini());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Outros Parametros]\r\nPesquisar Por PLU=1\r\n");
    // Closed before leModo reads the file, since the text may still be in the QFile buffer until
    // then.
    f.close();
    EXPECT_EQ(r.leModo(), 1);
    central.executa(QStringLiteral("insert into prc_emp (cd_emp, ign_cd_prod_int) values (1, 3)"));
    // The ini still says 1, so this shows that the company row wins, and that its value is
    // returned as stored.
    EXPECT_EQ(r.leModo(), 3);
}

// Weights 3 and 1 alternate from the digit left of the check digit. For 7891000000014: 1x3 + 1x3 +
// 9x1 + 8x3 + 7x1 = 46, and 4 more reach 50, so the check digit is 4. Counting from the right is
// what lets 8, 13 and 14 digits share one rule and makes zeros padded on the left harmless.
TEST(ValidaCodBarra, DigitoVerificadorPelaDireita) {
    struct C {
        const char* codigo;
        bool ok;
    };
    for (const C& c : std::initializer_list<C>{{"7891000000014", true},
                                               {"7891000000015", false},
                                               {"17891000000011", true}, // GTIN-14 on its own digit
                                               {"17891000000012", false},
                                               {"0000012345670", true}, // EAN-8 padded
                                               {"12345670", true},
                                               {"789100000001A", false},
                                               {"78910000 0014", false},
                                               {"", false}}) {
        SCOPED_TRACE(c.codigo);
        EXPECT_EQ(ResolucaoCodigo::ValidaCodBarra(QString::fromLatin1(c.codigo)), c.ok);
    }
    // Without the second argument the check is silent, even for the refused codes above; passing
    // true adds the message for the operator.
    EXPECT_TRUE(roteiro().mensagens.isEmpty());
    EXPECT_FALSE(ResolucaoCodigo::ValidaCodBarra(QStringLiteral("7891000000015"), true));
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Código de barras inválido!"));
}

// CONS_REF_PROD offscreen: registered and centred when it opens, fixed size;
// Enter on a row hands back its code with the candidate's own closed-box flag;
// Esc from any control leaves the shared search result empty.
TEST_F(Resolucao, JanelaCodigosEncontradosEnterEEsc) {
    // Stock is kept per branch, so the branch must match these rows for the window to show 7 and
    // 2.
    estado().cdFilial = 1;
    central.executa(QStringLiteral("insert into est_prod_cpl (cd_emp, cd_filial, cd_prod, qt_est) values"
                                   " (1, 1, 10, 7), (1, 1, 13, 2)"));
    ResolucaoCodigo r;
    r.defineModo(ResolucaoCodigo::ModoCodigo);
    const auto candidatos = r.BuscaCodigoProduto(QStringLiteral("20000000000103")); // box of 10, unit of 13
    ASSERT_EQ(candidatos.size(), 2);

    // sendEvent delivers at once and straight to the target, whatever has the focus, and does not
    // take ownership, so the event can live on the stack.
    const auto tecla = [](QObject* alvo, int codigo) {
        QKeyEvent k(QEvent::KeyPress, codigo, Qt::NoModifier);
        QCoreApplication::sendEvent(alvo, &k);
    };
    {
        // A leftover value is planted so that the later check proves the slot was written, not
        // that it happened to be right already.
        estado().retornos[0] = QStringLiteral("antigo");
        JanelaCodigosEncontrados j;
        j.IniciaReferencia(candidatos);
        j.show();
        // Lets the pending show and layout events run before the geometry is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(j.objectName(), QStringLiteral("CONS_REF_PROD"));
        EXPECT_EQ(j.windowTitle(), QStringLiteral("Códigos encontrados"));
        // Equal minimum and maximum sizes are how Qt expresses a window that cannot be resized.
        EXPECT_EQ(j.minimumSize(), j.maximumSize());
        const QRect tela = j.screen()->geometry();
        // One pixel of slack, because QRect::center rounds to whole pixels when a side is even.
        EXPECT_LE(qAbs(j.frameGeometry().center().x() - tela.center().x()), 1);
        EXPECT_LE(qAbs(j.frameGeometry().center().y() - tela.center().y()), 1);
        EXPECT_EQ(central.valor(QStringLiteral("select ds_caption from glb_frms where nm_frm = 'CONS_REF_PROD'")),
                  QStringLiteral("Códigos Encontrados")); // the catalogue keeps captions in proper case
        auto* g = j.findChild<Grade*>(QStringLiteral("FLEX_REF_FORN"));
        // A heading row plus the two candidates, so candidate rows start at 1.
        ASSERT_EQ(g->linhas(), 3);
        EXPECT_EQ(g->texto(1, 0), QStringLiteral("000010"));
        EXPECT_EQ(g->texto(1, 2), QStringLiteral("7,00"));
        EXPECT_EQ(g->texto(2, 2), QStringLiteral("2,00"));
        EXPECT_TRUE(j.findChild<QLabel*>(QStringLiteral("LBL_INFO_PROGRES"))->text().isEmpty());
        // Row 1 is product 10, read through its box code. Choosing it separates the two flags,
        // since product 13 has the same code with flag 0.
        g->defineLinhaCorrente(1);
        tecla(g, Qt::Key_Return);
        EXPECT_EQ(j.result(), QDialog::Accepted);
        ASSERT_NE(j.escolhido(), nullptr);
        // The grid shows "000010", but the code handed back is the candidate's own, without the
        // padding.
        EXPECT_EQ(j.escolhido()->cdProd, QStringLiteral("10"));
        EXPECT_EQ(j.escolhido()->caixaFechada, 1); // the box code of 10, not flag 0
        EXPECT_EQ(estado().retornos[0].toString(), QStringLiteral("10"));
    }
    // Esc on the grid and on another control of the window: nothing chosen
    for (const char* onde : {"FLEX_REF_FORN", "PB"}) {
        SCOPED_TRACE(onde);
        estado().retornos[0] = QStringLiteral("antigo");
        JanelaCodigosEncontrados j;
        j.IniciaReferencia(candidatos);
        j.show();
        QCoreApplication::processEvents();
        tecla(j.findChild<QWidget*>(QString::fromLatin1(onde)), Qt::Key_Escape);
        EXPECT_EQ(j.result(), QDialog::Rejected);
        EXPECT_TRUE(j.isHidden());
        EXPECT_TRUE(j.cancelado());
        EXPECT_EQ(j.escolhido(), nullptr);
        // An invalid QVariant, not an empty text: the planted value was cleared, so a caller
        // cannot take an old search result for a choice.
        EXPECT_FALSE(estado().retornos[0].isValid());
    }
    // The window was opened three times in this test, yet the catalogue holds one row: opening it
    // again does not register it twice.
    EXPECT_EQ(central.valor(QStringLiteral("select count(*) from glb_frms where nm_frm = 'CONS_REF_PROD'")),
              QStringLiteral("1"));
}
