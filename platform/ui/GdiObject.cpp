#include "GdiObject.h"

#include <cstring>

#include "Brush.h"
#include "Codec932.h"
#include "Font.h"
#include "GdiData.h"
#include "Pen.h"
#include "Rgn.h"
#include "SysColors.h"

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

HGDIOBJ__::~HGDIOBJ__() {
    if (wrapper) wrapper->m_hObject = nullptr;  // the wrapper never held a reference
}

const QFontMetricsF& HGDIOBJ__::Metrics() {
    if (!metrics) metrics.emplace(font);
    return *metrics;
}

HGDIOBJ GdiAddRef(HGDIOBJ h) {
    if (h) ++h->refs;
    return h;
}

void GdiRelease(HGDIOBJ h) {
    if (h && !h->stock && --h->refs == 0) delete h;
}

// ---------------------------------------------------------------------------------------------

CGdiObject::~CGdiObject() { DeleteObject(); }

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    if (h->owner == this) h->owner = nullptr;
    GdiRelease(h);
    return TRUE;
}

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
    if (!hObject) return FALSE;
    DeleteObject();
    m_hObject = GdiAddRef(hObject);
    if (!hObject->owner) hObject->owner = this;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    if (h && h->owner == this) h->owner = nullptr;
    if (h && !h->stock) --h->refs;  // the caller takes over our reference
    return h;
}

BOOL CGdiObject::CreateStockObject(int nIndex) {
    HGDIOBJ h = GetStockObject(nIndex);
    if (!h) return FALSE;
    DeleteObject();
    m_hObject = h;
    return TRUE;
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) {
    if (!h) return nullptr;
    if (h->owner) return h->owner;
    if (!h->wrapper) {
        switch (h->type) {
            case GdiType::Pen:
                h->wrapper = std::make_unique<CPen>();
                break;
            case GdiType::Brush:
                h->wrapper = std::make_unique<CBrush>();
                break;
            case GdiType::Font:
                h->wrapper = std::make_unique<CFont>();
                break;
            case GdiType::Region:
                h->wrapper = std::make_unique<CRgn>();
                break;
            default:
                h->wrapper = std::make_unique<CGdiObject>();
                break;
        }
        // The wrapper refers to the handle without owning a reference of its own.
        h->wrapper->m_hObject = h;
    }
    return h->wrapper.get();
}

BOOL DeleteObject(HGDIOBJ hObject) {
    if (!hObject || hObject->stock) return FALSE;
    if (hObject->owner) return hObject->owner->DeleteObject();
    GdiRelease(hObject);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------

namespace {
HGDIOBJ NewHandle(CGdiObject* owner, GdiType type) {
    owner->DeleteObject();
    auto* h = new HGDIOBJ__(type);
    h->owner = owner;
    owner->m_hObject = h;
    return h;
}
}  // namespace

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
    HGDIOBJ h = NewHandle(this, GdiType::Pen);
    h->penStyle = nPenStyle;
    h->penWidth = nWidth;
    h->penColor = crColor;
    return TRUE;
}

CBrush::CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
CBrush::CBrush(int nIndex, COLORREF crColor) { CreateHatchBrush(nIndex, crColor); }

BOOL CBrush::CreateSolidBrush(COLORREF crColor) {
    HGDIOBJ h = NewHandle(this, GdiType::Brush);
    h->brushColor = crColor;
    return TRUE;
}

BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor) {
    HGDIOBJ h = NewHandle(this, GdiType::Brush);
    h->brushColor = crColor;
    h->hatch = nIndex;
    return TRUE;
}

BOOL CBrush::CreateSysColorBrush(int nIndex) { return CreateSolidBrush(GetSysColor(nIndex)); }

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) {
    HGDIOBJ h = NewHandle(this, GdiType::Region);
    h->region = QRegion(x1, y1, x2 - x1, y2 - y1);
    return TRUE;
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT r) {
    return CreateRectRgn(r->left, r->top, r->right, r->bottom);
}

int CRgn::GetRgnBox(LPRECT r) const {
    if (!m_hObject) return RGN_ERROR;
    const QRect b = m_hObject->region.boundingRect();
    *r = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    if (m_hObject->region.isEmpty()) return NULLREGION;
    return m_hObject->region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL CRgn::PtInRegion(int x, int y) const {
    return m_hObject && m_hObject->region.contains(QPoint(x, y));
}

// ---------------------------------------------------------------------------------------------
// Fonts.

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) {
    if (!lpLogFont) return FALSE;
    HGDIOBJ h = NewHandle(this, GdiType::Font);
    h->logFont = *lpLogFont;
    h->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    h->font = FontFromLogFont(h->logFont);
    return TRUE;
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                       BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                       BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily,
                       LPCTSTR lpszFacename) {
    LOGFONT lf{};
    lf.lfHeight = nHeight;
    lf.lfWidth = nWidth;
    lf.lfEscapement = nEscapement;
    lf.lfOrientation = nOrientation;
    lf.lfWeight = nWeight;
    lf.lfItalic = bItalic;
    lf.lfUnderline = bUnderline;
    lf.lfStrikeOut = cStrikeOut;
    lf.lfCharSet = nCharSet;
    lf.lfOutPrecision = nOutPrecision;
    lf.lfClipPrecision = nClipPrecision;
    lf.lfQuality = nQuality;
    lf.lfPitchAndFamily = nPitchAndFamily;
    if (lpszFacename) std::strncpy(lf.lfFaceName, lpszFacename, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* pLogFont) const {
    if (!m_hObject || !pLogFont) return 0;
    *pLogFont = m_hObject->logFont;
    return static_cast<int>(sizeof(LOGFONT));
}
