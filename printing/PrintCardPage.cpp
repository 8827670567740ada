/*
 * Binds the card page's controls to the fields shared with the print form dialog; the layout box
 * exchanges a selection index, where -1 means no selection.
 */
#include "PrintCardPage.h"

#include "PrintFormModel.h"

IMPLEMENT_DYNAMIC(CPrintCardPage, TStackedPage)

void CPrintCardPage::DoDataExchange(CDataExchange* pDX) {
    TStackedPage::DoDataExchange(pDX);
    DDX_Check(pDX, kPageBreak, m_fields.pageBreak);
    DDX_CBIndex(pDX, kLayout, m_fields.cardLayout);
    DDX_Check(pDX, kRuleEachCard, m_fields.ruleEachCard);
    DDX_Check(pDX, kItemFrame, m_fields.itemFrame);
}
