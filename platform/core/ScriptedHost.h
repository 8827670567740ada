#pragma once
// A host for tests: it records every question asked and answers from a queue that the test
// fills. A question that the test did not script is a failure, reported through the handler
// (by default: a message on stderr and an abort, so a test can never hang on it).
#include <functional>
#include <string>
#include <vector>

#include "HostServices.h"

class CScriptedHost : public IHostServices {
public:
    struct Question {
        CString text;
        CString caption;
        UINT type;
        int answer;
    };

    // Installs itself as the host for its lifetime; the previous host comes back afterwards.
    CScriptedHost();
    ~CScriptedHost() override;
    CScriptedHost(const CScriptedHost&) = delete;
    CScriptedHost& operator=(const CScriptedHost&) = delete;

    // Queues the answer to the next question (IDOK, IDYES, ...).
    void Answer(int button);
    // Presses the cancel button of a cancellable progress once it reaches this position (as it
    // begins, when it begins there).
    void CancelProgressAt(int pos);
    // Replaces what happens when a question comes with no answer queued; the question is then
    // answered with its default button.
    void OnUnscripted(std::function<void(const std::string& utf8Text)> handler);

    const std::vector<Question>& Questions() const { return m_questions; }
    // Answers queued and not yet taken.
    int PendingAnswers() const { return static_cast<int>(m_answers.size() - m_nextAnswer); }

    // The read-only notices shown, in order (mode, path and the detailed message, when one was
    // given); they need no scripted answer.
    struct Notice {
        int mode;
        CString path;
        CString message;
    };
    const std::vector<Notice>& ReadOnlyNotices() const { return m_notices; }

    int ProgressCount() const { return m_progressCount; }  // progress displays begun
    bool ProgressActive() const { return m_progressActive; }
    const CString& ProgressTitle() const { return m_progressTitle; }
    int ProgressPos() const { return m_progressPos; }
    int WaitCursorDepth() const { return m_waitDepth; }

    int MessageBox(const CString& text, const CString& caption, UINT type) override;
    void BeginProgress(const CString& title, const CString& text, int lower, int upper,
                       bool cancellable) override;
    void SetProgressText(const CString&) override {}
    void SetProgressPos(int pos) override;
    bool IsProgressCancelled() override { return m_progressActive && m_cancelled; }
    void EndProgress() override;
    void BeginWaitCursor() override { ++m_waitDepth; }
    void EndWaitCursor() override { --m_waitDepth; }
    void PumpMessages() override {}
    void ShowStatusText(const CString& text) override { m_statusTexts.push_back(text); }
    // The status-bar texts shown, in order.
    const std::vector<CString>& StatusTexts() const { return m_statusTexts; }
    void ShowReadOnlyNotice(int mode, const CString& path, const CString& message) override {
        m_notices.push_back({mode, path, message});
    }

private:
    IHostServices* m_previous;
    std::vector<Question> m_questions;
    std::vector<Notice> m_notices;
    std::vector<CString> m_statusTexts;
    std::vector<int> m_answers;
    std::size_t m_nextAnswer = 0;
    std::function<void(const std::string&)> m_onUnscripted;

    int m_progressCount = 0;
    bool m_progressActive = false;
    bool m_cancellable = false;
    bool m_cancelled = false;
    int m_progressPos = 0;
    int m_cancelAt = -1;  // position that cancels, or -1
    CString m_progressTitle;
    int m_waitDepth = 0;
};
