/*
 * Keeps icon handles and an image size; Image paints one icon on demand, scaled into a pixmap of
 * the list's size filled with the background colour or transparency.
 */
#include "ImageList.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "Icons.h"

BOOL CImageList::Create(int cx, int cy, UINT, int, int) {
    if (cx <= 0 || cy <= 0) return FALSE;
    m_cx = cx;
    m_cy = cy;
    m_icons.clear();
    return TRUE;
}

int CImageList::Add(HICON hIcon) {
    // Before a successful Create, m_cx is zero and every Add fails.
    if (!hIcon || m_cx <= 0) return -1;
    m_icons.push_back(hIcon);
    return static_cast<int>(m_icons.size()) - 1;
}

COLORREF CImageList::SetBkColor(COLORREF cr) {
    const COLORREF old = m_bk;
    m_bk = cr;
    return old;
}

QPixmap CImageList::Image(int i) const {
    QPixmap out(m_cx > 0 ? m_cx : 1, m_cy > 0 ? m_cy : 1);
    if (m_bk == CLR_NONE)
        out.fill(Qt::transparent);
    else
        out.fill(QColor(GetRValue(m_bk), GetGValue(m_bk), GetBValue(m_bk)));
    // An index out of range gives the bare background.
    if (i >= 0 && i < GetImageCount()) {
        QPainter p(&out);
        IconOf(m_icons[static_cast<size_t>(i)]).paint(&p, out.rect());
    }
    return out;
}
