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
#include "RectTracker.h"

// The control id of the form's hidden next-item button: Enter on the form sends it as a command.
constexpr UINT kNextItemButtonId = 178;

class CQueltDoc;
class CQueltEdit;
class CQueltStatic;
class CItemProperty;
class CComboBox;
class CEdit;
class CCmdUI;
class CScrollBar;
class IRichItemControl;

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
    // In move mode: the selection's trackers around their controls.
    void OnDraw(CDC* pDC) override;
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
    int GetSelectedPrintRows(CUIntArray& rows) override;
    IQueltDocView* GetPrintCardForm(BOOL) override { return this; }
    // The print form dialog on the file's print settings; on OK the form is laid out again.
    void OnPrintForm();

    // What the document asks of the card form.
    int GetDocViewKind() const override { return kCardForm; }
    void WriteBackEdits() override { SaveEditControl(); }
    void ShowCardValues() override { ShowActiveCard(); }
    void ShowEditedValues() override;
    // The background brush made again from the file's colour (the file-properties command).
    void RemakeBackBrush() override;
    // The focused item (GetFocusedItem), reported to the document.
    int GetActiveItem() override { return GetFocusedItem(); }
    // The item whose value control (a choice list's edit child, an HTML editor holding the
    // focus in a child) has the keyboard focus, -1 when none has.
    int GetFocusedItem();
    // The item a label or value control (or a choice list's edit child) belongs to, else -1.
    int ItemIndexOfControl(CWnd* pWnd) const;
    // The form takes the focus unless one of its controls has it.
    void TakeFocus() override;
    void LayoutControls() override { MoveControl(); }
    void ShowItemNames() override { UpdateLabels(); }
    // The item's value control (the edit of a choice list) takes the focus, scrolled into view.
    void FocusItem(int item) override;
    int GetFocusedCaret(int& start, int& end) override;
    void FocusItemAtCaret(int item, int start, int end) override;
    // A search found the item: its value control takes the focus with the found byte range
    // selected (start -1: none), and the form becomes the active view of its frame.
    void ShowFoundText(int item, int start, int end) override;

    // Own operations.
    void RebuildControls() override;
    virtual void CreateControl();
    virtual CWnd* CreateEditControl(int item, const CRect& rect, const CItemProperty& prop, int tall);
    virtual void ShowActiveCard();
    // No card shown: every value empty and closed to typing.
    void ShowNoCard();
    // An image or HTML item shows the value of the card (-1: none, an empty one).
    void ShowRichValue(IRichItemControl* rich, int card, int item, const CString& value);
    virtual void SetEditControlItem(int item);
    virtual void SaveEditControl();
    // The write-back itself; at a keystroke the text is stored as typed. True when it stored
    // a value.
    bool WriteBack(bool keystroke);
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
    // Text paste (ID_EDIT_PASTE): into the focused item by its kind; cards when no value is focused.
    void OnEditPaste();

    // Card navigation and undo (QueltViewCommands.cpp).
    void OnNextCard();
    void OnPrevCard();
    void OnFirstCard();
    void OnLastCard();
    void OnTenForward();
    void OnTenBack();
    void OnButtonNext();
    void OnPrevItem();
    void OnGoToCardNumber();
    void OnItemListToThisItem();
    void OnSwitchListAndCard();
    void OnSwitchItemListAndCard();
    void OnRefreshList();
    void OnEditUndo();
    void OnEditRedo();
    void OnScrollLineUp();
    void OnScrollLineDown();
    void OnPaneCommand(UINT id);
    void OnPaneFocusCommand(UINT id);
    void OnUpdatePaneCommand(CCmdUI* pCmdUI);
    void OnEditClear();
    void OnEditSelectAll();
    void OnReportFocusedItem();
    void OnDeleteCards();
    void OnToggleMarks();
    void OnUpdateSelectionCommand(CCmdUI* pCmdUI);

    // The card and text clipboard (QueltViewClipboard.cpp).
    void OnCardCopy();
    void OnCardCut();
    void OnCardPaste();
    void OnCardAppendPaste();
    void OnEditCopy();
    void OnEditCut();
    // The clipboard's bitmap saved as a file that becomes the item's preview file name; an
    // item of another type is made an image preview item first, when the user agrees.
    void PasteImageToItem(int item);
    // Appends the clipboard's file names; returns its "Preferred DropEffect" (0 without one).
    static DWORD GetFileListFromClipboard(CStringArray& names);
    // Appends the dropped file names; returns their number.
    static int GetFileListFromDrop(HDROP drop, CStringArray& names);
    // Files dropped on an image item become its file name; elsewhere they are the main
    // window's, which opens them.
    void OnDropFiles(HDROP hDropInfo);

    // Insertions and the commands on the focused value (QueltViewInsert.cpp).
    void OnInsertLineBreak();
    void OnUpdateInsertLineBreak(CCmdUI* pCmdUI);
    void OnInsertTab();
    void OnInsertDateTime();
    void OnInsertDateTimeNow();
    void OnInsertFileName();
    void OnCalcInput();
    void OnOpenValue();
    void OnUpdateChoices();
    void OnChoiceDropDown(UINT id);
    void OnImeReconvert();
    void OnUpdateImeReconvert(CCmdUI* pCmdUI);

    // Item lengths, fonts and the layout (QueltViewFonts.cpp).
    void OnItemLengthMode(UINT id);
    void OnUpdateItemLengthMode(CCmdUI* pCmdUI);
    void OnItemLengthFixed();
    void OnResetItemLength();
    void OnFontSettings();
    void OnValueFont();
    void OnLabelFont();
    void OnResetLayout();
    // ID_ITEM_PROPERTIES: the item property sheet on the focused item (QueltViewItemProps.cpp).
    void OnItemProperties();

    // The form's mouse, wheel and keys and the card slider (QueltViewMouse.cpp).
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnContextMenu(CWnd* pWnd, CPoint pos);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);

    // Layout editing in move mode and the form's display switches (QueltViewLayout.cpp).
    void OnMoveMode();
    void OnUpdateMoveMode(CCmdUI* pCmdUI);
    void OnLabelCommand(UINT id);
    void SelectValueControl(int item);
    // Moves a label or value to a rectangle in form coordinates and stores the item's place.
    void MoveControlItem(CWnd* pWnd, const CRect& rect);
    void MoveSelection(int dx, int dy);
    void ClearSelection();
    // The alignment, size and spacing commands (ID_ALIGN_LEFT to ID_ALIGN_SIZE_NARROWER).
    void OnLayoutCommand(UINT id);
    void OnUpdateLayoutCommand(CCmdUI* pCmdUI);
    void OnHideHiddenItems();
    void OnUpdateHideHiddenItems(CCmdUI* pCmdUI);
    void OnHScrollModeSwitch();
    void OnUpdateHScrollMode(CCmdUI* pCmdUI);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    // The trackers (form coordinates) and the control each stands for.
    const std::vector<CRectTracker>& Trackers() const { return m_trackers; }
    const std::vector<CWnd*>& SelectedControls() const { return m_selectedControls; }
    CWnd* PrimaryControl() const { return m_pPrimaryControl; }

    // Named layouts and the edit history (QueltViewForms.cpp).
    void OnSwitchForm();
    void OnSaveFormAsNew();
    void OnEditHistory();

    // The PDA transfer (QueltViewTransfer.cpp).
    void OnSendToPda();
    void OnReceiveFromPda();
    // The words of a transfer command line with the file's path: blanks part the words, a
    // quoted word keeps its blanks; the path is joined to the last word when the line holds a
    // blank (and does not end in one), else it is a word of its own.
    static std::vector<CString> TransferCommandWords(const CString& command, const CString& path);

    // Find within the focused item (QueltViewFind.cpp).
    void OnFindInItem();
    void OnFindInItemNext();
    void OnFindInItemPrev();
    // The edit's selection of an item as byte offsets into the card's value; 0 without an edit.
    int GetItemSelection(int item, int& start, int& end);
    // Selects a byte range of the item's value; 0 when the start lies outside the value.
    int SelectItemText(int item, int start, int end);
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
    // Makes a display index current and shows it (hint 0x20004); the focused value keeps the
    // focus when keepFocus is set.
    void GoToCard(int index, bool keepFocus);
    // Focuses an item's value and lines its bottom up with the form's when it lies outside.
    void FocusAndReveal(int item);
    // The value that has the keyboard focus, with its caret, across a refresh of the form.
    struct FocusedValue {
        int item = -1;
        int card = -1;
        int start = 0;
        int end = 0;
    };
    FocusedValue RememberFocusedValue();
    // The value has the focus again (when its control went, the new one takes it; with no
    // value to take it, the form does, so that the keys still reach the form and the frame)
    // and, on the same card, its caret and selection.
    void RestoreFocusedValue(const FocusedValue& kept);
    // The document-level undo (or redo): the move-mode selection dropped, move mode suspended.
    void UndoDocument(bool redo);
    // Cut or copy in the focused value's edit (an HTML item: its editor).
    void CutOrCopyFocused(bool cut);
    // Inserts the clipboard's card lines before the current card, or appends them.
    void PasteCards(bool append);
    // Runs a transfer command line with a file's path.
    void RunTransfer(const CString& command, const CString& path);
    // The first item whose label (or value) window holds a point of the form's client area.
    int ItemAtPoint(CPoint point, bool labels);
    // Ctrl+F4 bound in the key table: the command posted to the main window (true, consumed).
    bool PostCtrlF4(const MSG* pMsg);
    // One file name from the clipboard as an image item's preview file name.
    void PasteFileToImageItem(int item);
    // The one file of a pasted or dropped list as the image item's preview file name; several
    // are refused with a message.
    void StoreFileInImageItem(int item, const CStringArray& names);
    // The item's HTML editor, or null.
    IRichItemControl* HtmlControlOf(int item) const;
    // A text into the focused value: the HTML editor's selection, or the edit's selection
    // written back at once (one snapshot); other controls take nothing.
    void InsertIntoFocused(int item, const CString& text);
    // A choice list filled again from its item's choices, its text kept.
    void RefillChoices(int item);
    // The item's value in the current card (empty without one).
    CString CurrentValue(int item);
    // Finds the condition's text in the item (the focused one), forward or back from its
    // selection.
    void FindInItem(int item, bool forward);
    // The font dialog on one of the view's fonts; the chosen font and colour kept and written
    // to the profile section. FALSE when cancelled or when the font cannot be made.
    bool ChooseFormFont(CFont& font, COLORREF& color, const char* section, bool valueFont);
    bool NeedsImmediateWriteBack(int item);
    void CompleteFocusedComposition();
    void CompleteComposition(int item);
    void ApplyInputMethod(int item);
    void ScrollIntoView(CWnd* pWnd);
    // Move mode: a click on a control selects it (Shift adds); the left button on the form
    // drags the one tracker or draws a band; the arrow keys nudge.
    void SelectControl(CWnd* pWnd, bool value, bool takeFocus);
    void TrackInMoveMode(CPoint point);
    bool HandleMoveModeKey(const MSG* pMsg);
    int TextHeightOf(CWnd* pWnd);
    // Applies new form rectangles to the trackers, one undo step; nothing when none differs.
    void ApplyTrackerRects(const std::vector<CRect>& rects);

    std::vector<CRectTracker> m_trackers;
    std::vector<CWnd*> m_selectedControls;
    CWnd* m_pPrimaryControl = nullptr;
    CWnd* m_pFirstSelected = nullptr;
    CWnd* m_pLastSelected = nullptr;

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
