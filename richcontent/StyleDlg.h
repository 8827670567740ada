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
#include <memory>

#include "CString.h"
#include "CssStyle.h"
#include "Dialog.h"
#include "HtmlCtrl.h"
#include "PropertySheet.h"
#include "StyleBoxPage.h"
#include "StyleColorPage.h"
#include "StyleFontPage.h"
#include "StyleListPage.h"
#include "StylePadPage.h"
#include "StylePositionPage.h"
#include "WinTypes.h"

class QTimer;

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

    // The preview control is made (on first use) and filled.
    void RefreshPreview();
    // The pages store into the rule and the preview shows the sample page; nothing before the
    // preview is made. Reloads of the preview come at most every 100 ms, the last one always
    // showing the latest rule.
    void UpdatePreview();
    // Every page made stores, in the order font, colour, position, border, spacing, list.
    void StoreAllPages();
    // "対象の変更...": the selector dialogs on the parsed target.
    void OnChangeTarget();
    // The page the preview shows for the rule: the inline sample when its first selector is
    // empty, else the rule sample.
    CString BuildSamplePage();
    static CString BuildInlineSample(const CString& declarations);
    // The page in tab order (0 フォント ... 5 リスト他), and the sheet holding them.
    CStylePage* GetPage(int index);
    CPropertySheet& GetSheet() { return m_sheet; }
    BOOL IsPreviewCreated() const { return m_nPreviewCreated != 0; }
    CHtmlCtrl& GetPreview() { return m_preview; }
    // The last page the preview was given (empty before the first).
    const CString& GetShownSample() const { return m_strShownSample; }

    CStyle m_style;
    CString m_strBasePath;
    int m_nInlineMode = 0;
    CString m_strTarget;

    CStyleFontPage m_fontPage;
    CStyleColorPage m_colorPage;
    CStylePositionPage m_positionPage;
    CStyleBoxPage m_boxPage;
    CStylePadPage m_padPage;
    CStyleListPage m_listPage;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnHelpButton();

private:
    void RememberActivePage();
    void ShowSample();

    CHtmlCtrl m_preview;
    int m_nPreviewCreated = 0;
    CPropertySheet m_sheet;
    std::unique_ptr<QTimer> m_reload;
    CString m_strPendingSample;
    CString m_strShownSample;

    DECLARE_MESSAGE_MAP()
};
