#pragma once
// The data behind a drawing object's handle. Handles are counted references: a device that has
// an object selected keeps it alive until it selects another.
#include <QFont>
#include <QFontMetricsF>
#include <QRegion>
#include <memory>
#include <optional>
#include <unordered_map>

#include "GdiObject.h"
#include "WinGdi.h"

enum class GdiType { Pen, Brush, Font, Region, Bitmap };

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
    std::unordered_map<char16_t, int> advances;  // whole-pixel advance of each character
    int ascent = -1;
    int descent = 0;
    int leading = 0;
    int aveWidth = 0;
    int maxWidth = 0;
    // Regions.
    QRegion region;

    explicit HGDIOBJ__(GdiType t) : type(t) {}
    ~HGDIOBJ__();
    const QFontMetricsF& Metrics();
    // Integer metrics as a device reports them (computed once per font).
    void EnsureIntMetrics();
    int Advance(char16_t ch);
};

HGDIOBJ GdiAddRef(HGDIOBJ h);
// A new handle of the type, owned by the object (its old handle released first).
HGDIOBJ NewGdiHandle(CGdiObject* owner, GdiType type);
void GdiRelease(HGDIOBJ h);
// The stock objects of GetStockObject, created on first use and never freed.
HGDIOBJ GetStockObject(int nIndex);
// The font windows and devices start with: "ＭＳ Ｐゴシック", 9 points.
HFONT DefaultGuiFont();
