/*
 * DECLARE_MESSAGE_MAP goes in the class body and declares a static GetThisMessageMap and an
 * override of GetMessageMap. BEGIN_MESSAGE_MAP, the entries and END_MESSAGE_MAP go together in one
 * source file and define both. BEGIN opens a function-local static array and the aliases
 * ThisClass, which every entry casts the target to, and TheBaseClass, which END uses, so entries
 * compile only between the two. END closes the array with an all-zero entry whose pfn is null, and
 * returns a static AFX_MSGMAP linked to the base class's map function.
 */
#pragma once
// Message maps of our own: a class lists the messages, commands and notifications it handles
// between BEGIN_MESSAGE_MAP and END_MESSAGE_MAP; each entry carries a small function that
// unpacks the message and calls the handler. Maps chain to the base class's map.
#include "WinUser.h"

// Only pointers to these types pass through the entries, so declarations are enough here; the
// source file that expands the entries must see the full classes to call their handlers.
class CCmdTarget;
class CWnd;
class CDC;
class CMenu;
class CScrollBar;
struct CREATESTRUCT;

// One message on its way to a handler; handlers that answer write into result.
struct AfxMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // Entries that write m.result, or that pass &m.result to the handler, set this; e.g.
    // ON_WM_CREATE stores OnCreate's return here.
    LRESULT result;
    UINT id;      // commands and notifications: the control or command id
    int code;     // commands and notifications: the notification code
    void* extra;  // commands: the routing's extra argument (an update-UI object)
};

// The underlying type is fixed to int to match AFX_MSGMAP_ENTRY::nKind. The kind separates entries
// for the same message, e.g. a WM_COMMAND the parent handles (AfxKindCommand) from one reflected
// to the control (AfxKindReflectCommand).
enum AfxEntryKind : int {
    AfxKindMessage = 0,         // a window message
    AfxKindCommand = 1,         // WM_COMMAND with a code and an id range
    AfxKindNotify = 2,          // WM_NOTIFY with a code and an id range
    AfxKindReflectCommand = 3,  // WM_COMMAND reflected back to the control that sent it
    AfxKindReflectNotify = 4,   // WM_NOTIFY reflected back to the control that sent it
    AfxKindReflectColor = 5,    // WM_CTLCOLOR reflected back to the control
    AfxKindUpdateUI = 6,        // command update handlers (the command routing's second kind)
};

// One row of a map. nID to nLastID is an inclusive range; ON_COMMAND gives both the same id. nKind
// holds an AfxEntryKind. The row END_MESSAGE_MAP writes, with a null pfn, ends the array.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    int nCode;
    UINT nID;
    UINT nLastID;
    int nKind;
    // TRUE when the handler took the message.
    BOOL (*pfn)(CCmdTarget* target, AfxMessage& msg);
};

// Calling pfnGetBaseMap yields the base class's AFX_MSGMAP, so a hierarchy's maps are reached one
// class at a time. lpEntries points at the first row of the terminated array.
struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Both functions are protected, so a derived class's map can name TheBaseClass::GetThisMessageMap.
// The access is left at private for whatever follows the macro. The override needs a virtual
// GetMessageMap in a base class.
#define DECLARE_MESSAGE_MAP()                         \
protected:                                            \
    static const AFX_MSGMAP* GetThisMessageMap();     \
    const AFX_MSGMAP* GetMessageMap() const override; \
                                                      \
private:

// The entry array is a function-local static, built on the first call and returned by address
// after that. baseClass must have its own GetThisMessageMap, since END_MESSAGE_MAP takes its
// address.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                        \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
        using ThisClass = theClass;                                                   \
        using TheBaseClass = baseClass;                                               \
        static const AFX_MSGMAP_ENTRY messageEntries[] = {
// Closes the array and the function that BEGIN_MESSAGE_MAP opened; without it those braces stay
// open and the file does not compile.
#define END_MESSAGE_MAP()                                                                        \
    { 0, 0, 0, 0, 0, nullptr }                                                                   \
    }                                                                                            \
    ;                                                                                            \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &messageEntries[0]}; \
    return &messageMap;                                                                          \
    }

// The body runs with self, the target cast unchecked to ThisClass, and m, the message; the void
// casts keep bodies that use neither free of warnings. Because the lambda captures nothing, it
// converts to the plain function pointer pfn. Every entry made this way reports TRUE, whatever the
// handler did.
#define QUELT_MSG_ENTRY(msg, code, id, last, kind, body)                   \
    {msg, code, id, last, kind, [](CCmdTarget* t, AfxMessage& m) -> BOOL { \
         auto* self = static_cast<ThisClass*>(t);                          \
         (void)self;                                                       \
         (void)m;                                                          \
         body;                                                             \
         return TRUE;                                                      \
     }},

// Message cracking helpers for the entries below.
CWnd* AfxWndFromParam(WPARAM w);
CWnd* AfxWndFromLParam(LPARAM l);
CDC* AfxDcFromParam(WPARAM w);
CMenu* AfxMenuFromParam(WPARAM w);
CPoint AfxPointFromLParam(LPARAM l);

// The create structure travels in lParam as a pointer; OnCreate's int return becomes the result.
#define ON_WM_CREATE()                                  \
    QUELT_MSG_ENTRY(WM_CREATE, 0, 0, 0, AfxKindMessage, \
                    m.result = self->OnCreate(reinterpret_cast<CREATESTRUCT*>(m.lParam)))
#define ON_WM_DESTROY() QUELT_MSG_ENTRY(WM_DESTROY, 0, 0, 0, AfxKindMessage, self->OnDestroy())
#define ON_WM_CLOSE() QUELT_MSG_ENTRY(WM_CLOSE, 0, 0, 0, AfxKindMessage, self->OnClose())
// lParam holds the client width in its low word and the height in its high word; e.g. 0x01E00280
// gives cx 640 and cy 480. wParam is the size type.
#define ON_WM_SIZE()                                  \
    QUELT_MSG_ENTRY(WM_SIZE, 0, 0, 0, AfxKindMessage, \
                    self->OnSize(UINT(m.wParam), LOWORD(m.lParam), HIWORD(m.lParam)))
#define ON_WM_PAINT() QUELT_MSG_ENTRY(WM_PAINT, 0, 0, 0, AfxKindMessage, self->OnPaint())
#define ON_WM_ERASEBKGND()                                  \
    QUELT_MSG_ENTRY(WM_ERASEBKGND, 0, 0, 0, AfxKindMessage, \
                    m.result = self->OnEraseBkgnd(AfxDcFromParam(m.wParam)))
// For WM_SETFOCUS, wParam is the window losing the focus. For WM_KILLFOCUS below, it is the window
// gaining it.
#define ON_WM_SETFOCUS()                                  \
    QUELT_MSG_ENTRY(WM_SETFOCUS, 0, 0, 0, AfxKindMessage, \
                    self->OnSetFocus(AfxWndFromParam(m.wParam)))
#define ON_WM_KILLFOCUS()                                  \
    QUELT_MSG_ENTRY(WM_KILLFOCUS, 0, 0, 0, AfxKindMessage, \
                    self->OnKillFocus(AfxWndFromParam(m.wParam)))
// lParam's low word is the hit-test code and its high word the mouse message that triggered the
// request.
#define ON_WM_SETCURSOR()                                                                     \
    QUELT_MSG_ENTRY(WM_SETCURSOR, 0, 0, 0, AfxKindMessage,                                    \
                    m.result = self->OnSetCursor(AfxWndFromParam(m.wParam), LOWORD(m.lParam), \
                                                 HIWORD(m.lParam)))
#define ON_WM_MOUSEACTIVATE()                                                                     \
    QUELT_MSG_ENTRY(WM_MOUSEACTIVATE, 0, 0, 0, AfxKindMessage,                                    \
                    m.result = self->OnMouseActivate(AfxWndFromParam(m.wParam), LOWORD(m.lParam), \
                                                     HIWORD(m.lParam)))
#define ON_WM_NCHITTEST()                                  \
    QUELT_MSG_ENTRY(WM_NCHITTEST, 0, 0, 0, AfxKindMessage, \
                    m.result = self->OnNcHitTest(AfxPointFromLParam(m.lParam)))
#define ON_WM_GETDLGCODE() \
    QUELT_MSG_ENTRY(WM_GETDLGCODE, 0, 0, 0, AfxKindMessage, m.result = self->OnGetDlgCode())
// Key handlers get the key or character code from wParam, the repeat count from lParam's low word
// and the flags from its high word; e.g. lParam 0x001E0001 gives repeat 1 and flags 0x001E.
#define QUELT_KEY_ENTRY(msg, fn)                  \
    QUELT_MSG_ENTRY(msg, 0, 0, 0, AfxKindMessage, \
                    self->fn(UINT(m.wParam), LOWORD(m.lParam), HIWORD(m.lParam)))
#define ON_WM_KEYDOWN() QUELT_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() QUELT_KEY_ENTRY(WM_KEYUP, OnKeyUp)
#define ON_WM_SYSKEYDOWN() QUELT_KEY_ENTRY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() QUELT_KEY_ENTRY(WM_SYSKEYUP, OnSysKeyUp)
#define ON_WM_CHAR() QUELT_KEY_ENTRY(WM_CHAR, OnChar)
#define ON_WM_SYSCHAR() QUELT_KEY_ENTRY(WM_SYSCHAR, OnSysChar)
// Mouse handlers get the button and modifier flags from wParam and the client point unpacked from
// lParam.
#define QUELT_MOUSE_ENTRY(msg, fn)                \
    QUELT_MSG_ENTRY(msg, 0, 0, 0, AfxKindMessage, \
                    self->fn(UINT(m.wParam), AfxPointFromLParam(m.lParam)))
#define ON_WM_MOUSEMOVE() QUELT_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() QUELT_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() QUELT_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() QUELT_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() QUELT_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() QUELT_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() QUELT_MOUSE_ENTRY(WM_RBUTTONDBLCLK, OnRButtonDblClk)
// The high word of wParam is the signed wheel delta, so it goes through short: 0xFF88 becomes -120
// rather than 65416. The low word holds the key flags.
#define ON_WM_MOUSEWHEEL()                                                                   \
    QUELT_MSG_ENTRY(WM_MOUSEWHEEL, 0, 0, 0, AfxKindMessage,                                  \
                    m.result = self->OnMouseWheel(LOWORD(m.wParam), short(HIWORD(m.wParam)), \
                                                  AfxPointFromLParam(m.lParam)))
#define ON_WM_DROPFILES() \
    QUELT_MSG_ENTRY(WM_DROPFILES, 0, 0, 0, AfxKindMessage, self->OnDropFiles(reinterpret_cast<HDROP>(m.wParam)))
// The scroll code is wParam's low word and the thumb position its 16-bit high word; the scroll bar
// control in lParam is reinterpreted as a CScrollBar.
#define ON_WM_HSCROLL()                                                 \
    QUELT_MSG_ENTRY(WM_HSCROLL, 0, 0, 0, AfxKindMessage,                \
                    self->OnHScroll(LOWORD(m.wParam), HIWORD(m.wParam), \
                                    reinterpret_cast<CScrollBar*>(AfxWndFromLParam(m.lParam))))
#define ON_WM_VSCROLL()                                                 \
    QUELT_MSG_ENTRY(WM_VSCROLL, 0, 0, 0, AfxKindMessage,                \
                    self->OnVScroll(LOWORD(m.wParam), HIWORD(m.wParam), \
                                    reinterpret_cast<CScrollBar*>(AfxWndFromLParam(m.lParam))))
#define ON_WM_TIMER() \
    QUELT_MSG_ENTRY(WM_TIMER, 0, 0, 0, AfxKindMessage, self->OnTimer(UINT_PTR(m.wParam)))
#define ON_WM_CONTEXTMENU()                                  \
    QUELT_MSG_ENTRY(WM_CONTEXTMENU, 0, 0, 0, AfxKindMessage, \
                    self->OnContextMenu(AfxWndFromParam(m.wParam), AfxPointFromLParam(m.lParam)))
// lParam names the window that gains the mouse capture.
#define ON_WM_CAPTURECHANGED()                                  \
    QUELT_MSG_ENTRY(WM_CAPTURECHANGED, 0, 0, 0, AfxKindMessage, \
                    self->OnCaptureChanged(AfxWndFromLParam(m.lParam)))
#define ON_WM_SYSCOLORCHANGE() \
    QUELT_MSG_ENTRY(WM_SYSCOLORCHANGE, 0, 0, 0, AfxKindMessage, self->OnSysColorChange())
// WM_CTLCOLOR: one entry serves every kind of control colour request.
#define ON_WM_CTLCOLOR()                                                   \
    QUELT_MSG_ENTRY(WM_CTLCOLORSTATIC, 0, 0, 0, AfxKindMessage,            \
                    m.result = reinterpret_cast<LRESULT>(self->OnCtlColor( \
                        AfxDcFromParam(m.wParam), AfxWndFromLParam(m.lParam), UINT(m.id))))
// The reflected form has no window argument because the control itself is the target.
#define ON_WM_CTLCOLOR_REFLECT()                                     \
    QUELT_MSG_ENTRY(WM_CTLCOLORSTATIC, 0, 0, 0, AfxKindReflectColor, \
                    m.result = reinterpret_cast<LRESULT>(            \
                        self->CtlColor(AfxDcFromParam(m.wParam), UINT(m.id))))
// WM_INITMENUPOPUP (defined with the menus): the menu, its index, whether it is a system menu.
#define ON_WM_INITMENUPOPUP()                                                     \
    QUELT_MSG_ENTRY(WM_INITMENUPOPUP, 0, 0, 0, AfxKindMessage,                    \
                    self->OnInitMenuPopup(AfxMenuFromParam(m.wParam), LOWORD(m.lParam), \
                                          BOOL(HIWORD(m.lParam))))
// wParam is the id of the control to draw, and lParam its draw-item structure.
#define ON_WM_DRAWITEM()                                  \
    QUELT_MSG_ENTRY(WM_DRAWITEM, 0, 0, 0, AfxKindMessage, \
                    self->OnDrawItem(int(m.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(m.lParam)))

// Any message, private ones included: LRESULT handler(WPARAM, LPARAM).
#define ON_MESSAGE(msg, fn) \
    QUELT_MSG_ENTRY(msg, 0, 0, 0, AfxKindMessage, m.result = self->fn(m.wParam, m.lParam))

// Commands (menu items, buttons, keys) and control notifications carried by WM_COMMAND.
#define ON_COMMAND(theId, fn) \
    QUELT_MSG_ENTRY(WM_COMMAND, 0, theId, theId, AfxKindCommand, self->fn())
// The handler receives the command's id from m.id; e.g. ON_COMMAND_RANGE(100, 109, fn) calls
// fn(104) for command 104.
#define ON_COMMAND_RANGE(theId, theLastId, fn) \
    QUELT_MSG_ENTRY(WM_COMMAND, 0, theId, theLastId, AfxKindCommand, self->fn(m.id))
// A range handler that may decline: BOOL handler(UINT) returning FALSE lets the command go on
// along the routing, as if this class had no entry for it.
#define ON_COMMAND_EX_RANGE(theId, theLastId, fn)                                           \
    {WM_COMMAND, 0, theId, theLastId, AfxKindCommand, [](CCmdTarget* t, AfxMessage& m) -> BOOL { \
         return static_cast<ThisClass*>(t)->fn(m.id);                                       \
     }},
// nCode carries the notification, so ON_BN_CLICKED(IDOK, fn) is keyed by code BN_CLICKED with the
// id range IDOK to IDOK.
#define ON_CONTROL(theCode, theId, fn) \
    QUELT_MSG_ENTRY(WM_COMMAND, int(theCode), theId, theId, AfxKindCommand, self->fn())
#define ON_CONTROL_RANGE(theCode, theId, theLastId, fn) \
    QUELT_MSG_ENTRY(WM_COMMAND, int(theCode), theId, theLastId, AfxKindCommand, self->fn(m.id))
// Reflected entries carry the id range 0 to 0 and their own kind, and go in the control's class
// map.
#define ON_CONTROL_REFLECT(theCode, fn) \
    QUELT_MSG_ENTRY(WM_COMMAND, int(theCode), 0, 0, AfxKindReflectCommand, self->fn())
#define ON_BN_CLICKED(theId, fn) ON_CONTROL(BN_CLICKED, theId, fn)
#define ON_BN_DOUBLECLICKED(theId, fn) ON_CONTROL(BN_DOUBLECLICKED, theId, fn)
#define ON_EN_CHANGE(theId, fn) ON_CONTROL(EN_CHANGE, theId, fn)
#define ON_EN_UPDATE(theId, fn) ON_CONTROL(EN_UPDATE, theId, fn)
#define ON_EN_SETFOCUS(theId, fn) ON_CONTROL(EN_SETFOCUS, theId, fn)
#define ON_EN_KILLFOCUS(theId, fn) ON_CONTROL(EN_KILLFOCUS, theId, fn)
#define ON_CBN_SELCHANGE(theId, fn) ON_CONTROL(CBN_SELCHANGE, theId, fn)
#define ON_CBN_EDITCHANGE(theId, fn) ON_CONTROL(CBN_EDITCHANGE, theId, fn)
#define ON_CBN_SETFOCUS(theId, fn) ON_CONTROL(CBN_SETFOCUS, theId, fn)
#define ON_CBN_KILLFOCUS(theId, fn) ON_CONTROL(CBN_KILLFOCUS, theId, fn)
#define ON_CBN_DROPDOWN(theId, fn) ON_CONTROL(CBN_DROPDOWN, theId, fn)
#define ON_LBN_SELCHANGE(theId, fn) ON_CONTROL(LBN_SELCHANGE, theId, fn)
#define ON_LBN_DBLCLK(theId, fn) ON_CONTROL(LBN_DBLCLK, theId, fn)
#define ON_STN_CLICKED(theId, fn) ON_CONTROL(STN_CLICKED, theId, fn)
#define ON_STN_DBLCLK(theId, fn) ON_CONTROL(STN_DBLCLK, theId, fn)
#define ON_EN_CHANGE_REFLECT(fn) ON_CONTROL_REFLECT(EN_CHANGE, fn)
#define ON_EN_UPDATE_REFLECT(fn) ON_CONTROL_REFLECT(EN_UPDATE, fn)

// Notifications carried by WM_NOTIFY: void handler(NMHDR*, LRESULT*).
#define ON_NOTIFY(theCode, theId, fn)                                     \
    QUELT_MSG_ENTRY(WM_NOTIFY, int(theCode), theId, theId, AfxKindNotify, \
                    self->fn(reinterpret_cast<NMHDR*>(m.lParam), &m.result))
// The range form passes the sending control's id first.
#define ON_NOTIFY_RANGE(theCode, theId, theLastId, fn)                        \
    QUELT_MSG_ENTRY(WM_NOTIFY, int(theCode), theId, theLastId, AfxKindNotify, \
                    self->fn(m.id, reinterpret_cast<NMHDR*>(m.lParam), &m.result))
#define ON_NOTIFY_REFLECT(theCode, fn)                                   \
    QUELT_MSG_ENTRY(WM_NOTIFY, int(theCode), 0, 0, AfxKindReflectNotify, \
                    self->fn(reinterpret_cast<NMHDR*>(m.lParam), &m.result))
