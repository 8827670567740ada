/*
 * Implements CDC on top of a QPainter. Each CDC keeps a State (reference-counted pen, brush and
 * font handles, colours, modes, origins, clip and current position), and ApplyPen, ApplyBrush and
 * ApplyClip copy it into the painter whenever it changes. SaveDC and RestoreDC keep whole copies
 * of that State on a stack. Begin and End attach and release a painter that is either owned or
 * borrowed. A printer's painter is parked in m_docPainter while no page is open, and every drawing
 * method returns early when m_painter is null, so such output is dropped. The clip is stored in
 * device pixels, already moved by the viewport-minus-window offset.
 */
#include "Dc.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPrinter>

#include "Brush.h"
#include "DcState.h"
#include "Font.h"
#include "Pen.h"
#include "Rgn.h"
#include "SysColors.h"

IMPLEMENT_DYNAMIC(CDC, CObject)

CDC::State::State()
    : pen(GdiAddRef(GetStockObject(BLACK_PEN))),
      brush(GdiAddRef(GetStockObject(WHITE_BRUSH))),
      font(GdiAddRef(DefaultGuiFont())) {}

// Each handle gets its own reference, so the copy and the original release independently; SaveDC's
// copies in m_saved depend on this.
CDC::State::State(const State& o)
    : pen(GdiAddRef(o.pen)),
      brush(GdiAddRef(o.brush)),
      font(GdiAddRef(o.font)),
      textColor(o.textColor),
      bkColor(o.bkColor),
      bkMode(o.bkMode),
      textAlign(o.textAlign),
      charExtra(o.charExtra),
      rop2(o.rop2),
      org(o.org),
      windowOrg(o.windowOrg),
      clip(o.clip),
      pos(o.pos) {}

CDC::State& CDC::State::operator=(const State& o) {
    if (this == &o) return *this;
    // New references are taken before the old ones are released, so a handle shared by both states
    // never drops to zero in between.
    GdiAddRef(o.pen);
    GdiAddRef(o.brush);
    GdiAddRef(o.font);
    GdiRelease(pen);
    GdiRelease(brush);
    GdiRelease(font);
    pen = o.pen;
    brush = o.brush;
    font = o.font;
    textColor = o.textColor;
    bkColor = o.bkColor;
    bkMode = o.bkMode;
    textAlign = o.textAlign;
    charExtra = o.charExtra;
    rop2 = o.rop2;
    org = o.org;
    windowOrg = o.windowOrg;
    clip = o.clip;
    pos = o.pos;
    return *this;
}

CDC::State::~State() {
    GdiRelease(pen);
    GdiRelease(brush);
    GdiRelease(font);
}

// The handle is the object's own address, so FromHandle just casts it back.
CDC::CDC() : m_hDC(reinterpret_cast<HDC>(this)), m_state(std::make_unique<State>()) {}

CDC::CDC(QPaintDevice* device) : CDC() { Begin(device); }

CDC::~CDC() {
    // End deletes an owned painter first; the loop then releases the fonts of pushes that were
    // never popped.
    End();
    for (HGDIOBJ h : m_measureFonts) GdiRelease(h);
}

// Any previous drawing is ended first. With neither a device nor a borrowed painter, m_painter
// stays null and the object only measures and tracks state. A borrowed painter is never deleted by
// End.
void CDC::Begin(QPaintDevice* device, QPainter* borrowed) {
    End();
    m_device = device;
    if (borrowed) {
        m_painter = borrowed;
        m_ownsPainter = false;
    } else if (device) {
        m_painter = new QPainter(device);
        m_ownsPainter = true;
    }
    // The painter's font is marked unknown, since a new or borrowed painter may hold any font.
    m_painterFont = nullptr;
    if (m_painter) {
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::TextAntialiasing, true);
    }
    // A QPrinter device turns printing on; AttachPrinterDevice sets it for other devices.
    m_printing = dynamic_cast<QPrinter*>(device) != nullptr;
    ApplyPen();
    ApplyBrush();
}

void CDC::End() {
    // While a page is closed the painter sits in m_docPainter; swapping it back lets an owned
    // document painter be deleted too.
    if (!m_painter) std::swap(m_painter, m_docPainter);
    if (m_ownsPainter) delete m_painter;
    m_painter = nullptr;
    m_docPainter = nullptr;
    m_ownsPainter = false;
}

// ---------------------------------------------------------------------------------------------
// State.

int CDC::SaveDC() {
    // The copy adds references to the pen, brush and font; the returned level is 1-based, so the
    // first save returns 1.
    m_saved.push_back(*m_state);
    return static_cast<int>(m_saved.size());
}

BOOL CDC::RestoreDC(int nSavedDC) {
    const int n = static_cast<int>(m_saved.size());
    // Negative levels count from the top: with 3 saved, -1 gives 3 and -3 gives 1. Restoring level
    // k also drops k and every level above it, so with 3 saved, RestoreDC(2) takes m_saved[1] and
    // leaves one saved state.
    if (nSavedDC < 0) nSavedDC = n + 1 + nSavedDC;
    if (nSavedDC < 1 || nSavedDC > n) return FALSE;
    *m_state = m_saved[nSavedDC - 1];
    m_saved.resize(nSavedDC - 1);
    // The restored pen, brush and clip must reach the painter, and its font no longer matches the
    // state.
    ApplyPen();
    ApplyBrush();
    ApplyClip();
    m_painterFont = nullptr;
    return TRUE;
}

HGDIOBJ CDC::SelectObject(HGDIOBJ h) {
    // A null handle selects nothing. A region sets the clip instead of filling a slot and returns
    // the SIMPLEREGION code cast to a handle.
    if (!h) return nullptr;
    HGDIOBJ* slot = nullptr;
    switch (h->type) {
        case GdiType::Pen:
            slot = &m_state->pen;
            break;
        case GdiType::Brush:
            slot = &m_state->brush;
            break;
        case GdiType::Font:
            slot = &m_state->font;
            break;
        case GdiType::Region: {
            CRgn* rgn = static_cast<CRgn*>(CGdiObject::FromHandle(h));
            SelectClipRgn(rgn);
            return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(SIMPLEREGION));
        }
        default:
            return nullptr;
    }
    HGDIOBJ old = *slot;
    *slot = GdiAddRef(h);
    // The previous object lives on through its owner (or as a stock object).
    GdiRelease(old);
    // Only pens and brushes are pushed to the painter here; a selected font is only recorded in
    // the state.
    if (h->type == GdiType::Pen) ApplyPen();
    if (h->type == GdiType::Brush) ApplyBrush();
    return old;
}

// The typed overloads turn the returned previous handle back into its object; a null argument
// gives null.
CPen* CDC::SelectObject(CPen* pPen) {
    return pPen ? static_cast<CPen*>(CGdiObject::FromHandle(SelectObject(pPen->m_hObject)))
                : nullptr;
}
CBrush* CDC::SelectObject(CBrush* pBrush) {
    return pBrush ? static_cast<CBrush*>(CGdiObject::FromHandle(SelectObject(pBrush->m_hObject)))
                  : nullptr;
}
CFont* CDC::SelectObject(CFont* pFont) {
    return pFont ? static_cast<CFont*>(CGdiObject::FromHandle(SelectObject(pFont->m_hObject)))
                 : nullptr;
}
CGdiObject* CDC::SelectStockObject(int nIndex) {
    return CGdiObject::FromHandle(SelectObject(GetStockObject(nIndex)));
}
CFont* CDC::GetCurrentFont() const {
    return static_cast<CFont*>(CGdiObject::FromHandle(m_state->font));
}
CPen* CDC::GetCurrentPen() const {
    return static_cast<CPen*>(CGdiObject::FromHandle(m_state->pen));
}
CBrush* CDC::GetCurrentBrush() const {
    return static_cast<CBrush*>(CGdiObject::FromHandle(m_state->brush));
}
HFONT CDC::CurrentFontHandle() const { return m_state->font; }

COLORREF CDC::SetTextColor(COLORREF c) { return std::exchange(m_state->textColor, c); }
COLORREF CDC::GetTextColor() const { return m_state->textColor; }
COLORREF CDC::SetBkColor(COLORREF c) { return std::exchange(m_state->bkColor, c); }
COLORREF CDC::GetBkColor() const { return m_state->bkColor; }
int CDC::SetBkMode(int m) { return std::exchange(m_state->bkMode, m); }
int CDC::GetBkMode() const { return m_state->bkMode; }
UINT CDC::SetTextAlign(UINT f) { return std::exchange(m_state->textAlign, f); }
UINT CDC::GetTextAlign() const { return m_state->textAlign; }
int CDC::SetTextCharacterExtra(int extra) { return std::exchange(m_state->charExtra, extra); }
int CDC::GetTextCharacterExtra() const { return m_state->charExtra; }
// Only MM_TEXT exists: the argument is ignored, and the returned previous mode is always MM_TEXT.
int CDC::SetMapMode(int) { return MM_TEXT; }

// The raster operation becomes the painter's composition mode inside ApplyPen, so the pen is
// applied again.
int CDC::SetROP2(int nDrawMode) {
    const int old = std::exchange(m_state->rop2, nDrawMode);
    ApplyPen();
    return old;
}

// A new origin changes the painter transform and the clip's painter coordinates, so both are
// rebuilt.
CPoint CDC::SetViewportOrg(int x, int y) {
    const QPoint old = m_state->org;
    m_state->org = QPoint(x, y);
    ApplyClip();
    return CPoint(old.x(), old.y());
}
CPoint CDC::GetViewportOrg() const { return CPoint(m_state->org.x(), m_state->org.y()); }
CPoint CDC::OffsetViewportOrg(int dx, int dy) {
    return SetViewportOrg(m_state->org.x() + dx, m_state->org.y() + dy);
}
CPoint CDC::SetWindowOrg(int x, int y) {
    const QPoint old = m_state->windowOrg;
    m_state->windowOrg = QPoint(x, y);
    ApplyClip();
    return CPoint(old.x(), old.y());
}
CPoint CDC::GetWindowOrg() const { return CPoint(m_state->windowOrg.x(), m_state->windowOrg.y()); }

namespace {
// The device position of logical (0,0). With viewport origin (10,0) and window origin (0,5) the
// offset is (10,-5), so logical (0,5) lands on device (10,0).
QPoint Offset(const CDC::State& s) { return s.org - s.windowOrg; }
}  // namespace

void CDC::ApplyPen() {
    if (!m_painter) return;
    HGDIOBJ h = m_state->pen;
    // A null handle or a PS_NULL pen draws no outline.
    if (!h || h->penStyle == PS_NULL) {
        m_painter->setPen(Qt::NoPen);
    } else {
        QPen pen(ToQColor(h->penColor));
        // Widths of 0 or 1 become Qt's cosmetic width 0, one pixel wide whatever the transform,
        // including the preview scale.
        pen.setWidth(h->penWidth <= 1 ? 0 : h->penWidth);
        switch (h->penStyle) {
            case PS_DASH:
                pen.setStyle(Qt::DashLine);
                break;
            case PS_DOT:
                pen.setStyle(Qt::DotLine);
                break;
            case PS_DASHDOT:
                pen.setStyle(Qt::DashDotLine);
                break;
            case PS_DASHDOTDOT:
                pen.setStyle(Qt::DashDotDotLine);
                break;
            default:
                pen.setStyle(Qt::SolidLine);
                break;
        }
        m_painter->setPen(pen);
    }
    // Only R2_NOT and R2_XORPEN have their own composition modes; every other mode draws normally.
    switch (m_state->rop2) {
        case R2_NOT:
            m_painter->setCompositionMode(QPainter::RasterOp_NotDestination);
            break;
        case R2_XORPEN:
            m_painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            break;
        default:
            m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
            break;
    }
}

namespace {
QBrush ToQBrush(HGDIOBJ h) {
    // A null or hollow brush fills nothing; an unknown hatch value falls back to a solid fill.
    if (!h || h->hollow) return Qt::NoBrush;
    Qt::BrushStyle style = Qt::SolidPattern;
    switch (h->hatch) {
        case HS_HORIZONTAL:
            style = Qt::HorPattern;
            break;
        case HS_VERTICAL:
            style = Qt::VerPattern;
            break;
        case HS_FDIAGONAL:
            style = Qt::FDiagPattern;
            break;
        case HS_BDIAGONAL:
            style = Qt::BDiagPattern;
            break;
        case HS_CROSS:
            style = Qt::CrossPattern;
            break;
        case HS_DIAGCROSS:
            style = Qt::DiagCrossPattern;
            break;
        default:
            break;
    }
    return QBrush(ToQColor(h->brushColor), style);
}
}  // namespace

void CDC::ApplyBrush() {
    if (m_painter) m_painter->setBrush(ToQBrush(m_state->brush));
}

// The transform puts the preview's origin and scale first, then the logical offset. The clip is
// kept in device pixels, so it is moved by -off into painter coordinates: with off (10,0), a clip
// at device x 10..20 becomes painter x 0..10, which the transform maps back to 10..20.
void CDC::ApplyClip() {
    if (!m_painter) return;
    const QPoint off = Offset(*m_state);
    m_painter->resetTransform();
    if (m_outputScale != 1.0 || !m_outputOrigin.isNull()) {
        m_painter->translate(m_outputOrigin);
        m_painter->scale(m_outputScale, m_outputScale);
    }
    m_painter->translate(off);
    if (m_state->clip)
        m_painter->setClipRegion(m_state->clip->translated(-off));
    else
        m_painter->setClipping(false);
}

// ---------------------------------------------------------------------------------------------
// Clipping.

namespace {
// Right and bottom are exclusive: (2,3,7,9) becomes QRect(2,3,5,6).
QRect ToQRect(int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); }
}  // namespace

int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) {
    // The logical rectangle is moved into device pixels; without a clip yet, it becomes the clip
    // itself.
    const QRegion r(ToQRect(x1, y1, x2, y2).translated(Offset(*m_state)));
    m_state->clip = m_state->clip ? m_state->clip->intersected(r) : r;
    ApplyClip();
    return m_state->clip->isEmpty() ? NULLREGION : SIMPLEREGION;
}
int CDC::IntersectClipRect(LPCRECT r) {
    return IntersectClipRect(r->left, r->top, r->right, r->bottom);
}

int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) {
    // Without a clip, the base is the whole device, or a very large square when there is no
    // device. Any non-empty result reports COMPLEXREGION.
    QRegion base = m_state->clip ? *m_state->clip : QRegion(-100000, -100000, 200000, 200000);
    if (!m_state->clip && m_device) base = QRegion(0, 0, m_device->width(), m_device->height());
    m_state->clip = base.subtracted(QRegion(ToQRect(x1, y1, x2, y2).translated(Offset(*m_state))));
    ApplyClip();
    return m_state->clip->isEmpty() ? NULLREGION : COMPLEXREGION;
}
int CDC::ExcludeClipRect(LPCRECT r) {
    return ExcludeClipRect(r->left, r->top, r->right, r->bottom);
}

int CDC::SelectClipRgn(CRgn* pRgn) {
    // A null region or handle removes clipping. A region's coordinates are stored as they are,
    // without the offset the rectangle calls add.
    if (!pRgn || !pRgn->m_hObject)
        m_state->clip.reset();
    else
        m_state->clip = pRgn->m_hObject->region;
    ApplyClip();
    return SIMPLEREGION;
}

// The box comes from the clip, else the device, else is empty, and is moved back into logical
// coordinates.
int CDC::GetClipBox(LPRECT lpRect) const {
    QRect b;
    if (m_state->clip)
        b = m_state->clip->boundingRect();
    else if (m_device)
        b = QRect(0, 0, m_device->width(), m_device->height());
    else
        b = QRect(0, 0, 0, 0);
    b.translate(-Offset(*m_state));
    *lpRect = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    return b.isEmpty() ? NULLREGION : SIMPLEREGION;
}

// An empty rectangle is never visible; with no clip and no device, everything else counts as
// visible.
BOOL CDC::RectVisible(LPCRECT r) const {
    const QRect q = ToQRect(r->left, r->top, r->right, r->bottom).translated(Offset(*m_state));
    if (q.isEmpty()) return FALSE;
    if (m_state->clip) return m_state->clip->intersects(q);
    if (m_device) return QRect(0, 0, m_device->width(), m_device->height()).intersects(q);
    return TRUE;
}

BOOL CDC::PtVisible(int x, int y) const {
    // A point is tested as the one-pixel rectangle that holds it.
    const RECT r{x, y, x + 1, y + 1};
    return RectVisible(&r);
}

int CDC::GetDeviceCaps(int nIndex) const {
    // Printers report their own resolution, other devices ScreenDpi. Sizes in millimetres are
    // pixels * 25.4 / dpi: 1920 pixels at 96 dpi gives MulDiv(1920, 254, 960) = 508.
    const bool printer = m_device && m_printing;
    // Divisions below never see a zero resolution.
    const int dpiX = std::max(1, printer ? m_device->logicalDpiX() : ScreenDpi());
    const int dpiY = std::max(1, printer ? m_device->logicalDpiY() : ScreenDpi());
    const int w = m_device ? m_device->width() : GetSystemMetrics(SM_CXSCREEN);
    const int h = m_device ? m_device->height() : GetSystemMetrics(SM_CYSCREEN);
    // Paper values count only for a printer with a positive paper size; otherwise the physical
    // size is the device size and the offset is 0.
    const bool paper = printer && m_paper.cx > 0 && m_paper.cy > 0;
    switch (nIndex) {
        case LOGPIXELSX:
            return dpiX;
        case LOGPIXELSY:
            return dpiY;
        case HORZRES:
            return w;
        case VERTRES:
            return h;
        case PHYSICALWIDTH:
            return paper ? m_paper.cx : w;
        case PHYSICALHEIGHT:
            return paper ? m_paper.cy : h;
        case PHYSICALOFFSETX:
            return paper ? m_paperOffset.x : 0;
        case PHYSICALOFFSETY:
            return paper ? m_paperOffset.y : 0;
        case HORZSIZE:
            return MulDiv(w, 254, dpiX * 10);
        case VERTSIZE:
            return MulDiv(h, 254, dpiY * 10);
        case BITSPIXEL:
            return 32;
        default:
            return 0;
    }
}

// Devices that do not print refuse documents with -1; subclasses override these.
int CDC::StartDoc(LPCTSTR) { return -1; }
int CDC::StartPage() { return -1; }
int CDC::EndPage() { return -1; }
int CDC::EndDoc() { return -1; }
int CDC::AbortDoc() { return -1; }

// Does nothing here; a recording subclass overrides it.
void CDC::OnOutput(OutputKind, const RECT&, const char*, int) {}

// Opening does nothing if a painter is already active. The parked painter gets the state again
// because SelectObject and the origin calls made while the page was closed did not reach it.
// Closing parks the painter, so drawing calls see null and drop their output.
void CDC::SetPageOpen(bool open) {
    if (open) {
        if (m_painter) return;
        m_painter = m_docPainter;
        m_docPainter = nullptr;
        m_painterFont = nullptr;
        if (!m_painter) return;
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::TextAntialiasing, true);
        ApplyPen();
        ApplyBrush();
        ApplyClip();
    } else if (m_painter) {
        m_docPainter = m_painter;
        m_painter = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Shapes.

void CDC::FillRect(LPCRECT r, CBrush* pBrush) { FillRect(r, pBrush ? pBrush->m_hObject : nullptr); }

void CDC::FillRect(LPCRECT r, HBRUSH hBrush) {
    // A null or hollow brush draws nothing.
    if (!m_painter || !hBrush || hBrush->hollow) return;
    m_painter->fillRect(ToQRect(r->left, r->top, r->right, r->bottom), ToQBrush(hBrush));
}

void CDC::FillSolidRect(LPCRECT r, COLORREF clr) {
    // The background colour changes even when there is no painter.
    SetBkColor(clr);
    if (m_painter)
        m_painter->fillRect(ToQRect(r->left, r->top, r->right, r->bottom), ToQColor(clr));
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
    const RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, clr);
}

// Four one-pixel strips inside the rectangle: for (0,0,4,3) they are row y=0, row y=2, column x=0
// and column x=3.
void CDC::FrameRect(LPCRECT r, CBrush* pBrush) {
    if (!m_painter || !pBrush || !pBrush->m_hObject || r->right <= r->left || r->bottom <= r->top)
        return;
    const QBrush b = ToQBrush(pBrush->m_hObject);
    const int w = r->right - r->left, h = r->bottom - r->top;
    m_painter->fillRect(QRect(r->left, r->top, w, 1), b);
    m_painter->fillRect(QRect(r->left, r->bottom - 1, w, 1), b);
    m_painter->fillRect(QRect(r->left, r->top, 1, h), b);
    m_painter->fillRect(QRect(r->right - 1, r->top, 1, h), b);
}

// Top-left colour: the top row and left column without their last pixel. Bottom-right colour: the
// full right column and bottom row. With cx=4, the top row covers x 0..2 and x=3 takes the right
// colour.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF tl, COLORREF br) {
    if (!m_painter) return;
    m_painter->fillRect(QRect(x, y, cx - 1, 1), ToQColor(tl));
    m_painter->fillRect(QRect(x, y, 1, cy - 1), ToQColor(tl));
    m_painter->fillRect(QRect(x + cx - 1, y, 1, cy), ToQColor(br));
    m_painter->fillRect(QRect(x, y + cy - 1, cx, 1), ToQColor(br));
}

void CDC::Draw3dRect(LPCRECT r, COLORREF tl, COLORREF br) {
    Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, tl, br);
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) {
    // Right and bottom are exclusive, and an empty rectangle draws nothing.
    if (!m_painter || x2 <= x1 || y2 <= y1) return FALSE;
    const bool hasPen = m_state->pen && m_state->pen->penStyle != PS_NULL;
    OnOutput(OutputKind::Rectangle, RECT{x1, y1, x2, y2}, nullptr, 0);
    if (m_state->brush && !m_state->brush->hollow) {
        const QRect inner =
            hasPen ? QRect(x1, y1, x2 - x1, y2 - y1) : QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
        m_painter->fillRect(inner, ToQBrush(m_state->brush));
    }
    if (hasPen) {
        m_painter->save();
        m_painter->setBrush(Qt::NoBrush);
        // The outline is given one pixel less each way because Qt's drawRect with a pen covers one
        // pixel beyond the width and height.
        m_painter->drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
        m_painter->restore();
        m_painterFont = nullptr;
    }
    return TRUE;
}
BOOL CDC::Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) {
    if (!m_painter) return FALSE;
    // The painter's current pen and brush are used, with the same one-pixel shrink as Rectangle.
    m_painter->drawEllipse(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
    return TRUE;
}
BOOL CDC::Ellipse(LPCRECT r) { return Ellipse(r->left, r->top, r->right, r->bottom); }

BOOL CDC::Polygon(const POINT* pts, int n) {
    // At least two points are needed.
    if (!m_painter || n < 2) return FALSE;
    QPolygon poly;
    for (int i = 0; i < n; ++i) poly << QPoint(pts[i].x, pts[i].y);
    m_painter->drawPolygon(poly);
    return TRUE;
}

BOOL CDC::Polyline(const POINT* pts, int n) {
    if (n < 1) return FALSE;
    // Each segment goes through LineTo, so the last point is left undrawn and becomes the current
    // position.
    MoveTo(pts[0].x, pts[0].y);
    for (int i = 1; i < n; ++i) LineTo(pts[i].x, pts[i].y);
    return TRUE;
}

CPoint CDC::MoveTo(int x, int y) {
    const QPoint old = m_state->pos;
    m_state->pos = QPoint(x, y);
    return CPoint(old.x(), old.y());
}

CPoint CDC::GetCurrentPosition() const { return CPoint(m_state->pos.x(), m_state->pos.y()); }

BOOL CDC::LineTo(int x, int y) {
    const QPoint from = m_state->pos;
    m_state->pos = QPoint(x, y);
    // The position moves even when nothing is drawn.
    if (!m_painter || !m_state->pen || m_state->pen->penStyle == PS_NULL) return TRUE;
    const int dx = x - from.x(), dy = y - from.y();
    if (dx == 0 && dy == 0) return TRUE;
    // The end point is not drawn: step back one pixel along the line.
    const int steps = std::max(std::abs(dx), std::abs(dy));
    // From (0,0) to (4,2): steps = 4, and last = (4*3/4, 2*3/4) = (3,1) with integer division,
    // which truncates toward zero for negative directions too.
    const QPoint last(from.x() + dx * (steps - 1) / steps, from.y() + dy * (steps - 1) / steps);
    OnOutput(OutputKind::Line, RECT{from.x(), from.y(), x, y}, nullptr, 0);
    // Wider pens are drawn all the way to the end point.
    if (m_state->pen->penWidth <= 1)
        m_painter->drawLine(from, last);
    else
        m_painter->drawLine(from, QPoint(x, y));
    return TRUE;
}

void CDC::DrawFocusRect(LPCRECT r) {
    if (!m_painter || r->right <= r->left || r->bottom <= r->top) return;
    m_painter->save();
    m_painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const QColor white(255, 255, 255);
    // Every other pixel along the frame, starting at the top left corner.
    for (int x = r->left; x < r->right; x += 2) {
        m_painter->fillRect(QRect(x, r->top, 1, 1), white);
        // For a one-pixel-high rectangle the bottom row is the top row; drawing it twice would
        // cancel, hence this check.
        if (r->bottom - 1 > r->top) m_painter->fillRect(QRect(x, r->bottom - 1, 1, 1), white);
    }
    // The columns start at top + 2 and stop before the bottom row, so the corner pixels set above
    // are not inverted again.
    for (int y = r->top + 2; y < r->bottom - 1; y += 2) {
        m_painter->fillRect(QRect(r->left, y, 1, 1), white);
        if (r->right - 1 > r->left) m_painter->fillRect(QRect(r->right - 1, y, 1, 1), white);
    }
    m_painter->restore();
    m_painterFont = nullptr;
}

void CDC::InvertRect(LPCRECT r) {
    PatBlt(r->left, r->top, r->right - r->left, r->bottom - r->top, DSTINVERT);
}

// DSTINVERT inverts the area and PATINVERT XORs it with the brush; any other raster code plainly
// fills with the current brush.
BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD dwRop) {
    if (!m_painter) return FALSE;
    m_painter->save();
    if (dwRop == DSTINVERT) {
        m_painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        m_painter->fillRect(QRect(x, y, w, h), QColor(255, 255, 255));
    } else if (dwRop == PATINVERT) {
        m_painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        m_painter->fillRect(QRect(x, y, w, h), ToQBrush(m_state->brush));
    } else {
        m_painter->fillRect(QRect(x, y, w, h), ToQBrush(m_state->brush));
    }
    m_painter->restore();
    m_painterFont = nullptr;
    return TRUE;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF c) {
    // The requested colour is returned as the colour set.
    if (m_painter) m_painter->fillRect(QRect(x, y, 1, 1), ToQColor(c));
    return c;
}

COLORREF CDC::GetPixel(int x, int y) const {
    // Only image devices can be read. The point is moved by the offset, and -1 (every bit set) is
    // returned for other devices and for points outside the image.
    auto* image = dynamic_cast<QImage*>(m_device);
    if (!image) return static_cast<COLORREF>(-1);
    const QPoint p = QPoint(x, y) + Offset(*m_state);
    if (!image->rect().contains(p)) return static_cast<COLORREF>(-1);
    return FromQColor(image->pixelColor(p));
}

BOOL CDC::DrawPixels32(const std::uint32_t* pixels, int width, int height, LPCRECT r) {
    if (!m_painter || !pixels || width <= 0 || height <= 0 || !r || r->right <= r->left ||
        r->bottom <= r->top)
        return FALSE;
    // The QImage uses the caller's buffer directly, four bytes per pixel per row, so the pixels
    // must stay valid during the draw.
    const QImage image(reinterpret_cast<const uchar*>(pixels), width, height, width * 4,
                       QImage::Format_ARGB32);
    const bool smooth = m_painter->testRenderHint(QPainter::SmoothPixmapTransform);
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    m_painter->drawImage(ToQRect(r->left, r->top, r->right, r->bottom), image);
    // The caller's smoothing setting is put back.
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    return TRUE;
}

BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* pSrcDC, int xSrc, int ySrc, DWORD) {
    if (!m_painter || !pSrcDC) return FALSE;
    // The source must draw on an image; its point is moved by the source's own offset. The
    // rectangle is copied at the same size, and the raster code is ignored.
    auto* image = dynamic_cast<QImage*>(pSrcDC->m_device);
    if (!image) return FALSE;
    const QPoint s = QPoint(xSrc, ySrc) + Offset(*pSrcDC->m_state);
    m_painter->drawImage(QRect(x, y, w, h), *image, QRect(s.x(), s.y(), w, h));
    return TRUE;
}
