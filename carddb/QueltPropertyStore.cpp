// The stored forms of the settings record: the archive form of the ".qcv" settings file and the
// "prop" object of the ".qcj" one.
#include <utility>

#include "Codec932.h"
#include "HostServices.h"
#include "JsonPersistence.h"
#include "QueltProperty.h"
#include "SettingsArchive.h"

namespace {

constexpr WORD kVersion = 700;

void Store(CArchive& ar, int v) { ar << static_cast<LONG>(v); }
void Load(CArchive& ar, int& v) { v = ReadLong(ar); }
void LoadColor(CArchive& ar, COLORREF& c) { c = static_cast<COLORREF>(ReadLong(ar)); }

// Reads one of the saved lists under its own guard: on failure the message, an empty list, and
// the failure goes on to the caller.
template <class T>
void LoadGuarded(CArchive& ar, OwningArray<T>& list, const CRuntimeClass* cls,
                 const char* message) {
    try {
        list.SerializeObjects(ar, cls);
    } catch (const CArchiveException&) {
        list.RemoveAll();
        AfxMessageBox(CStringFromUtf8(message), MB_OK | MB_ICONEXCLAMATION);
        throw;
    }
}

}  // namespace

void CQueltProperty::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << kVersion << static_cast<WORD>(m_property);
        ar << m_title << m_author << m_jsonFileName << static_cast<DWORD>(m_backColor)
           << m_backImage;
        Store(ar, m_fixed);
        Store(ar, m_itemList);
        Store(ar, m_isFirstLineItem);
        Store(ar, m_isAutoSort);
        Store(ar, m_firstView);
        Store(ar, m_printPropNo);
        ar << m_cgiFile << m_cgiCsvFilePath << m_cgiPath << m_cgiHtmlFile << m_cgiHtmlTitle
           << m_perlPath << m_cgiHtmlReturnUrl;
        Store(ar, m_cgiJcode);
        ar << m_cgiHtmlBody.BuildBodyTag(FALSE);
        ar << static_cast<DWORD>(m_cgiItemColor) << static_cast<DWORD>(m_cgiBackColor);
        ar << m_cgiReturn << m_cgiHtmlTemplate;
        Store(ar, m_isCgiCardView);
        ar << m_cgiHtmlCss << m_cgiCss;
        Store(ar, m_isHtmlColor);
        Store(ar, m_isHtmlClass);
        ar << m_htmlTitleStr << m_htmlCss << m_htmlListTemplate << m_htmlCardTemplate
           << m_htmlFileName;
        Store(ar, m_htmlLinkItem);
        Store(ar, m_oldCursor);
        ar << m_htmlParamUrl << m_htmlParamTitle << m_htmlParamStr;
        Store(ar, m_htmlParamCode);
        Store(ar, m_htmlParamPage);
        Store(ar, m_htmlParamCgi);
        ar << m_htmlReturn << m_htmlText << m_htmlCTitle << m_rtfOutFile << m_rtfTemplateFile
           << m_cgiCardTempFile << m_cgiListTempFile << m_readPass << m_writePass << m_netFileID
           << m_cgiTitle << m_cgiListMes << m_cgiPassword;
        Store(ar, m_form);
        ar << static_cast<DWORD>(m_cgiStyle);
        Store(ar, m_cgiPageMax);
        Store(ar, m_cgiStrCode);
        Store(ar, m_options);
        Store(ar, m_rowHeight);
        for (int v : m_reservedInt) Store(ar, v);
        ar.WriteCount(static_cast<DWORD>(m_itemProps.size()));
        for (const auto& p : m_itemProps) ar.WriteObject(p.get());
        ar.WriteCount(0);  // the reserved object list
        m_printProps.SerializeObjects(ar, RUNTIME_CLASS(CPrintProp));
        EnsurePrintProps();
        m_select.SerializeObjects(ar, RUNTIME_CLASS(CQueltSelectSet));
        m_sortSet.SerializeObjects(ar, RUNTIME_CLASS(CQueltSortSet));
        m_formSet.SerializeObjects(ar, RUNTIME_CLASS(CFormSet));
        return;
    }

    const WORD v = ReadWord(ar);
    m_property = ReadWord(ar);
    ar >> m_title >> m_author >> m_jsonFileName;
    LoadColor(ar, m_backColor);
    ar >> m_backImage;
    Load(ar, m_fixed);
    Load(ar, m_itemList);
    if (v > 419) {
        Load(ar, m_isFirstLineItem);
        Load(ar, m_isAutoSort);
        Load(ar, m_firstView);
        Load(ar, m_printPropNo);
    }
    if (v > 429) {
        ar >> m_cgiFile >> m_cgiCsvFilePath >> m_cgiPath >> m_cgiHtmlFile >> m_cgiHtmlTitle >>
            m_perlPath >> m_cgiHtmlReturnUrl;
        Load(ar, m_cgiJcode);
        CString body;
        ar >> body;
        m_cgiHtmlBody.ParseBodyTag(body);
    }
    if (v > 460) {
        LoadColor(ar, m_cgiItemColor);
        LoadColor(ar, m_cgiBackColor);
        ar >> m_cgiReturn >> m_cgiHtmlTemplate;
        Load(ar, m_isCgiCardView);
        ar >> m_cgiHtmlCss >> m_cgiCss;
    }
    if (v > 519) {
        Load(ar, m_isHtmlColor);
        Load(ar, m_isHtmlClass);
        ar >> m_htmlTitleStr >> m_htmlCss >> m_htmlListTemplate >> m_htmlCardTemplate >>
            m_htmlFileName;
        Load(ar, m_htmlLinkItem);
    }
    if (v > 529) Load(ar, m_oldCursor);
    if (v > 629) {
        ar >> m_htmlParamUrl >> m_htmlParamTitle >> m_htmlParamStr;
        Load(ar, m_htmlParamCode);
        Load(ar, m_htmlParamPage);
        Load(ar, m_htmlParamCgi);
        ar >> m_htmlReturn >> m_htmlText >> m_htmlCTitle >> m_rtfOutFile >> m_rtfTemplateFile >>
            m_cgiCardTempFile >> m_cgiListTempFile >> m_readPass >> m_writePass >> m_netFileID >>
            m_cgiTitle >> m_cgiListMes >> m_cgiPassword;
        Load(ar, m_form);
        m_cgiStyle = static_cast<DWORD>(ReadLong(ar));
        Load(ar, m_cgiPageMax);
        Load(ar, m_cgiStrCode);
        Load(ar, m_options);
        Load(ar, m_rowHeight);
        for (int& r : m_reservedInt) Load(ar, r);
    }
    {
        CObArray read;
        read.SerializeElements(ar, RUNTIME_CLASS(CItemProperty));
        std::vector<std::unique_ptr<CItemProperty>> items;
        items.reserve(static_cast<std::size_t>(read.GetSize()));
        for (CObject* p : read) items.emplace_back(static_cast<CItemProperty*>(p));
        m_itemProps.swap(items);
    }
    if (v > 419) {
        // The reserved object list: nothing is ever stored there.
        if (ar.ReadCount() != 0) ar.Fail(CArchiveException::badClass);
        m_printProps.RemoveAll();
        m_printProps.SerializeObjects(ar, RUNTIME_CLASS(CPrintProp));
        EnsurePrintProps();
    }
    if (v > 599) {
        LoadGuarded(ar, m_select, RUNTIME_CLASS(CQueltSelectSet),
                    "ファイル読み込み中、絞り込み条件の読み込みにエラーが発生しました");
        LoadGuarded(ar, m_sortSet, RUNTIME_CLASS(CQueltSortSet),
                    "ファイル読み込み中、保存した整列条件の読み込みにエラーが発生しました");
    }
    if (v >= 700) {
        m_formSet.RemoveAll();
        m_formSet.SerializeObjects(ar, RUNTIME_CLASS(CFormSet));
    }
}

namespace {

template <class T>
Json::Value ListToJson(const OwningArray<T>& list) {
    Json::Value array(Json::arrayValue);
    for (const auto& element : list) array.append(element->ToJson());
    return array;
}

template <class T>
void ListFromJson(const Json::Value& obj, const char* key, OwningArray<T>& list) {
    const Json::Value& array = JsonGetArray(obj, key);
    OwningArray<T> read;
    read.Reserve(static_cast<int>(array.size()));
    for (const Json::Value& element : array) {
        auto record = std::make_unique<T>();
        record->FromJson(element);
        read.Add(std::move(record));
    }
    list = std::move(read);
}

}  // namespace

Json::Value CQueltProperty::ToJson() const {
    Json::Value o(Json::objectValue);
    o["Property"] = m_property;
    o["Title"] = JsonText(m_title);
    o["Author"] = JsonText(m_author);
    o["JsonFileName"] = JsonText(m_jsonFileName);
    o["BackColor"] = static_cast<UINT>(m_backColor);
    o["BackImage"] = JsonText(m_backImage);
    o["Fixed"] = m_fixed;
    o["ItemList"] = m_itemList;
    o["IsFirstLineItem"] = m_isFirstLineItem;
    o["IsAutoSort"] = m_isAutoSort;
    o["FirstView"] = m_firstView;
    o["PrintPropNo"] = m_printPropNo;
    o["CgiFile"] = JsonText(m_cgiFile);
    o["CgiCsvFilePath"] = JsonText(m_cgiCsvFilePath);
    o["CgiPath"] = JsonText(m_cgiPath);
    o["CgiHtmlFile"] = JsonText(m_cgiHtmlFile);
    o["CgiHtmlTitle"] = JsonText(m_cgiHtmlTitle);
    o["PerlPath"] = JsonText(m_perlPath);
    o["CgiHtmlReturnUrl"] = JsonText(m_cgiHtmlReturnUrl);
    o["CgiJcode"] = m_cgiJcode;
    o["CgiHtmlBody"] = JsonText(m_cgiHtmlBody.BuildBodyTag(FALSE));
    o["CgiItemColor"] = static_cast<UINT>(m_cgiItemColor);
    o["CgiBackColor"] = static_cast<UINT>(m_cgiBackColor);
    o["CgiReturn"] = JsonText(m_cgiReturn);
    o["CgiHtmlTemplate"] = JsonText(m_cgiHtmlTemplate);
    o["IsCgiCardView"] = m_isCgiCardView;
    o["CgiHtmlCss"] = JsonText(m_cgiHtmlCss);
    o["CgiCss"] = JsonText(m_cgiCss);
    o["IsHtmlColor"] = m_isHtmlColor;
    o["IsHtmlClass"] = m_isHtmlClass;
    o["HtmlTitleStr"] = JsonText(m_htmlTitleStr);
    o["HtmlCss"] = JsonText(m_htmlCss);
    o["HtmlListTemplate"] = JsonText(m_htmlListTemplate);
    o["HtmlCardTemplate"] = JsonText(m_htmlCardTemplate);
    o["HtmlFileName"] = JsonText(m_htmlFileName);
    o["HtmlLinkItem"] = m_htmlLinkItem;
    o["OldCursor"] = m_oldCursor;
    o["HtmlParamUrl"] = JsonText(m_htmlParamUrl);
    o["HtmlParamTitle"] = JsonText(m_htmlParamTitle);
    o["HtmlParamStr"] = JsonText(m_htmlParamStr);
    o["HtmlParamCode"] = static_cast<UINT>(m_htmlParamCode);
    o["HtmlParamPage"] = static_cast<UINT>(m_htmlParamPage);
    o["HtmlParamCgi"] = static_cast<UINT>(m_htmlParamCgi);
    o["HtmlReturn"] = JsonText(m_htmlReturn);
    o["HtmlText"] = JsonText(m_htmlText);
    o["HtmlCTitle"] = JsonText(m_htmlCTitle);
    o["RtfOutFile"] = JsonText(m_rtfOutFile);
    o["RtfTemplateFile"] = JsonText(m_rtfTemplateFile);
    o["CgiCardTempFile"] = JsonText(m_cgiCardTempFile);
    o["CgiListTempFile"] = JsonText(m_cgiListTempFile);
    o["ReadPass"] = JsonText(m_readPass);
    o["WritePass"] = JsonText(m_writePass);
    o["NetFileID"] = JsonText(m_netFileID);
    o["CgiTitle"] = JsonText(m_cgiTitle);
    o["CgiListMes"] = JsonText(m_cgiListMes);
    o["Form"] = m_form;
    o["CgiStyle"] = static_cast<UINT>(m_cgiStyle);
    o["CgiPageMax"] = static_cast<UINT>(m_cgiPageMax);
    o["CgiStrCode"] = static_cast<UINT>(m_cgiStrCode);
    o["Options"] = static_cast<UINT>(m_options);
    o["RowHeight"] = static_cast<UINT>(m_rowHeight);
    Json::Value& items = o["ItemProps"] = Json::Value(Json::arrayValue);
    for (const auto& p : m_itemProps) items.append(p->ToJson());
    o["PrintProps"] = ListToJson(m_printProps);
    o["Select"] = ListToJson(m_select);
    o["SortSet"] = ListToJson(m_sortSet);
    o["FormSet"] = ListToJson(m_formSet);
    return o;
}

void CQueltProperty::FromJson(const Json::Value& o) {
    m_property = JsonGetInt(o, "Property");
    m_title = JsonGetText(o, "Title");
    m_author = JsonGetText(o, "Author");
    m_jsonFileName = JsonGetText(o, "JsonFileName");
    m_backColor = JsonGetUInt(o, "BackColor");
    m_backImage = JsonGetText(o, "BackImage");
    m_fixed = JsonGetInt(o, "Fixed");
    m_itemList = JsonGetInt(o, "ItemList");
    m_isFirstLineItem = JsonGetInt(o, "IsFirstLineItem");
    m_isAutoSort = JsonGetInt(o, "IsAutoSort");
    m_firstView = JsonGetInt(o, "FirstView");
    m_printPropNo = JsonGetInt(o, "PrintPropNo");
    m_cgiFile = JsonGetText(o, "CgiFile");
    m_cgiCsvFilePath = JsonGetText(o, "CgiCsvFilePath");
    m_cgiPath = JsonGetText(o, "CgiPath");
    m_cgiHtmlFile = JsonGetText(o, "CgiHtmlFile");
    m_cgiHtmlTitle = JsonGetText(o, "CgiHtmlTitle");
    m_perlPath = JsonGetText(o, "PerlPath");
    m_cgiHtmlReturnUrl = JsonGetText(o, "CgiHtmlReturnUrl");
    m_cgiJcode = JsonGetInt(o, "CgiJcode");
    m_cgiHtmlBody.ParseBodyTag(JsonGetText(o, "CgiHtmlBody"));
    m_cgiItemColor = JsonGetUInt(o, "CgiItemColor");
    m_cgiBackColor = JsonGetUInt(o, "CgiBackColor");
    m_cgiReturn = JsonGetText(o, "CgiReturn");
    m_cgiHtmlTemplate = JsonGetText(o, "CgiHtmlTemplate");
    m_isCgiCardView = JsonGetInt(o, "IsCgiCardView");
    m_cgiHtmlCss = JsonGetText(o, "CgiHtmlCss");
    m_cgiCss = JsonGetText(o, "CgiCss");
    m_isHtmlColor = JsonGetInt(o, "IsHtmlColor");
    m_isHtmlClass = JsonGetInt(o, "IsHtmlClass");
    m_htmlTitleStr = JsonGetText(o, "HtmlTitleStr");
    m_htmlCss = JsonGetText(o, "HtmlCss");
    m_htmlListTemplate = JsonGetText(o, "HtmlListTemplate");
    m_htmlCardTemplate = JsonGetText(o, "HtmlCardTemplate");
    m_htmlFileName = JsonGetText(o, "HtmlFileName");
    m_htmlLinkItem = JsonGetInt(o, "HtmlLinkItem");
    m_oldCursor = JsonGetInt(o, "OldCursor");
    m_htmlParamUrl = JsonGetText(o, "HtmlParamUrl");
    m_htmlParamTitle = JsonGetText(o, "HtmlParamTitle");
    m_htmlParamStr = JsonGetText(o, "HtmlParamStr");
    m_htmlParamCode = static_cast<int>(JsonGetUInt(o, "HtmlParamCode"));
    m_htmlParamPage = static_cast<int>(JsonGetUInt(o, "HtmlParamPage"));
    m_htmlParamCgi = static_cast<int>(JsonGetUInt(o, "HtmlParamCgi"));
    m_htmlReturn = JsonGetText(o, "HtmlReturn");
    m_htmlText = JsonGetText(o, "HtmlText");
    m_htmlCTitle = JsonGetText(o, "HtmlCTitle");
    m_rtfOutFile = JsonGetText(o, "RtfOutFile");
    m_rtfTemplateFile = JsonGetText(o, "RtfTemplateFile");
    m_cgiCardTempFile = JsonGetText(o, "CgiCardTempFile");
    m_cgiListTempFile = JsonGetText(o, "CgiListTempFile");
    m_readPass = JsonGetText(o, "ReadPass");
    m_writePass = JsonGetText(o, "WritePass");
    m_netFileID = JsonGetText(o, "NetFileID");
    m_cgiTitle = JsonGetText(o, "CgiTitle");
    m_cgiListMes = JsonGetText(o, "CgiListMes");
    m_form = JsonGetInt(o, "Form");
    m_cgiStyle = JsonGetUInt(o, "CgiStyle");
    m_cgiPageMax = static_cast<int>(JsonGetUInt(o, "CgiPageMax"));
    m_cgiStrCode = static_cast<int>(JsonGetUInt(o, "CgiStrCode"));
    m_options = static_cast<int>(JsonGetUInt(o, "Options"));
    m_rowHeight = static_cast<int>(JsonGetUInt(o, "RowHeight"));

    const Json::Value& items = JsonGetArray(o, "ItemProps");
    std::vector<std::unique_ptr<CItemProperty>> read;
    read.reserve(items.size());
    for (const Json::Value& element : items) {
        auto prop = std::make_unique<CItemProperty>();
        prop->FromJson(element);
        read.push_back(std::move(prop));
    }
    m_itemProps.swap(read);
    ListFromJson(o, "PrintProps", m_printProps);
    ListFromJson(o, "Select", m_select);
    ListFromJson(o, "SortSet", m_sortSet);
    ListFromJson(o, "FormSet", m_formSet);
    EnsurePrintProps();
}
