/*
 * Sizes a list window from the Frame\Width and Frame\Height profile values when it is created, and
 * stores its size again as it is resized and destroyed. Its show state, loaded and saved by the
 * two static calls, is the one all child frames share.
 */
#include "ListFrame.h"

#include "ChildFrames.h"
#include "ProfileStore.h"

IMPLEMENT_DYNCREATE(CListFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CListFrame, CMDIChildWnd)
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

void CListFrame::LoadShowCmd() { LoadSharedShowCmd(); }
void CListFrame::SaveShowCmd() { SaveSharedShowCmd(); }

BOOL CListFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CMDIChildWnd::PreCreateWindow(cs)) return FALSE;
    cs.cx = static_cast<int>(GetProfileStore().GetProfileInt("Frame", "Width", cs.cx));
    cs.cy = static_cast<int>(GetProfileStore().GetProfileInt("Frame", "Height", cs.cy));
    return TRUE;
}

void CListFrame::ActivateFrame(int nCmdShow) {
    // A show command of -1, as Reactivate passes, takes the shared show state; any other value is
    // used as given.
    if (nCmdShow == -1) nCmdShow = SharedShowCmd();
    CMDIChildWnd::ActivateFrame(nCmdShow);
    // The external-program submenu and the key texts are redone after the base activation, so they
    // follow this frame once it is the active one.
    RebuildExternalProgramMenu(this, true);
    ApplyKeyTexts();
}

void CListFrame::OnSize(UINT nType, int cx, int cy) {
    CMDIChildWnd::OnSize(nType, cx, cy);
    NoteChildFrameSize(this, nType);
}

void CListFrame::OnDestroy() {
    SaveChildFrameSize(this);
    CMDIChildWnd::OnDestroy();
}
