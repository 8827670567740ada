#pragma once
// The host services: everything below the windows layer that must ask or tell the user something
// goes through here. The GUI installs its host at start-up; a run that installs nothing gets a
// default host that writes messages to stderr and answers each question with its default button.
#include "CString.h"
#include "WinTypes.h"

class IHostServices {
public:
    virtual ~IHostServices() = default;

    // A message box; type holds the MB_ button set, icon and default-button flags. Returns the
    // button chosen (IDOK, IDCANCEL, IDYES, IDNO, ...).
    virtual int MessageBox(const CString& text, const CString& caption, UINT type) = 0;

    // One progress display at a time: Begin shows it, End takes it down.
    virtual void BeginProgress(const CString& title, const CString& text, int lower, int upper,
                               bool cancellable) = 0;
    virtual void SetProgressText(const CString& text) = 0;
    virtual void SetProgressPos(int pos) = 0;
    // TRUE once the user has pressed the progress display's cancel button.
    virtual bool IsProgressCancelled() = 0;
    virtual void EndProgress() = 0;

    // The wait cursor; calls nest.
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;

    // Lets the user interface handle the events waiting for it (repaint, the cancel button).
    virtual void PumpMessages() = 0;
    // Lets the user interface repaint and run its timers while a pass reads the card data on
    // another thread; the user's input waits until the pass has ended. The default does nothing.
    virtual void PumpPaintEvents() {}
    // The same while a cancellable progress display is shown: the display, and the windows it
    // opens (the question its cancel button asks), take the user's input too; the other windows
    // take none until the pass has ended. The default pumps paint events.
    virtual void PumpProgressEvents() { PumpPaintEvents(); }

    // Shows a text in the message pane of the main window's status bar and draws it before
    // returning, without handling any other event; the default shows nothing.
    virtual void ShowStatusText(const CString& text) {}

    // Tells the user that a file opens read-only, and why (ReadOnlyNoticeMode); a message that
    // is not empty says it in more detail than the mode's own (ReadOnlyNoticeText). It informs
    // only; the default shows the message in a message box.
    virtual void ShowReadOnlyNotice(int mode, const CString& path, const CString& message = CString());
};

// A host for a run without windows: it shows no progress display and no wait cursor, and is
// never cancelled; what it does with a message box is its own.
class CNoDisplayHost : public IHostServices {
public:
    void BeginProgress(const CString&, const CString&, int, int, bool) override {}
    void SetProgressText(const CString&) override {}
    void SetProgressPos(int) override {}
    bool IsProgressCancelled() override { return false; }
    void EndProgress() override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void PumpMessages() override {}
};

// Why a file opens read-only.
enum ReadOnlyNoticeMode : int {
    kReadOnlyLockedByOther = 0,  // another holder's lock file exists
    kReadOnlyAttribute = 1,      // the file cannot be written
    kReadOnlyLockFailed = 2,     // the lock file could not be created
    kReadOnlyUnmappable = 3,     // the text holds characters code page 932 lacks
    kReadOnlySettingsFile = 4,   // the settings file exists but cannot be read
    // (5 is the card data's own cause: a value it cannot keep)
    kReadOnlyOthersLink = 6,     // the name (or a side file's) is another user's link
};
// The notice's message for a mode.
CString ReadOnlyNoticeText(int mode);
// The notice as a message box tells it: the path, then the message on a line of its own (the
// mode's own when the message is empty).
CString ReadOnlyNoticeBoxText(int mode, const CString& path, const CString& message);

// Installs a host (null puts the default host back); returns the host that was installed.
IHostServices* SetHostServices(IHostServices* host);
// The installed host, or the default host.
IHostServices& GetHostServices();
// Whether the calling thread is the one that installed the host services (the windows' thread):
// only that one may show a display or let the windows handle their events.
bool IsHostThread();

// A dialog's loop, for the life of a scope: while one runs, what a message box says answers
// what the user just did in the dialog (a wrong password, a name that will not do), and is no
// report of the work that opened the dialog. The modal loop of every dialog is one, and so is a
// caller's loop that asks again until the answer will do. Loops nest; the windows' thread only.
class CDialogLoop {
public:
    CDialogLoop() { ++Depth(); }
    ~CDialogLoop() { --Depth(); }
    CDialogLoop(const CDialogLoop&) = delete;
    CDialogLoop& operator=(const CDialogLoop&) = delete;
    // How many run now.
    static int Running() { return Depth(); }

private:
    static int& Depth();
};

// Keeps the wait cursor for the life of a scope.
class CWaitCursor {
public:
    CWaitCursor() { GetHostServices().BeginWaitCursor(); }
    ~CWaitCursor() { GetHostServices().EndWaitCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

// The button that a message box of this type has as its default (MB_DEFBUTTONn of its buttons;
// the first button when n is beyond them).
int DefaultMessageBoxButton(UINT type);

// Message boxes captioned with the application's title (string 57344, when registered).
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
