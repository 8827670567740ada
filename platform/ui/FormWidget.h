#pragma once
// The window of a form view. Tab and Shift+Tab out of one of its controls go round its own
// controls, as in a dialog, instead of on along the document window's focus chain (where the
// next stop would be the frame or another view).
#include "WndWidget.h"

class FormWidget : public WndWidget {
    Q_OBJECT
public:
    explicit FormWidget(QWidget* parent) : WndWidget(parent) {}

protected:
    bool focusNextPrevChild(bool next) override;
};
