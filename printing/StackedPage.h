#pragma once
// TStackedPage: a page of a stacked dialog, a child dialog made from its own template. It never
// ends itself: Enter and Escape inside it go to the dialog that holds it.
#include "Dialog.h"

class TStackedPage : public CDialog {
    DECLARE_DYNAMIC(TStackedPage)
public:
    explicit TStackedPage(UINT nIDTemplate, CWnd* pParentWnd = nullptr) : CDialog(nIDTemplate, pParentWnd) {}

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    BOOL PreTranslateMessage(MSG*) override { return FALSE; }

    // After the page was made visible.
    virtual void OnActivatePage() {}
    // Before the page is hidden or destroyed.
    virtual void OnDeactivatePage() {}
    // Once, after the page window was made and placed.
    virtual void OnPageCreated() {}
    // Before the page window is destroyed.
    virtual void OnPageDestroying() {}
};
