#pragma once
// Keeps the input method told where the focused widget lies in its window. The toolkit tells it
// when the focused widget itself moves or takes the focus, not when a widget it sits in moves
// (a grid's cell area laid out under its headings, an edit in a view that scrolls or a child
// window that is tiled): the pre-edit and the candidates would then open where the widget was.
// An event filter of the application's.
#include <QObject>

class InputItemTracker : public QObject {
protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};
