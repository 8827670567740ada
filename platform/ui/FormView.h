#pragma once
// CFormView: a dialog template as a scrolling view. The template's controls stand in the view
// with their ids (GetDlgItem, data exchange, notifications to the view); controls created at run
// time join them. Tab moves round the controls, Escape and Enter go as in a dialog, and the
// focus given to the view goes on to a control, as in a dialog.
#include <QPointer>

#include "DataExchange.h"
#include "ScrollView.h"

class QWidget;

class CFormView : public CScrollView {
    DECLARE_DYNAMIC(CFormView)
public:
    explicit CFormView(UINT nIDTemplate);

    // Makes the view's window and puts the template's controls in it; FALSE (after telling
    // why) when the template cannot be loaded.
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, void* pContext = nullptr) override;
    // The view's window keeps Tab among its controls.
    QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* parent) override;
    void OnInitialUpdate() override;
    void OnDraw(CDC*) override {}
    BOOL PreTranslateMessage(MSG* pMsg) override;
    virtual void DoDataExchange(CDataExchange* pDX) {}
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    // The focus goes on to the control that had it last, else to the first one Tab reaches.
    void OnSetFocus(CWnd* pOldWnd);

    UINT m_nIDTemplate;

protected:
    QWidget* m_pForm = nullptr;  // the template's controls (owned by the view's window)
    QPointer<QWidget> m_lastFocus;  // the part of a control that last had the focus

    DECLARE_MESSAGE_MAP()
};
