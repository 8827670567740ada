#pragma once
// CHXMLElement: an element of the forgiving XML tree. The parser works with plain text searches,
// decodes no entities and never fails: what it cannot read as markup stays text or ends the
// element early. It recurses once per nesting level and stops at kMaxDepth levels, below which
// the content of an element stays one text node.
#include <memory>

#include "Collections.h"
#include "HxmlNode.h"

class CHXMLElement : public CHXMLNode {
public:
    static constexpr int kMaxDepth = 512;

    explicit CHXMLElement(const CString& name = CString(), int offset = -1)
        : CHXMLNode(name, CString(), offset) {}

    int GetNodeType() const override { return HXML_ELEMENT; }
    // Replaces the children by the markup of the text.
    void SetNodeValue(const CString& value) override;
    CString GetText() const override;
    // A deep copy.
    CHXMLNode* CloneNode() const override;
    // "<name attributes>children</name>", or " />" without children; without a name only the
    // children.
    CString GetXml() const override;

    // Parses the element's whole text, from its "<" through its end tag (or only its start tag).
    void Parse(const CString& text);
    // Appends the attributes of an attribute text.
    void ParseAttributes(const CString& text);

    // Every descendant element named exactly so (every one for null), in document order.
    std::unique_ptr<CHXMLNodeList> FindElementsByName(LPCTSTR name) const;
    // The value of the first attribute of exactly that name; "" when none.
    CString GetAttribute(LPCTSTR name) const;

    const CArray<CHXMLAttribute>& GetAttributes() const { return m_attributes; }
    int GetStartTagEnd() const { return m_startTagEnd; }
    BOOL IsSelfClosing() const { return m_selfClosing; }
    BOOL IsScriptTag() const { return m_scriptTag; }
    BOOL HasEndTag() const { return m_hasEndTag; }

private:
    friend class CHXMLNodeList;
    void Parse(const CString& text, int depth, const CHXMLEndTagIndex& index, int base);
    // Returns the position of the '>' that ends the start tag, or -1 when there is none.
    int ParseStartTag(const CString& text);

    int m_startTagEnd = 0;  // offset just behind the start tag's '>', the base of the children
    CArray<CHXMLAttribute> m_attributes;
    BOOL m_selfClosing = FALSE;
    BOOL m_scriptTag = FALSE;
    BOOL m_hasEndTag = TRUE;
    int m_depth = 0;
};
