#pragma once
// A status line that never widens its window: a text longer than the room is
// drawn cut with "…" and shown whole as the tip. text() keeps the whole text,
// so whoever reads the label (a test, a copy) reads what was said.
#include <QLabel>

namespace tarimo {

class RotuloElidido : public QLabel {
    Q_OBJECT
public:
    explicit RotuloElidido(QWidget* pai = nullptr);

    // Wide enough for a few letters; the rest of the width is the layout's.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    // Whether the text, as it stands, is drawn cut.
    bool elidido() const;

protected:
    void paintEvent(QPaintEvent* evento) override;
    bool event(QEvent* evento) override;
};

} // namespace tarimo
