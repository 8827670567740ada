#pragma once
// The nodes of a small, forgiving XML tree (the web file service's replies are read with it):
// the abstract node, the node list, and the value nodes (text, CDATA section, comment) and the
// attribute. Elements and the document are in HxmlElement.h and HxmlDocument.h. Texts are code
// page 932; nothing is decoded or escaped.
#include <vector>

#include "CString.h"
#include "WinTypes.h"

class CHXMLNode;
class CHXMLElement;
class CHXMLEndTagIndex;

// A list of node pointers. A node's own child list is emptied by the node, which deletes the
// children; any other list (a search result) owns nothing.
class CHXMLNodeList {
public:
    CHXMLNodeList() = default;
    CHXMLNodeList(const CHXMLNodeList&) = delete;
    CHXMLNodeList& operator=(const CHXMLNodeList&) = delete;

    int GetCount() const { return static_cast<int>(m_nodes.size()); }
    BOOL IsEmpty() const { return m_nodes.empty(); }
    // The node at a zero-based index; null past the end.
    CHXMLNode* GetAt(int index) const;
    void AddTail(CHXMLNode* node) { m_nodes.push_back(node); }
    // Takes the node out of the list (the node is not deleted); FALSE when it is not there.
    BOOL Remove(CHXMLNode* node);
    void RemoveAll() { m_nodes.clear(); }
    std::vector<CHXMLNode*>::const_iterator begin() const { return m_nodes.begin(); }
    std::vector<CHXMLNode*>::const_iterator end() const { return m_nodes.end(); }

    // Parses markup into nodes, appended to the parent (which must own this list) or, without a
    // parent, to this list. Returns 1, or 0 when an unterminated comment or CDATA section stopped
    // the parse (the rest is dropped).
    int ParseInto(const CString& text, CHXMLElement* parent);

private:
    friend class CHXMLElement;
    // base: where the text starts in the text the index was made of.
    int ParseInto(const CString& text, CHXMLElement* parent, int depth,
                  const CHXMLEndTagIndex& index, int base);

    std::vector<CHXMLNode*> m_nodes;
};

enum HxmlNodeType : int {
    HXML_ELEMENT = 1,
    HXML_ATTRIBUTE = 2,
    HXML_TEXT = 3,
    HXML_CDATA_SECTION = 4,
    HXML_COMMENT = 8,
    HXML_DOCUMENT = 9,
};

class CHXMLNode {
public:
    virtual ~CHXMLNode();
    CHXMLNode& operator=(const CHXMLNode&) = delete;

    virtual int GetNodeType() const = 0;
    virtual void SetNodeName(const CString& name) { m_name = name; }
    virtual CString GetNodeName() const { return m_name; }
    virtual CString GetNodeValue() const { return m_value; }
    virtual BOOL HasChildNodes() const { return !m_children.IsEmpty(); }
    virtual void SetNodeValue(const CString& value) { m_value = value; }
    // The node's text: its value; an element's is the text of all its children.
    virtual CString GetText() const { return m_value; }
    // A new node that the caller owns.
    virtual CHXMLNode* CloneNode() const = 0;
    // The node's markup.
    virtual CString GetXml() const { return CString(); }

    // Appends a node (taken out of the list it stood in before) and links it after the last
    // child; returns it. A node cannot be appended to itself or below itself: null.
    CHXMLNode* AppendChild(CHXMLNode* node);

    CHXMLNodeList* GetChildNodes() { return &m_children; }
    const CHXMLNodeList* GetChildNodes() const { return &m_children; }
    CHXMLNode* GetParentNode() const { return m_parent; }
    CHXMLNode* GetPreviousSibling() const { return m_previous; }
    CHXMLNode* GetNextSibling() const { return m_next; }
    // Byte offset in the parsed text where the node began; -1 for nodes not made by the parser.
    int GetSourceOffset() const { return m_offset; }

protected:
    CHXMLNode(const CString& name, const CString& value, int offset = -1)
        : m_name(name), m_value(value), m_offset(offset) {}
    // A copy has the name, the value and the offset, and no children or links.
    CHXMLNode(const CHXMLNode& other) : CHXMLNode(other.m_name, other.m_value, other.m_offset) {}
    // Deletes every child.
    void DeleteChildren();

    CHXMLNodeList m_children;
    CHXMLNode* m_previous = nullptr;
    CHXMLNode* m_next = nullptr;
    CHXMLNode* m_parent = nullptr;
    CString m_name;
    CString m_value;
    int m_offset = -1;

private:
    friend class CHXMLNodeList;
    void Detach();

    CHXMLNode* m_owner = nullptr;  // the node whose child list holds this one
};

// The nodes that carry only a value.
class CHXMLCharacterData : public CHXMLNode {
protected:
    using CHXMLNode::CHXMLNode;
};

class CHXMLTextNode : public CHXMLCharacterData {
public:
    explicit CHXMLTextNode(const CString& value, int offset = -1)
        : CHXMLCharacterData("#text", value, offset) {}
    int GetNodeType() const override { return HXML_TEXT; }
    CHXMLNode* CloneNode() const override { return new CHXMLTextNode(m_value); }
    CString GetXml() const override { return m_value; }

protected:
    CHXMLTextNode(const CString& name, const CString& value, int offset)
        : CHXMLCharacterData(name, value, offset) {}
};

class CHXMLCDATASection : public CHXMLTextNode {
public:
    explicit CHXMLCDATASection(const CString& value, int offset = -1)
        : CHXMLTextNode("#cdata-section", value, offset) {}
    int GetNodeType() const override { return HXML_CDATA_SECTION; }
    CHXMLNode* CloneNode() const override { return new CHXMLCDATASection(m_value); }
    CString GetXml() const override { return "<![CDATA[" + m_value + "]]>"; }
};

class CHXMLComment : public CHXMLCharacterData {
public:
    explicit CHXMLComment(const CString& value, int offset = -1)
        : CHXMLCharacterData("#comment", value, offset) {}
    int GetNodeType() const override { return HXML_COMMENT; }
    CString GetText() const override { return CString(); }
    CHXMLNode* CloneNode() const override { return new CHXMLComment(m_value); }
    CString GetXml() const override { return "<!--" + m_value + "-->"; }
};

// An attribute: its value is held without the quotes it was read with.
class CHXMLAttribute : public CHXMLNode {
public:
    CHXMLAttribute() : CHXMLNode(CString(), CString()) {}
    CHXMLAttribute(const CString& name, const CString& value) : CHXMLNode(name, value) {}
    CHXMLAttribute(const CHXMLAttribute& other) : CHXMLNode(other) {}
    CHXMLAttribute& operator=(const CHXMLAttribute& other);

    int GetNodeType() const override { return HXML_ATTRIBUTE; }
    CHXMLNode* CloneNode() const override { return new CHXMLAttribute(m_name, m_value); }
    // The name, and for a value an equals sign and the value in double quotes.
    CString GetXml() const override;
    BOOL IsEmpty() const { return m_name.IsEmpty() && m_value.IsEmpty(); }
};
