/*
 * Declares the control-backed edit target. Most interface methods pass straight to the wrapped
 * control, while the element methods work through handles kept in a map. The control is held by
 * reference, so it must outlive the target.
 */
#pragma once
// The HTML item editor control as the target of the HTML edit commands.
#include <map>

#include "HtmlCtrl.h"
#include "HtmlEditTarget.h"

// An attribute value as markup gives it, with its character entities (&amp; &quot; &lt; &gt;
// &#39;) replaced by the characters they stand for.
CString DecodeAttributeText(const CString& text);

// Serves one control. Entries are added to the element map but never removed, so every handle it
// hands out stays usable for the life of the target.
class CHtmlCtrlEditTarget : public IHtmlEditTarget {
public:
    explicit CHtmlCtrlEditTarget(CHtmlCtrl& ctrl) : m_ctrl(ctrl) {}

    std::vector<HtmlElementInfo> SelectionChain() override;
    bool FindElement(LPCTSTR name, HtmlElementInfo& found) override;
    bool FindChild(int handle, LPCTSTR name, HtmlElementInfo& found) override;
    CString GetOuterHtml(int handle) override;
    void SetOuterHtml(int handle, const CString& html) override;
    void ReplaceAttributes(int handle, const CHtmlElement& before, const CHtmlElement& after) override;
    void SetInlineStyle(int handle, const CString& css) override;
    CString GetSelectionText() override { return m_ctrl.GetSelectionText(); }
    CString GetSelectionHtml() override { return m_ctrl.GetSelectionHtml(); }
    CString GetSelectedControlsHtml() override { return m_ctrl.GetSelectedControlsHtml(); }
    void SetSelectedControlsHtml(const CString& html) override { m_ctrl.SetSelectedControlsHtml(html); }
    void PasteHtml(const CString& html) override { m_ctrl.PasteHtml(html); }
    void WrapSelection(const CString& startTag) override { m_ctrl.WrapSelection(startTag); }
    void ToggleTag(LPCTSTR name) override { m_ctrl.ToggleTag(name); }
    void ExecCommand(int command) override { m_ctrl.ExecCommand(command); }
    void ExecWithLong(int command, long value) override { m_ctrl.ExecWithLong(command, value); }
    BOOL RunEditorCommand(UINT nID) override { return m_ctrl.RunCommand(nID); }
    void RunTableOperation(UINT nID) override;
    void SetTableCaption(const CString& text) override { m_ctrl.SetTableCaption(text); }
    void MakeImageSourcesRelative() override { m_ctrl.MakeImageSourcesRelative(); }
    void FocusBrowser() override { m_ctrl.FocusBrowser(); }
    // The control itself serves as the owner window for the menus and dialogs the commands open.
    CWnd* GetWindow() override { return &m_ctrl; }

private:
    // Called by every lookup so that Element can later find the handles the lookup handed out.
    HtmlElementInfo Remember(const CIElement& element);
    CIElement* Element(int handle);

    // Borrowed; the target never creates or destroys the control.
    CHtmlCtrl& m_ctrl;
    std::map<int, CIElement> m_elements;  // the elements handed out, by handle
};
