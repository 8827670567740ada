#pragma once
// The program's host services on the desktop: the toolkit's message boxes, wait cursor and
// progress display, with the reading progress (CReadingDlg, cancel asks first) for a progress
// that names only a file (the card-data reader's), and the read-only notice (CReadOnlyDlg). The
// card-data reader reaches both only through the host services.
#include <memory>

#include "QtHostServices.h"

class CReadingDlg;

class CQueltHostServices : public CQtHostServices {
public:
    CQueltHostServices();
    ~CQueltHostServices() override;

    void BeginProgress(const CString& title, const CString& text, int lower, int upper,
                       bool cancellable) override;
    void SetProgressText(const CString& text) override;
    void SetProgressPos(int pos) override;
    bool IsProgressCancelled() override;
    void EndProgress() override;
    void ShowReadOnlyNotice(int mode, const CString& path, const CString& message) override;

    // The progress dialog while one is shown (tests press its buttons).
    CReadingDlg* ReadingDialog() const { return m_reading.get(); }

protected:
    QWidget* ProgressWindow() const override;

private:
    std::unique_ptr<CReadingDlg> m_reading;
};
