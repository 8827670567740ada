/*
 * Holds one grid cell's properties, each guarded by a bit in m_flags. A setter stores the value
 * and sets its bit; a getter returns the value only when the bit is set, and otherwise a default
 * such as null, zero, the text data type or a system colour. Transfer copies just the flagged
 * properties, which gives two modes: CopyInfoTo replaces the destination's flags and contents,
 * while AddInfoTo lays the source over the destination. HasSameProperties and IsSameAs compare
 * only the flagged fields.
 */
#include "UGCell.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "SysColors.h"

IMPLEMENT_DYNAMIC(CUGCell, CObject)

namespace {
// The C locale, whatever the desktop's: decimal points are always '.'.
locale_t CLocale() {
    // The locale is made once and kept for the life of the process; strtod_l with it always reads
    // '.' as the decimal point.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}
// Two strings are equal at once when they share their buffer.
bool SameText(const CString& a, const CString& b) { return a.GetString() == b.GetString() || a.View() == b.View(); }
// The empty string is static, so the reference GetTextString returns for a cell without text stays
// valid.
const CString& EmptyString() {
    static const CString empty;
    return empty;
}
}  // namespace

CUGCell::CUGCell() = default;

CUGCell::CUGCell(const CUGCell& other) : CObject() { other.CopyInfoTo(this); }

CUGCell& CUGCell::operator=(const CUGCell& other) {
    // CopyInfoTo would also ignore a copy onto itself.
    if (this != &other) other.CopyInfoTo(this);
    return *this;
}

CUGCell::~CUGCell() = default;

int CUGCell::ClearAll() {
    // With no flags, every getter falls back to its default. Text and extra memory are freed;
    // other fields keep their values, hidden behind the cleared flags.
    m_flags = 0;
    m_text.Empty();
    m_extra.reset();
    m_extraSize = 0;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Texts and numbers.

int CUGCell::SetText(LPCTSTR text) { return SetText(CString(text ? text : "")); }

int CUGCell::SetText(const CString& text) {
    m_text = text;
    // Setting text also makes the data type text.
    m_dataType = UG_DATA_TEXT;
    m_flags |= UGCELL_TEXT | UGCELL_DATATYPE;
    return 0;
}

// A cell without text gives null here and an empty string from GetTextString.
LPCTSTR CUGCell::GetText() const { return (m_flags & UGCELL_TEXT) ? m_text.GetString() : nullptr; }

int CUGCell::GetTextLength() const { return (m_flags & UGCELL_TEXT) ? m_text.GetLength() : 0; }

const CString& CUGCell::GetTextString() const { return (m_flags & UGCELL_TEXT) ? m_text : EmptyString(); }

int CUGCell::SetMask(LPCTSTR mask) {
    // A null mask is stored as empty but still flagged, so GetMask then returns "" rather than
    // null.
    m_mask = mask ? mask : "";
    m_flags |= UGCELL_MASK;
    return 0;
}

LPCTSTR CUGCell::GetMask() const { return (m_flags & UGCELL_MASK) ? m_mask.GetString() : nullptr; }

int CUGCell::SetLabel(LPCTSTR label) { return SetLabel(CString(label ? label : "")); }

int CUGCell::SetLabel(const CString& label) {
    m_label = label;
    m_flags |= UGCELL_LABEL;
    return 0;
}

int CUGCell::GetLabel(CString& label) const {
    // Returns 1 and leaves the argument untouched when no label is set.
    if (!(m_flags & UGCELL_LABEL)) return 1;
    label = m_label;
    return 0;
}

LPCTSTR CUGCell::GetLabelText() const { return (m_flags & UGCELL_LABEL) ? m_label.GetString() : nullptr; }

int CUGCell::SetNumber(double number) {
    // "%lf": fixed notation, six decimals, exactly rounded.
    char buf[400];
    // The buffer is large enough for any finite double in fixed notation with six decimals; 1.5
    // becomes "1.500000". to_chars writes no terminator, so the length comes from res.ptr.
    const auto res = std::to_chars(buf, buf + sizeof buf, number, std::chars_format::fixed, 6);
    m_text = CString(buf, static_cast<int>(res.ptr - buf));
    m_dataType = UG_DATA_NUMBER;
    m_flags |= UGCELL_TEXT | UGCELL_DATATYPE;
    return 0;
}

double CUGCell::GetNumber() const {
    if (!(m_flags & UGCELL_TEXT)) return 0.0;
    // Parsing stops at the first character that is not part of a number: "3.25abc" gives 3.25, and
    // text with no number gives 0.
    return strtod_l(m_text.GetString(), nullptr, CLocale());
}

BOOL CUGCell::GetBool() const {
    if (!(m_flags & UGCELL_TEXT) || m_text.IsEmpty()) return FALSE;
    const char first = m_text[0];
    if (first == 'T' || first == 't') return TRUE;
    // Apart from a leading T or t, the leading integer decides: "12" is TRUE, while "0", "no" and
    // "F" are FALSE.
    return std::strtol(m_text.GetString(), nullptr, 10) != 0 ? TRUE : FALSE;
}

int CUGCell::SetDataType(short type) {
    m_dataType = type;
    m_flags |= UGCELL_DATATYPE;
    return 0;
}

// An unflagged data type reads as text.
short CUGCell::GetDataType() const { return (m_flags & UGCELL_DATATYPE) ? m_dataType : UG_DATA_TEXT; }

// ---------------------------------------------------------------------------------------------
// Appearance.

int CUGCell::SetTextColor(COLORREF color) {
    m_textColor = color;
    m_flags |= UGCELL_TEXTCOLOR;
    return 0;
}
COLORREF CUGCell::GetTextColor() const {
    // System colours are read on every call, so unset colours follow the current system scheme.
    return (m_flags & UGCELL_TEXTCOLOR) ? m_textColor : GetSysColor(COLOR_WINDOWTEXT);
}

int CUGCell::SetBackColor(COLORREF color) {
    m_backColor = color;
    m_flags |= UGCELL_BACKCOLOR;
    return 0;
}
COLORREF CUGCell::GetBackColor() const {
    return (m_flags & UGCELL_BACKCOLOR) ? m_backColor : GetSysColor(COLOR_WINDOW);
}

int CUGCell::SetHighlightTextColor(COLORREF color) {
    m_hTextColor = color;
    m_flags |= UGCELL_HTEXTCOLOR;
    return 0;
}
COLORREF CUGCell::GetHighlightTextColor() const {
    return (m_flags & UGCELL_HTEXTCOLOR) ? m_hTextColor : GetSysColor(COLOR_HIGHLIGHTTEXT);
}

int CUGCell::SetHighlightBackColor(COLORREF color) {
    m_hBackColor = color;
    m_flags |= UGCELL_HBACKCOLOR;
    return 0;
}
COLORREF CUGCell::GetHighlightBackColor() const {
    return (m_flags & UGCELL_HBACKCOLOR) ? m_hBackColor : GetSysColor(COLOR_HIGHLIGHT);
}

int CUGCell::SetAlignment(short alignment) {
    m_alignment = alignment;
    m_flags |= UGCELL_ALIGNMENT;
    return 0;
}
short CUGCell::GetAlignment() const { return (m_flags & UGCELL_ALIGNMENT) ? m_alignment : 0; }

int CUGCell::SetBorder(short style) {
    m_border = style;
    m_flags |= UGCELL_BORDER;
    return 0;
}
short CUGCell::GetBorder() const { return (m_flags & UGCELL_BORDER) ? m_border : 0; }

// The pointer is stored as given; copies made by Transfer share the same pen, and the same holds
// for font, bitmap, format and style.
int CUGCell::SetBorderPen(CPen* pen) {
    m_borderPen = pen;
    m_flags |= UGCELL_BORDERPEN;
    return 0;
}
CPen* CUGCell::GetBorderPen() const { return (m_flags & UGCELL_BORDERPEN) ? m_borderPen : nullptr; }

int CUGCell::SetFont(CFont* font) {
    m_font = font;
    m_flags |= UGCELL_FONT;
    return 0;
}
CFont* CUGCell::GetFont() const { return (m_flags & UGCELL_FONT) ? m_font : nullptr; }

int CUGCell::SetBitmap(CBitmap* bitmap) {
    m_bitmap = bitmap;
    m_flags |= UGCELL_BITMAP;
    return 0;
}
CBitmap* CUGCell::GetBitmap() const { return (m_flags & UGCELL_BITMAP) ? m_bitmap : nullptr; }

int CUGCell::SetCellType(int index) {
    m_cellType = index;
    m_flags |= UGCELL_CELLTYPE;
    return 0;
}
// An unset cell type reads as index 0.
int CUGCell::GetCellType() const { return (m_flags & UGCELL_CELLTYPE) ? m_cellType : 0; }

int CUGCell::SetCellTypeStyle(long style) {
    m_cellTypeStyle = style;
    m_flags |= UGCELL_CELLTYPESTYLE;
    return 0;
}
long CUGCell::GetCellTypeStyle() const { return (m_flags & UGCELL_CELLTYPESTYLE) ? m_cellTypeStyle : 0; }

int CUGCell::SetReadOnly(BOOL readOnly) {
    m_readOnly = readOnly;
    m_flags |= UGCELL_READONLY;
    return 0;
}
BOOL CUGCell::GetReadOnly() const { return (m_flags & UGCELL_READONLY) ? m_readOnly : FALSE; }

int CUGCell::SetParam(long param) {
    m_param = param;
    m_flags |= UGCELL_PARAM;
    return 0;
}
long CUGCell::GetParam() const { return (m_flags & UGCELL_PARAM) ? m_param : 0; }

int CUGCell::SetNumberDecimals(short count) {
    m_decimals = count;
    m_flags |= UGCELL_DECIMALS;
    return 0;
}
short CUGCell::GetNumberDecimals() const { return (m_flags & UGCELL_DECIMALS) ? m_decimals : 0; }

int CUGCell::SetFormatClass(CUGCellFormat* format) {
    m_format = format;
    m_flags |= UGCELL_FORMAT;
    return 0;
}
CUGCellFormat* CUGCell::GetFormatClass() const { return (m_flags & UGCELL_FORMAT) ? m_format : nullptr; }

int CUGCell::SetCellStyle(CUGCell* style) {
    m_style = style;
    m_flags |= UGCELL_STYLE;
    return 0;
}
CUGCell* CUGCell::GetCellStyle() const { return (m_flags & UGCELL_STYLE) ? m_style : nullptr; }

// The bytes are copied into a buffer of the cell's own. Null data or a size of 0 or less leaves no
// buffer and size 0, but the flag is still set.
int CUGCell::SetExtraMemory(const void* data, int size) {
    m_extra.reset();
    m_extraSize = 0;
    if (data && size > 0) {
        m_extra.reset(new unsigned char[static_cast<size_t>(size)]);
        std::memcpy(m_extra.get(), data, static_cast<size_t>(size));
        m_extraSize = size;
    }
    m_flags |= UGCELL_EXTRA;
    return 0;
}
const void* CUGCell::GetExtraMemory() const { return (m_flags & UGCELL_EXTRA) ? m_extra.get() : nullptr; }
int CUGCell::GetExtraMemorySize() const { return (m_flags & UGCELL_EXTRA) ? m_extraSize : 0; }

int CUGCell::SetJoinInfo(BOOL origin, int rowOffset, int columnOffset) {
    // Origin is normalised to 0 or 1.
    m_joinOrigin = static_cast<short>(origin ? 1 : 0);
    m_joinRow = rowOffset;
    m_joinColumn = columnOffset;
    m_flags |= UGCELL_JOIN;
    return 0;
}

// Null out-pointers are skipped. Returns 1 when no join is set, leaving the outputs unchanged.
int CUGCell::GetJoin(BOOL* origin, int* rowOffset, int* columnOffset) const {
    if (!(m_flags & UGCELL_JOIN)) return 1;
    if (origin) *origin = m_joinOrigin;
    if (rowOffset) *rowOffset = m_joinRow;
    if (columnOffset) *columnOffset = m_joinColumn;
    return 0;
}

int CUGCell::SetPropertyFlags(DWORD flags) {
    // Replaces the whole flag set and leaves the stored values alone, so clearing a bit hides a
    // value and setting one exposes whatever value is stored.
    m_flags = flags;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Copy and merge.

void CUGCell::Transfer(const CUGCell& src, CUGCell& dst, DWORD skip) {
    // Bits in skip are neither copied nor added. Flags are ORed in, so the destination keeps its
    // own properties that the source lacks.
    const DWORD f = src.m_flags & ~skip;
    dst.m_flags |= f;
    if (f & UGCELL_TEXT) dst.m_text = src.m_text;
    if (f & UGCELL_MASK) dst.m_mask = src.m_mask;
    if (f & UGCELL_LABEL) dst.m_label = src.m_label;
    if (f & UGCELL_DATATYPE) dst.m_dataType = src.m_dataType;
    if (f & UGCELL_PARAM) dst.m_param = src.m_param;
    if (f & UGCELL_CELLTYPE) dst.m_cellType = src.m_cellType;
    if (f & UGCELL_CELLTYPESTYLE) dst.m_cellTypeStyle = src.m_cellTypeStyle;
    if (f & UGCELL_TEXTCOLOR) dst.m_textColor = src.m_textColor;
    if (f & UGCELL_BACKCOLOR) dst.m_backColor = src.m_backColor;
    if (f & UGCELL_HTEXTCOLOR) dst.m_hTextColor = src.m_hTextColor;
    if (f & UGCELL_HBACKCOLOR) dst.m_hBackColor = src.m_hBackColor;
    if (f & UGCELL_BORDER) dst.m_border = src.m_border;
    if (f & UGCELL_BORDERPEN) dst.m_borderPen = src.m_borderPen;
    if (f & UGCELL_FONT) dst.m_font = src.m_font;
    if (f & UGCELL_BITMAP) dst.m_bitmap = src.m_bitmap;
    if (f & UGCELL_ALIGNMENT) dst.m_alignment = src.m_alignment;
    if (f & UGCELL_EXTRA) {
        // SetExtraMemory frees the destination buffer before copying, so a cell transferred onto
        // itself would copy from freed memory; the check skips that case.
        if (&src != &dst) dst.SetExtraMemory(src.m_extra.get(), src.m_extraSize);
    }
    if (f & UGCELL_JOIN) {
        dst.m_joinOrigin = src.m_joinOrigin;
        dst.m_joinRow = src.m_joinRow;
        dst.m_joinColumn = src.m_joinColumn;
    }
    if (f & UGCELL_FORMAT) dst.m_format = src.m_format;
    if (f & UGCELL_STYLE) dst.m_style = src.m_style;
    if (f & UGCELL_READONLY) dst.m_readOnly = src.m_readOnly;
    if (f & UGCELL_DECIMALS) dst.m_decimals = src.m_decimals;
}

int CUGCell::CopyInfoTo(CUGCell* dst) const {
    if (!dst || dst == this) return 0;
    // The flags are replaced first; Transfer's OR then changes nothing, and exactly the source's
    // properties are copied.
    dst->m_flags = m_flags;
    Transfer(*this, *dst);
    // A property the source lacks leaves no trace: the destination's text and extra data go.
    if (!(m_flags & UGCELL_TEXT)) dst->m_text.Empty();
    if (!(m_flags & UGCELL_EXTRA)) {
        dst->m_extra.reset();
        dst->m_extraSize = 0;
    }
    return 0;
}

int CUGCell::CopyInfoFrom(const CUGCell* src) { return src ? src->CopyInfoTo(this) : 0; }

int CUGCell::AddInfoTo(CUGCell* dst) const {
    // Where both cells have a property the source's value wins; the destination's other properties
    // stay.
    if (dst && dst != this) Transfer(*this, *dst);
    return 0;
}

int CUGCell::AddInfoFrom(const CUGCell* src) { return src ? src->AddInfoTo(this) : 0; }

BOOL CUGCell::HasSameProperties(const CUGCell& b) const {
    const CUGCell& a = *this;
    const DWORD f = a.m_flags;
    // The flags must match exactly, so a property left unset differs from one set to its default
    // value.
    if (f != b.m_flags) return FALSE;
    // The cell text is left out here; IsSameAs adds it.
    if ((f & UGCELL_MASK) && !SameText(a.m_mask, b.m_mask)) return FALSE;
    if ((f & UGCELL_LABEL) && !SameText(a.m_label, b.m_label)) return FALSE;
    if ((f & UGCELL_DATATYPE) && a.m_dataType != b.m_dataType) return FALSE;
    if ((f & UGCELL_PARAM) && a.m_param != b.m_param) return FALSE;
    if ((f & UGCELL_CELLTYPE) && a.m_cellType != b.m_cellType) return FALSE;
    if ((f & UGCELL_CELLTYPESTYLE) && a.m_cellTypeStyle != b.m_cellTypeStyle) return FALSE;
    if ((f & UGCELL_TEXTCOLOR) && a.m_textColor != b.m_textColor) return FALSE;
    if ((f & UGCELL_BACKCOLOR) && a.m_backColor != b.m_backColor) return FALSE;
    if ((f & UGCELL_HTEXTCOLOR) && a.m_hTextColor != b.m_hTextColor) return FALSE;
    if ((f & UGCELL_HBACKCOLOR) && a.m_hBackColor != b.m_hBackColor) return FALSE;
    if ((f & UGCELL_BORDER) && a.m_border != b.m_border) return FALSE;
    // Pen, font, bitmap, format and style are compared as pointers, not by content.
    if ((f & UGCELL_BORDERPEN) && a.m_borderPen != b.m_borderPen) return FALSE;
    if ((f & UGCELL_FONT) && a.m_font != b.m_font) return FALSE;
    if ((f & UGCELL_BITMAP) && a.m_bitmap != b.m_bitmap) return FALSE;
    if ((f & UGCELL_ALIGNMENT) && a.m_alignment != b.m_alignment) return FALSE;
    // Extra memory is compared byte by byte after the sizes match.
    if (f & UGCELL_EXTRA) {
        if (a.m_extraSize != b.m_extraSize) return FALSE;
        if (a.m_extraSize > 0 && std::memcmp(a.m_extra.get(), b.m_extra.get(), static_cast<size_t>(a.m_extraSize)) != 0)
            return FALSE;
    }
    if ((f & UGCELL_JOIN) &&
        (a.m_joinOrigin != b.m_joinOrigin || a.m_joinRow != b.m_joinRow || a.m_joinColumn != b.m_joinColumn))
        return FALSE;
    if ((f & UGCELL_FORMAT) && a.m_format != b.m_format) return FALSE;
    if ((f & UGCELL_STYLE) && a.m_style != b.m_style) return FALSE;
    if ((f & UGCELL_READONLY) && a.m_readOnly != b.m_readOnly) return FALSE;
    if ((f & UGCELL_DECIMALS) && a.m_decimals != b.m_decimals) return FALSE;
    return TRUE;
}

BOOL CUGCell::IsSameAs(const CUGCell& other) const {
    if (!HasSameProperties(other)) return FALSE;
    // Text is compared only when both cells have it flagged; HasSameProperties has already made
    // the flags equal.
    return !(m_flags & UGCELL_TEXT) || SameText(m_text, other.m_text);
}
