/*
 * A card MDI child frame holding a one-row, two-column static splitter, with the item list on the
 * left and the template's card view on the right. The frame's width and height come from
 * Frame\Width and Frame\Height, the list's width from View\Colum and whether it shows from
 * View\List. Showing or hiding the list rewrites View\List; saving the split and destroying the
 * frame write the current list width back, so the last frame closed sets the next one's width.
 */
#include "QueltFrame.h"

#include "ChildFrames.h"
#include "CommandIds.h"
#include "CreateContext.h"
#include "ItemListView.h"
#include "ProfileStore.h"
#include "QueltView.h"

IMPLEMENT_DYNCREATE(CQueltFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CQueltFrame, CMDIChildWnd)
ON_COMMAND(ID_OPTION_SHOW_ITEM_LIST, OnShowItemList)
ON_COMMAND(ID_OPTION_HIDE_ITEM_LIST, OnHideItemList)
ON_COMMAND(ID_OPTION_SAVE_SPLIT, OnSaveSplitPosition)
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
int Profile(const char* section, const char* key, int def) {
    return static_cast<int>(GetProfileStore().GetProfileInt(section, key, def));
}
}  // namespace

void CQueltFrame::LoadShowCmd() { LoadSharedShowCmd(); }
void CQueltFrame::SaveShowCmd() { SaveSharedShowCmd(); }

BOOL CQueltFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CMDIChildWnd::PreCreateWindow(cs)) return FALSE;
    // The profile values replace the base sizes only where the keys exist.
    cs.cx = Profile("Frame", "Width", cs.cx);
    cs.cy = Profile("Frame", "Height", cs.cy);
    return TRUE;
}

BOOL CQueltFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    if (!m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return FALSE;
    // The right pane is made first, with the view class of the create context.
    if (!m_wndSplitter.CreateView(0, 1, pContext->m_pNewViewClass, SIZE{130, 60}, pContext))
        return FALSE;
    const bool listShown = Profile("View", "List", 1) != 0;
    // A hidden list is a zero-width column, not a missing pane, so both panes always exist for
    // GetPane and the show and hide commands.
    const int width = listShown ? Profile("View", "Colum", 130) : 0;
    if (!m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CItemListView), SIZE{width, 60}, pContext))
        return FALSE;
    // The list gets focus when shown, otherwise the card form.
    SetActiveView(static_cast<CView*>(m_wndSplitter.GetPane(0, listShown ? 0 : 1)), FALSE);
    return TRUE;
}

void CQueltFrame::ActivateFrame(int nCmdShow) {
    // -1 is replaced by the state read by LoadShowCmd.
    if (nCmdShow == -1) nCmdShow = SharedShowCmd();
    CMDIChildWnd::ActivateFrame(nCmdShow);
    RebuildExternalProgramMenu(this, false);
    ApplyKeyTexts();
}

void CQueltFrame::OnShowItemList() {
    CRect client;
    GetClientRect(&client);
    // A width of 0 stored while the list was hidden would keep it hidden.
    int width = Profile("View", "Colum", 150);
    if (width <= 0) width = 150;
    // The card column is given the whole client width before the list's width is set, and
    // RecalcLayout then applies both.
    m_wndSplitter.SetColumnInfo(1, client.Width(), 0);
    m_wndSplitter.SetColumnInfo(0, width, 0);
    m_wndSplitter.RecalcLayout();
    SetActiveView(static_cast<CView*>(m_wndSplitter.GetPane(0, 0)));
    GetProfileStore().WriteProfileInt("View", "List", 1);
}

void CQueltFrame::OnHideItemList() {
    CRect client;
    GetClientRect(&client);
    m_wndSplitter.SetColumnInfo(1, client.Width(), 0);
    m_wndSplitter.SetColumnInfo(0, 0, 0);
    m_wndSplitter.RecalcLayout();
    // Focus moves to the card form, since the list is now zero wide.
    SetActiveView(static_cast<CView*>(m_wndSplitter.GetPane(0, 1)));
    GetProfileStore().WriteProfileInt("View", "List", 0);
}

void CQueltFrame::OnSaveSplitPosition() {
    int width = 0, min = 0;
    // While the list is hidden this stores 0, which OnShowItemList replaces with 150.
    m_wndSplitter.GetColumnInfo(0, width, min);
    GetProfileStore().WriteProfileInt("View", "Colum", width);
}

void CQueltFrame::OnSize(UINT nType, int cx, int cy) {
    CMDIChildWnd::OnSize(nType, cx, cy);
    NoteChildFrameSize(this, nType);
}

void CQueltFrame::OnDestroy() {
    int width = 0, min = 0;
    m_wndSplitter.GetColumnInfo(0, width, min);
    GetProfileStore().WriteProfileInt("View", "Colum", width);
    SaveChildFrameSize(this);
    CMDIChildWnd::OnDestroy();
}
