/*
 * Moves values between dialog controls and variables; m_bSaveAndValidate chooses the direction.
 * When true, control text is read into the variable and checked; when false, the variable is
 * written into the control. Each DDX finds its control through PrepareCtrl or PrepareEditCtrl,
 * which record it as the last control, so a DDV must follow the DDX it checks. A bad value shows a
 * message, then Fail focuses the last control, selects its text if it is an edit, and throws
 * CUserException to stop the exchange. A missing control, or one bound twice, throws logic_error
 * instead.
 */
#include "DataExchange.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "Button.h"
#include "Codec932.h"
#include "ComboBox.h"
#include "Edit.h"
#include "Exceptions.h"
#include "HostServices.h"
#include "ListBox.h"

// A missing id is a coding error, not bad input, so it throws rather than calling Fail. The edit
// flag is cleared here, and PrepareEditCtrl sets it again afterwards.
HWND CDataExchange::PrepareCtrl(int nIDC) {
    CWnd* item = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
    if (!item) {
        CString msg;
        msg.Format("dialog control %d is missing", nIDC);
        throw std::logic_error(msg.GetString());
    }
    m_idLastControl = item->m_hWnd;
    m_bEditLastControl = FALSE;
    return item->m_hWnd;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
    HWND h = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return h;
}

// Focus and selection move only while saving, but the exception is thrown in both directions.
void CDataExchange::Fail() {
    if (m_bSaveAndValidate && m_idLastControl) {
        if (CWnd* w = CWnd::FromHandle(m_idLastControl)) {
            w->SetFocus();
            // The cast is made only when the last control was prepared as an edit.
            if (m_bEditLastControl) static_cast<CEdit*>(w)->SetSel(0, -1);
        }
    }
    throw CUserException();
}

namespace {

CWnd* Item(CDataExchange* pDX, int nIDC, bool edit) {
    return CWnd::FromHandle(edit ? pDX->PrepareEditCtrl(nIDC) : pDX->PrepareCtrl(nIDC));
}

void FailWith(CDataExchange* pDX, const char* utf8) {
    AfxMessageBox(CStringFromUtf8(utf8), MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
}

// A whole number, blanks around it allowed; false when the text is anything else.
bool ParseLong(const CString& text, long long& out) {
    CString t = text;
    t.Trim();
    if (t.IsEmpty()) return false;
    const std::string s = t.ToStdString();
    char* end = nullptr;
    // errno is reset so that a range error from strtoll can be seen. For example, " 42 " passes
    // after trimming, "12x" fails because end is not at the terminator, and a 20-digit number
    // fails with ERANGE.
    errno = 0;
    out = std::strtoll(s.c_str(), &end, 10);
    return errno == 0 && end && *end == 0;
}

template <class T>
void TextNumber(CDataExchange* pDX, int nIDC, T& value, long long lo, long long hi) {
    CWnd* w = Item(pDX, nIDC, true);
    if (pDX->m_bSaveAndValidate) {
        CString text;
        w->GetWindowText(text);
        long long v = 0;
        // The range is checked before the narrowing cast. For UINT, "-1" parses to -1, which is
        // below 0, and fails. FailWith throws, so the assignment below runs only for a valid
        // value.
        if (!ParseLong(text, v) || v < lo || v > hi) FailWith(pDX, "整数を入力してください。");
        value = static_cast<T>(v);
    } else {
        CString text;
        // Unsigned values print with %llu, so a UINT of 4294967295 does not show as -1.
        if constexpr (std::is_signed_v<T>)
            text.Format("%lld", static_cast<long long>(value));
        else
            text.Format("%llu", static_cast<unsigned long long>(value));
        w->SetWindowText(text);
    }
}

}  // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    CWnd* w = Item(pDX, nIDC, true);
    if (pDX->m_bSaveAndValidate)
        w->GetWindowText(value);
    else
        w->SetWindowText(value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    TextNumber(pDX, nIDC, value, INT32_MIN, INT32_MAX);
}
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
    TextNumber(pDX, nIDC, value, 0, UINT32_MAX);
}
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) {
    // long is bounded to the 32-bit range whatever its width.
    TextNumber(pDX, nIDC, value, INT32_MIN, INT32_MAX);
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
    CWnd* w = Item(pDX, nIDC, true);
    if (pDX->m_bSaveAndValidate) {
        CString text;
        w->GetWindowText(text);
        text.Trim();
        const std::string s = text.ToStdString();
        char* end = nullptr;
        // Empty text fails. "1e3" is accepted as 1000, and "1.5 kg" fails because text remains
        // after the number.
        const double v = s.empty() ? 0 : std::strtod(s.c_str(), &end);
        if (s.empty() || !end || *end != 0) FailWith(pDX, "数字を入力してください。");
        value = v;
    } else {
        CString text;
        // %.15g keeps 15 significant digits, so 0.1 shows as "0.1" rather than its full binary
        // expansion.
        text.Format("%.15g", value);
        w->SetWindowText(text);
    }
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    auto* b = static_cast<CButton*>(Item(pDX, nIDC, false));
    if (pDX->m_bSaveAndValidate)
        value = b->GetCheck();
    else
        b->SetCheck(value);
}

// nIDC is the first radio button, and the buttons that follow on consecutive ids are scanned until
// a control is not a radio button. When saving, value is -1 if none is checked, and the last
// checked index wins. When loading, only the button at index value is checked, so -1 clears the
// whole group.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    // The first button is prepared so it becomes the last control, and a missing first button
    // throws.
    pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) value = -1;
    for (int i = 0;; ++i) {
        CWnd* w = pDX->m_pDlgWnd->GetDlgItem(nIDC + i);
        if (!w || w->GetKind() != WndKind::Button) break;
        const DWORD type = w->GetStyle() & BS_TYPEMASK;
        if (type != BS_RADIOBUTTON && type != BS_AUTORADIOBUTTON) break;
        auto* b = static_cast<CButton*>(w);
        if (pDX->m_bSaveAndValidate) {
            if (b->GetCheck()) value = i;
        } else {
            b->SetCheck(i == value);
        }
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
    auto* c = static_cast<CComboBox*>(Item(pDX, nIDC, false));
    if (pDX->m_bSaveAndValidate)
        index = c->GetCurSel();
    else
        c->SetCurSel(index);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
    auto* c = static_cast<CComboBox*>(Item(pDX, nIDC, false));
    if (pDX->m_bSaveAndValidate) {
        c->GetWindowText(value);
    } else if (c->SelectString(-1, value) < 0 && (c->GetStyle() & 3) != CBS_DROPDOWNLIST) {
        c->SetWindowText(value);
    }
}

void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
    auto* c = static_cast<CComboBox*>(Item(pDX, nIDC, false));
    if (pDX->m_bSaveAndValidate) {
        c->GetWindowText(value);
    } else {
        // The match must be exact, unlike in DDX_CBString.
        const int i = c->FindStringExact(-1, value);
        if (i >= 0)
            c->SetCurSel(i);
        else if ((c->GetStyle() & 3) != CBS_DROPDOWNLIST)
            c->SetWindowText(value);
    }
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
    auto* l = static_cast<CListBox*>(Item(pDX, nIDC, false));
    if (pDX->m_bSaveAndValidate)
        index = l->GetCurSel();
    else
        l->SetCurSel(index);
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
    auto* l = static_cast<CListBox*>(Item(pDX, nIDC, false));
    if (pDX->m_bSaveAndValidate) {
        // With no selection, the value becomes an empty string.
        const int i = l->GetCurSel();
        if (i >= 0)
            l->GetText(i, value);
        else
            value.Empty();
    } else {
        l->SelectString(-1, value);
    }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // A control that is already bound is skipped, so repeated exchanges do not bind it again. A
    // failed bind means the window already belongs to another object.
    if (rControl.m_hWnd) return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(h)) {
        CString msg;
        msg.Format("dialog control %d is bound twice", nIDC);
        throw std::logic_error(msg.GetString());
    }
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
    if (pDX->m_bSaveAndValidate && value.GetLength() > nChars) {
        CString msg;
        msg.Format(CStringFromUtf8("%d 文字以内で入力してください。"), nChars);
        AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    } else if (!pDX->m_bSaveAndValidate && pDX->m_idLastControl && pDX->m_bEditLastControl) {
        static_cast<CEdit*>(CWnd::FromHandle(pDX->m_idLastControl))
            ->SetLimitText(static_cast<UINT>(nChars));
    }
}

namespace {
// Builds the message from the formatted bounds, for example "1 から 10 までの整数を入力してください。", shows it,
// then fails.
void MinMaxFail(CDataExchange* pDX, const CString& lo, const CString& hi, const char* kindUtf8) {
    CString msg = lo + CStringFromUtf8(" から ") + hi + CStringFromUtf8(" までの") +
                  CStringFromUtf8(kindUtf8) + CStringFromUtf8("を入力してください。");
    AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
}
}  // namespace

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    // The int values are widened to long, and the same check applies.
    DDV_MinMaxLong(pDX, value, minVal, maxVal);
}

void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) {
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
    CString lo, hi;
    lo.Format("%ld", minVal);
    hi.Format("%ld", maxVal);
    MinMaxFail(pDX, lo, hi, "整数");
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
    // The comparison is unsigned, so no negative bound is possible.
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
    CString lo, hi;
    lo.Format("%u", minVal);
    hi.Format("%u", maxVal);
    MinMaxFail(pDX, lo, hi, "整数");
}

void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal) {
    // A NaN value fails both comparisons and so always fails the check.
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
    CString lo, hi;
    lo.Format("%g", minVal);
    hi.Format("%g", maxVal);
    MinMaxFail(pDX, lo, hi, "数値");
}
