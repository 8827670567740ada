#pragma once
// CItemProperty: the settings of one item (column) of a card file: its kind, its place and look
// on the card form, its formula and initial value, and the flags the exporters read.
//
// Fonts are descriptions only; whoever draws creates the font (and the brush of BackColor).
// Sources: ItemProperty.cpp (copies, item numbers, layout), ItemPropertyStore.cpp (the archive
// and JSON forms), ItemPropertyChoices.cpp (choices, also from another card file).
#include <memory>

#include "CString.h"
#include "Collections.h"
#include "Geometry.h"
#include "JsonTree.h"
#include "Object.h"
#include "SettingsOrigin.h"
#include "TextMeasure.h"
#include "WinTypes.h"

// Colours that the settings take from the system, fixed so that files come out the same
// everywhere.
constexpr COLORREF kColorWindowText = 0x000000;
constexpr COLORREF kColorWindow = 0xFFFFFF;
constexpr COLORREF kColorButtonFace = 0xF0F0F0;

class CJsonTextWriter;

class CQueltData;

// A rectangle from its left and top edges, width and height.
CRect RectFromOriginSize(int left, int top, int width, int height);

class CItemProperty : public CObject {
    DECLARE_SERIAL(CItemProperty)
public:
    // Item kinds (Type).
    enum {
        kTypeText = 0,
        kTypeChoice = 1,
        kTypePreview = 2,
        kTypeLinked = 3,
        kTypeCheck = 4,
        kTypeHtml = 5
    };
    // Bits of Options.
    enum : DWORD {
        kOptionDigitGrouping = 1,
        kOptionRtfTemplate = 2,
        kOptionRtfOutput = 4,
        kOptionNoJson = 8,
    };

    // A copy has no cache of referenced card data and an assignment keeps the target's (see
    // ReferencedCache); moving takes the cache along, as the header's slots move.
    CItemProperty() = default;
    CItemProperty(const CItemProperty&) = default;
    CItemProperty& operator=(const CItemProperty&) = default;
    CItemProperty(CItemProperty&&) noexcept = default;
    CItemProperty& operator=(CItemProperty&&) noexcept = default;
    ~CItemProperty() override = default;

    // ---- Stored forms ------------------------------------------------------------------------
    // The archive form (version 700 as an int, then the fields by version group); afterwards
    // PropertyFilePath is the archive's file.
    void Serialize(CArchive& ar) override;
    void WriteJson(CJsonTextWriter& w) const;
    // Every member from the object (a missing one reads as 0 or empty); what the JSON form does
    // not carry gets its default.
    void FromJson(const JsonNode& obj);

    // Copies the layout and look only (a card layout taken into the header or stored from it).
    void CopyLayout(const CItemProperty& src);

    // Item-number maintenance when items of the file are inserted, deleted or exchanged.
    void OnItemInserted(int n);
    void OnItemDeleted(int n);
    void OnItemsSwapped(int a, int b);

    // A choice list that takes its choices from another card file: exactly three entries, the
    // first the one-character text 0x01, then the file's path and the item's name.
    bool IsFileReferenceChoice() const;
    CString GetReferenceFilePath() const;
    CString GetReferencedItemName() const;
    // The card data of the referenced file: the open document's when the file is open,
    // otherwise this record's cache, loaded once per path (and again while it has no cards).
    // A relative path is taken from the folder of PropertyFilePath (CSettingsOrigin::NamedPath).
    // A file refused, whether read from the disk (CQueltData::LoadOtherFile) or taken from its
    // document (CQueltData::OpenDocumentOf), gives card data without cards, and is said once.
    CQueltData* GetReferencedData();
    // Takes the referenced file again: drops the cache (the open document is used when the file
    // is open; otherwise it is loaded again), and a refusal is said again.
    void ReloadReferencedData();
    // The path GetReferencedData reads.
    CString GetResolvedReferencePath() const;
    // Every choice followed by "\n": the entries of the list, or the referenced item's value on
    // every displayed card of the referenced file (empty without cards or without that item).
    CString GetChoicesText();
    // Appends the same choices to a list.
    void FillChoiceList(CStringArray& list);

    // The item gets its values by recalculation (a formula, or a linked item).
    bool IsComputed() const { return !m_calcString.IsEmpty() || m_type == kTypeLinked; }
    // After item n was edited this item must be shown again: a formula, an image preview, or a
    // linked item keyed by item n.
    bool NeedsRefreshAfterEdit(int n) const {
        return !m_calcString.IsEmpty() || m_type == kTypePreview ||
               (m_type == kTypeLinked && m_refOptionItem == n);
    }

    // ---- Layout on the card form ---------------------------------------------------------------
    const CRect& GetRect() const { return m_rect; }
    const CRect& GetLabelRect() const { return m_labelRect; }
    void SetValueRect(const RECT& r) { m_rect = r; }
    void SetLabelRect(const RECT& r) { m_labelRect = r; }
    void ClearLayoutRects() {
        m_rect.SetRectEmpty();
        m_labelRect.SetRectEmpty();
    }
    // With both the new and the current rectangle set, the rectangle moves to the new left and
    // top and keeps its size; otherwise it becomes the new one.
    void MoveRect(const RECT& r) { MoveTo(m_rect, r); }
    void MoveLabelRect(const RECT& r) { MoveTo(m_labelRect, r); }
    // The card form places the item at its stored rectangle.
    bool HasCustomRect() const { return m_isProperty != 0 && !IsAllZero(m_rect); }
    void SetPositioned(int flag) { m_isProperty = flag; }

    // ---- Option bits and the input method ------------------------------------------------------
    BOOL HasDigitGrouping() const { return (m_options & kOptionDigitGrouping) != 0; }
    // Bits 1 to 23 stay, bits 24 to 31 are cleared.
    void SetDigitGrouping(BOOL on) {
        m_options = (m_options & 0x00FFFFFEu) | (on ? kOptionDigitGrouping : 0u);
    }
    // The item goes into JSON data export while the bit value 8 is clear.
    BOOL IsJsonOutput() const { return (m_options & kOptionNoJson) == 0; }
    void SetJsonOutput(BOOL on) {
        m_options = on ? (m_options & ~DWORD{kOptionNoJson}) : (m_options | kOptionNoJson);
    }
    int GetImeMode() const { return m_ime; }
    void SetImeMode(int mode) { m_ime = mode; }

    // Members, with their defaults.
    int m_isProperty = 0;
    CRect m_rect;
    CRect m_labelRect;
    int m_ime = 0;
    CString m_propertyFilePath;
    // In memory only: whose settings file named the referenced file.
    CSettingsOrigin m_settingsOrigin;
    int m_type = kTypeText;
    CStringArray m_optionArray;
    int m_align = 0;
    int m_isFont = 0;
    FontDescription m_font;
    COLORREF m_textColor = kColorWindowText;
    COLORREF m_backColor = kColorWindow;
    int m_isItemFont = 0;
    FontDescription m_itemFont;
    COLORREF m_itemTextColor = kColorWindowText;
    COLORREF m_itemBackColor = kColorButtonFace;
    int m_isView = 1;
    CString m_calcString;
    int m_multiLine = 0;
    CString m_defaultStr;
    int m_isCgiSelect = 0;
    int m_isCgiListView = 1;
    int m_isCgiItemView = 1;
    int m_cgiLinkItem = 0;
    int m_isHtmlListView = 1;
    int m_isHtmlCardView = 1;
    int m_isListWidth = 0;
    int m_listWidth = 0;
    int m_labelViewMode = 0;
    int m_format = 0;
    CRect m_reservedRect[2];
    int m_previewItem = 0;
    int m_refOptionItem = 0;
    CString m_refItem;
    CString m_htmlLinkName;
    CString m_checkText;
    DWORD m_options = 0;
    int m_enterMode = 0;
    CString m_previewDir;
    // Whether the pictures of m_previewDir may be read from the folder given, the path it stands
    // for (CQueltData::NamedPath): asked once per name when another user's settings file named
    // one outside the card file's folder (see CSettingsOrigin).
    bool PreviewDirMayBeRead(const CString& folder) const;
    // In memory only: the folder last answered about, and the answer.
    mutable CString m_previewDirAnswered;
    mutable bool m_previewDirAllowed = false;
    int m_valueLines = 0;
    CString m_reservedText[9];
    int m_reservedInt[6] = {0, 0, 0, 0, 0, 0};

private:
    // The card data of the referenced file, when it is not open as a document. It is never
    // copied: a copy starts without it and an assignment leaves the target's as it is.
    class ReferencedCache {
    public:
        struct Deleter {
            void operator()(CQueltData* data) const;
        };
        ReferencedCache() = default;
        ReferencedCache(const ReferencedCache&) noexcept {}
        ReferencedCache& operator=(const ReferencedCache&) noexcept { return *this; }
        ReferencedCache(ReferencedCache&&) noexcept = default;
        ReferencedCache& operator=(ReferencedCache&&) noexcept = default;
        std::unique_ptr<CQueltData, Deleter> data;
        // The file was refused (another user's link, characters its reading lost) or the user
        // chose not to read it: it is not tried again until it is reloaded.
        bool refused = false;
    };

    static bool IsAllZero(const RECT& r) {
        return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
    }
    static void MoveTo(CRect& rect, const RECT& r);

    ReferencedCache m_referencedData;

public:
    // Whether this record holds a cache (for tests).
    bool HasReferencedCache() const { return m_referencedData.data != nullptr; }
};
