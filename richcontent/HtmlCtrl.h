#pragma once
// The in-place HTML editor of HTML items over the browser engine. The engine runs on its own;
// the page script pushes a copy of the body at each input, after each command and at each
// marker, and the control answers the load state, the dirty state and the body from that copy.
// Before it reads the copy or runs a command after the user's input, it sends the page a marker
// behind that input and waits for the push that reports it. A wait runs in a local loop that
// holds back user input, up to a limit; a page that does not answer is not read.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CString.h"
#include "IElement.h"
#include "ITable.h"
#include "StandardIds.h"
#include "WebPage.h"
#include "Wnd.h"

class CHtmlElement;

class CHtmlCtrl : public CWnd, public IWebPageClient {
    DECLARE_DYNAMIC(CHtmlCtrl)
public:
    CHtmlCtrl();
    ~CHtmlCtrl() override;

    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, void* pContext = nullptr) override;
    // Replaces the static placeholder 'nID' of a dialog by the control.
    BOOL CreateFromStatic(UINT nID, CWnd* pParent);

    void SetDocumentPath(const CString& path) { m_documentPath = path; }
    const CString& GetDocumentPath() const { return m_documentPath; }
    // Shows a page (code page 932), in design mode when 'editable'. The load is asynchronous; a
    // page given while another is loading replaces it (the latest wins).
    void SetContent(const CString& html, BOOL editable);
    BOOL IsLoadPending() const { return m_loadPending; }
    // Waits for a pending load whose page has taken the user's input (keys wait for the load,
    // but a drop does not, nor keys the page let wait too long); FALSE when there was none or
    // the load did not end in time.
    BOOL FinishLoadTypedInto();
    // Input or a command since the load; a load keeps it.
    BOOL IsDirty() const { return m_dirty; }
    void SetDirty(BOOL dirty) { m_dirty = dirty; }
    // The user changed the body since the latest load: input or a command, and the body no
    // longer what the load gave. TRUE too when the page has not answered for the input it was
    // given, so that the caller's read reports it.
    BOOL IsUserEdited() const;
    // The body's inner HTML of the latest load after every input given to the page, as a card
    // value (one line, code page 932); FALSE while the load is pending or when the page did not
    // answer for that input.
    BOOL GetBodyInnerHtml(CString& html) const;

    // Editing commands by their command ids (the edit menu's and the HTML edit commands');
    // FALSE for an id that is none of them.
    BOOL RunCommand(UINT nID);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnEditClear() { RunCommand(ID_EDIT_CLEAR); }
    void OnEditCopy() { RunCommand(ID_EDIT_COPY); }
    void OnEditCut() { RunCommand(ID_EDIT_CUT); }
    void OnEditPaste() { RunCommand(ID_EDIT_PASTE); }
    void OnEditSelectAll() { RunCommand(ID_EDIT_SELECT_ALL); }
    void OnEditUndo() { RunCommand(ID_EDIT_UNDO); }
    void OnEditRedo() { RunCommand(ID_EDIT_REDO); }
    // An engine editing command by its number; the typed forms give it a value.
    BOOL ExecCommand(int command);
    BOOL ExecWithLong(int command, long value);
    BOOL ExecWithBool(int command, BOOL value);
    BOOL ExecWithString(int command, const CString& value);
    CString QueryCommandText(int command);
    // The block format at the selection: "標準" for none, p or div.
    CString GetBlockFormat();
    void PasteHtml(const CString& html);
    void CollapseSelection(int count);
    // The selection replaced by a plain text (no markup is read from it).
    void ReplaceSelectionText(const CString& text);
    void FocusBrowser();
    BOOL ContainsFocus() const;
    void ShowFindDialog();
    // An "app:" address the page asked for: the rest after the colon. Nothing by default.
    virtual void OnAppCmd(const CString& rest) {}

    // The selection: a text range's HTML and text, or for a selected control its outer HTML.
    CString GetSelectionHtml();
    // A text selection's HTML inside the inline elements it stands in, up to its block.
    CString GetSelectionHtmlInItsInlines();
    CString GetSelectionText();
    CString GetSelectedControlsHtml();
    void SetSelectedControlsHtml(const CString& html);
    void ReplaceFirstSelectedControl(const CString& html);
    // The nearest element of the selection with that tag (the innermost for null).
    std::optional<CIElement> FindSelectedElement(LPCTSTR name);
    std::optional<CIElement> GetSelectedElement() { return FindSelectedElement(nullptr); }
    // The innermost element of the selection and every element above it.
    void CollectSelectionChain(std::vector<CIElement>& list);
    // Wraps the selection in an element given by its start tag.
    void WrapSelection(const CString& startTag);
    // Removes the nearest enclosing element of that tag, keeping its content, or wraps the
    // selection in one.
    void ToggleTag(LPCTSTR name);
    void RemoveAttributes(const CHtmlElement& tag, CIElement& element);
    void SetAttributes(const CHtmlElement& tag, CIElement& element);
    // Local file links into links relative to the document path.
    void MakeUrlAttributeRelative(CIElement& element);
    void MakeUrlsRelativeAround(LPCTSTR name);
    void MakeImageSourcesRelative();
    // An element operation of the page by handle; its answer as text.
    bool ElementOperation(int handle, const char* op, const CString& a, const CString& b,
                          CString& result);
    bool ElementChildren(int handle, std::vector<CIElement>& children);

    // Table operations at the selection; each does nothing outside the element it needs.
    void InsertRowAbove();
    void InsertRowBelow();
    void InsertCellLeft();
    void InsertCellRight();
    void InsertColumnLeft();
    void InsertColumnRight();
    void DeleteRow();
    void DeleteCell();
    void DeleteColumn();
    void MergeCellRight();
    // The caption of the table at the selection, made when it has none.
    void SetTableCaption(const CString& html);

    // Enter, Escape and the arrows go to the editor, not to the dialog keys of the form.
    UINT OnGetDlgCode();

    // The generation of the latest load (tests).
    int GetGeneration() const { return m_generation; }

    // IWebPageClient
    void OnPagePush(int generation, const std::string& bodyHtml, int marker, bool loaded) override;
    void OnAppAddress(const std::string& rest) override;
    void OnPageInput() override { m_inputPending = true; }
    void OnPageMouse(MouseEvent event, int x, int y, unsigned flags) override;
    void OnPageUndoKey(bool redo) override { ExecCommand(redo ? 29 : 43); }

    // Runs a script in the page script's world and waits for its answer (JSON text); false
    // before the first load, while a load is pending, or when the page did not answer in time.
    bool RoundTrip(const std::string& script, std::string* result = nullptr);

private:
    // Runs one engine command by its name in the page.
    bool ExecInPage(const char* name, const std::string& value = {}, bool withValue = false);
    // The font chooser over the selection's font; its face, size and colour applied to it.
    bool ChooseFont();
    // The selection's kind ("text", "control" or ""), HTML and text.
    bool ReadSelection(std::string& kind, CString& html, CString& text);
    bool ReadElements(const std::string& script, std::vector<CIElement>& list);
    // The table at the selection (rows, the selection's row and cell); false without one.
    bool ReadTable(std::vector<CITableRow>& rows, int& row, int& cell);
    void ApplyTableChanges(const std::vector<TableChange>& changes);
    // Waits until the page has pushed its body after all the input it was given; false when it
    // did not answer in time (then later calls do not wait again until it answers).
    bool CatchUp() const;

    std::unique_ptr<IWebPage> m_page;
    CString m_documentPath;
    int m_generation = 0;
    BOOL m_loadPending = FALSE;
    BOOL m_editable = FALSE;
    BOOL m_dirty = FALSE;
    bool m_hasCopy = false;
    std::string m_copy;      // the latest pushed body of the latest load
    std::string m_baseline;  // the body right after the latest load
    // An edited body was read for the card since the load: the card holds it, so a body back
    // at the load's (an undo, the text deleted) is the user's edit too.
    mutable bool m_leftBaseline = false;
    // Input given to the page since the last marker; the latest marker sent, the latest the
    // page reported taking; a marker the page let the wait run out on.
    mutable bool m_inputPending = false;
    mutable int m_markerSent = 0;
    int m_markerTaken = 0;
    mutable bool m_unanswered = false;
    bool m_doubleClickPending = false;

protected:
    DECLARE_MESSAGE_MAP()
};
