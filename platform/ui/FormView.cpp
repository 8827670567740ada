/*
 * Shows a dialog template inside a scroll view. Create makes the view's window and loads the
 * template into it. It then sizes the scroll area to the form and starts recording which of the
 * view's widgets last held the focus. OnSetFocus uses that record to hand the focus back, and
 * UpdateData runs DoDataExchange in either direction.
 */
#include "FormView.h"

#include <QApplication>
#include <QWidget>

#include "DialogTemplate.h"
#include "Exceptions.h"
#include "FormWidget.h"
#include "HostServices.h"
#include "QtText.h"

IMPLEMENT_DYNAMIC(CFormView, CScrollView)

BEGIN_MESSAGE_MAP(CFormView, CScrollView)
ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CFormView::CFormView(UINT nIDTemplate) : m_nIDTemplate(nIDTemplate) {}

BOOL CFormView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                       const RECT& rect, CWnd* pParentWnd, UINT nID, void* pContext) {
    if (!CScrollView::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID,
                             pContext))
        return FALSE;
    // The template is loaded with the view's window as parent, so that window has to exist first.
    const DialogTemplate t = LoadDialogTemplate(m_nIDTemplate, GetWidget());
    if (!t.form) {
        AfxMessageBox(FromQString(t.error), MB_OK | MB_ICONERROR);
        DestroyWindow();
        return FALSE;
    }
    m_pForm = t.form;
    m_pForm->adjustSize();
    m_pForm->move(0, 0);
    m_pForm->show();
    RegisterDialogControls(m_pForm);
    // The scroll range is the form's size after adjustSize, so the whole template can be scrolled
    // into view.
    SetScrollSizes(MM_TEXT, SIZE{m_pForm->width(), m_pForm->height()});
    QWidget* self = GetWidget();
    // The view's widget is the connection's context, so the connection ends when that widget is
    // destroyed.
    QObject::connect(qApp, &QApplication::focusChanged, self, [this, self](QWidget*, QWidget* now) {
        if (now && self->isAncestorOf(now)) m_lastFocus = now;
    });
    return TRUE;
}

QWidget* CFormView::CreateWidget(const CREATESTRUCT& cs, QWidget* parent) {
    // Only a child window with no class name gets a FormWidget; the scroll view makes every other
    // one.
    if (!parent || cs.lpszClass) return CScrollView::CreateWidget(cs, parent);
    return new FormWidget(parent);
}

void CFormView::OnSetFocus(CWnd*) {
    QWidget* self = GetWidget();
    QWidget* last = m_lastFocus.data();
    if (last && self && self->isAncestorOf(last) && last->isVisible() && last->isEnabled()) {
        last->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Otherwise the focus goes to the first Tab stop, and with none, default handling runs.
    if (CWnd* first = GetNextDlgTabItem(nullptr)) {
        first->SetFocus();
        return;
    }
    Default();
}

void CFormView::OnInitialUpdate() {
    // The controls are filled from the members before the base class's initial update runs.
    UpdateData(FALSE);
    CScrollView::OnInitialUpdate();
}

BOOL CFormView::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}

BOOL CFormView::PreTranslateMessage(MSG* pMsg) { return IsDialogMessage(pMsg); }
