/*
 * Start-up helpers for the key table. ChooseKeyFile reads the profile entries that name the key
 * file and migrates them, and AddDefaultKeyBindings patches an already loaded table in place.
 */
#include "KeyStartup.h"

#include "CommandIds.h"
#include "FileSystem.h"
#include "KeycustArray.h"
#include "ProfileStore.h"
#include "VirtualKeys.h"

CString ChooseKeyFile(const CString& programFolder) {
    CProfileStore& profile = GetProfileStore();
    const CString defaultPath = programFolder + "quelt.key";
    CString last = profile.GetProfileString("System", "Keycust", "");
    // The non-empty branch moves System\Keycust into KeycustFile and clears it, so it runs once
    // per value. A bare "quelt.key" falls through to KeycustFile.
    if (!last.IsEmpty() && last != "quelt.key") {
        if (!PathFileExists(last)) last = defaultPath;
        profile.WriteProfileString("System", "KeycustFile", last);
        profile.WriteProfileString("System", "Keycust", "");
        return last;
    }
    return profile.GetProfileString("System", "KeycustFile", defaultPath);
}

void AddDefaultKeyBindings(CKeycustArray& keys) {
    if (keys.FindBinding(VK_SPACE, 0, 0, 0) < 0) keys.AddBinding(VK_SPACE, 0, 0, 0, ID_MARK_TOGGLE);
    // The arguments are key, Alt, Shift, Ctrl, so (VK_PRIOR, 1, 0, 0) is Alt+PageUp. Alt+PageDown
    // is changed only while it still holds item down.
    if (keys.FindBinding(VK_PRIOR, 1, 0, 0) < 0) {
        keys.AddBinding(VK_PRIOR, 1, 0, 0, ID_CARD_UP);
        const int down = keys.FindBinding(VK_NEXT, 1, 0, 0);
        if (down >= 0 && keys.GetBinding(down)->m_nCommand == ID_ITEM_DOWN)
            keys.GetBinding(down)->m_nCommand = ID_CARD_DOWN;
    }
    if (keys.FindBinding(VK_DOWN, 1, 0, 0) < 0) {
        const int up = keys.FindBinding(VK_UP, 1, 0, 0);
        if (up >= 0 && keys.GetBinding(up)->m_nCommand == ID_ITEM_UP)
            keys.AddBinding(VK_DOWN, 1, 0, 0, ID_ITEM_DOWN);
    }
    // VK_F1 + 3 with the last (Ctrl) flag set is Ctrl+F4.
    if (keys.FindBinding(VK_F1 + 3, 0, 0, 1) < 0) keys.AddBinding(VK_F1 + 3, 0, 0, 1, ID_FILE_CLOSE);
    const int f1 = keys.FindBinding(VK_F1, 0, 0, 0);
    if (f1 >= 0 && keys.GetBinding(f1)->m_nCommand == ID_HELP_INDEX) keys.GetBinding(f1)->m_nCommand = ID_HELP_FINDER;
}
