/*
 * Fills the page's check list from the owner's names and flags when the dialog opens, and writes
 * each check back into its flag on OK. When nothing is checked it shows the warning but does not
 * stop the close. Help goes to the topic the subclass passed in.
 */
#include "CgiCheckListPage.h"

#include "CheckListBox.h"
#include "Codec932.h"
#include "HostServices.h"
#include "QueltDocHost.h"
#include "StandardIds.h"

IMPLEMENT_DYNAMIC(CCgiCheckListPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CCgiCheckListPage, CPropertyPage)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

CCgiCheckListPage::CCgiCheckListPage(UINT nIDTemplate, const char* warningUtf8, HelpTopic helpTopic,
                                     int listId)
    : CPropertyPage(nIDTemplate),
      m_warning(warningUtf8),
      m_nHelpTopic(helpTopic),
      m_listId(listId) {}

BOOL CCgiCheckListPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    // The list is found by the control id given at construction; without a check-list control
    // there, the page adds no rows and leaves the flags alone.
    auto* list = dynamic_cast<CCheckListBox*>(GetDlgItem(m_listId));
    if (!list) return TRUE;
    for (int i = 0; i < m_names.GetSize(); ++i) {
        const int row = list->AddString(m_names[i]);
        // A name with no flag at its index starts unchecked, so m_flags may be shorter than
        // m_names.
        list->SetCheck(row, i < m_flags.GetSize() && m_flags[i] ? 1 : 0);
    }
    return TRUE;
}

void CCgiCheckListPage::OnOK() {
    // m_hWnd is null when the page was never shown, so its flags stay as the owner set them.
    auto* list = m_hWnd ? dynamic_cast<CCheckListBox*>(GetDlgItem(m_listId)) : nullptr;
    if (!list) return;
    BOOL any = FALSE;
    // Only indexes that have both a flag and a row are taken: with 3 flags and 5 rows, rows 3 and
    // 4 are ignored.
    for (int i = 0; i < m_flags.GetSize() && i < list->GetCount(); ++i) {
        m_flags[i] = list->GetCheck(i) ? 1 : 0;
        any = any || m_flags[i];
    }
    // An empty warning text, as the select page passes, means no warning.
    if (!any && m_warning && *m_warning)
        AfxMessageBox(CStringFromUtf8(m_warning), MB_OK | MB_ICONEXCLAMATION);
}

void CCgiCheckListPage::OnHelp() { GetQueltDocHost().ShowHelpTopic(m_nHelpTopic); }
