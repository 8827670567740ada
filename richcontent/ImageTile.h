#pragma once
// CImageTile: the card form's window for an image item: a framed tile holding a preview of the
// picture the item's value names. Presses on the tile and its picture reach the card form in
// its own coordinates.
#include "CString.h"
#include "PreviewWnd.h"
#include "Wnd.h"

class CImageTile : public CWnd {
    DECLARE_DYNAMIC(CImageTile)
public:
    static constexpr UINT kPreviewId = 400;

    CPreviewWnd m_preview;
    CString m_fileName;
    int m_selected = 0;

    // The picture's path (in the preview) and its file name (all of a path without a folder).
    void SetImagePath(const CString& path);
    // Loads the picture again and repaints at once.
    void Reload();

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSize(UINT nType, int cx, int cy);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void ForwardToParent(UINT message, UINT nFlags, CPoint point);
    // The path a load was last tried for: a paint loads a path once, so that a file that does
    // not load is not read again (and offered to the plug-ins) on every repaint.
    CString m_triedPath;
};
