/*
 * Gives each drawing object a reference-counted handle. The creating object owns one reference,
 * GdiAddRef and GdiRelease add and drop others, and the handle's data is deleted when the count
 * reaches zero. A handle remembers its owning object, so FromHandle returns that object while it
 * is the owner and otherwise makes a wrapper kept inside the handle. Stock handles are made on
 * first request by GetStockObject and DefaultGuiFont and are skipped by every release, so they
 * last as long as the program.
 */
#include "GdiObject.h"

#include <cstring>

#include "Brush.h"
#include "CString.h"
#include "Codec932.h"
#include "Font.h"
#include "GdiData.h"
#include "Pen.h"
#include "Rgn.h"
#include "SysColors.h"

IMPLEMENT_DYNAMIC(CGdiObject, CObject)

HGDIOBJ__::~HGDIOBJ__() {
    // Clearing the wrapper's pointer first keeps the wrapper's own destructor, run when the member
    // is destroyed, from releasing this handle a second time.
    if (wrapper) wrapper->m_hObject = nullptr;  // the wrapper never held a reference
}

const QFontMetricsF& HGDIOBJ__::Metrics() {
    // The metrics are measured on the first request and kept for later calls.
    if (!metrics) metrics.emplace(font);
    return *metrics;
}

HGDIOBJ GdiAddRef(HGDIOBJ h) {
    if (h) ++h->refs;
    return h;
}

void GdiRelease(HGDIOBJ h) {
    // Stock handles are never counted down; a count reaching zero deletes the handle data, e.g.
    // refs 2 needs two releases.
    if (h && !h->stock && --h->refs == 0) delete h;
}

// ---------------------------------------------------------------------------------------------

CGdiObject::~CGdiObject() { DeleteObject(); }

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    // With the owner cleared, FromHandle on a handle that a device still holds makes a wrapper
    // instead of returning this object.
    if (h->owner == this) h->owner = nullptr;
    GdiRelease(h);
    return TRUE;
}

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
    if (!hObject) return FALSE;
    // The old handle is released first; this object becomes owner only when the handle has no
    // owner yet.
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
    // The stock handle is held without a reference or ownership; since releases skip stock
    // handles, DeleteObject later only forgets it.
    m_hObject = h;
    return TRUE;
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) {
    if (!h) return nullptr;
    if (h->owner) return h->owner;
    // The wrapper's class follows the handle's type; it is made once and the same object is
    // returned on later calls.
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
    // Deleting through the owner also clears the owner's handle; stock handles refuse deletion
    // with FALSE.
    if (hObject->owner) return hObject->owner->DeleteObject();
    GdiRelease(hObject);
    return TRUE;
}

HGDIOBJ NewGdiHandle(CGdiObject* owner, GdiType type) {
    owner->DeleteObject();
    // The new handle starts at one reference, which belongs to owner.
    auto* h = new HGDIOBJ__(type);
    h->owner = owner;
    owner->m_hObject = h;
    return h;
}

// ---------------------------------------------------------------------------------------------
// Stock objects.

HFONT DefaultGuiFont() {
    // Built once, on the first call, and marked stock so that no release ever frees it.
    static HGDIOBJ h = [] {
        auto* f = new HGDIOBJ__(GdiType::Font);
        f->stock = true;
        LOGFONT lf{};
        lf.lfHeight = -12;  // 9 points at 96 dots per inch
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = SHIFTJIS_CHARSET;
        std::strncpy(lf.lfFaceName, CStringFromUtf8("ＭＳ Ｐゴシック").GetString(),
                     LF_FACESIZE - 1);
        f->logFont = lf;
        f->font = FontFromLogFont(lf);
        return f;
    }();
    return h;
}

HGDIOBJ GetStockObject(int nIndex) {
    static HGDIOBJ stock[18] = {};
    // Slots are filled on first request; an index outside 0 to 17 gives null.
    if (nIndex < 0 || nIndex >= 18) return nullptr;
    // Both font indexes return the one default font handle.
    if (nIndex == SYSTEM_FONT || nIndex == DEFAULT_GUI_FONT) return DefaultGuiFont();
    if (stock[nIndex]) return stock[nIndex];
    HGDIOBJ h = nullptr;
    auto brush = [&](COLORREF c, bool hollow) {
        h = new HGDIOBJ__(GdiType::Brush);
        h->brushColor = c;
        h->hollow = hollow;
    };
    auto pen = [&](COLORREF c, int style) {
        h = new HGDIOBJ__(GdiType::Pen);
        h->penColor = c;
        h->penStyle = style;
    };
    switch (nIndex) {
        case WHITE_BRUSH:
            brush(RGB(255, 255, 255), false);
            break;
        case LTGRAY_BRUSH:
            brush(RGB(192, 192, 192), false);
            break;
        case GRAY_BRUSH:
            brush(RGB(128, 128, 128), false);
            break;
        case DKGRAY_BRUSH:
            brush(RGB(64, 64, 64), false);
            break;
        case BLACK_BRUSH:
            brush(RGB(0, 0, 0), false);
            break;
        case NULL_BRUSH:
            brush(0, true);
            break;
        case WHITE_PEN:
            pen(RGB(255, 255, 255), PS_SOLID);
            break;
        case BLACK_PEN:
            pen(RGB(0, 0, 0), PS_SOLID);
            break;
        case NULL_PEN:
            pen(0, PS_NULL);
            break;
        default:
            // Indexes without a case here give null and are not cached, so each request for them
            // tries again.
            return nullptr;
    }
    h->stock = true;
    stock[nIndex] = h;
    return h;
}
