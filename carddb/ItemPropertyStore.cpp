// The stored forms of an item's settings: the archive form of the settings file and the JSON
// form.
#include "File.h"
#include "ItemProperty.h"
#include "JsonPersistence.h"
#include "SettingsArchive.h"

namespace {

constexpr LONG kVersion = 700;

void Store(CArchive& ar, int v) { ar << static_cast<LONG>(v); }
void Load(CArchive& ar, int& v) { v = ReadLong(ar); }

// A colour the settings do not name keeps the item's default: read as 0 it would paint the value
// and the list black under black text.
void ReadColor(const JsonNode& obj, const char* key, COLORREF& color) {
    if (obj.HasMember(key)) color = JsonGetUInt(obj, key);
}

}  // namespace

void CItemProperty::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << kVersion;
        Store(ar, m_isProperty);
        WriteRect(ar, m_rect);
        WriteRect(ar, m_labelRect);
        Store(ar, m_ime);
        Store(ar, m_type);
        Store(ar, m_align);
        Store(ar, m_isFont);
        if (m_isFont) WriteFontDescription(ar, m_font);
        ar << static_cast<DWORD>(m_textColor) << static_cast<DWORD>(m_backColor);
        Store(ar, m_isItemFont);
        if (m_isItemFont) WriteFontDescription(ar, m_itemFont);
        ar << static_cast<DWORD>(m_itemTextColor) << static_cast<DWORD>(m_itemBackColor);
        Store(ar, m_isView);
        ar << m_calcString;
        Store(ar, m_isListWidth);
        Store(ar, m_listWidth);
        Store(ar, m_multiLine);
        Store(ar, m_labelViewMode);
        Store(ar, m_format);
        WriteRect(ar, m_reservedRect[0]);
        WriteRect(ar, m_reservedRect[1]);
        ar << m_refItem;
        Store(ar, m_refOptionItem);
        ar << m_defaultStr;
        Store(ar, m_isCgiSelect);
        Store(ar, m_isCgiListView);
        Store(ar, m_isCgiItemView);
        Store(ar, m_isHtmlListView);
        Store(ar, m_isHtmlCardView);
        Store(ar, m_previewItem);
        ar << m_htmlLinkName << m_previewDir;
        for (const CString& s : m_reservedText) ar << s;
        ar << static_cast<DWORD>(m_options);
        Store(ar, m_enterMode);
        Store(ar, m_cgiLinkItem);
        Store(ar, m_valueLines);
        for (int v : m_reservedInt) Store(ar, v);
        ar << m_checkText;
        m_optionArray.Serialize(ar);
    } else {
        const LONG v = ReadLong(ar);
        Load(ar, m_isProperty);
        ReadRect(ar, m_rect);
        ReadRect(ar, m_labelRect);
        Load(ar, m_ime);
        Load(ar, m_type);
        Load(ar, m_align);
        Load(ar, m_isFont);
        if (m_isFont) ReadFontDescription(ar, m_font);
        m_textColor = static_cast<COLORREF>(ReadLong(ar));
        m_backColor = static_cast<COLORREF>(ReadLong(ar));
        Load(ar, m_isItemFont);
        if (m_isItemFont) ReadFontDescription(ar, m_itemFont);
        m_itemTextColor = static_cast<COLORREF>(ReadLong(ar));
        m_itemBackColor = static_cast<COLORREF>(ReadLong(ar));
        Load(ar, m_isView);
        ar >> m_calcString;
        Load(ar, m_isListWidth);
        Load(ar, m_listWidth);
        Load(ar, m_multiLine);
        if (v > 419) {
            Load(ar, m_labelViewMode);
            Load(ar, m_format);
            ReadRect(ar, m_reservedRect[0]);
            ReadRect(ar, m_reservedRect[1]);
            ar >> m_refItem;
            Load(ar, m_refOptionItem);
            if (v < 570) {
                // Linked items of older files named their key differently: they start unset.
                m_refItem.Empty();
                m_refOptionItem = -1;
            }
        }
        if (v > 460) {
            ar >> m_defaultStr;
            Load(ar, m_isCgiSelect);
            Load(ar, m_isCgiListView);
        }
        if (v > 470) Load(ar, m_isCgiItemView);
        if (v > 519) {
            Load(ar, m_isHtmlListView);
            Load(ar, m_isHtmlCardView);
        }
        if (v > 529) Load(ar, m_previewItem);
        if (v > 629) {
            ar >> m_htmlLinkName >> m_previewDir;
            for (CString& s : m_reservedText) ar >> s;
            m_options = static_cast<DWORD>(ReadLong(ar));
            Load(ar, m_enterMode);
            Load(ar, m_cgiLinkItem);
            Load(ar, m_valueLines);
            for (int& r : m_reservedInt) Load(ar, r);
        }
        if (v > 699) ar >> m_checkText;
        m_optionArray.Serialize(ar);
    }
    if (ar.GetFile()) m_propertyFilePath = ar.GetFile()->GetFilePath();
}

void CItemProperty::WriteJson(CJsonTextWriter& w) const {
    w.BeginObject();
    w.Member("IsProperty", m_isProperty);
    w.Member("Rect", m_rect);
    w.Member("LabelRect", m_labelRect);
    w.Member("Ime", m_ime);
    w.Member("Type", m_type);
    w.Member("Align", m_align);
    w.Member("IsFont", m_isFont);
    w.Member("TextColor", static_cast<UINT>(m_textColor));
    w.Member("BackColor", static_cast<UINT>(m_backColor));
    w.Member("IsItemFont", m_isItemFont);
    // "Font" holds the value font, or the label font when only that is set, as earlier files
    // have it; the label font also has a key of its own, so that both fonts survive.
    if (m_isFont) {
        w.Member("Font", m_font);
    } else if (m_isItemFont) {
        w.Member("Font", m_itemFont);
    }
    if (m_isItemFont) w.Member("ItemFont", m_itemFont);
    w.Member("ItemTextColor", static_cast<UINT>(m_itemTextColor));
    w.Member("ItemBackColor", static_cast<UINT>(m_itemBackColor));
    w.Member("IsView", m_isView);
    w.Member("CalcString", m_calcString);
    w.Member("IsListWidth", m_isListWidth);
    w.Member("ListWidth", m_listWidth);
    w.Member("MultiLine", m_multiLine);
    w.Member("LabelViewMode", m_labelViewMode);
    w.Member("Format", m_format);
    w.Member("RefItem", m_refItem);
    w.Member("RefOptionItem", m_refOptionItem);
    w.Member("DefaultStr", m_defaultStr);
    w.Member("IsCgiSelect", m_isCgiSelect);
    w.Member("IsCgiListView", m_isCgiListView);
    w.Member("IsCgiItemView", m_isCgiItemView);
    w.Member("IsHtmlListView", m_isHtmlListView);
    w.Member("IsHtmlCardView", m_isHtmlCardView);
    w.Member("PreviewItem", m_previewItem);
    w.Member("HtmlLinkName", m_htmlLinkName);
    w.Member("PreviewDir", m_previewDir);
    w.Member("Options", static_cast<UINT>(m_options));
    w.Member("EnterMode", m_enterMode);
    w.Member("CgiLinkItem", m_cgiLinkItem);
    w.Member("CheckText", m_checkText);
    w.Member("ValueLines", m_valueLines);
    w.Member("OptionArray", m_optionArray);
    w.EndObject();
}

void CItemProperty::FromJson(const JsonNode& obj) {
    CItemProperty read;  // the defaults of what the JSON form does not carry
    read.m_isProperty = JsonGetInt(obj, "IsProperty");
    JsonToRect(JsonMember(obj, "Rect"), read.m_rect);
    JsonToRect(JsonMember(obj, "LabelRect"), read.m_labelRect);
    read.m_ime = JsonGetInt(obj, "Ime");
    read.m_type = JsonGetInt(obj, "Type");
    read.m_align = JsonGetInt(obj, "Align");
    read.m_isFont = JsonGetInt(obj, "IsFont");
    ReadColor(obj, "TextColor", read.m_textColor);
    ReadColor(obj, "BackColor", read.m_backColor);
    read.m_isItemFont = JsonGetInt(obj, "IsItemFont");
    if (read.m_isFont) JsonToFont(JsonMember(obj, "Font"), read.m_font);
    if (read.m_isItemFont) {
        const JsonNode own = JsonMember(obj, "ItemFont");
        JsonToFont(own.IsNull() ? JsonMember(obj, "Font") : own, read.m_itemFont);
    }
    ReadColor(obj, "ItemTextColor", read.m_itemTextColor);
    ReadColor(obj, "ItemBackColor", read.m_itemBackColor);
    read.m_isView = JsonGetInt(obj, "IsView");
    read.m_calcString = JsonGetText(obj, "CalcString");
    read.m_isListWidth = JsonGetInt(obj, "IsListWidth");
    read.m_listWidth = JsonGetInt(obj, "ListWidth");
    read.m_multiLine = JsonGetInt(obj, "MultiLine");
    read.m_labelViewMode = JsonGetInt(obj, "LabelViewMode");
    read.m_format = JsonGetInt(obj, "Format");
    read.m_refItem = JsonGetText(obj, "RefItem");
    read.m_refOptionItem = JsonGetInt(obj, "RefOptionItem");
    read.m_defaultStr = JsonGetText(obj, "DefaultStr");
    read.m_isCgiSelect = JsonGetInt(obj, "IsCgiSelect");
    read.m_isCgiListView = JsonGetInt(obj, "IsCgiListView");
    read.m_isCgiItemView = JsonGetInt(obj, "IsCgiItemView");
    read.m_isHtmlListView = JsonGetInt(obj, "IsHtmlListView");
    read.m_isHtmlCardView = JsonGetInt(obj, "IsHtmlCardView");
    read.m_previewItem = JsonGetInt(obj, "PreviewItem");
    read.m_htmlLinkName = JsonGetText(obj, "HtmlLinkName");
    read.m_previewDir = JsonGetText(obj, "PreviewDir");
    read.m_options = JsonGetUInt(obj, "Options");
    read.m_enterMode = JsonGetInt(obj, "EnterMode");
    read.m_cgiLinkItem = JsonGetInt(obj, "CgiLinkItem");
    read.m_checkText = JsonGetText(obj, "CheckText");
    read.m_valueLines = JsonGetInt(obj, "ValueLines");
    JsonToStringArray(JsonMember(obj, "OptionArray"), read.m_optionArray);
    // A record read from JSON has no cache of referenced card data.
    *this = std::move(read);
}
