// Key texts in the menu a frame shows now.
#include "FrameWnd.h"
#include "KeycustArray.h"
#include "Menu.h"

namespace {
// The menu on the window's menu bar: the active document type's, or the frame's own.
CMenu* CurrentMenu(CWnd* pWnd) {
    auto* frame = dynamic_cast<CFrameWnd*>(pWnd);
    return frame ? CMenu::FromHandle(frame->GetMenuBarMenu()) : nullptr;
}
}  // namespace

void CKeycustArray::ApplyToWindowMenu(CWnd* pWnd) const { ApplyToMenu(CurrentMenu(pWnd)); }

int CKeycustArray::SetCommandAccelText(CWnd* pWnd, LPCTSTR lpszKey, UINT nCommand) {
    CMenu* menu = FindMenuWithCommand(CurrentMenu(pWnd), nCommand);
    return menu ? SetMenuAccelText(menu, lpszKey, nCommand) : 0;
}
