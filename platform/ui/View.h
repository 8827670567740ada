#pragma once
// CView: a window that shows a document inside a frame. The document tells it of changes
// (OnUpdate); commands it does not handle go on to its document. OnDraw draws on any device, so
// printing too; the print loop calls the print overrides the views fill in.
#include "PrintInfo.h"
#include "Wnd.h"

class CDC;
class CDocument;
class CFrameWnd;
struct CCreateContext;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    // The frame the view stands in (a splitter between them is skipped).
    CFrameWnd* GetParentFrame() const;
    // The view whose window holds the keyboard focus (or a control in it), or null.
    static CView* FromFocus();

    // Created by a frame or a splitter with a creation context naming the document.
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, void* pContext = nullptr) override;

    // The first update after the document is loaded; the base calls OnUpdate(null, 0, null).
    virtual void OnInitialUpdate();
    // A change of the document; the base repaints the view.
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);

    // Printing, for the views to override.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    // The print dialog, or with m_bDirect the default or named printer; with no printer
    // installed, a PDF file the user names. FALSE when cancelled.
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    // The print loop on a device ready to print: the document titled after the document, the
    // pages asked for while the view goes on, ended (or aborted after Cancel). End printing
    // always runs. FALSE when nothing was printed to the end.
    BOOL RunPrintLoop(CDC* pDC, CPrintInfo* pInfo);
    // ID_FILE_PRINT: prepares, then prints on the chosen printer.
    void OnFilePrint();
    // ID_FILE_PRINT_PREVIEW: the print preview in the main frame.
    void OnFilePrintPreview();
    // Prints without a dialog to the default or named printer (the command line's print). A
    // pane that prints through another view hands it on.
    virtual BOOL PrintDirect(LPCTSTR lpszPrinterName);

    // The view first, then its document.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    void PostNcDestroy() override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnPaint();
    LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);

protected:
    CDocument* m_pDocument = nullptr;

private:
    CCreateContext* m_pCreating = nullptr;
    // The pages from..to once, while the view goes on; FALSE when cancelled or failed.
    BOOL PrintPages(CDC* pDC, CPrintInfo* pInfo, UINT from, UINT to, const CString& title);
    friend class CDocument;

    DECLARE_MESSAGE_MAP()
};
