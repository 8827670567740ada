/*
 * This property page exchanges the item's position settings with its controls and tells the sheet
 * about changes. Changes to the own-position box, visibility and alignment send
 * kMsgItemPropChanged to the parent, while rectangle edits only mark the page modified. Filling
 * controls from DoDataExchange raises change notifications, which m_nFilling suppresses. The
 * millimetre box converts the eight fields in place between pixels and millimetres and then writes
 * them back to the controls.
 */
#include "PositionPage.h"

#include <cmath>
#include <limits>

#include "DataExchange.h"
#include "InputMethod.h"
#include "ItemPropSheet.h"
#include "StandardIds.h"

IMPLEMENT_DYNAMIC(CPositionPage, CPropertyPage)

namespace {
// Entry i of this table is the edit control for m_fields[i].
constexpr int kRectIds[8] = {201, 202, 204, 205, 206, 207, 208, 209};
// Left and width are horizontal: fields 0, 2, 4 and 6.
bool IsXField(int i) { return i % 2 == 0; }
}  // namespace

BEGIN_MESSAGE_MAP(CPositionPage, CPropertyPage)
ON_BN_CLICKED(211, OnOwnPosition)
ON_BN_CLICKED(217, OnChanged)
ON_CBN_SELCHANGE(212, OnChanged)
ON_BN_CLICKED(179, OnMmUnits)
ON_EN_CHANGE(201, OnRectChanged)
ON_EN_CHANGE(202, OnRectChanged)
ON_EN_CHANGE(204, OnRectChanged)
ON_EN_CHANGE(205, OnRectChanged)
ON_EN_CHANGE(206, OnRectChanged)
ON_EN_CHANGE(207, OnRectChanged)
ON_EN_CHANGE(208, OnRectChanged)
ON_EN_CHANGE(209, OnRectChanged)
ON_CONTROL_RANGE(EN_SETFOCUS, 201, 209, OnRectFocus)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

bool CPositionPage::FactorsUsable() const {
    return m_dScaleX > 0 && m_dScaleY > 0 && m_dPixelsX > 0 && m_dPixelsY > 0;
}

int CPositionPage::ScaleValue(int value, double mul, double div) {
    // Example: value 100, mul 2.0 and div 11.8 give 16.95 + 0.5 = 17.45, which truncates to 17.
    const double v = std::trunc(static_cast<double>(value) * mul / div + 0.5);
    // The test is written as a negation so that a NaN, for which every comparison is false, also
    // yields the int minimum.
    if (!(v >= std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

void CPositionPage::ConvertFields(bool toMm) {
    // If any factor is at or below zero, the fields are left as typed. The defaults, -1 and 0, are
    // never usable.
    if (!FactorsUsable()) return;
    for (int i = 0; i < 8; ++i) {
        const double scale = IsXField(i) ? m_dScaleX : m_dScaleY;
        const double pixels = IsXField(i) ? m_dPixelsX : m_dPixelsY;
        // Going to millimetres, a pixel value is multiplied by the scale and divided by the pixels
        // per millimetre. Going back, it is multiplied by the pixels per millimetre and divided by
        // the scale.
        m_fields[i] = toMm ? ScaleValue(m_fields[i], scale, pixels) : ScaleValue(m_fields[i], pixels, scale);
    }
}

void CPositionPage::EnableControls() {
    // Before the page window exists there are no controls to enable.
    if (!m_hWnd) return;
    for (int id : kRectIds)
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(m_nOwnPosition != 0);
    if (CWnd* w = GetDlgItem(407)) w->EnableWindow(m_nOwnPosition == 0);
}

BOOL CPositionPage::OnInitDialog() {
    // Both combo boxes are filled before the base OnInitDialog, whose data exchange selects their
    // entries.
    CItemPropSheet::FillCombo(*this, 212, {"左寄せ", "中央", "右寄せ"});
    CItemPropSheet::FillCombo(*this, 250, {"表示する", "ラベルを表示しない", "ラベルのみ表示"});
    CPropertyPage::OnInitDialog();
    // Millimetres need the printer factors of a print run.
    if (CWnd* box = GetDlgItem(179)) box->EnableWindow(FactorsUsable());
    EnableControls();
    return TRUE;
}

void CPositionPage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    const bool filling = !pDX->m_bSaveAndValidate;
    // The counter is raised only while filling controls, not while reading them.
    if (filling) ++m_nFilling;
    DDX_Check(pDX, 211, m_nOwnPosition);
    for (int i = 0; i < 8; ++i) DDX_Text(pDX, kRectIds[i], m_fields[i]);
    CItemPropSheet::ExchangeChoice(pDX, 212, m_nAlign);
    DDX_Check(pDX, 217, m_nShown);
    CItemPropSheet::ExchangeChoice(pDX, 250, m_nLabelMode);
    DDX_Check(pDX, 179, m_nMmUnits);
    DDX_Text(pDX, 407, m_nLineCount);
    if (filling) --m_nFilling;
}

void CPositionPage::OnOwnPosition() {
    if (!UpdateData(TRUE)) return;
    // A change is reported only when the own position is turned on.
    if (m_nOwnPosition) GetParent()->SendMessage(kMsgItemPropChanged, 0, 0);
    EnableControls();
}

void CPositionPage::OnChanged() {
    // Notifications raised while the page fills its controls are not the user's and are ignored.
    if (m_nFilling) return;
    GetParent()->SendMessage(kMsgItemPropChanged, 0, 0);
    SetModified();
}

void CPositionPage::OnRectChanged() {
    if (!m_nFilling) SetModified();
}

void CPositionPage::OnRectFocus(UINT id) {
    if (CWnd* edit = GetDlgItem(static_cast<int>(id))) {
        // Closes the input method on a rectangle field so that digits go straight into the edit.
        HIMC imc = ImmGetContext(edit->m_hWnd);
        ImmSetOpenStatus(imc, FALSE);
        ImmReleaseContext(edit->m_hWnd, imc);
    }
}

void CPositionPage::OnMmUnits() {
    const int before = m_nMmUnits;
    // The click has already toggled the box. If validation fails, the old state is restored so the
    // box and m_nMmUnits agree and no field is converted.
    if (!UpdateData(TRUE)) {
        CheckDlgButton(179, before);
        return;
    }
    // m_nMmUnits now holds the new unit, so the fields are converted once into it. Writing them
    // back raises EN_CHANGE, which m_nFilling keeps from marking the page modified.
    ConvertFields(m_nMmUnits != 0);
    UpdateData(FALSE);
}

void CPositionPage::OnHelp() { CItemPropSheet::ShowHelp(kHelpTopic); }
