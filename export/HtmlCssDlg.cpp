/*
 * Shows the list and card CSS in two edits: the base OnInitDialog runs the data exchange that
 * fills them from m_strListCss and m_strCardCss, and each copy button selects its edit's whole
 * text and copies it to the clipboard.
 */
#include "HtmlCssDlg.h"

#include "DataExchange.h"
#include "Edit.h"

IMPLEMENT_DYNAMIC(CHtmlCssDlg, CDialog)

BEGIN_MESSAGE_MAP(CHtmlCssDlg, CDialog)
ON_BN_CLICKED(CHtmlCssDlg::kCopyList, OnCopyList)
ON_BN_CLICKED(CHtmlCssDlg::kCopyCard, OnCopyCard)
END_MESSAGE_MAP()

BOOL CHtmlCssDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}

void CHtmlCssDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kListCss, m_strListCss);
    DDX_Text(pDX, kCardCss, m_strCardCss);
}

void CHtmlCssDlg::CopyEdit(int id) {
    CWnd* w = GetDlgItem(id);
    // A missing control, or one that is not an edit, is skipped, so the static_cast below only
    // ever sees an edit.
    if (!w || w->GetKind() != WndKind::Edit) return;
    auto* edit = static_cast<CEdit*>(w);
    edit->SetSel(0, -1);
    edit->Copy();
}

void CHtmlCssDlg::OnCopyList() { CopyEdit(kListCss); }

void CHtmlCssDlg::OnCopyCard() { CopyEdit(kCardCss); }
