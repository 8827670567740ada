#pragma once
// CSS selectors: a simple selector (element, class or id, pseudo-class), a descendant chain of
// simple selectors ("div p.note") and a selector group of chains ("h1,h2 em").
#include "CString.h"
#include "Collections.h"
#include "WinTypes.h"

class CStyleSelector {
public:
    // "a.b#c" is cut at '.' (class "b#c"); "#top" is the id top; ":hover" follows the name.
    void ParseText(LPCTSTR text);
    // Element, then '#' (id) or '.' (class) with the name when there is one, then ':' and the
    // pseudo-class when there is one.
    CString ToText() const;
    // A null text leaves that part unchanged; the flag is always set.
    void Set(LPCTSTR element, LPCTSTR name, LPCTSTR pseudoClass, BOOL isId);
    void Assign(const CStyleSelector& other) { *this = other; }
    BOOL IsEmpty() const {
        return m_element.IsEmpty() && m_name.IsEmpty() && m_pseudoClass.IsEmpty();
    }

    const CString& GetElement() const { return m_element; }
    const CString& GetName() const { return m_name; }
    const CString& GetPseudoClass() const { return m_pseudoClass; }
    BOOL IsId() const { return m_isId; }

private:
    CString m_element;
    CString m_name;
    BOOL m_isId = FALSE;
    CString m_pseudoClass;
};

// A descendant chain.
class CStyleSelectorArray : public CArray<CStyleSelector> {
public:
    // Splits at every blank; every piece, empty ones included, is a simple selector.
    void ParseText(LPCTSTR text);
    // The selectors' texts each followed by a blank, trailing blanks removed.
    CString ToText() const;
    void Assign(const CStyleSelectorArray& other) { Copy(other); }
    CStyleSelector GetCopyAt(int index) const { return GetAt(index); }
};

// A selector group.
class CStyleName : public CArray<CStyleSelectorArray> {
public:
    // Splits at every ','; each piece is a chain. An empty text gives no chain.
    void ParseText(LPCTSTR text);
    // The chains' texts each followed by ',', trailing commas removed.
    CString ToText() const;
    CStyleSelectorArray GetCopyAt(int index) const { return GetAt(index); }
};
