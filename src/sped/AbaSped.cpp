/*
 * Formats branch codes and counts with leading zeros and drives the count labels and the progress
 * bar that a tab borrows from the frame through moldura_. A progress run goes iniciaProgresso,
 * avancaProgresso, terminaProgresso.
 */
#include "sped/AbaSped.h"

#include <QLabel>
#include <QProgressBar>
#include <algorithm>

#include "core/interface/Grade.h"
#include "core/interface/Mensagens.h"
#include "core/interface/Relogio.h"
#include "sped/JanelaSped.h"

namespace tarimo {

QString TresDigitos(qint64 valor) {
    return QStringLiteral("%1").arg(valor, 3, 10, QLatin1Char('0'));
}

QString QuatroDigitos(qint64 valor) {
    return QStringLiteral("%1").arg(valor, 4, 10, QLatin1Char('0'));
}

AbaSped::AbaSped(MolduraSped& moldura, QWidget* pai) : QWidget(pai), moldura_(moldura) {}

void AbaSped::mostraContagem(int quantidade, int localizados) {
    if (quantidade == 0) {
        moldura_.lblQtd()->clear();
        moldura_.lblInfo()->setText(MsgSemRegistros);
        return;
    }
    moldura_.lblQtd()->setText(QString::number(quantidade));
    moldura_.lblInfo()->setText(QuatroDigitos(localizados) + QStringLiteral(" Registros localizados"));
}

void AbaSped::iniciaProgresso(int maximo) {
    QProgressBar* pb = moldura_.pb();
    pb->setMinimum(0);
    // With minimum and maximum both 0 a QProgressBar turns into a busy indicator, so a run over
    // nothing still gets the range 0 to 1.
    pb->setMaximum(qMax(1, maximo));
    pb->setValue(0);
}

void AbaSped::avancaProgresso(int valor) {
    moldura_.pb()->setValue(valor);
    CedeInterface();
}

void AbaSped::terminaProgresso() {
    moldura_.pb()->setValue(moldura_.pb()->minimum());
}

} // namespace tarimo
