// CFont: LOGFONT to the toolkit's font, the face-name map, point sizes.
#include <QFontMetricsF>
#include <cstring>

#include "Codec932.h"
#include "Dc.h"
#include "Font.h"
#include "GdiData.h"
#include "SysColors.h"

namespace {

// Pairs a Windows face name, written as UTF-8, with the font family used in its place.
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
    // Measuring once at the cell size gives this face's ratio of line height to pixel size.
    font.setPixelSize(cell);
    const QFontMetricsF fm(font);
    const double h = fm.ascent() + fm.descent();
    // The cell is scaled by cell over height: a cell of 16 whose ascent plus descent is 18.4 gives
    // 16*16/18.4 = 13.9, truncated to 13.
    int px = h > 0 ? static_cast<int>(cell * cell / h) : cell;
    if (px < 1) px = 1;
    // At most four further steps, one pixel each, are taken while the rounded height still exceeds
    // the cell; px never goes below 1.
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

// The code page 932 name is converted to UTF-8 before comparing; an unlisted face gives nullptr,
// while a null pointer gives an empty string.
const char* MapFaceName(const char* face932) {
    if (!face932) return "";
    const std::string utf8 = cp932::ToUtf8(face932);
    for (const FaceRow& row : kFaces)
        if (utf8 == row.windowsUtf8) return row.family;
    return nullptr;
}

QFont FontFromLogFont(const LOGFONT& lf) {
    QFont font;
    // An "@" face is the same face written vertically.
    const char* face = lf.lfFaceName[0] == '@' ? lf.lfFaceName + 1 : lf.lfFaceName;
    const char* mapped = MapFaceName(face);
    // An unlisted face is used by its own converted name, and an empty one falls back to
    // IPAPGothic.
    if (mapped)
        font.setFamily(QString::fromLatin1(mapped));
    else if (face[0])
        font.setFamily(QString::fromStdString(cp932::ToUtf8(face)));
    else
        font.setFamily(QStringLiteral("IPAPGothic"));
    // A negative lfHeight is the character height in pixels, used as given. A positive one is a
    // cell height fitted by PixelSizeForCell, and zero gets 12 pixels.
    if (lf.lfHeight < 0)
        font.setPixelSize(static_cast<int>(-lf.lfHeight));
    else if (lf.lfHeight > 0)
        font.setPixelSize(PixelSizeForCell(font, static_cast<int>(lf.lfHeight)));
    else
        font.setPixelSize(12);
    // Zero means normal weight, and other values are clamped to the range 100 to 900 that
    // QFont::Weight spans.
    LONG weight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
    if (weight < 100) weight = 100;
    if (weight > 900) weight = 900;
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    font.setKerning(false);
    return font;
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC) {
    if (!lpLogFont) return FALSE;
    LOGFONT lf = *lpLogFont;
    // Without a device context, the screen's vertical dpi is used.
    const int dpi = pDC ? pDC->GetDeviceCaps(LOGPIXELSY) : ScreenDpi();
    // lfHeight holds tenths of a point here.
    lf.lfHeight = -std::abs(MulDiv(lf.lfHeight, dpi, 720));
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC) {
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    // The size stays in tenths of a point here; CreatePointFontIndirect converts it.
    lf.lfHeight = nPointSize;
    // At most LF_FACESIZE-1 bytes go into the zeroed structure, so a cut name is still terminated.
    if (lpszFaceName) std::strncpy(lf.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, pDC);
}

IMPLEMENT_DYNAMIC(CFont, CGdiObject)

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) {
    if (!lpLogFont) return FALSE;
    // The handle keeps both the LOGFONT, for GetLogFont, and the toolkit font built from it.
    HGDIOBJ h = NewGdiHandle(this, GdiType::Font);
    h->logFont = *lpLogFont;
    // The copy is terminated because a caller's face name may fill the whole array.
    h->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    h->font = FontFromLogFont(h->logFont);
    return TRUE;
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                       BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                       BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily,
                       LPCTSTR lpszFacename) {
    // FontFromLogFont reads neither the width, escapement, orientation, character set, precision,
    // quality nor pitch, so these are only kept for GetLogFont.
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
    // Returns 0 when no font was created or no buffer is given, and otherwise returns the size of
    // the copied LOGFONT.
    if (!m_hObject || !pLogFont) return 0;
    *pLogFont = m_hObject->logFont;
    return static_cast<int>(sizeof(LOGFONT));
}
