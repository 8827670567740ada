/*
 * Makes a page's window on demand inside the holder its sheet gives it, then runs the page's side
 * of the sheet. Showing the page refills its controls, leaving it exchanges its data, Apply goes
 * to OnOK, and the modified flag drives the sheet's Apply button.
 */
#include "PropertyPage.h"

#include <QVBoxLayout>
#include <QWidget>

#include "Codec932.h"
#include "DialogTemplate.h"
#include "Exceptions.h"
#include "HostServices.h"
#include "PropertySheet.h"
#include "QtText.h"
#include "WndState.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

CPropertyPage::CPropertyPage(UINT nIDTemplate) : CDialog(nIDTemplate, nullptr) {}

BOOL CPropertyPage::CreatePage(QWidget* holder) {
    // A page already made is not built again; the call just succeeds.
    if (m_hWnd) return TRUE;
    auto* page = new QWidget(holder);
    const DialogTemplate t = LoadDialogTemplate(m_nIDTemplate, page);
    // When the template fails to load, the empty page is removed and m_hWnd stays null, so the
    // sheet neither shows it nor reports it as made.
    if (!t.form) {
        delete page;
        AfxMessageBox(FromQString(t.error), MB_OK | MB_ICONERROR);
        return FALSE;
    }
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(7, 7, 7, 7);
    layout->addWidget(t.form);
    holder->layout()->addWidget(page);
    auto* st = new WndState(page, m_nIDTemplate, WndKind::Dialog);
    st->style = WS_CHILD | WS_VISIBLE;
    st->text = FromQString(t.title);
    st->background = RGB(0xF0, 0xF0, 0xF0);
    st->permanent = this;
    m_hWnd = HandleOf(page);
    HookWidget(st);
    // The template's controls are registered before OnInitDialog, so it can reach them by id.
    RegisterDialogControls(t.form);
    page->show();
    // An exception in OnInitDialog is reported here and not passed on into the sheet's switch of
    // tabs.
    try {
        OnInitDialog();
    } catch (const CException& e) {
        AfxReportHandlerException(CStringToUtf8(e.GetErrorMessage()).c_str());
    } catch (const std::exception& e) {
        AfxReportHandlerException(e.what());
    }
    // OnInitDialog may have destroyed the window, so the result is whether it still exists.
    return m_hWnd != nullptr;
}

BOOL CPropertyPage::OnSetActive() {
    // The first showing comes straight after CreatePage and its OnInitDialog, so the controls are
    // not refilled then.
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply() {
    OnOK();
    return TRUE;
}

void CPropertyPage::SetModified(BOOL bChanged) {
    m_bModified = bChanged;
    // The sheet enables Apply while any of its pages is modified.
    if (m_pSheet) m_pSheet->UpdateApplyButton();
}
