#pragma once
// CSplitterWnd: a static splitter of one row and several columns (or one column and several
// rows) over the toolkit's splitter. Each column has an ideal and a minimum width; RecalcLayout
// gives every column but the last its ideal width (0 hides it) and the last the rest.
#include <vector>

#include "StandardIds.h"
#include "Wnd.h"

struct CCreateContext;

class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    CSplitterWnd();
    ~CSplitterWnd() override;

    // FALSE unless one of nRows and nCols is 1.
    BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols,
                      DWORD dwStyle = WS_CHILD | WS_VISIBLE, UINT nID = AFX_IDW_PANE_FIRST);
    // Makes a view of the class in a pane; its initial size is the pane's ideal size.
    BOOL CreateView(int row, int col, const CRuntimeClass* pViewClass, SIZE sizeInit,
                    CCreateContext* pContext);
    CWnd* GetPane(int row, int col) const;
    int IdFromRowCol(int row, int col) const;
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }

    void SetColumnInfo(int col, int cxIdeal, int cxMin);
    // The column's present width (0 while hidden) and its minimum.
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    virtual void RecalcLayout();

    QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* parent) override;
    // The first size with room lays the panes out; later sizes leave the other panes as they
    // are and give the last one the change.
    void OnSize(UINT nType, int cx, int cy);

private:
    struct Info {
        int ideal = 0;
        int min = 0;
    };
    int PaneCount() const { return m_nRows == 1 ? m_nCols : m_nRows; }
    int IndexOf(int row, int col) const { return m_nRows == 1 ? col : row; }
    void SetIdeal(int index, int ideal, int min);
    void GetCurrent(int index, int& cur, int& min) const;

    int m_nRows = 0;
    int m_nCols = 0;
    std::vector<Info> m_info;
    std::vector<CWnd*> m_panes;
    bool m_laidOut = false;

    DECLARE_MESSAGE_MAP()
};
