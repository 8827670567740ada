#pragma once
// CMenu: menus as the program edits and reads them, by command or by position, loaded from
// ":/menus/<id>.json" (captions with "&" and "\t" key text, ids, separators, submenus). A key
// text is shown, never made a shortcut.
#include <QString>
#include <functional>

#include "CString.h"
#include "Object.h"
#include "WinUser.h"

class CWnd;
class QMenu;
class QWidget;

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_RETURNCMD = 0x0100;
constexpr UINT WM_INITMENUPOPUP = 0x0117;

class CMenu : public CObject {
    DECLARE_DYNAMIC(CMenu)
public:
    CMenu() = default;
    ~CMenu() override;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;
    operator HMENU() const { return m_hMenu; }  // NOLINT
    HMENU GetSafeHmenu() const { return this ? m_hMenu : nullptr; }
    static CMenu* FromHandle(HMENU hMenu);

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // Loads ":/menus/<id>.json"; FALSE (the reason in LastMenuError) when it is missing or bad.
    BOOL LoadMenu(UINT nIDResource);
    BOOL DestroyMenu();
    BOOL Attach(HMENU hMenu);
    HMENU Detach();

    UINT GetMenuItemCount() const;
    // The command id at a position: -1 (as UINT) for a submenu, 0 for a separator.
    UINT GetMenuItemID(int nPos) const;
    CMenu* GetSubMenu(int nPos) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const;
    UINT GetMenuState(UINT nID, UINT nFlags) const;

    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0,
                    LPCTSTR lpszNewItem = nullptr);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0,
                    LPCTSTR lpszNewItem = nullptr);
    // Takes an item out; a submenu survives it (its handle stays valid).
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    // Takes an item out and destroys a submenu with it.
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);

    // Shows the menu at a screen point; the chosen command goes to the window as WM_COMMAND
    // (posted), or is the result with TPM_RETURNCMD. 0 when nothing was chosen.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);
};

// Why the last LoadMenu failed.
CString LastMenuError();
// Checks a menu file; an empty text when it is good, else why not.
QString CheckMenuFile(const QString& path);
// The toolkit's menu showing a menu's items (the frames' menu bars use it too); choosing an item
// calls onCommand with its id.
QMenu* BuildToolkitMenu(HMENU hMenu, QWidget* parent, const std::function<void(UINT)>& onCommand);
// A menu shown at a point is a window of its own, where its items' prompts stop: they are shown
// on the status bar of the owner's frame (the first frame above it that has one, else the main
// window's), as the menu bar's are, and the bar shows its idle text again when the menu closes.
void ShowPromptsOnStatusBar(QMenu* menu, CWnd* owner);
// A letter that several items of the toolkit's menu share moves the highlight to the next of
// them, round again, and neither runs an item nor opens its menu; a letter of one item stays the
// toolkit's (it runs the item or opens its menu). Set on every menu the program shows.
void ShareMenuLetters(QMenu* menu);

namespace platform_testing {
// TrackPopupMenu asks this instead of showing the menu: it answers the chosen id (0: none).
void SetPopupMenuObserver(std::function<UINT(CMenu& menu, CPoint at)> observer);
// A command chosen from a frame's menu bar goes to this instead of the frame (null: to the frame
// again).
void SetMenuCommandObserver(std::function<void(UINT id)> observer);
}  // namespace platform_testing
