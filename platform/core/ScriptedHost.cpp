/*
 * Answers questions from the queue in order and records each one with the answer it got; once the
 * queue is spent, the handler or an abort takes over. Progress and cursor calls only update fields
 * that the test reads back. A scripted cancel fires when a cancellable progress reaches its
 * position.
 */
#include "ScriptedHost.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "Codec932.h"

// SetHostServices returns the host it replaced, and the destructor puts that host back.
CScriptedHost::CScriptedHost() : m_previous(SetHostServices(this)) {}

CScriptedHost::~CScriptedHost() { SetHostServices(m_previous); }

void CScriptedHost::Answer(int button) { m_answers.push_back(button); }

void CScriptedHost::CancelProgressAt(int pos) { m_cancelAt = pos; }

void CScriptedHost::OnUnscripted(std::function<void(const std::string&)> handler) {
    m_onUnscripted = std::move(handler);
}

int CScriptedHost::MessageBox(const CString& text, const CString& caption, UINT type) {
    int answer;
    // The queue never shrinks; m_nextAnswer marks the first answer not yet taken, so
    // PendingAnswers is the size minus it.
    if (m_nextAnswer < m_answers.size()) {
        answer = m_answers[m_nextAnswer++];
    } else {
        const std::string what = CStringToUtf8(text);
        if (m_onUnscripted) {
            m_onUnscripted(what);
        } else {
            std::fprintf(stderr, "CScriptedHost: a question that the test did not script: %s\n",
                         what.c_str());
            std::abort();
        }
        answer = DefaultMessageBoxButton(type);
    }
    m_questions.push_back({text, caption, type, answer});
    return answer;
}

void CScriptedHost::BeginProgress(const CString& title, const CString&, int lower, int,
                                  bool cancellable) {
    ++m_progressCount;
    m_progressActive = true;
    m_progressTitle = title;
    m_progressPos = lower;
    m_cancellable = cancellable;
    m_cancelled = false;
    // So a cancel position at or below lower cancels at once: CancelProgressAt(0) followed by a
    // cancellable BeginProgress from 0 is already cancelled.
    SetProgressPos(lower);
}

void CScriptedHost::SetProgressPos(int pos) {
    m_progressPos = pos;
    if (m_progressActive && m_cancellable && m_cancelAt >= 0 && pos >= m_cancelAt) {
        m_cancelled = true;
        // The cancel fires once; a later progress is not cancelled unless a new position is set.
        m_cancelAt = -1;
    }
}

void CScriptedHost::EndProgress() {
    m_progressActive = false;
    m_cancelled = false;
}
