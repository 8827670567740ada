// Text on a device: TextOut, ExtTextOut, extents, metrics and DrawText, over code page 932 bytes.
#include <algorithm>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QRawFont>
#include <QPainter>
#include <cstring>
#include <vector>

#include "Codec932.h"
#include "Dc.h"
#include "Font.h"
#include "DcState.h"
#include "Mbcs.h"
#include "QtText.h"

namespace {
// Screen measurements use key 0. A printer is keyed by its vertical logical DPI, raised to at
// least 1 so it can never share the screen's key; a 600 dpi printer keys 600.
int DeviceKey(const QPaintDevice* printer) { return printer ? std::max(1, printer->logicalDpiY()) : 0; }
}  // namespace

// On the screen the selected QFont is used unchanged. For a printer, a copy with hinting turned
// off is made on the first call, kept in printerFont and returned on every later call.
const QFont& HGDIOBJ__::FontFor(const QPaintDevice* printer) {
    if (!printer) return font;
    if (!printerFont) {
        printerFont = font;
        printerFont->setHintingPreference(QFont::PreferNoHinting);
    }
    return *printerFont;
}

// Keeps one FontDeviceMetrics per device key. The entry is filled only when try_emplace has just
// created it, so each font measures once per device and later calls return the cached values.
FontDeviceMetrics& HGDIOBJ__::IntMetrics(const QPaintDevice* printer) {
    const auto [it, made] = deviceMetrics.try_emplace(DeviceKey(printer));
    FontDeviceMetrics& m = it->second;
    if (!made) return m;
    const QFont& f = FontFor(printer);
    const QFontMetrics fm = printer ? QFontMetrics(f, printer) : QFontMetrics(f);
    m.ascent = fm.ascent();
    m.descent = fm.descent();
    // A negative leading is reported as 0.
    m.leading = fm.leading() > 0 ? fm.leading() : 0;
    // On a printer the average width comes from the fractional advance of 'x', rounded to the
    // nearest pixel (7.6 gives 8), the same rounding Advance uses.
    m.aveWidth = printer ? static_cast<int>(std::lround(QFontMetricsF(f, printer).horizontalAdvance(QLatin1Char('x'))))
                         : fm.horizontalAdvance(QLatin1Char('x'));
    m.maxWidth = fm.maxWidth();
    return m;
}

// Per-character advances are cached inside the device's metrics. The first query for a character
// measures it (rounded on a printer) and stores it, so widths summed over a line stay consistent
// between measuring and placing.
int HGDIOBJ__::Advance(char16_t ch, const QPaintDevice* printer) {
    FontDeviceMetrics& m = IntMetrics(printer);
    auto it = m.advances.find(ch);
    if (it != m.advances.end()) return it->second;
    const QFont& f = FontFor(printer);
    const int w = printer ? static_cast<int>(std::lround(QFontMetricsF(f, printer).horizontalAdvance(QChar(ch))))
                          : QFontMetrics(f).horizontalAdvance(QChar(ch));
    m.advances.emplace(ch, w);
    return w;
}

namespace {

// Decodes one code page 932 character and returns its byte length through len. A code that decodes
// to 0xFFFF is replaced by U+30FB, so undecodable bytes still take a width.
char16_t CharAt(const char* p, int left, int* len) {
    *len = CharLen932(p, left);
    const unsigned code = CharCode932(p, left);
    const char16_t u = cp932::DecodeChar(code);
    return u == 0xFFFF ? char16_t(0x30FB) : u;
}

// A device with no font selected measures and draws in DefaultGuiFont().
HGDIOBJ FontOf(HGDIOBJ h) { return h ? h : DefaultGuiFont(); }

}  // namespace

// Width is the sum of each character's advance plus charExtra. For example, "ab" with advances 7
// and 8 and charExtra 1 gives 7+1+8+1 = 17. A count of zero or less gives 0, because the loop
// never runs.
int CDC::TextWidth(const char* p, int n) const {
    // A line is measured as the device shows it: a cut one with its "…".
    const int shown =
        n > 0 ? static_cast<int>(ShownBytes(std::string_view(p, static_cast<std::size_t>(n)))) : n;
    // For a cut line, the result is the shown prefix plus the two-byte kCutMark, capped at 2^30.
    if (shown < n) {
        const long long cut =
            static_cast<long long>(TextWidth(p, shown)) + TextWidth(kCutMark.data(), 2);
        return static_cast<int>(std::min(cut, 1LL << 30));
    }
    HGDIOBJ f = FontOf(m_state->font);
    const QPaintDevice* device = MeasureDevice();
    const long long extra = m_state->charExtra;
    long long w = 0;
    // Steps by character length, so a double-byte character counts as one advance, not two.
    for (int i = 0; i < n;) {
        int len = 1;
        const char16_t u = CharAt(p + i, n - i, &len);
        w += f->Advance(u, device) + extra;
        i += len;
    }
    // Spacing of any size keeps the width inside int.
    return static_cast<int>(std::clamp(w, -(1LL << 30), 1LL << 30));
}

// Height is ascent plus descent, without leading. A null string is measured as empty.
CSize CDC::GetTextExtent(LPCTSTR s, int n) const {
    HGDIOBJ f = FontOf(m_state->font);
    const FontDeviceMetrics& dm = f->IntMetrics(MeasureDevice());
    if (!s) n = 0;
    return CSize(TextWidth(s, n), dm.ascent + dm.descent);
}

CSize CDC::GetTextExtent(const CString& str) const {
    return GetTextExtent(str.GetString(), str.GetLength());
}

// Fills a TEXTMETRIC from the cached device metrics. The fields with no font source get fixed
// values: the Shift-JIS character set, a 0x20..0xFF range and 96 dpi aspect.
BOOL CDC::GetTextMetrics(LPTEXTMETRIC tm) const {
    if (!tm) return FALSE;
    HGDIOBJ f = FontOf(m_state->font);
    const FontDeviceMetrics& dm = f->IntMetrics(MeasureDevice());
    *tm = TEXTMETRIC{};
    tm->tmAscent = dm.ascent;
    tm->tmDescent = dm.descent;
    tm->tmHeight = dm.ascent + dm.descent;
    // Internal leading is the height above the pixel size. With ascent 14, descent 4 and pixel
    // size 16, height is 18 and internal leading is 2. A font sized in points uses the height as
    // em, so its internal leading is 0.
    const int em = f->font.pixelSize() > 0 ? f->font.pixelSize() : tm->tmHeight;
    tm->tmInternalLeading = tm->tmHeight > em ? tm->tmHeight - em : 0;
    tm->tmExternalLeading = dm.leading;
    tm->tmAveCharWidth = dm.aveWidth;
    tm->tmMaxCharWidth = dm.maxWidth;
    // A weight of 0 in the LOGFONT is reported as FW_NORMAL.
    tm->tmWeight = f->logFont.lfWeight ? f->logFont.lfWeight : FW_NORMAL;
    tm->tmItalic = f->logFont.lfItalic;
    tm->tmUnderlined = f->logFont.lfUnderline;
    tm->tmStruckOut = f->logFont.lfStrikeOut;
    tm->tmCharSet = SHIFTJIS_CHARSET;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
    return TRUE;
}

// Draws one line of text with its top left at (x, y); underline is the byte index of the
// character to underline, or -1.
void CDC::DrawTextLine(int x, int y, const char* p, int n, int underline) {
    // Without a painter nothing is drawn and OnOutput is not called.
    if (!m_painter) return;
    // A line longer than the window system shows is drawn cut, with its "…".
    std::string cut;
    if (n > 0) {
        const std::size_t shown = ShownBytes(std::string_view(p, static_cast<std::size_t>(n)));
        if (shown < static_cast<std::size_t>(n)) {
            cut.assign(p, shown).append(kCutMark);
            p = cut.data();
            n = static_cast<int>(cut.size());
            // An underline index inside the dropped tail is discarded, since its character is no
            // longer shown.
            if (underline >= static_cast<int>(shown)) underline = -1;
        }
    }
    HGDIOBJ f = FontOf(m_state->font);
    const FontDeviceMetrics& dm = f->IntMetrics(MeasureDevice());
    // A face named with '@' at an escapement of 2700 is drawn as a vertical column. That path
    // fills no background and draws no underline.
    if (f->logFont.lfFaceName[0] == '@' && f->logFont.lfEscapement == 2700) {
        DrawVerticalLine(x, y, p, n);
        return;
    }
    const int h = dm.ascent + dm.descent;
    // The opaque background is TextWidth wide, so it includes charExtra. An empty line fills
    // nothing and reports no output.
    if (m_state->bkMode == OPAQUE && n > 0)
        m_painter->fillRect(QRect(x, y, TextWidth(p, n), h), ToQColor(m_state->bkColor));
    if (n <= 0) return;
    // OnOutput receives the line's rectangle and bytes before any glyph is drawn.
    OnOutput(OutputKind::Text, RECT{x, y, x + TextWidth(p, n), y + h}, p, n);
    const QString text = ToQString(CString(p, n));
    // Font and pen change only when they differ from the last text drawn.
    if (m_painterFont != f) {
        m_painter->setFont(f->FontFor(MeasureDevice()));
        m_painterFont = f;
    }
    // The pen is switched to the text color for glyphs and underline. ApplyPen is called once all
    // of them are drawn.
    m_painter->setPen(ToQColor(m_state->textColor));
    const QPaintDevice* device = MeasureDevice();
    if (m_state->charExtra == 0) {
        // A printer sets every character at the whole-pixel advance it measures, as a
        // printer driver does, so that a printed line is exactly as long as measured.
        if (!device || !DrawPlacedGlyphs(f, x, y + dm.ascent, p, n))
            m_painter->drawText(QPoint(x, y + dm.ascent), text);
    } else {
        // Character spacing: every character at its own place, stopping far past any page.
        long long cx = x;
        // Characters left of -2^24 are skipped but still advance cx. Drawing stops once cx passes
        // 2^24, so a huge or negative charExtra cannot overflow the int cast.
        constexpr long long far = 1LL << 24;
        for (int i = 0; i < n && cx <= far;) {
            int len = 1;
            const char16_t u = CharAt(p + i, n - i, &len);
            if (cx >= -far) m_painter->drawText(QPoint(static_cast<int>(cx), y + dm.ascent), QString(QChar(u)));
            cx += f->Advance(u, device) + m_state->charExtra;
            i += len;
        }
    }
    // The underline starts at the width of the bytes before the marked character and spans that
    // one character. It is one pixel high, one pixel below the baseline.
    if (underline >= 0 && underline < n) {
        const int ux = x + TextWidth(p, underline);
        int len = 1;
        CharAt(p + underline, n - underline, &len);
        const int uw = TextWidth(p + underline, len);
        m_painter->fillRect(QRect(ux, y + dm.ascent + 1, uw, 1), ToQColor(m_state->textColor));
    }
    ApplyPen();
}

// Places each glyph at the summed integer advances from Advance, so a printed line has the width
// TextWidth measured. Advances 10 and 11 give positions 0, 10 and 21 from x. Returns false,
// drawing nothing, if the raw font is invalid or the glyph mapping is not one glyph per UTF-16
// unit. The caller then falls back to drawText.
bool CDC::DrawPlacedGlyphs(HGDIOBJ f, int x, int baseline, const char* p, int n) {
    const QPaintDevice* device = MeasureDevice();
    FontDeviceMetrics& m = f->IntMetrics(device);
    // The raw font is built once per device and kept in the device's metrics.
    if (!m.rawFont) m.rawFont = QRawFont::fromFont(f->FontFor(device));
    if (!m.rawFont->isValid()) return false;
    QString text;
    text.reserve(n);
    for (int i = 0; i < n;) {
        int len = 1;
        text += QChar(CharAt(p + i, n - i, &len));
        i += len;
    }
    const QList<quint32> glyphs = m.rawFont->glyphIndexesForString(text);
    if (glyphs.size() != text.size()) return false;
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    long long cx = 0;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        // A character the face lacks: the toolkit's own drawing finds it in another face.
        if (glyphs[i] == 0) return false;
        positions.push_back(QPointF(static_cast<double>(cx), 0));
        cx += f->Advance(text[i].unicode(), device);
    }
    QGlyphRun run;
    run.setRawFont(*m.rawFont);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    // The font's underline and strike-out are carried onto the run.
    run.setUnderline(f->font.underline());
    run.setStrikeOut(f->font.strikeOut());
    m_painter->drawGlyphRun(QPointF(x, baseline), run);
    return true;
}

namespace {
// The tab stop distance of a tabbed text call: the one position given, else 8 average widths.
int TabStopOf(const FontDeviceMetrics& dm, int nTabPositions, const int* tabs) {
    // Only the first tab position is used. A missing or non-positive one falls back to 8 average
    // widths, at least 1 so the modulo below never divides by zero.
    if (nTabPositions > 0 && tabs && tabs[0] > 0) return tabs[0];
    return std::max(1, 8 * dm.aveWidth);
}
}  // namespace

// Runs between tabs are measured with TextWidth. Each tab moves x to the next multiple of the stop
// counted from 0. With stop 32, a first run of width 40 ends at 40 and the tab moves x to 64. A
// tab already at 64 moves x a full stop, to 96.
CSize CDC::GetTabbedTextExtent(LPCTSTR s, int n, int nTabPositions, const int* tabs) const {
    HGDIOBJ f = FontOf(m_state->font);
    const FontDeviceMetrics& dm = f->IntMetrics(MeasureDevice());
    // A null string or negative count is measured as empty.
    if (!s || n < 0) n = 0;
    const int stop = TabStopOf(dm, nTabPositions, tabs);
    int x = 0;
    int runStart = 0;
    for (int i = 0; i < n;) {
        if (s[i] == '\t') {
            x += TextWidth(s + runStart, i - runStart);
            x += stop - x % stop;
            runStart = ++i;
            continue;
        }
        i += CharLen932(s + i, n - i);
    }
    x += TextWidth(s + runStart, n - runStart);
    return CSize(x, dm.ascent + dm.descent);
}

// Draws each run between tabs with DrawTextLine at its place, ignoring textAlign. Tab stops count
// from nTabOrigin. The double modulo keeps the step between 1 and stop even left of the origin:
// with stop 32, origin 10 and pos 5, rel is -5, the remainder is 27, and pos moves to 10. Returns
// the width covered from x and the line height.
CSize CDC::TabbedTextOut(int x, int y, LPCTSTR s, int n, int nTabPositions, const int* tabs,
                         int nTabOrigin) {
    // Nothing is drawn, and the result is the extent of an empty string.
    if (!s || n <= 0) return GetTabbedTextExtent(s, 0, nTabPositions, tabs);
    HGDIOBJ f = FontOf(m_state->font);
    const FontDeviceMetrics& dm = f->IntMetrics(MeasureDevice());
    const int stop = TabStopOf(dm, nTabPositions, tabs);
    int pos = x;
    int runStart = 0;
    // The loop runs to i == n so the last run is drawn too.
    for (int i = 0; i <= n;) {
        if (i == n || s[i] == '\t') {
            DrawTextLine(pos, y, s + runStart, i - runStart, -1);
            pos += TextWidth(s + runStart, i - runStart);
            if (i == n) break;
            const int rel = pos - nTabOrigin;
            pos += stop - ((rel % stop) + stop) % stop;
            runStart = ++i;
            continue;
        }
        i += CharLen932(s + i, n - i);
    }
    return CSize(pos - x, dm.ascent + dm.descent);
}

// A vertical line of an "@" face: the column hangs left of (x, y) and runs down; full-width
// characters stand upright, half-width ones are turned a quarter clockwise.
void CDC::DrawVerticalLine(int x, int y, const char* p, int n) {
    // The column length is the sum of the horizontal advances, and OnOutput gets the column h wide
    // left of x. A single-byte character is rotated about (x, cy) with its baseline ascent away,
    // which puts the glyph between x - h and x.
    if (n <= 0) return;
    HGDIOBJ f = FontOf(m_state->font);
    const FontDeviceMetrics& dm = f->IntMetrics(MeasureDevice());
    const int h = dm.ascent + dm.descent;
    const QPaintDevice* device = MeasureDevice();
    int length = 0;
    for (int i = 0; i < n;) {
        int len = 1;
        length += f->Advance(CharAt(p + i, n - i, &len), device);
        i += len;
    }
    OnOutput(OutputKind::Text, RECT{x - h, y, x, y + length}, p, n);
    if (m_painterFont != f) {
        m_painter->setFont(f->FontFor(MeasureDevice()));
        m_painterFont = f;
    }
    m_painter->setPen(ToQColor(m_state->textColor));
    int cy = y;
    for (int i = 0; i < n;) {
        int len = 1;
        const char16_t u = CharAt(p + i, n - i, &len);
        const QString ch(QChar(static_cast<ushort>(u)));
        if (len == 2) {
            m_painter->drawText(QPoint(x - h, cy + dm.ascent), ch);
        } else {
            m_painter->save();
            m_painter->translate(x, cy);
            m_painter->rotate(90);
            m_painter->drawText(QPoint(0, dm.ascent), ch);
            m_painter->restore();
        }
        cy += f->Advance(u, device);
        i += len;
    }
    ApplyPen();
}

// TA_CENTER and TA_BASELINE are tested as whole values first, because their bits include
// TA_RIGHT's and TA_BOTTOM's. A 50-pixel line centred at x = 100 starts at 75. A null string
// returns FALSE.
BOOL CDC::TextOut(int x, int y, LPCTSTR s, int n) {
    if (!s) return FALSE;
    HGDIOBJ f = FontOf(m_state->font);
    const FontDeviceMetrics& dm = f->IntMetrics(MeasureDevice());
    const UINT align = m_state->textAlign;
    const int w = TextWidth(s, n);
    if ((align & TA_CENTER) == TA_CENTER)
        x -= w / 2;
    else if (align & TA_RIGHT)
        x -= w;
    if ((align & TA_BASELINE) == TA_BASELINE)
        y -= dm.ascent;
    else if (align & TA_BOTTOM)
        y -= dm.ascent + dm.descent;
    DrawTextLine(x, y, s, n, -1);
    return TRUE;
}

BOOL CDC::TextOut(int x, int y, const CString& str) {
    return TextOut(x, y, str.GetString(), str.GetLength());
}

// An ETO_OPAQUE rectangle is filled with the background color. The line itself is then drawn with
// a transparent background so its own fill does not cover the rectangle. The mode is restored
// afterwards. Without a painter the call returns TRUE without drawing.
BOOL CDC::ExtTextOut(int x, int y, UINT opts, LPCRECT r, LPCTSTR s, UINT n, const int*) {
    if (!m_painter) return TRUE;
    if (r && (opts & ETO_OPAQUE))
        m_painter->fillRect(QRect(r->left, r->top, r->right - r->left, r->bottom - r->top),
                            ToQColor(m_state->bkColor));
    const bool clip = r && (opts & ETO_CLIPPED);
    if (clip)
        m_painter->setClipRect(QRect(r->left, r->top, r->right - r->left, r->bottom - r->top),
                               Qt::IntersectClip);
    const int oldMode = m_state->bkMode;
    if (opts & ETO_OPAQUE) m_state->bkMode = TRANSPARENT;  // the rectangle is the background
    if (s && n) TextOut(x, y, s, static_cast<int>(n));
    m_state->bkMode = oldMode;
    if (clip) ApplyClip();  // back to the device's own clipping
    return TRUE;
}

BOOL CDC::ExtTextOut(int x, int y, UINT opts, LPCRECT r, const CString& str, const int* dx) {
    return ExtTextOut(x, y, opts, r, str.GetString(), static_cast<UINT>(str.GetLength()), dx);
}

// ---------------------------------------------------------------------------------------------
// DrawText.

namespace {

// One line of DrawText: a byte range [begin, end) in the text after prefix handling, and its drawn
// width.
struct Line {
    int begin;
    int end;
    int width;
};

// Only a space counts as a blank for word breaks and trimming; a tab does not.
bool IsBlank(char c) { return c == ' '; }

}  // namespace

int CDC::DrawText(const CString& str, LPRECT r, UINT fmt) {
    return DrawText(str.GetString(), str.GetLength(), r, fmt);
}

int CDC::DrawText(LPCTSTR src, int nCount, LPRECT r, UINT fmt) {
    // A null rectangle returns 0 at once. A negative count means the string runs to its
    // terminating zero.
    if (!r) return 0;
    if (!src) src = "";
    if (nCount < 0) nCount = static_cast<int>(std::strlen(src));
    HGDIOBJ f = FontOf(m_state->font);
    const FontDeviceMetrics& dm = f->IntMetrics(MeasureDevice());
    const int lineHeight = dm.ascent + dm.descent + ((fmt & DT_EXTERNALLEADING) ? dm.leading : 0);

    // The '&' prefix: "&&" is one '&', "&x" underlines x.
    std::string text;
    text.reserve(static_cast<size_t>(nCount));
    int underline = -1;
    for (int i = 0; i < nCount;) {
        const int len = CharLen932(src + i, nCount - i);
        // Only a single-byte '&' is a prefix. "&File" becomes "File" with byte 0 underlined. When
        // several prefixes appear, the last one wins. A lone '&' at the end is dropped.
        if (!(fmt & DT_NOPREFIX) && len == 1 && src[i] == '&') {
            if (i + 1 < nCount && src[i + 1] == '&') {
                text += '&';
                i += 2;
                continue;
            }
            if (i + 1 < nCount) underline = static_cast<int>(text.size());
            ++i;
            continue;
        }
        text.append(src + i, static_cast<size_t>(len));
        i += len;
    }
    const char* p = text.data();
    const int n = static_cast<int>(text.size());

    // Tab width is 8 average widths, or with DT_TABSTOP the count in bits 8..15 times the average
    // width. A count of 0 becomes 1 pixel.
    int tabWidth = 8 * (dm.aveWidth > 0 ? dm.aveWidth : 1);
    if (fmt & DT_TABSTOP)
        tabWidth = static_cast<int>((fmt >> 8) & 0xFF) * (dm.aveWidth > 0 ? dm.aveWidth : 1);
    if (tabWidth <= 0) tabWidth = 1;
    const bool expandTabs = (fmt & DT_EXPANDTABS) != 0;
    // Width of the character at i when the line so far is x wide.
    auto charWidth = [&](int i, int len, int x) {
        if (p[i] == '\t') return expandTabs ? tabWidth - x % tabWidth : 0;
        if (p[i] == '\r' || p[i] == '\n') return 0;
        return TextWidth(p + i, len);
    };
    // Width of a line, as it is drawn: its runs between tabs (each as the device shows it) and
    // the tabs' steps.
    auto widthOf = [&](int b, int e) {
        int x = 0, runStart = b;
        for (int i = b; i <= e;) {
            if (i == e || p[i] == '\t' || p[i] == '\r' || p[i] == '\n') {
                x += TextWidth(p + runStart, i - runStart);
                if (i == e) break;
                x += charWidth(i, 1, x);
                runStart = ++i;
                continue;
            }
            i += CharLen932(p + i, e - i);
        }
        return x;
    };

    const bool single = (fmt & DT_SINGLELINE) != 0;
    const bool wrap = (fmt & DT_WORDBREAK) && !single;
    const int maxWidth = r->right - r->left;
    std::vector<Line> lines;
    int pos = 0;
    while (true) {
        // One logical line: up to a line break (none in single-line mode).
        int end = pos;
        // In single-line mode the whole text is one line, and any CR or LF in it only breaks a run
        // at zero width.
        if (single)
            end = n;
        else
            while (end < n && p[end] != '\r' && p[end] != '\n') end += CharLen932(p + end, n - end);
        int start = pos;
        while (true) {
            if (!wrap) {
                lines.push_back({start, end, widthOf(start, end)});
                break;
            }
            // Fills the line greedily. A character that would pass maxWidth stops the line unless
            // it is the first one, so every line holds at least one character. A break is allowed
            // after a space and on either side of a double-byte character.
            int x = 0, i = start, lastBreak = -1;
            while (i < end) {
                const int len = CharLen932(p + i, end - i);
                const int w = charWidth(i, len, x);
                if (x + w > maxWidth && i > start) break;
                x += w;
                i += len;
                const bool dbcs = len == 2;
                const bool nextDbcs = i < end && CharLen932(p + i, end - i) == 2;
                if (IsBlank(p[i - len]) || dbcs || nextDbcs) lastBreak = i;
            }
            if (i >= end) {
                lines.push_back({start, end, widthOf(start, end)});
                break;
            }
            // With maxWidth 50, 10-pixel characters and "abc def", the line stops before 'e'. It
            // is cut after the space, trimmed to "abc" (30 wide), and the next line starts at 'd'.
            int cut = lastBreak > start ? lastBreak : i;
            // Without a break point, DT_EDITCONTROL cuts inside the word at i. Otherwise the line
            // runs through the rest of the single-byte word and its following blanks, past the
            // right edge.
            if (lastBreak <= start && !(fmt & DT_EDITCONTROL)) {
                // A word longer than the line stays whole: the line runs to the word's end.
                cut = i;
                while (cut < end && !IsBlank(p[cut]) && CharLen932(p + cut, end - cut) == 1) ++cut;
                while (cut < end && IsBlank(p[cut])) ++cut;
            }
            int lineEnd = cut;
            while (lineEnd > start && IsBlank(p[lineEnd - 1])) --lineEnd;
            lines.push_back({start, lineEnd, widthOf(start, lineEnd)});
            start = cut;
            while (start < end && IsBlank(p[start])) ++start;
            // Blanks left at the end of a logical line make no extra line.
            if (start >= end) break;
        }
        if (end >= n) break;
        // CR LF counts as one line break.
        pos = end + ((p[end] == '\r' && end + 1 < n && p[end + 1] == '\n') ? 2 : 1);
        // Empty text still yields one empty line, so its total height is lineHeight.
        if (pos >= n) break;  // a final line break adds no line
    }

    int widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    const int total = lineHeight * static_cast<int>(lines.size());
    int top = r->top;
    // Vertical placement applies only in single-line mode. A rectangle from 0 to 40 with
    // lineHeight 18 puts the top at 11.
    if (single && (fmt & DT_VCENTER))
        top = r->top + (r->bottom - r->top - lineHeight) / 2;
    else if (single && (fmt & DT_BOTTOM))
        top = r->bottom - lineHeight;

    // DT_CALCRECT only resizes the rectangle to the widest line and the total height, keeping its
    // top, and returns without drawing.
    if (fmt & DT_CALCRECT) {
        if (fmt & DT_CENTER) {
            const int mid = (r->left + r->right) / 2;
            r->left = mid - widest / 2;
            r->right = r->left + widest;
        } else if (fmt & DT_RIGHT) {
            r->left = r->right - widest;
        } else {
            r->right = r->left + widest;
        }
        r->bottom = r->top + total;
        return total;
    }

    if (m_painter) {
        const bool clip = !(fmt & DT_NOCLIP);
        if (clip)
            m_painter->setClipRect(QRect(r->left, r->top, r->right - r->left, r->bottom - r->top),
                                   Qt::IntersectClip);
        int y = top;
        for (const Line& l : lines) {
            int x = r->left;
            // Centring uses the rectangle width, so a line wider than the rectangle starts left of
            // r->left.
            if (fmt & DT_CENTER)
                x = r->left + (maxWidth - l.width) / 2;
            else if (fmt & DT_RIGHT)
                x = r->right - l.width;
            // Draw runs between tabs, each at its expanded place.
            int runStart = l.begin, runX = x, cx = 0;
            for (int i = l.begin; i <= l.end;) {
                const bool atEnd = i >= l.end;
                const int len = atEnd ? 0 : CharLen932(p + i, l.end - i);
                if (atEnd || p[i] == '\t' || p[i] == '\r' || p[i] == '\n') {
                    const int ul =
                        underline >= runStart && underline < i ? underline - runStart : -1;
                    DrawTextLine(runX, y, p + runStart, i - runStart, ul);
                    if (atEnd) break;
                    cx += TextWidth(p + runStart, i - runStart);
                    cx += charWidth(i, len, cx);
                    runStart = i + len;
                    runX = x + cx;
                }
                i += len;
            }
            y += lineHeight;
        }
        if (clip) ApplyClip();  // back to the device's own clipping
    }
    // A vertically placed single line returns the bottom of its text measured from r->top; the
    // centred example gives 11 + 18 = 29.
    if (single && (fmt & (DT_VCENTER | DT_BOTTOM))) return top - r->top + lineHeight;
    return total;
}

// ---------------------------------------------------------------------------------------------
// Measuring for the card database: widths in the font a stored description names.

int CDC::MeasureTextWidth(LPCTSTR text, int length) {
    // Returns 0 for a null text or a non-positive length.
    return text && length > 0 ? TextWidth(text, length) : 0;
}

// Selects a font built from a stored description and pushes the one it replaces onto
// m_measureFonts. Each push must be undone by PopMeasureFont, in reverse order.
void CDC::PushMeasureFont(const FontDescription& font) {
    LOGFONT lf{};
    lf.lfHeight = font.height;
    lf.lfWeight = font.weight;
    lf.lfItalic = font.italic;
    lf.lfUnderline = font.underline;
    lf.lfCharSet = font.charSet;
    // At most LF_FACESIZE - 1 bytes are copied into the zeroed LOGFONT, so the face name stays
    // terminated.
    std::strncpy(lf.lfFaceName, font.faceName.GetString(), LF_FACESIZE - 1);
    auto* h = new HGDIOBJ__(GdiType::Font);
    h->logFont = lf;
    h->font = FontFromLogFont(lf);
    // The replaced font gets a reference before SelectObject swaps it out, so it survives until it
    // is popped.
    m_measureFonts.push_back(GdiAddRef(m_state->font));
    SelectObject(static_cast<HGDIOBJ>(h));
    GdiRelease(h);  // the device's selection holds it now
}

// Reselects the most recently pushed font and drops the reference Push took. With an empty stack
// it does nothing.
void CDC::PopMeasureFont() {
    if (m_measureFonts.empty()) return;
    HGDIOBJ previous = m_measureFonts.back();
    m_measureFonts.pop_back();
    SelectObject(previous);
    GdiRelease(previous);
}
