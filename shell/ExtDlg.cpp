/*
 * Exchanges the three file-type ticks and the chosen icon row with the dialog, and at set-up fills
 * the icon box with four 32-pixel program icons, one per row, each row showing the image of its
 * own index.
 */
#include "ExtDlg.h"

#include "Codec932.h"
#include "Icons.h"

IMPLEMENT_DYNAMIC(CExtDlg, CDialog)

void CExtDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 318, m_wndIcons);
    DDX_Check(pDX, 180, m_nCsv);
    DDX_Check(pDX, 179, m_nQcsv);
    DDX_Check(pDX, 181, m_nQcv);
    // The index is read back only on save: the box has no rows until OnInitDialog inserts them,
    // and OnInitDialog then selects m_nIcon itself.
    if (pDX->m_bSaveAndValidate) DDX_CBIndex(pDX, 318, m_nIcon);
}

BOOL CExtDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_images.Create(32, 32, ILC_COLOR32 | ILC_MASK, 4, 1);
    m_images.SetBkColor(RGB(255, 255, 255));
    for (UINT id : {2u, 3u, 207u, 6u}) m_images.Add(LoadProgramIcon(id));
    m_wndIcons.SetImageList(&m_images);
    for (int row = 0; row < 4; ++row) {
        CString text;
        text.Format(static_cast<LPCTSTR>(SJ("アイコン %02d")), row);
        COMBOBOXEXITEM item{};
        item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
        item.iItem = row;
        item.pszText = text.GetBuffer(0);
        item.iImage = row;
        item.iSelectedImage = row;
        m_wndIcons.InsertItem(&item);
        text.ReleaseBuffer();
    }
    m_wndIcons.SetCurSel(m_nIcon);
    return TRUE;
}
