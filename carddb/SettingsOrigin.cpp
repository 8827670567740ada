#include "SettingsOrigin.h"

#include "Codec932.h"
#include "FileSystem.h"
#include "HostServices.h"

CSettingsOrigin CSettingsOrigin::Of(const CString& settingsPath, const CNameStamp& read) {
    CSettingsOrigin origin;
    origin.m_settingsPath = settingsPath;
    origin.m_owner = read.Owner();
    origin.m_others = read.IsOthersLink() || (read.GetKind() == CNameStamp::File &&
                                              !CNameStamp::IsUsersOrSystems(read.Owner()));
    return origin;
}

bool CSettingsOrigin::InFolderOf(const CString& file, const CString& path) {
    const int slash = file.ReverseFind('/');
    if (slash < 0) return false;
    const CString folder = file.Left(slash + 1);
    if (path.GetLength() <= folder.GetLength() || path.Left(folder.GetLength()) != folder)
        return false;
    const CString name = path.Mid(folder.GetLength());
    return name.Find('/') < 0 && name != "." && name != "..";
}

bool CSettingsOrigin::MayRead(const CString& path) const {
    if (!m_others || InFolderOf(m_settingsPath, path)) return true;
    return Ask(SJ("ファイル"), path);
}

bool CSettingsOrigin::MayReadIn(const CString& folder) const {
    if (!m_others) return true;
    CString own = m_settingsPath, named = folder;
    own = own.Left(own.ReverseFind('/') + 1);
    while (named.GetLength() > 1 && named.Right(2) == "//") named = named.Left(named.GetLength() - 1);
    if (named.Right(1) != "/") named += "/";
    if (!own.IsEmpty() && named == own) return true;
    return Ask(SJ("フォルダー"), folder);
}

bool CSettingsOrigin::Ask(const CString& kind, const CString& path) const {
    const CString text = SJ("設定ファイル ") + m_settingsPath + SJ(" は他のユーザー（") +
                         UserName(m_owner) + SJ("）のものです。この設定が指定している次の") +
                         kind + SJ("は、カードファイルのフォルダーの外にあります。\n") + path +
                         SJ("\n読み込みますか？");
    return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}
