/*
 * Maps the progress control's calls onto the QProgressBar behind the window. A window without one
 * makes setters do nothing and getters return 0. Positions are clamped to the range. The step
 * lives as a property on the bar and is 10 until SetStep sets one.
 */
#include "ProgressCtrl.h"

#include <QProgressBar>
#include <algorithm>

IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

namespace {
QProgressBar* Progress(const CWnd* w) { return qobject_cast<QProgressBar*>(w->GetWidget()); }
}  // namespace

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // Made under the standard progress control's class name.
    return CWnd::Create("msctls_progress32", nullptr, dwStyle, rect, pParentWnd, nID);
}
void CProgressCtrl::SetRange32(int nLower, int nUpper) {
    if (QProgressBar* p = Progress(this)) p->setRange(nLower, nUpper);
}
void CProgressCtrl::GetRange(int& nLower, int& nUpper) const {
    QProgressBar* p = Progress(this);
    nLower = p ? p->minimum() : 0;
    nUpper = p ? p->maximum() : 0;
}
int CProgressCtrl::GetPos() const {
    QProgressBar* p = Progress(this);
    return p ? p->value() : 0;
}
int CProgressCtrl::SetPos(int nPos) {
    QProgressBar* p = Progress(this);
    if (!p) return 0;
    const int old = p->value();
    // With a range of 0 to 100, SetPos(150) shows 100 and returns the position before it.
    p->setValue(std::clamp(nPos, p->minimum(), p->maximum()));
    return old;
}
// The offset goes through SetPos, so it is clamped in the same way.
int CProgressCtrl::OffsetPos(int nPos) { return SetPos(GetPos() + nPos); }
int CProgressCtrl::SetStep(int nStep) {
    QProgressBar* p = Progress(this);
    if (!p) return 0;
    const int old = p->property("quelt_step").isValid() ? p->property("quelt_step").toInt() : 10;
    p->setProperty("quelt_step", nStep);
    return old;
}
int CProgressCtrl::StepIt() {
    QProgressBar* p = Progress(this);
    if (!p) return 0;
    const int step = p->property("quelt_step").isValid() ? p->property("quelt_step").toInt() : 10;
    int next = p->value() + step;
    // With a range of 0 to 100, position 95 and step 10: next is 105, which wraps to 0 + 5 - 1 =
    // 4.
    if (next > p->maximum())
        next = p->minimum() + (next - p->maximum()) - 1;  // wraps, as the control does
    return SetPos(next);
}
