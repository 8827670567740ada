#pragma once
// Whether a one-line edit on the screen shows its whole text at once.
#include <QLineEdit>

// The caret put at the start of the text and at its end lies as far apart as the text is wide
// when the edit shows it all; a text too long for the edit scrolls to keep the caret in view,
// and the two places lie closer. The edit works out its scrolling when it paints; the caret's
// place is the one it tells an input method.
inline bool ShowsWholeText(QLineEdit* edit) {
    const int kept = edit->cursorPosition();
    edit->setCursorPosition(0);
    edit->grab();
    const int start = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    edit->setCursorPosition(static_cast<int>(edit->text().size()));
    edit->grab();
    const int end = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    edit->setCursorPosition(kept);
    return end - start >= edit->fontMetrics().horizontalAdvance(edit->text()) - 1;
}
