// CQueltApp: the road of every file (OpenDocumentFile), File New, File Open and the filters of
// the open and save dialogs.
#include "AfxPaths.h"
#include "Codec932.h"
#include "DocNetManager.h"
#include "DocTemplate.h"
#include "FileCustom.h"
#include "FileCustomListDlg.h"
#include "FileDialogEx.h"
#include "MDIFrameWnd.h"
#include "NetNames.h"
#include "PropertyFileNames.h"
#include "QueltApp.h"
#include "QueltData.h"
#include "QueltDoc.h"
#include "QueltGridView.h"
#include "RecentDlg.h"
#include "View.h"

namespace {
// The hand-overs of one opening are used once, whatever happens to the opening.
struct HandOverReset {
    CQueltApp& app;
    // The destructor runs on every return from OpenDocumentFile, the early ones included, so a
    // mode picked in the Open dialog or a card number from the command line never carries over
    // into a later opening.
    ~HandOverReset() {
        app.m_nPendingOpenMode = -1;
        app.m_nCommandLineCard = 0;
    }
};

// A settings file stands for its card file.
CString CardFileOf(const CString& path) {
    // When MakeDataFileName gives back nothing, the path is taken unchanged.
    const CString data = MakeDataFileName(path);
    return data.IsEmpty() ? path : data;
}

// Walks the document's views in order and returns the first one of class cls or a class derived
// from it; with cls null, the first view of any class; null when none matches.
CView* FirstViewOf(CDocument* doc, const CRuntimeClass* cls) {
    for (POSITION pos = doc->GetFirstViewPosition(); pos;) {
        CView* view = doc->GetNextView(pos);
        if (!cls || view->IsKindOf(cls)) return view;
    }
    return nullptr;
}
}  // namespace

// A linear search over the template's documents; a null template gives null, and documents that
// are not CQueltDoc are skipped.
CQueltDoc* CQueltApp::FindDocumentInTemplate(CDocTemplate* pTemplate, const CString& path) {
    if (!pTemplate) return nullptr;
    for (POSITION pos = pTemplate->GetFirstDocPosition(); pos;) {
        auto* doc = dynamic_cast<CQueltDoc*>(pTemplate->GetNextDoc(pos));
        // Paths compare exactly: two names that differ in case are two files.
        if (doc && doc->GetPathName() == path) return doc;
    }
    return nullptr;
}

// The card template is searched first, so a path open under both templates yields the card
// document.
CQueltDoc* CQueltApp::FindOpenDocument(const CString& path) {
    if (CQueltDoc* doc = FindDocumentInTemplate(m_pCardTemplate, path)) return doc;
    return FindDocumentInTemplate(m_pListTemplate, path);
}

// Brings forward the frame of the document's first view, then the main window if that is a
// different frame; with no document, view or frame nothing happens.
void CQueltApp::ActivateDocument(CDocument* pDoc) {
    CView* view = pDoc ? FirstViewOf(pDoc, nullptr) : nullptr;
    CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
    if (!frame) return;
    frame->ActivateFrame(-1);
    if (frame != m_pMainWnd)
        if (auto* main = dynamic_cast<CFrameWnd*>(m_pMainWnd)) main->ActivateFrame(-1);
}

CDocument* CQueltApp::OpenDocumentFile(LPCTSTR lpszFileName) {
    // Built before the name check, so even an empty name clears the hand-overs.
    HandOverReset reset{*this};
    if (!lpszFileName || !*lpszFileName) return nullptr;
    // Names of the web file service are no paths: the document manager takes them as they are.
    if (IsNetFileName(UnquotedDocumentName(lpszFileName)))
        return m_pDocManager ? m_pDocManager->OpenDocumentFile(lpszFileName) : nullptr;
    // The absolute card-file path is the key for both the search and the opening, since
    // FindOpenDocument compares paths exactly.
    const CString path = AfxFullPath(CardFileOf(lpszFileName));

    // A file that is already open is only brought forward, not read again.
    if (CQueltDoc* open = FindOpenDocument(path)) {
        ActivateDocument(open);
        return open;
    }

    // The settings file alone says how the file is shown; what its reading finds is told when
    // the document reads the card file.
    int view = 0;
    {
        // A throwaway data object, destroyed before the template opens the file.
        CQueltData settings;
        settings.LoadPropertyFile(path, 0);
        view = settings.m_property.m_firstView;
    }
    // 0 means the settings file does not say; the profile's View\Card is shifted by one, e.g. 0
    // gives 1 and 1 gives 2.
    if (view == 0) view = static_cast<int>(GetProfileInt("View", "Card", 0)) + 1;

    // Only 2 opens with the list template; 1, 3 and any other value open the card form.
    CDocTemplate* tmpl = view == 2 ? m_pListTemplate : m_pCardTemplate;
    if (!tmpl) return nullptr;
    CDocument* doc = tmpl->OpenDocumentFile(path, TRUE);
    if (!doc) return nullptr;

    // A document that already has a grid view, as the list template gives, only has that frame
    // activated, and view 3 never adds a second list to it.
    if (CView* list = FirstViewOf(doc, RUNTIME_CLASS(CQueltGridView))) {
        if (CFrameWnd* frame = list->GetParentFrame()) frame->ActivateFrame(-1);
        return doc;
    }
    // View 3 adds a list frame to the same document and tiles the MDI children vertically; if that
    // frame cannot be made, the document stays open as a card form only.
    if (view == 3 && m_pListTemplate) {
        CFrameWnd* frame = m_pListTemplate->CreateNewFrame(doc, nullptr);
        if (!frame) return doc;
        m_pListTemplate->InitialUpdateFrame(frame, doc, TRUE);
        if (auto* main = dynamic_cast<CMDIFrameWnd*>(m_pMainWnd)) main->MDITile(MDITILE_VERTICAL);
    }
    return doc;
}

// ---------------------------------------------------------------------------------------------

void CQueltApp::OnFileNew() {
    // The mode is in place before the base class creates the new document.
    m_nNewFileMode = static_cast<int>(GetProfileInt("System", "FileNewMode", 0));
    CWinApp::OnFileNew();
}

void CQueltApp::OnFilePasteCsv() {
    // Pasting CSV and pasting tabs share mode 3 and differ only in m_nPasteAsTab.
    m_nNewFileMode = 3;
    m_nPasteAsTab = 0;
    CWinApp::OnFileNew();
}

CDocument* CQueltApp::OpenNewCardData(CQueltData& data, BOOL listForm) {
    CDocTemplate* tmpl = listForm ? m_pListTemplate : m_pCardTemplate;
    if (!tmpl) return nullptr;
    m_nNewFileMode = 2;
    // data must outlive this call; NewFileTaken runs afterwards whether or not a document was
    // created.
    m_pNewFileSource = &data;
    CDocument* doc = tmpl->OpenDocumentFile(nullptr, TRUE);
    NewFileTaken();
    return doc;
}

void CQueltApp::OnFilePasteTab() {
    m_nNewFileMode = 3;
    m_nPasteAsTab = 1;
    CWinApp::OnFileNew();
}

CString CQueltApp::BuildOpenFilter() {
    // Six fixed filter pairs come first, so in the dialog's 1-based index they are 1 to 6, the
    // custom types 7 to 6+count, and all files last; the doubled bar ends the filter.
    CString filter = SJ(
        "QUELTﾌｧｲﾙ(*.qcsv;*.csv) |*.qcsv;*.csv|TAB区切りﾌｧｲﾙ(*.tsv) |*.tsv|"
        "ｶﾝﾏ区切りTextﾌｧｲﾙ(*.*) |*.*|TAB区切りTextﾌｧｲﾙ(*.*) |*.*|xmlﾌｧｲﾙ(*.xml) |*.xml|"
        "QCVﾌｧｲﾙ(*.qcv) |*.qcv|");
    const int count = CFileCustom::GetCount();
    for (int n = 1; n <= count; ++n) {
        CFileCustom custom;
        custom.Load(n);
        // Each custom type adds one pair whose pattern is "*." plus its extension.
        filter += custom.GetFilterText() + "|*." + custom.m_ext + "|";
    }
    filter += SJ("全てのﾌｧｲﾙ(*.*) |*.*||");
    return filter;
}

// Maps the dialog's 1-based filter index to an open mode: 4 gives 1, custom entry n gives 1000+n,
// anything else 0; with two custom types, index 8 gives 1002 and index 9, all files, gives 0.
int CQueltApp::OpenModeFromFilterIndex(int index, int customCount) {
    if (index == 4) return 1;
    if (index > 6 && index <= 6 + customCount) return 1000 + (index - 6);
    return 0;
}

void CQueltApp::OnFileOpen() {
    const CString filter = BuildOpenFilter();
    CFileDialogEx dialog(TRUE, "csv", "*.csv;*.qcsv", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter,
                         m_pMainWnd);
    const CString title = SJ("開く");
    // title and folder stay alive through DoModal, since m_ofn only points at their text.
    dialog.m_ofn.lpstrTitle = title;
    CString folder;
    if (GetProfileInt("System", "IniFolderMode", 0) == 1) folder = GetProfileString("System", "IniFolder", "");
    // Otherwise the dialog starts where the user works: the active document's folder, else the
    // folder the last file was opened from (never merely the program's working folder).
    if (folder.IsEmpty()) {
        auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
        CDocument* doc = frame ? frame->GetActiveDocument() : nullptr;
        const CString path = doc ? doc->GetPathName() : CString();
        // Only a '/' separator is looked for; a path such as "/home/u/a.csv" gives "/home/u",
        // while a slash at position 0 or no slash gives no folder.
        const int slash = path.ReverseFind('/');
        if (slash > 0) folder = path.Left(slash);
    }
    if (folder.IsEmpty()) folder = m_strLastOpenFolder;
    if (!folder.IsEmpty()) dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() != IDOK) return;
    // The folder is remembered only when the dialog ends with OK.
    m_strLastOpenFolder = dialog.GetFolderPath();
    // A hand-over read by the opening that follows and cleared by its guard when it returns.
    m_nPendingOpenMode = OpenModeFromFilterIndex(static_cast<int>(dialog.m_ofn.nFilterIndex),
                                                 CFileCustom::GetCount());
    OpenDocumentFile(CardFileOf(dialog.GetPathName()));
}

void CQueltApp::OnRecentDelete() {
    CRecentDlg dlg(m_pRecentFileList, m_pMainWnd);
    dlg.DoModal();
}

void CQueltApp::OnFileCustomList() {
    CFileCustomListDlg dlg(m_pMainWnd);
    dlg.DoModal();
}
