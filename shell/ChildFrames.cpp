/*
 * Keeps the show state that child frames share in two globals: the value in use and the value last
 * written to the profile, so a save writes only after a change. Frame sizes are saved only from a
 * restored frame. The external-program submenu is found by caption, emptied by command id and
 * refilled from the application's program list.
 */
#include "ChildFrames.h"

#include <algorithm>

#include "Codec932.h"
#include "CommandIds.h"
#include "MDIChildWnd.h"
#include "Menu.h"
#include "ProfileStore.h"
#include "QueltApp.h"

namespace {
// Both start at 3, the maximised state, until LoadSharedShowCmd reads the profile.
int g_shown = 3;
int g_saved = 3;
// Removal sweeps 40 ids while at most 30 are added, so items under the higher ids are cleared too.
constexpr int kProgramIds = 40;
constexpr int kShownPrograms = 30;
}  // namespace

int& SharedShowCmd() { return g_shown; }

void LoadSharedShowCmd() {
    g_shown = static_cast<int>(GetProfileStore().GetProfileInt("Settings", "ShowCmd", g_shown));
    g_saved = g_shown;
}

void SaveSharedShowCmd() {
    if (g_shown == g_saved) return;
    GetProfileStore().WriteProfileInt("Settings", "ShowCmd", g_shown);
    g_saved = g_shown;
}

void NoteChildFrameSize(CMDIChildWnd* frame, unsigned nType) {
    // Hidden frames leave the state alone. Any other size type, minimising included, passes both
    // tests without a change.
    if (!frame->IsWindowVisible()) return;
    if (nType == SIZE_RESTORED) g_shown = SW_SHOWNORMAL;
    if (nType == SIZE_MAXIMIZED) g_shown = SW_SHOWMAXIMIZED;
}

void SaveChildFrameSize(CMDIChildWnd* frame) {
    if (frame->IsMaximized() || frame->IsMinimized()) return;
    CRect r;
    frame->GetFrameRect(&r);
    // An empty or inverted rectangle is skipped instead of being stored.
    if (r.Width() <= 0 || r.Height() <= 0) return;
    GetProfileStore().WriteProfileInt("Frame", "Width", r.Width());
    GetProfileStore().WriteProfileInt("Frame", "Height", r.Height());
}

CMenu* FindSubMenu(CMenu* menu, const char* caption932) {
    if (!menu) return nullptr;
    for (UINT i = 0; i < menu->GetMenuItemCount(); ++i) {
        CMenu* sub = menu->GetSubMenu(static_cast<int>(i));
        if (!sub) continue;
        CString text;
        menu->GetMenuString(i, text, MF_BYPOSITION);
        if (text == caption932) return sub;
    }
    return nullptr;
}

void RebuildExternalProgramMenu(CMDIChildWnd* frame, bool listFrame) {
    CMenu* top = CMenu::FromHandle(frame->m_hMenuShared);
    CMenu* options = FindSubMenu(top, SJ("オプション(&O)"));
    CMenu* programs = FindSubMenu(options, SJ("外部プログラム実行(&X)"));
    CQueltApp* app = QueltApp();
    if (!programs || !app) return;
    for (int i = 0; i < kProgramIds; ++i)
        while (programs->DeleteMenu(ID_PROGRAM_FIRST + static_cast<UINT>(i), MF_BYCOMMAND)) {
        }
    const int count = std::min(app->m_menuArray.GetCount(), kShownPrograms);
    for (int i = 0; i < count; ++i)
        programs->AppendMenu(MF_STRING, ID_PROGRAM_FIRST + static_cast<UINT>(i),
                             app->m_menuArray.GetEntry(i).m_title);
    // The greyed placeholder uses ID_PROGRAM_FIRST, so the next rebuild's sweep removes it like
    // any program item.
    if (count == 0 && listFrame)
        programs->AppendMenu(MF_STRING | MF_GRAYED, ID_PROGRAM_FIRST, SJ("なし"));
}

void ApplyKeyTexts() {
    CQueltApp* app = QueltApp();
    if (app && app->m_pKeys) app->GetKeys().ApplyToWindowMenu(AfxGetMainWnd());
}
