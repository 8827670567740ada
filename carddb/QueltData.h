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
// QueltDataSave.cpp (writing them), QueltDataRecalc.cpp (values of computed items).
#include <memory>
#include <string>
#include <vector>

#include "CString.h"
#include "ChangeStamps.h"
#include "Collections.h"
#include "ItemCard.h"
#include "LockFile.h"
#include "Quelt.h"
#include "QueltProperty.h"
#include "QueltSelectSet.h"
#include "QueltSortArray.h"
#include "RegExpDriver.h"
#include "WinTypes.h"

class CTextFile;
class CFileCustom;
class CQueltCalcState;

// The extension of a path's file name (after its last '.'), in lower case; empty without one.
CString CardFileExtension(const CString& path);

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
    // Deep copy for undo snapshots, new documents and extraction (the card texts are shared
    // until changed). Not copied: sort keys, find type, mark and text, file path, the JSON
    // settings switch, the regular expression, CalcNull, the conditions in force and the index.
    void CopyFrom(CQueltData& other);
    // Exchanges the contents of two objects in constant time, for undo: header, cards, display
    // list, settings, find condition and quoting mode. The lock, the read-only and shared-file
    // state and the file path stay with each object.
    void Exchange(CQueltData& other) noexcept;
    // Reset, the header becomes a copy of the given one, and one empty card is added.
    BOOL ResetWithHeader(const CItemCard& header);
    // Builds the data from a block of text (the clipboard): the first line names the items.
    // 0 when the text has no line feed, its first line gives no item, or a line holds more than
    // 300 values.
    BOOL LoadFromText(LPCTSTR text, BOOL tab);

    // ---- Display list -------------------------------------------------------------------------
    int RebuildDisplayList();
    int DisplayCardCount() const { return static_cast<int>(m_display.size()); }
    Quelt* CardAt(int displayIndex) const {
        return m_display[static_cast<std::size_t>(displayIndex)];
    }
    int GetAllCardCount() const { return static_cast<int>(m_all.size()); }
    Quelt* GetAllCard(int pos) const { return m_all[static_cast<std::size_t>(pos)]; }
    BOOL IsFiltered() const { return m_display.size() != m_all.size(); }
    // The AllCard position of the card shown at the display index; "AllCardにありません" and 0
    // when the card is not in AllCard.
    int GetAllCardIndex(int displayIndex);
    int GetVisibleCardIndices(CUIntArray& positions) const;
    int SetVisibleCardIndices(const CUIntArray& positions);
    // The lists themselves, for sorting and filtering. Whoever reorders or changes AllCard calls
    // AllCardChanged() afterwards; whoever reorders the display list calls DisplayReordered().
    std::vector<Quelt*>& AllCards() { return m_all; }
    std::vector<Quelt*>& DisplayCards() { return m_display; }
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
    // preparing the lookups of the linked items.
    void RecalculateFrom(int first);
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

    // ---- Items -------------------------------------------------------------------------------
    int GetItemCount() const { return m_header.GetCount(); }
    void AppendItem(LPCTSTR name) { InsertItem(GetItemCount(), name); }
    void InsertItem(int position, LPCTSTR name);
    void DeleteItem(int position);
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

    // ---- Find condition (matching comes with find and filter) ---------------------------------
    void SetFindCondition(int item, int type, LPCTSTR text, int mark);
    BOOL SetFindConditionItems(const CUIntArray& items, int type, LPCTSTR text, int mark);

    // ---- Card files --------------------------------------------------------------------------
    // Reads a card file: 1 read, 0 not read at all, -1 stopped early, -2 cancelled. ask lets
    // the loader show notices and take the lock; openMode is 0 comma, 1 TAB, 1000 + N the
    // user-defined format N.
    int LoadFile(LPCTSTR path, int ask, int openMode);
    // Writes the card file: 1 written, 0 not (the reason in GetLastSaveError). displayedOnly
    // writes the display list; relock moves the lock to the path. A backup path, when given,
    // receives the old file once the new one is complete.
    int SaveFile(LPCTSTR path, int displayedOnly, int relock, int openMode,
                 const CString& backupPath = CString());
    CString GetLastSaveError() const { return m_lastSaveError; }
    // The last save was done but its backup could not be made.
    int BackupFailed() const { return m_backupFailed; }
    // The line joiner of the reader: 1 when the record goes on on the next physical line, 0 when
    // the buffer holds a whole record.
    int JoinContinuation(std::string& pending, std::string& record, BOOL tab);
    int UpdateQuoteState(std::string_view line, BOOL tab);
    // Marks as quoted every item holding the separator in an unquoted value.
    void QuoteSeparatorItems(BOOL tab);
    // The settings file beside the card file (QueltDataSettings.cpp): read before the cards,
    // applied after them, written after the card file. LoadPropertyFile gives 0 when a settings
    // file exists but could not be read: what was not read keeps its defaults, and no save
    // writes over that file.
    int LoadPropertyFile(LPCTSTR path);
    void ApplyLoadedSettings();
    void SavePropertyFile(LPCTSTR path);
    // Whether the last LoadPropertyFile of this card file found a settings file.
    bool HasPropertyFileFor(const CString& path) const;
    // Whether a settings file of either form exists beside the card file.
    int HasBinaryPropertyFile(const CString& path) const;
    int HasJsonPropertyFile(const CString& path) const;
    // The current print setting.
    CPrintProp& GetCurrentPrintProp() { return m_property.GetCurrentPrintProp(); }

    const CString& GetFilePath() const { return m_filePath; }
    void SetFilePath(const CString& path) { m_filePath = path; }
    int IsReadOnly() const { return m_readOnly; }
    void SetReadOnly(int readOnly) { m_readOnly = readOnly; }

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

private:
    friend class CardFileReader;

    // Appends a card the data now owns, without rebuilding the display list.
    void AdoptCard(Quelt* card) {
        card->m_pos = static_cast<int>(m_all.size());
        m_all.push_back(card);
        change_stamps::NoteStructureChanged();
    }
    // Appends a visible card to the display list as a rebuild would, or rebuilds.
    void DisplayAppended(Quelt* card);
    void DestroyCards();
    void RenumberPositions();
    int SaveText(const CString& path, int displayedOnly, int openMode, const CString& backupPath);
    bool ConfirmUnwritable(int openMode, const CFileCustom* custom, int encoding,
                           int displayedOnly);

    std::vector<Quelt*> m_all;
    std::vector<Quelt*> m_display;
    bool m_posStale = false;           // card positions need renumbering
    bool m_displayInFileOrder = true;  // the display list is as a rebuild leaves it
    CString m_lastSaveError;
    int m_backupFailed = 0;
    // The card file whose settings file the last LoadPropertyFile found, and that settings file
    // when it could not be read.
    CString m_settingsFoundFor;
    CString m_unreadSettingsFile;

    struct CalcStateDeleter {
        void operator()(CQueltCalcState* state) const;
    };
    std::unique_ptr<CQueltCalcState, CalcStateDeleter> m_calcState;
};
