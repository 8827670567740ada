/*
 * Gives the tag dialogs the CSS rule editor and host services behind plain functions.
 * RunStyleEditor lets its own dialog edit a copy and writes that copy back only on OK. The other
 * functions pass on to the document host or to the main frame.
 */
#include "StyleEditorLink.h"

#include "CssStyle.h"
#include "Document.h"
#include "FrameWnd.h"
#include "PathUtil.h"
#include "QueltDocHost.h"
#include "StyleDlg.h"
#include "WinApp.h"

BOOL RunStyleEditor(CStyle& style, BOOL inlineMode, const CString& basePath, CWnd* pParent) {
    CStyleDlg dlg(pParent);
    dlg.SetInlineMode(inlineMode);
    dlg.SetBasePath(basePath);
    dlg.SetRule(style);
    if (dlg.DoModal() != IDOK) return FALSE;
    style.Assign(dlg.GetRule());
    return TRUE;
}

CString PickColorHexText(const CString& current) { return GetQueltDocHost().PickColorHex(current); }

void ShowTagHelpTopic(HelpTopic topic) { GetQueltDocHost().ShowHelpTopic(topic); }

CString ActiveDocumentPath() {
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CDocument* doc = frame ? frame->GetActiveDocument() : nullptr;
    return doc ? doc->GetPathName() : CString();
}

CString AddressOfChosenFile(const CString& basePath, const CString& chosen) {
    if (!basePath.IsEmpty()) return MakeRelativeUrl(basePath, chosen);
    const int slash = chosen.ReverseFind('/');
    // Without a base path, only the part after the last '/' is kept, so "img/a.png" gives "a.png".
    return slash >= 0 ? chosen.Mid(slash + 1) : chosen;
}
