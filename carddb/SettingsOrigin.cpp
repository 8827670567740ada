/*
 * Decides whether a path named by a settings file or a card file may be read or written, and asks
 * the user when others may have written that file. Of and OfCardFile record the file's path and
 * its writers. IsOwn passes paths directly in that file's folder and paths given to Own. MayRead,
 * MayReadIn and MayWrite ask through Ask for any other path.
 */
#include "SettingsOrigin.h"

#include <algorithm>

#include "Codec932.h"
#include "HostServices.h"
#include "PathUtil.h"

CSettingsOrigin CSettingsOrigin::Of(const CString& settingsPath, const CNameStamp& read) {
    CSettingsOrigin origin;
    origin.m_path = settingsPath;
    origin.m_writers = CFileWriters::Of(read);
    return origin;
}

CSettingsOrigin CSettingsOrigin::OfCardFile(const CString& cardPath, const CNameStamp& read) {
    CSettingsOrigin origin = Of(cardPath, read);
    origin.m_card = true;
    return origin;
}

bool CSettingsOrigin::InFolderOf(const CString& file, const CString& path) {
    const int slash = file.ReverseFind('/');
    if (slash < 0) return false;
    const CString folder = file.Left(slash + 1);
    // The folder keeps its trailing slash: "/a/b/c.txt" gives "/a/b/", so "/a/bc/x" does not match
    // it.
    if (path.GetLength() <= folder.GetLength() || path.Left(folder.GetLength()) != folder)
        return false;
    const CString name = path.Mid(folder.GetLength());
    // A slash left in the name means a subfolder, as in "/a/b/sub/x", which is refused.
    return name.Find('/') < 0 && name != "." && name != "..";
}

CString CSettingsOrigin::NamedPath(const CString& file, const CString& name) {
    CString path = name;
    path.Replace('\\', '/');  // steps by character: a trail byte 0x5C stays
    if (path.IsEmpty() || path[0] == '/') return path;
    // Without a card file name, the relative name is resolved against a path inside the documents
    // folder.
    return MakeAbsolutePath(file.IsEmpty() ? GetMyDocumentsPath() + "/-" : file, path);
}

bool CSettingsOrigin::IsOwn(const CString& path) const {
    return !IsOthers() || InFolderOf(m_path, path) ||
           std::find(m_own.begin(), m_own.end(), path) != m_own.end();
}

bool CSettingsOrigin::MayRead(const CString& path) const {
    if (IsOwn(path)) return true;
    return Ask(SJ("ファイル"), path, SJ("読み込みますか？"));
}

bool CSettingsOrigin::MayReadIn(const CString& folder) const {
    if (!IsOthers()) return true;
    CString own = m_path, named = folder;
    own = own.Left(own.ReverseFind('/') + 1);
    while (named.GetLength() > 1 && named.Right(2) == "//") named = named.Left(named.GetLength() - 1);
    if (named.Right(1) != "/") named += "/";
    if (!own.IsEmpty() && named == own) return true;
    return Ask(SJ("フォルダー"), folder, SJ("読み込みますか？"));
}

bool CSettingsOrigin::MayWrite(const CString& path) const {
    if (path.IsEmpty() || IsOwn(path)) return true;
    return Ask(SJ("ファイル"), path, SJ("書き込みますか？"));
}

void CSettingsOrigin::Own(const CString& path) {
    if (!IsOthers() || path.IsEmpty()) return;
    if (std::find(m_own.begin(), m_own.end(), path) == m_own.end()) m_own.push_back(path);
}

bool CSettingsOrigin::Ask(const CString& kind, const CString& path, const CString& question) const {
    const CString text = (m_card ? SJ("カードファイル ") : SJ("設定ファイル ")) + m_path +
                         SJ(" は") + m_writers.Words() +
                         (m_card ? SJ("です。このカードの項目が指定している次の")
                                 : SJ("です。この設定が指定している次の")) +
                         kind + SJ("は、カードファイルのフォルダーの外にあります。\n") + path +
                         "\n" + question;
    // MB_DEFBUTTON2 makes No the default button, so pressing Enter refuses.
    return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}
