#pragma once
// CCrossCompileDlg: the choices of a cross tabulation (dialog 1546): the row and column key
// items with their key lengths, the value item or the count, the totals, the percentages (one
// of the two at most) and whether cells without cards show 0. The five boxes are the profile's
// CrossCompile values, written back at OK.
#include "CrossTabulation.h"
#include "Dialog.h"

class CItemCard;

class CCrossCompileDlg : public CDialog {
    DECLARE_DYNAMIC(CCrossCompileDlg)
public:
    enum {
        IDD = 1546,
        kRowItem = 1100,
        kRowLength = 1101,
        kColumnItem = 1102,
        kColumnLength = 1103,
        kValueItem = 1104,
        kTotalRow = 1105,
        kTotalColumn = 1106,
        kPercentOfColumn = 1107,
        kPercentOfRow = 1108,
        kZero = 1109,
    };

    explicit CCrossCompileDlg(const CItemCard& header, CWnd* pParent = nullptr)
        : CDialog(IDD, pParent), m_header(header) {}

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnPercentOfColumn();
    void OnPercentOfRow();

    // The choices, once OK has ended the dialog.
    CCrossTabulation m_crossTabulation;

private:
    const CItemCard& m_header;

    DECLARE_MESSAGE_MAP()
};
