// CWebEngineView: an HTML item's page in the browser engine, as the program drives it: pages
// loaded (large ones by the large-page scheme), the page script (PageScript.js) and the
// program's scripts and edit commands run in the program's own world, and the user's keys and
// clicks reported and held while a page loads.
#include "WebEngineView.h"

#include <algorithm>

#include <QApplication>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include "PageWait.h"
#include "WebContentPage.h"
#include "WebLargePages.h"
#include "WebPageBridge.h"

namespace {

// The longest that input waits for a page's load.
constexpr int kHoldInputMs = 3000;
// Pages larger than this go through the large-page scheme (the direct load takes 2 MB encoded).
constexpr qsizetype kDirectLoadLimit = 1024 * 1024;

unsigned KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    unsigned flags = 0;
    if (buttons & Qt::LeftButton) flags |= 0x0001;
    if (buttons & Qt::RightButton) flags |= 0x0002;
    if (modifiers & Qt::ShiftModifier) flags |= 0x0004;
    if (modifiers & Qt::ControlModifier) flags |= 0x0008;
    if (buttons & Qt::MiddleButton) flags |= 0x0010;
    return flags;
}

// Counts the user's key and button presses anywhere in the program: the page's history makes
// one step of the changes the program makes between two of them.
class CInputCounter : public QObject {
public:
    using QObject::QObject;
    qint64 count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress ||
            type == QEvent::MouseButtonDblClick)
            ++count;
        return false;
    }
};

qint64 InputSerial() {
    static QPointer<CInputCounter> counter;
    if (!counter && qApp) {
        counter = new CInputCounter(qApp);
        qApp->installEventFilter(counter);
    }
    return counter ? counter->count : 0;
}

// A key the engine handed back, posted again to the same widget.
class CHandedBackKey : public QKeyEvent {
public:
    explicit CHandedBackKey(const QKeyEvent& e)
        : QKeyEvent(e.type(), e.key(), e.modifiers(), e.nativeScanCode(), e.nativeVirtualKey(),
                    e.nativeModifiers(), e.text(), e.isAutoRepeat(), static_cast<quint16>(e.count())) {}
};

// Whether the page's editor has a use for the key: text, the caret and selection keys, the
// deleting keys and the clipboard and character-format keys. Function keys and the other Ctrl
// and Alt keys are the program's: the engine would only hand them back.
bool IsPageKey(const QKeyEvent& e) {
    const int key = e.key();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35) return false;
    const Qt::KeyboardModifiers mods = e.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Meta) return true;
    // Tab and Escape move among the card's items and leave the editor: the program's.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape) return false;
    if (mods == Qt::NoModifier) return true;
    // Ctrl with Alt typing a character is the third level of some keyboards (AltGr).
    if (mods == (Qt::ControlModifier | Qt::AltModifier))
        return !e.text().isEmpty() && e.text().at(0).isPrint();
    if (mods != Qt::ControlModifier) return false;
    switch (key) {
        case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
        case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
        case Qt::Key_Backspace: case Qt::Key_Delete: case Qt::Key_Insert:
        case Qt::Key_C: case Qt::Key_X: case Qt::Key_V:
        case Qt::Key_B: case Qt::Key_I: case Qt::Key_U:
        case Qt::Key_Z: case Qt::Key_Y:
            return true;
        default:
            return false;
    }
}

// Lets the input held for a page's load go: posted once the page reports its load, and again
// after the program's wait for a page when one runs.
class CReplayInput : public QEvent {
public:
    static QEvent::Type Kind() {
        static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
        return kind;
    }
    explicit CReplayInput(int generation) : QEvent(Kind()), generation(generation) {}
    const int generation;
};

// A script compiled into the program (the toolkit's web channel, the page script of PageScript.js).
QString ResourceText(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

QWebEngineScript ScriptInProgramWorld(const char* name, const QString& source,
                                      QWebEngineScript::InjectionPoint point) {
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(point);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

}  // namespace

CWebEngineView::CWebEngineView(IWebPageClient& client) : m_client(client) {
    m_view = new QWebEngineView;
    m_viewObject = m_view;
    m_page = new CWebContentPage(CWebContentPage::ContentProfile(), m_view);
    m_page->onAppAddress = [this](const QString& rest) {
        m_client.OnAppAddress(rest.toStdString());
    };
    m_bridge = new CWebPageBridge(m_page);
    m_bridge->onPush = [this](int generation, const QString& html, int marker, bool loaded) {
        // The page script of a navigation has started: later pages may replace it in place.
        if (loaded && m_navigating && generation == m_navigationGeneration) m_navigating = false;
        if (loaded && generation == m_holdGeneration) PostAfterPageWait(this, new CReplayInput(generation));
        if (!m_navigating || generation == m_navigationGeneration)
            m_markersTaken = std::max(m_markersTaken, marker);
        m_client.OnPagePush(generation, html.toStdString(), marker, loaded);
    };
    auto* channel = new QWebChannel(m_page);
    channel->registerObject("host", m_bridge);
    m_page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
    m_page->scripts().insert(ScriptInProgramWorld(
        "quelt-channel", ResourceText(":/qtwebchannel/qwebchannel.js"),
        QWebEngineScript::DocumentCreation));
    m_page->scripts().insert(ScriptInProgramWorld("quelt-page", ResourceText(":/web/PageScript.js"),
                                                  QWebEngineScript::DocumentReady));
    m_view->setPage(m_page);
    // A page whose renderer has gone takes the next page by a navigation.
    QObject::connect(m_page, &QWebEnginePage::renderProcessTerminated, m_view,
                     [this] { m_navigating = true; });
    // The engine's own menu never shows; a request of the menu key goes to the client (a right
    // click reaches it as the release).
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(m_view, &QWidget::customContextMenuRequested, m_view,
                     [this](const QPoint& pos) {
                         if (m_rightPressed) {
                             m_rightPressed = false;
                             return;
                         }
                         m_client.OnPageMouse(IWebPageClient::kContextMenu, pos.x(), pos.y(),
                                              KeyFlags(QApplication::mouseButtons(),
                                                       QApplication::keyboardModifiers()));
                     });
    m_view->installEventFilter(this);
    WatchInputWidget();
    WatchViewParent();
}

CWebEngineView::~CWebEngineView() {
    if (m_input) m_input->removeEventFilter(this);
    if (m_viewParent) m_viewParent->removeEventFilter(this);
    if (m_view) {
        m_view->removeEventFilter(this);
        delete m_view;
    }
}

QWidget* CWebEngineView::Widget() { return m_view; }

void CWebEngineView::Load(const std::string& html, const std::string& baseUrl, bool editable,
                          int generation) {
    const QString mark = QString("#quelt-generation=%1%2").arg(generation).arg(editable ? "&edit=1" : "");
    if (!m_page) return;
    m_holdGeneration = generation;
    // A page that never reports its load lets the input go after a while.
    QTimer::singleShot(kHoldInputMs, this, [this, generation] {
        if (m_holdGeneration == generation) ReplayHeldInput();
    });
    const QByteArray bytes = QByteArray::fromStdString(html);
    // A page that loaded with the same editable flag takes the next one in place, much faster
    // than a navigation; pages given in a row replace each other in order. One that has not
    // taken every marker it was sent is in doubt: the next page starts afresh.
    if (!m_navigating && editable == m_editable && bytes.size() <= kDirectLoadLimit &&
        m_markersTaken >= m_markersSent) {
        const QByteArray text = QJsonDocument(QJsonArray{QString::fromUtf8(bytes)}).toJson(QJsonDocument::Compact);
        m_page->runJavaScript(QString("window.__quelt.reload(%1,%2)").arg(generation).arg(QString::fromUtf8(text)),
                              QWebEngineScript::ApplicationWorld);
        return;
    }
    m_navigating = true;
    m_navigationGeneration = generation;
    m_editable = editable;
    m_page->ExpectOwnLoad();
    m_sentSerial = -1;
    m_markersSent = m_markersTaken = 0;  // the page script starts again
    if (bytes.size() <= kDirectLoadLimit) {
        m_page->setHtml(QString::fromUtf8(bytes), QUrl(QString::fromStdString(baseUrl) + mark));
    } else {
        QUrl url = CWebLargePages::Instance().Add(bytes);
        url.setFragment(mark.mid(1));
        // A page of the large-page scheme takes no page in place: the next one navigates too.
        m_navigationGeneration = -1;
        m_page->load(url);
    }
}

void CWebEngineView::ReplayHeldInput() {
    if (IsWaitingForPage()) {
        // Not inside the program's wait for a page, where the keys' commands could not wait in
        // turn: once it has ended.
        PostAfterPageWait(this, new CReplayInput(m_holdGeneration));
        return;
    }
    m_holdGeneration = -1;
    std::vector<std::unique_ptr<QEvent>> held;
    held.swap(m_heldInput);
    for (std::size_t i = 0; i < held.size(); ++i) {
        if (!m_input) return;  // the page's input went with its view
        // A key that loads another page (the next card) holds the rest for that one.
        if (m_holdGeneration >= 0) {
            for (std::size_t j = i; j < held.size(); ++j) m_heldInput.push_back(std::move(held[j]));
            return;
        }
        QCoreApplication::sendEvent(m_input, held[i].get());
    }
}

bool CWebEngineView::event(QEvent* event) {
    if (event->type() != CReplayInput::Kind()) return QObject::event(event);
    if (static_cast<CReplayInput*>(event)->generation == m_holdGeneration) ReplayHeldInput();
    return true;
}

void CWebEngineView::RunScript(const std::string& script,
                               std::function<void(const std::string&)> done) {
    const QString source = QString::fromStdString(script);
    if (!m_page) return;
    // The page learns of the user's input since the last script before it runs this one.
    if (const qint64 serial = InputSerial(); serial != m_sentSerial) {
        m_sentSerial = serial;
        m_page->runJavaScript(QString("window.__quelt&&window.__quelt.step(%1)").arg(serial),
                              QWebEngineScript::ApplicationWorld);
    }
    if (!done) {
        m_page->runJavaScript(source, QWebEngineScript::ApplicationWorld);
        return;
    }
    m_page->runJavaScript(source, QWebEngineScript::ApplicationWorld,
                          [done](const QVariant& result) {
                              done(result.isValid() ? result.toString().toStdString()
                                                    : std::string());
                          });
}

void CWebEngineView::TriggerEdit(EditAction action) {
    if (!m_page) return;
    static const QWebEnginePage::WebAction kActions[] = {
        QWebEnginePage::Cut, QWebEnginePage::Copy, QWebEnginePage::Paste,
        QWebEnginePage::SelectAll, QWebEnginePage::Undo, QWebEnginePage::Redo};
    m_page->triggerAction(kActions[action]);
}

void CWebEngineView::FindText(const std::string& text, bool backward) {
    if (!m_page) return;
    m_page->findText(QString::fromStdString(text),
                     backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags());
}

void CWebEngineView::Focus() {
    if (!m_view) return;
    if (m_input) m_input->setFocus(Qt::OtherFocusReason);
    else m_view->setFocus(Qt::OtherFocusReason);
}

bool CWebEngineView::HasFocus() const {
    if (!m_view) return false;
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (w == m_view) return true;
    return false;
}

void CWebEngineView::WatchInputWidget() {
    if (!m_view) return;
    QWidget* input = m_view->focusProxy();
    if (!input || input == m_input) return;
    if (m_input) m_input->removeEventFilter(this);
    m_input = input;
    m_input->installEventFilter(this);
}

void CWebEngineView::WatchViewParent() {
    QWidget* parent = m_view ? m_view->parentWidget() : nullptr;
    if (parent == m_viewParent) return;
    if (m_viewParent) m_viewParent->removeEventFilter(this);
    m_viewParent = parent;
    if (m_viewParent) m_viewParent->installEventFilter(this);
}

int CWebEngineView::SendMarker() {
    if (!m_page || !m_input) return 0;
    // Through the widget that takes the user's keys, so that the engine hands it to the page
    // behind them, and behind the input-method texts and edit actions that share their road.
    QKeyEvent marker(QEvent::KeyRelease, Qt::Key_F35,
                     Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier |
                         Qt::KeypadModifier);
    m_sendingMarker = true;
    QCoreApplication::sendEvent(m_input, &marker);
    m_sendingMarker = false;
    return ++m_markersSent;
}

bool CWebEngineView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_viewObject) {
        // The engine makes the widget that takes input when its first page is shown.
        if ((event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished) && m_view)
            WatchInputWidget();
        if (event->type() == QEvent::ParentChange) WatchViewParent();
        if (event->type() == QEvent::Drop) m_client.OnPageInput();
        return false;
    }
    if (watched == m_viewParent && watched != m_input) {
        // The engine hands back a key the page did not use (a key of the program's key table)
        // from inside its own work, where no page can answer the program: the key goes round
        // the event loop once, so that what it starts can wait for the page. It is the user's
        // input, so it waits for a wait for the page to end, as the user's other input does.
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
        // Releases and lone modifiers carry no command; late, they would only start a write-back.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (event->type() == QEvent::KeyRelease || key == Qt::Key_Control || key == Qt::Key_Shift ||
            key == Qt::Key_Alt || key == Qt::Key_Meta || key == Qt::Key_AltGr)
            return true;
        if (dynamic_cast<CHandedBackKey*>(event) && !IsWaitingForPage()) return false;
        PostAfterPageWait(m_viewParent, new CHandedBackKey(*static_cast<QKeyEvent*>(event)));
        return true;
    }
    if (watched != m_input) return false;
    // Alt alone is the menu bar's: the engine would hand its press and release back late, and
    // the menu bar, seeing them alone, would take the keyboard.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
         event->type() == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt)
        return true;
    if (m_holdGeneration >= 0 && !m_sendingMarker &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
         event->type() == QEvent::ShortcutOverride || event->type() == QEvent::InputMethod)) {
        if (event->type() != QEvent::ShortcutOverride) m_heldInput.emplace_back(event->clone());
        return true;
    }
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Drop:
            if (!m_sendingMarker) m_client.OnPageInput();
            break;
        default:
            break;
    }
    switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (m_viewParent && !IsPageKey(*key)) {
                // A key of the program's goes to it now, in its place among the user's keys:
                // handed back by the engine it would come only after the engine had taken the
                // keys typed behind it, and what it starts (select all, a save, the next card)
                // would act on them. The engine does not see its shortcut check either, where
                // it would keep an edit command of its own for the next key.
                if (event->type() == QEvent::ShortcutOverride) return true;
                m_heldKey = key->key();
                CHandedBackKey program(*key);
                QCoreApplication::sendEvent(m_viewParent, &program);
                return true;
            }
            // The undo keys go to the editor's own history, not to the engine's: the engine
            // sees neither their shortcut check (which would keep its own undo for the next
            // key) nor the keys.
            auto* ke = static_cast<QKeyEvent*>(event);
            const Qt::KeyboardModifiers mods = ke->modifiers() & ~Qt::KeypadModifier;
            const bool undo = ke->key() == Qt::Key_Z && mods == Qt::ControlModifier;
            const bool redo = (ke->key() == Qt::Key_Y && mods == Qt::ControlModifier) ||
                              (ke->key() == Qt::Key_Z && mods == (Qt::ControlModifier | Qt::ShiftModifier));
            if (!undo && !redo) return false;
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept();
                return true;
            }
            m_heldKey = ke->key();  // its release stays away from the page too
            m_client.OnPageUndoKey(redo);
            return true;
        }
        case QEvent::KeyRelease:
            if (m_heldKey && static_cast<QKeyEvent*>(event)->key() == m_heldKey) {
                if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) m_heldKey = 0;
                return true;
            }
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            auto* me = static_cast<QMouseEvent*>(event);
            const QPoint p = m_input->mapTo(m_view, me->position().toPoint());
            const unsigned flags = KeyFlags(me->buttons(), me->modifiers());
            if (me->button() == Qt::LeftButton) {
                const auto kind = event->type() == QEvent::MouseButtonPress     ? IWebPageClient::kLeftDown
                                  : event->type() == QEvent::MouseButtonRelease ? IWebPageClient::kLeftUp
                                                                                : IWebPageClient::kLeftDouble;
                m_client.OnPageMouse(kind, p.x(), p.y(), flags);
                return false;
            }
            if (me->button() == Qt::RightButton && event->type() == QEvent::MouseButtonPress)
                m_rightPressed = true;
            if (me->button() == Qt::RightButton && event->type() == QEvent::MouseButtonRelease) {
                m_client.OnPageMouse(IWebPageClient::kRightUp, p.x(), p.y(), flags);
                return false;
            }
            return false;
        }
        default:
            return false;
    }
}
