#pragma once
// CStatusBar: the frame's status bar over the toolkit's. Pane 0 carries messages (prompts, the
// idle message) and takes the room left; the other panes have ids and widths. A pane with an id
// is updated on idle like a command; a pane whose id no handler takes (a key indicator the
// desktop cannot read) stays blank.
#include <vector>

#include "CString.h"
#include "ControlBar.h"

class QLabel;
class QStatusBar;

class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)
public:
    CStatusBar();
    ~CStatusBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT nID = AFX_IDW_STATUS_BAR);
    // One pane per id (ID_SEPARATOR for a pane without one); an id's string is its first text
    // and sets its width.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);
    CString GetPaneText(int nIndex) const;
    UINT GetItemID(int nIndex) const;
    int CommandToIndex(UINT nIDFind) const;
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    // What a pane shows now (blank while it is disabled).
    CString GetShownText(int nIndex) const;

    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* parent) override;

    // The pane's style while an update handler decides it (the layer's update object uses it).
    void SetPaneStyle(int nIndex, UINT nStyle);
    UINT GetPaneStyle(int nIndex) const;

private:
    struct Pane {
        UINT id = 0;
        UINT style = 0;
        int width = 0;
        CString text;
        QLabel* label = nullptr;
    };
    void Show(Pane& pane);
    QStatusBar* Bar() const;

    std::vector<Pane> m_panes;
};
