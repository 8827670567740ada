#pragma once
// CStandInHost: a host that stands in for the one installed before it, for its own life. Every
// call goes on to that host unless a class derived from it handles the call itself: a stand-in
// changes only what it overrides (what becomes of a message, say) and leaves the displays, the
// cursor and the serving of the windows as they were.
#include "HostServices.h"

class CStandInHost : public IHostServices {
public:
    // Installs itself; the host before comes back when it goes.
    CStandInHost();
    ~CStandInHost() override;
    CStandInHost(const CStandInHost&) = delete;
    CStandInHost& operator=(const CStandInHost&) = delete;

    int MessageBox(const CString& text, const CString& caption, UINT type) override;
    void BeginProgress(const CString& title, const CString& text, int lower, int upper,
                       bool cancellable) override;
    void SetProgressText(const CString& text) override;
    void SetProgressPos(int pos) override;
    bool IsProgressCancelled() override;
    void EndProgress() override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void PumpMessages() override;
    void PumpPaintEvents() override;
    void PumpProgressEvents() override;
    void ShowStatusText(const CString& text) override;
    void ShowReadOnlyNotice(int mode, const CString& path, const CString& message) override;

protected:
    // The host stood in for.
    IHostServices& Host() const { return m_host; }

private:
    IHostServices& m_host;
    IHostServices* m_installed;  // what to put back (null: the default host)
};
