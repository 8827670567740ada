#pragma once
// The controls of HTML items and image previews, as the card form uses them: an HTML editor
// (document path, page, pending load, the body's inner HTML, focus, user edits) and an image
// tile (image path, reload). A factory installed at start-up makes them; the default one makes
// a read-only control that shows the item's value as plain text and never reports an edit.
#include "CString.h"
#include "WinTypes.h"

class CWnd;
struct RECT;

class IRichItemControl {
public:
    enum Kind { kHtml, kImage };
    virtual ~IRichItemControl() = default;
    virtual Kind GetKind() const = 0;
    // The control's window (the object itself).
    virtual CWnd* GetWnd() = 0;
    virtual BOOL CreateControl(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID) = 0;

    // The item's value as shown on the card, for a control that shows it as text.
    virtual void SetValueText(const CString& text) = 0;

    // HTML editor.
    virtual void SetDocumentPath(const CString& path) = 0;
    // Ignored while a load is pending.
    virtual void SetContent(const CString& page, BOOL editable) = 0;
    virtual BOOL IsLoadPending() const = 0;
    // A load still pending whose page the user already typed into: waits for it to end, so that
    // what was typed can be read. FALSE when no such input was given or the load did not end.
    virtual BOOL FinishLoadTypedInto() { return FALSE; }
    // The inner HTML of the body element; FALSE when the page has none.
    virtual BOOL GetBodyInnerHtml(CString& html) = 0;
    virtual BOOL ContainsFocus() const = 0;
    // The user changed the content since it was last set.
    virtual BOOL IsUserEdited() const = 0;
    // The editor's own commands, as the card form's edit commands reach it.
    enum EditorCommand { kCut, kCopy, kPaste, kDelete, kSelectAll, kUndo, kRedo };
    virtual void RunEditorCommand(EditorCommand command) = 0;
    // The editor's selection replaced by a text (a line break as a bare LF).
    virtual void ReplaceSelectionText(const CString& text) = 0;
    // The editor's own find dialog.
    virtual void ShowFindDialog() = 0;
    // A double click on the item in the form, and the editor's context menu at a point of the
    // screen; the document's path resolves the item's links and images.
    virtual void DoubleClickAction(const CString& documentPath) = 0;
    virtual void ShowContextMenu(int screenX, int screenY, const CString& documentPath) = 0;

    // Image tile.
    virtual void SetImagePath(const CString& path) = 0;
    virtual void Reload() = 0;
};

class IRichItemFactory {
public:
    virtual ~IRichItemFactory() = default;
    // A new control object (its window not yet made); the card form owns and deletes it.
    virtual IRichItemControl* NewControl(IRichItemControl::Kind kind) = 0;
};

IRichItemFactory& GetRichItemFactory();
// The default's control: the value as read-only text.
IRichItemControl* NewPlainRichControl(IRichItemControl::Kind kind);
// Installs a factory (null: the default); returns the one before.
IRichItemFactory* SetRichItemFactory(IRichItemFactory* factory);
// The control behind a card form window, or null.
IRichItemControl* RichItemControlOf(CWnd* pWnd);
