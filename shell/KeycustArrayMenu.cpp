// The key texts of bound commands in menus: the text after an item's TAB.
#include "KeycustArray.h"
#include "Mbcs.h"
#include "Menu.h"

// Walks submenus recursively: id -1 marks a popup and 0 a separator. Each command shows its first
// binding's key text.
void CKeycustArray::ApplyToMenu(CMenu* pMenu) const {
    if (!pMenu) return;
    const int count = static_cast<int>(pMenu->GetMenuItemCount());
    for (int pos = 0; pos < count; ++pos) {
        const UINT id = pMenu->GetMenuItemID(pos);
        if (id == static_cast<UINT>(-1)) {
            ApplyToMenu(pMenu->GetSubMenu(pos));
        } else if (id != 0) {
            const int i = FindByCommand(static_cast<int>(id));
            if (i >= 0) SetMenuAccelText(pMenu, GetKeyText(*GetBinding(i)), id);
        }
    }
}

int CKeycustArray::SetMenuAccelText(CMenu* pMenu, LPCTSTR lpszKey, UINT nCommand) {
    if (!pMenu) return 1;
    CString text;
    pMenu->GetMenuString(nCommand, text, MF_BYCOMMAND);
    const int tab = text.ReverseFind('\t');  // steps by character: never a trail byte
    if (lpszKey) {
        if (tab < 0) {
            text += '\t';
        } else if (text.GetLength() > 1 && StartsDoubleByteAt(text, tab - 1) != 1) {
            text = text.Left(tab + 1);
        }
        text += lpszKey;
    } else if (tab >= 0) {
        // A null key cuts the TAB and everything after it: "Open\tCtrl+O" becomes "Open".
        text = text.Left(tab);
    }
    pMenu->ModifyMenu(nCommand, MF_BYCOMMAND | MF_STRING, nCommand, text);
    return 1;
}

// Depth-first, so the first menu or submenu that holds the command is returned.
CMenu* CKeycustArray::FindMenuWithCommand(CMenu* pMenu, UINT nCommand) {
    if (!pMenu) return nullptr;
    const int count = static_cast<int>(pMenu->GetMenuItemCount());
    for (int pos = 0; pos < count; ++pos) {
        const UINT id = pMenu->GetMenuItemID(pos);
        if (id == static_cast<UINT>(-1)) {
            if (CMenu* found = FindMenuWithCommand(pMenu->GetSubMenu(pos), nCommand)) return found;
        } else if (id == nCommand) {
            return pMenu;
        }
    }
    return nullptr;
}

int CKeycustArray::StartsDoubleByteAt(const CString& text, int index) {
    if (index < 0 || index >= text.GetLength()) return -1;
    bool trail = false;
    // The scan starts at the first byte because a byte's role depends on all the bytes before it:
    // the byte after a lead byte is a trail byte even if its value could start a character.
    for (int i = 0;; ++i) {
        const bool lead = !trail && IsLeadByte932(text[i]);
        if (i == index) return lead ? 1 : 0;
        trail = lead;
    }
}
