#pragma once
// CSettingsOrigin: who may have chosen the names that a file hands the program: a settings file
// (templates of the exports and of the browser preview, a file of choices, a linked item's file,
// a folder of pictures, the exports' output files) or a card file whose values name files (the
// RTF template output's template and output taken from an item). Only a file that the user and
// root alone can write hands names the user chose (CFileWriters decides); a name from any other
// is followed without a word only inside the card file's folder, and beyond it only when the
// user says so, asked first with the whole path shown.
#include <vector>

#include "CString.h"
#include "FileWriters.h"
#include "NameStamp.h"

class CSettingsOrigin {
public:
    CSettingsOrigin() = default;
    // From the settings file's path and what its open found at the name.
    static CSettingsOrigin Of(const CString& settingsPath, const CNameStamp& read);
    // From the card file's path and what its read found at the name, for names in its values.
    static CSettingsOrigin OfCardFile(const CString& cardPath, const CNameStamp& read);

    // Whether someone other than the user (and root) may have chosen the names.
    bool IsOthers() const { return m_writers.OthersMayWrite(); }
    // Whether the file the names lead to may be read: at once for the user's own names, for a
    // file in the card file's folder and for a name the user gave (Own), else as the user
    // answers the question.
    bool MayRead(const CString& path) const;
    // The same for a folder (of pictures): at once for the card file's own folder.
    bool MayReadIn(const CString& folder) const;
    // Whether the file the names give as an output may be written, as MayRead.
    bool MayWrite(const CString& path) const;
    // A name the user typed or chose: the user's own from now on, whatever the file said.
    void Own(const CString& path);
    // Whether the path names a file directly in the folder of the file (no ".." or "." in it).
    static bool InFolderOf(const CString& file, const CString& path);
    // The path that a name handed by a card file or its settings file (beside it) stands for,
    // whatever it names (an output, a template, a file of choices): '\' separates as '/' does
    // (the names may come from files written on Windows); a name that begins with a separator
    // as it is, any other in the card file's folder (the documents folder while the card file
    // has no name). Every such name is taken this one way, and shown as this path.
    static CString NamedPath(const CString& file, const CString& name);

private:
    // Whether the path may be followed without a word: the names are the user's, the path is in
    // the card file's folder, or the user gave it.
    bool IsOwn(const CString& path) const;
    // Asks whether to read or write ("読み込みますか？", "書き込みますか？") the file or folder
    // (the kind: "ファイル", "フォルダー") that the names give, the path shown whole.
    bool Ask(const CString& kind, const CString& path, const CString& question) const;

    CString m_path;       // of the file that handed the names
    bool m_card = false;  // a card file (its values), not a settings file
    CFileWriters m_writers;
    std::vector<CString> m_own;
};
