#pragma once
// The page "フォント" of the CSS rule editor, with its point list and the font family picker.
#include "StyleFontFields.h"
#include "StylePage.h"

class CStyleFontPage : public CStylePage {
    DECLARE_DYNAMIC(CStyleFontPage)
public:
    CStyleFontPage();
    CStyleFontFields& Fields() { return m_record; }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    void OnInitPage() override;
    BOOL OnButton(UINT nID) override;

private:
    CStyleFontFields m_record;
};
