// CQueltDoc: save, the writable test, the backup path and the save-as dialog.
#include <sys/stat.h>
#include <unistd.h>

#include "Codec932.h"
#include "CustomFileSaveDlg.h"
#include "HostServices.h"
#include "PathUtil.h"
#include "Paths.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltDocHost.h"
#include "QueltDocView.h"
#include "View.h"
#include "WinApp.h"

namespace {

bool FileExists(const CString& path) {
    std::string fs;
    struct stat st {};
    return ToFsPath(path, fs) && ::stat(fs.c_str(), &st) == 0;
}

// Whether two paths name one file: the same text, or the same file reached another way.
bool SameFile(const CString& a, const CString& b) {
    if (a == b) return true;
    std::string fa, fb;
    struct stat sa {}, sb {};
    return ToFsPath(a, fa) && ToFsPath(b, fb) && ::stat(fa.c_str(), &sa) == 0 &&
           ::stat(fb.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The folder part of a path begins the path (the folder itself or anything inside it).
bool IsInFolder(const CString& path, CString folder) {
    if (folder.IsEmpty()) return false;
    if (folder.Right(1) != "/") folder += "/";
    return path.GetLength() >= folder.GetLength() && path.Left(folder.GetLength()) == folder;
}

}  // namespace

CString CQueltDoc::BackupPathOf(const CString& path) {
    const int slash = path.ReverseFind('/');
    const int dot = path.ReverseFind('.');
    if (dot <= slash + 1) return path + ".bak";  // no extension (or a name that begins with '.')
    CString ext = path.Mid(dot + 1);
    ext.MakeLower();
    if (ext == "bak") return path + ".bak";
    return path.Left(dot) + ".bak";
}

int CQueltDoc::OpenModeFromSaveFilter(int index) {
    if (index == 6) return 1;
    if (index >= 9) return 1000 + (index - 8);
    return 0;
}

BOOL CQueltDoc::IsWritablePath(const CString& path) const {
    std::string fs;
    struct stat st {};
    if (ToFsPath(path, fs) && ::stat(fs.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        // A file no one may write, or one this process may not write, counts as read-only.
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return FALSE;
        if (::access(fs.c_str(), W_OK) != 0) return FALSE;
    }
    return m_data.m_lock.CanWrite(path);
}

BOOL CQueltDoc::WritesOverReadOnlyOriginal(const CString& path) const {
    // A read-only document was opened so because saving it over its file would lose data (or
    // another holder had the file): it is saved under another name only.
    return m_data.IsReadOnly() && !GetPathName().IsEmpty() && SameFile(path, GetPathName());
}

BOOL CQueltDoc::SaveModified() {
    if (!IsModified() || !m_data.IsReadOnly() || GetPathName().IsEmpty())
        return CDocument::SaveModified();
    const CString& path = GetPathName();
    const CString prompt = path.Mid(path.ReverseFind('/') + 1) +
                           SJ(" は読み取り専用です。変更を別の名前で保存しますか?");
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
        case IDCANCEL:
            return FALSE;
        case IDYES:
            return DoSave(nullptr);  // a cancelled Save As stops the close
        default:
            return TRUE;
    }
}

BOOL CQueltDoc::OnSaveDocument(LPCTSTR lpszPathName) {
    CString path = lpszPathName ? lpszPathName : "";
    while (path.IsEmpty() || !IsWritablePath(path) || WritesOverReadOnlyOriginal(path)) {
        if (!path.IsEmpty())
            AfxMessageBox(SJ("読み取り専用です。別のファイル名で保存するか、キャンセルしてください。"),
                          MB_OK | MB_ICONEXCLAMATION);
        path = AskSaveAsPath();
        if (path.IsEmpty()) return FALSE;
    }
    if (!m_data.m_property.m_writePass.IsEmpty() &&
        !CheckPassword(m_data.m_property.m_writePass, SJ("書き込みパスワード")))
        return FALSE;
    const CString oldPath = GetPathName();

    WriteBackCardForm();
    if (CView* list = FindGridView()) {
        IQueltDocView* view = DocViewOf(list);
        if (view && view->IsEditingInPlace()) {
            view->EndInPlaceEdit();
            view->TakeFocus();
        }
    }
    GetProfileStore().WriteProfileString("System", "IniFile", path);
    m_data.m_property.m_oldCursor =
        m_nCurrentCard < m_data.DisplayCardCount() ? m_data.GetAllCardIndex(m_nCurrentCard) : 0;

    // The backup is made by the card-data save from the old file, once the new one is complete.
    CString backup;
    if (GetProfileStore().GetProfileInt("System", "Backup", 0) != 0 && FileExists(path))
        backup = BackupPathOf(path);

    // The old file's lock goes once the file is safely saved under the new name; the save moves
    // the lock to the new path.
    const CLockFile oldLock = m_data.m_lock;
    if (!m_data.SaveFile(path, 0, 1, m_nOpenMode, backup)) {
        const CString reason = m_data.GetLastSaveError();
        if (!reason.IsEmpty())
            AfxMessageBox(SJ("ファイルを保存できません - ") + path + "\n" + reason,
                          MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (path != oldPath && oldLock.IsOwned() && oldLock.GetPath() != path) {
        CLockFile released = oldLock;
        released.Unlock();
    }
    SetModifiedFlag(FALSE);
    SetPathName(path, TRUE);
    RememberFileMode(path, m_nOpenMode);
    if (m_data.BackupFailed())
        AfxMessageBox(SJ("バックアップファイルを作成できませんでした - ") + backup,
                      MB_OK | MB_ICONEXCLAMATION);
    return TRUE;
}

CString CQueltDoc::AskSaveAsPath() {
    IQueltDocHost& host = GetQueltDocHost();
    const CString current = GetPathName();
    const CString programFolder = GetProgramFilesPath();
    const bool inProgramFolder = IsInFolder(current, programFolder);
    CString initial = current;
    if (inProgramFolder) initial = current.Mid(current.ReverseFind('/') + 1);

    const CString ext = host.GetDefaultExt();
    const CString filter = host.BuildSaveFilter();
    CCustomFileSaveDlg dlg(FALSE, ext, initial,
                           OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                               OFN_PATHMUSTEXIST,
                           filter, AfxGetMainWnd());
    const CString title = SJ("名前を付けて保存");
    dlg.m_ofn.lpstrTitle = title;
    dlg.m_nSaveSettings =
        m_data.NeedsPropertyFile() || (!current.IsEmpty() && m_data.HasBinaryPropertyFile(current))
            ? 1
            : 0;
    CString documents;
    if (current.IsEmpty() || inProgramFolder) {
        documents = GetMyDocumentsPath();
        if (!documents.IsEmpty()) dlg.m_ofn.lpstrInitialDir = documents;
    }
    if (dlg.DoModal() != IDOK) return CString();
    m_nOpenMode = OpenModeFromSaveFilter(static_cast<int>(dlg.m_ofn.nFilterIndex));
    m_data.SetAllPropertyFlags(dlg.m_nSaveSettings ? 1 : 0);
    return dlg.GetPathName();
}
