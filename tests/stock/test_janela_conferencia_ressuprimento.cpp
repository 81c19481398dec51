// EST_PROD_TRANSF_CONF offscreen, driven by synthesised keys as a bar-code
// reader and an operator would type them, against PostgreSQL.
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/configuracao/Estado.h"
#include "core/interface/Grade.h"
#include "core/servicos/Player.h"
#include "fixture_ressuprimento.h"
#include "stock/JanelaConferenciaRessuprimento.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Stands in for the sound device: it counts what would be played and keeps the last samples. It
// holds pointers, not values, because the installed object is owned elsewhere, while the fixture
// goes on reading its own tocou and som; both must outlive it.
struct SaidaContada final : SaidaSom {
    int* vezes;
    QByteArray* ultima;
    SaidaContada(int* v, QByteArray* u) : vezes(v), ultima(u) {}
    // Returns true and leaves the error string untouched, so a caller sees a sound that played.
    bool toca(const FormatoSom&, const QByteArray& a, QString*) override {
        ++*vezes;
        *ultima = a;
        return true;
    }
    void para() override {}
};

// Queues a press and its release without handling them, so several calls in a row build a burst
// that runs only when events are next processed. The events must come from new because postEvent
// takes ownership and deletes them after delivery.
void posta(QObject* alvo, int tecla, const QString& texto = QString(), Qt::KeyboardModifiers m = Qt::NoModifier) {
    QCoreApplication::postEvent(alvo, new QKeyEvent(QEvent::KeyPress, tecla, m, texto));
    QCoreApplication::postEvent(alvo, new QKeyEvent(QEvent::KeyRelease, tecla, m, texto));
}

// Types the text as a reader does; "\r" is Enter.
void digita(QObject* alvo, const QString& texto) {
    // Each character goes to the same target, wherever the focus is when the key is delivered. For
    // example "3*12\r" queues five key strokes: 3, asterisk, 1, 2 and Return. Letters use the
    // upper-case code point, which is what Qt's key codes are, while the event text keeps the case
    // that was typed.
    for (QChar c : texto) {
        if (c == QLatin1Char('\r'))
            posta(alvo, Qt::Key_Return, QStringLiteral("\r"));
        else if (c == QLatin1Char('*'))
            posta(alvo, Qt::Key_Asterisk, QStringLiteral("*"));
        else if (c.isDigit())
            posta(alvo, Qt::Key_0 + c.digitValue(), QString(c));
        else
            posta(alvo, c.toUpper().unicode(), QString(c));
    }
}

// Handling a key can queue further events, hence several rounds instead of one. It does not wait
// for time to pass: something that depends on a timer still running needs a timed loop, as in
// LacreComLetrasEVolumes.
void processa() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Gives each test a shown window over the replenishment data of the base fixture, with its own ini
// file and a counting sound output. Tests act through posted keys and then call processa before
// they check labels, grids or the database.
class JanelaConferencia : public BaseRessuprimento {
protected:
    PastaWindowsTeste pasta;
    int tocou = 0;
    QByteArray som;
    // The output that was installed before the test, kept so that TearDown can put it back.
    std::unique_ptr<SaidaSom> saidaAnterior;
    std::unique_ptr<JanelaConferenciaRessuprimento> j;

    // The order matters: the ini file, its path in estado() and the sound output are all in place
    // before the window is constructed, so whatever it reads or plays from then on comes from the
    // test.
    void SetUp() override {
        BaseRessuprimento::SetUp();
        QFile f(pasta.ini());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Outros Parametros]\r\nFilial Default=1\r\nPesquisar Por PLU=1\r\n");
        // Closing flushes the text to disk. The QFile object lives until the end of SetUp, so
        // without this the window could be built while the file still looks empty.
        f.close();
        estado().caminhoIni = pasta.ini();
        saidaAnterior = instalaSaidaSom(std::make_unique<SaidaContada>(&tocou, &som));
        j = std::make_unique<JanelaConferenciaRessuprimento>();
        j->defineLogin({});
        j->show();
        j->carrega();
        processa();
    }
    // The window goes first, so it cannot play through an output that is being exchanged. Putting
    // the previous output back then releases the counting one while the members it points to still
    // exist.
    void TearDown() override {
        j.reset();
        instalaSaidaSom(std::move(saidaAnterior));
        BaseRessuprimento::TearDown();
    }
    // Finds a child by object name and type. A name that matches nothing gives null, and most
    // callers dereference the result at once, so a renamed widget ends the test run with a crash
    // and not with a failed expectation.
    template <typename T> T* w(const char* nome) { return j->findChild<T*>(QString::fromLatin1(nome)); }
    QLineEdit* caixa(const char* nome) { return w<QLineEdit>(nome); }
    QString rotulo(const char* nome) { return w<QLabel>(nome)->text(); }
    Grade* grade(const char* nome) { return w<Grade>(nome); }

    // Sets the code directly and types only the Enter that loads it. This works while the box can
    // take keys; once a frozen replenishment has disabled the frame, tests call
    // CarregaRessuprimento themselves.
    void abre(int codigo) {
        caixa("TXT_CD_TRANSF")->setText(QString::number(codigo));
        digita(caixa("TXT_CD_TRANSF"), QStringLiteral("\r"));
        processa();
    }
    // F12 is a toggle, so this is meant for a window that is not reading yet. The ASSERT returns
    // from this helper only; the calling test goes on after the failure is recorded.
    void leitura() {
        posta(j.get(), Qt::Key_F12);
        processa();
        ASSERT_TRUE(j->lendo());
    }
    // Row 0 is the header and is skipped, so a grid whose linhas() is 4 gives three values. An
    // emptied grid still has one blank row and gives a list with one empty string, not an empty
    // list.
    QStringList coluna(Grade* g, int c) {
        QStringList l;
        for (int i = 1; i < g->linhas(); ++i)
            l << g->texto(i, c);
        return l;
    }
};

} // namespace

// Follows one check-out from the first read to the saved row, then opens it again.
TEST_F(JanelaConferencia, RajadaDeLeiturasContadasEmOrdemEGravacao) {
    abre(100);
    // by address: A.G1, A.G2, B.G1
    EXPECT_EQ(coluna(grade("MSHFlexGrid1"), 6), (QStringList{"000012", "000011", "000010"}));
    EXPECT_EQ(rotulo("LBL_NM_FANT"), QStringLiteral("LOJA DOIS"));
    EXPECT_EQ(rotulo("LBL_STATUS"), QStringLiteral("0 - Não Faturado"));
    leitura();
    // everything posted at once, as a fast reader does
    digita(caixa("TXT_CD_PROD"), QStringLiteral("7891000000014\r7891000000014\r11\r3*12\r"));
    // The totals checked next come from the burst: product 10 read twice, 11 once and 12 with
    // quantity 3 make 2 + 1 + 3 = 6,00. The quantity box is back at 1,00, so the 3 applied to a
    // single read.
    processa();
    EXPECT_EQ(coluna(grade("MSHFlexGrid4"), 0), (QStringList{"000010", "000011", "000012"}));
    EXPECT_EQ(j->conferencia().pendentes().size(), 0);
    EXPECT_EQ(rotulo("LBL_INF"), QStringLiteral("PEDIDO LIBERADO"));
    EXPECT_EQ(rotulo("LBL_QT_PROD_VAL"), QStringLiteral("6,00"));
    EXPECT_EQ(caixa("TXT_QUANT")->text(), QStringLiteral("1,00"));
    EXPECT_TRUE(caixa("TXT_CD_PROD")->text().isEmpty());
    EXPECT_TRUE(roteiro().mensagens.isEmpty()) << roteiro().textos().join(QLatin1Char('|')).toStdString();

    roteiro().respostas.enqueue(true);
    posta(j.get(), Qt::Key_F2); // still reading: refused
    processa();
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Finaliza Chek Out antes de iniciar gravação."));
    // The second F12 ends the reading and F2 saves. Both are posted before either is handled, so
    // the save relies on their being delivered in order. The answer is queued first because the
    // question is asked while the events are processed.
    posta(j.get(), Qt::Key_F12);
    roteiro().respostas.enqueue(true);
    posta(j.get(), Qt::Key_F2);
    processa();
    EXPECT_EQ(central.valor(QStringLiteral("select count(*) from est_prod_transf_conf")), QStringLiteral("1"));
    EXPECT_EQ(caixa("TXT_CD_TRANSF")->text(), QStringLiteral("0000")); // cleared after the save
    // The window was cleared, so what it shows now was loaded again: the replenishment is still
    // released, its phase is marked "Sim" and the list is disabled against further changes.
    abre(100);
    EXPECT_EQ(rotulo("LBL_INF"), QStringLiteral("PEDIDO LIBERADO"));
    EXPECT_EQ(grade("MSHFlexGrid2")->texto(1, 3), QStringLiteral("Sim"));
    EXPECT_FALSE(grade("MSHFlexGrid1")->isEnabled());
}

// Takes one window through reads that are not a plain count of one: a box of several units, a code
// that needs a choice, a choice given up and a code that does not exist.
TEST_F(JanelaConferencia, CaixaFechadaCodigoCompartilhadoEExcesso) {
    abre(100);
    leitura();
    // a closed box of 10 counts its 12 units: above the 2 to send
    digita(caixa("TXT_CD_PROD"), QStringLiteral("17891000000011\r"));
    processa();
    // A reference to the window's own list, not a snapshot: the search for product 12 further down
    // finds a read made after this line.
    const auto& p = j->conferencia().pendentes();
    ASSERT_EQ(p.last().cdProd, 10);
    EXPECT_EQ(p.last().qtConf, Dinheiro::deInteiro(12));
    EXPECT_TRUE(w<QTimer>("Timer2")->isActive());
    EXPECT_GE(tocou, 1);
    // Byte 128 is the resting level of unsigned 8-bit samples. If the first 2000 bytes were all
    // 128 the count would reach 2000 and the check would fail.
    EXPECT_EQ(som.mid(0, 2000).count(char(128)) < 2000, true); // the tone, not silence
    EXPECT_EQ(rotulo("LBL_INF"), QStringLiteral("PEDIDO SEM LIBERAÇÃO"));

    // shared code: 12 chosen with Enter
    roteiro().modais.enqueue([](QDialog& d) {
        // Runs while the code list is open. Its three rows are the header and the two products
        // that share the code, so row 2 is the second product.
        auto* g = d.findChild<Grade*>(QStringLiteral("FLEX_REF_FORN"));
        EXPECT_EQ(g->linhas(), 3);
        g->defineLinhaCorrente(2);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        // The event lives on the stack, so it is sent and handled at once; a posted event would be
        // deleted by Qt.
        QCoreApplication::sendEvent(g, &enter);
        return d.result();
    });
    digita(caixa("TXT_CD_PROD"), QStringLiteral("7891000000021\r"));
    processa();
    EXPECT_EQ(roteiro().modaisMostrados, QStringList{QStringLiteral("CONS_REF_PROD")});
    // The product is looked up by code because its position in the list is not fixed here. The -1
    // stops the test at the ASSERT before it can be used as an index.
    int i12 = -1;
    for (int i = 0; i < p.size(); ++i)
        if (p[i].cdProd == 12)
            i12 = i;
    ASSERT_GE(i12, 0);
    EXPECT_EQ(p[i12].qtConf, Dinheiro::deInteiro(1));

    // left with Esc: nothing counted
    roteiro().modais.enqueue([](QDialog& d) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(d.findChild<Grade*>(QStringLiteral("FLEX_REF_FORN")), &esc);
        return d.result();
    });
    digita(caixa("TXT_CD_PROD"), QStringLiteral("7891000000021\r"));
    processa();
    // The stored counts show that Esc added nothing: had the second read of the shared code been
    // counted, product 12 would stand at 2.000.
    EXPECT_EQ(central.valor(QStringLiteral("select string_agg(cd_prod || '=' || qtde_prod_conf, ' ' order by cd_prod)"
                                           " from est_prod_transf_conf_fases_itens")),
              QStringLiteral("10=12.000 12=1.000"));

    // not found
    digita(caixa("TXT_CD_PROD"), QStringLiteral("99999\r"));
    processa();
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Produto não encontrado!"));
    EXPECT_EQ(caixa("TXT_CD_PROD")->text(), QStringLiteral("0000"));
}

// A product that was not asked for gets a row of its own after the three listed ones, hence row 4,
// with 0,00 to send. Deleting that row brings the list back and stops the Timer1 warning, since no
// foreign product is left.
TEST_F(JanelaConferencia, ProdutoForaDaListaRemovidoPorDelete) {
    abre(100);
    leitura();
    digita(caixa("TXT_CD_PROD"), QStringLiteral("7891000000038\r"));
    processa();
    Grade* g1 = grade("MSHFlexGrid1");
    ASSERT_EQ(g1->texto(4, 6), QStringLiteral("000013"));
    EXPECT_EQ(g1->texto(4, 3), QStringLiteral("0,00"));
    EXPECT_TRUE(w<QTimer>("Timer1")->isActive());
    posta(j.get(), Qt::Key_F12);
    processa();
    // Delete acts on the grid's current row, so the row is chosen before the key is posted.
    g1->defineLinhaCorrente(4);
    posta(g1, Qt::Key_Delete);
    processa();
    EXPECT_EQ(coluna(g1, 6), (QStringList{"000012", "000011", "000010"}));
    EXPECT_FALSE(w<QTimer>("Timer1")->isActive());
    // Delete on a row showing 0,00 does nothing
    g1->defineLinhaCorrente(1);
    posta(g1, Qt::Key_Delete);
    processa();
    EXPECT_EQ(g1->texto(1, 4), QStringLiteral("0,00"));
    EXPECT_TRUE(roteiro().mensagens.isEmpty());
}

TEST_F(JanelaConferencia, FaturadosCongeladosEAlteracaoRecusada) {
    abre(102);
    EXPECT_EQ(rotulo("LBL_INF"), QStringLiteral("Geração de pré-faturas"));
    EXPECT_FALSE(w<QFrame>("Frame1")->isEnabled());
    posta(j.get(), Qt::Key_A, QStringLiteral("a"));
    processa();
    EXPECT_TRUE(w<QFrame>("PFAlteracaoRessuprimento")->isHidden());
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Ressuprimento faturado ou com pré-fatura gerada"));
    posta(j.get(), Qt::Key_F12);
    processa();
    EXPECT_FALSE(j->lendo());
    // One warning for A and one for F12: each refused key reports on its own.
    EXPECT_EQ(roteiro().mensagens.size(), 2);
    caixa("TXT_CD_TRANSF")->setText(QStringLiteral("103"));
    j->CarregaRessuprimento();
    EXPECT_EQ(rotulo("LBL_INF"), QStringLiteral("Faturamento já efetuado"));
    EXPECT_EQ(rotulo("LBL_STATUS"), QStringLiteral("2 - Faturado"));
}

// Changing a quantity takes two steps in the panel: Enter on the code loads the product, then
// Enter on the quantity saves it.
TEST_F(JanelaConferencia, AlteracaoParaZeroEEsc) {
    abre(100);
    posta(j.get(), Qt::Key_A, QStringLiteral("a"));
    processa();
    ASSERT_FALSE(w<QFrame>("PFAlteracaoRessuprimento")->isHidden());
    EXPECT_FALSE(w<QFrame>("Frame1")->isEnabled());
    digita(caixa("TXT_CD_PROD_ALT"), QStringLiteral("11\r"));
    processa();
    EXPECT_EQ(rotulo("LBL_DS_PROD_ALT"), QStringLiteral("BALA"));
    digita(caixa("TXT_QUANT_ALT"), QStringLiteral("0\r"));
    processa();
    // With 0 to send, product 11 leaves the list, but its item row stays in the database with
    // qt_at at 0.000.
    EXPECT_EQ(coluna(grade("MSHFlexGrid1"), 6), (QStringList{"000012", "000010"}));
    EXPECT_EQ(central.valor(QStringLiteral("select qt_at from est_prod_transf_it where cd_ctr = 100 and cd_prod = 11")),
              QStringLiteral("0.000"));
    // Esc closes the panel and enables Frame1 again, which was disabled for as long as the panel
    // was open.
    posta(j.get(), Qt::Key_Escape);
    processa();
    EXPECT_TRUE(w<QFrame>("PFAlteracaoRessuprimento")->isHidden());
    EXPECT_TRUE(w<QFrame>("Frame1")->isEnabled());
}

// L opens the seal panel when it reaches the window, but inside the seal box letters are text. The
// seal "12LA" holds both L and A, two letters that are also commands of the window.
TEST_F(JanelaConferencia, LacreComLetrasEVolumes) {
    abre(100);
    leitura();
    posta(j.get(), Qt::Key_L, QStringLiteral("l"));
    processa();
    ASSERT_FALSE(w<QFrame>("PFInfLacre")->isHidden());
    caixa("TXT_LACRE")->setFocus();
    digita(caixa("TXT_LACRE"), QStringLiteral("12LA"));
    caixa("TXT_QTDE_VOLUME")->setText(QStringLiteral("2"));
    processa();
    EXPECT_FALSE(w<QFrame>("PFInfLacre")->isHidden()); // L and A typed into the seal
    roteiro().respostas.enqueue(true);
    // Alt+V is also the mnemonic of "Gra&var", which clicks after its short animation
    posta(caixa("TXT_LACRE"), Qt::Key_V, QStringLiteral("v"), Qt::AltModifier);
    // The button's animation needs real time, so events are processed for up to 400 ms. The loop
    // ends as soon as the panel hides, and a panel that stays open fails the next check instead of
    // hanging the test.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 400 && !w<QFrame>("PFInfLacre")->isHidden())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(w<QFrame>("PFInfLacre")->isHidden())
        << roteiro().textos().join(QLatin1Char('|')).toStdString() << roteiro().perguntas.size();
    // The join on all three key columns returns the seal only if it was stored under an existing
    // replenishment.
    EXPECT_EQ(central.valor(QStringLiteral("select nr_lacre || ' ' || qtde_volumes from est_prod_transf_lacre"
                                           " join est_prod_transf using (cd_emp, cd_filial, cd_ctr)")),
              QStringLiteral("12LA 2"));
}

TEST_F(JanelaConferencia, ReaplicaFaseAntigaEItemSemPrateleira) {
    {
        // A separate object counts 10 and 11 and is gone before the window opens 101, so the
        // window can know of the phase only through the database.
        ConferenciaRessuprimento outra;
        ASSERT_EQ(outra.carrega(101, false), ConferenciaRessuprimento::Resultado::Ok);
        ASSERT_EQ(outra.confirmaProduto(10, {}, Dinheiro::deInteiro(2)), ConferenciaRessuprimento::Resultado::Ok);
        ASSERT_EQ(outra.confirmaProduto(11, {}, Dinheiro::deInteiro(1)), ConferenciaRessuprimento::Resultado::Ok);
    }
    abre(101);
    // Two rows: the header and the one phase left open above.
    ASSERT_EQ(grade("MSHFlexGrid2")->linhas(), 2);
    j->ReaplicaFase(1);
    EXPECT_EQ(coluna(grade("MSHFlexGrid4"), 0).size(), 2);
    // Nothing is pending because both listed products were counted in full, 2 of product 10 and 1
    // of product 11. An empty pending list is therefore not enough to release the replenishment.
    EXPECT_TRUE(j->conferencia().pendentes().isEmpty());
    // 14 has no shelf: never listed, yet its 5 units keep the replenishment from passing
    EXPECT_EQ(rotulo("LBL_INF"), QStringLiteral("PEDIDO SEM LIBERAÇÃO"));
    roteiro().respostas.enqueue(true);
    posta(j.get(), Qt::Key_F2);
    processa();
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Quantidade do ressuprimento difere da quantidade do Chek Out."));
    EXPECT_EQ(central.valor(QStringLiteral("select count(*) from est_prod_transf_conf")), QStringLiteral("0"));
}

// "12*" sets the quantity of the next read; a settled product read again goes
// back from MSHFlexGrid4 to MSHFlexGrid1 with its quantity to send, painted and
// alerted as above it; the Tab a reader sends after Enter keeps the box.
TEST_F(JanelaConferencia, QuantidadeDigitadaExcessoVoltaALista) {
    // Product 10 has 2 to send. "2*" settles it in one read, and the single read that follows
    // makes 2 + 1 = 3, one too many, which sends it back to the list.
    abre(100);
    leitura();
    Grade* g1 = grade("MSHFlexGrid1");
    Grade* g4 = grade("MSHFlexGrid4");
    digita(caixa("TXT_CD_PROD"), QStringLiteral("2*7891000000014\r"));
    processa();
    EXPECT_EQ(coluna(g4, 0), QStringList{QStringLiteral("000010")}); // 2 of 2: settled
    EXPECT_EQ(coluna(g1, 6), (QStringList{"000012", "000011"}));
    EXPECT_EQ(caixa("TXT_QUANT")->text(), QStringLiteral("1,00"));
    EXPECT_FALSE(w<QTimer>("Timer2")->isActive());
    // The number of sounds so far, so that the later comparison proves the read above the quantity
    // made one itself.
    const int alertas = tocou;

    digita(caixa("TXT_CD_PROD"), QStringLiteral("7891000000014\r"));
    processa();
    EXPECT_EQ(coluna(g4, 0), QStringList{QString()}); // MSHFlexGrid4 empty again
    // Four rows are the header and three products; product 10 is third again because the list is
    // ordered by address.
    ASSERT_EQ(g1->linhas(), 4);
    EXPECT_EQ(g1->texto(3, 6), QStringLiteral("000010"));
    EXPECT_EQ(g1->texto(3, 3), QStringLiteral("2,00")); // its quantity to send, not 0,00
    EXPECT_EQ(g1->texto(3, 4), QStringLiteral("3,00"));
    EXPECT_EQ(g1->texto(3, 5), QStringLiteral("1"));
    EXPECT_EQ(g1->corFundoLinha(3), j->palette().color(QPalette::Inactive, QPalette::WindowText));
    EXPECT_FALSE(w<QTimer>("Timer1")->isActive()); // not a foreign product
    EXPECT_TRUE(w<QTimer>("Timer2")->isActive());
    EXPECT_GT(tocou, alertas);

    // a count of 12 typed before the code; the grid's current row survives the refill
    g1->defineLinhaCorrente(3);
    digita(caixa("TXT_CD_PROD"), QStringLiteral("12*11\r"));
    processa();
    EXPECT_EQ(g1->linhaCorrente(), 3);
    EXPECT_EQ(g1->texto(2, 6), QStringLiteral("000011"));
    EXPECT_EQ(g1->texto(2, 4), QStringLiteral("12,00"));
    // Counts are stored as they are read, without F2: 2 + 1 for product 10 and the typed 12 for
    // product 11.
    EXPECT_EQ(central.valor(QStringLiteral("select string_agg(cd_prod || '=' || qtde_prod_conf, ' ' order by cd_prod)"
                                           " from est_prod_transf_conf_fases_itens")),
              QStringLiteral("10=3.000 11=12.000"));

    // the reader's Tab after Enter: the next code still lands in TXT_CD_PROD
    j->activateWindow();
    caixa("TXT_CD_PROD")->setFocus();
    processa();
    ASSERT_EQ(QApplication::focusWidget(), caixa("TXT_CD_PROD"));
    digita(QApplication::focusWidget(), QStringLiteral("11\r"));
    // The Tab is queued behind the Enter before either is handled, so it arrives right after the
    // read, as it would from the reader. The total below is 12 + 1 = 13,00, which shows the read
    // was counted once.
    posta(QApplication::focusWidget(), Qt::Key_Tab, QStringLiteral("\t"));
    processa();
    EXPECT_EQ(QApplication::focusWidget(), caixa("TXT_CD_PROD"));
    EXPECT_EQ(g1->texto(2, 4), QStringLiteral("13,00"));
}

// Invoiced (status 2): frozen like a pre-invoice, A and F12 refused. A
// replenishment invoiced while its alteration panel was open: the quantity
// stays, the same warning, and the window shows it reloaded and frozen.
TEST_F(JanelaConferencia, FaturadoCongeladoEFaturadoDuranteAlteracao) {
    abre(103);
    EXPECT_FALSE(w<QFrame>("Frame1")->isEnabled());
    posta(j.get(), Qt::Key_A, QStringLiteral("a"));
    posta(j.get(), Qt::Key_F12);
    processa();
    EXPECT_TRUE(w<QFrame>("PFAlteracaoRessuprimento")->isHidden());
    EXPECT_FALSE(j->lendo());
    EXPECT_EQ(roteiro().textos(), (QStringList{QStringLiteral("Ressuprimento faturado ou com pré-fatura gerada"),
                                               QStringLiteral("Ressuprimento faturado ou com pré-fatura gerada")}));

    caixa("TXT_CD_TRANSF")->setText(QStringLiteral("100")); // the frozen frame takes no keys
    j->CarregaRessuprimento();
    ASSERT_TRUE(w<QFrame>("Frame1")->isEnabled());
    posta(j.get(), Qt::Key_A, QStringLiteral("a"));
    processa();
    ASSERT_FALSE(w<QFrame>("PFAlteracaoRessuprimento")->isHidden());
    digita(caixa("TXT_CD_PROD_ALT"), QStringLiteral("12\r"));
    processa();
    ASSERT_EQ(rotulo("LBL_DS_PROD_ALT"), QStringLiteral("CREME"));
    // The status changes behind the window's back, after the product was loaded and before the
    // quantity is typed. The window still holds the old status, so the refusal has to come from
    // the database when the change is saved.
    central.executa(QStringLiteral("update est_prod_transf set sts_transf = 2 where cd_ctr = 100"));
    digita(caixa("TXT_QUANT_ALT"), QStringLiteral("9\r"));
    processa();
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Ressuprimento faturado ou com pré-fatura gerada"));
    // The stored quantity is still 3.000 and not the 9 that was typed.
    EXPECT_EQ(central.valor(QStringLiteral("select qt_at from est_prod_transf_it where cd_ctr = 100 and cd_prod = 12")),
              QStringLiteral("3.000"));
    EXPECT_TRUE(w<QFrame>("PFAlteracaoRessuprimento")->isHidden());
    EXPECT_EQ(rotulo("LBL_STATUS"), QStringLiteral("2 - Faturado"));
    EXPECT_FALSE(w<QFrame>("Frame1")->isEnabled());
}

// One "não localizado" per Enter on an unknown replenishment, even though the
// box reports its leave twice (Enter validates, then the focus moves on).
TEST_F(JanelaConferencia, CodigoDesconhecidoUmaMensagemPorEnter) {
    j->activateWindow();
    // Activation arrives as an event from the platform, so it is awaited for up to 50 rounds.
    // Without an active window the focus changes this test depends on would not happen.
    for (int i = 0; i < 50 && QApplication::activeWindow() != j.get(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(QApplication::activeWindow(), j.get());
    // a real message box takes the focus while it is open
    roteiro().aoMostrarMensagem = [this] {
        QWidget* foco = QApplication::focusWidget();
        caixa("TXT_QUANT")->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        if (foco)
            foco->setFocus(Qt::OtherFocusReason);
    };
    caixa("TXT_CD_TRANSF")->setFocus();
    caixa("TXT_CD_TRANSF")->setText(QStringLiteral("999"));
    digita(caixa("TXT_CD_TRANSF"), QStringLiteral("\r"));
    processa();
    EXPECT_EQ(roteiro().textos(), QStringList{QStringLiteral("Registro solicitado não localizado.")});
    // A different unknown code must warn again, so suppressing the repeat may not outlast its own
    // Enter. The messages accumulate, hence 2 in all.
    caixa("TXT_CD_TRANSF")->setFocus();
    caixa("TXT_CD_TRANSF")->setText(QStringLiteral("998"));
    digita(caixa("TXT_CD_TRANSF"), QStringLiteral("\r"));
    processa();
    EXPECT_EQ(roteiro().mensagens.size(), 2);
}

// After Esc in the code list the text left in the box is selected, so the
// next scan replaces it; a product outside the list shows its code "000000";
// the over-counted row reads on its highlight.
TEST_F(JanelaConferencia, TextoRecusadoSelecionadoForaDaListaEExcessoLegivel) {
    abre(100);
    leitura();
    roteiro().modais.enqueue([](QDialog& d) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(d.findChild<Grade*>(QStringLiteral("FLEX_REF_FORN")), &esc);
        return d.result();
    });
    digita(caixa("TXT_CD_PROD"), QStringLiteral("7891000000021\r"));
    processa();
    // Both checks are needed: with an empty box the selected text and the text would also be
    // equal.
    EXPECT_EQ(caixa("TXT_CD_PROD")->selectedText(), caixa("TXT_CD_PROD")->text());
    EXPECT_FALSE(caixa("TXT_CD_PROD")->text().isEmpty());
    // the next scan replaces the refused text
    digita(caixa("TXT_CD_PROD"), QStringLiteral("7891000000014\r"));
    processa();
    // An empty box means the code was accepted. Had the scan been added to the refused text, the
    // two codes would have run together and not been found.
    EXPECT_TRUE(caixa("TXT_CD_PROD")->text().isEmpty());
    EXPECT_FALSE(roteiro().textos().contains(QStringLiteral("Produto não encontrado!")));

    digita(caixa("TXT_CD_PROD"), QStringLiteral("7891000000038\r"));
    processa();
    Grade* g1 = grade("MSHFlexGrid1");
    int fora = -1;
    for (int l = 1; l < g1->linhas(); ++l)
        if (g1->texto(l, 6) == QStringLiteral("000013"))
            fora = l;
    ASSERT_GE(fora, 1);
    EXPECT_EQ(g1->texto(fora, 0), QStringLiteral("000013"));

    digita(caixa("TXT_CD_PROD"), QStringLiteral("17891000000011\r")); // 12 counted, 2 to send
    processa();
    int excesso = -1;
    for (int l = 1; l < g1->linhas(); ++l)
        if (g1->texto(l, 6) == QStringLiteral("000010"))
            excesso = l;
    ASSERT_GE(excesso, 1);
    // The background must be set and differ from the grid's normal one before the contrast means
    // anything, since an unpainted row would pass with ordinary text colours. 4.5 to 1 is the WCAG
    // AA minimum for normal text.
    const QColor fundo = g1->corFundo(excesso, 0);
    ASSERT_TRUE(fundo.isValid());
    EXPECT_NE(fundo.rgb(), g1->palette().color(QPalette::Base).rgb());
    EXPECT_GE(ContrasteCores(fundo, g1->corTextoMostrada(excesso, 0)), 4.5);
}

// The validated grid keeps its height while the warnings blink; the seal and
// volume boxes have captions.
TEST_F(JanelaConferencia, AvisosPiscandoNaoMudamAGradeELacreTemLegendas) {
    abre(100);
    leitura();
    digita(caixa("TXT_CD_PROD"), QStringLiteral("7891000000038\r")); // outside the list: Timer1 blinks
    processa();
    ASSERT_TRUE(w<QTimer>("Timer1")->isActive());
    Grade* g4 = grade("MSHFlexGrid4");
    QLabel* aviso = w<QLabel>("LBL_INF_PROD_N_LISTA");
    const QRect antes = g4->geometry();
    // The label is switched by hand, so the test does not wait for Timer1. Four changes are two
    // full blinks; a layout that handed the hidden label's space to the grid would alter its
    // geometry at one of them.
    for (int i = 0; i < 4; ++i) {
        aviso->setVisible(!aviso->isVisible());
        processa();
        EXPECT_EQ(g4->geometry(), antes) << "the grid moved or changed height";
    }

    // A caption is recognised by its buddy, the widget a label is tied to, so the check does not
    // depend on the wording or the name of the labels.
    QStringList legendas;
    for (QLabel* l : j->findChildren<QLabel*>())
        if (l->buddy() == caixa("TXT_LACRE") || l->buddy() == caixa("TXT_QTDE_VOLUME"))
            legendas << l->text();
    EXPECT_EQ(legendas.size(), 2);
}
