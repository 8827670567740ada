/*
 * Reads a picture file with Qt's image reader, applying its orientation, and paints it through the
 * device context's painter, stretched or fitted to the rectangle.
 */
#include "PrintPicture.h"

#include <QImageReader>
#include <QPainter>

#include "Dc.h"
#include "QtText.h"

BOOL CPrintPicture::Load(const CString& path) {
    if (path.IsEmpty()) return FALSE;
    QImageReader reader(ToQString(path));
    reader.setAutoTransform(true);
    m_image = reader.read();
    return m_image.isNull() ? FALSE : TRUE;
}

void CPrintPicture::Draw(CDC* pDC, const CRect& rect, int mode) const {
    QPainter* painter = pDC->GetPainter();
    // Nothing is drawn without a painter, a loaded image or a non-empty rectangle.
    if (!painter || m_image.isNull() || rect.IsRectEmpty()) return;
    QRect target(rect.left, rect.top, rect.Width(), rect.Height());
    if (mode == 1) {
        // The fitted picture keeps the rectangle's top-left corner and is not centred.
        const QSize fitted = m_image.size().scaled(target.size(), Qt::KeepAspectRatio);
        target.setSize(fitted);
    }
    painter->drawImage(target, m_image);
}
