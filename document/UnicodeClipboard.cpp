#include "UnicodeClipboard.h"

#include <cstring>

#include "Clipboard.h"
#include "CodePageFit.h"
#include "Codec932.h"
#include "Edit.h"
#include "HostServices.h"
#include "WinApp.h"
#include "Wnd.h"

namespace {
HWND ClipboardOwner() {
    CWnd* main = AfxGetMainWnd();
    return main ? main->m_hWnd : nullptr;
}
}  // namespace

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
    m_replaced = cp932::ReplaceLookAlikes(copy) > 0 ? 1 : 0;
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
