#pragma once
// CImageTileControl: the card form's control of an image item: an image tile that answers the
// image half of the rich item interface (path and reload); the HTML half does nothing.
#include "ImageTile.h"
#include "RichItemControl.h"

class CImageTileControl : public CImageTile, public IRichItemControl {
public:
    Kind GetKind() const override { return kImage; }
    CWnd* GetWnd() override { return this; }
    BOOL CreateControl(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID) override;
    void SetValueText(const CString&) override {}
    void SetDocumentPath(const CString&) override {}
    void SetContent(const CString&, BOOL) override {}
    BOOL IsLoadPending() const override { return FALSE; }
    BOOL GetBodyInnerHtml(CString&) override { return FALSE; }
    BOOL ContainsFocus() const override;
    BOOL IsUserEdited() const override { return FALSE; }
    void RunEditorCommand(EditorCommand) override {}
    void ReplaceSelectionText(const CString&) override {}
    void ShowFindDialog() override {}
    void DoubleClickAction(const CString&) override {}
    void ShowContextMenu(int, int, const CString&) override {}
    void SetImagePath(const CString& path) override { CImageTile::SetImagePath(path); }
    void Reload() override { CImageTile::Reload(); }
};
