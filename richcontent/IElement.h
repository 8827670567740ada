#pragma once
// One element of the edited page, as a handle into the page with its tag and attributes as
// they were when it was taken. Reading a tag or an attribute answers from that copy; changes and
// the inner and outer HTML go to the page.
#include <utility>
#include <vector>

#include "CString.h"

class CHtmlCtrl;

class CIElement {
public:
    using Attributes = std::vector<std::pair<CString, CString>>;
    CIElement(CHtmlCtrl* ctrl, int handle, const CString& tagName, Attributes attributes)
        : m_ctrl(ctrl), m_handle(handle), m_tagName(tagName), m_attributes(std::move(attributes)) {}

    int GetHandle() const { return m_handle; }
    // Lower case.
    const CString& GetTagName() const { return m_tagName; }
    // "" when the element has none.
    CString GetAttribute(LPCTSTR name) const;
    void SetAttribute(LPCTSTR name, LPCTSTR value);
    void RemoveAttribute(LPCTSTR name);
    CString GetInnerHtml() const;
    CString GetOuterHtml() const;
    void SetInnerHtml(const CString& html);
    void SetOuterHtml(const CString& html);
    // Sets each attribute of the text's first tag; attributes the tag does not name stay.
    void SetAttributesFromTag(LPCTSTR tagText);
    // Keeps the direct children whose tag is 'name' (every child for null) and returns the
    // number of all direct children.
    int CollectChildren(LPCTSTR name);
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    const CIElement& GetChild(int index) const { return m_children[static_cast<std::size_t>(index)]; }

private:
    CString Ask(const char* op, const CString& a = CString(), const CString& b = CString()) const;
    CHtmlCtrl* m_ctrl;
    int m_handle;
    CString m_tagName;
    Attributes m_attributes;
    std::vector<CIElement> m_children;
};
