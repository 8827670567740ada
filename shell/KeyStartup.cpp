#include "KeyStartup.h"

#include "FileSystem.h"
#include "KeycustArray.h"
#include "ProfileStore.h"
#include "VirtualKeys.h"

CString ChooseKeyFile(const CString& programFolder) {
    CProfileStore& profile = GetProfileStore();
    const CString defaultPath = programFolder + "quelt.key";
    CString last = profile.GetProfileString("System", "Keycust", "");
    if (!last.IsEmpty() && last != "quelt.key") {
        if (!PathFileExists(last)) last = defaultPath;
        profile.WriteProfileString("System", "KeycustFile", last);
        profile.WriteProfileString("System", "Keycust", "");
        return last;
    }
    return profile.GetProfileString("System", "KeycustFile", defaultPath);
}

void AddDefaultKeyBindings(CKeycustArray& keys) {
    if (keys.FindBinding(VK_SPACE, 0, 0, 0) < 0) keys.AddBinding(VK_SPACE, 0, 0, 0, 33038);
    if (keys.FindBinding(VK_PRIOR, 1, 0, 0) < 0) {
        keys.AddBinding(VK_PRIOR, 1, 0, 0, 33050);
        const int down = keys.FindBinding(VK_NEXT, 1, 0, 0);
        if (down >= 0 && keys.GetBinding(down)->m_nCommand == 32822)
            keys.GetBinding(down)->m_nCommand = 33051;
    }
    if (keys.FindBinding(VK_DOWN, 1, 0, 0) < 0) {
        const int up = keys.FindBinding(VK_UP, 1, 0, 0);
        if (up >= 0 && keys.GetBinding(up)->m_nCommand == 32821)
            keys.AddBinding(VK_DOWN, 1, 0, 0, 32822);
    }
    if (keys.FindBinding(VK_F1 + 3, 0, 0, 1) < 0) keys.AddBinding(VK_F1 + 3, 0, 0, 1, 57602);
    const int f1 = keys.FindBinding(VK_F1, 0, 0, 0);
    if (f1 >= 0 && keys.GetBinding(f1)->m_nCommand == 57666) keys.GetBinding(f1)->m_nCommand = 57667;
}
