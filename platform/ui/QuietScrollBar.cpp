#include "QuietScrollBar.h"

#include <QStyle>
#include <QStyleOptionSlider>

QuietScrollBar::QuietScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

QRect QuietScrollBar::ThumbRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

void QuietScrollBar::sliderChange(SliderChange change) {
    // The thumb where it was painted, and not being dragged: nothing shows the new position.
    if (change == SliderValueChange && !isSliderDown() && !m_paintedThumb.isNull() &&
        ThumbRect() == m_paintedThumb)
        return;
    QScrollBar::sliderChange(change);
}

void QuietScrollBar::paintEvent(QPaintEvent* e) {
    m_paintedThumb = ThumbRect();
    QScrollBar::paintEvent(e);
}
