/*
 * Implements the up-down control's methods on the SpinWidget behind the window: range, position
 * and buddy are read and written straight on that widget, whose clicks do the stepping and
 * notifying. Each method does nothing or returns 0 or null when the window holds no SpinWidget.
 */
#include "SpinButtonCtrl.h"

#include <algorithm>

#include "SpinWidget.h"

IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)

namespace {
SpinWidget* Spin(const CWnd* w) { return qobject_cast<SpinWidget*>(w->GetWidget()); }
}  // namespace

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("msctls_updown32", nullptr, dwStyle, rect, pParentWnd, nID);
}
void CSpinButtonCtrl::SetRange32(int nLower, int nUpper) {
    if (SpinWidget* s = Spin(this)) {
        s->lower = nLower;
        s->upper = nUpper;
    }
}
void CSpinButtonCtrl::GetRange32(int& nLower, int& nUpper) const {
    SpinWidget* s = Spin(this);
    nLower = s ? s->lower : 0;
    nUpper = s ? s->upper : 0;
}
int CSpinButtonCtrl::SetPos(int nPos) {
    SpinWidget* s = Spin(this);
    if (!s) return 0;
    const int old = s->pos;
    // Bounds are ordered before clamping, so a reversed range such as 5..-5 still clamps to -5..5.
    s->pos = std::clamp(nPos, std::min(s->lower, s->upper), std::max(s->lower, s->upper));
    return old;
}
int CSpinButtonCtrl::GetPos() const {
    SpinWidget* s = Spin(this);
    return s ? s->pos : 0;
}
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy) {
    SpinWidget* s = Spin(this);
    if (!s) return nullptr;
    // The previous buddy comes from the handle stored in the widget property.
    CWnd* old = FromHandle(reinterpret_cast<HWND>(s->property("quelt_buddy").value<void*>()));
    s->setProperty("quelt_buddy",
                   QVariant::fromValue<void*>(pWndBuddy ? pWndBuddy->m_hWnd : nullptr));
    return old;
}
