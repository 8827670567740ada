/*
 * Implements CIElement. Reads answer from the attribute copy taken with the handle. Each change
 * goes to the page through the control's ElementOperation and is then mirrored in that copy, so
 * later reads agree. Attribute names match without regard to case, and children are fetched from
 * the control and filtered by tag.
 */
#include "IElement.h"

#include "HtmlCtrl.h"
#include "HtmlElement.h"

namespace {

CString LowerCased(CString text) {
    text.MakeLower();
    return text;
}

}  // namespace

CString CIElement::GetAttribute(LPCTSTR name) const {
    const CString wanted = LowerCased(name);
    // A linear search, where the first name that matches wins.
    for (const auto& [n, v] : m_attributes)
        if (LowerCased(n) == wanted) return v;
    return CString();
}

CString CIElement::Ask(const char* op, const CString& a, const CString& b) const {
    CString result;
    // Without a control the operation is skipped and the result is empty.
    if (m_ctrl) m_ctrl->ElementOperation(m_handle, op, a, b, result);
    return result;
}

void CIElement::SetAttribute(LPCTSTR name, LPCTSTR value) {
    // The page is told first; the copy is updated even when there is no control. A name not yet
    // present is appended in the spelling given.
    Ask("setAttribute", name, value);
    const CString wanted = LowerCased(name);
    for (auto& [n, v] : m_attributes) {
        if (LowerCased(n) == wanted) {
            v = value;
            return;
        }
    }
    m_attributes.emplace_back(name, value);
}

void CIElement::RemoveAttribute(LPCTSTR name) {
    Ask("removeAttribute", name);
    const CString wanted = LowerCased(name);
    // Only the first matching entry of the copy is removed.
    for (auto it = m_attributes.begin(); it != m_attributes.end(); ++it) {
        if (LowerCased(it->first) == wanted) {
            m_attributes.erase(it);
            return;
        }
    }
}

CString CIElement::GetInnerHtml() const { return Ask("innerHTML"); }
CString CIElement::GetOuterHtml() const { return Ask("outerHTML"); }
void CIElement::SetInnerHtml(const CString& html) { Ask("setInnerHTML", html); }
void CIElement::SetOuterHtml(const CString& html) { Ask("setOuterHTML", html); }

void CIElement::SetAttributesFromTag(LPCTSTR tagText) {
    CHtmlElement tag;
    tag.ConstructFromTag(tagText);
    const CArray<CHtmlAttribute>& attributes = tag.GetAttributes();
    // Each attribute goes through SetAttribute, so each one is a separate page operation.
    for (int i = 0; i < attributes.GetSize(); ++i)
        SetAttribute(attributes[i].GetName(), attributes[i].GetValue());
}

int CIElement::CollectChildren(LPCTSTR name) {
    std::vector<CIElement> all;
    // A missing control or a failed query returns 0 and leaves m_children as it was.
    if (!m_ctrl || !m_ctrl->ElementChildren(m_handle, all)) return 0;
    const CString wanted = name ? LowerCased(name) : CString();
    for (CIElement& child : all)
        if (!name || child.GetTagName() == wanted) m_children.push_back(child);
    // This counts all direct children, not only those kept.
    return static_cast<int>(all.size());
}
