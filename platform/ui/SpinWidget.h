#pragma once
#include <QWidget>

// An up-down control: two arrow buttons that step a position within a range.
class SpinWidget : public QWidget {
    Q_OBJECT
public:
    explicit SpinWidget(QWidget* parent);
    int lower = 0;
    int upper = 100;
    int pos = 0;
    void Step(int delta);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
};
