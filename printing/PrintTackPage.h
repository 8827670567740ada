#pragma once
// CPrintTackPage: the label form's page of the print form dialog (page 1564): its button opens
// the label sheet dialog for the selected setting's sheet, and the sheets are written to their
// file afterwards, whichever way that dialog ended.
#include "StackedPage.h"

class CPrintFormDlg;

class CPrintTackPage : public TStackedPage {
    DECLARE_DYNAMIC(CPrintTackPage)
public:
    enum : int { kDetails = 177 };

    CPrintTackPage(CPrintFormDlg& owner, CWnd* pParent) : TStackedPage(1564, pParent), m_owner(owner) {}
    void OnDetails();

private:
    CPrintFormDlg& m_owner;

    DECLARE_MESSAGE_MAP()
};
