#include "QtHostServices.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>

#include "Codec932.h"
#include "Dialog.h"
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

}  // namespace

int CQtHostServices::MessageBox(const CString& text, const CString& caption, UINT type) {
    // The box stands over (and is centred on) the window it belongs to, as a message box of the
    // class library does, and gives that window the activation back when it goes.
    QWidget* owner = ModalOwnerWindow(nullptr);
    QMessageBox box(owner);
    box.setWindowTitle(ToQString(caption.IsEmpty() ? CString("QUELT") : caption));
    box.setText(ToQString(text));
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
    // A short message makes a narrow box, whose caption the desktop would cut: the box is at
    // least as wide as the caption in a bold title font beside the title bar's own buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        QFont titleFont = box.font();
        titleFont.setBold(true);
        const int caption = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle());
        const int titleButtons = 4 * box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
        grid->addItem(new QSpacerItem(caption + titleButtons, 0), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    box.exec();
    ReactivateModalOwner(&box, owner);
    for (auto& [b, id] : buttons)
        if (box.clickedButton() == b) return id;
    return (type & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
}

void CQtHostServices::BeginProgress(const CString& title, const CString& text, int lower, int upper,
                                    bool cancellable) {
    EndProgress();
    m_progress =
        new QProgressDialog(ToQString(text), cancellable ? QString::fromUtf8("ｷｬﾝｾﾙ") : QString(),
                            lower, upper, ModalOwnerWindow(nullptr));
    m_progress->setWindowTitle(ToQString(title));
    m_progress->setWindowModality(Qt::ApplicationModal);
    m_progress->setMinimumDuration(0);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->show();
}

void CQtHostServices::SetProgressText(const CString& text) {
    if (m_progress) m_progress->setLabelText(ToQString(text));
}

void CQtHostServices::SetProgressPos(int pos) {
    if (m_progress) m_progress->setValue(pos);
}

bool CQtHostServices::IsProgressCancelled() { return m_progress && m_progress->wasCanceled(); }

void CQtHostServices::EndProgress() {
    if (m_progress) ReactivateModalOwner(m_progress, m_progress->parentWidget());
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
