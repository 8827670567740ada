#pragma once
// The program's own questions on the X server: its real host services (the message boxes a user
// meets) in place of the scripted stand-in, and each box or dialog it opens answered as a person
// answers it, through the server (XKeyboard): once the box has the keyboard, a key or a click on
// one of its buttons, or a name typed into a file dialog. A box or dialog that no answer waits
// for fails the test and is closed with Escape, so that no test waits for ever.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <X11/keysym.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Dialog.h"
#include "HostServices.h"
#include "QueltHostServices.h"
#include "XKeyboard.h"

class RealQuestions {
public:
    // Installs the program's host services for its lifetime (the scripted host comes back
    // afterwards) and watches for the windows they and the program open.
    explicit RealQuestions(XKeyboard& keys) : m_keys(keys) {
        m_previous = SetHostServices(&m_host);
        m_watch.setInterval(20);
        QObject::connect(&m_watch, &QTimer::timeout, [this] { Look(); });
        m_watch.start();
    }
    ~RealQuestions() {
        m_watch.stop();
        SetHostServices(m_previous);
        for (const Answer& a : m_answers) ADD_FAILURE() << "no window asked \"" << a.expect << "\"";
    }
    RealQuestions(const RealQuestions&) = delete;
    RealQuestions& operator=(const RealQuestions&) = delete;

    // The next window whose text (a box's message, else its title) holds `expect` (UTF-8) is
    // answered with a key.
    void Press(const std::string& expect, unsigned long key, unsigned modifiers = 0) {
        m_answers.push_back({expect, [this, key, modifiers](QWidget*) { m_keys.Press(key, modifiers); }});
    }
    // ... with a click on its button whose caption begins with `button` (mnemonic aside).
    void Click(const std::string& expect, const std::string& button) {
        m_answers.push_back({expect, [this, expect, button](QWidget* w) {
                                 QAbstractButton* b = ButtonOf(w, button);
                                 if (!b) {
                                     ADD_FAILURE() << "\"" << expect << "\" has no button " << button;
                                     m_keys.Press(XK_Escape);
                                     return;
                                 }
                                 const QPoint at = b->mapToGlobal(b->rect().center());
                                 m_keys.Click(at.x(), at.y());
                             }});
    }
    // ... with text typed (printable ASCII) where it has the keyboard, then Enter.
    void Type(const std::string& expect, const std::string& text) {
        m_answers.push_back({expect, [this, text](QWidget*) {
                                 m_keys.Type(text);
                                 m_keys.Press(XK_Return);
                             }});
    }
    // Whether a dialog of the layer (CDialog) is expected now: the program's dialogs go to the
    // X-server tests' dialog observer, which lets an expected one open.
    bool Expects(const CDialog& d) const {
        return !m_answers.empty() && d.GetWidget() &&
               Text(d.GetWidget()).find(m_answers.front().expect) != std::string::npos;
    }
    // The texts of the windows met, in order.
    const std::vector<std::string>& Seen() const { return m_seen; }
    // Answers no window has taken yet.
    std::size_t Pending() const { return m_answers.size(); }

    // A message box's message, else the window's title.
    static std::string Text(const QWidget* w) {
        if (const auto* box = qobject_cast<const QMessageBox*>(w)) return box->text().toStdString();
        return w->windowTitle().toStdString();
    }

private:
    struct Answer {
        std::string expect;
        std::function<void(QWidget*)> act;
    };
    using Clock = std::chrono::steady_clock;

    static QAbstractButton* ButtonOf(QWidget* w, const std::string& caption) {
        const QString wanted = QString::fromStdString(caption);
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (b->isVisible() && QString(b->text()).remove(QLatin1Char('&')).startsWith(wanted)) return b;
        return nullptr;
    }

    // A person waits until the window shows and has the keyboard, then answers it once.
    void Look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == m_answered) return;
        if (modal != m_waitingFor) {
            m_waitingFor = modal;
            m_since = Clock::now();
        }
        const bool hasKeys = QApplication::activeWindow() == modal;
        // Given a moment to settle where the window manager puts it.
        if (!hasKeys || Clock::now() - m_since < std::chrono::milliseconds(150)) {
            if (Clock::now() - m_since > std::chrono::seconds(5)) {
                ADD_FAILURE() << "\"" << Text(modal) << "\" never got the keyboard";
                m_answered = modal;
                modal->close();
            }
            return;
        }
        m_answered = modal;
        const std::string text = Text(modal);
        m_seen.push_back(text);
        if (m_answers.empty() || text.find(m_answers.front().expect) == std::string::npos) {
            ADD_FAILURE() << "unexpected window: \"" << text << "\"";
            m_keys.Press(XK_Escape);
            return;
        }
        const Answer answer = m_answers.front();
        m_answers.pop_front();
        answer.act(modal);
    }

    XKeyboard& m_keys;
    CQueltHostServices m_host;
    IHostServices* m_previous = nullptr;
    QTimer m_watch;
    std::deque<Answer> m_answers;
    std::vector<std::string> m_seen;
    QPointer<QWidget> m_answered;
    QPointer<QWidget> m_waitingFor;
    Clock::time_point m_since;
};
