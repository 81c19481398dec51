/*
 * Draws a one-line label cut to its width and offers the full text as a tip. The size hints keep
 * long text from widening the layout, while painting shortens only a copy, leaving text() intact.
 */
#include "core/interface/RotuloElidido.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>

namespace tarimo {

RotuloElidido::RotuloElidido(QWidget* pai) : QLabel(pai) {
    // Ignored makes the layout disregard the hinted width; the vertical policy stays as QLabel set
    // it.
    setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
    setWordWrap(false);
}

QSize RotuloElidido::minimumSizeHint() const {
    return {fontMetrics().averageCharWidth() * 8, QLabel::minimumSizeHint().height()};
}

QSize RotuloElidido::sizeHint() const {
    // QLabel's own width would grow with the text, so only its height is used.
    return {minimumSizeHint().width(), QLabel::sizeHint().height()};
}

bool RotuloElidido::elidido() const {
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width() - 2 * margin() - std::max(0, indent());
}

// Replaces QLabel's painting entirely, so the frame must be drawn here as well.
void RotuloElidido::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOption op;
    op.initFrom(this);
    drawFrame(&p);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QString mostrado = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&p, area, int(alignment()), op.palette, isEnabled(), mostrado, foregroundRole());
}

bool RotuloElidido::event(QEvent* evento) {
    // The whole text as the tip, only while it is cut (a tip of its own set
    // by the window wins).
    if (evento->type() == QEvent::ToolTip && toolTip().isEmpty() && elidido()) {
        QToolTip::showText(static_cast<QHelpEvent*>(evento)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(evento);
}

} // namespace tarimo
