#pragma once
// CUGCell: the properties of one grid cell. Each property has a bit in the flag word; a getter
// answers the property's default while its bit is clear, whatever the member still holds.
// Texts are shared strings and drawing objects are references, so copying a cell allocates
// nothing (only an extra data block, when a cell has one, is duplicated).
#include <memory>

#include "CString.h"
#include "Object.h"
#include "UGDefs.h"

class CUGCellFormat;
class CPen;
class CFont;
class CBitmap;

class CUGCell : public CObject {
    DECLARE_DYNAMIC(CUGCell)
public:
    CUGCell();
    // A full copy of another cell.
    CUGCell(const CUGCell& other);
    CUGCell& operator=(const CUGCell& other);
    ~CUGCell() override;

    // Clears every bit, empties the text and frees the extra data; other members keep stale
    // values that no getter shows.
    int ClearAll();

    int SetText(LPCTSTR text);
    int SetText(const CString& text);
    LPCTSTR GetText() const;
    int GetTextLength() const;
    // The text as a string (empty when unset).
    const CString& GetTextString() const;
    int SetMask(LPCTSTR mask);
    LPCTSTR GetMask() const;
    int SetLabel(LPCTSTR label);
    int SetLabel(const CString& label);
    // 0 and the label copied into the string, or 1 (string untouched) when unset.
    int GetLabel(CString& label) const;
    LPCTSTR GetLabelText() const;

    // Text formatted "%lf" (1 gives 1.000000), data type number.
    int SetNumber(double number);
    // The leading numeric part of the text, 0.0 when unset; never the desktop's locale.
    double GetNumber() const;
    // False when unset or empty, true for a text starting with T or t, else atol != 0.
    BOOL GetBool() const;
    int SetDataType(short type);
    short GetDataType() const;

    int SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    int SetBackColor(COLORREF color);
    COLORREF GetBackColor() const;
    int SetHighlightTextColor(COLORREF color);
    COLORREF GetHighlightTextColor() const;
    int SetHighlightBackColor(COLORREF color);
    COLORREF GetHighlightBackColor() const;
    int SetAlignment(short alignment);
    short GetAlignment() const;
    int SetBorder(short style);
    short GetBorder() const;
    int SetBorderPen(CPen* pen);
    CPen* GetBorderPen() const;
    int SetFont(CFont* font);
    CFont* GetFont() const;
    int SetBitmap(CBitmap* bitmap);
    CBitmap* GetBitmap() const;
    int SetCellType(int index);
    int GetCellType() const;
    int SetCellTypeStyle(long style);
    long GetCellTypeStyle() const;
    int SetReadOnly(BOOL readOnly);
    BOOL GetReadOnly() const;
    int SetParam(long param);
    long GetParam() const;
    int SetNumberDecimals(short count);
    short GetNumberDecimals() const;
    int SetFormatClass(CUGCellFormat* format);
    CUGCellFormat* GetFormatClass() const;
    int SetCellStyle(CUGCell* style);
    CUGCell* GetCellStyle() const;
    // A copy of the bytes; none frees the block.
    int SetExtraMemory(const void* data, int size);
    const void* GetExtraMemory() const;
    int GetExtraMemorySize() const;
    int SetJoinInfo(BOOL origin, int rowOffset, int columnOffset);
    // 1 when unset; otherwise 0 with the three join values.
    int GetJoin(BOOL* origin, int* rowOffset, int* columnOffset) const;

    BOOL IsPropertySet(DWORD mask) const { return (m_flags & mask) != 0; }
    int SetPropertyFlags(DWORD flags);
    DWORD GetPropertyFlags() const { return m_flags; }

    // Full copy: the destination shows exactly the source's properties.
    int CopyInfoTo(CUGCell* dst) const;
    int CopyInfoFrom(const CUGCell* src);
    // Merge: the source's set properties win; the destination keeps the others.
    int AddInfoTo(CUGCell* dst) const;
    int AddInfoFrom(const CUGCell* src);
    // The same properties set, with the same values, the text aside.
    BOOL HasSameProperties(const CUGCell& other) const;
    // The same properties and the same text: reading either shows the same.
    BOOL IsSameAs(const CUGCell& other) const;

private:
    friend class CUGMem;
    friend class UGPropertySets;
    // The one transfer behind copy and merge; bits in skip are left alone.
    static void Transfer(const CUGCell& src, CUGCell& dst, DWORD skip = 0);

    DWORD m_flags = 0;
    CUGCellFormat* m_format = nullptr;
    CUGCell* m_style = nullptr;
    CString m_text;
    CString m_mask;
    CString m_label;
    short m_dataType = UG_DATA_TEXT;
    BOOL m_readOnly = FALSE;
    long m_param = 0;
    short m_decimals = 0;
    int m_cellType = 0;
    long m_cellTypeStyle = 0;
    COLORREF m_textColor = 0;
    COLORREF m_backColor = 0;
    COLORREF m_hTextColor = 0;
    COLORREF m_hBackColor = 0;
    short m_alignment = 0;
    short m_border = 0;
    CPen* m_borderPen = nullptr;
    CFont* m_font = nullptr;
    CBitmap* m_bitmap = nullptr;
    std::unique_ptr<unsigned char[]> m_extra;
    int m_extraSize = 0;
    short m_joinOrigin = 0;
    int m_joinRow = 0;
    int m_joinColumn = 0;
};
