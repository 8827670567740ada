// Key texts in the menu a window shows now.
#include "KeycustArray.h"
#include "Menu.h"
#include "Wnd.h"

namespace {
// The menu on the window's menu bar; none until the frames carry menus.
CMenu* CurrentMenu(CWnd*) { return nullptr; }
}  // namespace

void CKeycustArray::ApplyToWindowMenu(CWnd* pWnd) const { ApplyToMenu(CurrentMenu(pWnd)); }

int CKeycustArray::SetCommandAccelText(CWnd* pWnd, LPCTSTR lpszKey, UINT nCommand) {
    CMenu* menu = FindMenuWithCommand(CurrentMenu(pWnd), nCommand);
    return menu ? SetMenuAccelText(menu, lpszKey, nCommand) : 0;
}
