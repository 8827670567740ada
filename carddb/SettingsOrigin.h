#pragma once
// CSettingsOrigin: whose settings file named the files that the settings lead the program to
// read (a template of an export or of the browser preview, a file of choices, a linked item's
// file). A name in a settings file that another user owns leads to a file that user chose, link
// or no link: it is followed without a word only inside the settings file's own folder (the card
// file's); beyond it the user is asked first, with the whole path shown.
#include <sys/types.h>

#include "CString.h"
#include "NameStamp.h"

class CSettingsOrigin {
public:
    CSettingsOrigin() = default;
    // From the settings file's path and what its open found at the name: another user's file,
    // or another user's link, is another user's; the user's own (or the system's) file or link
    // is the user's.
    static CSettingsOrigin Of(const CString& settingsPath, const CNameStamp& read);

    bool IsOthers() const { return m_others; }
    // Whether the file the settings name may be read: at once for the user's own settings and
    // for a file in the settings file's folder, else as the user answers the question.
    bool MayRead(const CString& path) const;
    // The same for a folder the settings name (of pictures): at once for the settings file's own
    // folder, else as the user answers.
    bool MayReadIn(const CString& folder) const;
    // Whether the path names a file directly in the folder of the file (no ".." or "." in it).
    static bool InFolderOf(const CString& file, const CString& path);

private:
    // Asks whether to read what the settings name, the kind ("ファイル", "フォルダー") and the path
    // shown whole.
    bool Ask(const CString& kind, const CString& path) const;

    CString m_settingsPath;
    uid_t m_owner = 0;
    bool m_others = false;
};
