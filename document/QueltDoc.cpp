// CQueltDoc: new, open and close.
#include "QueltDoc.h"

#include <optional>

#include "CmdUI.h"
#include "Codec932.h"
#include "CommandIds.h"
#include "HostServices.h"
#include "ItemCard.h"
#include "NewFileDlg.h"
#include "PassCheckDlg.h"
#include "PasswordDigest.h"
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
ON_COMMAND(ID_FILE_PROPERTIES, OnFileProperties)
ON_COMMAND(ID_OPTION_EDITOR, OnEditor)
ON_COMMAND(ID_OPTION_PROGRAMS, OnExternalPrograms)
ON_COMMAND_RANGE(ID_PROGRAM_FIRST, ID_PROGRAM_LAST, OnRunProgramEntry)
ON_UPDATE_COMMAND_UI_RANGE(ID_PROGRAM_FIRST, ID_PROGRAM_LAST, OnUpdateRunProgramEntry)
ON_COMMAND(ID_VIEW_DICTIONARY, OnDictionaryLookup)
ON_COMMAND(ID_CONVERT_TRANSLATE, OnTranslate)
// Counting, statistics, aggregation and cross tabulation.
ON_COMMAND(ID_DATA_COUNT_VALUES, OnCountValues)
ON_COMMAND(ID_DATA_SUM_AVERAGE, OnSumAverage)
ON_COMMAND(ID_DATA_AGGREGATE, OnAggregate)
ON_COMMAND(ID_DATA_CROSS_TABULATE, OnCrossTabulate)
// Cards.
ON_COMMAND(ID_CARD_ADD, OnCardAdd)
ON_COMMAND(ID_CARD_INSERT, OnCardInsert)
ON_COMMAND(ID_CARD_DUPLICATE, OnCardDuplicate)
ON_COMMAND(ID_CARD_INSERT_SEVERAL, OnCardInsertSeveral)
ON_COMMAND(ID_CARD_UP, OnCardUp)
ON_COMMAND(ID_CARD_DOWN, OnCardDown)
ON_UPDATE_COMMAND_UI(ID_CARD_UP, OnUpdateCardUp)
ON_UPDATE_COMMAND_UI(ID_CARD_DOWN, OnUpdateCardDown)
ON_UPDATE_COMMAND_UI(ID_CARD_DUPLICATE, OnUpdateHasCard)
// Items.
ON_COMMAND(ID_ITEM_ADD, OnItemAdd)
ON_COMMAND(ID_ITEM_INSERT, OnItemInsert)
ON_COMMAND(ID_ITEM_RENAME, OnItemRename)
ON_COMMAND(ID_ITEM_DELETE, DeleteCurrentItem)
ON_COMMAND(ID_ITEM_DOWN, OnItemDown)
ON_COMMAND(ID_ITEM_UP, OnItemUp)
ON_COMMAND(ID_ITEM_EDIT, OnItemEdit)
// The template card and calculation results.
ON_COMMAND(ID_TEMPLATE_SET, OnSetTemplate)
ON_COMMAND(ID_TEMPLATE_USE, OnUseTemplate)
ON_COMMAND(ID_TEMPLATE_EDIT, OnEditTemplate)
ON_COMMAND(ID_VIEW_RECALCULATE, OnApplyCalculation)
ON_UPDATE_COMMAND_UI(ID_TEMPLATE_SET, OnUpdateHasCard)
ON_UPDATE_COMMAND_UI(ID_TEMPLATE_USE, OnUpdateUseTemplate)
ON_UPDATE_COMMAND_UI(ID_TEMPLATE_EDIT, OnUpdateEditTemplate)
// Searching and replacing.
ON_COMMAND(ID_SEARCH, OnSearch)
ON_COMMAND(ID_SEARCH_NEXT, OnSearchNext)
ON_COMMAND(ID_SEARCH_PREV, OnSearchPrevious)
ON_COMMAND(ID_EDIT_REPLACE, OnReplace)
// Sorting.
ON_COMMAND(ID_DATA_SORT, OnSort)
ON_COMMAND(ID_DATA_MULTI_SORT, OnMultiSort)
ON_COMMAND(ID_DATA_RUN_SAVED_SORT, OnRunSavedSort)
ON_UPDATE_COMMAND_UI(ID_DATA_RUN_SAVED_SORT, OnUpdateRunSavedSort)
// Filters, duplicates and extraction.
ON_COMMAND(ID_DATA_FILTER, OnFilter)
ON_COMMAND(ID_DATA_UNFILTER, OnUnfilter)
ON_COMMAND(ID_DATA_COMPLEMENT, OnComplement)
ON_COMMAND(ID_DATA_DISCARD, OnDiscard)
ON_COMMAND(ID_DATA_EXTRACT_MATCHING, OnExtractMatching)
ON_COMMAND(ID_DATA_EXTRACT_ITEMS, OnExtractItems)
ON_COMMAND(ID_DATA_REMOVE_DUPLICATES, OnRemoveDuplicates)
ON_COMMAND(ID_DATA_FILTER_DUPLICATES, OnFilterDuplicates)
ON_COMMAND(ID_DATA_FILTER_BY_OTHER_FILE, OnFilterByOtherFile)
ON_COMMAND(ID_DATA_FILTER_MARKED, OnFilterMarked)
ON_COMMAND(ID_DATA_UNFILTER_MARKED, OnHideMarked)
ON_COMMAND(ID_DATA_DELETE_MARKED, OnDeleteMarked)
ON_COMMAND(ID_DATA_UNFILTER_THIS_CARD, OnHideSelected)
ON_UPDATE_COMMAND_UI(ID_DATA_UNFILTER, OnUpdateFiltered)
ON_UPDATE_COMMAND_UI(ID_DATA_COMPLEMENT, OnUpdateFiltered)
ON_UPDATE_COMMAND_UI(ID_DATA_UNFILTER_MARKED, OnUpdateFiltered)
ON_UPDATE_COMMAND_UI(ID_DATA_SAVE_FILTER, OnUpdateFiltered)
ON_UPDATE_COMMAND_UI(ID_DATA_UNFILTER_THIS_CARD, OnUpdateHideSelected)
// Marks and saved filters.
ON_COMMAND(ID_MARK_NEXT, OnNextMark)
ON_COMMAND(ID_MARK_PREV, OnPreviousMark)
ON_COMMAND_RANGE(ID_MARK_ALL, ID_UNMARK_UP_TO_HERE, OnMarkRange)
ON_COMMAND(ID_DATA_SAVE_FILTER, OnSaveFilter)
ON_COMMAND(ID_DATA_RUN_SAVED_FILTER, OnRunSavedFilter)
ON_UPDATE_COMMAND_UI(ID_DATA_RUN_SAVED_FILTER, OnUpdateRunSavedFilter)
// Value conversions, serial numbers and replacing from another file.
ON_COMMAND(ID_CONVERT_TO_HALF_WIDTH, OnToHalfWidthKana)
ON_COMMAND(ID_CONVERT_TO_HALF_WIDTH_DIGITS, OnToHalfWidthDigits)
ON_COMMAND(ID_CONVERT_TO_HALF_WIDTH_ALNUM, OnToHalfWidthAlnum)
ON_COMMAND(ID_CONVERT_TO_FULL_WIDTH, OnToFullWidthAll)
ON_COMMAND(ID_CONVERT_TO_FULL_WIDTH_KANA, OnToFullWidthKana)
ON_COMMAND(ID_CONVERT_INSERT_AT_START, OnInsertAtStart)
ON_COMMAND(ID_CONVERT_INSERT_AT_END, OnInsertAtEnd)
ON_COMMAND(ID_CONVERT_GROUP_DIGITS, OnGroupDigits)
ON_COMMAND(ID_CONVERT_UNGROUP_DIGITS, OnUngroupDigits)
ON_COMMAND(ID_CONVERT_REMOVE_LINE_BREAKS, OnRemoveLineBreaks)
ON_COMMAND(ID_CONVERT_QUOTE_PAIRS, OnCollapseQuotePairs)
ON_COMMAND(ID_CONVERT_QUOTE_RUNS, OnCollapseQuoteRuns)
ON_COMMAND(ID_CONVERT_NORMALIZE_DATES, OnNormalizeDates)
ON_COMMAND(ID_CONVERT_NORMALIZE_TIMES, OnNormalizeTimes)
ON_COMMAND(ID_DATA_UNIFY_ITEM, OnUnifyItem)
ON_COMMAND(ID_DATA_SERIAL_NUMBERS, OnSerialNumbers)
ON_COMMAND(ID_CONVERT_REPLACE_FROM_FILE, OnReplaceFromFile)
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
    // Asked again until the password is right: a wrong one is told before the next question.
    const CDialogLoop asking;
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

    // What the read tells of the file (that it opens read-only, say) is told once the file is
    // open: a file that does not open is told only why, and a cancelled password nothing.
    CQueltData::HeldNotices notices(m_data);
    GetHostServices().BeginWaitCursor();
    const int r = m_data.LoadFile(path, 1, mode);
    GetHostServices().EndWaitCursor();
    if (r == 0 && m_data.FoundEmptyFile()) {
        // An empty file: one item and one empty card; nothing is read and no lock is kept. Its
        // name was walked as any card file's: another user's link there leaves it read-only.
        m_data.m_lock.Unlock();
        if (!StartWithDefaultHeader()) return FALSE;
        m_nCurrentCard = 0;
        SetPathName(path, TRUE);
        SetModifiedFlag(FALSE);
        ComputeColumnWidths();
        GetProfileStore().WriteProfileString("System", "IniFile", path);
        notices.Tell();
        return TRUE;
    }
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
            // Which file and, when the file could not be opened, why.
            CString text = SJ("ファイルが開けません - ") + path;
            if (!m_data.GetOpenFailure().IsEmpty()) text += "\n" + m_data.GetOpenFailure();
            AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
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
    notices.Tell();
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
    // Whatever a command writes of the cards (a save, an export, a count's CSV, an upload) asks
    // about the characters their reading lost (COutputLeave), once for the whole command.
    std::optional<COutputLeave::Holding> held;
    if (nCode == CN_COMMAND && !pExtra && !pHandlerInfo) held.emplace(OutputValues());
    if (CDocument::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CCmdTarget* more = GetQueltDocHost().GetExportCommands(*this);
    return more && more->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

COutputLeave::Values CQueltDoc::OutputValues() const { return m_data.OutputValues(); }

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
