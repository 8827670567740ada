#pragma once
// CUGCellType: how a cell is drawn and how it reacts to the mouse and the keyboard. This base
// is the normal type: borders, then the text in one clipped line or word-wrapped, with text
// running on into empty cells to the right.
#include "Object.h"
#include "CString.h"
#include "WinGdi.h"

class CDC;
class CUGCtrl;
class CUGCell;
class CUGGridInfo;

class CUGCellType : public CObject {
    DECLARE_DYNAMIC(CUGCellType)
public:
    CUGCellType() = default;
    ~CUGCellType() override;

    // Results: 1 handled, 0 not.
    virtual int AdjustEditRect(RECT* rect);
    virtual int OnSysColorChange();
    virtual int OnLeftButton(int column, int row, BOOL down, const RECT* rect, const POINT* point);
    virtual int OnRightButton(int column, int row, BOOL down, const RECT* rect, const POINT* point);
    virtual int OnDoubleClick(int column, int row, const RECT* rect, const POINT* point);
    virtual int OnKeyDown(int column, int row, UINT* key);
    virtual int OnCharacter(int column, int row, UINT* character);
    virtual int OnMouseMove(int column, int row, const POINT* point, UINT keys);
    // Draws the merged cell into the rectangle; selected is a selection block number + 1 or 0.
    virtual void Draw(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current);
    virtual void OnBecameCurrent(int column, int row, CUGCell* cell);
    virtual void OnLostCurrent(int column, int row, CUGCell* cell);
    // The size the cell's text needs, for fitting column widths.
    virtual void MeasureCell(CDC* dc, SIZE* size, CUGCell* cell);

    // Whether text may run into this (empty) cell.
    BOOL CanOverflow(const CUGCell* cell) const;
    // For an empty cell: whether a text from the left runs into it, with the source's column
    // and cell and the (negative) offset at which its text is drawn here.
    BOOL GetOverflowOffset(CDC* dc, int column, int row, int* sourceColumn, CUGCell* source, int* offset);
    // Frame or grid lines; inner becomes what is left inside them.
    void DrawBorder(CDC* dc, const RECT* rect, RECT* inner, const CUGCell* cell);
    void DrawCellText(CDC* dc, RECT* rect, int offset, int column, int row, const CUGCell* cell, int selected,
                      int current);

    // Of a text longer than maxBytes, the part a cell can show, no longer than that and never
    // splitting a character: its beginning, or its end (right-aligned) or middle (centred);
    // a shorter text whole. A value may be megabytes, of which a cell shows a few hundred bytes.
    enum class ShownEnd { Start, Middle, End };
    static CString ShownPart(const CString& text, int maxBytes, ShownEnd end = ShownEnd::Start);
    // The bytes a cell of this size can show at most: characters at least a pixel wide, at most
    // two bytes each, in as many lines as the height holds (one line unless wrapped).
    static int ShownBytes(int width, int height, int lineHeight, bool wrapped);

    // Set by the control when it registers the type.
    void SetOwner(CUGCtrl* ctrl, int index);
    CUGCtrl* GetOwner() const { return m_ctrl; }
    int GetTypeIndex() const { return m_typeIndex; }
    BOOL CanEdit() const { return m_editAllowed; }

    BOOL m_editAllowed = TRUE;
    BOOL m_drawLabel = FALSE;
    BOOL m_overflowAllowed = TRUE;

protected:
    // The sheet whose cells are drawn, or null before registration.
    CUGGridInfo* Sheet() const;
    // What DrawBorder leaves inside its frame or grid lines, without drawing.
    void InnerRect(const RECT* rect, RECT* inner, const CUGCell* cell) const;
    // Whether a cell is drawn highlighted.
    BOOL Highlighted(int selected, int current) const;

    CUGCtrl* m_ctrl = nullptr;
    int m_typeIndex = -1;
};
