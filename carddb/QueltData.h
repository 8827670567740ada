#pragma once
// CQueltData: everything known about one open card file: the header card (item names and item
// settings), every card in file order (AllCard, which owns them), the cards shown in display
// order (the display list, pointers into AllCard), the find condition, the per-file settings,
// the file lock and a few switches read from the profile.
//
// Cards are addressed by display index unless a name says AllCard. The display list holds
// exactly the visible cards after RebuildDisplayList; sorting reorders both lists.
//
// Sources: QueltData.cpp (life cycle, display list, cards), QueltDataItems.cpp (items,
// settings, extraction, find condition), QueltDataStats.cpp (value statistics),
// QueltDataText.cpp (building from clipboard text), QueltDataLoad.cpp (reading card files),
// QueltDataSave.cpp (writing them), QueltDataXml.cpp and QueltDataJson.cpp (the XML and JSON
// card files and the JSON data export), QueltDataNewCard.cpp (new cards and initial values),
// QueltDataFind.cpp (matching and find), QueltDataFilter.cpp (filters and extraction),
// QueltDataSort.cpp (sorting), QueltDataReplace.cpp and QueltDataValues.cpp (replacing and
// deriving values), QueltDataRecalc.cpp (values of computed items).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CString.h"
#include "CardList.h"
#include "ChangeStamps.h"
#include "Collections.h"
#include "File.h"
#include "FileStamp.h"
#include "ItemCard.h"
#include "LockFile.h"
#include "NameStamp.h"
#include "OutputLeave.h"
#include "Quelt.h"
#include "PreparedFind.h"
#include "QueltIndex.h"
#include "QueltProperty.h"
#include "QueltSelectSet.h"
#include "QueltSortArray.h"
#include "RegExpDriver.h"
#include "WinTypes.h"

class CTextFile;
class CFileCustom;
namespace cp932 {
struct LookAlikes;
}
class CPassDisplay;
class CQueltCalcState;

// The extension of a path's file name (after its last '.'), in lower case; empty without one.
CString CardFileExtension(const CString& path);

// What a card file of the name is read and written as, with the open mode (0 comma, 1 TAB,
// 1000 + N the user-defined format N): an XML or JSON card file by its extension, else the
// user-defined format, TAB text by the mode or the extension "tsv", else comma CSV.
enum class CardFileFormat { kComma, kTab, kCustom, kXml, kJson };
CardFileFormat CardFileFormatOf(const CString& path, int openMode);

class CQueltData {
public:
    // Reads the profile switches once (System\Compare, View\CalcComma, System\CalcNull,
    // System\SharedFile, System\MsCsvIn, System\JsonProperty).
    CQueltData();
    ~CQueltData();
    CQueltData(const CQueltData&) = delete;
    CQueltData& operator=(const CQueltData&) = delete;

    // ---- Life cycle ---------------------------------------------------------------------------
    // No items, no cards, no saved conditions; the rest stays.
    void Reset();
    // Copy for undo snapshots and new documents: the cards themselves are shared, chunk by chunk,
    // until either side changes one (which then gets a card of its own), so the copy costs no
    // card. Not copied: sort keys, find type, mark and text, file path, the JSON settings switch,
    // the regular expression, CalcNull, the conditions in force and the index.
    void CopyFrom(CQueltData& other);
    // Exchanges the contents of two objects in constant time, for undo: header, cards, display
    // list, settings, find condition, quoting mode and the record of what the read lost. The
    // lock, the read-only and shared-file state and the file path stay with each object.
    void Exchange(CQueltData& other) noexcept;
    // Reset, the header becomes a copy of the given one, and one new card is added (NewCard).
    BOOL ResetWithHeader(const CItemCard& header);
    // Builds the data from a block of text (the clipboard): the first line names the items.
    // 0 when the text has no line feed, its first line gives no item, or a line holds more than
    // 300 values.
    BOOL LoadFromText(LPCTSTR text, BOOL tab);

    // ---- Display list -------------------------------------------------------------------------
    int RebuildDisplayList();
    // RebuildDisplayList where the caller knows which cards are shown: every card (shown null),
    // or exactly the cards of shown, in AllCard order. A pass that read every card spares the
    // walk over them.
    int SetDisplayList(const std::vector<Quelt*>* shown);
    int DisplayCardCount() const { return static_cast<int>(m_display.size()); }
    // Cards to read. A card may be shared with an undo snapshot: whoever changes one asks for it
    // with WritableCardAt or WritableAllCard.
    const Quelt* CardAt(int displayIndex) const { return m_display[static_cast<std::size_t>(displayIndex)]; }
    int GetAllCardCount() const { return static_cast<int>(m_all.size()); }
    const Quelt* GetAllCard(int pos) const { return m_all[static_cast<std::size_t>(pos)]; }
    BOOL IsFiltered() const { return m_display.size() != m_all.size(); }
    // The card at the display index (at the AllCard position), made this data's own first: a
    // card shared with another card-data object is replaced by a copy in both lists.
    Quelt* WritableCardAt(int displayIndex);
    Quelt* WritableAllCard(int pos);
    // Every card made this data's own, before a change of many cards.
    void OwnAllCards();
    // change applied to every card of AllCard, each made this data's own first. When the cards
    // are shared (the undo snapshot), the copies are changed before they replace the old cards,
    // and over many cards the window repaints between them meanwhile (it draws the old cards).
    void ChangeEveryCard(const std::function<void(Quelt&)>& change);
    // The AllCard position of the card shown at the display index; "AllCardにありません" and 0
    // when the card is not in AllCard.
    int GetAllCardIndex(int displayIndex);
    int GetVisibleCardIndices(CUIntArray& positions) const;
    int SetVisibleCardIndices(const CUIntArray& positions);
    // The lists themselves. Whoever reorders or changes AllCard calls AllCardChanged()
    // afterwards; whoever reorders the display list calls DisplayReordered(). The cards they
    // name are changed only through WritableCardAt and WritableAllCard.
    const CCardList& AllCards() const { return m_all; }
    const CCardList& DisplayCards() const { return m_display; }
    CCardList& AllCards() { return m_all; }
    CCardList& DisplayCards() { return m_display; }
    void AllCardChanged() {
        m_posStale = true;
        m_displayInFileOrder = false;
        change_stamps::NoteStructureChanged();
    }
    void DisplayReordered() {
        m_displayInFileOrder = false;
        change_stamps::NoteStructureChanged();
    }

    // ---- Cards (the data stores copies) -------------------------------------------------------
    void AddEmptyCard();
    void AppendCard(const Quelt& card);
    void AddCardCopy(const Quelt& card) { AppendCard(card); }
    void AddCardBefore(int displayIndex, const Quelt& card);
    void DeleteCard(int displayIndex);
    // Deletes the cards at these display indices (in any order, repeats counted once) in one
    // pass over the cards.
    void DeleteCards(const CUIntArray& displayIndices);
    // Inserts copies of the cards before the card at the display index as one block, in their
    // order (at or past the end: after the last card shown), as AddCardBefore one by one would.
    void AddCardsBefore(int displayIndex, const std::vector<Quelt>& cards);
    void DuplicateCard(int displayIndex);
    void SwapCards(int a, int b);
    void DeleteDisplayedCards();
    int AppendCardsFrom(const CQueltData& other);
    void SetSerialsFromDisplay();

    // ---- Values of items whatever their kind (QueltDataRecalc.cpp) ----------------------------
    // The text shown for an item: the linked value of a linked item, the result of a calculated
    // item (stored in the card when 'store' is set), else the stored value. index counts in
    // AllCard when allCard is set, else in the display list; a position or item outside them
    // gives the empty text.
    CString GetItemValue(int index, int item, BOOL allCard, BOOL store);
    // The value a linked item takes from the card file its key item refers to. found (may be
    // null) is cleared when the settings name no usable key or column.
    CString GetLinkedValue(int index, int item, BOOL allCard, BOOL store, int* found);
    // The text a formula's "%[name]" reference stands for in this card; found (may be null) is
    // cleared when no item has that name.
    CString GetReferenceValue(int index, LPCTSTR name, BOOL allCard, int* found);
    // The first item whose name equals the text with ASCII letters compared without case; -1.
    int FindItemNoCase(LPCTSTR name);
    // Recomputes and stores the computed items of every card of AllCard from 'first' on, after
    // preparing the lookups of the linked items. With keepPainted, a recalculation of many cards
    // lets the window repaint between its steps (see IsPassRunning) and shows the progress
    // display once it has taken a moment.
    void RecalculateFrom(int first, bool keepPainted = false);
    // Recomputes the computed items of the card at an AllCard position and stores what changed.
    void RecalculateCard(int pos);
    // Sum, extremes and population variance of the item's number values over the cards at the
    // listed display positions; returns how many values counted. max and min stay untouched when
    // none did.
    int ComputeStatistics(const CUIntArray& positions, int item, double& sum, double& max, double& min,
                          double& variance);
    // The same over every displayed card.
    int ComputeStatisticsAll(int item, double& sum, double& max, double& min, double& variance);
    // The formula engine's caches and lookups for this card data, created on first use.
    CQueltCalcState& CalcState();
    // A card built from the items' initial values (or the template card's values when it is in
    // use), inserted before the card at the display index, or appended for -1.
    void NewCard(int displayIndex);
    // count new cards as count calls of NewCard with the same argument give them (each value
    // the same, automatic numbers and earlier cards' values included), placed in one block.
    void NewCards(int displayIndex, int count);
    // The initial value of one item for a card to be placed at the display index (-1: at the
    // end): the item's DefaultStr, or what its automatic form (Today(...), Before(), First(),
    // AutoNumber()) gives, with each backslash-n made a line break.
    CString GetInitialValue(int displayIndex, int item);

    // ---- Items -------------------------------------------------------------------------------
    int GetItemCount() const { return m_header.GetCount(); }
    void AppendItem(LPCTSTR name) { InsertItem(GetItemCount(), name); }
    void InsertItem(int position, LPCTSTR name);
    void DeleteItem(int position);
    // Deletes the items (increasing positions, each once) as DeleteItem from the last to the
    // first would, in one pass over the cards.
    void DeleteItems(const std::vector<int>& positions);
    void SwapItems(int a, int b, BOOL keepLayout);
    void RenumberItemNames();
    BOOL SetFirstLineIsItemNames(int flag);
    void SetItemProperty(int item, const CItemProperty& prop);
    void StoreItemProperties();
    void SetAllPropertyFlags(int flag);
    int NeedsPropertyFile() const;
    void SetSettingsSaving(int flag) { SetAllPropertyFlags(flag); }
    int IsSettingsSaving() const { return NeedsPropertyFile(); }
    void SetQuoteMode(int mode) { m_quoteMode = mode; }
    int GetQuoteMode() const { return m_quoteMode; }

    // ---- Extraction into another card-data object ---------------------------------------------
    // keep holds one entry per item; items whose entry is 0 are deleted from the target.
    int ExtractDisplayed(CQueltData& target, CUIntArray& keep);

    // ---- Value statistics over item n (lengths in bytes) --------------------------------------
    int GetMaxValueLength(int n) const;
    int GetMinValueLength(int n) const;
    int GetAverageValueLength(int n) const;
    int GetMaxLineCount(int n);
    int IsNumericItem(int n) const;
    // The four figures above (the longest, the shortest and the average length, the most lines)
    // of each listed item, in one pass over the displayed cards.
    struct ItemFigures {
        int maxLength = 0;
        int minLength = 0;
        int averageLength = 0;
        int maxLineCount = 1;
    };
    std::vector<ItemFigures> ComputeItemFigures(const std::vector<int>& items) const;

    // ---- Find condition (matching comes with find and filter) ---------------------------------
    void SetFindCondition(int item, int type, LPCTSTR text, int mark);
    BOOL SetFindConditionItems(const CUIntArray& items, int type, LPCTSTR text, int mark);

    // ---- Find (QueltDataFind.cpp) --------------------------------------------------------------
    // Match types of the find condition, and the mark pre-filter.
    enum FindType {
        kFindWords = 0,
        kFindEqual = 1,
        kFindBeginning = 2,
        kFindEnding = 3,
        kFindGreater = 4,
        kFindLess = 5,
        kFindGreaterEqual = 6,
        kFindLessEqual = 7,
        kFindNotContaining = 8,
        kFindNotEqual = 9,
        kFindRegExp = 10,
    };
    enum FindMark {
        kMarkAny = 0,
        kMarkOnlyMarked = 1,
        kMarkOnlyUnmarked = 2,
        kMarkMarkedMatch = 3,
        kMarkUnmarkedMatch = 4
    };
    // Operators joining the words of a type-0 search text.
    enum { kWordOr = 0, kWordAnd = 1 };
    // The words of a type-0 search text and the operator in front of each (the first has "or").
    static void SplitSearchWords(const CString& text, CStringArray& words, CUIntArray& operators);
    // Whether the card matches the find condition. fresh starts at the first searched item (step
    // 1) or the last (step -1); otherwise the search goes on from the item of the last match.
    // FindItemPos names the matching item (-1 for a match by the mark); FoundStart and FoundEnd
    // the matched stretch in its value when the type gives one.
    BOOL MatchCard(const Quelt& card, BOOL fresh, int step);
    BOOL MatchCardAt(int displayIndex, BOOL fresh, int step);
    // The display index of the next (previous) matching card from displayIndex, or -1.
    int FindNext(int displayIndex, BOOL first);
    int FindPrevious(int displayIndex);
    // The search text in the value of the first searched item, after (before) a byte offset;
    // 1 with the stretch in FoundStart and FoundEnd, else 0.
    BOOL FindInItemForward(int displayIndex, int offset);
    BOOL FindInItemBackward(int displayIndex, int offset);
    int GetFoundStart() const { return m_foundStart; }
    int GetFoundEnd() const { return m_foundEnd; }
    // A regular expression that does not compile, or a match that ran into the time or
    // backtracking limits, stops find, filter, extraction and pattern replace: they then change
    // nothing and give -1. The status and the message for the user describe the last of them.
    BOOL HasMatchError() const { return m_matchStatus != RegExpStatus::Ok; }
    RegExpStatus GetMatchStatus() const { return m_matchStatus; }
    const CString& GetMatchErrorText() const { return m_matchErrorText; }

    // ---- Filtering (QueltDataFilter.cpp); each rebuilds the display list --------------------
    // Keeps shown the displayed cards that match; the number that matched (none: nothing hidden).
    int FilterMatching();
    // While filtered, shows the hidden cards that match; their number.
    int Widen();
    // Shows every card and forgets the conditions in force.
    void ShowAllCards();
    // Hides the marked displayed cards (inverts the filter when none would be left); their number.
    int HideMarkedCards();
    void InvertFilter();
    // Keeps shown the displayed cards equal on the items to another displayed card (with
    // laterOnly, all but the first of each group); the number of equal pairs.
    int FilterDuplicates(const CUIntArray& items, BOOL laterOnly);
    // Deletes every displayed card equal in all its values to an earlier displayed card, in one
    // pass; the number deleted.
    int DeleteDuplicateCards();
    // Keeps shown the displayed cards whose value of itemHere equals the value of itemThere of a
    // displayed card of the other data (itemHere -1: whole cards equal); the number of pairs.
    int FilterByOtherFile(const CQueltData& other, int itemHere, int itemThere);
    // Fills the target with the matching cards: mode 0 of the whole file, 1 of the displayed
    // cards, 2 the displayed cards and the hidden ones that match; then deletes the items whose
    // keep entry is 0. The number of cards copied.
    int ExtractMatching(CQueltData& target, int mode, CUIntArray& keep);

    // ---- Sorting and the card index (QueltDataSort.cpp) --------------------------------------
    void SortByItem(int item, int mode);
    // Copies the keys and sorts; FALSE (with a message, nothing sorted) at a key whose item does
    // not exist.
    BOOL SetSortKeys(const CQueltSortArray& keys);
    // Sorts every card by the sort keys; equal cards keep the order they were shown in.
    void Sort();
    // Whether the last sort changed the order of the cards in the file (a file sorted again by
    // the same keys stays as it was).
    BOOL SortMovedCards() const { return m_sortMovedCards; }
    int CompareCards(const Quelt& a, const Quelt& b) const;
    // The display index of the first displayed card whose value of the item is the text, or -1.
    int FindCardByValue(int item, LPCTSTR text) const;
    // Counts changes of the cards, their values and the display list, so that an index knows
    // when it is stale. Operations of the card data count their own changes; whoever sets a
    // card's value directly calls NoteChanged.
    unsigned GetChangeCount() const { return m_changeCount; }
    void NoteChanged() { ++m_changeCount; }
    // Asks the processor to fetch the cards a few places after i in the list, and their values,
    // for loops that read every card.
    static void PrefetchCards(std::span<Quelt* const> cards, std::size_t i);
    static void PrefetchCards(const CCardList& cards, std::size_t i);
    // True while a long pass reads the cards on another thread and the window is kept painted
    // meanwhile: whatever draws the cards then changes none of them.
    bool IsPassRunning() const { return m_passRunning; }
    // The display of a pass over this many cards: active (the window kept painted, the progress
    // shown once it takes a moment) over many cards, unless a pass already runs.
    CPassDisplay LongPass(std::size_t cards);
    // Runs a pass that only reads the cards (and makes no card): over many cards on a thread of
    // its own, while this thread keeps the window painted and, once the pass has taken a moment,
    // shows the progress display; otherwise here.
    void RunReadingPass(std::size_t cards, const std::function<void()>& pass);
    // Shows exactly the displayed cards flagged in shown (count of them, at least one), hiding
    // the others; count.
    int ShowOnly(const std::vector<char>& shown, int count);

    // ---- Replace and value utilities (QueltDataReplace.cpp, QueltDataValues.cpp) -------------
    // Replaces in the item's value of the listed cards (null: every displayed card); with store
    // FALSE only counts. The number of values changed, -1 on a pattern error (nothing stored).
    int ReplaceInItem(int item, const CString& search, const CString& replacement, BOOL regExp,
                      const CUIntArray* cards, BOOL store = TRUE);
    // The same in several items: every new value of every item is made first. Only when some
    // value will change is beforeStore called, once, before the first is stored (the replace
    // command takes its undo snapshot there); FALSE from it stores nothing (null: store). The
    // number of values changed, -1 on a pattern error in any item (HasMatchError) or when the
    // user cancelled the pass over many cards (nothing stored or called either way).
    int ReplaceInItems(const CUIntArray& items, const CString& search, const CString& replacement,
                       BOOL regExp, const CUIntArray* cards,
                       const std::function<BOOL()>& beforeStore);
    // Stores the new text in the item of the listed cards (null: every displayed card) whose
    // value equals the old text; with store FALSE only counts. The number of cards.
    int ReplaceEqualValues(int item, const CString& oldText, const CString& newText,
                           const CUIntArray* cards, BOOL store = TRUE);
    // The text with each %[item name] replaced by the card's value of that item.
    CString ExpandItemReferences(const CString& text, int displayIndex) const;
    CString FormatNumber(double value) const;
    // The passes below make every new value before they store one: over many cards beside the
    // window, with a progress display whose cancel button ends the pass with -1, nothing stored
    // and nothing called (ReplaceEqualValues above too).
    // Collapses runs of double quotes before a character into one in every value of AllCard;
    // the number of cards. beforeStore, when given, runs once right before the first value is
    // stored (never when none changes).
    int CollapseDoubledQuotes(const std::function<void()>& beforeStore = {});
    // Makes each pair of double quotes one in every value of AllCard; the number of values
    // changed. beforeStore as above.
    int CollapseQuotePairs(const std::function<void()>& beforeStore = {});
    // What the value of the card at a display index becomes: rewrite(index, value, out) fills
    // out and returns true, or returns false to keep the value. The value is zero-terminated.
    // Over many cards it is called on another thread, which the window's thread does not use.
    using ValueRewrite = std::function<bool(int displayIndex, std::string_view value, std::string& out)>;
    // Rewrites the item's value of the listed cards (null: every displayed card); only values
    // whose bytes change are stored and counted. beforeStore as above. The number changed.
    int RewriteItem(int item, const CUIntArray* cards, const ValueRewrite& rewrite,
                    const std::function<void()>& beforeStore = {});
    // What ReplaceEqualValues over every displayed card gives when called for each pair (old
    // text, new text) of the table in turn: a value replaced by one pair is replaced again by a
    // later pair whose old text is its new value. The sum of those calls' counts. beforeStore
    // as above.
    long long ReplaceEqualValuesInTurn(int item, const std::vector<std::pair<CString, CString>>& table,
                                       const std::function<void()>& beforeStore = {});
    // The same for each of several distinct items in turn, every new value of every item made
    // first (a cancel stores nothing); beforeStore runs once. The sum of the counts.
    long long ReplaceEqualValuesInTurn(const std::vector<int>& items,
                                       const std::vector<std::pair<CString, CString>>& table,
                                       const std::function<void()>& beforeStore = {});
    // The non-empty values of the item over the displayed cards: mode 0 sorted and distinct, 1
    // from the last card, 2 from the first (distinct when asked); ASCII case is ignored.
    void CollectDistinctValues(int item, CStringArray& values, int mode, BOOL distinct) const;
    void SetTemplateCard(int displayIndex);
    // Takes the item layouts of card layout n; FALSE when there is none.
    BOOL ApplyFormSet(int n);
    static CString InsertThousandsSeparators(const CString& text);
    // "項目" followed by the number: the name of an item that has none.
    static CString GeneratedItemName(int number);
    // Widens the header to count items in one step, the new ones named by GeneratedItemName.
    void AppendGeneratedItems(int count);
    // The file named by the preview source of the item on the card, resolved against the
    // item's preview folder (NamedPath: a relative one is in the card file's folder) or the base
    // folder; empty when the item has no valid source.
    CString GetPreviewFilePath(int displayIndex, int item, const CString& baseFolder) const;
    int SetPreviewFileName(int displayIndex, int item, LPCTSTR text);

    // ---- Card files --------------------------------------------------------------------------
    // Reads a card file: 1 read, 0 not read at all, -1 stopped early, -2 cancelled. ask lets
    // the loader show notices and take the lock; openMode is 0 comma, 1 TAB, 1000 + N the
    // user-defined format N.
    int LoadFile(LPCTSTR path, int ask, int openMode);
    // Reads a card file whose cards or values go into another document or an output (appending,
    // replacing from it, duplicates, a filter, choices, a linked item, an export): as LoadFile
    // without asking, except that it refuses another user's link at its name or at its settings
    // file's name, and a file whose reading lost characters (LostCharacters() tells how many).
    // Nothing is read then (0), and GetOpenFailure() and Refusal() say why.
    int LoadOtherFile(LPCTSTR path, int openMode = 0);
    // The card data of the document that has this card file open (the path compared exactly),
    // for values another file takes from it as they stand (choices, linked items); null when no
    // document has it open. Its values go where LoadOtherFile's would, so the same rule holds: a
    // document whose reading lost characters is not taken (null, and refusal says why; empty
    // otherwise).
    static CQueltData* OpenDocumentOf(const CString& path, CString& refusal);
    // What a LoadFile that may ask tells of the file (its read-only notices, the line of a value
    // the card cannot keep, look-alike characters) is told once the file has been read whole: a
    // file that does not open is told only why, by the caller. A caller whose open goes on after
    // the read (the read password) holds it until the file is open and tells it then; what is
    // not told when the hold ends is dropped.
    class HeldNotices {
    public:
        explicit HeldNotices(CQueltData& data);
        ~HeldNotices();
        HeldNotices(const HeldNotices&) = delete;
        HeldNotices& operator=(const HeldNotices&) = delete;
        void Tell();

    private:
        CQueltData& m_data;
    };
    // After a LoadFile that read nothing because the file was empty: true. Its name was walked
    // as any card file's, so that another user's link there has left the data read-only.
    bool FoundEmptyFile() const { return m_foundEmpty; }
    // After a load that stopped early at a quoted value that never closed: the line (from 1) on
    // which that value's card began; 0 otherwise.
    int GetUnclosedLine() const { return m_unclosedLine; }
    // After a load that read nothing because the file could not be opened or read: why, as the
    // file error words it ("通常のファイルではありません。"), or that the file is empty or in
    // UTF-16; empty otherwise (a reader that shows its own failure leaves it empty).
    const CString& GetOpenFailure() const { return m_openFailure; }
    // After a LoadOtherFile refused for another user's link: why (also GetOpenFailure()); empty
    // otherwise.
    const CString& OthersLinkRefusal() const { return m_othersLinkRefusal; }
    // After a LoadOtherFile refused the file, for that link or for the characters its reading
    // lost: why; empty otherwise. WithRefusal gives a message with it on a line of its own.
    const CString& Refusal() const;
    CString WithRefusal(const CString& message) const;
    // Writes the card file and its settings file: 1 both written, 0 not (the reason in
    // GetLastSaveError, without the file's name, or already shown). displayedOnly writes the
    // display list; relock moves the lock to the path. A backup path, when given, receives the
    // old file once the new one is complete. A card file that another program changed since this card data read or wrote it
    // is written over only when the user says so.
    int SaveFile(LPCTSTR path, int displayedOnly, int relock, int openMode,
                 const CString& backupPath = CString());
    CString GetLastSaveError() const { return m_lastSaveError; }
    // Characters the last LoadFile could not hold in code page 932 (they read as '?'). CopyFrom
    // copies it: a copy that writes the cards asks too.
    int LostCharacters() const { return m_lost.count; }
    // What a write of these cards asks, when they hold characters the read lost: whether to
    // write them as '?', naming the file read, its encoding, how many and the first line, as the
    // read-only notice did (Cancel the default). The save routine asks it of every file it
    // writes while the cards are held (COutputLeave): by the card data's own writers, by the
    // document while its commands run.
    COutputLeave::Values OutputValues() const;
    // For a copy that writes none of the values read (the empty copy): nothing to ask about.
    void ForgetLost() { m_lost = LostOnRead(); }
    // A document made from another's cards (extracted, aggregated) keeps the record of what the
    // other's reading lost, so that its writes ask too.
    void KeepLostOf(const CQueltData& source);
    // Takes the card file as it is now for what this card data last read or wrote (the reader
    // and the writer do; a caller that reads a file by other means says so here). With a
    // descriptor: the file the reader has open, which the stamps are taken from (and what its
    // open found at the name, when the caller has it).
    void StampFile(const CString& path, int fd = -1, const CNameStamp* name = nullptr);
    // The last save was done but its backup could not be made.
    int BackupFailed() const { return m_backupFailed; }
    // The last save wrote into a pipe or device in place: no file holds the cards, so the save
    // moved neither the card data's path nor its lock.
    bool WroteInPlace() const { return m_saved.known && m_saved.inPlace; }
    // The XML card file: 1 written or read, 0 not (the reader or writer has shown why, or the
    // user declined to write the characters the read lost). The
    // writer refuses names and values that the reader could not give back; the backup path, when
    // given, receives the old file once the new one is complete. displayedOnly 1 writes the
    // cards shown, in display order; 0 every card in file order.
    int SaveXml(LPCTSTR path, const CString& backupPath = CString(), int displayedOnly = 0);
    int LoadFromXml(LPCTSTR path);
    // The JSON card file: 1 written or read, 0 not (the reader or writer has shown why); the
    // cards written as for SaveXml. Written alone, not by SaveFile, the cards are not held (a
    // declined write throws).
    int SaveJson(LPCTSTR path, const CString& backupPath = CString(), int displayedOnly = 0);
    // With a descriptor, the file open on it is read (from its start), not the name.
    int LoadJson(LPCTSTR path, int fd = -1);
    // The JSON data export of every card in file order, with the items whose entry in the
    // selection is not 0 (a missing entry is 0): 1 written, 0 not (the writer has shown why, or
    // the user declined to write the characters the read lost).
    int SaveJsonData(LPCTSTR path, const CUIntArray& selection);
    // A text in the form of a JSON string before its conversion to UTF-8: backslash, double
    // quote, slash, LF, CR and TAB escaped with a backslash, other control characters as \u00XX.
    static CString EscapeJson(const CString& text);
    // The line joiner of the reader: 1 when the record goes on on the next physical line, 0 when
    // the buffer holds a whole record.
    int JoinContinuation(std::string& pending, std::string& record, BOOL tab);
    int UpdateQuoteState(std::string_view line, BOOL tab);
    // The quote state after one physical line read from the given state (0 at a value's start,
    // 1 inside an unquoted value, 2 inside quotes); true when a quoted value stays open.
    static bool NextQuoteState(std::string_view line, BOOL tab, int& state);
    // Marks as quoted every item holding the separator in an unquoted value.
    void QuoteSeparatorItems(BOOL tab);
    // The settings file beside the card file (QueltDataSettings.cpp): read before the cards,
    // applied after them, written after the card file. LoadPropertyFile gives 0 when a settings
    // file exists but could not be read: what was not read keeps its defaults, and no save
    // writes over that file. tell 0 shows none of what the reading finds (a reading ahead of the
    // card file's own, which tells it).
    int LoadPropertyFile(LPCTSTR path, int tell = 1);
    void ApplyLoadedSettings();
    // 1 written (or nothing to write), 0 when the file could not be written (the message has
    // been shown).
    int SavePropertyFile(LPCTSTR path);
    // Whether the last LoadPropertyFile of this card file found a settings file.
    bool HasPropertyFileFor(const CString& path) const;
    // Who may have chosen a name that a value of the card file gives, as the card file was last
    // read or written (a new card file's values are the user's own).
    CSettingsOrigin CardFileOrigin() const;
    // Before a save: when the settings file the save would write is no longer what the load (or
    // the last save) found at its name (a link now, another file), whether the user lets the
    // save write it. The save then puts the settings file in place of whatever took the name,
    // never through a link it did not find.
    bool ConfirmSettingsFileChanged(const CString& cardPath);
    // Whether a settings file of either form exists beside the card file.
    int HasBinaryPropertyFile(const CString& path) const;
    int HasJsonPropertyFile(const CString& path) const;
    // The current print setting.
    CPrintProp& GetCurrentPrintProp() { return m_property.GetCurrentPrintProp(); }

    const CString& GetFilePath() const { return m_filePath; }
    void SetFilePath(const CString& path) { m_filePath = path; }
    // The path a file name from the settings (an output, a template) or given for them stands for
    // (CSettingsOrigin::NamedPath: a relative one in the card file's folder).
    CString NamedPath(const CString& name) const;
    int IsReadOnly() const { return m_readOnly; }
    void SetReadOnly(int readOnly) { m_readOnly = readOnly; }
    // Why the last LoadFile left the card data read-only: a bit (1 << cause) for each cause, the
    // read-only notices' modes of the host services and kReadOnlyBadValue (a line held a zero
    // byte or values past the 300th; the first such line is BadValueLine()).
    static constexpr int kReadOnlyBadValue = 5;
    unsigned ReadOnlyCauses() const { return m_readOnlyCauses; }
    int BadValueLine() const { return m_badValueLine; }
    // The look-alike characters (a mask of cp932::LookAlikes) that the last LoadFile met in both
    // their JIS and their code page forms: a save writes each of them in one form.
    unsigned LookAlikesInBothForms() const { return m_lookAlikesInBothForms; }
    // After a LoadFile that found another user's link at the card file's name or a side file's:
    // the name and the notice that tells whose link it is and what it led to; empty otherwise.
    const CString& OthersLinkNotice() const { return m_othersLinkNotice; }

    // ---- Members -------------------------------------------------------------------------------
    CItemCard m_header;
    CUIntArray m_findItems;
    int m_findType = 0;
    int m_findMark = 0;
    CString m_findText;
    int m_findItemPos = 0;
    int m_foundStart = 0;
    int m_foundEnd = 0;
    int m_quoteMode = 1;
    int m_readOnly = 0;
    CRegExpDriver m_regExp;
    int m_sharedFile = 0;
    CString m_filePath;
    int m_lineCount = 0;
    int m_jsonProperty = 0;
    int m_foldFlags = 255;
    int m_regExpAvailable = 1;
    int m_calcComma = 0;
    int m_calcNull = 0;
    int m_msCsvIn = 1;
    CQueltProperty m_property;
    CLockFile m_lock;
    int m_quoteState = 0;
    // The current sort keys, and the conditions applied since all cards were last shown.
    CQueltSortArray m_sortKeys;
    CQueltSelectSet m_selectSet;
    // The card index used by linked items.
    CQueltIndex m_index;

private:
    friend class CardFileReader;

    // Replaces a card's values by these (every value quoted when flags is null).
    static void FillCard(Quelt& card, const std::string_view* values, const BYTE* flags, int count);
    // The XML reader; with progress it shows the reading on the progress display and may be
    // cancelled (-2). With a descriptor, the file open on it is read, not the name.
    int ReadXml(const CString& path, bool progress, int fd = -1);
    // Takes the cards just read into AllCard: each card padded to the item count, one item named
    // 項目1 when none was read, one empty card when none was read; every name quoted.
    void TakeReadCards(std::vector<Quelt*>& cards, const std::vector<CString>& names);
    // Characters that the last XML or JSON read could not hold in code page 932.
    int m_lostOnRead = 0;
    // What the last LoadFile lost (see LostCharacters): how many characters, the first line
    // holding one (0: not known), the file's encoding as the notice named it (-1: none) and
    // the file.
    struct LostOnRead {
        int count = 0;
        int line = 0;
        int encoding = -1;
        CString file;
    };
    LostOnRead m_lost;
    // What the read lost, to begin the question: "<file>（<encoding>）には、QUELTで扱えない文字が
    // N文字あります（最初はL行目）".
    CString LostWords() const;
    // Why these cards are not taken into another file (LoadOtherFile, OpenDocumentOf): their
    // reading lost characters, whose '?' would go where no question about them follows (into
    // the cards, a choice, a filter); empty when it lost none.
    CString NotTakenWhy() const;
    int m_unclosedLine = 0;
    CString m_openFailure;

    // Appends a card the data now owns, without rebuilding the display list.
    // Reads the cards of a large comma or TAB file on several threads (see CCardChunkReader);
    // the result as LoadFile gives it, with the most and the fewest values of a card, the first
    // line holding a value the card cannot keep, the characters not converted and the
    // look-alike characters met (added to lookAlikes). With checkUtf8, -3 when the file turns out
    // not to be well-formed UTF-8. fd: the file as the load opened it, which is read.
    int ReadChunked(const CString& path, int fd, ULONGLONG length, int encoding, BOOL tab,
                    bool joining, bool headerLine, bool progress, int& itemCount, int& fewest,
                    int& badLine, int& lost, cp932::LookAlikes& lookAlikes, bool checkUtf8 = false);
    void AdoptCard(Quelt* card) {
        card->m_pos = static_cast<int>(m_all.size());
        m_all.push_back(card);
        change_stamps::NoteStructureChanged();
    }
    // A new card object equal to the card (values, flags, mark, visible flag, serial).
    static Quelt* CopyOfCard(const Quelt& card);
    // The card at the AllCard position made this data's own in AllCard only (the display list
    // still names the old card: the caller rebuilds it).
    Quelt* OwnAllCardOnly(int pos);
    // Whether another owning list holds any card of AllCard.
    bool SharesAnyCard() const;
    // Every card of AllCard replaced by a copy, given to change (when not null) before the
    // copies replace the old cards; display (when not null) repaints between the copies.
    void CopyAllCards(const std::function<void(Quelt&)>* change, CPassDisplay* display);
    // Sets the visible flag of the card at the AllCard position, copying a shared card only when
    // the flag changes; the caller rebuilds the display list.
    void SetAllCardVisible(int pos, int visible);
    // The same for a displayed card (the display list keeps naming it).
    void SetDisplayedVisible(int displayIndex, int visible);
    // The values of the cards NewCards makes, the cards' order in the data aside.
    void MakeNewCardValues(int displayIndex, int count, std::vector<Quelt>& cards);
    // Appends a visible card to the display list as a rebuild would, or rebuilds.
    void DisplayAppended(Quelt* card);
    void DestroyCards();
    void RenumberPositions();
    // The card data is read-only, for this cause (see ReadOnlyCauses).
    void MarkReadOnly(int cause);
    // SaveFile and SaveXml once the cards are held (a declined write throws): the card file, then
    // its settings; the XML card file.
    int WriteCardFile(const CString& path, int displayedOnly, int relock, int openMode,
                      const CString& backupPath);
    int WriteXml(LPCTSTR path, const CString& backupPath, int displayedOnly);
    int SaveText(const CString& path, int displayedOnly, int openMode, const CString& backupPath);
    // Whether the card file may be written: unchanged since it was read or written here, or the
    // user says to write over the change.
    bool ConfirmOverwriteChanged(const CString& path);
    bool ConfirmUnwritable(int openMode, const CFileCustom* custom, int encoding,
                           int displayedOnly);

    // Every card in file order (owning), and the cards shown in display order.
    CCardList m_all{true};
    CCardList m_display{false};
    bool m_posStale = false;           // card positions need renumbering
    bool m_passRunning = false;        // see IsPassRunning
    bool m_displayInFileOrder = true;  // the display list is as a rebuild leaves it
    CString m_lastSaveError;
    int m_backupFailed = 0;
    unsigned m_readOnlyCauses = 0;
    int m_badValueLine = 0;
    unsigned m_lookAlikesInBothForms = 0;
    CString m_othersLinkNotice;
    // While LoadOtherFile reads: another user's link is refused, not read.
    bool m_bringingIn = false;
    CString m_othersLinkRefusal;
    CString m_lostRefusal;  // the last LoadOtherFile refused what the reading lost
    // The name is another user's link (leading to the file given, when known): the data is
    // read-only, and a load that may ask says so.
    void TellOthersLink(const CString& name, const CNameStamp& link, const CString& leadsTo,
                        int ask);
    // LoadFile's reading, which notes what it tells of the file.
    int ReadCardFile(const CString& filePath, int ask, int openMode);
    // What the load tells of the file, in order: a read-only notice (mode 0 and up), else a box.
    struct Notice {
        int mode;
        CString path;
        CString text;
        UINT type;
    };
    void Note(int mode, const CString& path, const CString& message = CString());
    void NoteBox(const CString& text, UINT type);
    void TellNotices();
    std::vector<Notice> m_notices;
    bool m_holdNotices = false;
    bool m_foundEmpty = false;
    // The card file as this card data last read or wrote it (not copied or exchanged with the
    // undo copy: it belongs to the file, as the lock does).
    CString m_stampPath;
    CFileStamp m_stamp;
    CNameStamp m_stampName;  // what the card file's name held then (a link, a file)
    // During a save: what the card file's name held when read or last written, which the write
    // may go through (a link to the file read); and what the card file's write wrote.
    CNameStamp m_saveSeen;
    CFile::Saved m_saved;
    // The card file whose settings file the last LoadPropertyFile found, and that settings file
    // when it could not be read.
    CString m_settingsFoundFor;
    CString m_unreadSettingsFile;
    // The card file whose settings names were last read or written, and what each name held
    // then (not copied with the undo copy either).
    CString m_sideStampPath;
    CNameStamp m_jsonSideStamp;
    CNameStamp m_archiveSideStamp;
    void StampSideFiles(const CString& cardPath);
    // The settings file a save of the card file writes (empty: none) and whether in JSON form.
    CString SettingsFileToWrite(const CString& cardPath, bool& json);
    // What the settings name held when last read or written; null for another card file.
    const CNameStamp* SideStampOf(const CString& cardPath, bool json) const;
    // After a write: tells the user when the file could not keep its group (it has another,
    // and the group's permissions were taken away).
    static void TellGroupChange(const CString& path, const CFile::Saved& saved);
    // Find: the condition prepared for matching, and the outcome of the last operation.
    CPreparedFind m_prepared;
    RegExpStatus m_matchStatus = RegExpStatus::Ok;
    CString m_matchErrorText;
    unsigned m_changeCount = 0;
    BOOL m_sortMovedCards = FALSE;

    void ClearMatchError();
    // Records a failure of the regular expression; TRUE when there was one.
    BOOL TakeRegExpError();
    // The value of the item on the card; empty when the card has no such value. Zero-terminated
    // either way.
    static std::string_view ValueOf(const Quelt& card, int item) {
        return item >= 0 && item < card.GetCount() ? card.ValueView(item) : std::string_view("");
    }

    struct CalcStateDeleter {
        void operator()(CQueltCalcState* state) const;
    };
    std::unique_ptr<CQueltCalcState, CalcStateDeleter> m_calcState;
};
