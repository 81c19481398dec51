// Input helpers: key filters, Enter as Tab with upper case, focus and
// selection, CPF/CNPJ, proper case, phone mask and multi-select lists.
#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/interface/Entrada.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// sendEvent delivers on the spot and straight to the target, so the effect can be checked on the
// next line and the target needs no focus. The release follows the press, as with a real key.
void tecla(QWidget* alvo, int key, const QString& texto, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent aperta(QEvent::KeyPress, key, mods, texto);
    QApplication::sendEvent(alvo, &aperta);
    QKeyEvent solta(QEvent::KeyRelease, key, mods, texto);
    QApplication::sendEvent(alvo, &solta);
}

// The key code comes from the upper-case letter, as Qt numbers its letter keys, while the text
// keeps the case typed: 'a' goes out as Qt::Key_A with the text "a". A line edit inserts the text,
// so any change of case seen afterwards comes from the filter under test.
void digita(QWidget* alvo, const QString& texto) {
    for (const QChar c : texto)
        tecla(alvo, c.toUpper().unicode(), QString(c));
}

// Activation arrives through the event loop, and QApplication::focusWidget() stays null until a
// window of the application is active. Tests that check focus must therefore get true from here
// first; after five seconds without activation the result is false.
bool ativa(QWidget& janela) {
    janela.show();
    janela.activateWindow();
    QDeadlineTimer limite(5000);
    while (QApplication::activeWindow() != &janela && !limite.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return QApplication::activeWindow() == &janela;
}

// A window whose code box validates on leaving, counting the validations in
// a member of its own (gone when QWidget's destructor closes the window).
class JanelaComCodigo : public QWidget {
    Q_OBJECT
public:
    // The counter is held by reference and must outlive the window, since the test reads it after
    // deleting the window. Both boxes are children, so QWidget's destructor deletes them.
    explicit JanelaComCodigo(int& validacoes)
        : caixa(new QLineEdit(this)), outra(new QLineEdit(this)), validacoes_(validacoes) {
        new QVBoxLayout(this);
        layout()->addWidget(caixa);
        layout()->addWidget(outra);
        ValidaAoSair(caixa, this, [this] {
            vistas_ << caixa->text();
            // The count is taken from the member list rather than incremented, so each validation
            // has to touch a member of the window. That makes a run during destruction a real use
            // of a destroyed object.
            validacoes_ = int(vistas_.size());
        });
    }
    QLineEdit* caixa;
    QLineEdit* outra;

private:
    // Members are destroyed before the base class destructor runs, so this list is already gone
    // when QWidget hides the window and deletes the boxes.
    QStringList vistas_;
    int& validacoes_;
};

const QString MsgIncorreto = QStringLiteral("CGC ou CPF Incorreto, Por favor Verifique!");

} // namespace

TEST(Entrada, FiltraTecla) {
    struct Caso {
        int codigo;
        bool soInteiro;
        int resultado;
    };
    // The code is changed in place, and 0 means the key is dropped. Backspace (8) passes in both
    // modes, Enter (13) does not, and the comma and the point pass only when decimals are allowed.
    const QList<Caso> casos = {
        {'0', true, '0'}, {'9', false, '9'}, {8, true, 8},      {8, false, 8},      {',', true, 0},
        {'.', true, 0},   {',', false, ','}, {'.', false, '.'}, {'a', false, 0},    {'A', true, 0},
        {'-', false, 0},  {' ', false, 0},   {13, false, 0},    {0x00E7, false, 0},
    };
    for (const Caso& c : casos) {
        int codigo = c.codigo;
        FiltraTecla(codigo, c.soInteiro);
        EXPECT_EQ(codigo, c.resultado) << c.codigo << (c.soInteiro ? " inteiro" : " decimal");
    }
}

TEST(Entrada, CaixaNumericaFiltraODigitado) {
    QLineEdit inteiro, decimal;
    InstalaFiltraTecla(&inteiro, true);
    InstalaFiltraTecla(&decimal, false);
    digita(&inteiro, QStringLiteral("1a,2.3"));
    digita(&decimal, QStringLiteral("1a,2.3"));
    EXPECT_EQ(inteiro.text(), QStringLiteral("123"));
    // Each key is judged by itself, not against the text already there, so the comma and the point
    // both get in and only the letter is dropped. The result need not be a well-formed number.
    EXPECT_EQ(decimal.text(), QStringLiteral("1,2.3"));
    tecla(&inteiro, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(inteiro.text(), QStringLiteral("12"));
}

TEST(Entrada, EnterComoTabNoCodigo) {
    int c = 'a';
    EnterComoTab(c);
    EXPECT_EQ(c, 'A');
    c = 0x00E7; // ç
    EnterComoTab(c);
    EXPECT_EQ(c, 0x00C7);
    c = '5';
    EnterComoTab(c);
    EXPECT_EQ(c, '5');
    c = 13;
    EnterComoTab(c);
    // Enter is consumed: the code becomes 0, so nothing is left to type.
    EXPECT_EQ(c, 0);
}

TEST(Entrada, JanelaComEnterComoTab) {
    QWidget janela;
    auto* layout = new QVBoxLayout(&janela);
    auto* primeira = new QLineEdit(&janela);
    auto* desabilitada = new QLineEdit(&janela);
    auto* segunda = new QLineEdit(&janela);
    auto* ultima = new QLineEdit(&janela);
    desabilitada->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(primeira), static_cast<QWidget*>(desabilitada),
                       static_cast<QWidget*>(segunda), static_cast<QWidget*>(ultima)})
        layout->addWidget(w);
    InstalaEnterComoTab(&janela);
    ASSERT_TRUE(ativa(janela));
    primeira->setFocus();
    // Confirms the starting point; without it, the focus checks below could not tell a move made
    // by Enter from a focus that was never set.
    ASSERT_EQ(QApplication::focusWidget(), primeira);

    digita(primeira, QStringLiteral("çã rua 12"));
    EXPECT_EQ(primeira->text(), QStringLiteral("ÇÃ RUA 12"));

    tecla(primeira, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(QApplication::focusWidget(), segunda); // skips the disabled box, as Tab does
    // The Enter that moved the focus must leave no text in the box it lands on.
    EXPECT_EQ(segunda->text(), QString());
    // The main Enter key is Key_Return and the keypad's is Key_Enter with a modifier; both have to
    // move the focus.
    tecla(segunda, Qt::Key_Enter, QStringLiteral("\r"), Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), ultima);
    tecla(ultima, Qt::Key_Return, QStringLiteral("\r"));
    // From the last box the focus wraps round to the first, as the Tab chain does.
    EXPECT_EQ(QApplication::focusWidget(), primeira);

    // shortcuts keep their letters
    segunda->setFocus();
    tecla(segunda, Qt::Key_A, QStringLiteral("a"), Qt::ControlModifier);
    EXPECT_EQ(segunda->text(), QString());

    // another window is not affected
    QWidget outra;
    auto* caixa = new QLineEdit(&outra);
    new QVBoxLayout(&outra);
    outra.layout()->addWidget(caixa);
    digita(caixa, QStringLiteral("ç"));
    // The letter stays in lower case, which shows that the filter is bound to the window given and
    // not to the whole application.
    EXPECT_EQ(caixa->text(), QStringLiteral("ç"));
}

// Leaving the box validates; destroying the shown window with the focus in the
// box does not (the validation would read the window's destroyed members).
TEST(Entrada, ValidaAoSairNaoRodaNaJanelaDestruida) {
    int validacoes = 0;
    // Created on the heap so that the test picks the moment of destruction and can still read the
    // counter afterwards.
    auto* janela = new JanelaComCodigo(validacoes);
    ASSERT_TRUE(ativa(*janela));
    janela->caixa->setFocus();
    janela->caixa->setText(QStringLiteral("1"));
    janela->outra->setFocus();
    // Lets any handling queued by the focus change run before the count is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(validacoes, 1);
    janela->caixa->setFocus();
    janela->caixa->setText(QStringLiteral("2"));
    QCoreApplication::processEvents();
    // The focus must really be in the box here. Otherwise the deletion would take no focus away
    // from it, and the last check would pass without proving anything.
    ASSERT_EQ(QApplication::focusWidget(), janela->caixa);
    delete janela;
    EXPECT_EQ(validacoes, 1);
}

TEST(Entrada, SelecionaTextoEDaFoco) {
    QWidget janela;
    auto* layout = new QVBoxLayout(&janela);
    auto* caixa = new QLineEdit(QStringLiteral("DROGARIA"), &janela);
    auto* vazia = new QLineEdit(&janela);
    auto* desabilitada = new QLineEdit(&janela);
    auto* oculta = new QLineEdit(&janela);
    for (QWidget* w : {static_cast<QWidget*>(caixa), static_cast<QWidget*>(vazia), static_cast<QWidget*>(desabilitada),
                       static_cast<QWidget*>(oculta)})
        layout->addWidget(w);
    desabilitada->setEnabled(false);
    oculta->hide();
    ASSERT_TRUE(ativa(janela));

    // The cursor starts in the middle of the text to show that the selection runs from position 0
    // and not from the cursor.
    caixa->setCursorPosition(3);
    SelecionaTexto(caixa);
    EXPECT_EQ(caixa->selectionStart(), 0);
    EXPECT_EQ(caixa->selectedText(), QStringLiteral("DROGARIA"));
    SelecionaTexto(vazia);
    EXPECT_FALSE(vazia->hasSelectedText());

    DaFoco(vazia);
    EXPECT_EQ(QApplication::focusWidget(), vazia);
    DaFoco(desabilitada);
    DaFoco(oculta);
    // A request for a disabled or hidden box is ignored and the focus stays where it was.
    EXPECT_EQ(QApplication::focusWidget(), vazia);

    // a box wired to select its text on focus
    InstalaSelecionaTexto(caixa);
    // Clears the selection made earlier in the test, so the one checked below can only come from
    // the box gaining focus.
    caixa->deselect();
    DaFoco(caixa);
    QCoreApplication::processEvents();
    EXPECT_EQ(caixa->selectedText(), QStringLiteral("DROGARIA"));
}

TEST(Entrada, CentralizaForm) {
    QWidget janela;
    janela.resize(300, 200);
    CentralizaForm(&janela);
    const QRect tela = janela.screen()->geometry();
    // The centre is worked out from the whole screen and the window's frame, not its client area.
    // The screen's own origin is added for monitors that do not start at 0; a frame 300 wide on a
    // 1920 screen starting at 0 goes to x = 810.
    EXPECT_EQ(janela.x(), tela.x() + (tela.width() - janela.frameGeometry().width()) / 2);
    EXPECT_EQ(janela.y(), tela.y() + (tela.height() - janela.frameGeometry().height()) / 2);

    janela.move(1, 1);
    janela.setWindowState(Qt::WindowMaximized);
    CentralizaForm(&janela);
    // A maximized window is left alone, so the position set just before must survive.
    EXPECT_EQ(janela.pos(), QPoint(1, 1));
}

TEST(Entrada, SoNumeros) {
    EXPECT_EQ(SoNumeros(QStringLiteral("11.222.333/0001-81")), QStringLiteral("11222333000181"));
    EXPECT_EQ(SoNumeros(QStringLiteral("(11) 3456-7890 r. 2")), QStringLiteral("11345678902"));
    EXPECT_EQ(SoNumeros(QStringLiteral("abc")), QString());
}

TEST(Entrada, ValidaCpfCnpj) {
    struct Caso {
        QString texto;
        bool valido;
        QStringList mensagens; // shown when not silent
    };
    const QString tipos = QStringLiteral("Tipos incompatíveis");
    const QString caracteres = QStringLiteral("Número incorreto de caracteres!");
    // The form is judged before the check digits: 529982247-25 has 12 characters and
    // 11222333/0001-81 has 16, while the fully dotted CNPJ has 18 and fails on form with two
    // messages. For 529982247 the weights 10 to 2 sum to 295, remainder 9, giving 2; the weights
    // 11 to 2 then sum to 347, remainder 6, giving 5. Hence 25 passes and 26 does not.
    const QList<Caso> casos = {
        {"529982247-25", true, {}},
        {"529982247-26", false, {MsgIncorreto}},
        {"11222333/0001-81", true, {}},
        {"11222333/0001-80", false, {MsgIncorreto}},
        // the CNPJ's digits without the mask are read as a CPF
        {"11222333000181", false, {MsgIncorreto}},
        {"", false, {MsgIncorreto}},
        {"52998224X-25", false, {tipos, caracteres}},
        {"5299", false, {tipos, caracteres}},
        {"11.222.333/0001-81", false, {tipos, caracteres}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        // The silent call goes first, while the message list is still empty, so the next check
        // proves that it showed nothing.
        EXPECT_EQ(ValidaCpfCnpj(c.texto, true), c.valido);
        EXPECT_TRUE(roteiro().mensagens.isEmpty());
        EXPECT_EQ(ValidaCpfCnpj(c.texto, false), c.valido);
        EXPECT_EQ(roteiro().textos(), c.mensagens);
        // In the two-message cases the first comes without title or icon, and only the last
        // carries the title.
        if (c.mensagens.size() == 2) {
            EXPECT_EQ(roteiro().mensagens[0].titulo, QString());
            EXPECT_EQ(roteiro().mensagens[0].icone, Icone::Nenhum);
        }
        if (!c.mensagens.isEmpty()) {
            EXPECT_EQ(roteiro().mensagens.last().titulo, QStringLiteral("Inconsistência de Dados"));
        }
        // The recorded messages are shared between cases; left in place, they would break the next
        // case's check for silence.
        roteiro().mensagens.clear();
    }
}

TEST(Entrada, FormataCpfCnpj) {
    struct Caso {
        QString texto;
        bool empresa;
        bool valido;
        QString depois;
        QStringList mensagens;
    };
    // An empty text is replaced by zeros in the mask the flag selects, yet still counts as not
    // valid. Zeros and a wrong number of digits fail without a message; only a complete number
    // with wrong check digits shows one.
    const QList<Caso> casos = {
        {"", true, false, "00000000/0000-00", {}},
        {"", false, false, "000000000-00", {}},
        {"000.000.000-00", false, false, "000.000.000-00", {}},
        {"00.000.000/0000-00", true, false, "00.000.000/0000-00", {}},
        {"529.982.247-25", false, true, "529.982.247-25", {}},
        {"52998224725", false, true, "52998224725", {}},
        {"11.222.333/0001-81", true, true, "11.222.333/0001-81", {}},
        // the count of digits decides, not the flag
        {"11.222.333/0001-81", false, true, "11.222.333/0001-81", {}},
        {"11.222.333/0001-82", true, false, "11.222.333/0001-82", {MsgIncorreto}},
        {"1234", false, false, "1234", {}},
        {"529.982.247-2", false, false, "529.982.247-2", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        // The function may rewrite its argument, so it works on a copy and the table keeps the
        // original.
        QString texto = c.texto;
        EXPECT_EQ(FormataCpfCnpj(texto, c.empresa), c.valido);
        EXPECT_EQ(texto, c.depois);
        EXPECT_EQ(roteiro().textos(), c.mensagens);
        roteiro().mensagens.clear();
    }
}

TEST(Entrada, NomeProprio) {
    // Connecting words stay in lower case even when they open the text, as "para" and "a" do, but
    // a lone "O" keeps its capital. Outer spaces are trimmed, while runs of spaces between words
    // are kept.
    const QList<std::pair<QString, QString>> casos = {
        {"DROGARIA DE PLANTÃO E SAÚDE", "Drogaria de Plantão e Saúde"},
        {"rua das flores", "Rua das Flores"},
        {"PARA", "para"},
        {"DE", "de"},
        {"ÉRICA DOS SANTOS", "Érica dos Santos"},
        {"  JOSÉ  DA   SILVA ", "José  da   Silva"},
        {"A CASA E O JARDIM PARA TODOS", "a Casa e O Jardim para Todos"},
        {"", ""},
    };
    for (const auto& [entrada, saida] : casos)
        EXPECT_EQ(NomeProprio(entrada), saida) << entrada.toStdString();
}

TEST(Entrada, FormataTelefone) {
    struct Caso {
        QString digitos;
        QString mascara;
        bool mensagem;
    };
    // Nine digits get a 0 after the area code: 11 and 3456789 become (11) 0345-6789. Too many
    // digits give an empty text in silence, whereas too few give the blank mask and a message.
    const QList<Caso> casos = {
        {"113456789", "(11) 0345-6789", false},
        {"1134567890", "(11) 3456-7890", false},
        {"11987654321", "(11) 98765-4321", false}, // mobile
        {"119876543210", "", false},
        {"34567890", "(  )     -    ", true},
        {"", "(  )     -    ", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitos.toStdString());
        EXPECT_EQ(FormataTelefone(c.digitos), c.mascara);
        if (c.mensagem) {
            // This must stop the test on failure, because the next lines index the first message.
            ASSERT_EQ(roteiro().mensagens.size(), 1);
            EXPECT_EQ(roteiro().mensagens[0].titulo, QStringLiteral("Informação"));
            EXPECT_EQ(roteiro().mensagens[0].texto,
                      QStringLiteral("Formato de número de telefone inválido! Favor inserir novamente."));
        } else {
            EXPECT_TRUE(roteiro().mensagens.isEmpty());
        }
        roteiro().mensagens.clear();
    }
}

TEST(Entrada, MarcaListaESelecaoUnica) {
    QListWidget lista;
    lista.setSelectionMode(QAbstractItemView::MultiSelection);
    // Code 10 appears twice, at rows 0 and 2, so that entries sharing a code can be told apart
    // from entries sharing a row.
    for (int codigo : {10, 20, 10, 30}) {
        auto* item = new QListWidgetItem(QString::number(codigo), &lista);
        item->setData(Qt::UserRole, codigo);
    }
    auto selecionados = [&] {
        QList<int> r;
        for (int i = 0; i < lista.count(); ++i)
            if (lista.item(i)->isSelected())
                r << i;
        return r;
    };
    MarcaLista(&lista, true);
    EXPECT_EQ(selecionados(), (QList<int>{0, 1, 2, 3}));
    // Row 2 carries code 10, so row 0 with the same code stays selected, while rows 1 and 3, with
    // 20 and 30, are cleared.
    SelecaoUnica(&lista, 2);
    EXPECT_EQ(selecionados(), (QList<int>{0, 2}));
    SelecaoUnica(&lista, 3); // clicked entry not selected: the others still go
    EXPECT_EQ(selecionados(), QList<int>{});
    // Everything is selected again first, so that the clearing has something to clear.
    MarcaLista(&lista, true);
    MarcaLista(&lista, false);
    EXPECT_EQ(selecionados(), QList<int>{});
}

#include "test_entrada.moc"
