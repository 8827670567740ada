#pragma once
// The widget of a window created without a class: it paints nothing of its own and takes the
// keyboard focus, mouse movement and input method, so that its object handles them all.
#include <QWidget>

class WndWidget : public QWidget {
    Q_OBJECT
public:
    explicit WndWidget(QWidget* parent);
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    // A child added later must not cover the window's own scroll bars.
    void childEvent(QChildEvent* e) override;
};
