/*
 * Runs the toolkit's colour dialog for a CHOOSECOLOR-style request. The constructor stores the
 * start colour and flags in m_cc. DoModal copies the start colour and any custom colours into a
 * QColorDialog and hands it to RunToolkitDialog. When the dialog is accepted, Collect writes the
 * chosen colour and the custom colours back into m_cc, where GetColor reads them.
 */
#include "ColorDialog.h"

#include <QColorDialog>

IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd) {
    m_cc.Flags = dwFlags;
    m_cc.rgbResult = clrInit;
}

INT_PTR CColorDialog::DoModal() {
    QWidget* owner = OwnerWidget();
    auto* dlg = new QColorDialog(owner);
    dlg->setOption(QColorDialog::DontUseNativeDialog, true);
    // Custom colours are copied only when the caller gave a table, and at most 16 of them, or
    // fewer if the toolkit keeps fewer.
    if (m_cc.lpCustColors)
        for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i) {
            const COLORREF c = m_cc.lpCustColors[i];
            QColorDialog::setCustomColor(i, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    const COLORREF c = m_cc.rgbResult;
    dlg->setCurrentColor(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    return RunToolkitDialog(dlg);
}

void CColorDialog::SetCurrentColor(COLORREF c) {
    // Has an effect only while the dialog runs, when the window's widget is a QColorDialog;
    // otherwise it does nothing.
    if (auto* dlg = qobject_cast<QColorDialog*>(GetWidget()))
        dlg->setCurrentColor(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
}

void CColorDialog::Collect(QDialog* dialog) {
    const QColor q = static_cast<QColorDialog*>(dialog)->currentColor();
    // Only red, green and blue are kept; the toolkit colour's alpha is dropped.
    m_cc.rgbResult = RGB(q.red(), q.green(), q.blue());
    if (m_cc.lpCustColors)
        for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i) {
            const QColor cc = QColorDialog::customColor(i);
            m_cc.lpCustColors[i] = RGB(cc.red(), cc.green(), cc.blue());
        }
}
