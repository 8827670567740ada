#pragma once
// CHXMLDocument: the forgiving XML tree of one text, whose first child is the root element.
#include "HxmlElement.h"
#include "HxmlNode.h"

class CHXMLDocument : public CHXMLNode {
public:
    CHXMLDocument() : CHXMLNode(CString(), CString()) {}

    int GetNodeType() const override { return HXML_DOCUMENT; }
    // A new empty document.
    CHXMLNode* CloneNode() const override { return new CHXMLDocument; }

    // The first child when it is an element, else null.
    CHXMLElement* GetDocumentElement() const;

    // Builds the tree of a whole text in code page 932 and returns 1. An XML declaration is
    // read for its encoding and skipped: text declared UTF-8 or EUC-JP is converted, other
    // declared names are taken as they are; undeclared, well-formed UTF-8 is converted, then
    // text detected as EUC-JP. A text that is empty or does not then begin with "<" gives no
    // root. Loading again appends a second root, which GetDocumentElement never returns.
    int LoadFromText(const CString& text);
    // The declaration (when asked for) and the root element's markup, in code page 932.
    CString SaveToText(BOOL declaration) const;
};
