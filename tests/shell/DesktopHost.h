#pragma once
// The program's own host services on the desktop (its progress displays, the reading dialog),
// installed for a test's span, with its questions and status texts going to the test's scripted
// host, so that nothing waits for a person.
#include "QueltHostServices.h"

class DesktopHost : public CQueltHostServices {
public:
    explicit DesktopHost(IHostServices& questions)
        : m_questions(questions), m_previous(SetHostServices(this)) {}
    ~DesktopHost() override { SetHostServices(m_previous); }
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    int MessageBox(const CString& text, const CString& caption, UINT type) override {
        return m_questions.MessageBox(text, caption, type);
    }
    void ShowStatusText(const CString& text) override { m_questions.ShowStatusText(text); }

    // The progress display's window while one stands.
    using CQueltHostServices::ProgressWindow;

private:
    IHostServices& m_questions;
    IHostServices* m_previous;
};
