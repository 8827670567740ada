#pragma once
// CQueltProperty: the per-file settings record kept beside a card file: title and author, the
// card form's background, how the file opens, list-view settings, copies of the item settings,
// print settings, saved filters and sorts, card layouts, password digests and the settings of
// the exports and of the generated search program; and the members that live only in memory
// (the file's encoding and line form, its XML style sheet, the template card).
//
// Sources: QueltProperty.cpp (defaults, copies, item numbers, clean-up),
// QueltPropertyStore.cpp (the archive and JSON forms).
#include <memory>
#include <string>
#include <vector>

#include "CString.h"
#include "FormSet.h"
#include "HtmlBodyAttributes.h"
#include "ItemProperty.h"
#include "JsonTree.h"
#include "Object.h"
#include "OwningArray.h"
#include "PrintProp.h"
#include "Quelt.h"
#include "QueltSelectSet.h"
#include "QueltSortSet.h"

class CJsonTextWriter;

class CQueltProperty : public CObject {
    DECLARE_SERIAL(CQueltProperty)
public:
    // Bits of CgiStyle.
    enum : DWORD {
        kCgiNoAll = 1,
        kCgiKeywordSearch = 2,
        kCgiNoFormStyle = 4,
        kCgiNoResultStyle = 8
    };

    // Defaults; IsFirstLineItem follows System\Item (0 by default: the first line holds names);
    // one default print setting.
    CQueltProperty();
    // A full copy.
    CQueltProperty(const CQueltProperty& other);
    // Copies every member except the search program's settings and the XSL file, which keep the
    // target's values (so undo never changes them). Lists are copied deeply.
    CQueltProperty& operator=(const CQueltProperty& other);
    ~CQueltProperty() override;

    // Exchanges the record with another in constant time (undo), the members that assignment
    // keeps excepted: they stay with each record.
    void Swap(CQueltProperty& other) noexcept;

    // ---- Stored forms ------------------------------------------------------------------------
    // The archive form: version 700 as a 16-bit word, then the groups by version. A failure
    // while the saved filters or sorts are read shows its message, leaves that list empty and
    // passes the failure on (nothing marks where the next group starts).
    void Serialize(CArchive& ar) override;
    // The "prop" object of the JSON form.
    void WriteJson(CJsonTextWriter& w) const;
    // The whole JSON settings document, {"prop": the JSON form}, styled, with a final line end:
    // its blocks of text in order.
    std::vector<std::string> JsonDocument() const;
    // Every member of the JSON form (a missing one reads as 0 or empty); the lists are replaced.
    void FromJson(const JsonNode& obj);
    // After a read, whole or not: at least one print setting, and a valid current one.
    void EnsurePrintProps();
    // Sets PropertyFilePath of every stored item setting, and whose settings file it is (of the
    // record too).
    void SetItemPropsFilePath(const CString& path, const CSettingsOrigin& origin = CSettingsOrigin());

    // ---- Item settings -----------------------------------------------------------------------
    void ClearItemProps();
    int GetItemPropCount() const { return static_cast<int>(m_itemProps.size()); }
    CItemProperty& GetItemProp(int i) { return *m_itemProps[static_cast<std::size_t>(i)]; }
    void AddItemProp(const CItemProperty& prop);
    // 1 when the file has settings of its own to keep: Property, or any item with IsProperty.
    int NeedsSaving() const;

    // ---- Clean-up after a read -----------------------------------------------------------------
    // Print settings lose their items numbered at or above the count (one message however many
    // were affected); ItemList at or above the count becomes 0.
    void RemoveMissingPrintItems(int itemCount);
    // The current print setting.
    CPrintProp& GetCurrentPrintProp() { return *m_printProps[m_printPropNo]; }

    // ---- Item-number maintenance (print settings, filters, sorts, the template card, layouts) --
    void OnItemInserted(int n);
    void OnItemDeleted(int n);
    void OnItemsSwapped(int a, int b);

    // ---- The search program's style word -------------------------------------------------------
    virtual void SetCgiNoAll(int flag) { SetStyle(kCgiNoAll, flag); }
    virtual int IsCgiNoAll() { return IsStyle(kCgiNoAll); }
    virtual void SetCgiKeywordSearch(int flag) { SetStyle(kCgiKeywordSearch, flag); }
    virtual int IsCgiKeywordSearch() { return IsStyle(kCgiKeywordSearch); }
    virtual void SetCgiNoFormStyle(int flag) { SetStyle(kCgiNoFormStyle, flag); }
    virtual int IsCgiNoFormStyle() { return IsStyle(kCgiNoFormStyle); }
    virtual void SetCgiNoResultStyle(int flag) { SetStyle(kCgiNoResultStyle, flag); }
    virtual int IsCgiNoResultStyle() { return IsStyle(kCgiNoResultStyle); }

    // ---- Members, in the record's order --------------------------------------------------------
    int m_property = 0;  // stored in 16 bits
    CString m_title;
    CString m_author;
    CString m_jsonFileName;
    // (m_itemProps below)
    COLORREF m_backColor = kColorButtonFace;
    CString m_backImage;
    int m_fixed = 0;
    int m_itemList = 0;
    int m_isFirstLineItem = 1;
    int m_firstView = 0;
    OwningArray<CPrintProp> m_printProps;
    int m_printPropNo = 0;
    // (the reserved object list: always empty, written as an empty list)
    int m_isAutoSort = 0;
    CString m_cgiFile;
    CString m_cgiCsvFilePath;
    CString m_cgiPath;
    CString m_cgiHtmlFile;
    CString m_cgiHtmlTitle;
    CString m_perlPath;
    CString m_cgiHtmlReturnUrl;
    int m_cgiJcode = 1;
    CHtmlBodyAttributes m_cgiHtmlBody;  // stored as its BODY tag
    COLORREF m_cgiItemColor = RGB(128, 255, 128);
    COLORREF m_cgiBackColor = RGB(255, 255, 255);
    CString m_cgiReturn;
    CString m_cgiHtmlTemplate;
    int m_isCgiCardView = 1;
    CString m_cgiHtmlCss;
    CString m_cgiCss;
    CString m_xslFile;  // in memory only
    // In memory only: whose settings file these settings were read from (the files they name
    // are read as CSettingsOrigin allows).
    CSettingsOrigin m_settingsOrigin;
    int m_isHtmlColor = 0;
    int m_isHtmlClass = 0;
    int m_htmlLinkItem = 0;
    CString m_htmlTitleStr;
    CString m_htmlCss;
    CString m_htmlListTemplate;
    CString m_htmlCardTemplate;
    CString m_htmlFileName;
    int m_oldCursor = 0;
    // In memory only: the card file's encoding code, whether it keeps line breaks inside
    // quoted values (the multi-line form) and whether its line ends are bare LFs (1) or CR LF
    // (0, as new files are written); the look-alike characters a UTF-8 file holds in their JIS
    // forms (a mask of cp932::LookAlikes; 0 writes the code page forms), whether a JIS file's
    // half-width katakana runs open with ESC ( I (1) or SO (0, as new files are written), and
    // whether the file began with the UTF-8 byte-order mark (1: a UTF-8 save writes it again).
    int m_fileEncoding = 0;
    int m_msCsvFormat = 0;
    int m_lfLineEnds = 0;
    unsigned m_jisForms = 0;
    int m_kanaEscape = 0;
    int m_utf8Mark = 0;
    OwningArray<CQueltSelectSet> m_select;
    OwningArray<CQueltSortSet> m_sortSet;
    CString m_htmlParamUrl;
    CString m_htmlParamTitle;
    CString m_htmlParamStr;
    int m_htmlParamCode = 0;
    int m_htmlParamPage = 0;
    int m_htmlParamCgi = 0;
    CString m_htmlReturn;
    CString m_htmlText;
    CString m_htmlCTitle;
    CString m_rtfOutFile;
    CString m_rtfTemplateFile;
    CString m_cgiCardTempFile;
    CString m_cgiListTempFile;
    // In memory only: the template of new cards, owned, or null, and whether new cards use it.
    std::unique_ptr<Quelt> m_templateCard;
    int m_useTemplate = 0;
    CString m_readPass;  // digests of the passwords; empty: no password
    CString m_writePass;
    CString m_netFileID;
    int m_cgiPageMax = 0;
    CString m_cgiTitle;
    CString m_cgiListMes;
    int m_cgiStrCode = 0;
    int m_options = 0;
    int m_rowHeight = 0;
    CString m_cgiPassword;  // the search CGI password's verifier, never the password
    DWORD m_cgiStyle = 0;
    int m_reservedInt[4] = {0, 0, 0, 0};
    OwningArray<CFormSet> m_formSet;
    int m_form = 0;

private:
    void SetStyle(DWORD bit, int flag) {
        m_cgiStyle = flag ? (m_cgiStyle | bit) : (m_cgiStyle & ~bit);
    }
    int IsStyle(DWORD bit) const { return (m_cgiStyle & bit) != 0 ? 1 : 0; }
    // Turns a clear password read from an older settings file into its verifier.
    void KeepPasswordVerifier();
    // Copies what assignment copies.
    void CopyFileSettings(const CQueltProperty& other);
    // Copies what assignment keeps.
    void CopyKeptSettings(const CQueltProperty& other);

    std::vector<std::unique_ptr<CItemProperty>> m_itemProps;
};
