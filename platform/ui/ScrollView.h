#pragma once
// CScrollView: a view larger than its window, scrolled by the window's own bars, the keys the
// view passes on and the wheel. Only MM_TEXT: logical units are pixels.
#include "View.h"

class CScrollBar;

// The desktop's wheel setting: lines a notch, or a whole screen a notch.
constexpr UINT WHEEL_PAGESCROLL = 0xFFFFFFFF;
UINT GetWheelScrollLines();
// Sets it for this process (tests, and a desktop that reports page scrolling).
void SetWheelScrollLines(UINT lines);

class CScrollView : public CView {
    DECLARE_DYNAMIC(CScrollView)
public:
    static const SIZE sizeDefault;

    CScrollView();
    // The total size; a page and a line of zero give a tenth of the total and of the page.
    void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                        const SIZE& sizeLine = sizeDefault);
    CSize GetTotalSize() const { return m_totalLog; }
    CPoint GetScrollPosition() const;
    void ScrollToPosition(POINT pt);
    // Scrolls by an amount (clamped to the range); FALSE when nothing moved.
    virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);
    // Drawing sees the document from the scroll position on.
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;

    void OnSize(UINT nType, int cx, int cy);
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);

    // Set by a view whose horizontal bar serves another purpose (a slider of its own): the bar
    // updates then leave that bar alone.
    BOOL m_bKeepHorzBar = FALSE;

protected:
    // Shows, hides and sets the bars for the window's present size.
    void UpdateBars();
    int m_nMapMode = 0;
    CSize m_totalLog;
    CSize m_pageDev;
    CSize m_lineDev;

private:
    int NewPosition(int bar, UINT code, UINT pos) const;

    DECLARE_MESSAGE_MAP()
};
