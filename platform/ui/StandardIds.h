#pragma once
// The class library's standard ids the program keeps (key files store command ids): commands,
// window ids of frames, panes and bars, status indicators, strings, frame styles, help commands
// and the private messages of the document/view machinery.
#include "Geometry.h"
#include "WinTypes.h"

// Commands. QUELT_STANDARD_COMMANDS(X) lists each with its number, for the table that looks the
// resources' command names up (CommandNames.h).
#define QUELT_STANDARD_COMMANDS(X) \
    X(ID_FILE_NEW, 57600) \
    X(ID_FILE_OPEN, 57601) \
    X(ID_FILE_CLOSE, 57602) \
    X(ID_FILE_SAVE, 57603) \
    X(ID_FILE_SAVE_AS, 57604) \
    X(ID_FILE_PAGE_SETUP, 57605) \
    X(ID_FILE_PRINT_SETUP, 57606) \
    X(ID_FILE_PRINT, 57607) \
    X(ID_FILE_PRINT_DIRECT, 57608) \
    X(ID_FILE_PRINT_PREVIEW, 57609) \
    X(ID_FILE_MRU_FILE1, 57616) \
    X(ID_FILE_MRU_FILE16, 57631) \
    X(ID_EDIT_CLEAR, 57632) \
    X(ID_EDIT_COPY, 57634) \
    X(ID_EDIT_CUT, 57635) \
    X(ID_EDIT_PASTE, 57637) \
    X(ID_EDIT_REPLACE, 57641) \
    X(ID_EDIT_SELECT_ALL, 57642) \
    X(ID_EDIT_UNDO, 57643) \
    X(ID_EDIT_REDO, 57644) \
    X(ID_WINDOW_NEW, 57648) \
    X(ID_WINDOW_ARRANGE, 57649) \
    X(ID_WINDOW_CASCADE, 57650) \
    X(ID_WINDOW_TILE_HORZ, 57651) \
    X(ID_WINDOW_TILE_VERT, 57652) \
    X(ID_APP_ABOUT, 57664) \
    X(ID_APP_EXIT, 57665) \
    X(ID_HELP_INDEX, 57666) \
    X(ID_HELP_FINDER, 57667) \
    X(ID_HELP_USING, 57668) \
    X(ID_CONTEXT_HELP, 57669) \
    X(ID_HELP, 57670) \
    X(ID_DEFAULT_HELP, 57671) \
    X(ID_NEXT_PANE, 57680) \
    X(ID_PREV_PANE, 57681) \
    X(ID_VIEW_TOOLBAR, 59392) \
    X(ID_VIEW_STATUS_BAR, 59393)

#define QUELT_DEFINE_STANDARD_COMMAND(name, number) constexpr UINT name = number;
QUELT_STANDARD_COMMANDS(QUELT_DEFINE_STANDARD_COMMAND)
#undef QUELT_DEFINE_STANDARD_COMMAND
constexpr UINT ID_SEPARATOR = 0;
// The windows of the MDI window list.
constexpr UINT AFX_IDM_FIRST_MDICHILD = 0xFF00;

// Status-bar indicators.
constexpr UINT ID_INDICATOR_CAPS = 59137;
constexpr UINT ID_INDICATOR_NUM = 59138;
constexpr UINT ID_INDICATOR_SCRL = 59139;
constexpr UINT ID_INDICATOR_KANA = 59142;

// Window ids.
constexpr UINT AFX_IDW_TOOLBAR = 59392;
constexpr UINT AFX_IDW_STATUS_BAR = 59393;
constexpr UINT AFX_IDW_DOCKBAR_TOP = 59419;
constexpr UINT AFX_IDW_DOCKBAR_LEFT = 59420;
constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 59421;
constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 59422;
constexpr UINT AFX_IDW_PANE_FIRST = 59648;
constexpr UINT AFX_IDW_PANE_LAST = 59903;

// Strings.
constexpr UINT AFX_IDS_APP_TITLE = 57344;
constexpr UINT AFX_IDS_IDLEMESSAGE = 57345;
constexpr UINT AFX_IDP_FAILED_TO_OPEN_DOC = 61697;

// Frame styles (the style word's low bits belong to the frame).
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;

// Control-bar styles.
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_FLOATING = 0x0001;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0400;
constexpr DWORD CBRS_SIZE_FIXED = 0x0100;
constexpr DWORD CBRS_GRIPPER = 0x00400000;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
constexpr DWORD TBSTYLE_FLAT = 0x0800;
// Tool-bar button styles.
constexpr UINT TBBS_BUTTON = 0x0000;
constexpr UINT TBBS_SEPARATOR = 0x0001;
constexpr UINT TBBS_CHECKBOX = 0x0002;
constexpr UINT TBBS_DISABLED = 0x0400;
constexpr UINT TBBS_CHECKED = 0x0800;
// Status-bar pane styles.
constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_NOBORDERS = 0x0100;
constexpr UINT SBPS_STRETCH = 0x0800;
constexpr UINT SBPS_DISABLED = 0x04000000;

// Help commands (WinHelp).
constexpr UINT HELP_CONTEXT = 1;
constexpr UINT HELP_QUIT = 2;
constexpr UINT HELP_INDEX = 3;
constexpr UINT HELP_HELPONHELP = 4;
constexpr UINT HELP_SETINDEX = 5;
constexpr UINT HELP_FINDER = 11;
constexpr DWORD HID_BASE_COMMAND = 0x10000;

// Messages of frames, MDI and the document/view machinery.
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_HELP = 0x0053;
constexpr UINT WM_INITMENU = 0x0116;
constexpr UINT WM_MDIACTIVATE = 0x0222;
constexpr UINT WM_MDITILE = 0x0226;
constexpr UINT WM_MDICASCADE = 0x0227;
constexpr UINT WM_MDIICONARRANGE = 0x0228;
constexpr UINT WM_DROPFILES = 0x0233;
constexpr UINT WM_SETMESSAGESTRING = 0x0362;
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;
constexpr UINT WM_INITIALUPDATE = 0x0364;
constexpr UINT MDITILE_VERTICAL = 0x0000;
constexpr UINT MDITILE_HORIZONTAL = 0x0001;

// The notification codes of the command routing.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

// The window placement (the frame's size and state as the profile keeps it).
constexpr UINT WPF_RESTORETOMAXIMIZED = 0x0002;
struct WINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};

// WM_HELP's argument.
struct HELPINFO {
    UINT cbSize;
    int iContextType;
    int iCtrlId;
    void* hItemHandle;
    DWORD_PTR dwContextId;
    POINT MousePos;
};
