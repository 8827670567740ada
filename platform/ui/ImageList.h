#pragma once
// CImageList: small images of one size, made from icons; with a background colour the icons'
// transparent parts show that colour.
#include <vector>

#include "WinGdi.h"
#include "WinUser.h"

class QPixmap;

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR32 = 0x0020;
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;

class CImageList {
public:
    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    // The icon's index, or -1.
    int Add(HICON hIcon);
    COLORREF SetBkColor(COLORREF cr);
    COLORREF GetBkColor() const { return m_bk; }
    int GetImageCount() const { return static_cast<int>(m_icons.size()); }

    // Layer internals: image i, as large as the list's images, on its background.
    QPixmap Image(int i) const;
    int Width() const { return m_cx; }
    int Height() const { return m_cy; }

private:
    int m_cx = 0;
    int m_cy = 0;
    COLORREF m_bk = CLR_NONE;
    std::vector<HICON> m_icons;
};
