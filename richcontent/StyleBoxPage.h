#pragma once
// The page "ボックス" of the CSS rule editor: the whole border on the page, each side in the border side dialog.
#include "StyleBoxFields.h"
#include "StylePage.h"

class CStyleBoxPage : public CStylePage {
    DECLARE_DYNAMIC(CStyleBoxPage)
public:
    CStyleBoxPage();
    CStyleBoxFields& Fields() { return m_record; }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    void OnInitPage() override;
    BOOL OnButton(UINT nID) override;

private:
    CStyleBoxFields m_record;
};
