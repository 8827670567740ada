// CQueltDoc: new, open and close.
#include "QueltDoc.h"

#include <sys/stat.h>

#include "CmdUI.h"
#include "Codec932.h"
#include "HostServices.h"
#include "ItemCard.h"
#include "NewFileDlg.h"
#include "PassCheckDlg.h"
#include "PasswordDigest.h"
#include "Paths.h"
#include "ProfileStore.h"
#include "QueltDocHost.h"
#include "StandardIds.h"
#include "UnicodeClipboard.h"
#include "WinApp.h"
#include "Wnd.h"

IMPLEMENT_DYNCREATE(CQueltDoc, CDocument)

BEGIN_MESSAGE_MAP(CQueltDoc, CDocument)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileSave)
ON_COMMAND(33009, OnFileProperties)
ON_COMMAND(32805, OnEditor)
ON_COMMAND(32812, OnExternalPrograms)
ON_COMMAND_RANGE(32875, 32904, OnRunProgramEntry)
ON_UPDATE_COMMAND_UI_RANGE(32875, 32904, OnUpdateRunProgramEntry)
ON_COMMAND(33143, OnDictionaryLookup)
ON_COMMAND(33142, OnTranslate)
// Counting, statistics, aggregation and cross tabulation.
ON_COMMAND(32794, OnCountValues)
ON_COMMAND(32858, OnSumAverage)
ON_COMMAND(33033, OnAggregate)
ON_COMMAND(33070, OnCrossTabulate)
// Cards.
ON_COMMAND(32776, OnCardAdd)
ON_COMMAND(32827, OnCardInsert)
ON_COMMAND(33084, OnCardDuplicate)
ON_COMMAND(33122, OnCardInsertSeveral)
ON_COMMAND(33050, OnCardUp)
ON_COMMAND(33051, OnCardDown)
ON_UPDATE_COMMAND_UI(33050, OnUpdateCardUp)
ON_UPDATE_COMMAND_UI(33051, OnUpdateCardDown)
ON_UPDATE_COMMAND_UI(33084, OnUpdateHasCard)
// Items.
ON_COMMAND(32817, OnItemAdd)
ON_COMMAND(33093, OnItemInsert)
ON_COMMAND(32818, OnItemRename)
ON_COMMAND(32819, DeleteCurrentItem)
ON_COMMAND(32822, OnItemDown)
ON_COMMAND(32821, OnItemUp)
ON_COMMAND(32781, OnItemEdit)
// The template card and calculation results.
ON_COMMAND(33134, OnSetTemplate)
ON_COMMAND(33135, OnUseTemplate)
ON_COMMAND(33136, OnEditTemplate)
ON_COMMAND(33132, OnApplyCalculation)
ON_UPDATE_COMMAND_UI(33134, OnUpdateHasCard)
ON_UPDATE_COMMAND_UI(33135, OnUpdateUseTemplate)
ON_UPDATE_COMMAND_UI(33136, OnUpdateEditTemplate)
// Searching and replacing.
ON_COMMAND(32774, OnSearch)
ON_COMMAND(32782, OnSearchNext)
ON_COMMAND(32784, OnSearchPrevious)
ON_COMMAND(ID_EDIT_REPLACE, OnReplace)
// Sorting.
ON_COMMAND(32778, OnSort)
ON_COMMAND(32795, OnMultiSort)
ON_COMMAND(33113, OnRunSavedSort)
ON_UPDATE_COMMAND_UI(33113, OnUpdateRunSavedSort)
// Filters, duplicates and extraction.
ON_COMMAND(32785, OnFilter)
ON_COMMAND(32786, OnUnfilter)
ON_COMMAND(32814, OnComplement)
ON_COMMAND(32787, OnDiscard)
ON_COMMAND(32793, OnExtractMatching)
ON_COMMAND(33071, OnExtractItems)
ON_COMMAND(32806, OnRemoveDuplicates)
ON_COMMAND(33103, OnFilterDuplicates)
ON_COMMAND(33227, OnFilterByOtherFile)
ON_COMMAND(33047, OnFilterMarked)
ON_COMMAND(33101, OnHideMarked)
ON_COMMAND(33048, OnDeleteMarked)
ON_COMMAND(33102, OnHideSelected)
ON_UPDATE_COMMAND_UI(32786, OnUpdateFiltered)
ON_UPDATE_COMMAND_UI(32814, OnUpdateFiltered)
ON_UPDATE_COMMAND_UI(33101, OnUpdateFiltered)
ON_UPDATE_COMMAND_UI(33111, OnUpdateFiltered)
ON_UPDATE_COMMAND_UI(33102, OnUpdateHideSelected)
// Marks and saved filters.
ON_COMMAND(33039, OnNextMark)
ON_COMMAND(33040, OnPreviousMark)
ON_COMMAND_RANGE(33041, 33046, OnMarkRange)
ON_COMMAND(33111, OnSaveFilter)
ON_COMMAND(33112, OnRunSavedFilter)
ON_UPDATE_COMMAND_UI(33112, OnUpdateRunSavedFilter)
// Value conversions, serial numbers and replacing from another file.
ON_COMMAND(32829, OnToHalfWidthKana)
ON_COMMAND(33119, OnToHalfWidthDigits)
ON_COMMAND(33120, OnToHalfWidthAlnum)
ON_COMMAND(32830, OnToFullWidthAll)
ON_COMMAND(33121, OnToFullWidthKana)
ON_COMMAND(32831, OnInsertAtStart)
ON_COMMAND(32832, OnInsertAtEnd)
ON_COMMAND(33034, OnGroupDigits)
ON_COMMAND(33035, OnUngroupDigits)
ON_COMMAND(33088, OnRemoveLineBreaks)
ON_COMMAND(33099, OnCollapseQuotePairs)
ON_COMMAND(33100, OnCollapseQuoteRuns)
ON_COMMAND(33036, OnNormalizeDates)
ON_COMMAND(33037, OnNormalizeTimes)
ON_COMMAND(32811, OnUnifyItem)
ON_COMMAND(32852, OnSerialNumbers)
ON_COMMAND(33149, OnReplaceFromFile)
END_MESSAGE_MAP()

CString FilterTitleSuffix() { return SJ(" - 絞り込み"); }

CQueltDoc::CQueltDoc() { MoveTabFileOpenList(); }
CQueltDoc::~CQueltDoc() = default;

BOOL CQueltDoc::StartWithDefaultHeader() {
    CItemCard header;
    const CString line = SJ("\"項目１\"\n");
    if (!header.ParseLine(line, FALSE)) return FALSE;
    return m_data.ResetWithHeader(header);
}

BOOL CQueltDoc::StartFromClipboard(BOOL tab) {
    CUnicodeClipboard reader;
    CString text;
    if (!reader.ReadPlainText(text)) {
        AfxMessageBox(SJ("貼り付けデータがクリップボードにありません"), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Characters that code page 932 cannot hold become '?' only when the user agrees.
    if (!reader.ConfirmLoss()) return FALSE;
    if (!m_data.LoadFromText(text, tab)) {
        AfxMessageBox(SJ("貼り付けデータを確認してください"), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

BOOL CQueltDoc::OnNewDocument() {
    // The hand-overs serve this one document, whatever becomes of it.
    IQueltDocHost& host = GetQueltDocHost();
    int mode = host.GetPendingNewFileMode();
    const BOOL tab = host.GetPasteAsTab();
    CQueltData* source = host.GetNewFileSource();
    host.NewFileTaken();

    if (!CDocument::OnNewDocument()) return FALSE;
    if (mode == 0 && GetProfileStore().GetProfileInt("System", "Item", 0) != 0) mode = 1;
    switch (mode) {
        case 0: {
            // The user names the items; no document when the dialog is cancelled.
            CNewFileDlg dlg(&m_data, AfxGetMainWnd());
            if (dlg.DoModal() != IDOK) return FALSE;
            break;
        }
        case 1:
            if (!StartWithDefaultHeader()) return FALSE;
            break;
        case 2:
            // The card data built for this document is taken over, not copied.
            if (!source) return FALSE;
            m_data.Exchange(*source);
            break;
        case 3:
            if (!StartFromClipboard(tab)) return FALSE;
            break;
        default:
            break;
    }
    m_nCurrentCard = 0;
    ComputeColumnWidths();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CQueltDoc::CheckPassword(const CString& digest, const CString& prompt) {
    CPassCheckDlg dlg(AfxGetMainWnd());
    dlg.m_strPrompt = prompt;
    for (;;) {
        if (dlg.DoModal() != IDOK) return FALSE;
        if (DigestsEqual(PasswordDigest(dlg.m_strPassword), digest)) return TRUE;
        AfxMessageBox(SJ("パスワードが違います"), MB_OK | MB_ICONEXCLAMATION);
    }
}

void CQueltDoc::ChooseStartCard(int cardNumber) {
    m_nCurrentCard = 0;
    const int count = m_data.DisplayCardCount();
    if (cardNumber != 0) {
        if (cardNumber >= 1 && cardNumber <= count) m_nCurrentCard = cardNumber - 1;
        return;
    }
    switch (GetProfileStore().GetProfileInt("System", "IniCursor", 0)) {
        case 1:
            m_nCurrentCard = count > 0 ? count - 1 : 0;
            break;
        case 2: {
            const int old = m_data.m_property.m_oldCursor;
            if (old >= 0 && old <= count - 1) m_nCurrentCard = old;
            break;
        }
        default:
            break;
    }
}

BOOL CQueltDoc::OnOpenDocument(LPCTSTR lpszPathName) {
    const CString path = lpszPathName ? lpszPathName : "";
    IQueltDocHost& host = GetQueltDocHost();
    int mode = host.TakePendingOpenMode();
    const int cardNumber = host.TakeCommandLineCardNumber();
    // A file of the web file service cannot be fetched from there: it does not open, and
    // nothing of this computer is read in its place.
    if (IsWebServiceName(path)) {
        AfxMessageBox(SJ("ファイルが開けません - ") + path, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (mode == -1) mode = LookupFileMode(path);
    m_nOpenMode = mode;
    DeleteContents();

    std::string fsPath;
    struct stat st {};
    if (ToFsPath(path, fsPath) && ::stat(fsPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        st.st_size == 0) {
        // An empty file: one item and one empty card; nothing is read and no lock is taken.
        if (!StartWithDefaultHeader()) return FALSE;
        m_data.StampFile(path);
        m_nCurrentCard = 0;
        SetPathName(path, TRUE);
        SetModifiedFlag(FALSE);
        ComputeColumnWidths();
        GetProfileStore().WriteProfileString("System", "IniFile", path);
        return TRUE;
    }

    GetHostServices().BeginWaitCursor();
    const int r = m_data.LoadFile(path, 1, mode);
    GetHostServices().EndWaitCursor();
    if (r != 1) {
        // Whatever was read goes, and with it any lock the read took.
        m_data.m_lock.Unlock();
        if (r == -1) {
            // Which file, and where its reading stopped when that is known.
            CString text = SJ("データを最後まで読み込めませんでした - ") + path;
            if (const int line = m_data.GetUnclosedLine()) {
                CString where;
                where.Format(SJ("\n%d行目から始まる値の引用符が閉じていません。"), line);
                text += where;
            }
            AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        } else if (r != -2) {
            AfxMessageBox(SJ("ファイルが開けません - ") + path, MB_OK | MB_ICONEXCLAMATION);
        }
        return FALSE;
    }
    if (!m_data.m_property.m_readPass.IsEmpty() &&
        !CheckPassword(m_data.m_property.m_readPass, SJ("読み込みパスワード"))) {
        m_data.m_lock.Unlock();
        return FALSE;
    }
    ChooseStartCard(cardNumber);
    RememberFileMode(path, mode);
    SetPathName(path, TRUE);
    SetModifiedFlag(FALSE);
    ComputeColumnWidths();
    GetProfileStore().WriteProfileString("System", "IniFile", path);
    return TRUE;
}

BOOL CQueltDoc::IsWebServiceName(const CString& name) {
    return name.Left(4).CompareNoCase("net:") == 0;
}

void CQueltDoc::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
    const CString name = lpszPathName ? lpszPathName : "";
    if (IsWebServiceName(name)) {
        // Kept as it is, never made a path; the title is the text after the first ";".
        m_strPathName = name;
        SetTitle(name.Mid(name.Find(';') + 1));
        if (bAddToMRU)
            if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(name);
        return;
    }
    // The filter suffix stays on the title while the data is filtered.
    CString kept;
    const int at = m_strTitle.Find(FilterTitleSuffix());
    const BOOL filtered = m_data.IsFiltered();
    if (filtered && at >= 0) kept = m_strTitle.Mid(at);
    CDocument::SetPathName(lpszPathName, bAddToMRU);
    if (filtered && !kept.IsEmpty()) {
        m_strTitleBeforeFilter = m_strTitle;
        SetTitle(m_strTitle + kept);
    }
}

void CQueltDoc::MarkReadOnlyTitle() {
    if (m_nReadOnlyTitleDone == 1) return;
    if (m_data.IsReadOnly()) SetTitle(m_strTitle + SJ("(読み取り専用)"));
    m_nReadOnlyTitleDone = 1;
}

BOOL CQueltDoc::CanCloseFrame(CFrameWnd* pFrame) {
    if (m_nClosing) return FALSE;
    ++m_nClosing;
    WriteBackEditors();
    --m_nClosing;
    return CDocument::CanCloseFrame(pFrame);
}

void CQueltDoc::OnCloseDocument() {
    m_data.m_lock.Unlock();
    CDocument::OnCloseDocument();
}

void CQueltDoc::DeleteContents() { m_data.Reset(); }

BOOL CQueltDoc::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
    if (CDocument::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CCmdTarget* more = GetQueltDocHost().GetExportCommands(*this);
    return more && more->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CQueltDoc::OnFileSave() {
    if (GetPathName().IsEmpty()) {
        OnFileSaveAs();
        return;
    }
    OnSaveDocument(GetPathName());
}

void CQueltDoc::OnFileSaveAs() {
    const CString path = AskSaveAsPath();
    if (!path.IsEmpty()) OnSaveDocument(path);
}

void CQueltDoc::OnUpdateFileSave(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_data.IsReadOnly()); }
