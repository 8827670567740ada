#pragma once
// CUGDropListType: a cell with a button at its right that opens a list of choices below it.
// The choices are the cell's label, each ended by "\n".
#include "Brush.h"
#include "Pen.h"
#include "UGCellType.h"
#include "UGLstBox.h"

class CUGDropListType : public CUGCellType {
    DECLARE_DYNAMIC(CUGDropListType)
public:
    CUGDropListType();
    ~CUGDropListType() override;

    int AdjustEditRect(RECT* rect) override;
    int OnLeftButton(int column, int row, BOOL down, const RECT* rect, const POINT* point) override;
    int OnDoubleClick(int column, int row, const RECT* rect, const POINT* point) override;
    int OnMouseMove(int column, int row, const POINT* point, UINT keys) override;
    int OnKeyDown(int column, int row, UINT* key) override;
    int OnCharacter(int column, int row, UINT* character) override;
    void Draw(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current) override;
    void OnLostCurrent(int column, int row, CUGCell* cell) override;
    void MeasureCell(CDC* dc, SIZE* size, CUGCell* cell) override;

    // Opens the list for the remembered cell (or the current column) in the current row.
    // 0 opened; 1 a list is open already.
    int ShowList();

    int m_buttonWidth;
    BOOL m_pressed = FALSE;
    CRect m_buttonRect;
    // The cell whose list is open or was last opened: -1 none, -2 the list closed unchosen.
    int m_listColumn = -1;
    int m_listRow = -1;
    CPen m_facePen;
    CBrush m_faceBrush;
    CUGLstBox m_listBox;
};
