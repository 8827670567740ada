/*
 * Moves list form options between page 1562's controls and the shared fields; the frame width is
 * checked to lie within 1 to 100.
 */
#include "PrintListPage.h"

#include "PrintFormModel.h"

IMPLEMENT_DYNAMIC(CPrintListPage, TStackedPage)

void CPrintListPage::DoDataExchange(CDataExchange* pDX) {
    TStackedPage::DoDataExchange(pDX);
    DDX_Check(pDX, kWrap, m_fields.wrap);
    DDX_Check(pDX, kScreenWidths, m_fields.screenWidths);
    DDX_CBIndex(pDX, kNumberMode, m_fields.numberMode);
    DDX_Text(pDX, kFrameWidth, m_fields.sotowaku);
    DDV_MinMaxInt(pDX, m_fields.sotowaku, 1, 100);
    DDX_Radio(pDX, kRuled, m_fields.keisen);
}
