#pragma once
// CPropertyPage: one page of a property sheet, laid out by its dialog template. Its window is
// made when the page is first shown (then it goes to the dialog observer with its template id);
// a page never shown has no window and keeps its members as its caller set them. Leaving the
// page exchanges its data (OnKillActive); a value that fails its check keeps the page shown.
#include "Dialog.h"

class CPropertySheet;
class QWidget;

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    explicit CPropertyPage(UINT nIDTemplate);

    // The page is shown: from its second showing on, its controls are filled from the members
    // again.
    virtual BOOL OnSetActive();
    // The page is left: its data are exchanged; FALSE keeps it.
    virtual BOOL OnKillActive();
    // Apply and OK: OnOK.
    virtual BOOL OnApply();
    // OK and Cancel of the sheet; a page does nothing of its own.
    void OnOK() override {}
    void OnCancel() override {}
    // A changed page enables the sheet's Apply button until the changes are applied.
    void SetModified(BOOL bChanged = TRUE);
    BOOL IsModified() const { return m_bModified; }
    // The sheet decides about Enter and Escape.
    BOOL PreTranslateMessage(MSG* pMsg) override { return FALSE; }

    // Layer internals: the sheet the page belongs to, and the making of its window in the
    // sheet's tab.
    CPropertySheet* GetSheet() const { return m_pSheet; }
    void Attach(CPropertySheet* sheet) { m_pSheet = sheet; }
    BOOL CreatePage(QWidget* holder);

protected:
    CPropertySheet* m_pSheet = nullptr;
    BOOL m_bModified = FALSE;
    BOOL m_bFirstSetActive = TRUE;
};
