#pragma once
// What the HTML edit commands need of the HTML item editor: the elements around the selection
// by handle, the selection, the engine's commands and the table operations. The editor control
// answers them over the page (CHtmlCtrlEditTarget); tests give a fake.
#include <vector>

#include "CString.h"
#include "WinTypes.h"

class CHtmlElement;
class CWnd;

struct HtmlElementInfo {
    int handle = -1;
    CString tag;  // lower case
    CString href, name;
};

class IHtmlEditTarget {
public:
    virtual ~IHtmlEditTarget() = default;
    // The innermost element of the selection first, then each one above it.
    virtual std::vector<HtmlElementInfo> SelectionChain() = 0;
    // The nearest element of the selection with that tag (the innermost for null).
    virtual bool FindElement(LPCTSTR name, HtmlElementInfo& found) = 0;
    // The first direct child of an element with that tag.
    virtual bool FindChild(int handle, LPCTSTR name, HtmlElementInfo& found) = 0;
    virtual CString GetOuterHtml(int handle) = 0;
    virtual void SetOuterHtml(int handle, const CString& html) = 0;
    // Removes every attribute of 'before' from the element, then sets every one of 'after'.
    virtual void ReplaceAttributes(int handle, const CHtmlElement& before, const CHtmlElement& after) = 0;
    // The element's inline style text (empty removes it).
    virtual void SetInlineStyle(int handle, const CString& css) = 0;

    virtual CString GetSelectionText() = 0;
    virtual CString GetSelectionHtml() = 0;
    virtual CString GetSelectedControlsHtml() = 0;
    virtual void SetSelectedControlsHtml(const CString& html) = 0;
    virtual void PasteHtml(const CString& html) = 0;
    virtual void WrapSelection(const CString& startTag) = 0;
    virtual void ToggleTag(LPCTSTR name) = 0;
    virtual void ExecCommand(int command) = 0;
    virtual void ExecWithLong(int command, long value) = 0;
    // A command of the editor's own command table; FALSE when it has none of that id.
    virtual BOOL RunEditorCommand(UINT nID) = 0;
    // The table operations by their command ids (ID_HTML_ROW_INSERT_ABOVE to ID_HTML_COLUMN_INSERT_RIGHT).
    virtual void RunTableOperation(UINT nID) = 0;
    virtual void SetTableCaption(const CString& text) = 0;
    virtual void MakeImageSourcesRelative() = 0;
    virtual void FocusBrowser() = 0;
    // The editor's window (menus and dialogs stand over it).
    virtual CWnd* GetWindow() = 0;
};
