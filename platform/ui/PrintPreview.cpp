#include "PrintPreview.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

#include "Codec932.h"
#include "FrameWnd.h"
#include "PreviewDC.h"
#include "QtText.h"
#include "View.h"
#include "WinApp.h"
#include "WindowFocusKeeper.h"

namespace {
CPrintPreview*& CurrentPreview() {
    static CPrintPreview* current = nullptr;
    return current;
}

QString Caption(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr int kPageMargin = 12;

// The pages on a grey ground, drawn anew at every paint: only the part of each page that needs
// painting, so that a zoomed page costs no more than the room it is shown in.
class PreviewPageArea : public QWidget {
public:
    explicit PreviewPageArea(CPrintPreview* preview) : m_preview(preview) {
        setAutoFillBackground(false);
    }
    // The room the pages are fitted to (the scroll area's viewport).
    QSize room;
    // The preview has closed; the widget waits to be deleted.
    void Forget() { m_preview = nullptr; }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.fillRect(e->rect(), QColor(128, 128, 128));
        if (!m_preview) return;
        const QSize paper = m_preview->PaperSize();
        if (paper.isEmpty()) return;
        const int n = m_preview->PagesShown();
        const double scale = m_preview->PageScale(room);
        const int w = std::max(1, int(paper.width() * scale));
        const int h = std::max(1, int(paper.height() * scale));
        int x = std::max(kPageMargin, (width() - n * w - (n - 1) * kPageMargin) / 2);
        for (int i = 0; i < n; ++i, x += w + kPageMargin) {
            const UINT page = m_preview->FirstPageShown() + i;
            if (!m_preview->HasPage(page)) break;
            const QRect sheet(x, kPageMargin, w, h);
            p.fillRect(sheet.translated(3, 3).intersected(e->rect()), Qt::black);
            const QRect part = sheet.intersected(e->rect());
            if (part.isEmpty()) continue;
            QImage image(part.size(), QImage::Format_RGB32);
            if (!m_preview->RenderPage(page, image, scale, part.topLeft() - sheet.topLeft())) break;
            p.drawImage(part.topLeft(), image);
        }
    }

private:
    CPrintPreview* m_preview;
};

// The scroll area keeps the page area sized to its room.
class PreviewScroller : public QScrollArea {
public:
    explicit PreviewScroller(CPrintPreview* preview) : m_preview(preview) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(false);
        setAlignment(Qt::AlignCenter);
        setBackgroundRole(QPalette::Dark);
    }
    void Forget() { m_preview = nullptr; }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QScrollArea::resizeEvent(e);
        if (m_preview) m_preview->Relayout();
    }
    // Tab stays in the preview: the windows under it are not there for the user.
    bool focusNextPrevChild(bool) override { return true; }

private:
    CPrintPreview* m_preview;
};

// The preview covers the main window between its menu bar and its status bar: the room of the
// tool bars and the windows.
void PlaceOverWindows(QWidget* preview) {
    auto* mw = qobject_cast<QMainWindow*>(preview->parentWidget());
    if (!mw) return;
    int top = 0;
    if (QWidget* menu = mw->menuWidget(); menu && menu->isVisible()) top = menu->geometry().bottom() + 1;
    int bottom = mw->height();
    if (auto* status = mw->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly); status && status->isVisible())
        bottom = status->geometry().top();
    preview->setGeometry(0, top, mw->width(), std::max(bottom - top, 0));
}

// Keeps the preview over the windows as the main window is sized or laid out.
class PreviewFollower : public QObject {
public:
    explicit PreviewFollower(QWidget* preview) : QObject(preview), m_preview(preview) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if ((e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest) && o == m_preview->parentWidget())
            PlaceOverWindows(m_preview);
        return false;
    }

private:
    QWidget* m_preview;
};
}  // namespace

CPrintPreview::CPrintPreview(CView* view, CFrameWnd* frame) : m_view(view), m_frame(frame) {}

CPrintPreview::~CPrintPreview() {
    End();
    if (CurrentPreview() == this) CurrentPreview() = nullptr;
}

BOOL CPrintPreview::Begin() {
    m_info.m_bPreview = TRUE;
    if (!m_view->OnPreparePrinting(&m_info) || !m_info.m_printer) return FALSE;
    m_dc = std::make_unique<CPreviewDC>(m_info.m_printer);
    m_view->OnBeginPrinting(m_dc.get(), &m_info);
    m_begun = TRUE;
    // The first page prepared: a view that turns the paper page by page has turned it before
    // the paper is first measured for the screen.
    HasPage(1);
    return TRUE;
}

void CPrintPreview::End() {
    if (!m_begun) return;
    m_begun = FALSE;
    m_view->OnEndPrinting(m_dc.get(), &m_info);
}

CPrintPreview* CPrintPreview::Current() { return CurrentPreview(); }

BOOL CPrintPreview::Open(CView* view) {
    CloseCurrent();
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (!view || !frame || !frame->GetMainWindowWidget()) return FALSE;
    auto preview = std::make_unique<CPrintPreview>(view, frame);
    preview->m_kept = std::make_unique<WindowFocusKeeper>();
    if (!preview->Begin()) {
        preview->m_kept->Restore();
        return FALSE;
    }
    const CWinApp* app = AfxGetApp();
    preview->m_shown = app && app->m_nNumPreviewPages == 2 ? 2 : 1;
    preview->BuildWidgets();
    CurrentPreview() = preview.release();
    frame->OnSetPreviewMode(TRUE, nullptr);
    CurrentPreview()->UpdateBar();
    return TRUE;
}

void CPrintPreview::BuildWidgets() {
    QMainWindow* mw = m_frame->GetMainWindowWidget();
    // The frame's windows stay as they are, shown and of their size, under the preview: a hidden
    // MDI area deactivates its windows and lays a maximised one out anew when shown again,
    // sizing every view on the way (a card form that is sized shows its card anew, its caret at
    // the start; the list's window kept a title bar of its own). The tool bars giving way would
    // size them too: the windows keep their size until the bars are back.
    m_savedCentral = mw->centralWidget();
    if (m_savedCentral) {
        m_savedMinimum = m_savedCentral->minimumSize();
        m_savedMaximum = m_savedCentral->maximumSize();
        m_savedCentral->setFixedSize(m_savedCentral->size());
        // Out of the keyboard's reach meanwhile: the area would take the focus back into its
        // active window as the main window is activated.
        m_savedCentral->setEnabled(false);
    }
    m_container = new QWidget(mw);
    m_container->setAutoFillBackground(true);
    m_follower = new PreviewFollower(m_container);
    mw->installEventFilter(m_follower);
    auto* column = new QVBoxLayout(m_container);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget(m_container);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    auto button = [&](const char* text, auto action) {
        auto* b = new QPushButton(Caption(text), bar);
        b->setFocusPolicy(Qt::NoFocus);
        QObject::connect(b, &QPushButton::clicked, b, action);
        row->addWidget(b);
        return b;
    };
    button("印刷...", [this] { Print(); });
    button("次ページ", [this] { NextPage(); });
    button("前ページ", [this] { PrevPage(); });
    QPushButton* pages = button("2ページ", [this] { SetPagesShown(m_shown == 1 ? 2 : 1); });
    pages->setObjectName("pages");
    button("拡大", [this] { ZoomIn(); });
    button("縮小", [this] { ZoomOut(); });
    button("閉じる", [] { CloseCurrent(); });
    m_pageLabel = new QLabel(bar);
    row->addWidget(m_pageLabel);
    row->addStretch(1);
    column->addWidget(bar);
    auto* scroller = new PreviewScroller(this);
    auto* area = new PreviewPageArea(this);
    scroller->setWidget(area);
    m_area = area;
    m_scroller = scroller;
    column->addWidget(scroller, 1);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_container);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(escape, &QShortcut::activated, m_container, [] { CloseCurrent(); });
    PlaceOverWindows(m_container);
    m_container->show();
    m_container->raise();
    scroller->setFocus();
    Relayout();
}

double CPrintPreview::PageScale(QSize room) const {
    const QSize paper = PaperSize();
    if (paper.isEmpty() || room.isEmpty()) return 0.01;
    const int n = m_shown;
    const double fitH = double(room.height() - 2 * kPageMargin) / paper.height();
    const double fitW = double(room.width() - (n + 1) * kPageMargin) / (double(paper.width()) * n);
    return std::max(0.01, std::min(fitH, fitW) * m_zoom);
}

QSize CPrintPreview::ContentSize(QSize room) const {
    const QSize paper = PaperSize();
    if (paper.isEmpty()) return room;
    const double scale = PageScale(room);
    const int w = std::max(1, int(paper.width() * scale));
    const int h = std::max(1, int(paper.height() * scale));
    return QSize(std::max(room.width(), m_shown * w + (m_shown + 1) * kPageMargin),
                 std::max(room.height(), h + 2 * kPageMargin));
}

void CPrintPreview::Relayout() {
    auto* scroller = qobject_cast<QScrollArea*>(m_scroller.data());
    auto* area = static_cast<PreviewPageArea*>(m_area.data());
    if (!scroller || !area) return;
    // The room without scroll bars: the pages fit it at zoom 1 whether or not bars show.
    const QSize room = scroller->maximumViewportSize();
    area->room = room;
    area->resize(ContentSize(room));
    area->update();
}

void CPrintPreview::CloseCurrent() {
    CPrintPreview* preview = CurrentPreview();
    if (!preview) return;
    CurrentPreview() = nullptr;
    // The preview goes, the bars come back, and then the windows their room: the same size as
    // before, so that no view is sized. The run ends after that, so that what ending it does
    // (activating the list's window again) acts on the windows as the user sees them.
    QMainWindow* mw = preview->m_frame->GetMainWindowWidget();
    delete preview->m_follower.data();
    QWidget* container = preview->m_container.data();
    if (container) container->hide();
    preview->m_frame->OnSetPreviewMode(FALSE, nullptr);
    if (QWidget* windows = preview->m_savedCentral.data()) {
        windows->setMinimumSize(preview->m_savedMinimum);
        windows->setMaximumSize(preview->m_savedMaximum);
        windows->setEnabled(true);
        if (QLayout* layout = mw ? mw->layout() : nullptr) {
            layout->invalidate();
            layout->activate();
        }
    }
    // The user's focus where it was, in the window that was active.
    if (preview->m_kept) preview->m_kept->Restore();
    // The preview's buttons may be calling: the widgets go once they have returned, and until
    // then events still queued for them find no preview.
    if (auto* scroller = dynamic_cast<PreviewScroller*>(preview->m_scroller.data())) scroller->Forget();
    if (auto* area = dynamic_cast<PreviewPageArea*>(preview->m_area.data())) area->Forget();
    if (container) container->deleteLater();
    preview->End();
    delete preview;
}

QSize CPrintPreview::PaperSize() const {
    if (!m_dc) return QSize();
    return QSize(m_dc->GetDeviceCaps(PHYSICALWIDTH), m_dc->GetDeviceCaps(PHYSICALHEIGHT));
}

BOOL CPrintPreview::HasPage(UINT page) {
    if (page < 1 || !m_begun) return FALSE;
    m_info.m_nCurPage = page;
    m_info.m_bContinuePrinting = TRUE;
    m_view->OnPrepareDC(m_dc.get(), &m_info);
    return m_info.m_bContinuePrinting && page <= m_info.GetLastPage();
}

BOOL CPrintPreview::RenderPage(UINT page, QImage& image, double scale, QPoint from) {
    if (!HasPage(page)) return FALSE;
    image.fill(Qt::white);
    m_dc->BeginImage(&image, scale, from);
    m_info.m_rectDraw.SetRect(0, 0, m_dc->GetDeviceCaps(HORZRES), m_dc->GetDeviceCaps(VERTRES));
    m_view->OnPrint(m_dc.get(), &m_info);
    m_dc->EndImage();
    return TRUE;
}

void CPrintPreview::UpdateBar() {
    if (m_pageLabel) {
        const QString text = m_shown == 2 && HasPage(m_page + 1)
                                 ? QString("%1-%2 ").arg(m_page).arg(m_page + 1)
                                 : QString("%1 ").arg(m_page);
        m_pageLabel->setText(text + Caption("ページ"));
    }
    if (m_container)
        if (auto* pages = m_container->findChild<QPushButton*>("pages"))
            pages->setText(Caption(m_shown == 1 ? "2ページ" : "1ページ"));
    Relayout();
}

void CPrintPreview::NextPage() {
    if (!HasPage(m_page + 1)) return;
    m_page += 1;
    UpdateBar();
}

void CPrintPreview::PrevPage() {
    if (m_page <= 1) return;
    m_page -= 1;
    UpdateBar();
}

void CPrintPreview::SetPagesShown(int pages) {
    m_shown = pages == 2 ? 2 : 1;
    UpdateBar();
}

void CPrintPreview::ZoomIn() {
    m_zoom = std::min(m_zoom * 1.5, 8.0);
    UpdateBar();
}

void CPrintPreview::ZoomOut() {
    m_zoom = std::max(m_zoom / 1.5, 0.25);
    UpdateBar();
}

void CPrintPreview::Print() {
    CView* view = m_view;
    CloseCurrent();
    view->PostMessage(WM_COMMAND, ID_FILE_PRINT, 0);
}
