#pragma once
// A tag dialog with the CLASS field and the STYLE button, which edits the tag's inline style in
// the CSS rule editor.
#include "Collections.h"
#include "TagBaseDlg.h"
#include "TagDialogFields.h"

class CTagBaseStyleDlg : public CTagBaseDlg {
    DECLARE_DYNAMIC(CTagBaseStyleDlg)
public:
    CTagBaseStyleDlg(UINT nIDTemplate, CWnd* pParent) : CTagBaseDlg(nIDTemplate, pParent) {}

    StyleFields m_style;
    // Names offered in the CLASS list (the callers give none, so the class name is typed).
    CStringArray m_classNames;

    BOOL OnInitDialog() override;
    void LoadAttributes() override { m_style.Load(m_tag); }
    void StoreAttributes() override { m_style.Store(m_tag); }
    void DoDataExchange(CDataExchange* pDX) override;
    void OnStyle();

protected:
    DECLARE_MESSAGE_MAP()
};
