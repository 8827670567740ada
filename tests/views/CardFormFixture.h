#pragma once
// The card form over a copy of a fixture card file with every item kind, an automatic and a
// stored layout, a hidden item, own fonts and colours; a fresh profile, a scripted host for
// questions, and a document that counts undo snapshots.
#include <memory>
#include <string>
#include <vector>

#include "../platform_core/ProfileFixture.h"
#include "CardFormHost.h"
#include "Edit.h"
#include "QueltDoc.h"
#include "QueltView.h"
#include "RichItemControl.h"

namespace cardform {

// Items of the fixture file.
enum {
    kName, kMemo, kChoice, kPhoto, kProduct, kProductName, kDone, kBody, kAmount, kDouble, kSecret,
    kItemCount
};

class TestHost : public ICardFormHost {
public:
    CardFormSwitches switches;
    // Ctrl+F4 bound to this command when it is not 0.
    int ctrlF4 = 0;
    CWnd* main = nullptr;
    CardFormSwitches Switches() override { return switches; }
    int FindKeyCommand(int vk, int alt, int shift, int ctrl) override {
        return vk == 0x73 && !alt && !shift && ctrl ? ctrlF4 : 0;
    }
    CWnd* MainWindow() override { return main; }
    // The layout bar as last shown (1) or hidden (0); -1 before any call.
    int layoutBar = -1;
    void ShowLayoutBar(BOOL show) override { layoutBar = show ? 1 : 0; }
};

// A document that counts its undo snapshots; its active view is the test's to choose (none by
// default, as without a frame).
class CountingDoc : public CQueltDoc {
public:
    explicit CountingDoc(int& count) : count(count) {}
    void SaveUndo() override {
        ++count;
        CQueltDoc::SaveUndo();
    }
    CView* GetActiveView() const override { return active ? active : CQueltDoc::GetActiveView(); }
    int& count;
    CView* active = nullptr;
};

// HTML and image controls that keep what the form gives them.
class RecordingRich : public CEdit, public IRichItemControl {
public:
    explicit RecordingRich(Kind kind) : kind(kind) {}
    Kind GetKind() const override { return kind; }
    CWnd* GetWnd() override { return this; }
    BOOL CreateControl(DWORD style, const RECT& rect, CWnd* parent, UINT id) override {
        return CEdit::Create(style | ES_MULTILINE | ES_READONLY, rect, parent, id);
    }
    void SetValueText(const CString& text) override { SetWindowText(text); }
    void SetDocumentPath(const CString& path) override { documentPath = path; }
    void SetContent(const CString& text, BOOL) override { page = text; }
    BOOL IsLoadPending() const override { return FALSE; }
    BOOL GetBodyInnerHtml(CString& html) override {
        html = body;
        return TRUE;
    }
    BOOL ContainsFocus() const override { return hasFocus; }
    BOOL IsUserEdited() const override { return userEdited; }
    void RunEditorCommand(EditorCommand command) override { commands.push_back(command); }
    void ReplaceSelectionText(const CString& text) override { replaced.push_back(text); }
    void ShowFindDialog() override { ++findDialogs; }
    void DoubleClickAction(const CString& path) override { doubleClicks.push_back(path); }
    void ShowContextMenu(int, int, const CString& path) override { contextMenus.push_back(path); }
    void SetImagePath(const CString& path) override { imagePath = path; }
    void Reload() override { ++reloads; }

    Kind kind;
    CString documentPath, page, imagePath, body;
    BOOL userEdited = FALSE;
    int reloads = 0;
    std::vector<EditorCommand> commands;
    std::vector<CString> replaced;
    int findDialogs = 0;
    std::vector<CString> doubleClicks, contextMenus;
    BOOL hasFocus = FALSE;
};

class RecordingFactory : public IRichItemFactory {
public:
    IRichItemControl* NewControl(IRichItemControl::Kind kind) override { return new RecordingRich(kind); }
};

class CardForm : public ProfileFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // Opens a card file (the fixture's copy by default) in a new card form.
    void Open(const std::string& path = std::string());
    // The two halves of Open.
    void OpenDocument(const std::string& path = std::string());
    void CreateView();
    void CloseView();
    CString FixtureCopy(const std::string& name);
    CQueltData& Data() { return doc->m_data; }
    CString Value(int card, int item) { return Data().CardAt(card)->GetValue(item); }
    CString Shown(int item);
    // Types a new text into an item's edit, as the user would leave it.
    void Type(int item, const char* utf8);
    void ShowCard(int card);

    CWnd top;
    std::unique_ptr<CQueltDoc> doc;
    CQueltView* view = nullptr;
    TestHost formHost;
    int snapshots = 0;
    RecordingFactory factory;
    ICardFormHost* previousHost = nullptr;
    IRichItemFactory* previousFactory = nullptr;
};

}  // namespace cardform
