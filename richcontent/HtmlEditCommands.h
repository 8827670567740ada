#pragma once
// The HTML edit commands of the card form: the context menu of an HTML item (a fixed menu and
// one group of entries per element around the selection, innermost first), every command it
// can give, and the dialog a double click opens for the element at the selection. Tag dialogs
// edit a copy of the element's start tag, or wrap the selection in a new element. One object
// serves one menu or one double click.
#include <memory>
#include <vector>

#include "CString.h"
#include "HtmlEditTarget.h"
#include "WinTypes.h"

class CDialog;
class CHtmlCtrl;
class CMenu;
class CTagBaseDlg;

class HtmlEditCommands {
public:
    HtmlEditCommands(CHtmlCtrl* ctrl, const CString& documentPath);
    HtmlEditCommands(IHtmlEditTarget& target, const CString& documentPath);
    virtual ~HtmlEditCommands();

    // The menu at a screen point, then the chosen command.
    void ShowContextMenu(int screenX, int screenY);
    // Builds the menu for the selection chain into an empty popup.
    void BuildMenu(CMenu& popup, const std::vector<HtmlElementInfo>& chain);
    void Execute(UINT nID);
    void OnDoubleClick();

    void EditTag(CTagBaseDlg& dialog, LPCTSTR tagText);
    void EditEmptyTag(CTagBaseDlg& dialog, LPCTSTR tagText);
    void EditHeading();
    void RemoveHeading();
    void EditSpanStyle();
    void EditBlockStyle();

    // Menu entries with no handler anywhere: shown disabled.
    static bool IsDeadCommand(UINT nID);

protected:
    // Runs a dialog modally (tests may answer in its place).
    virtual INT_PTR RunDialog(CDialog& dialog);
    // The colour chooser starting on black: TRUE and the colour (red in the low byte) on OK.
    virtual BOOL ChooseColor(COLORREF& color);
    // The CSS rule editor in inline mode on a style's declarations; TRUE for OK.
    virtual BOOL EditStyleText(CString& declarations);

private:
    void EditCaption();
    void EditStyle(LPCTSTR wrapTag, bool found, const HtmlElementInfo& element);
    // Asks the question when the element exists; then toggles it away.
    void AskAndToggle(LPCTSTR name, LPCTSTR question);
    void Unlink();

    std::unique_ptr<IHtmlEditTarget> m_ownTarget;
    IHtmlEditTarget& m_target;
    CString m_documentPath;
};
