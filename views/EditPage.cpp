/*
 * Edits an item's input settings on a page of the item settings sheet. The three choice lists are
 * filled before the base OnInitDialog runs the first data exchange. m_nFilling counts the
 * exchanges that fill controls, so the change handlers ignore notifications the code itself
 * causes. User changes send kMsgItemPropChanged to the parent sheet and, except for the input
 * method, mark the page modified.
 */
#include "EditPage.h"

#include "CalcEditDlg.h"
#include "Codec932.h"
#include "DataExchange.h"
#include "InitFuncDlg.h"
#include "ItemPropSheet.h"
#include "StandardIds.h"
#include "QueltData.h"
#include "HostServices.h"

IMPLEMENT_DYNAMIC(CEditPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CEditPage, CPropertyPage)
ON_BN_CLICKED(244, OnFormulaEditor)
ON_BN_CLICKED(382, OnInitFunction)
ON_CBN_SELCHANGE(210, OnImeChange)
ON_CBN_SELCHANGE(214, OnModifiedChange)
ON_EN_CHANGE(218, OnModifiedChange)
ON_EN_CHANGE(280, OnModifiedChange)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

BOOL CEditPage::OnInitDialog() {
    CItemPropSheet::FillCombo(*this, 210, {"制御しない", "常にON", "常にOFF"});
    CItemPropSheet::FillCombo(*this, 214, {"自動", "単一行", "複数行"});
    CItemPropSheet::FillCombo(*this, 381, {"既定", "次の項目へ", "改行"});
    CPropertyPage::OnInitDialog();
    // A formula is first set through the formula editor.
    if (CWnd* formula = GetDlgItem(218)) formula->EnableWindow(!m_strFormula.IsEmpty());
    return TRUE;
}

void CEditPage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    const bool filling = !pDX->m_bSaveAndValidate;
    if (filling) ++m_nFilling;
    CItemPropSheet::ExchangeChoice(pDX, 210, m_nIme);
    DDX_Text(pDX, 218, m_strFormula);
    CItemPropSheet::ExchangeChoice(pDX, 214, m_nMultiLine);
    DDX_Text(pDX, 280, m_strDefault);
    DDX_Check(pDX, 179, m_nGrouping);
    CItemPropSheet::ExchangeChoice(pDX, 381, m_nEnterMode);
    if (filling) --m_nFilling;
}

void CEditPage::OnFormulaEditor() {
    if (!UpdateData(TRUE)) return;
    CCalcEditDlg dlg(this);
    dlg.m_strFormula = m_strFormula;
    dlg.m_pHeader = m_pData ? &m_pData->m_header : nullptr;
    if (dlg.DoModal() != IDOK) return;
    // Confirmation is asked only when an empty formula first becomes non-empty; cancelling leaves
    // the page as it was.
    if (m_strFormula.IsEmpty() && !dlg.m_strFormula.IsEmpty() &&
        AfxMessageBox(SJ("計算式を設定します。今までにこの項目に入力されていたデータは計算結果に全て置き換わります（元に戻せません）。よろしいですか？"),
                      MB_OKCANCEL) != IDOK)
        return;
    GetParent()->SendMessage(kMsgItemPropChanged, 0, 0);
    m_strFormula = dlg.m_strFormula;
    // Once a formula exists, the formula box is enabled for direct editing.
    if (CWnd* formula = GetDlgItem(218)) formula->EnableWindow(TRUE);
    UpdateData(FALSE);
    SetModified();
}

void CEditPage::OnInitFunction() {
    CInitFuncDlg dlg(this);
    if (dlg.DoModal() != IDOK) return;
    // Reading the controls first keeps the page's other edits when the members are written back
    // below.
    if (!UpdateData(TRUE)) return;
    m_strDefault = dlg.m_strResult;
    SetModified();
    GetParent()->SendMessage(kMsgItemPropChanged, 0, 0);
    UpdateData(FALSE);
}

void CEditPage::OnImeChange() {
    // Changing the input method notifies the sheet but does not mark the page modified.
    if (!m_nFilling) GetParent()->SendMessage(kMsgItemPropChanged, 0, 0);
}

void CEditPage::OnModifiedChange() {
    if (m_nFilling) return;
    SetModified();
    GetParent()->SendMessage(kMsgItemPropChanged, 0, 0);
}

void CEditPage::OnHelp() { CItemPropSheet::ShowHelp(kHelpTopic); }
