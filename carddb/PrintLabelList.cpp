#include "PrintLabelList.h"

#include <cerrno>

#include "Archive.h"
#include "Codec932.h"
#include "File.h"
#include "FileSystem.h"
#include "Folders.h"
#include "HostServices.h"
#include "PathUtil.h"
#include "ProfileStore.h"
#include "StreamFile.h"

namespace {

constexpr const char* kFileName = "printtack.dat";

enum class WriteResult { Written, OpenFailed, WriteFailed };

// reason: the system's reason, as the user reads it, when the file could not be written.
WriteResult WriteLabels(const CString& path, std::vector<CPrintLabel>& labels, CString& reason) {
    CFile file;
    CFileException error;
    // The label sheets hold no card values.
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary | CFile::modeNoLeave,
                   &error)) {
        reason = error.GetReason();
        return WriteResult::OpenFailed;
    }
    try {
        CArchive ar(&file, CArchive::store);
        ar << static_cast<LONG>(labels.size());
        for (CPrintLabel& label : labels) label.Serialize(ar);
        ar.Close();
        file.Close();
    } catch (const CFileException& e) {
        file.Abort();
        reason = e.GetReason();
        return WriteResult::WriteFailed;
    } catch (const CException& e) {
        file.Abort();
        reason = e.GetErrorMessage();
        return WriteResult::WriteFailed;
    }
    return WriteResult::Written;
}

}  // namespace

CString CPrintLabelList::GetFilePath() {
    const CString chosen = GetProfileStore().GetProfileString("System", "PrintTackFile", "");
    if (!chosen.IsEmpty()) return chosen;
    const CString user = GetUserFilePath();
    if (!user.IsEmpty() && PathFileExists(user)) return user;
    return GetShippedFilePath();
}

CString CPrintLabelList::GetShippedFilePath() {
    CString folder;
    if (!GetProgramFolder(folder)) folder.Empty();
    return folder + kFileName;
}

CString CPrintLabelList::GetUserFilePath() { return GetAppDataPath("Hasko", "QUELT", kFileName); }

void CPrintLabelList::Load() {
    if (!m_labels.empty() && !m_retry) return;
    m_labels.clear();
    m_retry = false;
    CFile file;
    CFileException error;
    if (!file.Open(GetFilePath(), CFile::modeRead | CFile::typeBinary, &error)) {
        // No file is the first use. A file that is there but cannot be opened is told, as a
        // damaged one is, and read again at the next use: its sheets are not silently taken for
        // none, which the next save would write over.
        if (error.m_cause != CFileException::fileNotFound && error.m_cause != CFileException::badPath) {
            AfxMessageBox(error.GetErrorMessage(), MB_OK | MB_ICONEXCLAMATION);
            m_retry = true;
        }
    } else {
        try {
            CArchive ar(&file, CArchive::load);
            DWORD n;
            ar >> n;
            for (DWORD i = 0; i < n; ++i) {
                CPrintLabel label;
                label.Serialize(ar);
                m_labels.push_back(label);
            }
        } catch (const CException& e) {
            AfxMessageBox(e.GetErrorMessage(), MB_OK | MB_ICONEXCLAMATION);
            m_retry = m_labels.empty();
        }
    }
    if (m_labels.empty()) {
        CPrintLabel standard;
        standard.Name = SJ("標準");
        m_labels.push_back(standard);
    }
}

BOOL CPrintLabelList::Save() {
    m_retry = false;
    // The program's folder is never written: without a place named in the profile the file is
    // the user's own.
    const CString chosen = GetProfileStore().GetProfileString("System", "PrintTackFile", "");
    const CString userPath = GetUserFilePath();
    const bool elsewhere = !chosen.IsEmpty() && chosen != userPath;
    CString reason;
    if (elsewhere && WriteLabels(chosen, m_labels, reason) == WriteResult::Written) return TRUE;

    if (userPath.IsEmpty()) {
        // No per-user place: the place named in the profile is the one that failed.
        AfxMessageBox(elsewhere ? MakeFileErrorMessage(SJ("タックシール設定ファイルの書き込みに失敗しました"), chosen, reason)
                                : SJ("タックシール設定ファイルの書き込みに失敗しました"),
                      MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The message names the file tried last and the system's reason.
    reason.Empty();
    const WriteResult result = WriteLabels(userPath, m_labels, reason);
    if (result == WriteResult::OpenFailed) {
        AfxMessageBox(SJ("タックシール設定ファイル - ") + userPath +
                          SJ(" の書き込み用オープンに失敗しました") + "\n" + reason,
                      MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (result == WriteResult::WriteFailed) {
        AfxMessageBox(MakeFileErrorMessage(SJ("タックシール設定ファイルの書き込みに失敗しました"), userPath, reason),
                      MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (elsewhere) GetProfileStore().WriteProfileString("System", "PrintTackFile", userPath);
    return TRUE;
}
