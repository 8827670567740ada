/*
 * Keeps one WndState per widget in a process-wide map keyed by the widget pointer, and runs a
 * window's WindowProc for a message. Each dispatch links a WndCurrentMessage in front of the one
 * Current() held and restores that one afterwards, so nested dispatches form a stack. It also
 * counts the dispatch in the state's depth, and a destroy asked for while that window's handlers
 * run is carried out when its outermost dispatch returns.
 */
#include "WndState.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QTimer>
#include <QWidget>
#include <unordered_map>

#include "CmdTarget.h"
#include "GdiData.h"
#include "SysColors.h"

namespace {
std::unordered_map<const QWidget*, WndState*>& Registry() {
    static std::unordered_map<const QWidget*, WndState*> registry;
    return registry;
}
WndCurrentMessage*& Current() {
    static WndCurrentMessage* current = nullptr;
    return current;
}
}  // namespace

WndState::WndState(QWidget* w, UINT nID, WndKind k)
    : QObject(w), widget(w), id(nID), kind(k), background(GetSysColor(COLOR_WINDOW)) {
    setObjectName(QStringLiteral("quelt_wnd_state"));
    // A second state made for the same widget replaces the first one in the map.
    Registry()[w] = this;
}

WndState::~WndState() {
    for (auto& [id, timer] : timers) delete timer;
    GdiRelease(font);
    Registry().erase(widget);
    if (permanent) {
        // The widget went away under its object (a parent destroyed it): the object forgets it.
        CWnd* wnd = permanent;
        permanent = nullptr;
        wnd->m_hWnd = nullptr;
    }
    // The temporary object also forgets the handle; the unique_ptr deletes it after this body.
    if (temporary) temporary->m_hWnd = nullptr;
}

WndState* WndState::Of(const QWidget* w) {
    if (!w) return nullptr;
    auto it = Registry().find(w);
    return it == Registry().end() ? nullptr : it->second;
}

// A handle is the widget pointer itself, so handle lookups use the same map.
WndState* WndState::Of(HWND h) { return Of(reinterpret_cast<const QWidget*>(h)); }

WndState* WndState::OwnerOf(QObject* o) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return nullptr;
    if (WndState* st = Of(w)) return st;
    // A scroll area's viewport belongs to the scroll area.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget()))
        if (area->viewport() == w) return Of(area);
    // Only the direct viewport of a scroll area is tried; any other unregistered widget gives
    // null.
    return nullptr;
}

WndCurrentMessage* CurrentMessage() { return Current(); }

LRESULT DispatchToWindow(WndState* st, UINT message, WPARAM wParam, LPARAM lParam, QEvent* ev,
                         QObject* receiver) {
    // Prefers the bound object; when FromHandle finds none either, the message is dropped and 0
    // returned.
    CWnd* wnd = st->permanent ? st->permanent : CWnd::FromHandle(CWnd::HandleOf(st->widget));
    if (!wnd) return 0;
    // A handler may delete the widget and with it this child state, so after the call the state is
    // reached only through the guard.
    QPointer<WndState> guard(st);
    WndCurrentMessage cur{};
    cur.msg.hwnd = CWnd::HandleOf(st->widget);
    cur.msg.message = message;
    cur.msg.wParam = wParam;
    cur.msg.lParam = lParam;
    cur.event = ev;
    cur.receiver = receiver ? receiver : st->widget;
    cur.state = st;
    cur.forwarded = false;
    cur.outer = Current();
    Current() = &cur;
    ++st->depth;
    ++DispatchNesting();
    LRESULT result = 0;
    try {
        result = wnd->WindowProc(message, wParam, lParam);
    } catch (...) {
        // WindowProc's handlers catch their own; this is the last line.
        AfxReportHandlerException("unexpected error");
    }
    // Reached after an exception as well, since the catch swallows it, so the chain and nesting
    // count stay balanced.
    Current() = cur.outer;
    --DispatchNesting();
    if (guard) {
        --guard->depth;
        // Only the outermost dispatch of this window acts; e.g. nested handlers raise depth to 2,
        // one asks for the destroy, the inner return leaves 1 and nothing happens, the outer
        // return reaches 0 and destroys.
        if (guard->depth == 0 && guard->destroyPending) {
            guard->destroyPending = false;
            // A bound object destroys through DestroyWindow; a bare widget is deleted once control
            // is back in the event loop.
            if (guard->permanent)
                guard->permanent->DestroyWindow();
            else
                guard->widget->deleteLater();
        }
    }
    return result;
}
