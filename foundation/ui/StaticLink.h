#pragma once
// A label that opens a document or address when clicked: blue and underlined until a click
// opens it, purple after. The link (or, when empty, the label's own text) goes to the
// desktop's opener as one argument.
#include <functional>

#include "Font.h"
#include "Static.h"

class CStaticLink : public CStatic {
    DECLARE_DYNAMIC(CStaticLink)
public:
    explicit CStaticLink(LPCTSTR lpText = nullptr, BOOL bDeleteOnDestroy = FALSE);

    CString m_link;
    COLORREF m_color;
    CFont m_font;
    BOOL m_bDeleteOnDestroy;

    LRESULT OnNcHitTest(CPoint point);
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    void OnLButtonDown(UINT nFlags, CPoint point);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void PostNcDestroy() override;

    DECLARE_MESSAGE_MAP()
};

namespace platform_testing {
// Replaces the desktop's opener (null restores it); it returns what the opener would (above 32
// for success).
void SetLinkOpener(std::function<INT_PTR(const CString&)> opener);
}  // namespace platform_testing
