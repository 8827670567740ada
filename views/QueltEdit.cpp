/*
 * An edit control for a card form value, used either on its own or as the edit inside a combo box.
 * It routes keys through the host's key bindings to the main window's commands. When a bound
 * command would run, it is sent to the main window, and m_nKeyConsumed makes OnChar drop the
 * character that the same key produces. Enter, and arrow keys at the edge of the text, leave the
 * item: by the main window's item command when it runs, otherwise by moving the focus along the
 * form's tab order. The mouse wheel scrolls the edit while it can scroll and otherwise goes to the
 * form.
 */
#include "QueltEdit.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

#include "CardFormHost.h"
#include "CmdUI.h"
#include "CommandIds.h"
#include "FormView.h"
#include "Menu.h"
#include "VirtualKeys.h"

IMPLEMENT_DYNCREATE(CQueltEdit, CEdit)

BEGIN_MESSAGE_MAP(CQueltEdit, CEdit)
ON_WM_KEYDOWN()
ON_WM_SYSKEYDOWN()
ON_WM_CHAR()
ON_MESSAGE(WM_IME_CHAR, OnImeChar)
ON_WM_RBUTTONDOWN()
ON_WM_MOUSEWHEEL()
ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

namespace {

constexpr UINT kCardEditMenu = 153;

// The high bit of GetKeyState is set while the key is down.
bool IsDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

void SendToMain(UINT id) {
    if (CWnd* main = GetCardFormHost().MainWindow()) main->SendMessage(WM_COMMAND, id);
}

void PostToMain(UINT id) {
    if (CWnd* main = GetCardFormHost().MainWindow()) main->PostMessage(WM_COMMAND, id);
}

// Whether some window on the main window's command road would run the command: a key whose
// command nobody runs is the edit's own key, not one that vanishes.
bool MainRuns(UINT id) {
    CWnd* main = GetCardFormHost().MainWindow();
    // A command id of 0, meaning no binding, never counts as run.
    return id != 0 && main && IsCommandEnabled(main, id);
}

}  // namespace

bool CQueltEdit::IsComboEditChild() const {
    CWnd* parent = GetParent();
    return parent && parent->GetKind() == WndKind::ComboBox;
}

CWnd* CQueltEdit::FormWindow() const {
    CWnd* parent = GetParent();
    // For a combo box's edit, the form is the combo's parent.
    if (parent && parent->GetKind() == WndKind::ComboBox) parent = parent->GetParent();
    return parent;
}

void CQueltEdit::MoveFocusOn(bool previous) {
    CWnd* form = FormWindow();
    // The tab order holds the combo box, not its inner edit, so the next item is sought from the
    // combo.
    CWnd* self = IsComboEditChild() ? GetParent() : this;
    if (CWnd* next = form ? form->GetNextDlgTabItem(self, previous) : nullptr) next->SetFocus();
}

void CQueltEdit::LeaveItem(UINT id) {
    // Only ID_ITEM_PREV moves backward. ID_ITEM_NEXT and ID_ITEM_NEXT_BY_ARROW both move forward.
    if (MainRuns(id))
        SendToMain(id);
    else
        MoveFocusOn(id == ID_ITEM_PREV);
}

void CQueltEdit::ChoiceEnter(const MSG* pMsg) {
    const int alt = (HIWORD(pMsg->lParam) & KF_ALTDOWN) ? 1 : 0;
    const int cmd = GetCardFormHost().FindKeyCommand(VK_RETURN, alt, IsDown(VK_SHIFT), IsDown(VK_CONTROL));
    // The command is posted, so it runs after the handling of the current key has returned.
    if (MainRuns(static_cast<UINT>(cmd)))
        PostToMain(static_cast<UINT>(cmd));
    else
        LeaveItem(ID_ITEM_NEXT);
}

BOOL CQueltEdit::PreTranslateMessage(MSG* pMsg) {
    const bool keyDown = pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN;
    if (keyDown && pMsg->wParam == VK_RETURN) {
        const int alt = (HIWORD(pMsg->lParam) & KF_ALTDOWN) ? 1 : 0;
        // The Enter goes no further: the box would take it as a choice of the list's entry that
        // matches the text, after the focus has left it.
        if (IsComboEditChild()) {
            ChoiceEnter(pMsg);
            return TRUE;
        }
        // A right-aligned edit never receives Enter, even a multi-line one.
        if (pMsg->message == WM_KEYDOWN && (GetStyle() & ES_RIGHT) &&
            dynamic_cast<CFormView*>(GetParent())) {
            // This follows the same rule as ChoiceEnter: a running bound command is posted,
            // otherwise the focus moves to the next item.
            const int cmd =
                GetCardFormHost().FindKeyCommand(VK_RETURN, alt, IsDown(VK_SHIFT), IsDown(VK_CONTROL));
            if (MainRuns(static_cast<UINT>(cmd)))
                PostToMain(static_cast<UINT>(cmd));
            else
                LeaveItem(ID_ITEM_NEXT);
            return TRUE;
        }
    }
    return CEdit::PreTranslateMessage(pMsg);
}

void CQueltEdit::OnKeyDown(UINT nChar, UINT, UINT nFlags) {
    // The parent is told that the focus is being used by keyboard before the key is handled.
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, ID_FORM_FOCUS_BY_KEYBOARD);
    const CardFormSwitches sw = GetCardFormHost().Switches();
    const int alt = (nFlags & KF_ALTDOWN) ? 1 : 0;
    const int shift = IsDown(VK_SHIFT) ? 1 : 0;
    const int ctrl = IsDown(VK_CONTROL) ? 1 : 0;
    const bool plain = !alt && !shift && !ctrl;

    if (sw.cursorMove && plain) {
        if (nChar == VK_UP && LineFromChar(-1) == 0) {
            LeaveItem(ID_ITEM_PREV);
            return;
        }
        if (nChar == VK_DOWN && GetLineCount() == LineFromChar(-1) + 1) {
            LeaveItem(ID_ITEM_NEXT_BY_ARROW);
            return;
        }
    }
    if (sw.cursorRightMove && plain) {
        int start = 0, end = 0;
        GetSel(start, end);
        // Left with the selection ending at 0 leaves to the previous item.
        if (nChar == VK_LEFT && end == 0) {
            LeaveItem(ID_ITEM_PREV);
            return;
        }
        if (nChar == VK_RIGHT) {
            // The edit moves the caret first, and an unchanged end means the caret was already at
            // the end. Example: text "ab" with the caret at 2 stays at 2, so the focus moves on.
            Default();
            int start2 = 0, end2 = 0;
            GetSel(start2, end2);
            if (end2 == end) LeaveItem(ID_ITEM_NEXT_BY_ARROW);
            return;
        }
    }
    // Cleared before handling so that the drop set by an earlier bound key does not carry over to
    // this key.
    m_nKeyConsumed = 0;
    if (sw.editKeyNormal) {
        const bool paging = nChar == VK_HOME || nChar == VK_END || nChar == VK_PRIOR || nChar == VK_NEXT;
        // With this switch, Home, End, Page Up, Page Down, and Enter in an ES_WANTRETURN edit
        // reach the edit even if they are bound.
        if (paging || (nChar == VK_RETURN && (GetStyle() & ES_WANTRETURN))) {
            Default();
            return;
        }
    }
    // Typing keys stay with the edit; no binding can take a plain letter or digit.
    if (plain && nChar < VK_F1 && nChar != VK_RETURN && nChar != VK_ESCAPE &&
        (nChar == VK_SPACE || nChar > 0x2F)) {
        Default();
        return;
    }
    if (RunBoundCommand(nChar, alt, shift, ctrl)) return;
    Default();
}

bool CQueltEdit::RunBoundCommand(UINT nChar, int alt, int shift, int ctrl) {
    const int cmd = GetCardFormHost().FindKeyCommand(static_cast<int>(nChar), alt, shift, ctrl);
    if (!MainRuns(static_cast<UINT>(cmd))) return false;
    // Set before sending, so OnChar drops the character that this key produces.
    m_nKeyConsumed = 1;
    SendToMain(static_cast<UINT>(cmd));
    return true;
}

void CQueltEdit::OnSysKeyDown(UINT nChar, UINT, UINT nFlags) {
    // Alt alone is never looked up and goes to the default handling.
    if (nChar != VK_MENU) {
        m_nKeyConsumed = 0;
        const int alt = (nFlags & KF_ALTDOWN) ? 1 : 0;
        const int shift = IsDown(VK_SHIFT) ? 1 : 0;
        const int ctrl = IsDown(VK_CONTROL) ? 1 : 0;
        // A system key with no modifier and a code below F1 is not looked up.
        if ((alt || shift || ctrl || nChar >= VK_F1) && RunBoundCommand(nChar, alt, shift, ctrl)) return;
    }
    Default();
}

BOOL CQueltEdit::PreTranslateChoiceKey(const MSG* pMsg) {
    // Returns TRUE only when the key was taken: Enter always, or a modified key whose bound
    // command runs.
    if (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN) return FALSE;
    const UINT nChar = static_cast<UINT>(pMsg->wParam);
    if (nChar == VK_RETURN) {
        ChoiceEnter(pMsg);
        return TRUE;
    }
    if (nChar == VK_SHIFT || nChar == VK_CONTROL || nChar == VK_MENU) return FALSE;
    m_nKeyConsumed = 0;
    const int alt = (HIWORD(pMsg->lParam) & KF_ALTDOWN) ? 1 : 0;
    const int shift = IsDown(VK_SHIFT) ? 1 : 0;
    const int ctrl = IsDown(VK_CONTROL) ? 1 : 0;
    // Unmodified keys stay with the combo box.
    if (!alt && !shift && !ctrl) return FALSE;
    return RunBoundCommand(nChar, alt, shift, ctrl) ? TRUE : FALSE;
}

void CQueltEdit::OnChar(UINT nChar, UINT, UINT) {
    if (m_nKeyConsumed) return;
    // Enter in an edit that keeps no line breaks of its own goes to the next item: the
    // single-line form, and a multi-line value whose Enter means "next item".
    const DWORD style = GetStyle();
    // Enter leaves only when the edit does not keep returns and is either auto-scrolling or
    // multi-line.
    if (nChar == '\r' && !(style & ES_WANTRETURN) &&
        ((style & ES_AUTOHSCROLL) || (style & ES_MULTILINE))) {
        LeaveItem(ID_ITEM_NEXT);
        return;
    }
    Default();
}

LRESULT CQueltEdit::OnImeChar(WPARAM, LPARAM) {
    // The input method takes the keys it composes with, so no key-down comes before a commit to
    // end the drop of a command key's character.
    m_nKeyConsumed = 0;
    return Default();
}

void CQueltEdit::OnRButtonDown(UINT, CPoint point) {
    // The menu is placed in screen coordinates, and its commands go to the main window.
    ClientToScreen(&point);
    CMenu menu;
    if (!menu.LoadMenu(kCardEditMenu)) return;
    if (CMenu* sub = menu.GetSubMenu(0))
        sub->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y,
                            GetCardFormHost().MainWindow());
}

bool CQueltEdit::CanScrollItself(short zDelta) const {
    auto* text = qobject_cast<QAbstractScrollArea*>(GetWidget());
    // A single-line edit, or one whose widget is not a scroll area, never scrolls itself.
    if (!text || GetLineCount() <= 1) return false;
    const QScrollBar* bar = text->verticalScrollBar();
    if (!bar || bar->maximum() <= bar->minimum()) return false;
    // A positive delta scrolls up, which is possible only below the top; a negative delta scrolls
    // down only above the bottom.
    return zDelta > 0 ? bar->value() > bar->minimum() : bar->value() < bar->maximum();
}

BOOL CQueltEdit::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
    if (CanScrollItself(zDelta)) {
        Default();
        return TRUE;
    }
    if (CWnd* form = FormWindow()) {
        const MSG* msg = GetCurrentMessage();
        // The form gets the original wParam and lParam when the current message is available,
        // otherwise values rebuilt from the arguments. The wheel counts as handled in either case.
        form->SendMessage(WM_MOUSEWHEEL, msg ? msg->wParam : MAKEWPARAM(nFlags, zDelta),
                          msg ? msg->lParam : MAKELPARAM(pt.x, pt.y));
    }
    return TRUE;
}
