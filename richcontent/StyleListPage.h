#pragma once
// The page "リスト他" of the CSS rule editor.
#include "StyleListFields.h"
#include "StylePage.h"

class CStyleListPage : public CStylePage {
    DECLARE_DYNAMIC(CStyleListPage)
public:
    CStyleListPage();
    CStyleListFields& Fields() { return m_record; }

protected:
    BOOL OnButton(UINT nID) override;

private:
    CStyleListFields m_record;
};
