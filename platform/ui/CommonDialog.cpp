/*
 * Runs a toolkit dialog as a modal dialog of the windows layer. RunToolkitDialog wraps the dialog
 * in a WndState whose permanent object is this dialog. It connects accept to Collect followed by
 * EndDialog(IDOK), and reject to EndDialog(IDCANCEL), then enters the modal loop. ClickButton
 * answers IDOK through the dialog's own accept, so Collect runs as it would for the user.
 */
#include "CommonDialog.h"

#include <QApplication>
#include <QDialog>

#include "QtText.h"
#include "WndState.h"

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)

QWidget* CCommonDialog::OwnerWidget() const {
    QWidget* parent = m_pParentWnd ? m_pParentWnd->GetWidget() : nullptr;
    return parent ? parent->window() : nullptr;
}

void CCommonDialog::ClickButton(int nID) {
    auto* dlg = qobject_cast<QDialog*>(GetWidget());
    if (!dlg) return;
    // IDOK goes through accept(), so the accepted signal runs Collect before the dialog ends.
    if (nID == IDOK)
        dlg->accept();
    else if (nID == IDCANCEL)
        EndDialog(IDCANCEL);
    else
        CDialog::ClickButton(nID);
}

INT_PTR CCommonDialog::RunToolkitDialog(QDialog* dialog) {
    m_nModalResult = -1;
    m_modal = TRUE;
    auto* st = new WndState(dialog, 0, WndKind::Dialog);
    st->style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    st->permanent = this;
    st->text = FromQString(dialog->windowTitle());
    m_hWnd = HandleOf(dialog);
    HookWidget(st);
    // Collect runs before EndDialog, while the dialog still holds the answer.
    QObject::connect(dialog, &QDialog::accepted, dialog, [this, dialog] {
        Collect(dialog);
        EndDialog(IDOK);
    });
    QObject::connect(dialog, &QDialog::rejected, dialog, [this] { EndDialog(IDCANCEL); });
    // Modality is set after the signals are connected and the state is hooked, just before the
    // loop starts.
    BeginModalState(m_pParentWnd);
    dialog->setWindowModality(Qt::ApplicationModal);
    return FinishModal(RunModalLoop());
}
