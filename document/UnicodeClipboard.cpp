#include "UnicodeClipboard.h"

#include <cstring>

#include "Clipboard.h"
#include "Codec932.h"
#include "Edit.h"
#include "HostServices.h"
#include "WinApp.h"
#include "Wnd.h"

namespace {
struct LookAlike {
    char16_t found;
    char16_t replacement;
};
constexpr LookAlike kTable[] = {
    {u'\u2011', u'\u002D'}, {u'\u2012', u'\u002D'}, {u'\u2013', u'\u002D'}, {u'\u2043', u'\u002D'},
    {u'\uFE63', u'\u002D'}, {u'\u2212', u'\uFF0D'}, {u'\u2014', u'\u2015'}, {u'\u301C', u'\uFF5E'},
    {u'\u3030', u'\uFF5E'}, {u'\u22EF', u'\u2026'}, {u'\u00B7', u'\uFF65'}, {u'\u2022', u'\uFF65'},
    {u'\u2219', u'\uFF65'}, {u'\u22C5', u'\uFF65'},
};

HWND ClipboardOwner() {
    CWnd* main = AfxGetMainWnd();
    return main ? main->m_hWnd : nullptr;
}
}  // namespace

int CUnicodeClipboard::ReplaceLookAlikes(std::u16string& text) {
    int replaced = 0;
    for (char16_t& ch : text) {
        for (const LookAlike& entry : kTable) {
            if (ch == entry.found) {
                ch = entry.replacement;
                ++replaced;
                break;
            }
        }
    }
    return replaced;
}

int CUnicodeClipboard::ReadUnicodeText() {
    m_replaced = 0;
    m_unmapped = 0;
    if (!OpenClipboard(ClipboardOwner())) return 0;
    HGLOBAL h = IsClipboardFormatAvailable(CF_UNICODETEXT) ? static_cast<HGLOBAL>(GetClipboardData(CF_UNICODETEXT)) : nullptr;
    if (!h) {
        CloseClipboard();
        return 0;
    }
    const auto* units = static_cast<const char16_t*>(GlobalLock(h));
    const std::size_t capacity = GlobalSize(h) / sizeof(char16_t);
    std::u16string copy;
    if (units) {
        std::size_t n = 0;
        while (n < capacity && units[n] != u'\0') ++n;
        copy.assign(units, n);
    }
    GlobalUnlock(h);
    m_replaced = ReplaceLookAlikes(copy) > 0 ? 1 : 0;
    int lost = 0;
    std::string converted = cp932::FromUtf16(copy, &lost);
    m_unmapped = lost;
    if (m_replaced || m_unmapped) m_text = CString(std::move(converted));
    CloseClipboard();
    return m_replaced;
}

CString CUnicodeClipboard::GetText() {
    if (IsClipboardFormatAvailable(CF_UNICODETEXT) && (ReadUnicodeText() == 1 || m_unmapped > 0)) return m_text;
    CString text;
    ReadPlainText(text);
    return text;
}

BOOL CUnicodeClipboard::ReadPlainText(CString& text) {
    text.Empty();
    m_unmapped = 0;
    if (!OpenClipboard(ClipboardOwner())) return FALSE;
    HGLOBAL h = IsClipboardFormatAvailable(CF_TEXT) ? static_cast<HGLOBAL>(GetClipboardData(CF_TEXT))
                                                    : nullptr;
    if (h) {
        m_unmapped = LastClipboardUnmappedCount();
        const auto* bytes = static_cast<const char*>(GlobalLock(h));
        const std::size_t size = GlobalSize(h);
        if (bytes) text = CString(std::string_view(bytes, strnlen(bytes, size)));
        GlobalUnlock(h);
    }
    CloseClipboard();
    return h != nullptr;
}

BOOL CUnicodeClipboard::ConfirmLoss() const {
    if (m_unmapped <= 0) return TRUE;
    CString text;
    text.Format(SJ("貼り付けるテキストにはシフトJISで保存できない文字が%d文字含まれています。"
                   "「?」に置き換えて貼り付けますか？"),
                m_unmapped);
    return AfxMessageBox(text, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}

int CUnicodeClipboard::PasteToEdit(CEdit* edit) {
    if (!edit) return 1;
    if (ReadUnicodeText() == 1 || m_unmapped > 0) {
        edit->ReplaceSel(m_text, TRUE);
        if (m_unmapped > 0) MessageBeep(MB_OK);
    } else {
        edit->SendMessage(WM_PASTE);
    }
    return 1;
}
