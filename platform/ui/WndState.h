#pragma once
// What the layer keeps per widget: id, styles, font, the invalid region, timers, scroll bars,
// the bound object. It lives as a child object of its widget and dies with it.
#include <QObject>
#include <QWidget>
#include <QPointer>
#include <QRegion>
#include <map>
#include <memory>

#include "CString.h"
#include "Wnd.h"

class QScrollBar;
class QTimer;
class QEvent;

struct WndScrollBar {
    QScrollBar* bar = nullptr;  // created on first use
    int min = 0;
    int max = 0;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
    bool shown = false;
};

class WndState : public QObject {
public:
    WndState(QWidget* w, UINT id, WndKind kind);
    ~WndState() override;

    static WndState* Of(const QWidget* w);
    static WndState* Of(HWND h);
    // The registered widget itself, or the one a viewport or inner part belongs to.
    static WndState* OwnerOf(QObject* o);

    QWidget* widget;
    UINT id;
    WndKind kind;
    DWORD style = 0;
    DWORD exStyle = 0;
    CWnd* permanent = nullptr;
    std::unique_ptr<CWnd> temporary;
    HFONT font = nullptr;
    COLORREF background;
    QRegion invalid;
    std::map<UINT_PTR, QTimer*> timers;
    WndScrollBar scroll[2];
    int wheelRest = 0;
    int depth = 0;  // handlers of this window running now
    bool destroyPending = false;
    bool destroying = false;
    // Edits.
    bool modified = false;
    bool settingText = false;
    int pendingLead = -1;
    bool suppressContextMenu = false;
    bool quietFocus = false;  // the focus comes to the window's new widget: nothing to tell
    CString text;  // the window text of kinds that do not hold it themselves
    bool cursorSet = false;
};

// The message being handled, for Default() and GetCurrentMessage().
struct WndCurrentMessage {
    MSG msg;
    QEvent* event;      // the toolkit event it came from, or null
    QObject* receiver;  // the widget (or viewport) the event was for
    WndState* state;
    bool forwarded;
    WndCurrentMessage* outer;
};
WndCurrentMessage* CurrentMessage();

// Calls a window's WindowProc with the depth counted and exceptions stopped.
LRESULT DispatchToWindow(WndState* st, UINT message, WPARAM wParam, LPARAM lParam,
                         QEvent* ev = nullptr, QObject* receiver = nullptr);
// Handlers running anywhere (widgets are deleted later while this is not 0).
int& DispatchNesting();
// The registered window a widget belongs to (group boxes are no parents).
WndState* ParentWindowState(const QWidget* w);
// Sends WM_COMMAND with a notification code to the parent of a control.
void NotifyParent(WndState* st, UINT code);
// Sends the control notification that goes with a focus change (EN_SETFOCUS and its kin).
void NotifyFocus(WndState* st, bool gained);
// The scroll request (SB_ code) of a scroll bar's action; SB_ENDSCROLL for none.
UINT ScrollCodeOfAction(int action);
// The composition the input method shows in the widget becomes text in it, once: the input method
// commits it where it can, else the text it shows is committed here, and the input method's own
// commit of it that may follow (as it hears that the keyboard left) is dropped. False when the
// widget went meanwhile.
bool CompleteComposition(QWidget* w);
// Hooks a widget: the event filter and the notifications of its kind.
void HookWidget(WndState* st);
