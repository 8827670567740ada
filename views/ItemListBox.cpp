/*
 * Draws every row on demand from the document's displayed cards, because the list stores no row
 * data, and sends bound keys and right clicks to the parent pane. Other typed characters are
 * gathered byte by byte, with a lead byte joined to its trail byte, and they open or extend the
 * incremental search bar. The bar answers with kSearchMessage, and the match found becomes the
 * caret, the selection and the document's current card. The list owns the bar and deletes it when
 * the bar reports closing, on OnDestroy and on destruction.
 */
#include "ItemListBox.h"

#include <QWidget>
#include <algorithm>

#include "Brush.h"
#include "CardFormHost.h"
#include "ClientDC.h"
#include "Dc.h"
#include "FoldedText.h"
#include "Font.h"
#include "IncreSearchDlg.h"
#include "InputMethod.h"
#include "Mbcs.h"
#include "Pen.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltHints.h"
#include "SysColors.h"
#include "TextFold.h"

IMPLEMENT_DYNAMIC(CItemListBox, CListBox)

BEGIN_MESSAGE_MAP(CItemListBox, CListBox)
ON_WM_KEYDOWN()
ON_WM_SYSKEYDOWN()
ON_WM_KEYUP()
ON_WM_CHAR()
ON_WM_SETFOCUS()
ON_WM_RBUTTONDOWN()
ON_WM_DESTROY()
ON_MESSAGE(CItemListBox::kSearchMessage, OnSearchRequest)
ON_COMMAND(CItemListBox::kSearchClosedCommand, OnSearchClosed)
END_MESSAGE_MAP()

namespace {

// With LBS_NODATA and fixed owner-drawn rows the list keeps only a row count, so DrawItem has to
// fetch each row's text itself.
constexpr DWORD kListStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY |
                             LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT | LBS_EXTENDEDSEL |
                             LBS_NODATA;

// A colour of the profile, or the fallback when it is missing or no colour.
COLORREF ProfileColor(const char* key, COLORREF fallback) {
    // The fallback is also the default. Any value above 0xFFFFFF is not an RGB colour and gives
    // the fallback; a stored -1, read as 0xFFFFFFFF, is one such value.
    const UINT value = GetProfileStore().GetProfileInt("View", key, static_cast<int>(fallback));
    return value <= 0xFFFFFF ? static_cast<COLORREF>(value) : fallback;
}

// The key message being handled goes on to the pane (the list's parent).
void PassKeyToPane(CWnd* list, UINT message) {
    const MSG* msg = CWnd::GetCurrentMessage();
    if (CWnd* pane = list->GetParent(); pane && msg)
        pane->SendMessage(message, msg->wParam, msg->lParam);
}

}  // namespace

CItemListBox::CItemListBox()
    : m_normalText(GetSysColor(COLOR_WINDOWTEXT)),
      m_normalBack(GetSysColor(COLOR_WINDOW)),
      m_selectedBack(ProfileColor("BackColor2", GetSysColor(COLOR_HIGHLIGHT))),
      m_selectedText(ProfileColor("StrColor2", GetSysColor(COLOR_HIGHLIGHTTEXT))) {
    // Search by typing is on unless the profile holds 0.
    m_bIncreSearch = GetProfileStore().GetProfileInt("System", "IncreSearch", 1) != 0;
}

// After OnDestroy the pointer is already null, so this second close does nothing.
CItemListBox::~CItemListBox() { CloseSearchDialog(); }

BOOL CItemListBox::Create(const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CListBox::Create(kListStyle, rect, pParentWnd, nID);
}

void CItemListBox::SetColors(COLORREF text, COLORREF back) {
    m_normalText = text;
    m_normalBack = back;
}

void CItemListBox::SetListFont(CFont* font) {
    // A device context needs the window, so a call before Create changes nothing and leaves the 16
    // by 8 defaults.
    if (!m_hWnd || !font) return;
    SetFont(font);
    CClientDC dc(this);
    CFont* old = dc.SelectObject(font);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    dc.SelectObject(old);
    // List box rows can be at most 255 pixels tall. The width is kept at least 1 because it places
    // both the dot and the start of the text.
    m_nRowHeight = std::clamp<int>(tm.tmHeight, 1, 255);
    m_nCharWidth = std::max<int>(1, tm.tmAveCharWidth);
    // Index 0 sets the height of all rows, since the rows are fixed.
    SetItemHeight(0, static_cast<UINT>(m_nRowHeight));
}

// ---- Rows -----------------------------------------------------------------------------------

std::string_view CItemListBox::ValueOfRow(int row) const {
    // The row is a display position; a row past the displayed cards, or no chosen item, gives an
    // empty value.
    if (!m_pDoc || m_nItem < 0 || row < 0 || row >= m_pDoc->m_data.DisplayCardCount()) return {};
    const Quelt* card = m_pDoc->m_data.CardAt(row);
    // A card with fewer values than the item index has no value for it.
    return m_nItem < card->GetCount() ? card->ValueView(m_nItem) : std::string_view();
}

CString CItemListBox::DrawnText(std::string_view value) {
    std::size_t n = 0;
    while (n < value.size()) {
        // A lead byte counts as a two-byte character together with the next byte; a lead byte at
        // the very end stands alone.
        const std::size_t len = IsLeadByte932(value[n]) && n + 1 < value.size() ? 2 : 1;
        // Stops before any character that would cross the limit, so a two-byte character is never
        // split. With a lead byte at position 999, its 2 bytes would reach 1001, so n ends at 999.
        if (n + len > static_cast<std::size_t>(kMaxDrawnBytes)) break;
        n += len;
    }
    CString text(value.data(), static_cast<int>(n));
    // Line breaks and the other control bytes (never a trail byte) would break the line.
    char* p = text.GetBuffer(static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) < 0x20 || p[i] == 0x7F) p[i] = ' ';
    text.ReleaseBuffer(static_cast<int>(n));
    return text;
}

void CItemListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
    if (!dis || !dis->hDC) return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    const CRect r(dis->rcItem);
    const int row = static_cast<int>(dis->itemID);
    if (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        const bool selected = (dis->itemState & ODS_SELECTED) != 0;
        dc->FillSolidRect(&r, selected ? m_selectedBack : m_normalBack);
        dc->SetTextColor(selected ? m_selectedText : m_normalText);
        dc->SetBkMode(TRANSPARENT);
        // The pen outlines the mark dot. It is selected only on selected rows; other rows keep the
        // DC's current pen.
        CPen highlightPen(PS_SOLID, 1, GetSysColor(COLOR_HIGHLIGHTTEXT));
        CPen* oldPen = selected ? dc->SelectObject(&highlightPen) : nullptr;
        // One average character width at the left is kept for the dot, and the text starts after
        // it.
        const int w = m_nCharWidth;
        if (m_pDoc && row >= 0 && row < m_pDoc->m_data.DisplayCardCount()) {
            if (m_pDoc->m_data.CardAt(row)->IsMarked()) {
                // The dot in the other colour: the normal background on a selected row.
                CBrush brush(selected ? m_normalBack : m_selectedBack);
                CBrush* oldBrush = dc->SelectObject(&brush);
                const int h = r.Height();
                // The dot sits in the middle third of the row. For a 16-pixel row, the top is
                // r.top + 4 and the dot is 5 pixels tall.
                const int top = r.top + h / 3 - 1;
                dc->Ellipse(r.left + 1, top, r.left + w - 1, top + h / 3);
                dc->SelectObject(oldBrush);
            }
            // Rows past the displayed cards, which the list's count may still allow, are left as
            // plain background.
            dc->TextOut(r.left + w, r.top, DrawnText(ValueOfRow(row)));
        }
        if (oldPen) dc->SelectObject(oldPen);
    }
    // The focus rectangle alone when only the focus changed (drawn again, it goes away).
    const bool refilled = (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0;
    // DrawFocusRect inverts, so an ODA_FOCUS call alone turns the rectangle on or off. After a
    // refill the rectangle is drawn only when the row has the focus.
    if (dis->itemAction == ODA_FOCUS || (refilled && (dis->itemState & ODS_FOCUS)))
        dc->DrawFocusRect(&r);
}

void CItemListBox::MeasureItem(LPMEASUREITEMSTRUCT mis) {
    // Every row gets the height measured in SetListFont, or 16 before that.
    if (mis) mis->itemHeight = static_cast<UINT>(m_nRowHeight);
}

// ---- Keys -----------------------------------------------------------------------------------

void CItemListBox::OnKeyDown(UINT nChar, UINT, UINT nFlags) {
    // The flag keeps this key's WM_CHAR out of the search; the list's own handling of the key is
    // skipped.
    if (FindBoundCommand(nChar, nFlags) != 0) {
        m_bCommandKey = TRUE;
        PassKeyToPane(this, WM_KEYDOWN);
        return;
    }
    m_bCommandKey = FALSE;
    Default();
}

void CItemListBox::OnSysKeyDown(UINT, UINT, UINT) {
    // Every system key counts as a command, so its character stays out of the search until the key
    // is released.
    Default();
    m_bCommandKey = TRUE;
    PassKeyToPane(this, WM_SYSKEYDOWN);
}

void CItemListBox::OnKeyUp(UINT, UINT, UINT) {
    // The key's characters have come: text committed by the input method later is typing.
    m_bCommandKey = FALSE;
    Default();
}

void CItemListBox::OnChar(UINT nChar, UINT, UINT) {
    // Enter and Tab never search. With search off, characters are dropped without reaching the
    // list's own handling.
    if (m_bCommandKey || nChar == '\r' || nChar == '\t' || !m_bIncreSearch) return;
    SearchTyped(nChar);
}

void CItemListBox::OnSetFocus(CWnd*) {
    Default();
    // Default runs first so the focus is set before the input context is changed.
    HIMC context = ImmGetContext(m_hWnd);
    ImmSetOpenStatus(context, FALSE);
    ImmReleaseContext(m_hWnd, context);
}

void CItemListBox::OnRButtonDown(UINT nFlags, CPoint point) {
    CWnd* pane = GetParent();
    if (!pane) return;
    // Converted to the pane's client coordinates, so the pane reads the press as a click of its
    // own.
    MapWindowPoints(pane, &point, 1);
    pane->SendMessage(WM_RBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
}

// ---- Incremental search ---------------------------------------------------------------------

void CItemListBox::SearchTyped(UINT character) {
    const auto byte = static_cast<unsigned char>(character);
    CString text;
    // The lead byte held by the previous call is joined with this byte into one two-byte
    // character.
    if (m_nPendingLead >= 0) {
        const char pair[3] = {static_cast<char>(m_nPendingLead), static_cast<char>(byte), 0};
        text = pair;
        m_nPendingLead = -1;
    } else if (IsLeadByte932(byte)) {
        m_nPendingLead = byte;  // the trail byte comes next
        return;
    } else {
        // Control characters (Escape, Backspace, Ctrl with a letter) are no search text.
        if (byte < 0x20 || byte == 0x7F) return;
        const char single[2] = {static_cast<char>(byte), 0};
        text = single;
    }
    // A bar that closed itself, whose close has not arrived yet, is done with.
    if (m_pSearchDialog && !m_pSearchDialog->m_hWnd) CloseSearchDialog();
    if (m_pSearchDialog) {
        m_pSearchDialog->SetText(m_pSearchDialog->GetText() + text);
        return;
    }
    m_pSearchDialog = new CIncreSearchDlg;
    // A bar that fails to start is deleted at once, so the next character tries again.
    if (!m_pSearchDialog->Start(this, text)) CloseSearchDialog();
}

int CItemListBox::FindNextMatch(int start, LPCTSTR text) const {
    if (!m_pDoc || !text || !*text || m_nItem < 0) return -1;
    const CFoldedText pattern(text, FOLD_ALL);
    // The search stays within both the list's count and the displayed cards, in case the two
    // differ.
    const int rows = std::min(GetCount(), m_pDoc->m_data.DisplayCardCount());
    // The search begins after start, so -1 searches from the top and the start row itself is
    // skipped; it never wraps around.
    for (int row = std::max(start + 1, 0); row < rows; ++row)
        if (pattern.MatchPrefix(ValueOfRow(row)) > 0) return row;
    return -1;
}

LRESULT CItemListBox::OnSearchRequest(WPARAM code, LPARAM lParam) {
    const auto* text = reinterpret_cast<LPCTSTR>(lParam);
    // Code 1 continues from the caret, to find the next match below it. A cleared text resets the
    // start to the top. Any other text change keeps the last start, so a growing text is matched
    // again from the same place.
    if (code == 1)
        m_nSearchStart = GetCaretIndex();
    else if (!text || !*text)
        m_nSearchStart = -1;
    const int found = FindNextMatch(m_nSearchStart, text);
    // With no match, the selection and the current card stay as they are.
    if (found < 0 || !m_pDoc) return 0;
    const int old = GetCaretIndex();
    if (old >= 0) SetSel(old, FALSE);
    SetCaretIndex(found);
    SetSel(found, TRUE);
    // The document moves to the found card, and every view, this one included, is then updated
    // with kHintMarks.
    m_pDoc->MoveToCard(found);
    m_pDoc->UpdateAllViews(nullptr, kHintMarks);
    return 0;
}

void CItemListBox::OnSearchClosed() {
    // A bar still open is newer than the one that closed: it stays, with the focus.
    if (m_pSearchDialog && m_pSearchDialog->m_hWnd) return;
    CloseSearchDialog();
    // The list's top-level widget is activated before the focus is set, so the focus returns to an
    // active window.
    if (QWidget* w = GetWidget()) w->activateWindow();
    SetFocus();
}

void CItemListBox::CloseSearchDialog() {
    // The window is destroyed only while it exists. The object is deleted either way, and deleting
    // null does nothing.
    if (m_pSearchDialog && m_pSearchDialog->m_hWnd) m_pSearchDialog->DestroyWindow();
    delete m_pSearchDialog;
    m_pSearchDialog = nullptr;
}

void CItemListBox::OnDestroy() {
    // The bar is closed while the list's window still exists, before the default destroy handling.
    CloseSearchDialog();
    Default();
}
