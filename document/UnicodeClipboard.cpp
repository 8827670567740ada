/*
 * Reads clipboard text for a paste. ReadUnicodeText converts the Unicode format to code page 932
 * after swapping in look-alikes, and records the lost characters. ReadPlainText takes the CF_TEXT
 * bytes. GetText and PasteToEdit choose between the two reads. ConfirmLoss asks the user from the
 * counts and sample that the last read left in the members, so it must follow a read.
 */
#include "UnicodeClipboard.h"

#include <QPointer>
#include <QWidget>
#include <cstring>

#include "Clipboard.h"
#include "Codec932.h"
#include "Cp932Input.h"
#include "Edit.h"
#include "WinApp.h"
#include "Wnd.h"

namespace {
// The clipboard is opened with the main window as owner, or with no owner when there is no main
// window.
HWND ClipboardOwner() {
    CWnd* main = AfxGetMainWnd();
    return main ? main->m_hWnd : nullptr;
}

// The Unicode text on the open clipboard (empty when it holds none).
std::u16string OpenClipboardUnicode() {
    HGLOBAL h = IsClipboardFormatAvailable(CF_UNICODETEXT) ? static_cast<HGLOBAL>(GetClipboardData(CF_UNICODETEXT)) : nullptr;
    std::u16string copy;
    if (!h) return copy;
    const auto* units = static_cast<const char16_t*>(GlobalLock(h));
    // The scan is bounded by the block size, so text with no terminating zero stops at the end of
    // the block.
    const std::size_t capacity = GlobalSize(h) / sizeof(char16_t);
    if (units) {
        std::size_t n = 0;
        while (n < capacity && units[n] != u'\0') ++n;
        copy.assign(units, n);
    }
    GlobalUnlock(h);
    return copy;
}
}  // namespace

int CUnicodeClipboard::ReadUnicodeText() {
    m_replaced = 0;
    m_unmapped = 0;
    m_lost = {};
    if (!OpenClipboard(ClipboardOwner())) return 0;
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) {
        CloseClipboard();
        return 0;
    }
    std::u16string copy = OpenClipboardUnicode();
    // Any positive replacement count becomes 1, and this flag is all ReadUnicodeText returns.
    m_replaced = cp932::ReplaceLookAlikes(copy) > 0 ? 1 : 0;
    m_lost = cp932::FindUnstorable(copy);
    m_unmapped = m_lost.count;
    // m_text keeps its previous value when nothing was replaced or lost, because callers then take
    // the plain text instead.
    if (m_replaced || m_unmapped) m_text = CString(cp932::FromUtf16(copy));
    CloseClipboard();
    return m_replaced;
}

CString CUnicodeClipboard::GetText() {
    // The Unicode path is used only when it changed something. For example, pure ASCII gives 0 and
    // no loss, so the plain text is read instead.
    if (IsClipboardFormatAvailable(CF_UNICODETEXT) && (ReadUnicodeText() == 1 || m_unmapped > 0)) return m_text;
    CString text;
    ReadPlainText(text);
    return text;
}

BOOL CUnicodeClipboard::ReadPlainText(CString& text) {
    text.Empty();
    m_unmapped = 0;
    m_lost = {};
    if (!OpenClipboard(ClipboardOwner())) return FALSE;
    HGLOBAL h = IsClipboardFormatAvailable(CF_TEXT) ? static_cast<HGLOBAL>(GetClipboardData(CF_TEXT))
                                                    : nullptr;
    if (h) {
        // The loss count comes from the clipboard's own conversion. The sample of lost characters
        // is taken from the Unicode text only when something was lost.
        m_unmapped = LastClipboardUnmappedCount();
        m_lost = m_unmapped > 0 ? cp932::FindUnstorable(OpenClipboardUnicode()) : cp932::Unstorable{};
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
    cp932::Unstorable lost = m_lost;
    lost.count = m_unmapped;
    return AskToStoreUnstorable(lost, TextArrival::Pasted);
}

int CUnicodeClipboard::PasteToEdit(CEdit* edit) {
    if (!edit) return 1;
    if (ReadUnicodeText() == 1 || m_unmapped > 0) {
        // The edit's widget may be gone after the question; the guarded pointer is null then and
        // the paste is skipped.
        const QPointer<QWidget> alive(edit->GetWidget());
        if (ConfirmLoss() && alive) edit->ReplaceSel(m_text, TRUE);
    } else {
        // Nothing needed converting, so the edit's own paste handler takes the clipboard.
        edit->SendMessage(WM_PASTE);
    }
    return 1;
}
