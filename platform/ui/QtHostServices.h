#pragma once
// The host services on the toolkit: message boxes and questions, a progress display with a
// cancel button, the wait cursor and the pump. The program installs one at start-up.
#include <memory>
#include <optional>

#include "HostServices.h"
#include "WindowFocusKeeper.h"

class QProgressDialog;
class QWidget;

class CQtHostServices : public IHostServices {
public:
    CQtHostServices();
    ~CQtHostServices() override;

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
    // Pane 0 of the main frame's status bar, repainted at once.
    void ShowStatusText(const CString& text) override;

protected:
    // The progress display's window while one is shown, else null.
    virtual QWidget* ProgressWindow() const;

private:
    QProgressDialog* m_progress = nullptr;
    std::optional<WindowFocusKeeper> m_progressOwner;  // given back when the progress ends
    int m_waitDepth = 0;
};
