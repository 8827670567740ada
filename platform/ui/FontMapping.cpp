// Fonts: LOGFONT to the toolkit's font, the face-name map, point sizes, and the stock objects.
#include <QFontMetricsF>
#include <cstring>

#include "Codec932.h"
#include "Dc.h"
#include "Font.h"
#include "GdiData.h"
#include "SysColors.h"

namespace {

// One row of the face map: a Windows face name in UTF-8 and the installed family drawn for it.
struct FaceRow {
    const char* windowsUtf8;
    const char* family;
};

// The Windows Japanese faces and the IPA fonts of the same design (fixed or proportional,
// Gothic or Mincho).
constexpr FaceRow kFaces[] = {
    {"ＭＳ ゴシック", "IPAGothic"}, {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"ＭＳ 明朝", "IPAMincho"},
    {"ＭＳ Ｐ明朝", "IPAPMincho"},  {"MS Gothic", "IPAGothic"},        {"MS PGothic", "IPAPGothic"},
    {"MS UI Gothic", "IPAPGothic"}, {"MS Mincho", "IPAMincho"},        {"MS PMincho", "IPAPMincho"},
};

// Pixel size whose ascent plus descent comes closest to a cell height without passing it.
int PixelSizeForCell(QFont font, int cell) {
    font.setPixelSize(cell);
    const QFontMetricsF fm(font);
    const double h = fm.ascent() + fm.descent();
    // The first guess scales the cell by its ratio to the font's height at that size: a 16-pixel
    // cell whose ascent plus descent measures 20 gives 16 * 16 / 20 = 12.8, truncated to 12.
    int px = h > 0 ? static_cast<int>(cell * cell / h) : cell;
    if (px < 1) px = 1;
    // Up to four one-pixel steps down correct what rounding leaves over the cell; the size never
    // goes below 1.
    for (int i = 0; i < 4; ++i) {
        font.setPixelSize(px);
        const QFontMetricsF m(font);
        if (std::lround(m.ascent() + m.descent()) > cell && px > 1)
            --px;
        else
            break;
    }
    return px;
}

}  // namespace

const char* MapFaceName(const char* face932) {
    if (!face932) return "";
    // The face name is held in code page 932 and compared in UTF-8; a name with no row gives
    // nullptr, and FontFromLogFont then uses the face as it is.
    const std::string utf8 = cp932::ToUtf8(face932);
    for (const FaceRow& row : kFaces)
        if (utf8 == row.windowsUtf8) return row.family;
    return nullptr;
}

QFont FontFromLogFont(const LOGFONT& lf) {
    QFont font;
    const char* mapped = MapFaceName(lf.lfFaceName);
    // Family: the mapped IPA family, else the face name converted to UTF-8, else IPAPGothic when
    // the name is empty.
    if (mapped)
        font.setFamily(QString::fromLatin1(mapped));
    else if (lf.lfFaceName[0])
        font.setFamily(QString::fromStdString(cp932::ToUtf8(lf.lfFaceName)));
    else
        font.setFamily(QStringLiteral("IPAPGothic"));
    // A negative height is a character height in pixels and is used directly; a positive one is a
    // cell height and goes through PixelSizeForCell; zero gives 12 pixels.
    if (lf.lfHeight < 0)
        font.setPixelSize(static_cast<int>(-lf.lfHeight));
    else if (lf.lfHeight > 0)
        font.setPixelSize(PixelSizeForCell(font, static_cast<int>(lf.lfHeight)));
    else
        font.setPixelSize(12);
    // A zero weight means normal; other weights are clamped into 100 to 900 and passed to the
    // toolkit as numbers.
    LONG weight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
    if (weight < 100) weight = 100;
    if (weight > 900) weight = 900;
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    // Kerning is turned off for every font made here.
    font.setKerning(false);
    return font;
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC) {
    if (!lpLogFont) return FALSE;
    LOGFONT lf = *lpLogFont;
    // Dots per inch come from the device context when one is given, else from the screen.
    const int dpi = pDC ? pDC->GetDeviceCaps(LOGPIXELSY) : ScreenDpi();
    // lfHeight holds tenths of a point here.
    lf.lfHeight = -std::abs(MulDiv(lf.lfHeight, dpi, 720));
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC) {
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = nPointSize;
    // A null face leaves the name empty; copying at most LF_FACESIZE - 1 bytes keeps the zeroed
    // last byte as the terminator.
    if (lpszFaceName) std::strncpy(lf.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, pDC);
}

// ---------------------------------------------------------------------------------------------

HFONT DefaultGuiFont() {
    // Built once on the first call and marked stock; every later call returns the same object.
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
    // Stock brushes and pens are created on first request and cached per index.
    static HGDIOBJ stock[18] = {};
    if (nIndex < 0 || nIndex >= 18) return nullptr;
    // The system and default GUI font indices both give the one font from DefaultGuiFont.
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
        // An index in range with no case here gives nullptr and is not cached.
        default:
            return nullptr;
    }
    h->stock = true;
    stock[nIndex] = h;
    return h;
}
