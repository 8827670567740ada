#pragma once
// CPrintPicture: a picture file printed into an image cell: loaded by path, measured, drawn
// into a rectangle (mode 1 keeps its proportions, else it fills the rectangle).
#include <QImage>

#include "CString.h"
#include "Geometry.h"

class CDC;

class CPrintPicture {
public:
    // FALSE when the file is missing or no reader knows it.
    BOOL Load(const CString& path);
    CSize GetSize() const { return CSize(m_image.width(), m_image.height()); }
    void Draw(CDC* pDC, const CRect& rect, int mode) const;

private:
    QImage m_image;
};
