/*
 * Asks the two questions shared by the setting-list dialogs: for a new name, and to confirm a
 * delete.
 */
#include "SettingListPrompts.h"

#include "Codec932.h"
#include "HostServices.h"
#include "InputDlg.h"

bool AskSettingName(CWnd* parent, const CString& current, CString& name) {
    CInputDlg input(parent);
    input.SetPrompt(SJ("名前を入力してください"));
    input.SetText(current);
    if (input.DoModal() != IDOK) return false;
    // name is written only on OK, so after Cancel it still holds the caller's value.
    name = input.m_strText;
    return true;
}

bool ConfirmSettingDelete(int count) {
    // With one setting or none, the delete is refused with a message and the user is not asked.
    if (count <= 1) {
        AfxMessageBox(SJ("設定が一つしかありませんので削除できません。この設定を修正してください"));
        return false;
    }
    return AfxMessageBox(SJ("この設定を削除しますか？"), MB_OKCANCEL) == IDOK;
}
