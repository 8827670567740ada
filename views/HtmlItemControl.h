/*
 * Most interface calls are forwarded to the CHtmlCtrl method of the same name. The rest are
 * answered with nothing, because they belong to other kinds of item. The plain value text, the
 * image path and the reload are ignored here, so the item's page arrives only through
 * SetDocumentPath and SetContent.
 */
#pragma once
// The HTML item of the card form: the HTML editor control as the form's rich item control.
#include "HtmlCtrl.h"
#include "RichItemControl.h"

class CHtmlItemControl : public CHtmlCtrl, public IRichItemControl {
public:
    // The kind lets the form tell this item from the image tile without a cast.
    Kind GetKind() const override { return kHtml; }
    CWnd* GetWnd() override { return this; }
    BOOL CreateControl(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID) override {
        // Window class and title are null; style, rectangle, parent and ID pass through unchanged.
        return Create(nullptr, nullptr, dwStyle, rect, pParent, nID);
    }
    void SetValueText(const CString&) override {}
    void SetDocumentPath(const CString& path) override { CHtmlCtrl::SetDocumentPath(path); }
    void SetContent(const CString& page, BOOL editable) override {
        CHtmlCtrl::SetContent(page, editable);
    }
    BOOL IsLoadPending() const override { return CHtmlCtrl::IsLoadPending(); }
    BOOL FinishLoadTypedInto() override { return CHtmlCtrl::FinishLoadTypedInto(); }
    BOOL GetBodyInnerHtml(CString& html) override { return CHtmlCtrl::GetBodyInnerHtml(html); }
    BOOL ContainsFocus() const override { return CHtmlCtrl::ContainsFocus(); }
    BOOL IsUserEdited() const override { return CHtmlCtrl::IsUserEdited(); }
    void RunEditorCommand(EditorCommand command) override;
    void ReplaceSelectionText(const CString& text) override {
        CHtmlCtrl::ReplaceSelectionText(text);
    }
    void ShowFindDialog() override { CHtmlCtrl::ShowFindDialog(); }
    // The HTML edit commands of the double click and the context menu.
    void DoubleClickAction(const CString& documentPath) override;
    void ShowContextMenu(int screenX, int screenY, const CString& documentPath) override;
    // Image calls; an HTML item has no image to show or reload.
    void SetImagePath(const CString&) override {}
    void Reload() override {}
};
