#pragma once
// CToolBar: a row of command buttons over the toolkit's tool bar. Buttons come from an id array
// (0 a separator) and take their images in order from a strip (":/toolbars/<id>.png"); a
// separator may be given a width, to leave room for a child window placed on the bar. A button's
// tool tip and its prompt in the status bar come from the string of its id ("prompt\ntip").
#include <QPixmap>
#include <vector>

#include "ControlBar.h"

class QAction;
class QToolBar;

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar();
    ~CToolBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                UINT nID = AFX_IDW_TOOLBAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, RECT rcBorders = {},
                  UINT nID = AFX_IDW_TOOLBAR);

    // Button and image sizes (the defaults are 23 by 22 and 16 by 15).
    void SetSizes(SIZE sizeButton, SIZE sizeImage);
    void SetHeight(int cyHeight);
    // The image strip of a bitmap id; FALSE when there is none.
    BOOL LoadBitmap(UINT nIDResource);
    // A tool-bar resource: its strip and its button ids (":/toolbars/<id>.json").
    BOOL LoadToolBar(UINT nIDResource);
    // The buttons: ids in order, 0 for a separator; null ids give nIDCount separators.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
    // One slot: a button (iImage its image) or, with TBBS_SEPARATOR, a separator (iImage its
    // width in pixels, 0 for the normal one).
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    UINT GetItemID(int nIndex) const;
    int CommandToIndex(UINT nIDFind) const;
    int GetCount() const { return static_cast<int>(m_slots.size()); }
    // A slot's rectangle in the bar's client coordinates.
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);

    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    // Tool tips and prompts follow the style.
    void SetBarStyle(DWORD dwStyle) override;
    QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* parent) override;
    // The toolkit's action of a button (tests press it).
    QAction* GetAction(int nIndex) const;

private:
    struct Slot {
        UINT id = 0;
        UINT style = TBBS_SEPARATOR;
        int image = 0;  // image index, or a separator's width
        QAction* action = nullptr;
    };
    QToolBar* Bar() const;
    void Rebuild();
    QIcon IconAt(int index) const;

    std::vector<Slot> m_slots;
    std::vector<QAction*> m_made;  // the actions the bar holds now
    QPixmap m_strip;
    SIZE m_sizeButton{23, 22};
    SIZE m_sizeImage{16, 15};
    int m_height = 0;
};
