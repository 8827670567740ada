#pragma once
// CDialog: a dialog loaded from its layout (":/dialogs/<id>.ui"), modal or modeless, with data
// exchange, Escape, Enter and Tab. Each dialog goes, after OnInitDialog, with its template id to
// the observer that tests register (which sets controls by id and presses buttons).
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "DataExchange.h"
#include "WindowFocusKeeper.h"
#include "Wnd.h"

class QEventLoop;

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    UINT m_nIDHelp = 0;
    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

    // Runs the dialog: the owner is disabled until it ends; the value given to EndDialog.
    virtual INT_PTR DoModal();
    // A modeless dialog; from a child template (a page), a hidden and disabled child window at
    // the parent's top-left.
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int nResult);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Presses a button as the user would (tests and observers).
    virtual void ClickButton(int nID);
    BOOL IsModal() const { return m_modal; }

    void OnClose();

protected:
    // Makes the dialog's window with its layout; FALSE (after telling why) when it cannot.
    virtual BOOL CreateDialogWindow(CWnd* pParentWnd, BOOL modal);
    // The window of a child template inside the parent; FALSE for other templates.
    BOOL CreateChildWindow(CWnd* pParentWnd);
    // After OnInitDialog: the observer, then the modal loop until EndDialog.
    INT_PTR RunModalLoop();
    // The owner is disabled from the start of a modal run to its end (also when the run ends
    // by an exception: the destructor ends it then).
    void BeginModalState(CWnd* owner);
    void EndModalState();
    // After the run: the owner enabled again, the window gone, the focus back; the result.
    INT_PTR FinishModal(INT_PTR result);

    int m_nModalResult = -1;
    BOOL m_modal = FALSE;
    QEventLoop* m_loop = nullptr;
    QPointer<QWidget> m_disabledOwner;
    // The owner's active child window and focus, given back when the modal run ends.
    std::optional<WindowFocusKeeper> m_kept;
    UINT m_defId = 0;

    DECLARE_MESSAGE_MAP()
};

using DialogObserver = std::function<void(UINT nIDTemplate, CDialog& dialog)>;

namespace platform_testing {
// Every dialog that opens goes to the observer after OnInitDialog; null removes it.
void SetDialogObserver(DialogObserver observer);
}  // namespace platform_testing

// Calls the observer (the layer's dialogs do so themselves).
void NotifyDialogObserver(UINT nIDTemplate, CDialog& dialog);

// The window a modal dialog, message box or progress window stands over: the owner's window when
// one is given, else the modal window that runs now, else the active window, else the main window.
QWidget* ModalOwnerWindow(CWnd* owner);
// After a modal window ends (while it still exists to be told from the others): the owner taken
// as it began becomes the active window again, with the document window and the focus it had
// then, so that keys and menu mnemonics reach the window they were meant for. Nothing is moved
// when the user went to another window meanwhile; true when it was given back.
bool ReactivateModalOwner(const QWidget* modal, WindowFocusKeeper& owner);
