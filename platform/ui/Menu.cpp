/*
 * Keeps menus as trees of items behind HMENU handles, gives CMenu the class library's calls over
 * them and builds Qt menus from a tree for display. A handle is owned by the CMenu that created,
 * loaded or attached it, or by no one, in which case FromHandle hands out a temporary CMenu kept
 * in the handle that does not free the tree; FreeMenu frees a tree recursively and clears both
 * objects' pointers to it. Menus load from JSON resources with each command id checked for
 * uniqueness, and the last load's error is kept for LastMenuError. TrackPopupMenu sends
 * WM_INITMENUPOPUP, shows a QMenu built from the tree or asks a test observer, then returns or
 * posts the chosen id.
 */
#include "Menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMenu>
#include <QStatusTipEvent>
#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "CommandNames.h"
#include "FrameWnd.h"
#include "QtText.h"
#include "StandardIds.h"
#include "WinApp.h"
#include "Wnd.h"

IMPLEMENT_DYNAMIC(CMenu, CObject)

struct MenuItem {
    // MF_ bits of the item; MakeItem strips MF_BYPOSITION, so only state and kind remain.
    UINT flags = MF_STRING;
    // The command id; stays 0 for separators and popups.
    UINT id = 0;
    CString text;
    HMENU sub = nullptr;  // owned by the item while it is in the menu
};

// The data behind a handle: owner is the CMenu that frees it, temporary the one FromHandle made
// for an unowned handle.
struct HMENU__ {
    std::vector<MenuItem> items;
    CMenu* owner = nullptr;
    std::unique_ptr<CMenu> temporary;
};

namespace {

// Set by every LoadMenu call, so a successful load clears an earlier error.
CString g_lastError;

// Submenus are freed first; both CMenu objects lose their handle before the delete, so the
// temporary's destructor, run by the unique_ptr, finds no menu and frees nothing twice.
void FreeMenu(HMENU h) {
    if (!h) return;
    for (MenuItem& it : h->items) FreeMenu(it.sub);
    if (h->owner) h->owner->m_hMenu = nullptr;
    if (h->temporary) h->temporary->m_hMenu = nullptr;
    delete h;
}

// The item with a command id, searched depth first through the submenus.
MenuItem* FindByCommand(HMENU h, UINT id) {
    if (!h) return nullptr;
    for (MenuItem& it : h->items) {
        // Separators and popups never match, so a popup's stored id cannot be mistaken for a
        // command.
        if (!(it.flags & (MF_POPUP | MF_SEPARATOR)) && it.id == id) return &it;
        if (it.sub)
            if (MenuItem* found = FindByCommand(it.sub, id)) return found;
    }
    return nullptr;
}

// The menu holding a command and its position there.
HMENU FindOwner(HMENU h, UINT id, size_t* pos) {
    if (!h) return nullptr;
    for (size_t i = 0; i < h->items.size(); ++i) {
        MenuItem& it = h->items[i];
        if (!(it.flags & (MF_POPUP | MF_SEPARATOR)) && it.id == id) {
            *pos = i;
            return h;
        }
        if (it.sub)
            if (HMENU found = FindOwner(it.sub, id, pos)) return found;
    }
    return nullptr;
}

// By position only this menu's own items count; by command the whole tree is searched. owner and
// index tell callers which menu to insert into or erase from.
MenuItem* Locate(HMENU h, UINT nPos, UINT flags, HMENU* owner = nullptr, size_t* index = nullptr) {
    if (!h) return nullptr;
    if (flags & MF_BYPOSITION) {
        if (nPos >= h->items.size()) return nullptr;
        if (owner) *owner = h;
        if (index) *index = nPos;
        return &h->items[nPos];
    }
    size_t pos = 0;
    HMENU o = FindOwner(h, nPos, &pos);
    if (!o) return nullptr;
    if (owner) *owner = o;
    if (index) *index = pos;
    return &o->items[pos];
}

// For MF_POPUP the id carries the submenu handle; clearing its owner makes the item responsible
// for freeing it, through FreeMenu of the parent.
MenuItem MakeItem(UINT nFlags, UINT_PTR id, LPCTSTR text) {
    MenuItem it;
    it.flags = nFlags & ~MF_BYPOSITION;
    if (nFlags & MF_POPUP) {
        it.sub = reinterpret_cast<HMENU>(id);
        if (it.sub && it.sub->owner) it.sub->owner = nullptr;  // the menu takes the submenu over
    } else {
        it.id = static_cast<UINT>(id);
    }
    // Text is ignored for separators.
    if (!(nFlags & MF_SEPARATOR) && text) it.text = text;
    return it;
}

// Function-local static; when set, TrackPopupMenu asks it for the chosen id instead of showing a
// menu.
std::function<UINT(CMenu&, CPoint)>& PopupObserver() {
    static std::function<UINT(CMenu&, CPoint)> observer;
    return observer;
}

// Reads the items of a JSON array into a menu; false with the reason on a bad item.
bool ReadItems(const QJsonArray& items, HMENU h, std::set<int>& ids, QString& error) {
    for (const QJsonValue& v : items) {
        const QJsonObject o = v.toObject();
        if (o.value(QStringLiteral("separator")).toBool()) {
            h->items.push_back(MakeItem(MF_SEPARATOR, 0, nullptr));
            continue;
        }
        const CString text = FromQString(o.value(QStringLiteral("text")).toString());
        if (o.contains(QStringLiteral("items"))) {
            auto* sub = new HMENU__;
            // The submenu is added before it is read, so a failure inside it still leaves it in
            // the tree FreeMenu frees.
            h->items.push_back(MakeItem(MF_POPUP, reinterpret_cast<UINT_PTR>(sub), text));
            if (!ReadItems(o.value(QStringLiteral("items")).toArray(), sub, ids, error))
                return false;
            continue;
        }
        const QJsonValue id = o.value(QStringLiteral("id"));
        if (id.isUndefined()) {
            error = QStringLiteral("item \"%1\" has no id")
                        .arg(o.value(QStringLiteral("text")).toString());
            return false;
        }
        UINT command = 0;
        // Zero is refused because it is the id of separators and popups and the value
        // TrackPopupMenu reads as nothing chosen.
        if (!CommandIdFromJson(id, command) || command == 0) {
            error = QStringLiteral("item \"%1\" has an id that names no command")
                        .arg(o.value(QStringLiteral("text")).toString());
            return false;
        }
        if (!ids.insert(static_cast<int>(command)).second) {
            error = QStringLiteral("id %1 is used twice").arg(command);
            return false;
        }
        UINT flags = MF_STRING;
        if (o.value(QStringLiteral("grayed")).toBool()) flags |= MF_GRAYED;
        if (o.value(QStringLiteral("checked")).toBool()) flags |= MF_CHECKED;
        h->items.push_back(MakeItem(flags, command, text));
    }
    return true;
}

HMENU ReadMenuFile(const QString& path, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("no menu %1").arg(path);
        return nullptr;
    }
    QJsonParseError pe{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        error = QStringLiteral("menu %1 cannot be read: %2").arg(path, pe.errorString());
        return nullptr;
    }
    auto* h = new HMENU__;
    const QJsonArray top = doc.object().value(QStringLiteral("menu")).toArray();
    bool read = true;
    // With "popups" true each top entry is its own popup with its own id set, so a command may
    // appear once in each; otherwise one set covers the whole menu.
    if (doc.object().value(QStringLiteral("popups")).toBool()) {
        // A collection of popup menus: a command may stand in several of them, once in each.
        for (const QJsonValue& popup : top) {
            std::set<int> ids;
            // Wrapping the entry in a one-element array lets ReadItems read it as a list.
            if (!ReadItems(QJsonArray{popup}, h, ids, error)) {
                read = false;
                break;
            }
        }
    } else {
        std::set<int> ids;
        read = ReadItems(top, h, ids, error);
    }
    if (!read) {
        FreeMenu(h);
        // The inner reason is kept and prefixed with the file's path.
        error = QStringLiteral("menu %1 refused: %2").arg(path, error);
        return nullptr;
    }
    return h;
}

}  // namespace

CString LastMenuError() { return g_lastError; }

// Reads the file and discards the tree; returns the reason it was refused, or an empty QString
// when it reads.
QString CheckMenuFile(const QString& path) {
    QString error;
    FreeMenu(ReadMenuFile(path, error));
    return error;
}

namespace platform_testing {
// Test hook: an observer replaces the real popup and decides which id is chosen.
void SetPopupMenuObserver(std::function<UINT(CMenu&, CPoint)> observer) {
    PopupObserver() = std::move(observer);
}
}  // namespace platform_testing

// ---------------------------------------------------------------------------------------------

CMenu::~CMenu() { DestroyMenu(); }

// Returns the owning CMenu, otherwise a temporary created once and stored in the handle, so
// repeated calls for the same unowned handle give the same object until the handle is freed.
CMenu* CMenu::FromHandle(HMENU h) {
    if (!h) return nullptr;
    if (h->owner) return h->owner;
    if (!h->temporary) {
        h->temporary = std::make_unique<CMenu>();
        h->temporary->m_hMenu = h;
    }
    return h->temporary.get();
}

CMenu* AfxMenuFromParam(WPARAM w) { return CMenu::FromHandle(reinterpret_cast<HMENU>(w)); }

// Fails when the object already holds a menu; the new empty menu is owned by it. CreatePopupMenu
// makes the same kind of menu.
BOOL CMenu::CreateMenu() {
    if (m_hMenu) return FALSE;
    m_hMenu = new HMENU__;
    m_hMenu->owner = this;
    return TRUE;
}

BOOL CMenu::CreatePopupMenu() {
    if (!CreateMenu()) return FALSE;
    return TRUE;
}

BOOL CMenu::LoadMenu(UINT nIDResource) {
    if (m_hMenu) return FALSE;
    QString error;
    // The resource name is the id: 128 reads ":/menus/128.json".
    HMENU h = ReadMenuFile(QStringLiteral(":/menus/%1.json").arg(nIDResource), error);
    g_lastError = FromQString(error);
    if (!h) return FALSE;
    h->owner = this;
    m_hMenu = h;
    return TRUE;
}

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    if (h->owner == this) h->owner = nullptr;
    if (h->temporary.get() == this) {
        // release() only stops the handle's unique_ptr from owning this object; the tree is not
        // freed.
        h->temporary.release();  // a temporary object never frees the menu under it
        return TRUE;
    }
    FreeMenu(h);
    return TRUE;
}

// Takes ownership of the handle; refused when this object already holds one or the handle is null.
BOOL CMenu::Attach(HMENU hMenu) {
    if (m_hMenu || !hMenu) return FALSE;
    m_hMenu = hMenu;
    hMenu->owner = this;
    return TRUE;
}

// Gives up ownership and returns the handle; the tree is kept.
HMENU CMenu::Detach() {
    HMENU h = m_hMenu;
    if (h && h->owner == this) h->owner = nullptr;
    m_hMenu = nullptr;
    return h;
}

UINT CMenu::GetMenuItemCount() const {
    // (UINT)-1 when no menu is held.
    return m_hMenu ? static_cast<UINT>(m_hMenu->items.size()) : static_cast<UINT>(-1);
}

UINT CMenu::GetMenuItemID(int nPos) const {
    if (!m_hMenu || nPos < 0 || nPos >= static_cast<int>(m_hMenu->items.size())) return 0;
    const MenuItem& it = m_hMenu->items[static_cast<size_t>(nPos)];
    // Popups report (UINT)-1 and separators 0; an index out of range also gives 0.
    if (it.flags & MF_POPUP) return static_cast<UINT>(-1);
    if (it.flags & MF_SEPARATOR) return 0;
    return it.id;
}

CMenu* CMenu::GetSubMenu(int nPos) const {
    if (!m_hMenu || nPos < 0 || nPos >= static_cast<int>(m_hMenu->items.size())) return nullptr;
    // A non-popup item has no sub, so FromHandle returns null for it.
    return FromHandle(m_hMenu->items[static_cast<size_t>(nPos)].sub);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
    const MenuItem* it = Locate(m_hMenu, nIDItem, nFlags);
    rString = it ? it->text : CString();
    return rString.GetLength();
}

// Copies at most nMaxCount - 1 characters and a terminator: "Open" with nMaxCount 3 gives "Op" and
// returns 2; with no buffer the full length is returned.
int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const {
    CString s;
    GetMenuString(nIDItem, s, nFlags);
    if (!lpString || nMaxCount <= 0) return s.GetLength();
    const int n = std::min(s.GetLength(), nMaxCount - 1);
    std::memcpy(lpString, s.GetString(), static_cast<size_t>(n));
    lpString[n] = 0;
    return n;
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const {
    const MenuItem* it = Locate(m_hMenu, nID, nFlags);
    if (!it) return static_cast<UINT>(-1);
    if (it->flags & MF_POPUP)
        return (it->sub ? static_cast<UINT>(it->sub->items.size()) << 8 : 0) | (it->flags & 0xFF);
    return it->flags & 0xFFFF;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    if (!m_hMenu) return FALSE;
    m_hMenu->items.push_back(MakeItem(nFlags, nIDNewItem, lpszNewItem));
    return TRUE;
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    if (!m_hMenu) return FALSE;
    HMENU owner = m_hMenu;
    size_t index = m_hMenu->items.size();
    if (nFlags & MF_BYPOSITION) {
        // By command the new item goes before that item, in whichever submenu holds it.
        if (nPosition < index) index = nPosition;  // (UINT)-1 and past the end append
    } else if (!Locate(m_hMenu, nPosition, nFlags, &owner, &index)) {
        return FALSE;
    }
    owner->items.insert(owner->items.begin() + static_cast<std::ptrdiff_t>(index),
                        MakeItem(nFlags, nIDNewItem, lpszNewItem));
    return TRUE;
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    MenuItem* it = Locate(m_hMenu, nPosition, nFlags);
    if (!it) return FALSE;
    // The old submenu is freed only when the replacement is not a popup.
    HMENU keepSub = (nFlags & MF_POPUP) ? nullptr : it->sub;
    MenuItem replacement = MakeItem(nFlags, nIDNewItem, lpszNewItem);
    if (keepSub && !(nFlags & MF_POPUP)) FreeMenu(keepSub);
    *it = replacement;
    return TRUE;
}

// The submenu handle, if any, is not freed.
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) {
    HMENU owner = nullptr;
    size_t index = 0;
    MenuItem* it = Locate(m_hMenu, nPosition, nFlags, &owner, &index);
    if (!it) return FALSE;
    owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) {
    HMENU owner = nullptr;
    size_t index = 0;
    MenuItem* it = Locate(m_hMenu, nPosition, nFlags, &owner, &index);
    if (!it) return FALSE;
    HMENU sub = it->sub;
    // The item is erased before its submenu is freed.
    owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
    FreeMenu(sub);
    return TRUE;
}

UINT CMenu::CheckMenuItem(UINT nID, UINT nCheck) {
    // nCheck chooses both the lookup mode and the new state; the old MF_CHECKED bit is returned,
    // or (UINT)-1 when the item is not found.
    MenuItem* it = Locate(m_hMenu, nID, nCheck);
    if (!it) return static_cast<UINT>(-1);
    const UINT old = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (nCheck & MF_CHECKED);
    return old;
}

UINT CMenu::EnableMenuItem(UINT nID, UINT nEnable) {
    // Only MF_GRAYED and MF_DISABLED change; the old bits are returned.
    MenuItem* it = Locate(m_hMenu, nID, nEnable);
    if (!it) return static_cast<UINT>(-1);
    const UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (nEnable & (MF_GRAYED | MF_DISABLED));
    return old;
}

// ---------------------------------------------------------------------------------------------

namespace {

// The letter of an item's text ("&A"), upper case; none without one ("&&" is a plain "&").
QChar MenuLetterOf(const QString& text) {
    // Examples: "&File" gives 'F'; "A&&B" gives none, the doubled ampersand being skipped; "Save
    // && &Quit" gives 'Q'.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&')) continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text.at(i + 1).toUpper();
    }
    return {};
}

class SharedLetterFilter : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* menu = qobject_cast<QMenu*>(o);
        const auto* ke = static_cast<QKeyEvent*>(e);
        // Chords with Ctrl or Meta and keys producing no single character pass on to the menu
        // unchanged.
        if (!menu || (ke->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) || ke->text().size() != 1)
            return false;
        const QChar letter = ke->text().at(0).toUpper();
        if (!letter.isLetterOrNumber()) return false;
        std::vector<QAction*> sharing;
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->isVisible() && MenuLetterOf(a->text()) == letter) sharing.push_back(a);
        // A letter held by at most one visible item is left to QMenu.
        if (sharing.size() < 2) return false;
        // The next of them after the highlighted one that can be highlighted.
        const auto at = std::find(sharing.begin(), sharing.end(), menu->activeAction());
        // With no highlighted item among them the search starts from the last, so the first is
        // tried first. Example: three sharing items with the second highlighted are tried in the
        // order third, first, second.
        std::size_t from = at == sharing.end() ? sharing.size() - 1 : static_cast<std::size_t>(at - sharing.begin());
        for (std::size_t k = 1; k <= sharing.size(); ++k) {
            QAction* next = sharing[(from + k) % sharing.size()];
            if (!next->isEnabled()) continue;
            // Moved to as the arrow keys move, which opens no item's menu.
            for (qsizetype n = menu->actions().size(); n > 0 && menu->activeAction() != next; --n) {
                QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
                QCoreApplication::sendEvent(menu, &down);
            }
            break;
        }
        // The key is consumed even when none of the items is enabled.
        return true;
    }
};

}  // namespace

void ShareMenuLetters(QMenu* menu) {
    // One static filter serves every menu and outlives them all.
    static SharedLetterFilter filter;
    if (menu) menu->installEventFilter(&filter);
}

// Submenus are parented to their menu, so deleting the top menu deletes the whole tree; a null
// handle gives an empty menu. Each item's status tip is its command's prompt, and triggering calls
// onCommand with the item's id.
QMenu* BuildToolkitMenu(HMENU h, QWidget* parent, const std::function<void(UINT)>& onCommand) {
    auto* menu = new QMenu(parent);
    ShareMenuLetters(menu);
    if (!h) return menu;
    for (const MenuItem& it : h->items) {
        if (it.flags & MF_SEPARATOR) {
            menu->addSeparator();
            continue;
        }
        // The text after a TAB is shown as the key; no shortcut is made of it.
        const QString text = ToWindowText(it.text);
        if (it.flags & MF_POPUP) {
            QMenu* sub = BuildToolkitMenu(it.sub, menu, onCommand);
            sub->setTitle(text);
            menu->addMenu(sub)->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
            continue;
        }
        QAction* a = menu->addAction(text);
        a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
        if (it.flags & MF_CHECKED) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        const UINT id = it.id;
        a->setStatusTip(ToWindowText(AfxCommandPrompt(id)));
        QObject::connect(a, &QAction::triggered, menu, [onCommand, id] { onCommand(id); });
    }
    return menu;
}

namespace {

// The frame whose status bar shows a window's prompts: the window's own frame or the first
// frame above it that has a status bar, else the main window.
CFrameWnd* StatusFrameOf(CWnd* wnd) {
    CFrameWnd* frame = dynamic_cast<CFrameWnd*>(wnd);
    if (!frame && wnd) frame = AfxGetParentFrame(wnd);
    while (frame && !frame->GetMessageBar()) frame = AfxGetParentFrame(frame);
    return frame ? frame : dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
}

class PromptsToStatusBar : public QObject {
public:
    // Parented to the top menu, so it is deleted with it.
    PromptsToStatusBar(QMenu* top, CFrameWnd* frame) : QObject(top), m_top(top), m_frame(frame) {}

    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::StatusTip) {
            // Status tips are written to the frame's bar and consumed, so Qt does not show them
            // elsewhere.
            m_frame->SetMessageText(FromQString(static_cast<QStatusTipEvent*>(e)->tip()));
            return true;
        }
        // Only hiding the top menu restores the idle prompt; submenus closing leave the last
        // prompt.
        if (e->type() == QEvent::Hide && o == m_top) m_frame->SetMessageText(AFX_IDS_IDLEMESSAGE);
        return QObject::eventFilter(o, e);
    }

private:
    QMenu* m_top;
    CFrameWnd* m_frame;
};

}  // namespace

void ShowPromptsOnStatusBar(QMenu* menu, CWnd* owner) {
    CFrameWnd* frame = StatusFrameOf(owner);
    if (!menu || !frame) return;
    auto* filter = new PromptsToStatusBar(menu, frame);
    menu->installEventFilter(filter);
    // Only submenus existing at this call get the filter.
    for (QMenu* sub : menu->findChildren<QMenu*>()) sub->installEventFilter(filter);
}

// The rectangle argument is unused. The owner gets WM_INITMENUPOPUP before the menu is shown, so
// it can update the items first.
BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT) {
    if (!m_hMenu) return FALSE;
    if (pWnd) pWnd->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(m_hMenu), 0);
    UINT chosen = 0;
    if (PopupObserver()) {
        chosen = PopupObserver()(*this, CPoint(x, y));
    } else if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        QMenu* menu = BuildToolkitMenu(m_hMenu, pWnd ? pWnd->GetWidget() : nullptr,
                                       [&chosen](UINT id) { chosen = id; });
        ShowPromptsOnStatusBar(menu, pWnd);
        menu->exec(QPoint(x, y));
        delete menu;
    }
    // With TPM_RETURNCMD the id is returned and nothing is posted; otherwise a chosen id is posted
    // to the owner as WM_COMMAND.
    if (nFlags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    if (chosen && pWnd) pWnd->PostMessage(WM_COMMAND, chosen, 0);
    return chosen != 0;
}
