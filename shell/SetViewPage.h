#pragma once
// CSetViewPage: the options' view page (dialog 139): the first view of a file, the list's
// automatic widths, the card form's layout and borders, the calculated items' digit grouping
// and blanks, and the sizes of preview and HTML items without a size of their own.
#include "DependentFieldsPage.h"

class CSetViewPage : public CDependentFieldsPage {
    DECLARE_DYNAMIC(CSetViewPage)
public:
    CSetViewPage() : CDependentFieldsPage(139) {}

    int m_nCard = 0;           // View\Card
    int m_nListAutoWidth = 1;  // System\ListAutoWidth
    int m_nListAutoWidthCell = 3000;
    int m_nItemPosMode = 0;  // View\ItemPosMode
    int m_nMaxTate = 8;      // View\MaxTate, 1 to 100
    int m_nNoEnterSingle = 0;
    int m_nEditEdge = 1;
    int m_nCalcComma = 0;
    int m_nCalcNull = 0;
    int m_nPreviewWidth = 300;
    int m_nPreviewHeight = 300;
    int m_nHtmlWidth = 500;
    int m_nHtmlHeight = 300;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // The cell count counts only for "セルが指定数以下の時のみ".
    void OnListWidthChange() { FollowChoice(); }
    void OnHelp();

protected:
    void FollowChoice() override { EnableForSecondEntry(333, 334); }

    DECLARE_MESSAGE_MAP()
};
