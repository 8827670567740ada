#pragma once
// CStylePage: one page of the CSS rule editor over its fields record. The controls are bound to
// the record's fields by a table (text, choice entry, check box, unit list); the unit lists are
// filled from the unit table when the page is made. A page reaches the editor through the
// reference the editor gives it, to have the preview updated when a control reports a change.
#include "CString.h"
#include "HelpTopics.h"
#include "PropertyPage.h"
#include "StyleFields.h"

class CStyle;
class CStyleDlg;

class CStylePage : public CPropertyPage {
    DECLARE_DYNAMIC(CStylePage)
public:
    enum Kind { kText, kChoice, kCheck, kUnit };
    struct Control {
        int id;
        int field;
        Kind kind;
        bool notify;  // a change in the control updates the preview
    };

    CStylePage(UINT nIDTemplate, CStyleFields& fields, const Control* controls, int count,
               HelpTopic helpTopic);

    void SetEditor(CStyleDlg* editor) { m_pEditor = editor; }
    void SetRule(CStyle* rule) { m_pRule = rule; }
    void SetBasePath(const CString* basePath) { m_pBasePath = basePath; }
    // Fills the fields from the rule, and the controls when the page is made.
    void LoadFromStyle();
    // Nothing until the page is made; then controls to fields, fields into the rule.
    void StoreToStyle();
    BOOL IsInitialised() const { return m_bInitialised; }
    HelpTopic GetHelpTopic() const { return m_nHelpTopic; }
    CStyleFields& GetFields() { return m_fields; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    // The page's own part of making it (lists beyond the unit lists).
    virtual void OnInitPage() {}
    // A button of the page; TRUE when handled.
    virtual BOOL OnButton(UINT nID) { return FALSE; }
    // Fields to controls, without the controls' change reports reaching the editor.
    void ShowFields();
    // The editor's preview update.
    void NotifyChange();
    // "色参照": the colour chooser on the field's text.
    void PickColor(int field);
    // "参照(&I)...": an image file, as an address relative to the base path.
    void BrowseImage(int field);

    CStyleFields& m_fields;
    CStyleDlg* m_pEditor = nullptr;
    CStyle* m_pRule = nullptr;
    const CString* m_pBasePath = nullptr;

private:
    const Control* m_controls;
    int m_nControls;
    HelpTopic m_nHelpTopic;
    BOOL m_bInitialised = FALSE;
    int m_nQuiet = 0;
};

// The address an image chosen in the file dialog gets: relative to the base path's folder, or the
// bare file name when there is no base path.
CString StyleImageAddress(const CString& basePath, const CString& chosenPath);
