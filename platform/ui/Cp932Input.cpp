/*
 * Makes text that arrives in an edit fit code page 932 before it goes in, whether it is typed,
 * committed by the input method or pasted. FitForCodePage932 is the shared step: it swaps in
 * look-alikes, then asks about any characters still left through AskToStoreUnstorable. TypeFitted
 * and CommitFitted wrap an edit's key and input method events around that step. PasteClipboardText
 * reads the clipboard and passes the fitted text to PutTextIntoEdit. Because the question is
 * modal, every path holds a QPointer to the edit and inserts nothing if the edit was destroyed
 * while the question was open.
 */
#include "Cp932Input.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>

#include "Codec932.h"
#include "EditUndoTracker.h"
#include "FocusHold.h"
#include "HostServices.h"
#include "KeyText.h"
#include "LargeTextWidget.h"
#include "NumberStyle.h"
#include "QtText.h"
#include "WndDefaults.h"
#include "WndState.h"

BOOL AskToStoreUnstorable(const cp932::Unstorable& lost, TextArrival how) {
    CString text;
    if (how == TextArrival::Pasted)
        text.Format(SJ("貼り付けるテキストにはシフトJISで保存できない文字が%d文字含まれています（%s）。"
                       "「?」に置き換えて貼り付けますか？"),
                    lost.count, cp932::NameUnstorable(lost).GetString());
    else
        text.Format(SJ("入力した文字にはシフトJISで保存できない文字が%d文字含まれています（%s）。"
                       "「?」に置き換えて入力しますか？"),
                    lost.count, cp932::NameUnstorable(lost).GetString());
    // The hold lives until the function returns, so it covers the whole modal question.
    FocusHold hold;
    return AfxMessageBox(text, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}

bool FitForCodePage932(QString& text, TextArrival how) {
    // The cp932 helpers work on char16_t units, so the text is copied out. The length comes from
    // size() rather than from a terminator.
    std::u16string units(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
    cp932::ReplaceLookAlikes(units);
    const cp932::Unstorable lost = cp932::FindUnstorable(units);
    if (lost.count > 0) {
        if (!AskToStoreUnstorable(lost, how)) return false;
        units = cp932::ToUtf16(cp932::FromUtf16(units));  // '?' in their place
    }
    text = QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
    return true;
}

bool TypeFitted(QWidget* edit, bool readOnly, const QKeyEvent* e,
                const std::function<void(const QString&)>& insert) {
    QString text = e->text();
    // Returning false sends the key its ordinary way. That covers read-only edits, keys that type
    // nothing, and text that already fits, so the question appears only for typed text that does
    // not fit.
    if (readOnly || !KeyTypesText(*e) || FitsCodePage932(text)) return false;
    // While the message box is open, the edit may be deleted. The guard then reads null and insert
    // is skipped. true is returned even after Cancel so the key is not also handled the ordinary
    // way.
    const QPointer<QWidget> alive(edit);
    if (FitForCodePage932(text, TextArrival::Typed) && alive) insert(text);
    return true;
}

void CommitFitted(QWidget* edit, bool readOnly, QInputMethodEvent* e,
                  const std::function<void(QInputMethodEvent*)>& handOn) {
    // The toolkit's read-only edits would take a commit sent to them.
    if (readOnly) {
        e->ignore();
        return;
    }
    QString commit = e->commitString();
    if (commit.isEmpty() || FitsCodePage932(commit)) {
        handOn(e);
        return;
    }
    const QPointer<QWidget> alive(edit);
    // After Cancel the commit is emptied, but the event still goes on so the preedit and
    // attributes reach the edit.
    if (!FitForCodePage932(commit, TextArrival::Typed)) commit.clear();
    // If the edit was destroyed during the question, the event is dropped.
    if (!alive) return;
    // A new event is built from the original's preedit, attributes and replacement range, with
    // only the commit string changed.
    QInputMethodEvent fitted(e->preeditString(), e->attributes());
    fitted.setCommitString(commit, e->replacementStart(), e->replacementLength());
    handOn(&fitted);
}

bool PasteClipboardText(QWidget* edit) {
    auto* line = qobject_cast<QLineEdit*>(edit);
    auto* plain = qobject_cast<QPlainTextEdit*>(edit);
    auto* large = qobject_cast<LargeTextWidget*>(edit);
    // Only the three edit types take a paste. Any other widget, or a read-only edit, returns false
    // with nothing changed.
    if ((!line && !plain && !large) || (line && line->isReadOnly()) ||
        (plain && plain->isReadOnly()) || (large && large->IsReadOnly()))
        return false;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QString text = data && data->hasText() ? data->text() : QString();
    // Nothing to paste replaces nothing: the selection stays.
    if (text.isEmpty()) return false;
    // The number-style check comes before fitting, so text it refuses never raises the code page
    // question.
    if (RefusedByNumberStyle(edit, text)) return false;
    const QPointer<QWidget> alive(edit);
    if (!FitForCodePage932(text, TextArrival::Pasted) || !alive) return false;
    PutTextIntoEdit(edit, text);
    return true;
}

QWidget* PutTextIntoEdit(QWidget* edit, QString text) {
    // edit is reassigned because WidenEditFor may hand back another widget, and the rest of the
    // function works on that widget.
    edit = WidenEditFor(edit, text.size());
    // One edit of its own for the edit's undo (the large edit keeps its own).
    const EditUndoTracker::Scope scope(edit, EditUndo::Kind::Whole);
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        line->insert(text);
        return edit;
    }
    // Line breaks as a multi-line edit holds them: LF alone.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (auto* large = qobject_cast<LargeTextWidget*>(edit))
        large->InsertText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
        plain->textCursor().insertText(text);
    return edit;
}

void RoutePasteAction(QMenu* menu, std::function<void()> paste) {
    // The paste item is found by its object name. A menu without that item is left as the toolkit
    // made it.
    QAction* action = menu ? menu->findChild<QAction*>(QStringLiteral("edit-paste")) : nullptr;
    if (!action) return;
    // Every slot on triggered is dropped, including the toolkit's own paste, so only the given
    // paste runs. Using the menu as context ends the connection along with the menu.
    QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
    QObject::connect(action, &QAction::triggered, menu, [paste = std::move(paste)] { paste(); });
}
