#pragma once
// The data behind a drawing object's handle. Handles are counted references: a device that has
// an object selected keeps it alive until it selects another.
#include <QFont>
#include <QFontMetricsF>
#include <QRawFont>
#include <QRegion>

class QPaintDevice;
#include <memory>
#include <optional>
#include <unordered_map>

#include "GdiObject.h"
#include "WinGdi.h"

enum class GdiType { Pen, Brush, Font, Region, Bitmap };

// A font's metrics in whole pixels as one device reports them: on the screen hinted, as shown;
// on a printer from the unhinted outlines at the printer's resolution, where every character is
// then set at its measured advance.
struct FontDeviceMetrics {
    int ascent = 0;
    int descent = 0;
    int leading = 0;
    int aveWidth = 0;
    int maxWidth = 0;
    std::unordered_map<char16_t, int> advances;
    std::optional<QRawFont> rawFont;  // a printer's glyphs
};

struct HGDIOBJ__ {
    GdiType type;
    int refs = 1;
    bool stock = false;
    CGdiObject* owner = nullptr;          // the object that created the handle
    std::unique_ptr<CGdiObject> wrapper;  // FromHandle's object once the owner is gone
    // Pens.
    int penStyle = PS_SOLID;
    int penWidth = 1;
    COLORREF penColor = 0;
    // Brushes.
    bool hollow = false;
    COLORREF brushColor = 0;
    int hatch = -1;
    // Fonts.
    LOGFONT logFont{};
    QFont font;
    std::optional<QFontMetricsF> metrics;
    // Measures as each kind of device reports them: the screen (key 0) and printers (keyed by
    // their resolution).
    std::unordered_map<int, FontDeviceMetrics> deviceMetrics;
    std::optional<QFont> printerFont;
    // Regions.
    QRegion region;

    explicit HGDIOBJ__(GdiType t) : type(t) {}
    ~HGDIOBJ__();
    const QFontMetricsF& Metrics();
    // The font as it is drawn on the screen (no device) or on a printer: unhinted there.
    const QFont& FontFor(const QPaintDevice* printer);
    // The metrics a device reports (computed once per font and device resolution).
    FontDeviceMetrics& IntMetrics(const QPaintDevice* printer);
    int Advance(char16_t ch, const QPaintDevice* printer);
};

HGDIOBJ GdiAddRef(HGDIOBJ h);
// A new handle of the type, owned by the object (its old handle released first).
HGDIOBJ NewGdiHandle(CGdiObject* owner, GdiType type);
void GdiRelease(HGDIOBJ h);
// The stock objects of GetStockObject, created on first use and never freed.
HGDIOBJ GetStockObject(int nIndex);
// The font windows and devices start with: "ＭＳ Ｐゴシック", 9 points.
HFONT DefaultGuiFont();
