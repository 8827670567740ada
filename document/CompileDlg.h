#pragma once
// CCompileDlg: the choices of an aggregation (dialog 154): the key item, the value items, the
// key length and whether ratios and averages are shown. OK needs a key item and a result within
// the item limit; it writes System\CompilePer.
#include "Aggregation.h"
#include "Dialog.h"

class CItemCard;

class CCompileDlg : public CDialog {
    DECLARE_DYNAMIC(CCompileDlg)
public:
    enum { IDD = 154, kKeyList = 1000, kValueList = 1001, kKeyLength = 1002, kRatios = 1003, kAverages = 1004 };

    // The key list starts at the item current in the active view (none for -1).
    CCompileDlg(const CItemCard& header, int currentItem, CWnd* pParent = nullptr)
        : CDialog(IDD, pParent), m_header(header), m_nCurrentItem(currentItem) {}

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The choices, once OK has ended the dialog.
    CAggregation m_aggregation;

private:
    const CItemCard& m_header;
    int m_nCurrentItem;
};
