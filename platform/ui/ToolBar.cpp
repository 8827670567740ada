/*
 * Implements CToolBar by keeping its buttons as slots (id, style, image index or separator width,
 * current action) and rebuilding the toolkit bar from them whenever the sizes, the strip, the
 * buttons or the bar style change. LoadToolBar reads a JSON resource of image size and command
 * names, loads the PNG strip of the same id and hands the ids to SetButtons. Rebuild makes one
 * action per slot and sends a button's trigger to the dock site as WM_COMMAND. OnUpdateCmdUI runs
 * each built button through the command-update handlers, which set its action directly.
 */
#include "ToolBar.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QMainWindow>
#include <QToolBar>

#include "CmdUI.h"
#include "CommandNames.h"
#include "FrameWnd.h"
#include "QtText.h"

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

namespace {
// A button's state as its update handler leaves it.
class CToolCmdUI : public CCmdUI {
public:
    explicit CToolCmdUI(QAction* action) : m_action(action) {}
    void Enable(BOOL bOn) override {
        m_bEnableChanged = TRUE;
        m_action->setEnabled(bOn != FALSE);
    }
    // The action is made checkable first, because the toolkit ignores setChecked on an action that
    // is not checkable.
    void SetCheck(int nCheck) override {
        m_action->setCheckable(true);
        m_action->setChecked(nCheck != 0);
    }
    void SetText(LPCTSTR) override {}

private:
    QAction* m_action;
};
}  // namespace

CToolBar::CToolBar() = default;
CToolBar::~CToolBar() = default;

QToolBar* CToolBar::Bar() const { return qobject_cast<QToolBar*>(GetWidget()); }

QWidget* CToolBar::CreateWidget(const CREATESTRUCT& cs, QWidget* parent) {
    auto* bar = new QToolBar(parent);
    // The object name carries the value of cs.hMenu: 59392 gives "bar59392".
    bar->setObjectName(QStringLiteral("bar%1").arg(static_cast<unsigned>(
        reinterpret_cast<uintptr_t>(cs.hMenu))));
    bar->setIconSize(QSize(m_sizeImage.cx, m_sizeImage.cy));
    // The bar neither moves nor floats on its own; where it sits is left to the dock site below.
    bar->setMovable(false);
    bar->setFloatable(false);
    return bar;
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    return CreateEx(pParentWnd, 0, dwStyle, RECT{}, nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, RECT, UINT nID) {
    // The low word keeps the bar's CBRS_ styles; the high word, with WS_CHILD forced on, becomes
    // the window style. The rectangle argument is not used.
    m_dwStyle = dwStyle & 0xFFFF;
    (void)dwCtrlStyle;
    const RECT none{0, 0, 0, 0};
    if (!CWnd::CreateEx(0, nullptr, "", (dwStyle & 0xFFFF0000) | WS_CHILD, none, pParentWnd, nID))
        return FALSE;
    AttachToFrame(pParentWnd);
    if (m_pDockSite) {
        // The first flag found wins: bottom, then left, then right, and top when none is set, so
        // CBRS_ALIGN_LEFT|CBRS_ALIGN_RIGHT docks left.
        const UINT side = (m_dwStyle & CBRS_ALIGN_BOTTOM) ? AFX_IDW_DOCKBAR_BOTTOM
                          : (m_dwStyle & CBRS_ALIGN_LEFT) ? AFX_IDW_DOCKBAR_LEFT
                          : (m_dwStyle & CBRS_ALIGN_RIGHT) ? AFX_IDW_DOCKBAR_RIGHT
                                                           : AFX_IDW_DOCKBAR_TOP;
        m_pDockSite->DockControlBar(this, side);
    }
    // The window is hidden unless WS_VISIBLE was asked for.
    if (!(dwStyle & WS_VISIBLE)) ShowWindow(SW_HIDE);
    return TRUE;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    if (QToolBar* bar = Bar()) bar->setIconSize(QSize(sizeImage.cx, sizeImage.cy));
    // Rebuilding gives the existing buttons the new button and icon sizes.
    Rebuild();
}

void CToolBar::SetHeight(int cyHeight) {
    m_height = cyHeight;
    // Rebuild also reads m_height: the buttons are made m_height-2 high.
    if (QToolBar* bar = Bar()) bar->setFixedHeight(cyHeight);
}

BOOL CToolBar::LoadBitmap(UINT nIDResource) {
    QPixmap strip(QStringLiteral(":/toolbars/%1.png").arg(nIDResource));
    // When there is no such PNG, the previous strip and buttons stay as they were.
    if (strip.isNull()) return FALSE;
    m_strip = strip;
    Rebuild();
    return TRUE;
}

BOOL CToolBar::LoadToolBar(UINT nIDResource) {
    QFile file(QStringLiteral(":/toolbars/%1.json").arg(nIDResource));
    if (!file.open(QIODevice::ReadOnly)) return FALSE;
    const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonArray image = o.value(QStringLiteral("image")).toArray();
    if (image.size() == 2) {
        m_sizeImage = SIZE{image.at(0).toInt(), image.at(1).toInt()};
        // The button is 7 pixels larger than the image each way: a 16 by 15 image gives the 23 by
        // 22 default button.
        m_sizeButton = SIZE{m_sizeImage.cx + 7, m_sizeImage.cy + 7};
        if (QToolBar* bar = Bar()) bar->setIconSize(QSize(m_sizeImage.cx, m_sizeImage.cy));
    }
    // Each button is a command's name, or 0 for a separator; a button naming no command refuses
    // the bar.
    std::vector<UINT> ids;
    for (const QJsonValue& v : o.value(QStringLiteral("buttons")).toArray()) {
        UINT id = 0;
        // A failure here returns before SetButtons, so the current buttons are kept.
        if (!CommandIdFromJson(v, id)) return FALSE;
        ids.push_back(id);
    }
    // A resource with no buttons, or with no strip of the same id, is refused.
    if (ids.empty() || !LoadBitmap(nIDResource)) return FALSE;
    return SetButtons(ids.data(), static_cast<int>(ids.size()));
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
    if (nIDCount < 0) return FALSE;
    // Images are numbered over the buttons only: ids {10, 0, 11} give images 0 and 1, and the
    // separator keeps width 0, the normal separator.
    m_slots.assign(static_cast<size_t>(nIDCount), Slot{});
    int image = 0;
    for (int i = 0; i < nIDCount; ++i) {
        Slot& s = m_slots[static_cast<size_t>(i)];
        s.id = lpIDArray ? lpIDArray[i] : 0;
        if (s.id == 0) {
            s.style = TBBS_SEPARATOR;
            s.image = 0;
        } else {
            s.style = TBBS_BUTTON;
            s.image = image++;
        }
    }
    Rebuild();
    return TRUE;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage) {
    // An index out of range is ignored without a word; GetButtonInfo and the other getters answer
    // zeros or null.
    if (nIndex < 0 || nIndex >= GetCount()) return;
    Slot& s = m_slots[static_cast<size_t>(nIndex)];
    s.id = nID;
    s.style = nStyle;
    s.image = iImage;
    Rebuild();
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const {
    if (nIndex < 0 || nIndex >= GetCount()) {
        nID = nStyle = 0;
        iImage = 0;
        return;
    }
    const Slot& s = m_slots[static_cast<size_t>(nIndex)];
    nID = s.id;
    nStyle = s.style;
    iImage = s.image;
}

UINT CToolBar::GetItemID(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_slots[static_cast<size_t>(nIndex)].id : 0;
}

int CToolBar::CommandToIndex(UINT nIDFind) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_slots[static_cast<size_t>(i)].id == nIDFind) return i;
    return -1;
}

UINT CToolBar::GetButtonStyle(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_slots[static_cast<size_t>(nIndex)].style : 0;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
    if (nIndex < 0 || nIndex >= GetCount()) return;
    Slot& s = m_slots[static_cast<size_t>(nIndex)];
    // Switching between separator and button needs a different kind of action, so the bar is
    // rebuilt; otherwise the existing action is updated in place.
    const bool wasSeparator = s.style & TBBS_SEPARATOR;
    s.style = nStyle;
    if (wasSeparator != ((nStyle & TBBS_SEPARATOR) != 0)) {
        Rebuild();
    } else if (s.action) {
        s.action->setEnabled(!(nStyle & TBBS_DISABLED));
        // Once checkable, the action stays checkable even when the new style drops both check
        // flags.
        if (nStyle & (TBBS_CHECKBOX | TBBS_CHECKED)) s.action->setCheckable(true);
        s.action->setChecked((nStyle & TBBS_CHECKED) != 0);
    }
}

void CToolBar::SetBarStyle(DWORD dwStyle) {
    CControlBar::SetBarStyle(dwStyle);
    Rebuild();
}

QAction* CToolBar::GetAction(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_slots[static_cast<size_t>(nIndex)].action
                                              : nullptr;
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    *lpRect = RECT{0, 0, 0, 0};
    QToolBar* bar = Bar();
    QAction* a = GetAction(nIndex);
    if (!bar || !a) return;
    // Running the layout first makes the geometry current, even before the bar has been shown.
    if (bar->layout()) bar->layout()->activate();
    if (QWidget* w = bar->widgetForAction(a)) {
        const QRect r = w->geometry();
        *lpRect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    } else {
        const QRect r = bar->actionGeometry(a);
        *lpRect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }
}

QIcon CToolBar::IconAt(int index) const {
    if (m_strip.isNull() || index < 0) return QIcon();
    const int w = m_sizeImage.cx;
    // The image must lie wholly inside the strip: with 16-wide images and a 48-wide strip, indices
    // 0 to 2 work and index 3 gives an empty icon.
    if ((index + 1) * w > m_strip.width()) return QIcon();
    return QIcon(m_strip.copy(index * w, 0, w, std::min<int>(m_sizeImage.cy, m_strip.height())));
}

void CToolBar::Rebuild() {
    QToolBar* bar = Bar();
    if (!bar) return;
    bar->clear();
    // Clearing only takes the actions off the bar (a room's widget is hidden, not deleted):
    // they are deleted here, later, as one of them may be the button whose command is building
    // the bar again.
    for (QAction* a : m_made) a->deleteLater();
    m_made.clear();
    // With a height from SetHeight, the buttons are two pixels lower than the bar: 30 gives 28.
    const QSize button(m_sizeButton.cx, m_height > 0 ? m_height - 2 : m_sizeButton.cy);
    for (size_t i = 0; i < m_slots.size(); ++i) {
        Slot& s = m_slots[i];
        if (s.style & TBBS_SEPARATOR) {
            if (s.image > 0) {
                // Room of a given width, for a window placed on the bar. The room is only
                // room: it lies under the bar's other children and lets the mouse through to
                // the window placed over it, however often the bar is built again.
                auto* room = new QWidget(bar);
                room->setFixedSize(s.image, button.height());
                room->setAttribute(Qt::WA_TransparentForMouseEvents);
                s.action = bar->addWidget(room);
                room->lower();
            } else {
                s.action = bar->addSeparator();
            }
            m_made.push_back(s.action);
            continue;
        }
        // Buttons carry only an icon from the strip, with no text.
        QAction* a = bar->addAction(IconAt(s.image), QString());
        const UINT id = s.id;
        if (m_dwStyle & CBRS_TOOLTIPS) a->setToolTip(ToWindowText(AfxCommandTip(id)));
        if (m_dwStyle & CBRS_FLYBY) a->setStatusTip(ToWindowText(AfxCommandPrompt(id)));
        a->setEnabled(!(s.style & TBBS_DISABLED));
        if (s.style & (TBBS_CHECKBOX | TBBS_CHECKED)) {
            a->setCheckable(true);
            a->setChecked((s.style & TBBS_CHECKED) != 0);
        }
        // The bar is the connection's context, so the connection goes when the bar is destroyed.
        // Without a dock site, pressing the button does nothing.
        QObject::connect(a, &QAction::triggered, bar, [this, id] {
            if (m_pDockSite) m_pDockSite->SendMessage(WM_COMMAND, id, 0);
        });
        // Only the minimum size is set, so the toolkit may still make the button larger.
        if (QWidget* w = bar->widgetForAction(a)) w->setMinimumSize(button);
        s.action = a;
        m_made.push_back(a);
    }
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    for (size_t i = 0; i < m_slots.size(); ++i) {
        const Slot& s = m_slots[i];
        // Separators, slots not yet built and buttons with id 0 get no update.
        if ((s.style & TBBS_SEPARATOR) || !s.action || s.id == 0) continue;
        CToolCmdUI state(s.action);
        state.m_nID = s.id;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_pOther = this;
        // Each button gets a fresh CToolCmdUI holding its id, index and this bar, so a handler can
        // tell which button it is updating.
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}
