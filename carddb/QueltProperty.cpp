/*
 * Builds, copies and maintains the per-file settings record, and keeps the item numbers held in
 * its lists in step with the card file's items. The constructor fills in defaults. Copying is
 * split into two groups: CopyFileSettings holds what assignment copies and what Swap exchanges,
 * and CopyKeptSettings holds the search program's settings and the XSL file, which only the copy
 * constructor also copies. Item records and the template card are owned through unique_ptr and are
 * copied by building new objects. After a read, EnsurePrintProps and RemoveMissingPrintItems bring
 * the print settings and ItemList back into range. The OnItem handlers pass each insertion,
 * deletion or swap on to the print settings, filters, sorts, the template card and the layouts.
 */
#include "QueltProperty.h"

#include <utility>

#include "Archive.h"
#include "Codec932.h"
#include "HostServices.h"
#include "ProfileStore.h"

IMPLEMENT_SERIAL(CQueltProperty, CObject, 1)

CQueltProperty::CQueltProperty() {
    // The profile value is inverted into a flag. System\Item at 0 (also the value when the entry
    // is missing) gives 1, so the first line holds names. Any other value, for example 3, gives 0.
    m_isFirstLineItem = GetProfileStore().GetProfileInt("System", "Item", 0) == 0 ? 1 : 0;
    m_cgiFile = "search.cgi";
    m_cgiHtmlFile = "search.html";
    m_cgiHtmlTitle = SJ("検索");
    m_perlPath = "/usr/local/bin/perl";
    m_htmlCTitle = SJ("詳細");
    // Starting with one print setting keeps m_printPropNo at 0 valid, so GetCurrentPrintProp has
    // an element to return on a fresh record.
    m_printProps.Add(std::make_unique<CPrintProp>());
}

// Both copy groups are used here, so a copy-constructed record also carries the search program's
// settings and the XSL file that assignment leaves alone.
CQueltProperty::CQueltProperty(const CQueltProperty& other) : CObject(other) {
    CopyFileSettings(other);
    CopyKeptSettings(other);
}

CQueltProperty& CQueltProperty::operator=(const CQueltProperty& other) {
    // The self-check skips the copy when a record is assigned to itself. Only the file group is
    // copied, so the target keeps its own CopyKeptSettings members.
    if (this != &other) CopyFileSettings(other);
    return *this;
}

CQueltProperty::~CQueltProperty() = default;

void CQueltProperty::CopyFileSettings(const CQueltProperty& o) {
    m_property = o.m_property;
    m_title = o.m_title;
    m_author = o.m_author;
    m_jsonFileName = o.m_jsonFileName;
    // The deep copies are built in a local vector and swapped in only when all have been made. If
    // one copy throws, m_itemProps still holds its old records.
    std::vector<std::unique_ptr<CItemProperty>> items;
    items.reserve(o.m_itemProps.size());
    for (const auto& p : o.m_itemProps) items.push_back(std::make_unique<CItemProperty>(*p));
    m_itemProps.swap(items);
    m_backColor = o.m_backColor;
    m_backImage = o.m_backImage;
    m_fixed = o.m_fixed;
    m_itemList = o.m_itemList;
    m_isFirstLineItem = o.m_isFirstLineItem;
    m_firstView = o.m_firstView;
    m_printProps = o.m_printProps;
    m_printPropNo = o.m_printPropNo;
    m_isAutoSort = o.m_isAutoSort;
    m_isHtmlColor = o.m_isHtmlColor;
    m_isHtmlClass = o.m_isHtmlClass;
    m_htmlLinkItem = o.m_htmlLinkItem;
    m_htmlTitleStr = o.m_htmlTitleStr;
    m_htmlCss = o.m_htmlCss;
    m_htmlListTemplate = o.m_htmlListTemplate;
    m_htmlCardTemplate = o.m_htmlCardTemplate;
    m_htmlFileName = o.m_htmlFileName;
    m_settingsOrigin = o.m_settingsOrigin;
    m_oldCursor = o.m_oldCursor;
    m_fileEncoding = o.m_fileEncoding;
    m_msCsvFormat = o.m_msCsvFormat;
    m_lfLineEnds = o.m_lfLineEnds;
    m_jisForms = o.m_jisForms;
    m_kanaEscape = o.m_kanaEscape;
    m_utf8Mark = o.m_utf8Mark;
    m_select = o.m_select;
    m_sortSet = o.m_sortSet;
    m_htmlParamUrl = o.m_htmlParamUrl;
    m_htmlParamTitle = o.m_htmlParamTitle;
    m_htmlParamStr = o.m_htmlParamStr;
    m_htmlParamCode = o.m_htmlParamCode;
    m_htmlParamPage = o.m_htmlParamPage;
    m_htmlParamCgi = o.m_htmlParamCgi;
    m_htmlReturn = o.m_htmlReturn;
    m_htmlText = o.m_htmlText;
    m_htmlCTitle = o.m_htmlCTitle;
    m_rtfOutFile = o.m_rtfOutFile;
    m_rtfTemplateFile = o.m_rtfTemplateFile;
    m_cgiCardTempFile = o.m_cgiCardTempFile;
    m_cgiListTempFile = o.m_cgiListTempFile;
    // A new Quelt is made from the source's template card, or null when the source has none. reset
    // frees the card the target held before.
    m_templateCard.reset(o.m_templateCard ? new Quelt(*o.m_templateCard) : nullptr);
    m_useTemplate = o.m_useTemplate;
    m_readPass = o.m_readPass;
    m_writePass = o.m_writePass;
    m_netFileID = o.m_netFileID;
    m_cgiPageMax = o.m_cgiPageMax;
    m_cgiTitle = o.m_cgiTitle;
    m_cgiListMes = o.m_cgiListMes;
    m_cgiStrCode = o.m_cgiStrCode;
    m_options = o.m_options;
    m_rowHeight = o.m_rowHeight;
    m_cgiPassword = o.m_cgiPassword;
    m_cgiStyle = o.m_cgiStyle;
    // Built-in arrays cannot be assigned as a whole, so the four reserved values are copied one at
    // a time.
    for (int i = 0; i < 4; ++i) m_reservedInt[i] = o.m_reservedInt[i];
    m_formSet = o.m_formSet;
    m_form = o.m_form;
}

void CQueltProperty::CopyKeptSettings(const CQueltProperty& o) {
    m_cgiFile = o.m_cgiFile;
    m_cgiCsvFilePath = o.m_cgiCsvFilePath;
    m_cgiPath = o.m_cgiPath;
    m_cgiHtmlFile = o.m_cgiHtmlFile;
    m_cgiHtmlTitle = o.m_cgiHtmlTitle;
    m_perlPath = o.m_perlPath;
    m_cgiHtmlReturnUrl = o.m_cgiHtmlReturnUrl;
    m_cgiJcode = o.m_cgiJcode;
    m_cgiHtmlBody = o.m_cgiHtmlBody;
    m_cgiItemColor = o.m_cgiItemColor;
    m_cgiBackColor = o.m_cgiBackColor;
    m_cgiReturn = o.m_cgiReturn;
    m_cgiHtmlTemplate = o.m_cgiHtmlTemplate;
    m_isCgiCardView = o.m_isCgiCardView;
    m_cgiHtmlCss = o.m_cgiHtmlCss;
    m_cgiCss = o.m_cgiCss;
    m_xslFile = o.m_xslFile;
}

// Only the members of the file group are exchanged. The search program's settings and m_xslFile
// are left out, so each record keeps its own.
void CQueltProperty::Swap(CQueltProperty& o) noexcept {
    using std::swap;
    swap(m_property, o.m_property);
    swap(m_title, o.m_title);
    swap(m_author, o.m_author);
    swap(m_jsonFileName, o.m_jsonFileName);
    // Swapping the vectors moves ownership of the item records without copying any of them, which
    // keeps this noexcept.
    swap(m_itemProps, o.m_itemProps);
    swap(m_backColor, o.m_backColor);
    swap(m_backImage, o.m_backImage);
    swap(m_fixed, o.m_fixed);
    swap(m_itemList, o.m_itemList);
    swap(m_isFirstLineItem, o.m_isFirstLineItem);
    swap(m_firstView, o.m_firstView);
    swap(m_printProps, o.m_printProps);
    swap(m_printPropNo, o.m_printPropNo);
    swap(m_isAutoSort, o.m_isAutoSort);
    swap(m_isHtmlColor, o.m_isHtmlColor);
    swap(m_isHtmlClass, o.m_isHtmlClass);
    swap(m_htmlLinkItem, o.m_htmlLinkItem);
    swap(m_htmlTitleStr, o.m_htmlTitleStr);
    swap(m_htmlCss, o.m_htmlCss);
    swap(m_htmlListTemplate, o.m_htmlListTemplate);
    swap(m_htmlCardTemplate, o.m_htmlCardTemplate);
    swap(m_htmlFileName, o.m_htmlFileName);
    swap(m_settingsOrigin, o.m_settingsOrigin);
    swap(m_oldCursor, o.m_oldCursor);
    swap(m_fileEncoding, o.m_fileEncoding);
    swap(m_msCsvFormat, o.m_msCsvFormat);
    swap(m_lfLineEnds, o.m_lfLineEnds);
    swap(m_jisForms, o.m_jisForms);
    swap(m_kanaEscape, o.m_kanaEscape);
    swap(m_utf8Mark, o.m_utf8Mark);
    swap(m_select, o.m_select);
    swap(m_sortSet, o.m_sortSet);
    swap(m_htmlParamUrl, o.m_htmlParamUrl);
    swap(m_htmlParamTitle, o.m_htmlParamTitle);
    swap(m_htmlParamStr, o.m_htmlParamStr);
    swap(m_htmlParamCode, o.m_htmlParamCode);
    swap(m_htmlParamPage, o.m_htmlParamPage);
    swap(m_htmlParamCgi, o.m_htmlParamCgi);
    swap(m_htmlReturn, o.m_htmlReturn);
    swap(m_htmlText, o.m_htmlText);
    swap(m_htmlCTitle, o.m_htmlCTitle);
    swap(m_rtfOutFile, o.m_rtfOutFile);
    swap(m_rtfTemplateFile, o.m_rtfTemplateFile);
    swap(m_cgiCardTempFile, o.m_cgiCardTempFile);
    swap(m_cgiListTempFile, o.m_cgiListTempFile);
    // The owned template cards change hands, and either of them may be null.
    swap(m_templateCard, o.m_templateCard);
    swap(m_useTemplate, o.m_useTemplate);
    swap(m_readPass, o.m_readPass);
    swap(m_writePass, o.m_writePass);
    swap(m_netFileID, o.m_netFileID);
    swap(m_cgiPageMax, o.m_cgiPageMax);
    swap(m_cgiTitle, o.m_cgiTitle);
    swap(m_cgiListMes, o.m_cgiListMes);
    swap(m_cgiStrCode, o.m_cgiStrCode);
    swap(m_options, o.m_options);
    swap(m_rowHeight, o.m_rowHeight);
    swap(m_cgiPassword, o.m_cgiPassword);
    swap(m_cgiStyle, o.m_cgiStyle);
    // std::swap on two int[4] arrays exchanges them element by element.
    swap(m_reservedInt, o.m_reservedInt);
    swap(m_formSet, o.m_formSet);
    swap(m_form, o.m_form);
}

// Destroys every owned item record. GetItemPropCount is 0 afterwards.
void CQueltProperty::ClearItemProps() { m_itemProps.clear(); }

void CQueltProperty::AddItemProp(const CItemProperty& prop) {
    // The record stores its own copy. Later changes to the caller's object do not reach it.
    m_itemProps.push_back(std::make_unique<CItemProperty>(prop));
}

void CQueltProperty::SetItemPropsFilePath(const CString& path, const CSettingsOrigin& origin) {
    // The record's origin is set even when there are no item settings, in which case the loop
    // below does nothing.
    m_settingsOrigin = origin;
    for (const auto& p : m_itemProps) {
        p->m_propertyFilePath = path;
        p->m_settingsOrigin = origin;
    }
}

int CQueltProperty::NeedsSaving() const {
    // Returns at the first reason found. With Property 0 and no items, or no item with IsProperty
    // set, the result is 0.
    if (m_property != 0) return 1;
    for (const auto& p : m_itemProps) {
        if (p->m_isProperty) return 1;
    }
    return 0;
}

void CQueltProperty::EnsurePrintProps() {
    // An empty list gets a default setting before the index is checked, so index 0 is always valid
    // afterwards.
    if (m_printProps.IsEmpty()) m_printProps.Add(std::make_unique<CPrintProp>());
    // An index outside the list falls back to the first setting. For example, 3 settings with
    // m_printPropNo 3 or -1 both give 0.
    if (m_printPropNo < 0 || m_printPropNo >= m_printProps.GetSize()) m_printPropNo = 0;
}

void CQueltProperty::RemoveMissingPrintItems(int itemCount) {
    bool removed = false;
    // The loop visits every print setting even after one reports a removal, so all of them are
    // trimmed.
    for (const auto& print : m_printProps) {
        if (print->RemoveItemsFrom(itemCount)) removed = true;
    }
    // The message appears once per call, however many print settings lost items.
    if (removed) {
        AfxMessageBox(SJ("現在は存在しない項目が印刷設定に見つかりましたので削除しました。"
                         "項目がQUELT以外で編集された可能性があります。"
                         "必要な場合、印刷設定を再設定してください"),
                      MB_OK);
    }
    // ItemList must name an existing item. With itemCount 5, a value of 5 or -1 becomes 0. With
    // itemCount 0, any value becomes 0.
    if (m_itemList < 0 || m_itemList >= itemCount) m_itemList = 0;
}

void CQueltProperty::OnItemInserted(int n) {
    // Item n was inserted. Each dependent list renumbers its own item references, and the template
    // card gains a value at position n.
    for (const auto& print : m_printProps) print->OnItemInserted(n);
    for (const auto& select : m_select) select->OnItemInserted(n);
    for (const auto& sort : m_sortSet) sort->OnItemInserted(n);
    if (m_templateCard) m_templateCard->InsertValue(n);
    for (const auto& form : m_formSet) form->OnItemInserted(n);
}

void CQueltProperty::OnItemDeleted(int n) {
    for (const auto& print : m_printProps) print->OnItemDeleted(n);
    for (const auto& select : m_select) select->OnItemDeleted(n);
    // A sort set whose OnItemDeleted returns true is removed. The index moves on only when nothing
    // was removed, because RemoveAt shifts the next set into slot i. For example, with sets A, B
    // and C where B returns true, B goes at i 1 and C, now at 1, is checked next.
    for (int i = 0; i < m_sortSet.GetSize();) {
        if (m_sortSet[i]->OnItemDeleted(n)) {
            m_sortSet.RemoveAt(i);
        } else {
            ++i;
        }
    }
    // The template card drops its value at n, so its values stay lined up with the remaining
    // items.
    if (m_templateCard) m_templateCard->DeleteValue(n);
    for (const auto& form : m_formSet) form->OnItemDeleted(n);
}

void CQueltProperty::OnItemsSwapped(int a, int b) {
    for (const auto& print : m_printProps) print->OnItemsSwapped(a, b);
    for (const auto& select : m_select) select->OnItemsSwapped(a, b);
    for (const auto& sort : m_sortSet) sort->OnItemsSwapped(a, b);
    // The template card's values at a and b trade places, like the items themselves.
    if (m_templateCard) m_templateCard->SwapValuePair(a, b);
    for (const auto& form : m_formSet) form->OnItemsSwapped(a, b);
}
