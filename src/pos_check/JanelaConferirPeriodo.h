#pragma once
// "Conferir período…" of PDV_MOV: the batch of every active cash desk of the
// chosen branches over a period, run off the interface thread with a
// cancellable progress, written as the month's page and opened in the
// desktop's browser (through the seam of core/interface/Navegador.h).
#include <QDate>
#include <QDialog>
#include <QList>

#include "pos_check/LigacaoLoja.h"

class QLineEdit;
class QListWidget;

namespace tarimo {

inline const QString TituloConferirPeriodo = QStringLiteral("Conferir período");
inline const QString MsgEscolhaFilialPeriodo = QStringLiteral("Marque ao menos uma filial.");

// The choice: branches (with their store settings) and the period.
class JanelaConferirPeriodo : public QDialog {
    Q_OBJECT
public:
    JanelaConferirPeriodo(const QList<ParametrosLoja>& lojas, const QDate& de, const QDate& ate,
                          QWidget* pai = nullptr);

    QList<ParametrosLoja> escolhidas() const;
    QDate de() const;
    QDate ate() const;

private:
    void confirma();
    QList<ParametrosLoja> lojas_;
    QListWidget* lista_ = nullptr;
    QLineEdit* de_ = nullptr;
    QLineEdit* ate_ = nullptr;
};

// Runs the whole action from the window `pai`; returns the page written
// (empty when nothing was written: cancelled choice, refusal or failure,
// each reported).
QString ConferePeriodoNaJanela(QWidget* pai, const QDate& sugerida);

// Folder of the pages the window writes.
QString PastaPaginasConferencia();

} // namespace tarimo
