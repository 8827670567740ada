#pragma once
// CQueltDoc: the document of one open card file. It owns the card data and its undo copy, the
// current card (display order) and the open mode; it starts new files, opens and saves them
// (writable test, passwords, backup, the per-file open mode), keeps the title, and offers the
// services every command uses: the current card, the views, the current item and the selected
// cards, the width table, one level of undo.
//
// Sources: QueltDoc.cpp (life cycle), QueltDocSave.cpp (save and the save-as path),
// QueltDocServices.cpp (cards, views, selections, widths, paths), QueltDocUndo.cpp (undo),
// FileModeList.cpp (the open-mode list), QueltDocFileProps.cpp (the file-properties command),
// QueltDocSearch.cpp (search, next and previous match, replace),
// QueltDocPrograms.cpp (the editor, external programs, opening values), QueltDocDictionary.cpp
// (dictionary lookup and word translation), QueltDocSummaries.cpp (counting, statistics,
// aggregation, cross tabulation), QueltDocCards.cpp, QueltDocItems.cpp and QueltDocTemplate.cpp
// (the card, item and template commands), QueltDocSort.cpp (sorting and the saved sort sets),
// QueltDocFilter.cpp (filters, duplicates, extraction, the title while filtered),
// QueltDocMarks.cpp (marks and the saved filters), QueltDocConvert.cpp (value conversions and
// serial numbers) and QueltDocReplaceFile.cpp (replacing values from another file).
#include <map>
#include <vector>

#include "CString.h"
#include "Collections.h"
#include "Document.h"
#include "ExternalProgramPlanner.h"
#include "QueltData.h"

class CCmdUI;
class CDataChange;
class CSelectOpenDlg;
class CView;
class IQueltDocView;

class CQueltDoc : public CDocument {
    DECLARE_DYNCREATE(CQueltDoc)
public:
    // Moves the older TAB list into the open-mode list.
    CQueltDoc();
    ~CQueltDoc() override;

    // ---- Life cycle ----------------------------------------------------------------------------
    // New: by the application's pending mode: 0 the new-file dialog names the items (1 instead
    // when System\Item is not 0; cancelled: no document), 1 the header "項目１" with one empty
    // card, 2 the handed card data (taken over), 3 the clipboard text. The hand-overs are taken
    // once.
    BOOL OnNewDocument() override;
    // Open: the open mode (handed over, else the open-mode list), the file (an empty one gets
    // the default header), the read password, the start card, the open-mode list.
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    // Save: the writable test (offering Save As; a read-only document is never written over its
    // own file), the write password, the write-back of the card form, the backup, the card-data
    // save. A failed save keeps the document modified and leaves the path and the open-mode list
    // as they were.
    BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
    // Keeps the filter suffix of the title while the data is filtered. A name of the web file
    // service ("net:" + file id + ";" + title) stays as it is.
    void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE) override;
    // Whether a name is one of the web file service's ("net:", in any case).
    static BOOL IsWebServiceName(const CString& name);
    // The editors write back first (also when another frame keeps the document open). FALSE
    // while another close of the document runs.
    BOOL CanCloseFrame(CFrameWnd* pFrame) override;
    // The close question, after the editors wrote back; a read-only document says that its
    // changes go under another name, and Yes goes to Save As. A cancelled Save As stops the
    // close, as Cancel does. FALSE while another close of the document runs.
    BOOL SaveModified() override;
    // Gives the file's lock back, then closes.
    void OnCloseDocument() override;
    void DeleteContents() override;
    // The save-as prompt of the class library's save road is the program's own.
    CString PromptSaveAsPath() override { return AskSaveAsPath(); }
    // The document's own commands, then those the host's export commands take for it.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    COutputLeave::Values OutputValues() const override;

    // The save dialog: the chosen path, or empty when cancelled. OK sets the open mode from the
    // chosen file type and the settings-file flags from the check box.
    CString AskSaveAsPath();

    // ---- Cards and views -----------------------------------------------------------------------
    CQueltData& GetData() { return m_data; }
    int ActiveCardIndex() const { return m_nCurrentCard; }
    // Makes the display index current: 1, or 0 (nothing changed) when it is not displayed.
    int MoveToCard(int index);
    // The current card, or null when no card is displayed (to read: see CQueltData::CardAt).
    const Quelt* GetCursorCard();
    // Keeps the current card among the displayed cards (0 when none is displayed).
    void ClampCurrentCard();
    // Pane 1 of the main window's status bar: "%5d/%5d" (current card + 1, displayed cards),
    // while this is the active window's document.
    void ShowCardCounter();
    // Appends "(読み取り専用)" to the title once per document when the data is read-only.
    void MarkReadOnlyTitle();

    // The first view of the document of that kind, or null.
    CView* FindCardView() const;
    CView* FindGridView() const;
    CView* FindItemListView() const;
    // Every view of the document of that kind (IQueltDocView::Kind), in the order of the views:
    // a second window on the document has a card form and an item list pane of its own.
    std::vector<CView*> FindViewsOfKind(int kind) const;
    // The view of that kind in the window (the frame) a view stands in: the view itself when
    // it is of that kind; with no view given, the first of the document. Null when that
    // window has none.
    CView* FindViewBeside(CView* view, int kind) const;
    // The card form of the window a command came from (noted: the view active when it began);
    // the command puts the focus there and nowhere else.
    IQueltDocView* CardFormOf(CView* noted) const;
    // Whether two views stand in one window; a view not given stands in every window.
    static bool InOneWindow(CView* a, CView* b);
    // After a value of the current card changed in one view, every other view of the document
    // shows it: card forms the current card, each after storing what its values hold, lists its
    // row (except is the view it came from).
    void ShowEditedCard(CView* except);
    // The document's interface of a view, or null.
    static IQueltDocView* DocViewOf(CView* view);
    // The active view of the main window's active child frame when it shows this document.
    virtual CView* GetActiveView() const;
    // The card form view; one is made from the card template when the document has none.
    CView* GetOrCreateCardView();
    // Asks the active view for its current item (command ID_REPORT_ACTIVE_ITEM); -1 when it has none.
    int GetCurrentItem();
    // Every card form of the document writes back its pending edit: the value being typed may
    // be in any window on the document (nothing without a card form).
    void WriteBackCardForms();
    // Whether the document, with its editors' text, is modified: then it is saved (under a
    // name asked for when it has none). TRUE when nothing is left unsaved.
    BOOL SaveIfModified();
    // Gives the keyboard focus to a view of this document (nothing for null).
    static void FocusView(CView* view);

    // Display indices of the selection of the item list pane in the active view's window (the
    // first pane without one); their number (0 without the pane).
    int GetItemListSelection(CUIntArray& cards);
    // The list view's selection when it is the active view, else the item list pane's.
    int GetSelectedCards(CUIntArray& cards);
    // selectedOnly: GetSelectedCards; else every display index in order.
    void ListScopeCards(CUIntArray& cards, BOOL selectedOnly);

    // The list width table (list printing): per item, the longest text in bytes of the item
    // name and the displayed values. The full pass is made after a file is read; the item
    // commands update only the entries they touch.
    static constexpr int kWidthTableSize = 300;
    void ComputeColumnWidths();
    // A new item at n (its values empty: its name's width); items deleted (the indices in
    // increasing order); items a and b exchanged; item n measured again.
    void WidthsItemInserted(int n);
    void WidthsItemsDeleted(const std::vector<int>& items);
    void WidthsItemsExchanged(int a, int b);
    void WidthsItemMeasured(int n);
    int SetColumnWidths(const CUIntArray& widths);
    int GetListPrintWidth(int item) const;

    // A file path stored in an item value made usable: a relative one is taken from the
    // document's folder ('\' counts as '/'); surrounding double quotes are removed.
    CString ResolveItemPath(const CString& value) const;

    // ---- Outside programs (QueltDocPrograms.cpp) ----------------------------------------------------
    // The value a formula's "%[name]" reference reads in the current card (a calculated item:
    // its result); empty, with found 0, when no item has that name or no card is displayed.
    CString GetItemValueOnCurrent(LPCTSTR name, int* found = nullptr);
    // Runs a command line of the external-program list with the current card's values: 0 started,
    // 1 nothing started and nothing shown, 2 after a message.
    int RunExternalProgram(const CString& commandLine);
    // Opens a card value as a file or address with the desktop's opener: a mail address as
    // "mailto:", an address as it is, a path (a relative one from the document's folder). The
    // value is never run and never filled in. Results as RunExternalProgram.
    int OpenItemValue(const CString& value);
    // Starts a program given as words (the program first), nothing filled in; results and
    // messages as RunExternalProgram.
    int RunProgramWords(const std::vector<CString>& words);

    // ---- Undo ------------------------------------------------------------------------------------
    // The undo copy becomes a copy of the card data (with its conditions and sort keys).
    virtual void SaveUndo();
    // Exchanges the card data with the undo copy when armed: the current card is clamped, the
    // title's filter suffix follows, the document is modified. The caller sends the hint.
    void Undo();
    // Nothing: a second undo serves as redo.
    void Redo() {}

    // Clamps the current card, then tells the views.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);

    // ---- The open-mode list (profile section FileMode) ------------------------------------------
    static constexpr int kFileModeMax = 50;
    static int LookupFileMode(const CString& path);
    static void RememberFileMode(const CString& path, int mode);
    // Moves the older TabFileOpen list into the open-mode list as TAB text.
    static void MoveTabFileOpenList();
    // After the user-defined formats were reordered or deleted: each entry whose mode names
    // format N (1000 + N) gets the new number the map gives N, or is removed when N has none.
    static void RenumberCustomFileModes(const std::map<int, int>& newNumbers);

    // ---- Members, in order -----------------------------------------------------------------
    int m_nReadOnlyTitleDone = 0;  // the read-only mark is in the title
    int m_nCurrentCard = 0;        // display index of the current card
    int m_nOpenMode = 0;           // 0 comma CSV, 1 TAB text, 1000 + N format N
    CQueltData m_data;
    CQueltData m_undo;
    int m_nUndoArmed = 0;
    int m_nListWriteBack = 0;  // the card form wrote a value back (for the list view)
    int m_nPaneWriteBack = 0;  // the same, for the item list pane, which clears it
    CString m_strTitleBeforeFilter;
    double m_dPrintScaleX = -1.0;
    double m_dPrintScaleY = -1.0;
    double m_dPrintScaleX2 = 0.0;
    double m_dPrintScaleY2 = 0.0;
    int m_nActiveItem = -1;  // the item the active view last reported
    int m_nListWidths[kWidthTableSize] = {};

    // Commands.
    void OnFileSave();
    void OnFileSaveAs();
    void OnUpdateFileSave(CCmdUI* pCmdUI);
    // The file-properties dialog; on OK its values become the file's settings, the document is
    // modified and the views are told (no undo snapshot).
    void OnFileProperties();
    void OnEditor();
    void OnExternalPrograms();
    void OnRunProgramEntry(UINT id);
    void OnUpdateRunProgramEntry(CCmdUI* pCmdUI);
    // The dictionary: the current value looked up; an item translated over the displayed cards.
    void OnDictionaryLookup();
    void OnTranslate();
    // Search: the condition from the search dialog, found from the first card; the next and the
    // previous match from the current position; replace in chosen items of the displayed or the
    // selected cards (one undo snapshot, taken only when a value will change).
    void OnSearch();
    void OnSearchNext();
    void OnSearchPrevious();
    void OnReplace();

    // Summaries of the displayed cards (QueltDocSummaries.cpp); none changes the file.
    // ID_DATA_COUNT_VALUES: how often each value of the current item occurs, in the count dialog.
    void OnCountValues();
    // ID_DATA_SUM_AVERAGE: sum, average and spread of an item, in the statistics dialog.
    void OnSumAverage();
    // ID_DATA_AGGREGATE: aggregation by a key item, opened as a new document in list form.
    void OnAggregate();
    // ID_DATA_CROSS_TABULATE: cross tabulation of two key items, opened as a new document in list form.
    void OnCrossTabulate();

    // ---- Card commands (QueltDocCards.cpp) -------------------------------------------------------
    void OnCardAdd();
    void OnCardInsert();
    void OnCardDuplicate();
    void OnCardInsertSeveral();
    void OnCardUp();
    void OnCardDown();
    void OnUpdateCardUp(CCmdUI* pCmdUI);
    void OnUpdateCardDown(CCmdUI* pCmdUI);
    // Enabled while a card is displayed.
    void OnUpdateHasCard(CCmdUI* pCmdUI);

    // ---- Item commands (QueltDocItems.cpp) -------------------------------------------------------
    void OnItemAdd();
    void OnItemInsert();
    void OnItemRename();
    // Asks the active view for its current item, confirms and deletes it.
    void DeleteCurrentItem();
    // Confirms once and deletes the items (any order, repeats counted once); never every item.
    void DeleteItems(const CUIntArray& items);
    void OnItemUp();
    void OnItemDown();
    void OnItemEdit();

    // ---- Sorting (QueltDocSort.cpp) ---------------------------------------------------------------
    // ID_DATA_SORT by one item or the mark, ID_DATA_MULTI_SORT by several keys, ID_DATA_RUN_SAVED_SORT by a saved sort set. A sort
    // that leaves the order as it was takes no undo snapshot and leaves the document unmodified.
    void OnSort();
    void OnMultiSort();
    void OnRunSavedSort();
    // The list's heading sort by one item: a change as the menu's sorts are (the undo snapshot
    // first, the document modified), but the current card stays and the caller refills the list
    // and tells the other views. Whether the cards moved.
    BOOL SortByHeading(int item, int mode);
    // Enabled while the file has saved sort sets.
    void OnUpdateRunSavedSort(CCmdUI* pCmdUI);
    // Appends a sort set of copies of the keys under the name to the file's settings, which are
    // then the file's own to keep; the document is modified.
    void SaveSortSet(const CString& name, const CQueltSortArray& keys);

    // ---- Filters and extraction (QueltDocFilter.cpp) ---------------------------------------------
    // A filter command that finds nothing to change takes no undo snapshot (or gives the one it
    // took back); the title carries the filter suffix exactly while the data is filtered.
    void OnFilter();            // ID_DATA_FILTER: by the condition of the filter dialog
    void OnUnfilter();          // ID_DATA_UNFILTER: every card shown
    void OnComplement();        // ID_DATA_COMPLEMENT: the hidden cards shown instead of the shown ones
    void OnDiscard();           // ID_DATA_DISCARD: the displayed cards deleted
    void OnExtractMatching();   // ID_DATA_EXTRACT_MATCHING: the matching cards into a new document
    void OnExtractItems();      // ID_DATA_EXTRACT_ITEMS: chosen items of the displayed cards into a new document
    void OnRemoveDuplicates();  // ID_DATA_REMOVE_DUPLICATES: later cards equal to an earlier one deleted
    void OnFilterDuplicates();  // ID_DATA_FILTER_DUPLICATES: cards equal on chosen items shown
    void OnFilterByOtherFile();  // ID_DATA_FILTER_BY_OTHER_FILE: cards that another card file also holds shown
    void OnFilterMarked();      // ID_DATA_FILTER_MARKED: the marked cards shown (no undo snapshot)
    void OnHideMarked();        // ID_DATA_UNFILTER_MARKED: the marked cards hidden
    void OnDeleteMarked();      // ID_DATA_DELETE_MARKED: the marked displayed cards deleted, every other shown
    void OnHideSelected();      // ID_DATA_UNFILTER_THIS_CARD: the selected cards hidden
    // ID_DATA_UNFILTER, ID_DATA_COMPLEMENT, ID_DATA_UNFILTER_MARKED, ID_DATA_SAVE_FILTER: enabled while the data is filtered; ID_DATA_UNFILTER_THIS_CARD while filtered with
    // more than one card displayed.
    void OnUpdateFiltered(CCmdUI* pCmdUI);
    void OnUpdateHideSelected(CCmdUI* pCmdUI);
    // The title follows the filter: the suffix once while the data is filtered, none otherwise.
    // The title before filtering is the title without the suffix.
    void SetFilterTitle(BOOL filtered);
    void ShowFilterTitle() { SetFilterTitle(m_data.IsFiltered()); }

    // ---- Marks and saved filters (QueltDocMarks.cpp) ----------------------------------------------
    void OnNextMark();      // ID_MARK_NEXT
    void OnPreviousMark();  // ID_MARK_PREV
    // ID_MARK_ALL-ID_UNMARK_UP_TO_HERE: mark on for all, from the current card on, up to the current card; then off.
    void OnMarkRange(UINT id);
    // The mark of the displayed cards first to last (within the display), the list's row
    // headings with them, and the hint; no undo snapshot, nothing modified.
    void SetMarks(int first, int last, int mark);
    void OnSaveFilter();      // ID_DATA_SAVE_FILTER: the conditions in force kept under a name
    void OnRunSavedFilter();  // ID_DATA_RUN_SAVED_FILTER: a saved filter applied
    // Enabled while the file has saved filters.
    void OnUpdateRunSavedFilter(CCmdUI* pCmdUI);

    // ---- Template card and calculation results (QueltDocTemplate.cpp) -----------------------------
    void OnSetTemplate();
    void OnUseTemplate();
    void OnEditTemplate();
    void OnApplyCalculation();
    void OnUpdateUseTemplate(CCmdUI* pCmdUI);
    void OnUpdateEditTemplate(CCmdUI* pCmdUI);

    // ---- Value conversions and serial numbers (QueltDocConvert.cpp) ---------------------------
    // Each rewrites one item over the displayed cards (the width conversions also over the
    // selected cards only); the undo snapshot comes right before the first value that changes,
    // and a command that changes nothing leaves the undo copy, the modified flag and the views.
    // Width conversions: ID_CONVERT_TO_HALF_WIDTH, ID_CONVERT_TO_HALF_WIDTH_DIGITS, ID_CONVERT_TO_HALF_WIDTH_ALNUM to half-width, ID_CONVERT_TO_FULL_WIDTH, ID_CONVERT_TO_FULL_WIDTH_KANA to full-width.
    void OnToHalfWidthKana();
    void OnToHalfWidthDigits();
    void OnToHalfWidthAlnum();
    void OnToFullWidthAll();
    void OnToFullWidthKana();
    // ID_CONVERT_INSERT_AT_START / ID_CONVERT_INSERT_AT_END: a text put before / after every value.
    void OnInsertAtStart();
    void OnInsertAtEnd();
    // ID_CONVERT_GROUP_DIGITS / ID_CONVERT_UNGROUP_DIGITS: numbers with / without digit grouping (grouping also quotes every value).
    void OnGroupDigits();
    void OnUngroupDigits();
    // ID_CONVERT_REMOVE_LINE_BREAKS: every CR and LF removed.
    void OnRemoveLineBreaks();
    // ID_CONVERT_QUOTE_PAIRS / ID_CONVERT_QUOTE_RUNS: pairs / runs of double quotes made one, in every value of the file.
    void OnCollapseQuotePairs();
    void OnCollapseQuoteRuns();
    // ID_CONVERT_NORMALIZE_DATES / ID_CONVERT_NORMALIZE_TIMES: dates / times normalised.
    void OnNormalizeDates();
    void OnNormalizeTimes();
    // ID_DATA_UNIFY_ITEM: one text for an item; ID_DATA_SERIAL_NUMBERS: serial numbers.
    void OnUnifyItem();
    void OnSerialNumbers();
    // ID_CONVERT_REPLACE_FROM_FILE: values replaced by lookup in another card file.
    void OnReplaceFromFile();

protected:
    // Every open editor of the document gives its text to the card data: each card form's
    // pending value (an HTML item's body, once its page has answered), each list's cell in
    // edit. The save question (SaveModified), the save (OnSaveDocument), SaveIfModified and a
    // frame's close take it themselves: a road that asks or saves goes through one of them.
    void WriteBackEditors();
    // Asks for a password until its digest matches (TRUE) or the user cancels (FALSE).
    static BOOL CheckPassword(const CString& digest, const CString& prompt);
    // The path passes the writable test: not a read-only file, and its lock is ours or absent.
    BOOL IsWritablePath(const CString& path) const;
    // The document is read-only and the path names its own file.
    BOOL WritesOverReadOnlyOriginal(const CString& path) const;
    // The path passes both tests above: a save may write there.
    BOOL CanSaveTo(const CString& path) const;

public:
    // The open mode a file type of the save dialog gives (1-based): 6 TAB text, 9 on the
    // user-defined formats, others 0 (the writer goes by extension).
    static int OpenModeFromSaveFilter(int index);
    // The save dialog's file type of an open mode that only a type of its own gives (TAB text,
    // a user-defined format); 0 for the others, whose type follows the file's name.
    static int SaveFilterOfOpenMode(int mode);
    // Where the backup of a card file goes: its extension replaced by "bak" ("x.bak" gives
    // "x.bak.bak", a name without extension gets ".bak").
    static CString BackupPathOf(const CString& path);

private:
    // The item current in the active view, 0 when it has none.
    int TargetItem();
    // The width conversion of that kind (0-4, in the order of the commands above).
    void ConvertWidth(int kind);
    void InsertIntoValues(bool atEnd);
    // What a conversion does once its values are rewritten: nothing more, the count message, or
    // the count message after every value is quoted.
    enum ConvertEnd { kNoCount, kCount, kCountAndQuote };
    // A value rewrite of the target item over every displayed card, asked for with the item's
    // name followed by the question, then finished as end says.
    void ConvertAfterQuestion(const char* question, UINT type, const CQueltData::ValueRewrite& rewrite,
                              ConvertEnd end);
    // The end of a conversion: "%d個の置換を行いました" when counted, then the modified flag and
    // the hint when a value changed, and the focus on the item's control of the card form; a
    // negative count (the user cancelled the pass) does nothing.
    void FinishConversion(CDataChange& change, int item, long long count, bool message, LPARAM hint);
    // Every card form of the document makes its controls again (the items changed).
    void RebuildCardForms();
    // Exchanges the current item with the next (step 1) or the previous (step -1).
    void ExchangeCurrentItem(int step);
    // Exchanges the current card with the next (step 1) or the previous (step -1).
    void MoveCurrentCard(int step);
    // Sends every item list pane of the document a command.
    void CommandToItemList(UINT id);
    // The header "項目１" and one empty card.
    BOOL StartWithDefaultHeader();
    BOOL StartFromClipboard(BOOL tab);
    // The start card: the command-line number when it names a displayed card, else by
    // System\IniCursor.
    void ChooseStartCard(int cardNumber);
    CView* FindViewOfKind(int kind) const;
    // A close of this document is writing back or asking: a second close that comes meanwhile
    // (a command posted before, delivered while an HTML item's page is waited for) is refused,
    // so that no window goes from under the first.
    int m_nClosing = 0;
    // SaveModified's question, the editors written back first.
    BOOL AskToSave();

    // The saved-set dialog over a list of the file's settings, with a caption (empty: its own):
    // the chosen set's index, or -1. Changes made to the list there make the settings the file's
    // own and modify the document.
    int ChooseSavedSet(CSelectOpenDlg& dlg);
    // Starts what the plan says and shows its message: the runner's result.
    int CarryOutProgramPlan(const CExternalProgramPlanner::Plan& plan);
    // What a find gave (a display index, -1 for none): the match made current and shown in the
    // views, or the message; stepping (next, previous) keeps the list's selection single while
    // the views follow. noted is the view the command came from.
    void ShowSearchResult(int found, CView* noted, BOOL stepping);

    DECLARE_MESSAGE_MAP()
};

// The title suffix of a filtered document.
CString FilterTitleSuffix();
