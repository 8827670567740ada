/*
 * Gives each window the default handling of a message that no handler took, on the toolkit widget
 * behind it. WndDefaultProc switches on the message. Text and font messages read or write the
 * widget through ControlGetText and ControlSetText. Input and paint messages pass the toolkit
 * event being dispatched on to the widget through ForwardCurrentEvent, which delivers that event
 * at most once. Edits may be exchanged for a LargeTextWidget, or back, when their text crosses
 * kLargeTextLength (ControlSetText, WidenEditFor via ReplaceEditWidget), so callers go on with the
 * state or widget returned. Typed bytes reach edits as code page 932 text, a lead byte waiting in
 * pendingLead for its trail byte.
 */
#include "WndDefaults.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <cstring>

#include "Codec932.h"
#include "Cp932Input.h"
#include "Dc.h"
#include "EditUndoTracker.h"
#include "Font.h"
#include "GdiData.h"
#include "KeyText.h"
#include "LargeTextWidget.h"
#include "Mbcs.h"
#include "QtText.h"
#include "SysColors.h"

// Returns false, doing nothing, when there is no current event, or it belongs to another window or
// another message, or it was forwarded already; marking it forwarded first makes a second default
// call for the same message a no-op.
bool ForwardCurrentEvent(WndState* st, UINT message) {
    WndCurrentMessage* cur = CurrentMessage();
    if (!cur || cur->state != st || !cur->event || cur->forwarded || cur->msg.message != message)
        return false;
    cur->forwarded = true;
    // The receiver is the object the event was first sent to, such as a scroll area's viewport;
    // without one it is the widget.
    QObject* target = cur->receiver ? cur->receiver : st->widget;
    if (target == st->widget) {
        // QObject::event is public: the widget's own handling, without the filters again.
        target->event(cur->event);
    } else {
        // A scroll area's viewport is handled by the area through a filter of its own: the
        // event goes round again, past ours.
        BypassEvent(cur->event);
        // Only between the two BypassEvent calls does this event pass our filter; clearing it
        // afterwards keeps later events filtered as before.
        QCoreApplication::sendEvent(target, cur->event);
        BypassEvent(nullptr);
    }
    return true;
}

namespace {

// Keys whose default action belongs to the character message: typing, Enter, Backspace. With
// Alt no character message follows (Alt+Enter is a key of the key table), so what a window
// leaves of such a key goes on to its parents as other keys do.
bool IsCharacterKey(const QKeyEvent* ke) {
    // Return, Enter and Backspace count as character keys only without Alt, so Alt+Enter is
    // forwarded by WM_KEYDOWN; other keys count when KeyTypesText says they type text.
    const int k = ke->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Backspace)
        return !(ke->modifiers() & Qt::AltModifier);
    return KeyTypesText(*ke);
}

// Drops each '&' that has a character after it and keeps that character: "&File" gives "File",
// "A&&B" gives "A&B" (the second '&' is kept as the escaped one), and a final lone '&' stays.
QString StripMnemonic(const CString& text) {
    QString out;
    const QString s = ToWindowText(text);
    for (int i = 0; i < s.size(); ++i) {
        if (s.at(i) == QLatin1Char('&') && i + 1 < s.size()) {
            ++i;
        }
        out += s.at(i);
    }
    return out;
}

void InsertIntoEdit(QWidget* w, const QString& text) {
    // Delivered straight through QObject::event, past any event filters; the commit string goes in
    // as typed text.
    QInputMethodEvent e;
    e.setCommitString(text);
    static_cast<QObject*>(w)->event(&e);
}

// A press alone, with no release, given to the widget's own handling without filters.
void SendKeyToWidget(QWidget* w, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    static_cast<QObject*>(w)->event(&press);
}

// For a combo box this is its line edit, which the toolkit gives as null when the combo box is not
// editable.
QWidget* EditTarget(WndState* st) {
    if (auto* combo = qobject_cast<QComboBox*>(st->widget)) return combo->lineEdit();
    return st->widget;
}

// A paste of an edit, by key or by its menu, goes to the window as WM_PASTE, so that a window
// that handles it decides what goes in.
void SendPasteMessage(WndState* st) { DispatchToWindow(st, WM_PASTE, 0, 0); }

}  // namespace

// Returns the text in code page 932 bytes; edits give line breaks as CRLF, and U+2029 paragraph
// separators become '\n' first so they are converted too. Statics, buttons, custom windows,
// dialogs and any window with stored text answer from st->text, which keeps the mnemonics and the
// whole length that the shown text may lack.
CString ControlGetText(WndState* st) {
    QWidget* w = st->widget;
    if (auto* e = qobject_cast<QLineEdit*>(w)) return FromQString(e->text());
    if (auto* g = qobject_cast<LargeTextWidget*>(w)) return FromQStringCrLf(g->Text());
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        QString t = e->toPlainText();
        t.replace(QChar(0x2029), QLatin1Char('\n'));
        return FromQStringCrLf(t);
    }
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        // A list's choice is the whole text of its item, also when it shows cut.
        if (!c->isEditable() && c->currentIndex() >= 0)
            return FromItemText(c->itemData(c->currentIndex(), kWholeTextRole), c->currentText());
        return FromQString(c->currentText());
    }
    if (st->kind == WndKind::Static || st->kind == WndKind::Button || st->kind == WndKind::Custom ||
        st->kind == WndKind::Dialog || !st->text.IsEmpty())
        return st->text;
    if (auto* l = qobject_cast<QLabel*>(w)) return FromQString(l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return FromQString(b->text());
    if (w->isWindow()) return FromQString(w->windowTitle());
    return st->text;
}

namespace {

// An edit of its own (not a combo box's, not a password's) whose widget may be exchanged.
bool IsExchangeableEdit(const WndState* st) {
    // A combo box's edit is known by its parent widget being the combo box.
    const QWidget* w = st->widget;
    if (st->kind != WndKind::Edit || (st->style & ES_PASSWORD)) return false;
    if (qobject_cast<const QComboBox*>(w->parentWidget())) return false;
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const LargeTextWidget*>(w);
}

}  // namespace

// For an exchangeable edit, the text's size picks the widget. Large text goes into a
// LargeTextWidget, replacing an ordinary edit if needed. Small text sent to a LargeTextWidget gets
// an ordinary edit back and then falls through to the ordinary setting below.
void ControlSetText(WndState* st, std::string_view bytes) {
    if (IsExchangeableEdit(st)) {
        // A character is one or two bytes, a line break two: the bytes alone tell, but near
        // the limit.
        const std::size_t limit = kLargeTextLength;
        // With a limit of 100, say: 100 bytes are at most 100 characters, so not large; 250 bytes
        // are at least 125, so large without counting; at 150 bytes LengthLf counts the characters
        // with each line break as one.
        const bool large = bytes.size() > limit && (bytes.size() > 2 * limit + 1 || LengthLf(bytes) > limit);
        auto* g = qobject_cast<LargeTextWidget*>(st->widget);
        if (large && g) {
            // On every path that sets an edit's text, settingText brackets the change and modified
            // ends false.
            st->settingText = true;
            // The text it holds already (a card shown again after a change of the form's
            // layout) is not converted and laid out again; the rest of a setting still happens.
            if (SameTextLf(bytes, g->Text()))
                g->Restart();
            else
                g->SetText(ToQStringLf(bytes));
            st->modified = false;
            st->settingText = false;
            return;
        }
        if (large || g) {
            // ReplaceEditWidget hands back the new window state; st is rebound so everything after
            // works on the new widget.
            st = ReplaceEditWidget(st, st->style, large);
            if (large) {
                st->settingText = true;
                qobject_cast<LargeTextWidget*>(st->widget)->SetText(ToQStringLf(bytes));
                st->modified = false;
                st->settingText = false;
                return;
            }
        }
    }
    const CString text(bytes);
    QWidget* w = st->widget;
    st->settingText = true;
    // Text set by the program leaves nothing to undo.
    if (EditUndoTracker* undo = EditUndoTracker::Of(EditTarget(st))) undo->Empty();
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(ToQString(text));
        st->modified = false;
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        e->setPlainText(ToQStringLf(bytes));
        st->modified = false;
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // A combo box without an edit takes no text here; its choice is left as it was.
        if (c->isEditable()) {
            c->setEditText(ToQString(text));
            st->modified = false;
        }
    } else {
        // Windows that are not edits keep the text in st->text, which ControlGetText returns
        // whole.
        st->text = text;
        const bool prefix = !(st->style & SS_NOPREFIX);
        // A label with a buddy keeps its mnemonic, which moves to the buddy.
        // A caption or title shows at most the window system's length; the text itself stays
        // whole (GetWindowText).
        if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(prefix && !l->buddy() ? StripMnemonic(text) : ToWindowText(text));
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setText(ToWindowText(text));
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            g->setTitle(ToWindowText(text));
        // A top-level window shows the text as its title; a child is repainted with update.
        if (w->isWindow())
            w->setWindowTitle(ToWindowText(text));
        else
            w->update();
    }
    st->settingText = false;
}

// Called before units characters go into an edit. Returns the edit unchanged if it is not its
// state's exchangeable edit or the result still fits. Otherwise it swaps in a LargeTextWidget
// carrying the text, modified flag and selection, and returns the widget the input should go to.
// Example: 10 characters with 4 selected and 3 coming gives 10 - 4 + 3 = 9 against the limit.
QWidget* WidenEditFor(QWidget* edit, qsizetype units) {
    WndState* st = WndState::Of(edit);
    if (!st || st->widget != edit || !IsExchangeableEdit(st)) return edit;
    QString text;
    qsizetype from = 0, to = 0;
    if (auto* l = qobject_cast<QLineEdit*>(edit)) {
        // A limit the program set below the toolkit's lets the line edit cut the text, as it
        // should.
        if (l->maxLength() <= kLargeTextLength) return edit;
        text = l->text();
        // Offsets are in UTF-16 units; with nothing selected from and to are both the cursor.
        from = l->hasSelectedText() ? l->selectionStart() : l->cursorPosition();
        to = from + l->selectedText().size();
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(edit)) {
        const QTextCursor c = t->textCursor();
        from = c.selectionStart();
        to = c.selectionEnd();
        // characterCount includes the document's closing paragraph separator, hence the minus one;
        // checking it first avoids copying the whole text of a small document.
        if (t->document()->characterCount() - 1 - (to - from) + units <= kLargeTextLength) return edit;
        text = t->toPlainText();
    } else {
        return edit;
    }
    if (text.size() - (to - from) + units <= kLargeTextLength) return edit;
    const bool modified = st->modified;
    // The modified flag is read from the old state and set on the new one after the text goes in.
    WndState* ns = ReplaceEditWidget(st, st->style, true);
    auto* g = qobject_cast<LargeTextWidget*>(ns->widget);
    {
        // The same text in another widget: no change to tell of.
        const QSignalBlocker quiet(g);
        g->SetText(text);
    }
    ns->modified = modified;
    g->SetSelection(static_cast<int>(from), static_cast<int>(to));
    return g;
}

// The WM_GETDLGCODE answer, from the window's kind and style alone. A multiline edit also wants
// all keys. Push and owner-drawn buttons answer as undefault, BS_DEFPUSHBUTTON as default, and
// radio buttons mark themselves. Kinds not listed answer 0.
UINT DefaultDlgCode(WndState* st) {
    switch (st->kind) {
        case WndKind::Edit: {
            UINT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
            if (st->style & ES_MULTILINE) code |= DLGC_WANTALLKEYS;
            return code;
        }
        case WndKind::Button: {
            const DWORD type = st->style & BS_TYPEMASK;
            if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
            if (type == BS_PUSHBUTTON || type == BS_OWNERDRAW)
                return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
            if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
                return DLGC_BUTTON | DLGC_RADIOBUTTON;
            return DLGC_BUTTON;
        }
        case WndKind::ComboBox:
        case WndKind::ListBox:
        case WndKind::ListView:
        case WndKind::ScrollBar:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WndKind::Static:
            return DLGC_STATIC;
        default:
            return 0;
    }
}

// ev is the toolkit event only while this window's same message is being handled. A message the
// program sends or posts has none, so the cases that only forward do nothing for it.
LRESULT WndDefaultProc(WndState* st, UINT message, WPARAM wParam, LPARAM lParam) {
    QWidget* w = st->widget;
    WndCurrentMessage* cur = CurrentMessage();
    QEvent* ev = cur && cur->state == st && cur->msg.message == message ? cur->event : nullptr;
    switch (message) {
        case WM_SETTEXT:
            // A null lParam sets an empty text.
            ControlSetText(st, std::string_view(lParam ? reinterpret_cast<const char*>(lParam) : ""));
            return TRUE;
        case WM_GETTEXT: {
            const int max = static_cast<int>(wParam);
            // Copies at most max - 1 bytes and a terminator and returns the count: with max 5 and
            // text "abcdefg" the buffer gets "abcd" and 4 is returned.
            if (max <= 0 || !lParam) return 0;
            char* out = reinterpret_cast<char*>(lParam);
            int n;
            // A large text goes straight into the buffer, as much of it as the buffer takes.
            if (auto* g = qobject_cast<LargeTextWidget*>(w)) {
                n = static_cast<int>(CopyTextCrLf(g->Text(), out, static_cast<std::size_t>(max - 1)));
            } else {
                const CString t = ControlGetText(st);
                n = std::min(t.GetLength(), max - 1);
                std::memcpy(out, t.GetString(), static_cast<size_t>(n));
            }
            out[n] = 0;
            return n;
        }
        case WM_GETTEXTLENGTH:
            // The length in bytes as WM_GETTEXT would copy it, CRLF line breaks included.
            if (auto* g = qobject_cast<LargeTextWidget*>(w)) return static_cast<LRESULT>(TextLengthCrLf(g->Text()));
            return ControlGetText(st).GetLength();
        case WM_SETFONT: {
            // The new font is referenced before the old one is released, so setting the same font
            // again never drops its last reference in between. A null handle gives the default GUI
            // font, and a nonzero lParam repaints.
            HFONT h = reinterpret_cast<HFONT>(wParam);
            GdiAddRef(h);
            GdiRelease(st->font);
            st->font = h;
            w->setFont(h ? h->font : DefaultGuiFont()->font);
            if (lParam) w->update();
            return 0;
        }
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(st->font);
        case WM_ERASEBKGND: {
            // Fills the whole widget with st->background on the device passed in wParam; TRUE says
            // the background is erased.
            if (auto* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam))) {
                RECT r{0, 0, w->width(), w->height()};
                dc->FillSolidRect(&r, st->background);
            }
            return TRUE;
        }
        case WM_PAINT:
            // A custom window paints only its background, in the paint event's rectangle. The
            // event is then marked forwarded so the widget's own paint does not run after it.
            if (ev && st->kind == WndKind::Custom) {
                // Nothing painted by the object: the background alone.
                QPainter p(w);
                p.fillRect(static_cast<QPaintEvent*>(ev)->rect(),
                           QColor(GetRValue(st->background), GetGValue(st->background),
                                  GetBValue(st->background)));
                cur->forwarded = true;
                return 0;
            }
            ForwardCurrentEvent(st, message);
            return 0;
        case WM_SETCURSOR: {
            // The parent may choose the cursor first.
            if (WndState* parent = ParentWindowState(w)) {
                if (parent->permanent && DispatchToWindow(parent, WM_SETCURSOR, wParam, lParam))
                    return TRUE;
            }
            if (st->cursorSet) {
                w->unsetCursor();
                st->cursorSet = false;
            }
            return FALSE;
        }
        case WM_MOUSEACTIVATE:
            return MA_ACTIVATE;
        case WM_NCHITTEST:
            // A static without SS_NOTIFY lets the mouse through to the window beneath.
            return st->kind == WndKind::Static && !(st->style & SS_NOTIFY) ? HTTRANSPARENT
                                                                          : HTCLIENT;
        case WM_GETDLGCODE:
            return DefaultDlgCode(st);
        case WM_CLOSE:
            // Closing goes through DestroyWindow of the object bound to the widget, or a temporary
            // one.
            if (CWnd* wnd = CWnd::FromWidget(w)) wnd->DestroyWindow();
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // Only a real key press is handled; character keys are left to WM_CHAR. In a writable
            // edit the paste key becomes WM_PASTE instead of the widget's own paste.
            if (ev && (ev->type() == QEvent::KeyPress) &&
                !IsCharacterKey(static_cast<QKeyEvent*>(ev))) {
                if (st->kind == WndKind::Edit && !(st->style & ES_READONLY) &&
                    static_cast<QKeyEvent*>(ev)->matches(QKeySequence::Paste)) {
                    SendPasteMessage(st);
                    return 0;
                }
                ForwardCurrentEvent(st, message);
            }
            return 0;
        case WM_PASTE:
            // Edits and combo boxes take the clipboard text in their edit; other kinds ignore the
            // message.
            if (st->kind == WndKind::Edit || st->kind == WndKind::ComboBox) PasteClipboardText(EditTarget(st));
            return 0;
        case WM_IME_CHAR: {
            // A double-byte character comes as one value with the lead byte in bits 8 to 15, and
            // goes out as two WM_CHARs, lead first: 0xABCD gives 0xAB, then 0xCD. If the first
            // handler destroys the window, the guard goes null and the second is skipped.
            QPointer<WndState> guard(st);
            if (wParam > 0xFF) DispatchToWindow(st, WM_CHAR, (wParam >> 8) & 0xFF, lParam);
            if (guard) DispatchToWindow(guard, WM_CHAR, wParam & 0xFF, lParam);
            return 0;
        }
        case WM_CHAR: {
            // Only the low byte is a character; a byte of a pair comes in its own message.
            const unsigned ch = static_cast<unsigned>(wParam) & 0xFF;
            const bool edit =
                st->kind == WndKind::Edit ||
                (st->kind == WndKind::ComboBox && qobject_cast<QComboBox*>(w)->isEditable());
            // A control that is not an edit gets the key event only when the event's text still
            // ends with this byte, so a handler that changed wParam keeps the key from the widget.
            if (!edit) {
                // Other controls take the key itself (Space presses a button).
                if (ev && ev->type() == QEvent::KeyPress) {
                    const CString bytes = FromQString(static_cast<QKeyEvent*>(ev)->text());
                    if (!bytes.IsEmpty() &&
                        static_cast<unsigned char>(bytes[bytes.GetLength() - 1]) == ch)
                        ForwardCurrentEvent(st, message);
                }
                return 0;
            }
            if (st->style & ES_READONLY) return 0;
            QWidget* target = EditTarget(st);
            // A lead byte is waiting: this byte is its trail, and the pair is converted and
            // inserted together.
            if (st->pendingLead >= 0) {
                const char pair[2] = {static_cast<char>(st->pendingLead), static_cast<char>(ch)};
                st->pendingLead = -1;
                InsertIntoEdit(target, ToQString(CString(pair, 2)));
                return 0;
            }
            // Byte 8 becomes a Backspace press and 13 a Return press. A lead byte is held for the
            // next message, and other control bytes and 0x7F are dropped.
            if (ch == 8)
                SendKeyToWidget(target, Qt::Key_Backspace, QString());
            else if (ch == 13)
                SendKeyToWidget(target, Qt::Key_Return, QStringLiteral("\r"));
            else if (IsLeadByte932(static_cast<unsigned char>(ch)))
                st->pendingLead = static_cast<int>(ch);
            else if (ch >= 0x20 && ch != 0x7F) {
                const char one = static_cast<char>(ch);
                InsertIntoEdit(target, ToQString(CString(&one, 1)));
            }
            return 0;
        }
        case WM_RBUTTONUP: {
            ForwardCurrentEvent(st, message);
            // lParam holds client coordinates as signed 16-bit halves. After the release reaches
            // the widget, they are turned into screen coordinates for WM_CONTEXTMENU, with the
            // window's own handle in wParam.
            POINT pt{static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lParam))),
                     static_cast<short>(HIWORD(static_cast<DWORD_PTR>(lParam)))};
            if (CWnd* wnd = CWnd::FromWidget(w)) {
                wnd->ClientToScreen(&pt);
                wnd->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd->m_hWnd),
                                 MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
            }
            return 0;
        }
        case WM_CONTEXTMENU: {
            // An edit shows the standard menu at the screen point, with undo routed to
            // EditUndoTracker and paste to WM_PASTE, and deletes it after exec. The guard covers a
            // window destroyed before paste is chosen. suppressContextMenu turns the menu off.
            if (st->kind == WndKind::Edit && !st->suppressContextMenu) {
                const QPoint at(static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lParam))),
                                static_cast<short>(HIWORD(static_cast<DWORD_PTR>(lParam))));
                QMenu* menu = nullptr;
                if (auto* e = qobject_cast<QLineEdit*>(w))
                    menu = e->createStandardContextMenu();
                else if (auto* e = qobject_cast<QPlainTextEdit*>(w))
                    menu = e->createStandardContextMenu();
                QPointer<WndState> guard(st);
                EditUndoTracker::RouteMenu(menu, w);
                RoutePasteAction(menu, [guard] {
                    if (guard) SendPasteMessage(guard);
                });
                if (menu) {
                    menu->exec(at);
                    delete menu;
                }
                return 0;
            }
            // Other children pass the message on to the parent's state; a top-level window drops
            // it.
            if (!w->isWindow())
                if (WndState* parent = ParentWindowState(w))
                    return DispatchToWindow(parent, message, wParam, lParam);
            return 0;
        }
        case WM_DRAWITEM:
        case WM_MEASUREITEM: {
            // Reflected to the control, which draws itself.
            const UINT id = static_cast<UINT>(wParam);
            CWnd* self = CWnd::FromWidget(w);
            CWnd* item = self ? self->GetDlgItem(static_cast<int>(id)) : nullptr;
            if (message == WM_DRAWITEM) {
                auto* dis = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
                if (dis && dis->hwndItem) item = CWnd::FromHandle(dis->hwndItem);
                if (item) item->DrawItem(dis);
            } else if (item) {
                item->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
            }
            return TRUE;
        }
        case BM_GETCHECK:
            if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                // A check box in its third state answers BST_INDETERMINATE; other buttons answer
                // only checked or unchecked.
                if (auto* cb = qobject_cast<QCheckBox*>(w)) {
                    if (cb->checkState() == Qt::PartiallyChecked) return BST_INDETERMINATE;
                }
                return b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
            }
            return 0;
        case BM_SETCHECK:
            if (auto* cb = qobject_cast<QCheckBox*>(w)) {
                cb->setCheckState(wParam == BST_INDETERMINATE
                                      ? Qt::PartiallyChecked
                                      : (wParam ? Qt::Checked : Qt::Unchecked));
            } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                // Exclusivity is off while the check is set, so the change touches this button
                // alone: an exclusive button could not be unchecked, and checking it would uncheck
                // its siblings.
                const bool exclusive = b->autoExclusive();
                b->setAutoExclusive(false);
                b->setChecked(wParam != 0);
                b->setAutoExclusive(exclusive);
            }
            return 0;
        case BM_CLICK:
            // click() acts as a user's click, emitting the button's signals.
            if (auto* b = qobject_cast<QAbstractButton*>(w)) b->click();
            return 0;
        default:
            // Any other message only passes its current event on, if it has one.
            if (ev) ForwardCurrentEvent(st, message);
            return 0;
    }
}
