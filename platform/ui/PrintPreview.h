#pragma once
// CPrintPreview: the print preview of a view, shown in the main frame over its windows, which
// stay as they are beneath it: a bar (print, next and previous page, one or two pages, zoom in
// and out, close, the page shown) over the pages, drawn by the view's print overrides on a
// preview device each time they are painted. The run is prepared and begun at opening and ended
// at closing, after the windows are back.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "PrintInfo.h"
#include "WinTypes.h"

class CFrameWnd;
class CPreviewDC;
class CView;
class QImage;
class QLabel;
class WindowFocusKeeper;

class CPrintPreview {
public:
    // A preview of the view's pages; the frame shows it (none: pages are only drawn on request).
    CPrintPreview(CView* view, CFrameWnd* frame);
    ~CPrintPreview();
    // Prepares and begins the run (no print dialog); FALSE when the view declines.
    BOOL Begin();
    // Ends the run (once).
    void End();
    CPrintPreview(const CPrintPreview&) = delete;
    CPrintPreview& operator=(const CPrintPreview&) = delete;

    // Opens the preview of the view in its main frame; FALSE when preparing it was declined.
    static BOOL Open(CView* view);
    // The preview shown now, or null.
    static CPrintPreview* Current();
    // Ends the preview: end printing, the frame's windows back.
    static void CloseCurrent();

    void NextPage();
    void PrevPage();
    // One page, or two facing pages.
    void SetPagesShown(int pages);
    int PagesShown() const { return m_shown; }
    void ZoomIn();
    void ZoomOut();
    // Closes the preview and prints the view.
    void Print();
    UINT FirstPageShown() const { return m_page; }

    // Draws page n of the run scaled onto the image (sized to the paper at the scale, or to the
    // part of it from the point given); FALSE when the view has no such page.
    BOOL RenderPage(UINT page, QImage& image, double scale, QPoint from = QPoint());
    // The paper's size in printer pixels.
    QSize PaperSize() const;
    QWidget* Widget() const { return m_container; }
    double m_zoom = 1.0;
    // The pages' scale and the size of what they cover, from the room shown and the zoom; the
    // page area is given that size, and scrolls when it is larger than the room.
    double PageScale(QSize room) const;
    QSize ContentSize(QSize room) const;
    // Sizes the page area to the room shown now and repaints it.
    void Relayout();
    // The scroll area around the pages.
    QWidget* PageScroller() const { return m_scroller; }

    // Whether page n exists (paginating up to it).
    BOOL HasPage(UINT page);

private:
    void BuildWidgets();
    void UpdateBar();

    CView* m_view;
    CFrameWnd* m_frame;
    CPrintInfo m_info;
    std::unique_ptr<CPreviewDC> m_dc;
    QPointer<QWidget> m_container;
    // The frame's windows, kept in place under the preview, and their size limits before it.
    QPointer<QWidget> m_savedCentral;
    QSize m_savedMinimum;
    QSize m_savedMaximum;
    QPointer<QObject> m_follower;
    // The window that was active and its focus: given back when the preview closes.
    std::unique_ptr<WindowFocusKeeper> m_kept;
    QPointer<QWidget> m_area;
    QPointer<QWidget> m_scroller;
    QLabel* m_pageLabel = nullptr;
    BOOL m_begun = FALSE;
    UINT m_page = 1;
    int m_shown = 1;
};
