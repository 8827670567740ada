#pragma once
// CPreviewWnd: a window that shows one picture shrunk to fit its client area (never enlarged),
// centred, on the window colour. Presses go on to the parent window; a double click opens the
// picture with the desktop's program for it.
#include "CString.h"
#include "Geometry.h"
#include "ImageKit.h"
#include "Wnd.h"

class CPreviewWnd : public CWnd {
public:
    CImageKit m_image;
    CString m_path;

    // Loads and fits the picture; FALSE when nothing could be loaded.
    BOOL LoadImage(const CString& path);
    // Draws the picture centred in the window's client area; nothing without one.
    void DrawImage(CDC* pDC, BOOL toWindow);
    BOOL HasImage() const { return m_image.HasImage(); }

    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void ForwardToParent(UINT message, UINT nFlags, CPoint point);
    CString m_loadedPath;  // the path the shown picture was loaded from
};

// The size a picture is shown at in an area: unchanged when it fits, else shrunk to the area's
// height or width by the shapes compared in whole percent; never below 1.
CSize FitPreviewSize(CSize picture, CSize area);
