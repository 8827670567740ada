#pragma once
// Headings (H1 to H6): the level chooses the tag's name; alignment; CLASS (hidden, passed
// through) and STYLE through the CSS rule editor in rule mode.
#include "Collections.h"
#include "TagBaseDlg.h"
#include "TagDialogFields.h"

class CFsizeDlg : public CTagBaseDlg {
public:
    CFsizeDlg();

    HeadingFields m_fields;  // m_fields.level: 0 to 5, set by the caller
    StyleFields m_style;
    // One list of class names per level (the callers give empty ones).
    const CStringArray* m_classNames = nullptr;

    BOOL OnInitDialog() override;
    void LoadAttributes() override;
    void StoreAttributes() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnLevel(UINT nID);
    void OnLevelDoubleClick(UINT nID);
    void OnStyle();

private:
    void FillClassList();

protected:
    DECLARE_MESSAGE_MAP()
};
