#pragma once
// The page "表示" of the CSS rule editor. Only its three buttons update the preview.
#include "StyleColorFields.h"
#include "StylePage.h"

class CStyleColorPage : public CStylePage {
    DECLARE_DYNAMIC(CStyleColorPage)
public:
    CStyleColorPage();
    CStyleColorFields& Fields() { return m_record; }

protected:
    BOOL OnButton(UINT nID) override;

private:
    CStyleColorFields m_record;
};
