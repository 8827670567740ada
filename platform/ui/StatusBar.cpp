/*
 * Builds the status bar over a QStatusBar with one QLabel per pane. A leading separator pane
 * stretches as a normal widget; the other panes are fixed-width permanent widgets. Show copies a
 * Pane's style, width and text onto its label, and every setter ends by calling it. OnUpdateCmdUI
 * makes a CStatusCmdUI for each pane with an id, which routes Enable and SetText back into
 * SetPaneStyle and SetPaneText. SetIndicators needs Create first, because without the widget Bar()
 * is null and it fails.
 */
#include "StatusBar.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include "CmdUI.h"
#include "FrameWnd.h"
#include "QtText.h"
#include "StringTable.h"

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

namespace {
// Enable toggles SBPS_DISABLED, which blanks the pane, and SetCheck has no effect on a pane.
class CStatusCmdUI : public CCmdUI {
public:
    explicit CStatusCmdUI(CStatusBar* bar) : m_bar(bar) {}
    void Enable(BOOL bOn) override {
        m_bEnableChanged = TRUE;
        const UINT style = m_bar->GetPaneStyle(static_cast<int>(m_nIndex));
        m_bar->SetPaneStyle(static_cast<int>(m_nIndex),
                            bOn ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED));
    }
    void SetCheck(int) override {}
    void SetText(LPCTSTR lpszText) override {
        m_bar->SetPaneText(static_cast<int>(m_nIndex), lpszText);
    }

private:
    CStatusBar* m_bar;
};
}  // namespace

CStatusBar::CStatusBar() = default;
CStatusBar::~CStatusBar() = default;

QStatusBar* CStatusBar::Bar() const { return qobject_cast<QStatusBar*>(GetWidget()); }

QWidget* CStatusBar::CreateWidget(const CREATESTRUCT&, QWidget* parent) {
    auto* bar = new QStatusBar(parent);
    bar->setSizeGripEnabled(true);
    return bar;
}

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    // The low 16 bits are the bar style and the high bits the window style: the default
    // CBRS_BOTTOM (0x8200) stays in m_dwStyle.
    m_dwStyle = dwStyle & 0xFFFF;
    const RECT none{0, 0, 0, 0};
    if (!CWnd::CreateEx(0, nullptr, "", (dwStyle & 0xFFFF0000) | WS_CHILD, none, pParentWnd, nID))
        return FALSE;
    AttachToFrame(pParentWnd);
    // The bar becomes the main window's status bar only when AttachToFrame found a dock site that
    // has one.
    if (m_pDockSite)
        if (QMainWindow* mw = m_pDockSite->GetMainWindowWidget()) mw->setStatusBar(Bar());
    if (!(dwStyle & WS_VISIBLE)) ShowWindow(SW_HIDE);
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
    QStatusBar* bar = Bar();
    if (!bar || nIDCount < 0) return FALSE;
    // Calling again replaces every pane and deletes the old labels.
    for (Pane& p : m_panes) delete p.label;
    m_panes.assign(static_cast<size_t>(nIDCount), Pane{});
    for (int i = 0; i < nIDCount; ++i) {
        Pane& p = m_panes[static_cast<size_t>(i)];
        // A null array gives every pane id 0, which makes each one a separator.
        p.id = lpIDArray ? lpIDArray[i] : 0;
        p.label = new QLabel(bar);
        p.label->setTextFormat(Qt::PlainText);
        // Only a separator in first place stretches; a later separator has empty text, so its
        // label is fixed at 0 + 8 pixels.
        if (i == 0 && p.id == ID_SEPARATOR) {
            p.style = SBPS_STRETCH | SBPS_NOBORDERS;
            bar->addWidget(p.label, 1);
        } else {
            if (const CString* s = p.id ? FindStringResource(p.id) : nullptr) p.text = *s;
            // A key's pane shows its text only once its update has found the key on: until
            // then (a message at start-up holds the first update back) it is empty.
            if (p.id != ID_SEPARATOR) p.style = SBPS_DISABLED;
            // The width is the text's advance in the bar's font, and Show adds 8 pixels of margin.
            p.width = QFontMetrics(bar->font()).horizontalAdvance(ToWindowText(p.text));
            p.label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            p.label->setAlignment(Qt::AlignCenter);
            bar->addPermanentWidget(p.label);
        }
        Show(p);
    }
    return TRUE;
}

void CStatusBar::Show(Pane& p) {
    if (!p.label) return;
    // A stretching pane keeps no fixed width, so it takes the room left.
    if (!(p.style & SBPS_STRETCH)) p.label->setFixedWidth(p.width + 8);
    const QString text = (p.style & SBPS_DISABLED) ? QString() : ToWindowText(p.text);
    // Skips setText when the shown text is unchanged.
    if (p.label->text() != text) p.label->setText(text);
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
    if (nIndex < 0 || nIndex >= GetCount()) return;
    Pane& p = m_panes[static_cast<size_t>(nIndex)];
    p.id = nID;
    p.style = nStyle;
    p.width = cxWidth;
    Show(p);
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
    if (nIndex < 0 || nIndex >= GetCount()) {
        nID = nStyle = 0;
        cxWidth = 0;
        return;
    }
    const Pane& p = m_panes[static_cast<size_t>(nIndex)];
    nID = p.id;
    nStyle = p.style;
    cxWidth = p.width;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
    if (nIndex < 0 || nIndex >= GetCount()) return;
    Pane& p = m_panes[static_cast<size_t>(nIndex)];
    p.style = nStyle;
    Show(p);
}

UINT CStatusBar::GetPaneStyle(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].style : 0;
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL) {
    if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
    Pane& p = m_panes[static_cast<size_t>(nIndex)];
    // A null text becomes empty.
    p.text = lpszNewText ? lpszNewText : "";
    Show(p);
    return TRUE;
}

CString CStatusBar::GetPaneText(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].text
                                              : CString();
}

CString CStatusBar::GetShownText(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetCount()) return CString();
    const Pane& p = m_panes[static_cast<size_t>(nIndex)];
    // Reads the label, so this differs from GetPaneText while the pane is disabled.
    return p.label ? FromQString(p.label->text()) : CString();
}

UINT CStatusBar::GetItemID(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].id : 0;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_panes[static_cast<size_t>(i)].id == nIDFind) return i;
    return -1;
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    for (int i = 0; i < GetCount(); ++i) {
        const UINT id = m_panes[static_cast<size_t>(i)].id;
        // Separator panes carry no command, so they get no update.
        if (id == ID_SEPARATOR) continue;
        CStatusCmdUI state(this);
        state.m_nID = id;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_pOther = this;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}
