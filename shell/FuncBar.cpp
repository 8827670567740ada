/*
 * Builds the function-key bar: a customise button, then one push button per key laid over
 * separator slots sized from the parent's width. Each button's caption and control id come from
 * the key table and command catalogue for the Shift/Ctrl state taken at the last refresh, so a
 * click sends the bound command. CreateButtons must run once the window exists; RecalcLayout only
 * moves what it made.
 */
#include "FuncBar.h"

#include <QLayout>
#include <QToolBar>
#include <algorithm>

#include "ClientDC.h"
#include "Codec932.h"
#include "CommandCatalogue.h"
#include "CommandIds.h"
#include "Font.h"
#include "GdiData.h"
#include "KeycustArray.h"
#include "ProfileStore.h"
#include "VirtualKeys.h"

IMPLEMENT_DYNAMIC(CFuncBar, CToolBar)

CFuncBar::CFuncBar() {
    CProfileStore& profile = GetProfileStore();
    const int keys = static_cast<int>(profile.GetProfileInt("System", "FuncKeyCount", kMaxKeys));
    const int block = static_cast<int>(profile.GetProfileInt("System", "FuncBlockCount", 4));
    // Out-of-range settings are pulled in: a key count of 20 becomes 12 and 0 becomes 1; a block
    // count under 1 becomes 1.
    m_nKeyCount = std::clamp(keys, 1, kMaxKeys);
    m_nBlockCount = std::max(block, 1);
}

CFuncBar::~CFuncBar() = default;

int CFuncBar::GetModifierState() {
    return (GetAsyncKeyState(VK_SHIFT) ? 1 : 0) + (GetAsyncKeyState(VK_CONTROL) ? 2 : 0);
}

int CFuncBar::GetBoundCommand(int i) const {
    if (!m_pKeys) return 0;
    // The Shift bit and the Ctrl bit of the state from the last refresh are passed apart; with no
    // key table every key reads as unbound.
    return m_pKeys->FindCommand(static_cast<int>(VK_F1) + i, 0, m_nState & 1, (m_nState >> 1) & 1);
}

CString CFuncBar::GetCatalogueShortName(const CString& name) {
    const int bracket = name.Find(']');
    // For example "[ﾌｧｲﾙ]開く" gives "開く"; a name with no ']' is kept whole.
    CString s = bracket < 0 ? name : name.Mid(bracket + 1);
    s.Replace(SJ("メールにする"), "");
    return s;
}

CString CFuncBar::GetCaption(int i) const {
    const int command = GetBoundCommand(i);
    if (command != 0 && m_pNames && m_pIds) {
        const int at = FindCatalogueCommand(*m_pIds, static_cast<UINT>(command));
        if (at >= 0 && at < m_pNames->GetSize()) return GetCatalogueShortName((*m_pNames)[at]);
    }
    static const char kPrefix[] = {'F', 'B', 'C', 'D'};
    CString caption;
    // The prefix follows the state: none F, Shift B, Ctrl C, both D; Ctrl held with key index 4
    // gives "C5".
    caption.Format("%c%d", kPrefix[m_nState & 3], i + 1);
    return caption;
}

int CFuncBar::ButtonWidth(int parentWidth, int keyCount, int blockCount) {
    keyCount = std::clamp(keyCount, 1, kMaxKeys);
    blockCount = std::max(blockCount, 1);
    const int groups = (keyCount - 1) / blockCount;
    // Example: 800 pixels and 12 keys in blocks of 4 give 2 gaps, so (800 - 20 - 12) / 12 = 64; a
    // parent too narrow gives 0.
    return std::max(0, (parentWidth - kGap * groups - 12) / keyCount);
}

BOOL CFuncBar::CreateButtons() {
    if (!m_hWnd) return FALSE;
    // The slots sit side by side with no room of the toolkit's own between them.
    if (auto* bar = qobject_cast<QToolBar*>(GetWidget())) {
        bar->layout()->setSpacing(0);
        bar->layout()->setContentsMargins(0, 0, 0, 0);
    }
    m_nState = GetModifierState();
    Layout(true);
    return TRUE;
}

void CFuncBar::RecalcLayout() {
    if (m_hWnd && m_buttons[0].m_hWnd) Layout(false);
}

void CFuncBar::Layout(bool create) {
    auto* font = CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    TEXTMETRIC tm{};
    {
        CClientDC dc(this);
        dc.SelectObject(font);
        dc.GetTextMetrics(&tm);
    }
    // A 15-pixel font gives a 25-pixel bar.
    const int h = tm.tmHeight * 5 / 3;
    SetHeight(h);
    CRect parent;
    if (CWnd* p = GetParent()) p->GetClientRect(&parent);
    const int b = ButtonWidth(parent.Width(), m_nKeyCount, m_nBlockCount);
    const int groups = (m_nKeyCount - 1) / m_nBlockCount;
    // One slot for the customise button, one per key and one per gap: 12 keys in blocks of 4 take
    // 15 slots.
    SetButtons(nullptr, 1 + m_nKeyCount + groups);
    SetSizes(SIZE{10, h - 2}, SIZE{3, h - 9});
    SetButtonInfo(0, ID_OPTION_KEY_CUSTOMIZE, TBBS_BUTTON, 0);
    int slot = 1;
    for (int i = 0; i < m_nKeyCount; ++i, ++slot) {
        SetButtonInfo(slot, kRoomId, TBBS_SEPARATOR, b);
        // A gap follows each full block but never the last key, so 10 keys in blocks of 4 get gaps
        // after keys 4 and 8 only.
        if (i + 1 < m_nKeyCount && (i + 1) % m_nBlockCount == 0)
            SetButtonInfo(++slot, kRoomId, TBBS_SEPARATOR, kGap);
    }
    // The rooms are placed once every slot is set: the key buttons go over them.
    slot = 1;
    for (int i = 0; i < m_nKeyCount; ++i, ++slot) {
        CRect r;
        GetItemRect(slot, &r);
        if (create) {
            m_buttons[i].Create(GetCaption(i), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, r, this,
                                static_cast<UINT>(GetBoundCommand(i)));
            m_buttons[i].SetFont(font);
        } else {
            m_buttons[i].MoveWindow(&r);
        }
        // This skip must match the gap slots placed above, or a button would land on a gap.
        if (i + 1 < m_nKeyCount && (i + 1) % m_nBlockCount == 0) ++slot;
    }
}

void CFuncBar::RefreshCaptions() {
    m_nState = GetModifierState();
    for (int i = 0; i < m_nKeyCount; ++i) {
        if (!m_buttons[i].m_hWnd) continue;
        m_buttons[i].SetWindowText(GetCaption(i));
        // The id becomes the bound command, so an unbound key's button sends 0.
        m_buttons[i].SetDlgCtrlID(GetBoundCommand(i));
    }
}

void CFuncBar::RefreshIfModifiersChanged() {
    if (GetModifierState() != m_nState) RefreshCaptions();
}

BOOL CFuncBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Id 0 is swallowed as handled instead of passed on.
    if (LOWORD(wParam) == 0) return TRUE;
    return CToolBar::OnCommand(wParam, lParam);
}
