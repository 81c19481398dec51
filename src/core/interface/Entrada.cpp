#include "core/interface/Entrada.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QToolButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QCursor>
#include <QListWidget>
#include <QStyle>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "core/interface/Dialogos.h"
#include "core/interface/Mensagens.h"

namespace tarimo {

namespace {

constexpr int Backspace = 8;
constexpr int Enter = 13;

class FiltroNumerico : public QObject {
public:
    FiltroNumerico(QObject* dono, bool soInteiro) : QObject(dono), soInteiro_(soInteiro) {}

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override {
        if (evento->type() != QEvent::KeyPress)
            return QObject::eventFilter(alvo, evento);
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        const QString texto = tecla->text();
        // only typed characters are filtered, as a key-press handler sees them;
        // arrows, Delete, Tab and Enter carry no printable text
        if (texto.isEmpty() || texto.at(0).unicode() < 32 || tecla->key() == Qt::Key_Backspace)
            return false;
        if (tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false; // shortcuts (copy, paste...)
        for (const QChar c : texto) {
            int codigo = c.unicode();
            FiltraTecla(codigo, soInteiro_);
            if (codigo == 0)
                return true;
        }
        return false;
    }

private:
    bool soInteiro_;
};

class FiltroSelecao : public QObject {
public:
    explicit FiltroSelecao(QLineEdit* caixa) : QObject(caixa) {}

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override {
        if (evento->type() == QEvent::FocusIn) {
            // after the focus-in, a mouse click would place the cursor and drop
            // a selection made right now
            QPointer<QLineEdit> caixa = qobject_cast<QLineEdit*>(alvo);
            QTimer::singleShot(0, this, [caixa] {
                if (caixa)
                    SelecionaTexto(caixa);
            });
        }
        return QObject::eventFilter(alvo, evento);
    }
};

// Moves the focus as a Tab key press on the focused control would.
void enviaTab(QWidget* janela) {
    QWidget* foco = QApplication::focusWidget();
    if (!foco || (janela && foco->window() != janela->window()))
        foco = janela;
    if (!foco)
        return;
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QApplication::sendEvent(foco, &tab);
    QKeyEvent solta(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QApplication::sendEvent(foco, &solta);
}

// Base positions of a CNPJ may also hold letters A-Z (alphanumeric CNPJ):
// each counts as its character code minus 48, digits keep their value.
bool digitosEm(const QString& texto, int inicio, int quantos, QList<int>& digitos, bool letras = false) {
    for (int i = inicio; i < inicio + quantos; ++i) {
        if (i >= texto.size())
            return false;
        const QChar c = texto.at(i);
        const bool digito = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!digito && !(letras && c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            return false;
        digitos.append(texto.at(i).unicode() - '0');
    }
    return true;
}

// Modulus 11 check digit over the base digits with the given weights.
int digitoVerificador(const QList<int>& base, const QList<int>& pesos) {
    int soma = 0;
    for (int i = 0; i < base.size(); ++i)
        soma += base.at(i) * pesos.at(i);
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

QString digitosVerificadores(QList<int> base, bool cnpj) {
    QList<int> pesos1, pesos2;
    if (cnpj) {
        pesos1 = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
        pesos2 = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    } else {
        pesos1 = {10, 9, 8, 7, 6, 5, 4, 3, 2};
        pesos2 = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    }
    const int d1 = digitoVerificador(base, pesos1);
    base.append(d1);
    const int d2 = digitoVerificador(base, pesos2);
    return QString::number(d1) + QString::number(d2);
}

// 14 characters A-Z/0-9 holding a letter in the base: an alphanumeric CNPJ
// written without its mask. Numeric 14-character texts keep being read as a
// CPF, as they always were; a CPF never holds a letter, so nothing else moves.
bool cnpjAlfanumericoSemMascara(const QString& texto) {
    if (texto.size() != 14)
        return false;
    bool letra = false;
    for (int i = 0; i < 12; ++i) {
        const QChar c = texto.at(i);
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            letra = true;
        else if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return letra;
}

// Upper-cased letters A-Z and digits of a typed document, when they make an
// alphanumeric CNPJ (14 characters, a letter in the base); else empty.
QString cnpjAlfanumericoDigitado(const QString& texto) {
    QString r;
    for (const QChar c : texto.toUpper())
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            r += c;
    return cnpjAlfanumericoSemMascara(r) ? r : QString();
}

const QString MsgCpfCnpjIncorreto = QStringLiteral("CGC ou CPF Incorreto, Por favor Verifique!");

} // namespace

void FiltraTecla(int& codigo, bool soInteiro) {
    if (codigo == Backspace || (codigo >= '0' && codigo <= '9'))
        return;
    if (!soInteiro && (codigo == '.' || codigo == ','))
        return;
    codigo = 0;
}

void InstalaFiltraTecla(QWidget* caixa, bool soInteiro) {
    if (caixa)
        caixa->installEventFilter(new FiltroNumerico(caixa, soInteiro));
}

void SelecionaTexto(QLineEdit* caixa) {
    if (caixa && !caixa->text().isEmpty())
        caixa->setSelection(0, int(caixa->text().size()));
}

void InstalaSelecionaTexto(QLineEdit* caixa) {
    if (caixa)
        caixa->installEventFilter(new FiltroSelecao(caixa));
}

namespace {

class ValidacaoAoSair final : public QObject {
public:
    ValidacaoAoSair(QLineEdit* caixa, std::function<void()> valida)
        : QObject(caixa), valida_(std::move(valida)) {
        setObjectName(QStringLiteral("ValidacaoAoSair"));
    }

    void roda() {
        if (rodando_ || recente_)
            return;
        rodando_ = true;
        recente_ = true;
        QPointer<ValidacaoAoSair> vivo(this);
        valida_();
        if (!vivo)
            return;
        rodando_ = false;
        // leaves reported before control returns to the event loop belong
        // to this one
        QTimer::singleShot(0, this, [this] { recente_ = false; });
    }

private:
    std::function<void()> valida_;
    bool rodando_ = false;
    bool recente_ = false;
};

} // namespace

void AoTerminarEdicao(QLineEdit* caixa, QObject* contexto, std::function<void()> faz) {
    if (!caixa)
        return;
    // A window destroyed while shown is closed by QWidget's destructor, and
    // the box with the focus reports the leave then: the window's own members
    // are already gone (its type reads as QWidget's by that time), so what
    // uses them must not run.
    const QMetaObject* tipo = contexto ? contexto->metaObject() : nullptr;
    QObject::connect(caixa, &QLineEdit::editingFinished, contexto ? contexto : caixa,
                     [faz = std::move(faz), contexto, tipo] {
                         if (tipo && !contexto->metaObject()->inherits(tipo))
                             return;
                         faz();
                     });
}

void ValidaAoSair(QLineEdit* caixa, QObject* contexto, std::function<void()> valida) {
    if (!caixa)
        return;
    auto* v = new ValidacaoAoSair(caixa, std::move(valida));
    AoTerminarEdicao(caixa, contexto, [v] { v->roda(); });
}

void ValidaAgora(QLineEdit* caixa) {
    if (!caixa)
        return;
    if (auto* v = caixa->findChild<ValidacaoAoSair*>(QStringLiteral("ValidacaoAoSair"), Qt::FindDirectChildrenOnly))
        v->roda();
    else
        emit caixa->editingFinished();
}

bool SaidaDoUsuario(const QEvent* evento) {
    if (!evento || evento->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason motivo = static_cast<const QFocusEvent*>(evento)->reason();
    return motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason;
}

void DaFoco(QWidget* controle) {
    if (controle && controle->isEnabled() && controle->isVisible())
        controle->setFocus(Qt::TabFocusReason);
}

void EnterComoTab(int& codigo, QWidget* janela) {
    if (codigo == Enter) {
        codigo = 0;
        if (janela)
            enviaTab(janela);
        return;
    }
    if (codigo > 0 && codigo <= 0xFFFF) {
        const QString maiuscula = QString(QChar(codigo)).toUpper();
        if (maiuscula.size() == 1)
            codigo = maiuscula.at(0).unicode();
    }
}

namespace {
const char* const PropriedadeMantemCaixa = "tarimoMantemCaixa";
}

void MantemCaixaDasLetras(QWidget* caixa) {
    if (caixa)
        caixa->setProperty(PropriedadeMantemCaixa, true);
}

FiltroEnterComoTab::FiltroEnterComoTab(QWidget* janela) : QObject(janela), janela_(janela) {}

bool FiltroEnterComoTab::eventFilter(QObject* alvo, QEvent* evento) {
    if (evento->type() != QEvent::KeyPress || !alvo->isWidgetType())
        return false;
    auto* controle = static_cast<QWidget*>(alvo);
    if (controle->window() != janela_)
        return false;
    auto* tecla = static_cast<QKeyEvent*>(evento);
    const Qt::KeyboardModifiers mods = tecla->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);

    if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        // Enter on a focused push button presses it, as a click would. A
        // button that is not the window's default ignores Enter, and the key
        // then travels up to the window, where it would move the focus on
        // instead (OK going to Cancelar): the button's Enter ends here.
        if (qobject_cast<QPushButton*>(controle) || qobject_cast<QToolButton*>(controle)) {
            auto* botao = static_cast<QAbstractButton*>(controle);
            if (botao->isEnabled() && !tecla->isAutoRepeat())
                botao->click();
            return true;
        }
        int codigo = Enter;
        EnterComoTab(codigo, janela_);
        return true;
    }

    if (mods != Qt::NoModifier || tecla->text().isEmpty() || controle->property(PropriedadeMantemCaixa).toBool())
        return false;
    const QString texto = tecla->text();
    const QString maiusculo = texto.toUpper();
    if (maiusculo == texto)
        return false;
    // the key event's text cannot be changed: the control gets the same key
    // with the upper-case text instead, and the original is swallowed
    QKeyEvent novo(QEvent::KeyPress, tecla->key(), tecla->modifiers(), maiusculo, tecla->isAutoRepeat(),
                   tecla->count());
    QApplication::sendEvent(alvo, &novo);
    return true;
}

FiltroEnterComoTab* InstalaEnterComoTab(QWidget* janela) {
    if (!janela)
        return nullptr;
    // the window previews the keys of all its controls, like a key preview:
    // an application filter sees every key before the control that has the
    // focus, and it goes away with the window
    auto* filtro = new FiltroEnterComoTab(janela);
    qApp->installEventFilter(filtro);
    return filtro;
}

void CentralizaForm(QWidget* janela) {
    if (!janela || (janela->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    QScreen* tela = janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
    if (!tela)
        return;
    const QRect area = tela->geometry();
    const QSize tamanho = janela->frameGeometry().size();
    janela->move(area.x() + (area.width() - tamanho.width()) / 2, area.y() + (area.height() - tamanho.height()) / 2);
}

QString SoNumeros(const QString& texto) {
    QString r;
    for (const QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r += c;
    return r;
}

bool ValidaCpfCnpj(const QString& texto, bool silencioso) {
    if (texto.isEmpty()) {
        if (!silencioso)
            MsgInconsistencia(MsgCpfCnpjIncorreto);
        return false;
    }
    const bool cnpj = texto.size() == 16 || cnpjAlfanumericoSemMascara(texto);
    QList<int> base;
    const bool digitos = texto.size() == 14 && cnpj ? digitosEm(texto, 0, 12, base, true)
                         : cnpj ? digitosEm(texto, 0, 8, base, true) && digitosEm(texto, 9, 4, base, true)
                                : digitosEm(texto, 0, 9, base);
    if (!digitos) {
        if (!silencioso) {
            dialogos().mensagem(QString(), QStringLiteral("Tipos incompatíveis"), Icone::Nenhum);
            MsgInconsistencia(QStringLiteral("Número incorreto de caracteres!"));
        }
        return false;
    }
    if (digitosVerificadores(base, cnpj) == texto.right(2))
        return true;
    if (!silencioso)
        MsgInconsistencia(MsgCpfCnpjIncorreto);
    return false;
}

bool FormataCpfCnpj(QString& texto, bool empresa, bool silencioso) {
    const QString mascaraZero = empresa ? QStringLiteral("00000000/0000-00") : QStringLiteral("000000000-00");
    if (texto.isEmpty()) {
        texto = mascaraZero;
        return false;
    }
    QString d = SoNumeros(texto);
    if (d.size() != 11 && d.size() != 14) {
        const QString alfanumerico = cnpjAlfanumericoDigitado(texto);
        if (!alfanumerico.isEmpty())
            d = alfanumerico;
    }
    QString formatado;
    if (d.size() == 11)
        formatado = d.left(9) + QLatin1Char('-') + d.right(2);
    else if (d.size() == 14)
        formatado = d.left(8) + QLatin1Char('/') + d.mid(8, 4) + QLatin1Char('-') + d.right(2);
    else
        return false;
    if (formatado == QStringLiteral("000000000-00") || formatado == QStringLiteral("00000000/0000-00"))
        return false;
    return ValidaCpfCnpj(formatado, silencioso);
}

QString NomeProprio(const QString& texto) {
    static const QStringList particulas = {QStringLiteral("de"),  QStringLiteral("da"),  QStringLiteral("do"),
                                           QStringLiteral("das"), QStringLiteral("dos"), QStringLiteral("a"),
                                           QStringLiteral("e"),   QStringLiteral("para")};
    QStringList palavras = texto.toLower().split(QLatin1Char(' '));
    for (QString& p : palavras)
        if (!p.isEmpty() && !particulas.contains(p))
            p[0] = p.at(0).toUpper();
    return palavras.join(QLatin1Char(' ')).trimmed();
}

QString FormataTelefone(const QString& digitos) {
    const auto tamanho = digitos.size();
    if (tamanho <= 8) {
        MsgInformacao(QStringLiteral("Formato de número de telefone inválido! Favor inserir novamente."));
        return QStringLiteral("(  )     -    ");
    }
    if (tamanho > 11)
        return {};
    // mobile numbers carry nine digits after the area code
    if (tamanho == 11)
        return QStringLiteral("(%1) %2-%3").arg(digitos.left(2), digitos.mid(2, 5), digitos.right(4));
    const QString dez = tamanho == 9 ? digitos.left(2) + QLatin1Char('0') + digitos.right(7) : digitos;
    return QStringLiteral("(%1) %2-%3").arg(dez.left(2), dez.mid(2, 4), dez.right(4));
}

namespace {
const char* const PropriedadeDeMarcar = "tarimoListaDeMarcar";
}

void TornaListaDeMarcar(QListWidget* lista) {
    if (!lista || ListaDeMarcar(lista))
        return;
    lista->setProperty(PropriedadeDeMarcar, true);
    lista->setSelectionMode(QAbstractItemView::NoSelection);
    auto prepara = [lista](int de, int ate) {
        for (int i = de; i <= ate && i < lista->count(); ++i) {
            QListWidgetItem* item = lista->item(i);
            if (item->data(Qt::CheckStateRole).isValid())
                continue;
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    };
    prepara(0, lista->count() - 1);
    QObject::connect(lista->model(), &QAbstractItemModel::rowsInserted, lista,
                     [prepara](const QModelIndex&, int de, int ate) { prepara(de, ate); });
    // a click on the entry's text ticks it as a click on its box does; the
    // box itself is toggled by the view, so only clicks beside it count
    QObject::connect(lista, &QListWidget::itemClicked, lista, [lista](QListWidgetItem* item) {
        const QPoint p = lista->viewport()->mapFromGlobal(QCursor::pos());
        const QRect r = lista->visualItemRect(item);
        if (r.contains(p) && p.x() > r.left() + lista->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6)
            MarcaItem(item, !ItemMarcado(item));
    });
}

bool ListaDeMarcar(const QListWidget* lista) {
    return lista && lista->property(PropriedadeDeMarcar).toBool();
}

bool ItemMarcado(const QListWidgetItem* item) {
    if (!item)
        return false;
    // a check box shows only on entries that carry a check state (every
    // list entry is checkable by default, so the flag says nothing)
    if (item->data(Qt::CheckStateRole).isValid())
        return item->checkState() == Qt::Checked;
    return item->isSelected();
}

void MarcaItem(QListWidgetItem* item, bool marcar) {
    if (!item)
        return;
    if (item->data(Qt::CheckStateRole).isValid())
        item->setCheckState(marcar ? Qt::Checked : Qt::Unchecked);
    else
        item->setSelected(marcar);
}

void MarcaLista(QListWidget* lista, bool marcar) {
    if (!lista)
        return;
    for (int i = 0; i < lista->count(); ++i)
        MarcaItem(lista->item(i), marcar);
}

void SelecaoUnica(QListWidget* lista, int indiceClicado) {
    if (!lista || indiceClicado < 0 || indiceClicado >= lista->count())
        return;
    const qlonglong dado = lista->item(indiceClicado)->data(Qt::UserRole).toLongLong();
    for (int i = 0; i < lista->count(); ++i) {
        QListWidgetItem* item = lista->item(i);
        if (ItemMarcado(item) && item->data(Qt::UserRole).toLongLong() != dado)
            MarcaItem(item, false);
    }
}

} // namespace tarimo
