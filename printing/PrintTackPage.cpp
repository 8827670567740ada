#include "PrintTackPage.h"

#include "LabelDlg.h"
#include "PrintFormDlg.h"
#include "PrintHost.h"
#include "PrintLabelList.h"

IMPLEMENT_DYNAMIC(CPrintTackPage, TStackedPage)

BEGIN_MESSAGE_MAP(CPrintTackPage, TStackedPage)
ON_BN_CLICKED(kDetails, OnDetails)
END_MESSAGE_MAP()

void CPrintTackPage::OnDetails() {
    IPrintHost* host = GetPrintHost();
    CPrintProp* prop = m_owner.GetSelectedSetting();
    if (!host || !prop) return;
    CPrintLabelList& labels = host->LoadLabelDefinitions();
    CLabelDlg dlg(labels, &m_owner);
    dlg.m_nCurrent = prop->TackPrint;
    if (dlg.DoModal() == IDOK) prop->TackPrint = dlg.m_nCurrent;
    // The dialog edits the program's sheets in place: they are kept either way.
    labels.Save();
}
