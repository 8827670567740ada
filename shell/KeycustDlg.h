#pragma once
// The key customisation dialog (135): every key of the key-name table with the Alt, Ctrl and
// Shift boxes, and the catalogue command bound to it. A new choice changes the live key table
// and the key texts of the menu shown; OK writes the key file.
#include "Collections.h"
#include "Dialog.h"

class CKeycustArray;

class CKeycustDlg : public CDialog {
    DECLARE_DYNAMIC(CKeycustDlg)
public:
    explicit CKeycustDlg(CWnd* pParent = nullptr) : CDialog(135, pParent) {}

    // Filled in by the caller before DoModal.
    CKeycustArray* m_pKeys = nullptr;
    const CStringArray* m_pNames = nullptr;  // the catalogue's display names
    const CUIntArray* m_pIds = nullptr;      // and its command ids
    CWnd* m_pMainWnd = nullptr;              // whose menu shows the key texts
    // In: the application's EditKeyNormal. Out: the box's value after OK (also written to
    // System\EditKeyNormal); Cancel leaves it.
    int m_nEditKeyNormal = 1;

    BOOL OnInitDialog() override;
    void OnOK() override;

    void FillKeyList();
    void FillCommandList();
    // The command list's row of the command bound to the chosen key: 0 for none, or for a
    // command the catalogue lacks.
    int GetBoundCommandIndex() const;

protected:
    void OnModifierClicked();
    void OnKeySelChange();
    void OnCommandSelChange();
    void OnSaveAs();
    void OnLoad();

private:
    int ChosenKeyCode() const;
    void Modifiers(int& alt, int& shift, int& ctrl) const;

    DECLARE_MESSAGE_MAP()
};
