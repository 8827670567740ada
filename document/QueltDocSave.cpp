// CQueltDoc: save, the writable test, the backup path and the save-as dialog.
#include <sys/stat.h>
#include <unistd.h>

#include "Codec932.h"
#include "CustomFileSaveDlg.h"
#include "HostServices.h"
#include "NameStamp.h"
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

void TellReadOnly() {
    AfxMessageBox(SJ("読み取り専用です。別のファイル名で保存するか、キャンセルしてください。"),
                  MB_OK | MB_ICONEXCLAMATION);
}

bool IsWritableFolder(const CString& folder) {
    std::string fs;
    return ToFsPath(folder.IsEmpty() ? CString("/") : folder, fs) &&
           ::access(fs.c_str(), W_OK) == 0;
}

// A name in the folder for a copy of the file, that no file has yet: "name のコピー.ext", else
// "name のコピー 2.ext", 3 and on.
CString FreeCopyName(const CString& folder, const CString& fileName) {
    const int dot = fileName.ReverseFind('.');
    const CString base = dot > 0 ? fileName.Left(dot) : fileName;
    const CString ext = dot > 0 ? fileName.Mid(dot) : CString();
    CString name;
    for (int n = 1; n <= 1000; ++n) {
        name = base + SJ(" のコピー");
        if (n > 1) {
            CString number;
            number.Format(" %d", n);
            name += number;
        }
        name += ext;
        if (!FileExists(folder + "/" + name)) break;
    }
    return name;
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

int CQueltDoc::SaveFilterOfOpenMode(int mode) {
    if (mode == 1) return 6;
    if (mode > 1000) return 8 + (mode - 1000);
    return 0;
}

BOOL CQueltDoc::IsWritablePath(const CString& path) const {
    // The file a save writes over, as the walk of the name finds it: another user's link there
    // is replaced, never written through, so the file it leads to does not count.
    std::string fs;
    struct stat st {};
    if (!CNameStamp::Of(path).IsOthersLink() && ToFsPath(path, fs) &&
        ::stat(fs.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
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

BOOL CQueltDoc::SaveIfModified() {
    WriteBackEditors();
    if (!IsModified()) return TRUE;
    OnFileSave();
    return !IsModified();
}

BOOL CQueltDoc::SaveModified() {
    if (m_nClosing) return FALSE;
    ++m_nClosing;
    const BOOL result = AskToSave();
    --m_nClosing;
    return result;
}

BOOL CQueltDoc::AskToSave() {
    WriteBackEditors();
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
    while (path.IsEmpty() || !CanSaveTo(path)) {
        if (!path.IsEmpty()) TellReadOnly();
        path = AskSaveAsPath();
        if (path.IsEmpty()) return FALSE;
    }
    if (!m_data.m_property.m_writePass.IsEmpty() &&
        !CheckPassword(m_data.m_property.m_writePass, SJ("書き込みパスワード")))
        return FALSE;
    const CString oldPath = GetPathName();

    WriteBackEditors();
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
    // Written into a pipe or device: no file holds the cards, so the document is not saved and
    // keeps its name.
    if (m_data.WroteInPlace()) return TRUE;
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

BOOL CQueltDoc::CanSaveTo(const CString& path) const {
    return IsWritablePath(path) && !WritesOverReadOnlyOriginal(path);
}

CString CQueltDoc::AskSaveAsPath() {
    IQueltDocHost& host = GetQueltDocHost();
    const CString current = GetPathName();
    const CString programFolder = GetProgramFilesPath();
    // In the program's folder only the file name is offered, in the documents folder.
    bool inDocuments = current.IsEmpty() || IsInFolder(current, programFolder);
    const CString fileName = current.Mid(current.ReverseFind('/') + 1);
    CString initial = inDocuments ? fileName : current;
    // A read-only document is offered a name it can be saved under: a copy's name beside it,
    // or in the documents folder when its own folder cannot be written.
    if (m_data.IsReadOnly() && !current.IsEmpty()) {
        const CString folder = current.Left(current.ReverseFind('/'));
        if (!inDocuments && IsWritableFolder(folder)) {
            initial = folder + "/" + FreeCopyName(folder, fileName);
        } else {
            inDocuments = true;
            initial = FreeCopyName(GetMyDocumentsPath(), fileName);
        }
    }

    const CString ext = host.GetDefaultExt();
    const CString filter = host.BuildSaveFilter();
    CCustomFileSaveDlg dlg(FALSE, ext, initial,
                           OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                               OFN_PATHMUSTEXIST,
                           filter, AfxGetMainWnd());
    const CString title = SJ("名前を付けて保存");
    dlg.m_ofn.lpstrTitle = title;
    // The type shown is the document's own, where only a type says it; else the name's.
    dlg.m_ofn.nFilterIndex = static_cast<DWORD>(SaveFilterOfOpenMode(m_nOpenMode));
    dlg.m_nSaveSettings =
        m_data.NeedsPropertyFile() || (!current.IsEmpty() && m_data.HasBinaryPropertyFile(current))
            ? 1
            : 0;
    // The read-only file's own name, and any name that cannot be written, is refused at once.
    dlg.m_refuseName = [this](const CString& path) {
        if (CanSaveTo(path)) return false;
        TellReadOnly();
        return true;
    };
    CString documents;
    if (inDocuments) {
        documents = GetMyDocumentsPath();
        if (!documents.IsEmpty()) dlg.m_ofn.lpstrInitialDir = documents;
    }
    if (dlg.DoModal() != IDOK) return CString();
    m_nOpenMode = OpenModeFromSaveFilter(static_cast<int>(dlg.m_ofn.nFilterIndex));
    m_data.SetAllPropertyFlags(dlg.m_nSaveSettings ? 1 : 0);
    return dlg.GetPathName();
}
