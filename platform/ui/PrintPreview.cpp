#include "PrintPreview.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include "Codec932.h"
#include "FrameWnd.h"
#include "PreviewDC.h"
#include "QtText.h"
#include "View.h"
#include "WinApp.h"

namespace {
CPrintPreview*& CurrentPreview() {
    static CPrintPreview* current = nullptr;
    return current;
}

QString Caption(const char* utf8) { return QString::fromUtf8(utf8); }

// The pages on a grey ground, drawn anew at every paint.
class PreviewPageArea : public QWidget {
public:
    explicit PreviewPageArea(CPrintPreview* preview) : m_preview(preview) {
        setFocusPolicy(Qt::StrongFocus);
        setAutoFillBackground(false);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        const QSize paper = m_preview->PaperSize();
        if (paper.isEmpty()) return;
        const int margin = 12;
        const int n = m_preview->PagesShown();
        const double fitH = double(height() - 2 * margin) / paper.height();
        const double fitW = double(width() - (n + 1) * margin) / (double(paper.width()) * n);
        const double scale = std::max(0.01, std::min(fitH, fitW) * m_preview->m_zoom);
        const int w = std::max(1, int(paper.width() * scale));
        const int h = std::max(1, int(paper.height() * scale));
        int x = std::max(margin, (width() - n * w - (n - 1) * margin) / 2);
        for (int i = 0; i < n; ++i) {
            QImage image(w, h, QImage::Format_RGB32);
            if (!m_preview->RenderPage(m_preview->FirstPageShown() + i, image, scale)) break;
            p.fillRect(QRect(x + 3, margin + 3, w, h), Qt::black);
            p.drawImage(x, margin, image);
            x += w + margin;
        }
    }

private:
    CPrintPreview* m_preview;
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
    if (!preview->Begin()) return FALSE;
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
    QMdiArea* mdi = qobject_cast<QMdiArea*>(mw->centralWidget());
    if (!mdi && mw->centralWidget()) mdi = mw->centralWidget()->findChild<QMdiArea*>();
    if (mdi) m_savedActive = mdi->currentSubWindow();
    m_savedCentral = mw->takeCentralWidget();
    if (m_savedCentral) m_savedCentral->hide();
    m_container = new QWidget;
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
    auto* area = new PreviewPageArea(this);
    m_area = area;
    column->addWidget(area, 1);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_container);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(escape, &QShortcut::activated, m_container, [] { CloseCurrent(); });
    mw->setCentralWidget(m_container);
    area->setFocus();
}

void CPrintPreview::CloseCurrent() {
    CPrintPreview* preview = CurrentPreview();
    if (!preview) return;
    CurrentPreview() = nullptr;
    preview->End();
    if (QMainWindow* mw = preview->m_frame->GetMainWindowWidget()) {
        QWidget* container = mw->takeCentralWidget();
        if (preview->m_savedCentral) {
            mw->setCentralWidget(preview->m_savedCentral);
            preview->m_savedCentral->show();
            // A hidden MDI area forgets its active window; the commands need it back.
            if (QMdiSubWindow* active = preview->m_savedActive)
                if (QMdiArea* area = active->mdiArea()) area->setActiveSubWindow(active);
        }
        // The preview's buttons may be calling: the widgets go once they have returned.
        if (container) container->deleteLater();
    }
    preview->m_frame->OnSetPreviewMode(FALSE, nullptr);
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
    return m_info.m_bContinuePrinting && page <= m_info.GetMaxPage();
}

BOOL CPrintPreview::RenderPage(UINT page, QImage& image, double scale) {
    if (!HasPage(page)) return FALSE;
    image.fill(Qt::white);
    m_dc->BeginImage(&image, scale);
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
    if (m_area) m_area->update();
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
    view->PostMessage(WM_COMMAND, 57607, 0);
}
