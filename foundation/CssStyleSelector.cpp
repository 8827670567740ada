/*
 * Parses selector text into three levels and writes it back. CStyleName cuts a group at commas
 * into chains, CStyleSelectorArray cuts a chain at blanks into simple selectors, and
 * CStyleSelector cuts element, class or id name, and pseudo-class. ToText joins each level with
 * the same separator, so empty pieces survive a round trip.
 */
#include "CssStyleSelector.h"

#include <vector>

namespace {

// The pieces of a text between separators, empty pieces included.
std::vector<CString> SplitAll(const CString& text, char separator) {
    std::vector<CString> pieces;
    int start = 0;
    for (;;) {
        const int at = text.Find(separator, start);
        if (at < 0) {
            pieces.push_back(text.Mid(start));
            return pieces;
        }
        pieces.push_back(text.Mid(start, at - start));
        start = at + 1;
    }
}

}  // namespace

void CStyleSelector::ParseText(LPCTSTR text) {
    CString t(text ? text : "");
    t.Trim();
    // Every field is reset, so parsing again keeps nothing from the previous text.
    m_element.Empty();
    m_name.Empty();
    m_pseudoClass.Empty();
    m_isId = FALSE;
    // "#top" finds no '.', so the '#' is used: the element is "", the name "top" and the id flag
    // is set.
    int separator = t.Find('.');
    if (separator < 0) {
        separator = t.Find('#');
        if (separator >= 0) m_isId = TRUE;
    }
    if (separator >= 0) {
        m_element = t.Left(separator);
        const CString rest = t.Mid(separator + 1);
        // The colon is looked for only after the separator. In "a:hover.x" the element is
        // "a:hover" and the name "x".
        const int colon = rest.Find(':');
        if (colon < 0) {
            m_name = rest;
        } else {
            m_name = rest.Left(colon);
            m_pseudoClass = rest.Mid(colon + 1);
        }
        return;
    }
    const int colon = t.Find(':');
    if (colon < 0) {
        m_element = t;
    } else {
        m_element = t.Left(colon);
        m_pseudoClass = t.Mid(colon + 1);
    }
}

CString CStyleSelector::ToText() const {
    CString text = m_element;
    // An empty name writes no '.' or '#', so "p." reads back as "p".
    if (!m_name.IsEmpty()) text += (m_isId ? "#" : ".") + m_name;
    if (!m_pseudoClass.IsEmpty()) text += ":" + m_pseudoClass;
    return text;
}

void CStyleSelector::Set(LPCTSTR element, LPCTSTR name, LPCTSTR pseudoClass, BOOL isId) {
    if (element) m_element = element;
    if (name) m_name = name;
    if (pseudoClass) m_pseudoClass = pseudoClass;
    m_isId = isId;
}

void CStyleSelectorArray::ParseText(LPCTSTR text) {
    RemoveAll();
    // Each blank splits, so "div  p" gives three selectors with an empty one in the middle. ToText
    // writes that back as "div  p".
    for (const CString& piece : SplitAll(CString(text ? text : ""), ' ')) {
        CStyleSelector selector;
        selector.ParseText(piece);
        Add(selector);
    }
}

CString CStyleSelectorArray::ToText() const {
    CString text;
    for (const CStyleSelector& s : *this) text += s.ToText() + " ";
    text.TrimRight(' ');
    return text;
}

void CStyleName::ParseText(LPCTSTR text) {
    RemoveAll();
    const CString t(text ? text : "");
    // Only a wholly empty text gives no chain; a text of blanks gives one chain of empty
    // selectors.
    if (t.IsEmpty()) return;
    for (const CString& piece : SplitAll(t, ',')) {
        CStyleSelectorArray chain;
        chain.ParseText(piece);
        Add(chain);
    }
}

CString CStyleName::ToText() const {
    CString text;
    for (const CStyleSelectorArray& chain : *this) text += chain.ToText() + ",";
    text.TrimRight(',');
    return text;
}
