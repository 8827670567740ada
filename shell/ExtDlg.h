#pragma once
// CExtDlg: which file types the program is to open, and with which icon (dialog 205). The
// boxes start unticked and the first icon chosen.
#include "ComboBoxEx.h"
#include "Dialog.h"
#include "ImageList.h"

class CExtDlg : public CDialog {
    DECLARE_DYNAMIC(CExtDlg)
public:
    explicit CExtDlg(CWnd* pParent = nullptr) : CDialog(205, pParent) {}

    int m_nCsv = 0;   // ".csv"
    int m_nQcsv = 0;  // ".qcsv"
    int m_nQcv = 0;   // ".qcv"
    int m_nIcon = 0;  // the row chosen
    CImageList m_images;
    CComboBoxEx m_wndIcons;

    // The program's icon index a row stands for: the rows show icons 2, 3, 207 and 6.
    static int IconIndexOfRow(int row) { return row == 2 ? 4 : row; }

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
