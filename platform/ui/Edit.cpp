/*
 * Runs CEdit's operations on whichever of three widgets backs the window: a QLineEdit, a
 * QPlainTextEdit or a LargeTextWidget. Each method picks the widget with qobject_cast, so at most
 * one branch runs, and a window with none of them takes the fallback values. Positions cross
 * between the program's count, where every line break counts two, and the widget's count through
 * the ToProgramPos and FromProgramPos pairs. A style change on a live window goes through
 * CWnd::ModifyStyle. It either reapplies the style with ApplyEditStyle or, when ES_MULTILINE flips
 * on a small edit, swaps in the other widget with ReplaceEditWidget.
 */
#include "Edit.h"

#include <QApplication>
#include <QClipboard>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <cstring>

#include "ControlFactory.h"
#include "Cp932Input.h"
#include "EditUndoTracker.h"
#include "GdiData.h"
#include "LargeTextWidget.h"
#include "QtText.h"
#include "WndDefaults.h"
#include "WndState.h"

IMPLEMENT_DYNAMIC(CEdit, CWnd)

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("EDIT", nullptr, dwStyle, rect, pParentWnd, nID);
}

namespace {

QLineEdit* Line(const CEdit* e) { return qobject_cast<QLineEdit*>(e->GetWidget()); }
QPlainTextEdit* Text(const CEdit* e) { return qobject_cast<QPlainTextEdit*>(e->GetWidget()); }
LargeTextWidget* Large(const CEdit* e) { return qobject_cast<LargeTextWidget*>(e->GetWidget()); }
WndState* State(const CEdit* e) { return WndState::Of(e->m_hWnd); }

// Positions as the program counts them: UTF-16 units, a line break counting two.
int ToProgramPos(QPlainTextEdit* t, int qtPos) {
    // Each block before the position adds one unit. In "ab\ncd", the widget's position 4 ('d')
    // lies in block 1, so the program sees 5, as in "ab\r\ncd".
    const QTextBlock b = t->document()->findBlock(qtPos);
    return qtPos + (b.isValid() ? b.blockNumber() : 0);
}

int FromProgramPos(QPlainTextEdit* t, int pos) {
    // A negative position means the end of the text; characterCount counts one trailing separator,
    // hence the minus one.
    if (pos < 0) return t->document()->characterCount() - 1;
    int line = 0;
    for (QTextBlock b = t->document()->begin(); b.isValid(); b = b.next(), ++line) {
        // The line's start in the program's count: its widget position plus one extra unit for
        // each earlier line break. len is the line's text without its separator.
        const int start = b.position() + line;
        const int len = b.length() - 1;
        // The last block also takes any position past the end, clamped to its length.
        if (pos <= start + len || !b.next().isValid())
            return b.position() + std::min(pos - start, len);
        if (pos < start + len + 2) return b.position() + len;
    }
    return 0;
}

int ToProgramPos(const LargeTextLayout& l, int pos) { return pos + l.LineOf(pos); }

int FromProgramPos(const LargeTextLayout& l, int pos) {
    if (pos < 0) return l.Length();
    // Each line before counts its line break twice; a position inside a CR LF is the LF's.
    int lo = 0, hi = l.LineCount() - 1;
    while (lo < hi) {
        // Rounding up makes lo advance, so the search ends with lo as the last line whose program
        // start is at or below pos.
        const int mid = (lo + hi + 1) / 2;
        if (l.LineStart(mid) + mid <= pos) lo = mid; else hi = mid - 1;
    }
    return std::min(pos - lo, l.LineEnd(lo));
}

}  // namespace

void CEdit::GetSel(int& nStart, int& nEnd) const {
    nStart = nEnd = 0;
    if (QLineEdit* l = Line(this)) {
        if (l->hasSelectedText()) {
            nStart = l->selectionStart();
            // A selection is always reported from its lower end, so the direction the user dragged
            // in is lost.
            nEnd = nStart + static_cast<int>(l->selectedText().size());
        } else {
            nStart = nEnd = l->cursorPosition();
        }
    } else if (QPlainTextEdit* t = Text(this)) {
        const QTextCursor c = t->textCursor();
        nStart = ToProgramPos(t, c.selectionStart());
        nEnd = ToProgramPos(t, c.selectionEnd());
    } else if (LargeTextWidget* g = Large(this)) {
        nStart = ToProgramPos(g->Layout(), g->SelectionStart());
        nEnd = ToProgramPos(g->Layout(), g->SelectionEnd());
    }
}

DWORD CEdit::GetSel() const {
    int s = 0, e = 0;
    GetSel(s, e);
    // Each position is cut to its low 16 bits to fit its half of the value.
    return MAKELONG(static_cast<WORD>(s), static_cast<WORD>(e));
}

void CEdit::SetSel(int nStart, int nEnd, BOOL) {
    if (QLineEdit* l = Line(this)) {
        const int n = static_cast<int>(l->text().size());
        // A start of -1 drops the selection and leaves the caret; the third parameter is not used.
        if (nStart == -1) {
            l->deselect();
            return;
        }
        // An end that is negative or past the text means the end; a start past either bound is
        // clamped.
        if (nEnd < 0 || nEnd > n) nEnd = n;
        nStart = std::clamp(nStart, 0, n);
        l->setSelection(nStart, nEnd - nStart);
        if (nEnd < nStart) l->setCursorPosition(nEnd);
    } else if (QPlainTextEdit* t = Text(this)) {
        QTextCursor c = t->textCursor();
        if (nStart == -1) {
            c.clearSelection();
        } else {
            // The anchor goes to nStart and the caret to nEnd, so a start above the end selects
            // backwards.
            c.setPosition(FromProgramPos(t, nStart));
            c.setPosition(FromProgramPos(t, nEnd), QTextCursor::KeepAnchor);
        }
        t->setTextCursor(c);
        t->ensureCursorVisible();
    } else if (LargeTextWidget* g = Large(this)) {
        if (nStart == -1)
            g->SetSelection(g->CaretPosition(), g->CaretPosition());
        else
            g->SetSelection(FromProgramPos(g->Layout(), nStart), FromProgramPos(g->Layout(), nEnd));
    }
}

// Undoable in either case: emptying the undo would send the next undo to the document, whose
// copy of the card lacks what was typed since the last write-back.
void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL) {
    QWidget* before = GetWidget();
    // A window with no widget is left unchanged.
    if (!before) return;
    QWidget* now = PutTextIntoEdit(before, ToQString(lpszNewText));
    // A large text went into the large text edit, which a temporary object follows too.
    if (now != before) m_hWnd = HandleOf(now);
    // As a replacement of the selection on Windows, it counts as a change of the text.
    if (WndState* st = WndState::Of(now)) st->modified = true;
}

void CEdit::Clear() { ReplaceSel(""); }
void CEdit::Copy() {
    if (QLineEdit* l = Line(this))
        l->copy();
    else if (QPlainTextEdit* t = Text(this))
        t->copy();
    else if (LargeTextWidget* g = Large(this))
        g->Copy();
}
void CEdit::Cut() {
    // The scope is open while the cut runs, so the tracker sees the cut's change under
    // EditUndo::Kind::Whole.
    const EditUndoTracker::Scope scope(GetWidget(), EditUndo::Kind::Whole);
    if (QLineEdit* l = Line(this))
        l->cut();
    else if (QPlainTextEdit* t = Text(this))
        t->cut();
    else if (LargeTextWidget* g = Large(this))
        g->Cut();
}
void CEdit::Paste() { PasteClipboardText(GetWidget()); }

BOOL CEdit::CanUndo() const {
    // The large text widget keeps its own undo; the other widgets rely on the tracker attached to
    // them, and a widget without one cannot undo.
    if (LargeTextWidget* g = Large(this)) return g->CanUndo();
    const EditUndoTracker* tracker = EditUndoTracker::Of(GetWidget());
    return tracker && tracker->CanUndo();
}

BOOL CEdit::Undo() {
    if (LargeTextWidget* g = Large(this)) {
        if (!g->CanUndo()) return FALSE;
        g->Undo();
        return TRUE;
    }
    EditUndoTracker* tracker = EditUndoTracker::Of(GetWidget());
    return tracker && tracker->Undo();
}

void CEdit::EmptyUndoBuffer() {
    if (LargeTextWidget* g = Large(this))
        g->ClearUndo();
    else if (EditUndoTracker* tracker = EditUndoTracker::Of(GetWidget()))
        tracker->Empty();
}

BOOL CEdit::GetModify() const {
    WndState* st = State(this);
    return st && st->modified;
}

void CEdit::SetModify(BOOL bModified) {
    if (WndState* st = State(this)) st->modified = bModified != FALSE;
}

BOOL CEdit::SetReadOnly(BOOL bReadOnly) {
    // Returns FALSE when the window already had that read-only state, since ModifyStyle then
    // changes nothing.
    return ModifyStyle(bReadOnly ? 0 : ES_READONLY, bReadOnly ? ES_READONLY : 0);
}

// Only a line edit takes a limit. Zero gives 32767*1024, and any larger value is clamped to the
// largest int.
void CEdit::SetLimitText(UINT nMax) {
    if (QLineEdit* l = Line(this))
        l->setMaxLength(nMax == 0 ? 32767 * 1024
                                  : static_cast<int>(std::min<UINT>(nMax, 0x7FFFFFFF)));
}

UINT CEdit::GetLimitText() const {
    if (QLineEdit* l = Line(this)) return static_cast<UINT>(l->maxLength());
    return 0x7FFFFFFE;
}

int CEdit::GetLineCount() const {
    if (QPlainTextEdit* t = Text(this)) return t->document()->blockCount();
    if (LargeTextWidget* g = Large(this)) return g->Layout().LineCount();
    // A line edit and a window with no widget both count as one line.
    return 1;
}

int CEdit::LineFromChar(int nIndex) const {
    if (LargeTextWidget* g = Large(this)) {
        const LargeTextLayout& l = g->Layout();
        // A negative index asks for the line holding the selection's start.
        return l.LineOf(nIndex < 0 ? g->SelectionStart() : FromProgramPos(l, nIndex));
    }
    QPlainTextEdit* t = Text(this);
    if (!t) return 0;
    const int qt = nIndex < 0 ? t->textCursor().selectionStart() : FromProgramPos(t, nIndex);
    return t->document()->findBlock(qt).blockNumber();
}

int CEdit::LineIndex(int nLine) const {
    if (LargeTextWidget* g = Large(this)) {
        const LargeTextLayout& l = g->Layout();
        if (nLine < 0) nLine = l.LineOf(g->CaretPosition());
        return nLine < l.LineCount() ? l.LineStart(nLine) + nLine : -1;
    }
    QPlainTextEdit* t = Text(this);
    if (!t) return nLine <= 0 ? 0 : -1;
    if (nLine < 0) nLine = t->textCursor().block().blockNumber();
    const QTextBlock b = t->document()->findBlockByNumber(nLine);
    return b.isValid() ? b.position() + nLine : -1;
}

int CEdit::LineLength(int nLine) const {
    if (QLineEdit* l = Line(this)) return static_cast<int>(l->text().size());
    if (LargeTextWidget* g = Large(this)) {
        const LargeTextLayout& l = g->Layout();
        // A negative argument asks for the caret's line, which here is read from the caret
        // position rather than the selection.
        const int line = l.LineOf(nLine < 0 ? g->CaretPosition() : FromProgramPos(l, nLine));
        return l.LineEnd(line) - l.LineStart(line);
    }
    QPlainTextEdit* t = Text(this);
    if (!t) return 0;
    // Given a character position, as the control takes it: the length of the line holding it.
    const int qt = nLine < 0 ? t->textCursor().position() : FromProgramPos(t, nLine);
    return t->document()->findBlock(qt).length() - 1;
}

// Copies at most nMax characters into buf with no terminating zero and returns the number copied.
// A line number past the end of a plain text edit reads an empty line and returns 0. A line edit
// ignores nIndex and gives its whole text.
int CEdit::GetLine(int nIndex, LPTSTR buf, int nMax) const {
    CString line;
    if (QLineEdit* l = Line(this))
        line = FromQString(l->text());
    else if (QPlainTextEdit* t = Text(this))
        line = FromQString(t->document()->findBlockByNumber(nIndex).text());
    else if (LargeTextWidget* g = Large(this)) {
        const LargeTextLayout& l = g->Layout();
        if (nIndex >= 0 && nIndex < l.LineCount()) {
            // No more than fits: a line may be megabytes long.
            const int start = l.LineStart(nIndex);
            const int units = std::min(l.LineEnd(nIndex) - start, std::max(nMax, 0));
            line = FromQString(l.Text().mid(start, units));
        }
    }
    const int n = std::min(nMax, line.GetLength());
    if (n > 0) std::memcpy(buf, line.GetString(), static_cast<size_t>(n));
    return n;
}

int CEdit::GetFirstVisibleLine() const {
    // The block under the viewport's top-left corner is the first line shown.
    if (QPlainTextEdit* t = Text(this)) return t->cursorForPosition(QPoint(0, 0)).blockNumber();
    if (LargeTextWidget* g = Large(this)) return g->Layout().LineOf(g->Layout().RowStart(g->FirstVisibleRow()));
    return 0;
}

void CEdit::LineScroll(int nLines, int) {
    if (QPlainTextEdit* t = Text(this)) {
        QScrollBar* v = t->verticalScrollBar();
        // A plain text edit's vertical scroll bar counts lines, so nLines moves that many lines.
        // The horizontal amount is not used.
        v->setValue(v->value() + nLines);
    } else if (LargeTextWidget* g = Large(this)) {
        g->ScrollRows(nLines);
    }
}

// Only whether ch is zero matters: any other character turns the password style on.
void CEdit::SetPasswordChar(TCHAR ch) { ModifyStyle(ch ? 0 : ES_PASSWORD, ch ? ES_PASSWORD : 0); }

void CEdit::SuppressContextMenu(BOOL bSuppress) {
    if (WndState* st = State(this)) st->suppressContextMenu = bSuppress != FALSE;
}

void CEdit::SetMargins(UINT nLeft, UINT nRight) {
    if (QLineEdit* l = Line(this))
        l->setTextMargins(static_cast<int>(nLeft), 0, static_cast<int>(nRight), 0);
}

// ---------------------------------------------------------------------------------------------
// Styles on a live window.

void ApplyEditStyle(WndState* st) {
    const DWORD s = st->style;
    Qt::Alignment align = Qt::AlignLeft;
    // ES_RIGHT wins when both alignment flags are set.
    if (s & ES_RIGHT)
        align = Qt::AlignRight;
    else if (s & ES_CENTER)
        align = Qt::AlignHCenter;
    if (auto* l = qobject_cast<QLineEdit*>(st->widget)) {
        l->setReadOnly(s & ES_READONLY);
        l->setEchoMode((s & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
        l->setAlignment(align | Qt::AlignVCenter);
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(st->widget)) {
        t->setReadOnly(s & ES_READONLY);
        // Without ES_AUTOHSCROLL the text wraps at the widget's width.
        t->setLineWrapMode((s & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap
                                                : QPlainTextEdit::WidgetWidth);
        t->setVerticalScrollBarPolicy((s & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                       : Qt::ScrollBarAlwaysOff);
        t->setHorizontalScrollBarPolicy((s & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn
                                                         : Qt::ScrollBarAlwaysOff);
        QTextOption opt = t->document()->defaultTextOption();
        opt.setAlignment(align);
        t->document()->setDefaultTextOption(opt);
    } else if (auto* g = qobject_cast<LargeTextWidget*>(st->widget)) {
        // One widget serves both kinds of edit while the text is large.
        const bool multi = s & ES_MULTILINE;
        g->SetReadOnly(s & ES_READONLY);
        g->SetSingleLine(!multi);
        g->SetWrap(multi && !(s & ES_AUTOHSCROLL));
        g->SetAlignment(align);
        // A single-line edit never shows scroll bars, whatever the WS_ flags say.
        g->setVerticalScrollBarPolicy(multi && (s & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                : Qt::ScrollBarAlwaysOff);
        g->setHorizontalScrollBarPolicy(multi && (s & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                  : Qt::ScrollBarAlwaysOff);
    }
}

WndState* ReplaceEditWidget(WndState* st, DWORD style, bool large) {
    QWidget* oldWidget = st->widget;
    QWidget* w = CreateEditWidget(style, st->exStyle, large, oldWidget->parentWidget());
    // The new widget is built with the old one's parent and geometry, so it sits in the same
    // place. The caller's style goes to the new state, not the old one.
    w->setGeometry(oldWidget->geometry());
    // The new widget takes the old one's place in the Tab order, not the end of it.
    QWidget::setTabOrder(oldWidget, w);
    if (QLayout* layout = oldWidget->parentWidget() ? oldWidget->parentWidget()->layout() : nullptr)
        delete layout->replaceWidget(oldWidget, w);
    auto* ns = new WndState(w, st->id, WndKind::Edit);
    ns->style = style;
    ns->exStyle = st->exStyle;
    ns->permanent = st->permanent;
    // The permanent CWnd object moves to the new state. Clearing it on the old state keeps it off
    // both states at once.
    st->permanent = nullptr;
    // The new state takes its own reference to the font before the old state's reference is
    // released.
    ns->font = GdiAddRef(st->font);
    ns->background = st->background;
    ns->suppressContextMenu = st->suppressContextMenu;
    HookWidget(ns);
    w->setFont(oldWidget->font());
    w->setEnabled(oldWidget->isEnabled());
    // What the input method was told for this window (per-item input modes) goes on.
    w->setInputMethodHints(oldWidget->inputMethodHints());
    for (const QByteArray& name : oldWidget->dynamicPropertyNames())
        w->setProperty(name.constData(), oldWidget->property(name.constData()));
    w->setProperty("ctrlId", static_cast<int>(ns->id));
    ApplyEditStyle(ns);
    // Visibility is taken relative to the parent, so a widget inside a hidden dialog keeps its own
    // flag.
    const bool visible = oldWidget->isVisibleTo(oldWidget->parentWidget());
    const bool focused = oldWidget->hasFocus();
    if (ns->permanent) ns->permanent->m_hWnd = CWnd::HandleOf(w);
    st->destroying = true;
    GdiRelease(st->font);
    st->font = nullptr;
    w->setVisible(visible);
    // The window keeps the focus it had: the widget under it changes, not the window.
    if (focused) {
        // quietFocus is raised only for this setFocus call, marking this focus change as part of
        // the swap.
        ns->quietFocus = true;
        w->setFocus();
        ns->quietFocus = false;
    }
    oldWidget->hide();
    // The old widget is hidden at once but deleted only later from the event loop, since callers
    // up the stack may still hold it.
    oldWidget->deleteLater();
    return ns;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT) {
    WndState* st = WndState::Of(m_hWnd);
    if (!st) return FALSE;
    const DWORD old = st->style;
    const DWORD now = (old & ~dwRemove) | dwAdd;
    // An unchanged style returns FALSE and touches nothing; the third parameter is not used.
    if (now == old) return FALSE;
    // The other kind of edit widget, with the same id, text, font and place (the large text
    // edit serves both kinds).
    if (st->kind == WndKind::Edit && ((old ^ now) & ES_MULTILINE) &&
        !qobject_cast<LargeTextWidget*>(st->widget)) {
        const CString text = ControlGetText(st);
        const bool modified = st->modified;
        const bool permanent = st->permanent != nullptr;
        WndState* ns = ReplaceEditWidget(st, now, false);
        // A permanent object already has its handle moved by ReplaceEditWidget; otherwise this
        // object follows the new widget here.
        if (!permanent) m_hWnd = HandleOf(ns->widget);
        // The text and the modified flag are carried over to the new widget.
        ControlSetText(ns, text.View());
        ns->modified = modified;
        return TRUE;
    }
    st->style = now;
    // Only flags that changed are applied, so the widget's visibility and enabled state are left
    // alone otherwise.
    if ((old ^ now) & WS_VISIBLE) st->widget->setVisible(now & WS_VISIBLE);
    if ((old ^ now) & WS_DISABLED) st->widget->setEnabled(!(now & WS_DISABLED));
    if (st->kind == WndKind::Edit) ApplyEditStyle(st);
    st->widget->update();
    return TRUE;
}
