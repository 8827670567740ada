/*
 * Loads the search history from the profile into the find dialog's list and, on OK, moves the
 * typed text to the front of that history and stores it back.
 */
#include "FindItemDlg.h"

#include "ComboBox.h"
#include "HostServices.h"
#include "ProfileStore.h"

IMPLEMENT_DYNAMIC(CFindItemDlg, CSearchBaseDlg)

namespace {
CString HistoryKey(int i) {
    CString key;
    // Keys run from "Str00" to "Str19" for i from 0 to 19.
    key.Format("Str%02d", i);
    return key;
}
}  // namespace

BOOL CFindItemDlg::OnInitDialog() {
    CSearchBaseDlg::OnInitDialog();
    CenterWindow();
    CComboBox* combo = Combo(kTextCombo);
    CProfileStore& profile = GetProfileStore();
    if (combo) {
        for (int i = 0; i < kHistorySize; ++i)
            combo->AddString(profile.GetProfileString("Search", HistoryKey(i), ""));
        combo->SetWindowText(profile.GetProfileString("Search", HistoryKey(0), ""));
    }
    GotoDlgCtrl(combo);
    // FALSE because the focus has already been moved to the text box.
    return FALSE;
}

void CFindItemDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    CString text;
    GetDlgItemText(kTextCombo, text);
    if (text.IsEmpty()) {
        AfxMessageBox(NoTextMessage(), MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItem(kTextCombo));
        return;
    }
    m_strText = text;
    CProfileStore& profile = GetProfileStore();
    CStringArray entries;
    // The history is read again from the profile, not from the list, so the order that is written
    // back is the stored one.
    for (int i = 0; i < kHistorySize; ++i) entries.Add(profile.GetProfileString("Search", HistoryKey(i), ""));
    for (int i = 0; i < entries.GetSize(); ++i)
        if (entries[i] == text) {
            entries.RemoveAt(i);
            break;
        }
    // With the text already stored at Str05, it moves to Str00 and the old Str00 to Str04 shift
    // down by one. A new text instead pushes Str19 out, because only the first 20 entries are
    // written.
    entries.InsertAt(0, text);
    for (int i = 0; i < kHistorySize; ++i) profile.WriteProfileString("Search", HistoryKey(i), entries[i]);
    EndDialog(IDOK);
}
