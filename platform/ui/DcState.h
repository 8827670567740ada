#pragma once
// The selected objects and modes of a device, saved and restored as a whole.
#include <QRegion>
#include <optional>

#include "Dc.h"
#include "GdiData.h"

struct CDC::State {
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ font = nullptr;
    COLORREF textColor = 0;
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int charExtra = 0;  // extra pixels after every character
    int rop2 = R2_COPYPEN;
    QPoint org;  // viewport origin: logical (0, 0) sits here on the device
    QPoint windowOrg;
    std::optional<QRegion> clip;  // device coordinates; none: the whole device
    QPoint pos;                   // current position for LineTo

    State();
    State(const State& o);
    State& operator=(const State& o);
    ~State();
};

inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }
