#pragma once
// CStyleDlg: the CSS rule editor "スタイル". It edits one rule (CStyle) on six property pages
// beside a read-only preview of a sample page with the rule applied. Rule mode edits a style
// sheet's rule with its selectors ("スタイル対象:" and "対象の変更..."); inline mode edits the
// declarations of one tag's STYLE attribute (the target shows "インライン", disabled).
//
// Use: construct, fill the rule (SetRuleText / m_style for rule mode, SetDeclarationText for
// inline mode, which also wants SetInlineMode(TRUE)), set the base path, DoModal; after IDOK read
// GetDeclarationText (inline) or GetRuleText / m_style (rule). After Cancel the caller's data is
// untouched: the dialog only changes its own rule.
#include "CString.h"
#include "CssStyle.h"
#include "Dialog.h"
#include "WinTypes.h"

class CStyleDlg : public CDialog {
    DECLARE_DYNAMIC(CStyleDlg)
public:
    explicit CStyleDlg(CWnd* pParent = nullptr);
    ~CStyleDlg() override;

    // Inline mode (1) or rule mode (0, the default).
    void SetInlineMode(BOOL inlineMode) { m_nInlineMode = inlineMode ? 1 : 0; }
    BOOL IsInlineMode() const { return m_nInlineMode != 0; }
    // The full path of the card file the content belongs to: the preview's base address and the
    // start of relative image addresses; may be empty.
    void SetBasePath(const CString& path) { m_strBasePath = path; }
    const CString& GetBasePath() const { return m_strBasePath; }

    // Inline mode: the STYLE attribute's text in (parsed into declarations) and out (the
    // declarations only).
    void SetDeclarationText(const CString& text) { m_style.SetDeclarationText(text); }
    CString GetDeclarationText() { return m_style.ToText(TRUE, FALSE); }
    // Rule mode: a whole rule's text in ("selectors { declarations }") and out, laid out.
    void SetRuleText(const CString& text);
    CString GetRuleText() { return m_style.ToText(FALSE, TRUE); }
    void SetRule(const CStyle& rule) { m_style.Assign(rule); }
    CStyle& GetRule() { return m_style; }
    // The target text ("スタイル対象:") as it stood when the dialog closed.
    const CString& GetTargetText() const { return m_strTarget; }

    INT_PTR DoModal() override;

    CStyle m_style;
    CString m_strBasePath;
    int m_nInlineMode = 0;
    CString m_strTarget;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnHelpButton();

    DECLARE_MESSAGE_MAP()
};
