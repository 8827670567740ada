/*
 * Answers the list view's questions from the application: its list switches, its key table lookup
 * and the state of the modifier keys, each read at the time of the call.
 */
#include "QueltListViewHost.h"

#include "KeycustArray.h"
#include "QueltApp.h"

int CQueltListViewHost::GetListEnter() { return m_app.m_nListEnter; }

int CQueltListViewHost::GetListDirect() { return m_app.m_nListDirect; }

int CQueltListViewHost::GetGridCombobox() { return m_app.m_nGridCombobox; }

UINT CQueltListViewHost::FindKeyCommand(UINT key, int alt, int shift, int ctrl) {
    const int command = m_app.GetKeys().FindCommand(static_cast<int>(key), alt, shift, ctrl);
    // A result of 0 or below becomes 0, so a negative value never turns into a large unsigned id;
    // e.g. -1 gives 0.
    return command > 0 ? static_cast<UINT>(command) : 0;
}

void CQueltListViewHost::GetModifierState(int* shift, int* ctrl) { CKeycustArray::GetModifierState(*shift, *ctrl); }
