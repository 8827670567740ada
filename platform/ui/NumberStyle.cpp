/*
 * Decides whether an edit has the number style and, for incoming text, refuses any character
 * outside '0' to '9' with a beep and a tooltip below the edit.
 */
#include "NumberStyle.h"

#include <QToolTip>
#include <QWidget>

#include "Beep.h"
#include "WinUser.h"
#include "WndState.h"

bool HasNumberStyle(const QWidget* edit) {
    if (!edit) return false;
    // The window's own style wins; the "winStyle" property is read only when the edit has no
    // WndState yet.
    if (const WndState* st = WndState::Of(edit)) return (st->style & ES_NUMBER) != 0;
    const QVariant extra = edit->property("winStyle");
    return extra.isValid() && (extra.toUInt() & ES_NUMBER) != 0;
}

bool RefusedByNumberStyle(QWidget* edit, const QString& text) {
    // Empty text is never refused. "12a" is refused whole at 'a', and so are full-width digits.
    if (text.isEmpty() || !HasNumberStyle(edit)) return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9') {
            LayerBeep();
            QToolTip::showText(edit->mapToGlobal(edit->rect().bottomLeft()),
                               QString::fromUtf8("入力できない文字です。ここには数字しか入力できません。"), edit);
            return true;
        }
    return false;
}
