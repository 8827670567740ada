#include "QtHostServices.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>
#include <algorithm>

#include "Codec932.h"
#include "Dialog.h"
#include "WindowFocusKeeper.h"
#include "FrameWnd.h"
#include "QtText.h"
#include "StatusBar.h"
#include "WinApp.h"

CQtHostServices::CQtHostServices() = default;

CQtHostServices::~CQtHostServices() {
    EndProgress();
    while (m_waitDepth > 0) EndWaitCursor();
}

namespace {

struct ButtonRow {
    int id;
    const char* caption;
    QMessageBox::ButtonRole role;
};

// The buttons of each MB_ set, captioned as the Japanese system captions them.
std::vector<ButtonRow> ButtonsOf(UINT type) {
    const ButtonRow ok{IDOK, "OK", QMessageBox::AcceptRole};
    const ButtonRow cancel{IDCANCEL, "キャンセル", QMessageBox::RejectRole};
    const ButtonRow yes{IDYES, "はい(&Y)", QMessageBox::YesRole};
    const ButtonRow no{IDNO, "いいえ(&N)", QMessageBox::NoRole};
    const ButtonRow abort{IDABORT, "中止(&A)", QMessageBox::RejectRole};
    const ButtonRow retry{IDRETRY, "再試行(&R)", QMessageBox::AcceptRole};
    const ButtonRow ignore{IDIGNORE, "無視(&I)", QMessageBox::AcceptRole};
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {ok, cancel};
        case MB_ABORTRETRYIGNORE:
            return {abort, retry, ignore};
        case MB_YESNOCANCEL:
            return {yes, no, cancel};
        case MB_YESNO:
            return {yes, no};
        case MB_RETRYCANCEL:
            return {retry, cancel};
        default:
            return {ok};
    }
}

// A message box as the desktop's dialog of that name: a caption, a close button and nothing to
// resize, minimise or maximise, centred over the window it belongs to once its size is final.
class OwnedMessageBox : public QMessageBox {
public:
    explicit OwnedMessageBox(QWidget* owner) : QMessageBox(owner), m_owner(owner) {
        setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                       Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    }

protected:
    // The box takes its final size as it is shown, after the toolkit placed it by the size it
    // had before: it is placed again here, before it reaches the screen.
    void showEvent(QShowEvent* e) override {
        QMessageBox::showEvent(e);
        CentreOverOwner();
    }
    // A desktop that keeps its own minimise button on every window (ignoring what the box asks
    // for) would take away the one window that can be answered: the box comes back at once.
    void changeEvent(QEvent* e) override {
        QMessageBox::changeEvent(e);
        if (e->type() == QEvent::WindowStateChange && isMinimized())
            QTimer::singleShot(0, this, [this] {
                if (isVisible() && isMinimized()) showNormal();
            });
    }

private:
    void CentreOverOwner() {
        const QWidget* owner = m_owner && m_owner->isVisible() ? m_owner->window() : nullptr;
        QScreen* screen = owner ? owner->screen() : this->screen();
        if (!screen) return;
        // The frame the desktop puts round the box is taken to be the owner's (the box has none
        // yet): the box's client is centred on the owner's client.
        const QRect area = screen->availableGeometry();
        const QPoint centre = owner ? owner->geometry().center() : area.center();
        const QPoint frame = owner ? owner->geometry().topLeft() - owner->frameGeometry().topLeft()
                                   : QPoint();
        QPoint at(centre.x() - width() / 2 - frame.x(), centre.y() - height() / 2 - frame.y());
        // Wholly on the screen, the title bar first.
        at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - width() - 2 * frame.x())));
        at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - height() - frame.y() - frame.x())));
        move(at);
    }

    QPointer<QWidget> m_owner;
};

}  // namespace

int CQtHostServices::MessageBox(const CString& text, const CString& caption, UINT type) {
    // The box stands over (and is centred on) the window it belongs to, as a message box of the
    // class library does, and gives that window the activation back when it goes.
    QWidget* owner = ModalOwnerWindow(nullptr);
    WindowFocusKeeper kept(owner);
    OwnedMessageBox box(owner);
    box.setWindowTitle(ToWindowText(caption.IsEmpty() ? CString("QUELT") : caption));
    box.setText(ToMessageText(text));
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND:
            box.setIcon(QMessageBox::Critical);
            break;
        case MB_ICONQUESTION:
            box.setIcon(QMessageBox::Question);
            break;
        case MB_ICONEXCLAMATION:
            box.setIcon(QMessageBox::Warning);
            break;
        case MB_ICONASTERISK:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
    }
    const auto rows = ButtonsOf(type);
    std::vector<std::pair<QAbstractButton*, int>> buttons;
    const int def = DefaultMessageBoxButton(type);
    for (const ButtonRow& r : rows) {
        QPushButton* b = box.addButton(QString::fromUtf8(r.caption), r.role);
        buttons.emplace_back(b, r.id);
        if (r.id == def) box.setDefaultButton(b);
        if (r.id == IDCANCEL || (r.id == IDNO && rows.size() == 2) || rows.size() == 1)
            box.setEscapeButton(b);
    }
    // A short message makes a narrow box, whose caption the desktop would cut. The desktop's
    // title font is its own: the caption is measured bold in the larger of the box's font and the
    // toolkit's title font, with a quarter more for a wider face, beside room for the window's
    // icon and three title buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        int caption = 0;
        for (QFont font : {box.font(), QApplication::font("QMdiSubWindowTitleBar")}) {
            font.setBold(true);
            caption = std::max(caption, QFontMetrics(font).horizontalAdvance(box.windowTitle()));
        }
        const int button =
            std::max(18, box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box));
        grid->addItem(new QSpacerItem(caption * 5 / 4 + 5 * button, 0), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    box.exec();
    ReactivateModalOwner(&box, kept);
    for (auto& [b, id] : buttons)
        if (box.clickedButton() == b) return id;
    return (type & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
}

void CQtHostServices::BeginProgress(const CString& title, const CString& text, int lower, int upper,
                                    bool cancellable) {
    EndProgress();
    m_progress = new QProgressDialog(ToMessageText(text),
                                     cancellable ? QString::fromUtf8("ｷｬﾝｾﾙ") : QString(), lower,
                                     upper, ModalOwnerWindow(nullptr));
    m_progress->setWindowTitle(ToWindowText(title));
    m_progress->setWindowModality(Qt::ApplicationModal);
    m_progress->setMinimumDuration(0);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progressOwner.emplace(m_progress->parentWidget());
    m_progress->show();
}

void CQtHostServices::SetProgressText(const CString& text) {
    if (m_progress) m_progress->setLabelText(ToMessageText(text));
}

void CQtHostServices::SetProgressPos(int pos) {
    if (m_progress) m_progress->setValue(pos);
}

bool CQtHostServices::IsProgressCancelled() { return m_progress && m_progress->wasCanceled(); }

void CQtHostServices::EndProgress() {
    if (m_progress && m_progressOwner) ReactivateModalOwner(m_progress, *m_progressOwner);
    m_progressOwner.reset();
    delete m_progress;
    m_progress = nullptr;
}

void CQtHostServices::BeginWaitCursor() {
    ++m_waitDepth;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CQtHostServices::EndWaitCursor() {
    if (m_waitDepth <= 0) return;
    --m_waitDepth;
    QApplication::restoreOverrideCursor();
}

void CQtHostServices::PumpMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void CQtHostServices::PumpPaintEvents() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CQtHostServices::PumpProgressEvents() {
    QWidget* progress = ProgressWindow() ? ProgressWindow()->window() : nullptr;
    if (!progress || !progress->isVisible()) {
        PumpPaintEvents();
        return;
    }
    // The display made modal: the toolkit then gives the user's input to it and to the windows
    // it opens, never to the windows the pass works for.
    if (progress->windowModality() != Qt::ApplicationModal) {
        progress->hide();
        progress->setWindowModality(Qt::ApplicationModal);
        progress->show();
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QWidget* CQtHostServices::ProgressWindow() const { return m_progress; }

void CQtHostServices::ShowStatusText(const CString& text) {
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    auto* bar = frame ? dynamic_cast<CStatusBar*>(frame->GetMessageBar()) : nullptr;
    if (!bar) return;
    bar->SetPaneText(0, text);
    // Painted now: the caller blocks the event loop until it is done.
    if (QWidget* widget = bar->GetWidget()) widget->repaint();
}
