#pragma once
// The common dialogs run the toolkit's own dialogs (never the desktop's native ones) as modal
// dialogs of the layer: the owner waits, the test observer gets them (template id 0), and
// ClickButton(IDOK or IDCANCEL) answers them as the user would.
#include "Dialog.h"

class QDialog;

class CCommonDialog : public CDialog {
    DECLARE_DYNAMIC(CCommonDialog)
public:
    explicit CCommonDialog(CWnd* pParentWnd) : CDialog(0, pParentWnd) {}
    void ClickButton(int nID) override;
    // The toolkit's dialog answers its own keys: Enter takes the typed name through the
    // dialog's checks (never the name it opened with), Escape cancels.
    BOOL PreTranslateMessage(MSG*) override { return FALSE; }

protected:
    // Runs a toolkit dialog made by the derived class; IDOK when it was accepted. Before the
    // window goes, Collect reads the answer from it.
    INT_PTR RunToolkitDialog(QDialog* dialog);
    virtual void Collect(QDialog*) {}
    // The window the dialog belongs to (the parent's top-level window), or none.
    QWidget* OwnerWidget() const;
    BOOL OnInitDialog() override { return TRUE; }
};
