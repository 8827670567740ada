#pragma once
// CQueltView: the card form. One card of the document at a time, one label and one value
// control per item, placed at the item's stored rectangles or by the automatic layout; what
// the user types is written back into the current card (QueltViewEdit.cpp), and the form
// follows the document's update hints.
#include <memory>
#include <vector>

#include "Brush.h"
#include "CardFormLayout.h"
#include "Collections.h"
#include "Font.h"
#include "FormView.h"
#include "ItemStatsCache.h"
#include "PrintJob.h"
#include "PrintJobView.h"
#include "QueltDocView.h"
#include "QueltHints.h"

class CQueltDoc;
class CQueltEdit;
class CQueltStatic;
class CItemProperty;
class CComboBox;
class CEdit;

// Sent by the item property sheet's Apply: rebuild the controls.
constexpr UINT kMsgRebuildControls = 406;

class CQueltView : public CFormView, public IQueltDocView, public IPrintJobView {
    DECLARE_DYNCREATE(CQueltView)
public:
    static constexpr int kMaxItems = 300;
    static constexpr UINT kLabelIdBase = 5000;
    static constexpr UINT kValueIdBase = 6000;

    CQueltView();
    ~CQueltView() override;

    CQueltDoc* GetDocument() const;

    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(CDC* pDC) override {}
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;
    // The print overrides go to the print job.
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override { return m_printJob.OnPreparePrinting(pInfo); }
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override { m_printJob.OnBeginPrinting(pDC, pInfo); }
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override { m_printJob.OnPrint(pDC, pInfo); }
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override { m_printJob.OnEndPrinting(pDC, pInfo); }
    // What the print job asks of the card form.
    CQueltDoc* GetPrintDocument() override { return GetDocument(); }
    CView* GetPrintView() override { return this; }
    BOOL IsListPrintView() const override { return FALSE; }
    void WriteBackForPrint() override { SaveEditControl(); }

    // What the document asks of the card form.
    int GetDocViewKind() const override { return kCardForm; }
    void WriteBackEdits() override { SaveEditControl(); }
    void ShowCardValues() override { ShowActiveCard(); }
    // The background brush made again from the file's colour (the file-properties command).
    void RemakeBackBrush() override;
    // The item whose label or value control has the focus, -1 when none has.
    int GetActiveItem() override;
    // The form takes the focus unless one of its controls has it.
    void TakeFocus() override;
    void LayoutControls() override { MoveControl(); }
    void ShowItemNames() override { UpdateLabels(); }
    // The item's value control (the edit of a choice list) takes the focus, scrolled into view.
    void FocusItem(int item) override;
    // A search found the item: its value control takes the focus and the form becomes the
    // active view of its frame. (The found range is not selected yet.)
    void ShowFoundText(int item, int start, int end) override;

    // Own operations.
    void RebuildControls() override;
    virtual void CreateControl();
    virtual CWnd* CreateEditControl(int item, const CRect& rect, const CItemProperty& prop, int tall);
    virtual void ShowActiveCard();
    virtual void SetEditControlItem(int item);
    virtual void SaveEditControl();
    // The write-back itself; at a keystroke the text is stored as typed.
    void WriteBack(bool keystroke);
    virtual void UpdateLabels();
    virtual void MoveControl();
    virtual int GetLabelWidth();
    virtual void UpdateCardCounter();

    CRect CalcLabelRect(int item, CDC* pDC, int top);
    CRect CalcValueRect(int item, CDC* pDC, int top, int left, int& tall);
    int GetValueWidthChars(int item);

    void RefreshAfterEdit(int item);
    // The edit of an item: the value control when it is an edit, a choice list's edit child.
    CEdit* GetEditControl(int item) const;

    CRect GetControlRectInForm(CWnd* pWnd);
    CRect GetControlRectInFormY(CWnd* pWnd);
    CRect GetLabelRectInForm(int item) override;
    CRect GetValueRectInForm(int item) override;

    // Message and notification handlers.
    void OnSize(UINT nType, int cx, int cy);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    BOOL OnEraseBkgnd(CDC* pDC);
    LRESULT OnRebuildMessage(WPARAM, LPARAM);
    void OnSetfocusEdit(UINT id);
    void OnKillfocusEdit(UINT id);
    void OnChangeEdit(UINT id);
    void OnSelchangeCombo(UINT id);
    void OnValueCommand(UINT id);
    void OnFocusByKeyboard();
    // Paste (57637) into the focused item's edit.
    void OnEditPaste();
    void OnDestroy();

    // Members.
    CFont m_valueFont;
    CFont m_labelFont;
    CPrintJob m_printJob{*this};
    COLORREF m_valueColor = 0;
    COLORREF m_labelColor = 0;
    int m_nControlCount = 0;
    CWnd* m_pLabels[kMaxItems] = {};
    CWnd* m_pValues[kMaxItems] = {};
    CPtrList m_comboEdits;
    int m_nShownCard = 0;
    int m_nFinalCardIndex = 0;
    int m_nItemLenMode = 0;
    int m_nFixLen = 10;
    int m_nMoveMode = 0;
    int m_nLastNudgeKey = -1;
    BOOL m_bHideHiddenItems = TRUE;
    int m_nReady = 0;
    int m_nFocusMove = 0;
    int m_nInMoveControl = 0;
    int m_nHScrollMode = 0;
    int m_nInitialised = 0;
    CBrush m_backBrush;
    CString m_strSendCommand;
    CString m_strReceiveCommand;

    // Figures of the automatic layout, kept between layouts.
    CItemStatsCache m_stats;

private:
    // The colours of one item's controls, decided when the controls are built.
    struct ItemColors {
        bool labelText = false;
        COLORREF labelTextColor = 0;
        bool labelBack = false;
        bool valueColors = false;
        COLORREF valueText = 0;
        COLORREF valueBack = 0;
        std::unique_ptr<CBrush> valueBrush;
    };
    // Fonts of their own, per item.
    struct ItemFonts {
        std::unique_ptr<CFont> value;
        std::unique_ptr<CFont> label;
    };

    CQueltData* Data() const;
    void CreateFonts();
    // The background brush in the file's background colour.
    void MakeBackBrush();
    void DestroyControls();
    void DeleteComboEdits();
    void PrepareItemLook(int count);
    CFont* ValueFontOf(int item, bool requireOwn);
    CFont* LabelFontOf(int item, bool requireOwn);
    FormFontMetrics MetricsOf(CDC* pDC, CFont* font);
    void SetFormScrollSizes(int right, int bottom, int H);
    // The card slider on the horizontal bar (unless horizontal scrolling mode is on).
    void SetCardSlider(int pos);
    int FormScrollX() const;
    int FormScrollY() const;
    // The vertical scroll by itself: the horizontal bar is the card slider.
    void ScrollFormTo(int y);
    int ItemOfControl(CWnd* pWnd) const;
    bool NeedsImmediateWriteBack(int item);
    void ApplyInputMethod(int item);
    void ScrollIntoView(CWnd* pWnd);

    std::vector<ItemColors> m_colors;
    std::vector<ItemFonts> m_itemFonts;
    int m_nFileProperty = 0;
    int m_nNeedsSaving = 0;
    int m_nWriteBackRunning = 0;
    int m_nInSize = 0;
    // Check boxes the user toggled since the card was shown.
    std::vector<char> m_checkTouched;
    // The CQueltEdit on each choice list's edit child, by item.
    CQueltEdit* m_pComboEdit[kMaxItems] = {};
    // The item whose typing is being written back at each keystroke (one snapshot for the run).
    int m_nTypingItem = -1;

    DECLARE_MESSAGE_MAP()
};
