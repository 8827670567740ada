#pragma once
// CPrintListPage: the list form's options on the print form dialog (page 1562): ruled lines,
// the outer frame's width, numbering, wrapping and widths that follow the screen.
#include "StackedPage.h"

struct PrintFormFields;

class CPrintListPage : public TStackedPage {
    DECLARE_DYNAMIC(CPrintListPage)
public:
    enum : int { kWrap = 179, kScreenWidths = 180, kNumberMode = 300, kFrameWidth = 151, kRuled = 141 };

    CPrintListPage(PrintFormFields& fields, CWnd* pParent) : TStackedPage(1562, pParent), m_fields(fields) {}
    void DoDataExchange(CDataExchange* pDX) override;

private:
    PrintFormFields& m_fields;
};
