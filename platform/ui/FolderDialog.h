#pragma once
// A folder chooser on the toolkit's file dialog: file-system folders only, the start folder
// given per call.
#include "CommonDialog.h"

class CFolderDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFolderDialog)
public:
    CFolderDialog(const CString& title, const CString& startFolder, CWnd* pParentWnd = nullptr)
        : CCommonDialog(pParentWnd), m_title(title), m_start(startFolder) {}
    INT_PTR DoModal() override;
    CString GetFolderPath() const { return m_chosen; }
    CString GetTitle() const { return m_title; }
    CString GetStartFolder() const { return m_start; }
    // Chooses a folder while the dialog is open (tests and observers).
    void SetFolderText(const CString& folder);

protected:
    void Collect(QDialog* dialog) override;

private:
    CString m_title;
    CString m_start;
    CString m_chosen;
};
