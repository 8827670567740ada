#pragma once
// The host services while one hand-over (a file a later start handed over) is opened: a box that
// only tells something (its one button OK) is kept, to be told with those of the other
// hand-overs in one box, never opened over another; questions, progress, notices and the rest
// go on to the host installed before.
#include <vector>

#include "HostServices.h"

class CHandOverMessages : public IHostServices {
public:
    // Installs itself for its life.
    CHandOverMessages();
    ~CHandOverMessages() override;
    CHandOverMessages(const CHandOverMessages&) = delete;
    CHandOverMessages& operator=(const CHandOverMessages&) = delete;

    // The messages kept, in order, and the type of the first one's box.
    const std::vector<CString>& Messages() const { return m_messages; }
    UINT FirstType() const { return m_firstType; }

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

private:
    IHostServices& m_host;                 // the host in use before
    IHostServices* m_installed = nullptr;  // what to put back (null: the default host)
    std::vector<CString> m_messages;
    UINT m_firstType = MB_OK;
};
