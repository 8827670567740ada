/*
 * Adapts the HTML editor control to the edit-target interface by turning the control's elements
 * into integer handles. Each element a lookup returns is stored under its handle in m_elements
 * through Remember, and the handle-taking methods fetch it back with Element. For an unknown
 * handle they do nothing, return false or return empty text. So a handle can only be used after
 * SelectionChain, FindElement or FindChild has handed it out.
 */
#include "HtmlCtrlEditTarget.h"

#include "CommandIds.h"
#include "HtmlElement.h"

// Stores a copy of the element under its handle, replacing any element already kept there, and
// reports the handle together with the tag, href and name that the menu and the double click need.
HtmlElementInfo CHtmlCtrlEditTarget::Remember(const CIElement& element) {
    m_elements.insert_or_assign(element.GetHandle(), element);
    return {element.GetHandle(), element.GetTagName(), element.GetAttribute("href"),
            element.GetAttribute("name")};
}

// Returns null for a handle never handed out; the pointer points into the map, whose nodes do not
// move when later elements are inserted.
CIElement* CHtmlCtrlEditTarget::Element(int handle) {
    auto it = m_elements.find(handle);
    return it == m_elements.end() ? nullptr : &it->second;
}

std::vector<HtmlElementInfo> CHtmlCtrlEditTarget::SelectionChain() {
    std::vector<CIElement> chain;
    m_ctrl.CollectSelectionChain(chain);
    std::vector<HtmlElementInfo> list;
    list.reserve(chain.size());
    // Every element of the chain is remembered, so each handle in the returned list can be used
    // afterwards.
    for (const CIElement& element : chain) list.push_back(Remember(element));
    return list;
}

bool CHtmlCtrlEditTarget::FindElement(LPCTSTR name, HtmlElementInfo& found) {
    std::optional<CIElement> element = m_ctrl.FindSelectedElement(name);
    if (!element) return false;
    found = Remember(*element);
    return true;
}

bool CHtmlCtrlEditTarget::FindChild(int handle, LPCTSTR name, HtmlElementInfo& found) {
    CIElement* element = Element(handle);
    if (!element) return false;
    // The children are collected on a copy so the stored element stays as it was; only the first
    // matching child counts, and no match gives false.
    CIElement copy = *element;
    copy.CollectChildren(name);
    if (copy.GetChildCount() == 0) return false;
    found = Remember(copy.GetChild(0));
    return true;
}

CString CHtmlCtrlEditTarget::GetOuterHtml(int handle) {
    CIElement* element = Element(handle);
    return element ? element->GetOuterHtml() : CString();
}

void CHtmlCtrlEditTarget::SetOuterHtml(int handle, const CString& html) {
    if (CIElement* element = Element(handle)) element->SetOuterHtml(html);
}

void CHtmlCtrlEditTarget::ReplaceAttributes(int handle, const CHtmlElement& before,
                                            const CHtmlElement& after) {
    CIElement* element = Element(handle);
    if (!element) return;
    m_ctrl.RemoveAttributes(before, *element);
    // The tag came from the page's markup, where '&' and '"' are written as entities; the
    // attribute takes the text they stand for, so an edit never escapes a value twice.
    const CArray<CHtmlAttribute>& attributes = after.GetAttributes();
    for (int i = 0; i < attributes.GetSize(); ++i)
        element->SetAttribute(attributes[i].GetName(), DecodeAttributeText(attributes[i].GetValue()));
}

CString DecodeAttributeText(const CString& text) {
    // Text without '&' comes back unchanged. '&amp;' is replaced last so text escaped one extra
    // time keeps one level: '&amp;lt;' becomes '&lt;', not '<'.
    if (text.Find('&') < 0) return text;
    CString result = text;
    result.Replace("&quot;", "\"");
    result.Replace("&lt;", "<");
    result.Replace("&gt;", ">");
    result.Replace("&#39;", "'");
    result.Replace("&amp;", "&");
    return result;
}

void CHtmlCtrlEditTarget::SetInlineStyle(int handle, const CString& css) {
    CIElement* element = Element(handle);
    if (!element) return;
    // An empty style removes the attribute instead of leaving an empty style attribute on the
    // element.
    if (css.IsEmpty())
        element->RemoveAttribute("style");
    else
        element->SetAttribute("style", css);
}

void CHtmlCtrlEditTarget::RunTableOperation(UINT nID) {
    // Ids other than these ten are ignored.
    switch (nID) {
        case ID_HTML_ROW_INSERT_ABOVE: m_ctrl.InsertRowAbove(); break;
        case ID_HTML_ROW_INSERT_BELOW: m_ctrl.InsertRowBelow(); break;
        case ID_HTML_CELL_INSERT_LEFT: m_ctrl.InsertCellLeft(); break;
        case ID_HTML_CELL_INSERT_RIGHT: m_ctrl.InsertCellRight(); break;
        case ID_HTML_CELL_MERGE_RIGHT: m_ctrl.MergeCellRight(); break;
        case ID_HTML_ROW_DELETE: m_ctrl.DeleteRow(); break;
        case ID_HTML_CELL_DELETE: m_ctrl.DeleteCell(); break;
        case ID_HTML_COLUMN_DELETE: m_ctrl.DeleteColumn(); break;
        case ID_HTML_COLUMN_INSERT_LEFT: m_ctrl.InsertColumnLeft(); break;
        case ID_HTML_COLUMN_INSERT_RIGHT: m_ctrl.InsertColumnRight(); break;
        default: break;
    }
}
