#pragma once
// The page "間隔" of the CSS rule editor.
#include "StylePadFields.h"
#include "StylePage.h"

class CStylePadPage : public CStylePage {
    DECLARE_DYNAMIC(CStylePadPage)
public:
    CStylePadPage();
    CStylePadFields& Fields() { return m_record; }

protected:

private:
    CStylePadFields m_record;
};
