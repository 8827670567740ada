// CMainFrame: its commands: card form or list, the bars, Save All, help, the context menu.
#include <algorithm>
#include <vector>

#include "CmdUI.h"
#include "Codec932.h"
#include "CommandIds.h"
#include "DesktopShow.h"
#include "DocTemplate.h"
#include "Document.h"
#include "FileSystem.h"
#include "HelpTopics.h"
#include "HostServices.h"
#include "MDIChildWnd.h"
#include "MainFrame.h"
#include "PrintView.h"
#include "QueltApp.h"
#include "QueltDoc.h"
#include "QueltGridView.h"
#include "QueltView.h"
#include "StringTable.h"
#include "View.h"
#include "VirtualKeys.h"

// Every help-page command in the three ranges goes to OnWebPage, which picks its target from the
// ID.
BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_RBUTTONDOWN()
ON_MESSAGE(WM_HELP, OnHelpMessage)
ON_COMMAND(ID_VIEW_CARD, OnViewCard)
ON_COMMAND(ID_VIEW_LIST, OnViewList)
ON_COMMAND(ID_VIEW_PRINT_CUSTOM, OnViewPrintCustom)
ON_UPDATE_COMMAND_UI(ID_VIEW_CARD, OnUpdateNeedsDocument)
ON_UPDATE_COMMAND_UI(ID_VIEW_LIST, OnUpdateNeedsDocument)
ON_UPDATE_COMMAND_UI(ID_VIEW_PRINT_CUSTOM, OnUpdateNeedsDocument)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_KANA, OnUpdateKeyIndicator)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
ON_COMMAND(ID_VIEW_TOOLBAR, OnToggleNormal)
ON_COMMAND(ID_VIEW_MINI_BAR, OnToggleMini)
ON_COMMAND(ID_VIEW_EXTEND_BAR, OnToggleExtend)
ON_COMMAND(ID_VIEW_ARROW_BAR, OnToggleArrow)
ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateNormal)
ON_UPDATE_COMMAND_UI(ID_VIEW_MINI_BAR, OnUpdateMini)
ON_UPDATE_COMMAND_UI(ID_VIEW_EXTEND_BAR, OnUpdateExtend)
ON_UPDATE_COMMAND_UI(ID_VIEW_ARROW_BAR, OnUpdateArrow)
ON_COMMAND(ID_FILE_SAVE_ALL, OnSaveAll)
ON_COMMAND(ID_HELP_KEYWORD, OnHelpKeyword)
ON_COMMAND(ID_HELP_FINDER, CMDIFrameWnd::OnHelpFinder)
ON_COMMAND(ID_DEFAULT_HELP, CMDIFrameWnd::OnHelpFinder)
ON_COMMAND(ID_HELP, CMDIFrameWnd::OnHelp)
ON_COMMAND(ID_CONTEXT_HELP, CMDIFrameWnd::OnContextHelp)
ON_COMMAND_RANGE(ID_HELP_HOME_PAGE, ID_HELP_HOME_PAGE, OnWebPage)
ON_COMMAND_RANGE(ID_HELP_HASKO_PAGE, ID_HELP_HASKO_SOFTWARE, OnWebPage)
ON_COMMAND_RANGE(ID_HELP_SUPPORT_FORUM, ID_HELP_SUPPORT_FORUM, OnWebPage)
ON_WM_SIZE()
ON_WM_DESTROY()
ON_COMMAND(ID_VIEW_FUNCTION_BAR, OnToggleFuncBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_FUNCTION_BAR, OnUpdateFuncBar)
ON_COMMAND(ID_FUNCBAR_REFRESH, OnRefreshFuncBar)
ON_COMMAND(ID_OPTION_KEY_CUSTOMIZE, OnKeyCustomize)
ON_COMMAND(ID_APP_HAND_OVER, OnCommandLine)
ON_COMMAND(ID_OPTION_SETTINGS, OnOptions)
ON_COMMAND(ID_HELP_CHECK_VERSION, OnCheckVersion)
END_MESSAGE_MAP()

// ---------------------------------------------------------------------------------------------
// Card form or list.

void CMainFrame::ShowDocumentView(CDocTemplate* pTemplate, const CRuntimeClass* pViewClass) {
    // Looks for a view of pViewClass on the active frame's document. If one exists its frame is
    // activated: a maximised child stays maximised, and -1 lets the frame choose its own show
    // state (CListFrame uses the shared one). Otherwise the template makes a new frame for the
    // same document.
    BOOL maximized = FALSE;
    CMDIChildWnd* active = MDIGetActive(&maximized);
    CDocument* doc = active ? active->GetActiveDocument() : nullptr;
    if (!doc || !pTemplate) return;
    for (POSITION pos = doc->GetFirstViewPosition(); pos;) {
        CView* view = doc->GetNextView(pos);
        // The first matching view ends the search, even when it has no parent frame to activate.
        if (!view->IsKindOf(pViewClass)) continue;
        if (CFrameWnd* frame = view->GetParentFrame())
            frame->ActivateFrame(maximized ? SW_SHOWMAXIMIZED : -1);
        return;
    }
    // The active frame is passed as the frame the new one is based on; a null result leaves things
    // as they are.
    CFrameWnd* frame = pTemplate->CreateNewFrame(doc, active);
    if (!frame) return;
    // TRUE makes the new frame visible once its views have had their initial update.
    pTemplate->InitialUpdateFrame(frame, doc, TRUE);
}

void CMainFrame::OnViewCard() {
    // Each view command does nothing when the application object is not a CQueltApp.
    if (CQueltApp* app = QueltApp()) ShowDocumentView(app->m_pCardTemplate, RUNTIME_CLASS(CQueltView));
}

void CMainFrame::OnViewList() {
    if (CQueltApp* app = QueltApp())
        ShowDocumentView(app->m_pListTemplate, RUNTIME_CLASS(CQueltGridView));
}

void CMainFrame::OnViewPrintCustom() {
    if (CQueltApp* app = QueltApp())
        ShowDocumentView(app->m_pPrintTemplate, RUNTIME_CLASS(CPrintView));
}

// Card form, list and custom print need a document window to switch from.
void CMainFrame::OnUpdateNeedsDocument(CCmdUI* pCmdUI) { pCmdUI->Enable(MDIGetActive() != nullptr); }

void CMainFrame::OnUpdateKeyIndicator(CCmdUI* pCmdUI) {
    UINT vk = 0;
    // ID_INDICATOR_SCRL, and any ID not listed, falls to the default case, scroll lock.
    switch (pCmdUI->m_nID) {
        case ID_INDICATOR_KANA:
            vk = VK_KANA;
            break;
        case ID_INDICATOR_CAPS:
            vk = VK_CAPITAL;
            break;
        case ID_INDICATOR_NUM:
            vk = VK_NUMLOCK;
            break;
        default:
            vk = VK_SCROLL;
            break;
    }
    // Blank while no document window stands; then lit while its lock is on.
    pCmdUI->Enable(MDIGetActive() != nullptr && (GetKeyState(static_cast<int>(vk)) & 1) != 0);
}

// ---------------------------------------------------------------------------------------------
// The bars: a toggle shows what is hidden and hides what is shown; the update handler keeps
// the flag with the bar, so that a bar closed by its own box is saved as hidden.

void CMainFrame::ToggleBar(CToolBar& bar, int& flag) {
    // The new state comes from the bar's real visibility, not from the flag, so the toggle is
    // right even after the bar was closed by its own box.
    const BOOL show = !bar.IsVisible();
    flag = show ? 1 : 0;
    ShowControlBar(&bar, show, FALSE);
    RecalcLayout();
}

void CMainFrame::UpdateBar(CCmdUI* pCmdUI, CToolBar& bar, int& flag) {
    // Runs on each command-UI pass, so the flag follows the bar however it was hidden or shown.
    flag = bar.IsVisible() ? 1 : 0;
    pCmdUI->SetCheck(flag);
}

void CMainFrame::OnToggleNormal() { ToggleBar(m_wndNormalBar, m_nNormal); }
void CMainFrame::OnToggleMini() { ToggleBar(m_wndMiniBar, m_nMini); }
void CMainFrame::OnToggleExtend() { ToggleBar(m_wndExtendBar, m_nExtend); }
void CMainFrame::OnToggleArrow() { ToggleBar(m_wndArrowBar, m_nArrow); }
void CMainFrame::OnUpdateNormal(CCmdUI* pCmdUI) { UpdateBar(pCmdUI, m_wndNormalBar, m_nNormal); }
void CMainFrame::OnUpdateMini(CCmdUI* pCmdUI) { UpdateBar(pCmdUI, m_wndMiniBar, m_nMini); }
void CMainFrame::OnUpdateExtend(CCmdUI* pCmdUI) { UpdateBar(pCmdUI, m_wndExtendBar, m_nExtend); }
void CMainFrame::OnUpdateArrow(CCmdUI* pCmdUI) { UpdateBar(pCmdUI, m_wndArrowBar, m_nArrow); }

// ---------------------------------------------------------------------------------------------
// Save All: each modified document once, from the last window in window order to the first;
// a change still in an editor counts.

void CMainFrame::OnSaveAll() {
    // Collects each document once, because several frames (card form, list, print) can show the
    // same document, and it must not be saved twice.
    std::vector<CDocument*> docs;
    for (CMDIChildWnd* child : GetChildFrames(TRUE)) {
        CDocument* doc = child->GetActiveDocument();
        if (doc && std::find(docs.begin(), docs.end(), doc) == docs.end()) docs.push_back(doc);
    }
    for (CDocument* doc : docs) {
        // Quelt documents make their own check, which counts changes still in an editor. Any other
        // document gets ID_FILE_SAVE routed to it only when it is already marked modified.
        if (auto* quelt = dynamic_cast<CQueltDoc*>(doc))
            quelt->SaveIfModified();
        else if (doc->IsModified())
            doc->OnCmdMsg(ID_FILE_SAVE, CN_COMMAND, nullptr, nullptr);
    }
}

// ---------------------------------------------------------------------------------------------
// Help: pages beside the program, shown by the desktop's browser.

CString CMainFrame::HelpFolder() const {
    // An empty folder when the application object is not a CQueltApp, which makes the help paths
    // below relative to the root.
    CQueltApp* app = QueltApp();
    return app ? app->m_strHelpFilePath : CString();
}

void CMainFrame::OpenHelpPage(UINT nTopic) {
    const CString folder = HelpFolder();
    CString page;
    // Topic 42, for example, gives "<help folder>/topic-42.html".
    page.Format("%s/topic-%u.html", static_cast<LPCTSTR>(folder), nTopic);
    // The contents, a dialog without a topic of its own and a page the folder lacks: the index.
    if (nTopic == static_cast<UINT>(HelpTopic::Contents) ||
        nTopic == static_cast<UINT>(HelpTopic::None) || !PathFileExists(page))
        page = folder + "/index.html";
    OpenHelpFile(page);
}

void CMainFrame::OpenHelpFile(const CString& page) { ShowWithDesktop(page, SJ("ヘルプを表示できません：")); }

void CMainFrame::WinHelp(DWORD_PTR dwData, UINT nCmd) {
    CQueltApp* app = QueltApp();
    if (app) app->BeginWaitCursor();
    // WM_CANCELMODE is sent to all descendants first, to end mouse captures and open menus before
    // help opens.
    SendMessageToDescendants(WM_CANCELMODE, 0, 0, TRUE);
    const CString folder = HelpFolder();
    // Without index.html the whole help folder counts as missing. The wait cursor is ended before
    // the message box, so the box is not shown under it.
    if (!PathFileExists(folder + "/index.html")) {
        CString text;
        text.Format(static_cast<LPCTSTR>(SJ("ヘルプファイルがありません：%s")),
                    static_cast<LPCTSTR>(folder));
        if (app) app->EndWaitCursor();
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Any other help command opens nothing but still ends the wait cursor.
    if (nCmd == HELP_CONTEXT)
        OpenHelpPage(static_cast<UINT>(dwData));
    else if (nCmd == HELP_FINDER)
        OpenHelpPage(static_cast<UINT>(HelpTopic::Contents));
    if (app) app->EndWaitCursor();
}

void CMainFrame::OnHelpKeyword() { OpenHelpFile(HelpFolder() + "/index.html"); }

void CMainFrame::OnWebPage(UINT nID) {
    // Each page command maps to a string resource ID. Any other ID in the mapped ranges, such as
    // the support forum, takes 33303.
    const UINT address = nID == ID_HELP_HOME_PAGE ? 33300 : nID == ID_HELP_HASKO_PAGE ? 33301 : nID == ID_HELP_HASKO_SOFTWARE ? 33302 : 33303;
    const CString* text = FindStringResource(address);
    CString target = text ? *text : CString("index.html");
    if (target.Left(7) != "http://" && target.Left(8) != "https://")
        target = HelpFolder() + "/" + target;
    ShowWithDesktop(target, CannotShowLead());
}

LRESULT CMainFrame::OnHelpMessage(WPARAM, LPARAM lParam) {
    const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
    if (!info) return FALSE;
    // Controls without a help id of their own: nothing to show.
    if (info->iCtrlId < 1 || info->iCtrlId == 9) return TRUE;
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(HID_BASE_COMMAND + static_cast<DWORD>(info->iCtrlId), HELP_CONTEXT);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// The context menu of the frame's own area.

void CMainFrame::OnRButtonDown(UINT, CPoint point) {
    // The menu is built again on each right click. Its commands are sent to this frame, so they go
    // through the frame's usual command routing.
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_VIEW_CARD, SJ("カード"));
    menu.AppendMenu(MF_STRING, ID_VIEW_LIST, SJ("一覧表"));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_WINDOW_CASCADE, SJ("重ねて表示"));
    menu.AppendMenu(MF_STRING, ID_WINDOW_TILE_HORZ, SJ("上下に並べて表示"));
    menu.AppendMenu(MF_STRING, ID_WINDOW_TILE_VERT, SJ("左右に並べて表示"));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_FILE_OPEN, SJ("開く"));
    menu.AppendMenu(MF_STRING, ID_FILE_NEW, SJ("新規作成"));
    menu.AppendMenu(MF_STRING, ID_FILE_SAVE, SJ("保存"));
    menu.AppendMenu(MF_STRING, ID_FILE_SAVE_AS, SJ("名前を付けて保存"));
    // TrackPopupMenu takes screen coordinates, but the click point comes in client coordinates.
    ClientToScreen(&point);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
    // After the menu has closed, Default passes the click on to the window's default handling.
    Default();
}
