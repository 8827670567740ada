#pragma once
// The page "位置" of the CSS rule editor.
#include "StylePositionFields.h"
#include "StylePage.h"

class CStylePositionPage : public CStylePage {
    DECLARE_DYNAMIC(CStylePositionPage)
public:
    CStylePositionPage();
    CStylePositionFields& Fields() { return m_record; }

protected:

private:
    CStylePositionFields m_record;
};
