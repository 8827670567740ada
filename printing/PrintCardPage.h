#pragma once
// CPrintCardPage: the card form's options on the print form dialog (page 1563): the layout the
// cards print in ("箇条書き", "現在のものを使用" or one of the file's layouts), a page per card,
// a rule after each card and a frame around each item.
#include "StackedPage.h"

struct PrintFormFields;

class CPrintCardPage : public TStackedPage {
    DECLARE_DYNAMIC(CPrintCardPage)
public:
    enum : int { kPageBreak = 181, kLayout = 369, kRuleEachCard = 182, kItemFrame = 183 };

    CPrintCardPage(PrintFormFields& fields, CWnd* pParent) : TStackedPage(1563, pParent), m_fields(fields) {}
    void DoDataExchange(CDataExchange* pDX) override;

private:
    PrintFormFields& m_fields;
};
