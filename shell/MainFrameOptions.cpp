// CMainFrame: the options sheet (command ID_OPTION_SETTINGS). Each value shown comes from the profile or from
// the application's switch of the same name; OK writes every value back in one batch of the
// profile, each switch set just before its value, and refreshes the active document.
#include <vector>

#include "Codec932.h"
#include "HostServices.h"
#include "ItemListView.h"
#include "MDIChildWnd.h"
#include "MainFrame.h"
#include "ProfileStore.h"
#include "PropertySheet.h"
#include "Registry.h"
#include "QueltApp.h"
#include "QueltDoc.h"
#include "QueltDocView.h"
#include "QueltHints.h"
#include "SetFilePage.h"
#include "SetProcPage.h"
#include "SetShellPage.h"
#include "SetViewPage.h"

namespace {

// One value of the sheet: where it lives, its default, the page member that shows it, and
// whether the member is filled from the application's switch (else from the profile); a text
// is written from its own member.
struct Option {
    const char* section;
    const char* key;
    int def;
    int* value;
    bool fromSwitch;
    // Set only for a text entry. Such an entry has no int member, so the read loop skips it and
    // the write loop stores this string instead.
    const CString* text = nullptr;
};

}  // namespace

// Fills the four pages from the options table and the profile, then runs the sheet. On OK it
// writes everything back in one profile batch; cancelling leaves the profile and the switches
// untouched.
void CMainFrame::OnOptions() {
    CQueltApp* app = QueltApp();
    if (!app) return;
    CSetViewPage view;
    CSetProcPage proc;
    CSetFilePage file;
    CSetShellPage shell;
    // Holds the stored FileNewMode. The page shows its inverse, converted right after reading and
    // again right after OK.
    int fileNewMode = 0;
    // Receives the page's extension after OK, trimmed of leading dots, and the DefaultExt entry
    // writes this text.
    CString ext;
    // The values in the order OK writes them.
    const std::vector<Option> options = {
        {"View", "Card", 0, &view.m_nCard, false},
        {"System", "ListAutoWidth", 1, &view.m_nListAutoWidth, false},
        {"System", "ListAutoWidthCell", 3000, &view.m_nListAutoWidthCell, false},
        {"View", "MaxTate", 8, &view.m_nMaxTate, true},
        {"View", "CalcComma", 0, &view.m_nCalcComma, false},
        {"View", "ItemPosMode", 0, &view.m_nItemPosMode, true},
        {"View", "PreviewHeight", 300, &view.m_nPreviewHeight, true},
        {"View", "PreviewWidth", 300, &view.m_nPreviewWidth, true},
        {"View", "HtmlHeight", 300, &view.m_nHtmlHeight, true},
        {"View", "HtmlWidth", 500, &view.m_nHtmlWidth, true},
        {"System", "CalcNull", 0, &view.m_nCalcNull, false},
        {"View", "EditEdge", 1, &view.m_nEditEdge, true},
        {"System", "NoEnterSingle", 0, &view.m_nNoEnterSingle, true},
        {"System", "Item", 0, &proc.m_nItem, false},
        {"System", "SelectSet", 1, &proc.m_nSelectSet, false},
        {"System", "ListDirect", 0, &proc.m_nListDirect, false},
        {"System", "CardAdd", 1, &proc.m_nCardAdd, false},
        {"System", "HistorySort", 0, &proc.m_nHistorySort, false},
        {"System", "DefaultIme", 0, &proc.m_nDefaultIme, true},
        {"System", "CursorMove", 1, &proc.m_nCursorMove, true},
        {"System", "CursorRightMove", 0, &proc.m_nCursorRightMove, true},
        {"System", "IniCursor", 0, &proc.m_nIniCursor, false},
        {"System", "ListEnter", 0, &proc.m_nListEnter, true},
        {"System", "SingleInstance", 1, &proc.m_nSingleInstance, true},
        {"System", "IncreSearch", 1, &proc.m_nIncreSearch, false},
        {"System", "ComboInit", 1, &proc.m_nComboInit, true},
        {"System", "FocusSkip", 1, &proc.m_nFocusSkip, true},
        {"System", "QuartAlert", 0, &proc.m_nQuartAlert, true},
        {"System", "SelectInit", 1, &proc.m_nSelectInit, false},
        {"System", "GridCombobox", 1, &proc.m_nGridCombobox, true},
        {"System", "FileNewMode", 0, &fileNewMode, false},
        {"System", "IniFileMode", 1, &file.m_nIniFileMode, false},
        {"System", "XMLSaveCode", 0, &file.m_nXmlSaveCode, false},
        {"System", "IniFolderMode", 0, &file.m_nIniFolderMode, false},
        {"System", "IniFolder", 0, nullptr, false, &file.m_strIniFolder},
        {"System", "DefaultExt", 0, nullptr, false, &ext},
        {"System", "SharedFile", 0, &file.m_nSharedFile, false},
        {"System", "MsCsvIn", 1, &file.m_nMsCsvIn, false},
        {"System", "NoCalcSave", 0, &file.m_nNoCalcSave, false},
        {"System", "Backup", 0, &file.m_nBackup, false},
        {"System", "QuartCheck", 1, &file.m_nQuartCheck, true},
        {"System", "MRU", 10, &file.m_nMru, false},
        {"System", "ReadProgress", 1, &file.m_nReadProgress, true},
    };
    for (const Option& o : options) {
        // Text entries have no int member. IniFolder and DefaultExt are read as strings further
        // down.
        if (!o.value) continue;
        // The switch is consulted only for entries marked fromSwitch, and only when SwitchMember
        // knows the key; otherwise the profile value or the row's default is used. For example,
        // View\MaxTate shows m_nMaxTate, which ReadSwitches clamped to 1..100.
        const int* sw = o.fromSwitch ? app->SwitchMember(o.section, o.key) : nullptr;
        *o.value = sw ? *sw : static_cast<int>(app->GetProfileInt(o.section, o.key, o.def));
    }
    // Inverted: a stored 0 shows as 1 on the page, and any other stored value shows as 0.
    file.m_nFileNewMode = fileNewMode == 0 ? 1 : 0;
    file.m_strIniFolder = app->GetProfileString("System", "IniFolder", "");
    // Falls back to qcsv when the profile has no DefaultExt.
    file.m_strDefaultExt = app->GetProfileString("System", "DefaultExt", "qcsv");
    shell.m_strEditor = app->GetProfileString("System", "Editor", "");
    shell.m_nUseSusiePlugin = static_cast<int>(app->GetProfileInt("System", "UseSusiePlugin", 0));
    shell.m_strSusiePlugin = app->GetProfileString("System", "SusiePlugin", "");

    CPropertySheet sheet(SJ("設定"), this);
    sheet.AddPage(&view);
    sheet.AddPage(&proc);
    sheet.AddPage(&file);
    sheet.AddPage(&shell);
    // Any result other than OK returns before anything is written.
    if (sheet.DoModal() != IDOK) return;

    // Back to the stored sense: page 1 is written as 0, and page 0 as 1.
    fileNewMode = file.m_nFileNewMode ? 0 : 1;
    ext = file.m_strDefaultExt;
    // Leading dots are removed, so ".qcsv" or "..qcsv" is stored as "qcsv".
    ext.TrimLeft('.');
    CProfileStore& profile = GetProfileStore();
    // Every write up to EndBatch goes into one batch, whose result is checked once at the end.
    profile.BeginBatch();
    app->WriteProfileString("System", "Editor", shell.m_strEditor);
    app->WriteProfileString("System", "SusiePlugin", shell.m_strSusiePlugin);
    // Switching the plug-ins on loads them at once; off, or another folder, counts from the
    // next start.
    if (shell.m_nUseSusiePlugin == 1 && app->GetProfileInt("System", "UseSusiePlugin", 0) != 1)
        app->LoadImagePlugins(shell.m_strSusiePlugin);
    // Written only after the comparison above, which must still see the old stored value to tell a
    // change from off to on.
    app->WriteProfileInt("System", "UseSusiePlugin", shell.m_nUseSusiePlugin);
    // Writes in the table's order. Each value that SwitchMember maps to a switch sets that switch
    // first, whether or not the value was read from it, so the switches and the profile agree.
    for (const Option& o : options) {
        if (o.text) {
            app->WriteProfileString(o.section, o.key, *o.text);
            continue;
        }
        if (int* sw = app->SwitchMember(o.section, o.key)) *sw = *o.value;
        app->WriteProfileInt(o.section, o.key, *o.value);
    }
    // A failed batch shows the profile's path in the message; the active document is still
    // refreshed afterwards.
    if (profile.EndBatch() != ERROR_SUCCESS)
        AfxMessageBox(SJ("設定を保存できませんでした - ") + CStringFromUtf8(profile.Path()),
                      MB_OK | MB_ICONEXCLAMATION);

    // The active document shows the new settings at once.
    CMDIChildWnd* active = MDIGetActive();
    // Null when no child frame is active or its document is not a CQueltDoc, and then nothing is
    // refreshed.
    auto* doc = active ? dynamic_cast<CQueltDoc*>(active->GetActiveDocument()) : nullptr;
    if (!doc) return;
    // Both calculation flags go into the document's data before ComputeColumnWidths runs.
    doc->GetData().m_calcComma = view.m_nCalcComma;
    doc->GetData().m_calcNull = view.m_nCalcNull;
    doc->ComputeColumnWidths();
    // Only the item-list views that are CItemListView receive the incremental-search setting.
    for (CView* view : doc->FindViewsOfKind(IQueltDocView::kItemList))
        if (auto* pane = dynamic_cast<CItemListView*>(view)) pane->SetIncreSearch(proc.m_nIncreSearch);
    // Every view of the document gets the update with kHintOptions.
    doc->UpdateAllViews(nullptr, kHintOptions);
    // Reactivates the child frame and gives it the focus after the modal sheet has closed.
    MDIActivate(active);
    active->SetFocus();
}
