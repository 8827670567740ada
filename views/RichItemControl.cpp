/*
 * Supplies the default rich item control, an edit control standing in for both kinds, and the
 * process-wide factory slot. GetRichItemFactory returns the installed factory or, when none is
 * set, the default one; SetRichItemFactory swaps it and returns the previous one, so passing null
 * brings the default back.
 */
#include "RichItemControl.h"

#include "Edit.h"

namespace {

// Shows the value as read-only plain text; keeps the page and the image path it is given.
class CPlainRichControl : public CEdit, public IRichItemControl {
public:
    explicit CPlainRichControl(Kind kind) : m_kind(kind) {}
    Kind GetKind() const override { return m_kind; }
    CWnd* GetWnd() override { return this; }
    BOOL CreateControl(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID) override {
        // Without ES_AUTOHSCROLL a multi-line edit wraps its lines at the control's width;
        // read-only keeps the shown value from being changed.
        const DWORD style = (dwStyle & ~DWORD{ES_AUTOHSCROLL}) | ES_MULTILINE | ES_READONLY |
                            ES_AUTOVSCROLL | WS_VSCROLL;
        return CEdit::Create(style, rect, pParent, nID);
    }
    void SetValueText(const CString& text) override {
        // Before CreateControl has made the window, the text is dropped.
        if (m_hWnd) SetWindowText(text);
    }
    void SetDocumentPath(const CString& path) override { m_path = path; }
    void SetContent(const CString& page, BOOL) override { m_page = page; }
    BOOL IsLoadPending() const override { return FALSE; }
    BOOL GetBodyInnerHtml(CString&) override { return FALSE; }
    BOOL ContainsFocus() const override { return GetFocus() == this; }
    BOOL IsUserEdited() const override { return FALSE; }
    // Read-only text: it copies and selects; the editing commands have nothing to change.
    void RunEditorCommand(EditorCommand command) override {
        // Only copy and select-all have an effect here.
        if (command == kCopy) Copy();
        if (command == kSelectAll) SetSel(0, -1);
    }
    void ReplaceSelectionText(const CString&) override {}
    void ShowFindDialog() override {}
    void DoubleClickAction(const CString&) override {}
    void ShowContextMenu(int, int, const CString&) override {}
    // The image path and the document path share m_path: whichever is set last stays.
    void SetImagePath(const CString& path) override { m_path = path; }
    void Reload() override {}

private:
    Kind m_kind;
    CString m_path;
    CString m_page;
};

class CPlainRichFactory : public IRichItemFactory {
public:
    IRichItemControl* NewControl(IRichItemControl::Kind kind) override {
        return NewPlainRichControl(kind);
    }
};

CPlainRichFactory g_defaultFactory;
IRichItemFactory* g_factory = nullptr;

}  // namespace

IRichItemControl* NewPlainRichControl(IRichItemControl::Kind kind) { return new CPlainRichControl(kind); }

IRichItemFactory& GetRichItemFactory() { return g_factory ? *g_factory : g_defaultFactory; }

IRichItemFactory* SetRichItemFactory(IRichItemFactory* factory) {
    IRichItemFactory* before = g_factory;
    g_factory = factory;
    return before;
}

// Non-null only when the window object itself also derives from IRichItemControl; a null window
// gives null.
IRichItemControl* RichItemControlOf(CWnd* pWnd) { return dynamic_cast<IRichItemControl*>(pWnd); }
