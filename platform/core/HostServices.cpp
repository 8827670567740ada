/*
 * Sends every message box and read-only notice to the installed host or, while none is installed,
 * to a fallback host that prints to stderr and answers with the box's default button.
 * SetHostServices swaps the global host and records the calling thread, which IsHostThread
 * compares against. Boxes are captioned with the application title from the string table.
 */
#include "HostServices.h"

#include <cstdio>
#include <string>
#include <thread>

#include "Codec932.h"
#include "StringTable.h"

namespace {

constexpr UINT kAppTitleId = 57344;

// The host of a run without a user interface: messages go to stderr, questions get their
// default answer, progress is never cancelled.
class CStderrHost : public CNoDisplayHost {
public:
    // Prints "caption: text" as one line, with the caption part only when the caption is not
    // empty, and answers at once with the default button: MB_YESNO|MB_DEFBUTTON2 gets IDNO.
    int MessageBox(const CString& text, const CString& caption, UINT type) override {
        std::string line;
        if (!caption.IsEmpty()) line = CStringToUtf8(caption) + ": ";
        line += CStringToUtf8(text);
        std::fprintf(stderr, "%s\n", line.c_str());
        return DefaultMessageBoxButton(type);
    }
};

CStderrHost g_stderrHost;
// Null means no host is installed; GetHostServices then hands out g_stderrHost.
IHostServices* g_host = nullptr;

CString AppTitle() {
    const CString* title = FindStringResource(kAppTitleId);
    // Empty when string kAppTitleId is not registered, which leaves the boxes without a caption.
    return title ? *title : CString();
}

}  // namespace

void IHostServices::ShowReadOnlyNotice(int mode, const CString& path, const CString& message) {
    MessageBox(ReadOnlyNoticeBoxText(mode, path, message), AppTitle(), MB_OK | MB_ICONEXCLAMATION);
}

CString ReadOnlyNoticeBoxText(int mode, const CString& path, const CString& message) {
    return path + "\n" + (message.IsEmpty() ? ReadOnlyNoticeText(mode) : message);
}

CString ReadOnlyNoticeText(int mode) {
    const char* text = "";
    switch (mode) {
        case kReadOnlyLockedByOther:
            text = "このファイルは使用中です。読み取り専用モードで開きます。";
            break;
        case kReadOnlyAttribute:
            text = "このファイルは読み取り専用属性です。読み取り専用モードで開きます。";
            break;
        case kReadOnlyLockFailed:
            text = "このファイルのロックに失敗しました。読み取り専用モードで開きます。";
            break;
        case kReadOnlyUnmappable:
            text = "このファイルにはシフトJISで保存できない文字が含まれています。読み取り専用モードで開きます。";
            break;
        case kReadOnlySettingsFile:
            text = "設定ファイルを読み込めません。読み取り専用モードで開きます。";
            break;
        case kReadOnlyOthersLink:
            text = "このファイル名は他のユーザーが作ったリンクです。読み取り専用モードで開きます。";
            break;
        // A mode with no case here, 5 among them, gives an empty message.
        default:
            break;
    }
    return CStringFromUtf8(text);
}

namespace {
// The thread that installed the host services; before any did, the one that started the program.
std::thread::id g_hostThread = std::this_thread::get_id();
}  // namespace

IHostServices* SetHostServices(IHostServices* host) {
    IHostServices* previous = g_host;
    g_host = host;
    // The caller becomes the host thread even when it passes null to put the default host back.
    g_hostThread = std::this_thread::get_id();
    return previous;
}

IHostServices& GetHostServices() { return g_host ? *g_host : g_stderrHost; }

bool IsHostThread() { return std::this_thread::get_id() == g_hostThread; }

int& CDialogLoop::Depth() {
    static int depth = 0;
    return depth;
}

int DefaultMessageBoxButton(UINT type) {
    static const int kButtons[][3] = {
        {IDOK, 0, 0},                  // MB_OK
        {IDOK, IDCANCEL, 0},           // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE},  // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},       // MB_YESNOCANCEL
        {IDYES, IDNO, 0},              // MB_YESNO
        {IDRETRY, IDCANCEL, 0},        // MB_RETRYCANCEL
    };
    // The low nibble picks the row and bits 8-11 the default: MB_YESNOCANCEL|MB_DEFBUTTON2 is row
    // 3, n 1, giving IDNO. A set past the table, such as 6, answers IDOK.
    const UINT set = type & MB_TYPEMASK;
    if (set >= sizeof kButtons / sizeof kButtons[0]) return IDOK;
    const UINT n = (type & MB_DEFMASK) >> 8;
    // A default past the row's buttons, as MB_OK|MB_DEFBUTTON3 (a 0 entry) or MB_DEFBUTTON4 (n 3),
    // gives the row's first button.
    if (n < 3 && kButtons[set][n] != 0) return kButtons[set][n];
    return kButtons[set][0];
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT) {
    return GetHostServices().MessageBox(CString(lpszText), AppTitle(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT) {
    CString text;
    text.LoadString(nIDPrompt);
    return GetHostServices().MessageBox(text, AppTitle(), nType);
}
