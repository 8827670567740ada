// CQueltDoc: outside programs. The text editor on the card file, the user's external programs
// with values of the current card, and opening a card value as a file or address. Programs
// start with argument vectors, never through a shell.
#include <unistd.h>

#include <cstdlib>
#include <utility>
#include <string>
#include <string_view>

#include "CharText.h"
#include "CmdUI.h"
#include "Codec932.h"
#include "CommandIds.h"
#include "DesktopShow.h"
#include "ExternalProgramPlanner.h"
#include "FrameWnd.h"
#include "HaskoMenuArray.h"
#include "HostServices.h"
#include "MenuDlg.h"
#include "Paths.h"
#include "Process.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltDocHost.h"
#include "View.h"
#include "WinApp.h"

namespace {

constexpr int kProgramCommands = 30;

bool IsReadableFile(const std::string& fsPath) { return !fsPath.empty() && ::access(fsPath.c_str(), R_OK) == 0; }

// The desktop entry of the application the desktop opens plain text with, or empty.
CString DefaultTextEditorEntry() {
    std::string out;
    int exitCode = -1;
    if (RunProgram("xdg-mime", {"query", "default", "text/plain"}, exitCode, out, 4096) <= 32 || exitCode != 0)
        return CString();
    const std::size_t end = out.find_first_of("\r\n;");
    const std::string id = out.substr(0, end);
    if (id.empty() || id.find('/') != std::string::npos) return CString();
    // The entry is looked for where the desktop keeps them: the user's data folder first.
    std::vector<std::string> dirs;
    const char* home = std::getenv("XDG_DATA_HOME");
    if (home && *home) {
        dirs.push_back(home);
    } else if (const char* h = std::getenv("HOME")) {
        dirs.push_back(std::string(h) + "/.local/share");
    }
    const char* data = std::getenv("XDG_DATA_DIRS");
    std::string_view rest = data && *data ? data : "/usr/local/share:/usr/share";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        if (colon != 0) dirs.emplace_back(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    for (const std::string& dir : dirs) {
        const std::string path = dir + "/applications/" + id;
        CString result;
        if (IsReadableFile(path) && FromFsPath(path, result)) return result;
    }
    return CString();
}

}  // namespace

CString CQueltDoc::GetItemValueOnCurrent(LPCTSTR name, int* found) {
    if (found) *found = 0;
    if (!GetCursorCard()) return CString();
    // A calculated item gives its result, not its formula, to an outside program.
    const int item = m_data.FindItemNoCase(name);
    if (item >= 0 && !std::as_const(m_data.m_header).GetItemProperty(item).m_calcString.IsEmpty()) {
        if (found) *found = 1;
        return m_data.GetItemValue(m_nCurrentCard, item, FALSE, FALSE);
    }
    return m_data.GetReferenceValue(m_nCurrentCard, name, FALSE, found);
}

int CQueltDoc::CarryOutProgramPlan(const CExternalProgramPlanner::Plan& plan) {
    CString message;
    int result = plan.result;
    if (plan.road == CExternalProgramPlanner::kNothing) {
        message = plan.message;
    } else {
        const INT_PTR started = plan.road == CExternalProgramPlanner::kStart
                                    ? StartProgram(plan.program, plan.args)
                                    : ShowWithDesktop(plan.program, CannotShowLead(), false);
        result = CExternalProgramPlanner::Outcome(plan, started, message);
    }
    if (result == 2) AfxMessageBox(message, MB_OK);
    return result;
}

int CQueltDoc::RunExternalProgram(const CString& commandLine) {
    const auto itemValue = [this](const CString& name, CString& value) {
        CString item = name;
        if (item.IsEmpty()) {
            const int current = GetCurrentItem();
            if (current < 0 || current >= m_data.GetItemCount()) return false;
            item = m_data.m_header.GetValue(current);
        }
        int found = 0;
        value = GetItemValueOnCurrent(item, &found);
        return found != 0;
    };
    return CarryOutProgramPlan(
        CExternalProgramPlanner::PlanCommand(commandLine, GetCursorCard() != nullptr, itemValue));
}

int CQueltDoc::OpenItemValue(const CString& value) {
    CString text = CExternalProgramPlanner::RemoveLineBreaks(value);
    if (text.IsEmpty()) return 1;
    CString target;
    if (IsMailAddress(text)) {
        target = "mailto:" + text;
    } else if (CExternalProgramPlanner::IsAddress(text)) {
        target = text;
    } else {
        target = ResolveItemPath(text);
    }
    CExternalProgramPlanner::Plan plan = CExternalProgramPlanner::PlanValue(target);
    plan.commandHasDot = text.Find('.') >= 0;
    return CarryOutProgramPlan(plan);
}

int CQueltDoc::RunProgramWords(const std::vector<CString>& words) {
    if (words.empty() || words.front().IsEmpty()) return 1;
    CExternalProgramPlanner::Plan plan;
    plan.road = CExternalProgramPlanner::kStart;
    plan.program = words.front();
    plan.args.assign(words.begin() + 1, words.end());
    for (const CString& arg : plan.args) {
        if (!plan.parameters.IsEmpty()) plan.parameters += ' ';
        plan.parameters += arg;
    }
    plan.commandHasDot = plan.program.Find('.') >= 0 || plan.parameters.Find('.') >= 0;
    return CarryOutProgramPlan(plan);
}

// ---- Commands -----------------------------------------------------------------------------------

void CQueltDoc::OnEditor() {
    WriteBackCardForms();
    const CString path = GetPathName();
    const CString editor = GetProfileStore().GetProfileString("System", "Editor", "");
    std::vector<CString> args;
    if (!path.IsEmpty()) args.push_back(path);
    INT_PTR started;
    if (!editor.IsEmpty()) {
        started = StartProgram(editor, args);
    } else {
        // The desktop's editor for plain text, through its desktop entry: the desktop's opener
        // would hand a card file back to this program.
        const CString entry = DefaultTextEditorEntry();
        if (entry.IsEmpty()) {
            AfxMessageBox(SJ("エラー：") + SJ("テキストエディタが決まっていません。設定でエディタを指定してください。"),
                          MB_OK);
            return;
        }
        // The launcher ends at once when the entry's program cannot start, and tells why only on
        // its error output: the user is told instead.
        args.insert(args.begin(), {CString("launch"), entry});
        std::string why;
        started = StartLauncher("gio", args, why);
        if (started <= 32) {
            const CString reason = why.empty() ? CString("gio: ") + ShellErrorText(started) : CStringFromUtf8(why);
            AfxMessageBox(SJ("エラー：") + SJ("デスクトップのテキストエディタ（") + entry + SJ("）を起動できません。\n") +
                              reason + SJ("\n設定でエディタを指定してください。"),
                          MB_OK);
            return;
        }
    }
    if (started <= 32) AfxMessageBox(SJ("エラー：") + ShellErrorText(started), MB_OK);
}

void CQueltDoc::OnExternalPrograms() {
    WriteBackCardForms();
    CHaskoMenuArray* programs = GetQueltDocHost().GetExternalPrograms();
    if (!programs) return;
    CMenuDlg dlg(AfxGetMainWnd());
    dlg.m_pMenuArray = programs;
    dlg.m_pData = &m_data;
    if (dlg.DoModal() == IDOK) RunExternalProgram(dlg.m_strCommand);
    // The frame builds its menu of programs again from the edited list.
    if (CView* view = GetActiveView())
        if (CFrameWnd* frame = view->GetParentFrame()) frame->ActivateFrame(-1);
}

void CQueltDoc::OnRunProgramEntry(UINT id) {
    CHaskoMenuArray* programs = GetQueltDocHost().GetExternalPrograms();
    const int n = static_cast<int>(id - ID_PROGRAM_FIRST);
    if (!programs || n < 0 || n >= programs->GetCount()) return;
    // The program sees the value being edited, as from the external-programs dialog.
    WriteBackCardForms();
    RunExternalProgram(programs->GetEntry(n).m_command);
}

void CQueltDoc::OnUpdateRunProgramEntry(CCmdUI* pCmdUI) {
    CHaskoMenuArray* programs = GetQueltDocHost().GetExternalPrograms();
    const int n = static_cast<int>(pCmdUI->m_nID - ID_PROGRAM_FIRST);
    pCmdUI->Enable(programs && n >= 0 && n < kProgramCommands && n < programs->GetCount());
}
