/*
 * Edits the settings of a serial number: the item, first number, increment, width, texts before
 * and after, space padding and full-width digits. The constructor reads them from profile section
 * RenoDlg, and data exchange moves them between members and controls. OnOK checks the width and
 * writes the values back as one batch. SerialText turns a display index into the number's text
 * from the same members.
 */
#include "RenoDlg.h"

#include <cstdio>
#include <cstdlib>

#include "Codec932.h"
#include "DataExchange.h"
#include "HostServices.h"
#include "ItemCard.h"
#include "ListBox.h"
#include "NumberText.h"
#include "ProfileStore.h"
#include "TextWidth.h"

IMPLEMENT_DYNAMIC(CRenoDlg, CDialog)

BEGIN_MESSAGE_MAP(CRenoDlg, CDialog)
ON_EN_CHANGE(CRenoDlg::kWidth, OnChangeWidth)
END_MESSAGE_MAP()

namespace {
constexpr const char* kSection = "RenoDlg";
}

CRenoDlg::CRenoDlg(CWnd* pParent) : CDialog(137, pParent) {
    CProfileStore& profile = GetProfileStore();
    m_nPlus = static_cast<int>(profile.GetProfileInt(kSection, "Plus", 1));
    m_nStart = static_cast<int>(profile.GetProfileInt(kSection, "Start", 1));
    m_nZeroSup = profile.GetProfileInt(kSection, "ZeroSup", 0) != 0;
    m_strWidth = profile.GetProfileString(kSection, "Keta", "");
    m_strBefore = profile.GetProfileString(kSection, "Before", "");
    m_strAfter = profile.GetProfileString(kSection, "After", "");
    m_nZen = profile.GetProfileInt(kSection, "Zen", 0) != 0;
}

BOOL CRenoDlg::OnInitDialog() {
    auto* items = static_cast<CListBox*>(GetDlgItem(kItemList));
    // The item names go into the list before the base initialisation runs, so the list already has
    // its lines by then.
    if (m_pHeader)
        for (int i = 0; i < m_pHeader->GetCount(); ++i) items->AddString(m_pHeader->GetValue(i));
    CDialog::OnInitDialog();
    CenterWindow();
    // The padding box is enabled only while the width edit holds text; without a width there is no
    // field to pad.
    EnableZeroSup();
    return TRUE;
}

void CRenoDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_LBIndex(pDX, kItemList, m_nItem);
    DDX_Text(pDX, kStart, m_nStart);
    DDX_Text(pDX, kPlus, m_nPlus);
    DDX_Text(pDX, kWidth, m_strWidth);
    DDX_Text(pDX, kBefore, m_strBefore);
    DDX_Text(pDX, kAfter, m_strAfter);
    DDX_Check(pDX, kZeroSup, m_nZeroSup);
    DDX_Check(pDX, kZen, m_nZen);
}

void CRenoDlg::EnableZeroSup() {
    CString width;
    GetDlgItemText(kWidth, width);
    if (CWnd* box = GetDlgItem(kZeroSup)) box->EnableWindow(!width.IsEmpty());
}

void CRenoDlg::OnChangeWidth() { EnableZeroSup(); }

void CRenoDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    // printf would take any width; one beyond the limit either way is refused, so that no field
    // is absurdly wide and the width never reaches the ends of an int.
    const int width = AtoiC(m_strWidth.GetString());
    // Example: "150" and "-150" are refused; "-100" passes and pads on the right.
    if (width > kMaxWidth || width < -kMaxWidth) {
        AfxMessageBox(SJ("桁数が多すぎます"), MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItem(kWidth));
        return;
    }
    CProfileStore& profile = GetProfileStore();
    // All seven values are written between BeginBatch and EndBatch as one group.
    profile.BeginBatch();
    profile.WriteProfileInt(kSection, "Plus", m_nPlus);
    profile.WriteProfileInt(kSection, "Start", m_nStart);
    profile.WriteProfileInt(kSection, "ZeroSup", m_nZeroSup);
    profile.WriteProfileString(kSection, "Keta", m_strWidth);
    profile.WriteProfileString(kSection, "Before", m_strBefore);
    profile.WriteProfileString(kSection, "After", m_strAfter);
    profile.WriteProfileInt(kSection, "Zen", m_nZen);
    profile.EndBatch();
    EndDialog(IDOK);
}

CString CRenoDlg::SerialText(int displayIndex) const {
    // The index is widened before the multiplication, so the product cannot overflow int. Example:
    // index 3, increment 2 and start 1 give 7.
    const long long n = static_cast<long long>(displayIndex) * m_nPlus + m_nStart;
    // 232 bytes: room for a field of at most 100 characters and any 64-bit number with its sign.
    char digits[2 * kMaxWidth + 32];
    if (m_strWidth.IsEmpty()) {
        std::snprintf(digits, sizeof digits, "%lld", n);
    } else {
        // The width is clamped again here, because SerialText may run without OnOK having checked
        // it.
        int width = AtoiC(m_strWidth.GetString());
        if (width > kMaxWidth) width = kMaxWidth;
        if (width < -kMaxWidth) width = -kMaxWidth;
        // Example: width "3" gives "007", or "  7" with space padding. A negative width
        // left-aligns the number, and printf then ignores the zero flag.
        std::snprintf(digits, sizeof digits, m_nZeroSup ? "%*lld" : "%0*lld", width, n);
    }
    const CString text(digits);
    return m_strBefore + (m_nZen ? ToFullWidthStr(text) : text) + m_strAfter;
}
