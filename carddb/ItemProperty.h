#pragma once
// CItemProperty: the settings of one item (column) of a card file: its kind, its place and look
// on the card form, its formula and initial value, and the flags the exporters read.
//
// Fonts are descriptions only; whoever draws creates the font. The stored forms (archive and
// JSON) and the choice helpers that read other card files are added with the settings file.
#include "CString.h"
#include "Collections.h"
#include "Geometry.h"
#include "Object.h"
#include "TextMeasure.h"
#include "WinTypes.h"

// Colours that the settings take from the system, fixed so that files come out the same
// everywhere.
constexpr COLORREF kColorWindowText = 0x000000;
constexpr COLORREF kColorWindow = 0xFFFFFF;
constexpr COLORREF kColorButtonFace = 0xF0F0F0;

class CItemProperty : public CObject {
public:
    // Item kinds (Type).
    enum { kTypeText = 0, kTypeChoice = 1, kTypePreview = 2, kTypeLinked = 3, kTypeCheck = 4, kTypeHtml = 5 };
    // Bits of Options.
    enum : DWORD {
        kOptionDigitGrouping = 1,
        kOptionRtfTemplate = 2,
        kOptionRtfOutput = 4,
        kOptionNoJson = 8,
    };

    CItemProperty() = default;
    CItemProperty(const CItemProperty&) = default;
    CItemProperty& operator=(const CItemProperty&) = default;
    ~CItemProperty() override = default;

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

    // The item gets its values by recalculation (a formula, or a linked item).
    bool IsComputed() const { return !m_calcString.IsEmpty() || m_type == kTypeLinked; }

    // Members, with their defaults.
    int m_isProperty = 0;
    CRect m_rect;
    CRect m_labelRect;
    int m_ime = 0;
    CString m_propertyFilePath;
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
    int m_valueLines = 0;
    CString m_reservedText[9];
    int m_reservedInt[6] = {0, 0, 0, 0, 0, 0};
};
