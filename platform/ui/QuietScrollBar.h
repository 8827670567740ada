#pragma once
// A scroll bar that repaints on a new position only when its thumb moves: over a million
// positions most steps leave the thumb on the same pixel, and a tall bar is costly to paint.
#include <QRect>
#include <QScrollBar>

class QuietScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit QuietScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QRect ThumbRect() const;
    QRect m_paintedThumb;
};
