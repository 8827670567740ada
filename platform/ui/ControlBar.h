#pragma once
// CControlBar: a bar of the frame (tool bar, status bar). It registers with its frame, updates
// its elements through the frame's command routing on idle, and passes the commands of buttons
// placed on it to the frame.
#include "StandardIds.h"
#include "Wnd.h"

class CFrameWnd;

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar();
    ~CControlBar() override;

    // The frame the bar belongs to (its owner).
    CFrameWnd* m_pDockSite = nullptr;

    DWORD GetBarStyle() const { return m_dwStyle; }
    virtual void SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
    // The sides the bar may dock on (CBRS_ALIGN_*; 0: it floats or stays where it is put).
    virtual void EnableDocking(DWORD dwDockStyle);
    DWORD GetDockingStyle() const { return m_dwDockStyle; }
    // Shown (docked or floating), whatever the frame's own visibility.
    BOOL IsVisible() const;
    BOOL IsFloating() const;

    // Brings the bar's elements up to date through the target's routing.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;
    // Button commands go to the owning frame.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The bar's text is its title (shown when it floats).
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // Registers the bar with its frame once its window exists.
    void AttachToFrame(CWnd* pParentWnd);
    DWORD m_dwStyle = 0;
    DWORD m_dwDockStyle = 0;
};
