/*
 * Adds images to combo rows. SetImageList keeps a pointer to the caller's image list and sizes the
 * widget's icons to its images. InsertItem inserts the row's text through CComboBox::InsertString
 * and then sets the row's icon from that list. Rows inserted before a list is set get no image.
 */
#include "ComboBoxEx.h"

#include <QComboBox>
#include <QIcon>
#include <QPixmap>

#include "ImageList.h"
#include "QtText.h"

IMPLEMENT_DYNAMIC(CComboBoxEx, CComboBox)

CImageList* CComboBoxEx::SetImageList(CImageList* pImageList) {
    CImageList* old = m_pImages;
    m_pImages = pImageList;
    if (auto* c = qobject_cast<QComboBox*>(GetWidget()); c && pImageList)
        c->setIconSize(QSize(pImageList->Width(), pImageList->Height()));
    return old;
}

int CComboBoxEx::InsertItem(const COMBOBOXEXITEM* item) {
    auto* c = qobject_cast<QComboBox*>(GetWidget());
    if (!c || !item) return -1;
    const int index =
        InsertString(static_cast<int>(item->iItem), (item->mask & CBEIF_TEXT) ? item->pszText : "");
    if (index < 0) return -1;
    if (m_pImages && (item->mask & (CBEIF_IMAGE | CBEIF_SELECTEDIMAGE))) {
        // The toolkit shows one image per row, in the list and in the closed box alike.
        const int image = (item->mask & CBEIF_IMAGE) ? item->iImage : item->iSelectedImage;
        QIcon icon(m_pImages->Image(image));
        c->setItemIcon(index, icon);
    }
    return index;
}
