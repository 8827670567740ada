#pragma once
// CFormSelectDlg: the file's named card layouts ("カードフォーム", dialog 242). The list is
// edited in place; the current layout's index is copied in and read back by the caller.
#include "Dialog.h"
#include "FormSet.h"
#include "OwningArray.h"

class CItemCard;
class CListBox;

class CFormSelectDlg : public CDialog {
    DECLARE_DYNAMIC(CFormSelectDlg)
public:
    explicit CFormSelectDlg(CWnd* pParent = nullptr) : CDialog(242, pParent) {}

    enum : int {
        kList = 109,
        kSaveNew = 130,
        kOverwrite = 188,
        kRename = 337,
        kDelete = 131,
        kUp = 133,
        kDown = 134,
        kThisForm = 213,
    };

    // The header card whose item settings are saved into a layout.
    const CItemCard* m_pHeader = nullptr;
    OwningArray<CFormSet>* m_pForms = nullptr;
    // The current layout, in and out.
    int m_nForm = 0;
    // Set when the list or the current layout changed.
    BOOL m_bChanged = FALSE;

    BOOL OnInitDialog() override;
    // Refills the list, the current layout marked; sel < 0 keeps the list's selection.
    void FillList(int sel);

    void OnSaveNew();
    void OnOverwrite();
    void OnRename();
    void OnDelete();
    void OnUp();
    void OnDown();
    void OnThisForm();

    // A new layout of the header's settings, appended and made current (also the card form's
    // command that saves without the dialog).
    static void AddLayout(OwningArray<CFormSet>& forms, const CItemCard& header, const CString& name);
    // Asks a layout name; FALSE when cancelled.
    static BOOL AskName(const CString& prompt, CString& name, CWnd* parent);

private:
    CListBox* List() const;
    // The selected line when it stands for a layout, else -1.
    int Selected() const;
    int Count() const { return m_pForms ? m_pForms->GetSize() : 0; }

    DECLARE_MESSAGE_MAP()
};
