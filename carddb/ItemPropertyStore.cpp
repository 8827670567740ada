// The stored forms of an item's settings: the archive form of the settings file and the JSON
// form.
#include "File.h"
#include "ItemProperty.h"
#include "JsonPersistence.h"
#include "SettingsArchive.h"

namespace {

// The version number written first by Serialize and read back there as v; the loader reads each
// later group of fields only when v is past that group's threshold, and this value is past all of
// them, so a stored record carries every field.
constexpr LONG kVersion = 700;

// A colour the settings do not name keeps the item's default: read as 0 it would paint the value
// and the list black under black text.
void ReadColor(const JsonNode& obj, const char* key, COLORREF& color) {
    if (obj.HasMember(key)) color = JsonGetUInt(obj, key);
}

}  // namespace

// Archive fields have no names, so loading depends on reading them in exactly the order they are
// stored. A new field goes at the end of the storing list, and on loading it goes under a new
// version threshold ahead of the option array.
void CItemProperty::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << kVersion;
        WriteIntField(ar, m_isProperty);
        WriteRect(ar, m_rect);
        WriteRect(ar, m_labelRect);
        WriteIntField(ar, m_ime);
        WriteIntField(ar, m_type);
        WriteIntField(ar, m_align);
        WriteIntField(ar, m_isFont);
        // The font is stored only when its flag is set, and the loader reads the flag back before
        // deciding whether a font follows, so the flag must always come first.
        if (m_isFont) WriteFontDescription(ar, m_font);
        ar << static_cast<DWORD>(m_textColor) << static_cast<DWORD>(m_backColor);
        WriteIntField(ar, m_isItemFont);
        if (m_isItemFont) WriteFontDescription(ar, m_itemFont);
        ar << static_cast<DWORD>(m_itemTextColor) << static_cast<DWORD>(m_itemBackColor);
        WriteIntField(ar, m_isView);
        ar << m_calcString;
        WriteIntField(ar, m_isListWidth);
        WriteIntField(ar, m_listWidth);
        WriteIntField(ar, m_multiLine);
        WriteIntField(ar, m_labelViewMode);
        WriteIntField(ar, m_format);
        // The reserved rectangles, texts and integers are stored only to keep the layout. The
        // loader reads them in the same order, so each array must be the same size when storing
        // and loading.
        WriteRect(ar, m_reservedRect[0]);
        WriteRect(ar, m_reservedRect[1]);
        ar << m_refItem;
        WriteIntField(ar, m_refOptionItem);
        ar << m_defaultStr;
        WriteIntField(ar, m_isCgiSelect);
        WriteIntField(ar, m_isCgiListView);
        WriteIntField(ar, m_isCgiItemView);
        WriteIntField(ar, m_isHtmlListView);
        WriteIntField(ar, m_isHtmlCardView);
        WriteIntField(ar, m_previewItem);
        ar << m_htmlLinkName << m_previewDir;
        for (const CString& s : m_reservedText) ar << s;
        ar << static_cast<DWORD>(m_options);
        WriteIntField(ar, m_enterMode);
        WriteIntField(ar, m_cgiLinkItem);
        WriteIntField(ar, m_valueLines);
        for (int v : m_reservedInt) WriteIntField(ar, v);
        ar << m_checkText;
        // The option array closes every version's record and is read back regardless of v, so it
        // must stay last.
        m_optionArray.Serialize(ar);
    } else {
        // Example: for v = 500, the groups past 419, 460 and 470 are read, but those past 519,
        // 529, 629 and 699 are not. The option array follows at once. Fields that are not read
        // keep the values this object already had.
        const LONG v = ReadLong(ar);
        ReadIntField(ar, m_isProperty);
        ReadRect(ar, m_rect);
        ReadRect(ar, m_labelRect);
        ReadIntField(ar, m_ime);
        ReadIntField(ar, m_type);
        ReadIntField(ar, m_align);
        ReadIntField(ar, m_isFont);
        if (m_isFont) ReadFontDescription(ar, m_font);
        ReadColorField(ar, m_textColor);
        ReadColorField(ar, m_backColor);
        ReadIntField(ar, m_isItemFont);
        if (m_isItemFont) ReadFontDescription(ar, m_itemFont);
        ReadColorField(ar, m_itemTextColor);
        ReadColorField(ar, m_itemBackColor);
        ReadIntField(ar, m_isView);
        ar >> m_calcString;
        ReadIntField(ar, m_isListWidth);
        ReadIntField(ar, m_listWidth);
        ReadIntField(ar, m_multiLine);
        if (v > 419) {
            ReadIntField(ar, m_labelViewMode);
            ReadIntField(ar, m_format);
            ReadRect(ar, m_reservedRect[0]);
            ReadRect(ar, m_reservedRect[1]);
            ar >> m_refItem;
            ReadIntField(ar, m_refOptionItem);
            // The linked-item fields are still read for versions 420 to 569 so that the archive
            // moves past them, and only then are they cleared.
            if (v < 570) {
                // Linked items of older files named their key differently: they start unset.
                m_refItem.Empty();
                m_refOptionItem = -1;
            }
        }
        if (v > 460) {
            ar >> m_defaultStr;
            ReadIntField(ar, m_isCgiSelect);
            ReadIntField(ar, m_isCgiListView);
        }
        if (v > 470) ReadIntField(ar, m_isCgiItemView);
        if (v > 519) {
            ReadIntField(ar, m_isHtmlListView);
            ReadIntField(ar, m_isHtmlCardView);
        }
        if (v > 529) ReadIntField(ar, m_previewItem);
        if (v > 629) {
            ar >> m_htmlLinkName >> m_previewDir;
            for (CString& s : m_reservedText) ar >> s;
            // The options flags are read as a LONG and kept as their DWORD bits.
            m_options = static_cast<DWORD>(ReadLong(ar));
            ReadIntField(ar, m_enterMode);
            ReadIntField(ar, m_cgiLinkItem);
            ReadIntField(ar, m_valueLines);
            for (int& r : m_reservedInt) ReadIntField(ar, r);
        }
        if (v > 699) ar >> m_checkText;
        m_optionArray.Serialize(ar);
    }
    // The archive's file path becomes the base that GetResolvedReferencePath resolves the
    // referenced card file against. An archive with no file leaves the earlier path in place.
    if (ar.GetFile()) m_propertyFilePath = ar.GetFile()->GetFilePath();
}

// Writes one JSON object keyed by member names. The reserved rectangles, texts and integers are
// left out, so a record that passes through JSON gets its defaults for them.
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
    // A label font stored under this key is preferred by FromJson, and "Font" is only its
    // fallback.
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
    // The options and colours are written as unsigned values, which FromJson reads back through
    // JsonGetUInt.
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
    // Each font is read only when its flag is set, so a "Font" member next to IsFont 0 does not
    // change the value font.
    if (read.m_isFont) JsonToFont(JsonMember(obj, "Font"), read.m_font);
    if (read.m_isItemFont) {
        const JsonNode own = JsonMember(obj, "ItemFont");
        // Example: IsFont 0, IsItemFont 1 and no "ItemFont" member means the label font comes from
        // "Font", where WriteJson puts the label font when only that one is set.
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
    // Every field is read into the local copy before anything is assigned. This object therefore
    // changes only in the single move that follows.
    JsonToStringArray(JsonMember(obj, "OptionArray"), read.m_optionArray);
    // A record read from JSON has no cache of referenced card data.
    *this = std::move(read);
}
