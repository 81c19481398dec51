#pragma once
// Input helpers shared by every window: key filters, whole-text selection,
// Enter as Tab with upper-case typing, window centring, CPF/CNPJ check digits,
// proper case, the phone mask and multi-select list operations.
#include <QObject>
#include <QString>
#include <functional>

class QEvent;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QWidget;

namespace tarimo {

// Keeps Backspace (8) and the digits; without soInteiro also '.' and ','.
// Any other character code becomes 0 (cancelled).
void FiltraTecla(int& codigo, bool soInteiro);

// Makes a numeric box call FiltraTecla on every typed character (navigation
// and control keys pass untouched). The filter is owned by the box.
void InstalaFiltraTecla(QWidget* caixa, bool soInteiro);

// Selects the whole text from position 0 (nothing when empty).
void SelecionaTexto(QLineEdit* caixa);
// Makes the box select its whole text whenever it gets the focus.
void InstalaSelecionaTexto(QLineEdit* caixa);

// Runs `valida` when the user leaves the box (its editingFinished) once per
// Enter or leave. The box reports a leave again when a message of the
// validation takes the focus, or when a window's Enter both validates and
// moves on: those repeats, while `valida` runs or in the same turn of the
// event loop, are dropped, so the user sees one message per Enter.
void ValidaAoSair(QLineEdit* caixa, QObject* contexto, std::function<void()> valida);
// `faz` when the user finishes editing `caixa`, never while `contexto` (the
// window whose members it uses) is being destroyed with the focus in it.
void AoTerminarEdicao(QLineEdit* caixa, QObject* contexto, std::function<void()> faz);
// The same validation run at once (for a window that validates on Enter
// itself before moving on); the leave that follows is then not run again.
void ValidaAgora(QLineEdit* caixa);

// true for a focus-out by which the user left the control; false for the
// focus a message box or pop-up takes while the control keeps its place (a
// validation on leaving that shows a message would otherwise run again).
bool SaidaDoUsuario(const QEvent* evento);

// Gives the control the focus only when it is enabled and visible.
void DaFoco(QWidget* controle);

// The character code is replaced by its upper-case form; Enter (13) becomes 0
// and, when a window is given, the focus moves to the next control of its tab
// order exactly as a Tab key press would move it.
void EnterComoTab(int& codigo, QWidget* janela = nullptr);

// Key preview for a whole window: Enter (Return or the keypad's Enter) moves
// the focus as Tab does, and typed letters reach the controls in upper case
// ("ç" gives "Ç"). Install once, when the window is built; the filter belongs
// to the window.
class FiltroEnterComoTab : public QObject {
    Q_OBJECT
public:
    explicit FiltroEnterComoTab(QWidget* janela);

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    QWidget* janela_;
};
FiltroEnterComoTab* InstalaEnterComoTab(QWidget* janela);
// A box that holds a path (or anything case-sensitive) keeps the letters as
// typed under that key preview: upper case belongs to the data boxes.
void MantemCaixaDasLetras(QWidget* caixa);

// Centres a window in its normal state on its screen.
void CentralizaForm(QWidget* janela);

// The digits of the text, in order.
QString SoNumeros(const QString& texto);

// true when the check digits of a CPF ("000000000-00") or of a CNPJ written
// with its mask ("00000000/0000-00", 16 characters) are right. The twelve base
// positions of a CNPJ may hold letters A-Z (alphanumeric CNPJ), weighted by
// their character code minus 48; check digits are always digits. An
// alphanumeric CNPJ is also taken without its mask ("12ABC34501DE35"); 14
// digits without the mask are still read as a CPF. Without silencioso a wrong
// number shows its message.
bool ValidaCpfCnpj(const QString& texto, bool silencioso = false);

// true when the digits of the text make a valid CPF (11) or CNPJ (14), or its
// letters A-Z and digits an alphanumeric CNPJ ("12.ABC.345/01DE-35"). An empty
// text is replaced by the zero mask (CNPJ mask when empresa) and gives false;
// otherwise the text is left as it is. A wrong number shows its message unless
// `silencioso` (a search that marks the occurrence instead).
bool FormataCpfCnpj(QString& texto, bool empresa, bool silencioso = false);

// Proper case: every word capitalised except the particles de, da, do, das,
// dos, a, e, para.
QString NomeProprio(const QString& texto);

// "(##) ####-####" for 9 (area code + 0 + 7) or 10 characters,
// "(##) #####-####" for 11 (mobile: area code + nine digits); empty for 12 or
// more; 8 or fewer give the empty mask "(  )     -    " and a message.
QString FormataTelefone(const QString& digitos);

// Check-style lists: every entry shows a check box and is marked by ticking
// it (a click on its text or Space ticks it too), not by a highlight that a
// stray click clears. Entries added later get their box unticked.
void TornaListaDeMarcar(QListWidget* lista);
bool ListaDeMarcar(const QListWidget* lista);
// Ticked on a check-style list, selected on a plain one.
bool ItemMarcado(const QListWidgetItem* item);
void MarcaItem(QListWidgetItem* item, bool marcar);

// Multi-select lists: every entry carries its integer item data in
// Qt::UserRole (QListWidgetItem::setData(Qt::UserRole, codigo)).
void MarcaLista(QListWidget* lista, bool marcar);
// Deselects every selected entry whose item data differs from the data of the
// entry at indiceClicado.
void SelecaoUnica(QListWidget* lista, int indiceClicado);

} // namespace tarimo
