// The card file sent to and received from a Zaurus PDA through the user's transfer program. The
// command line is cut into words and the file's path goes in as (part of) one word: nothing in
// the path is read by a shell or filled in.
#include "Codec932.h"
#include "FileDialogEx.h"
#include "HostServices.h"
#include "QueltDoc.h"
#include "QueltView.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<CString> CQueltView::TransferCommandWords(const CString& command, const CString& path) {
    std::vector<CString> words;
    const int length = command.GetLength();
    for (int i = 0; i < length;) {
        while (i < length && IsBlank(command[i])) ++i;
        if (i >= length) break;
        CString word;
        bool quoted = false;
        for (; i < length && (quoted || !IsBlank(command[i])); ++i) {
            if (command[i] == '"')
                quoted = !quoted;
            else
                word += command[i];
        }
        words.push_back(word);
    }
    if (words.empty()) return words;
    // With a blank in the line the path follows it directly ("-FN" + path), as one word with
    // the last; a line of one word gets the path as a word of its own.
    const bool joined = command.FindOneOf(" \t") >= 0 && !IsBlank(command[length - 1]);
    if (joined)
        words.back() += path;
    else
        words.push_back(path);
    return words;
}

void CQueltView::RunTransfer(const CString& command, const CString& path) {
    CQueltDoc* doc = GetDocument();
    const std::vector<CString> words = TransferCommandWords(command, path);
    if (!doc || words.empty()) return;
    doc->RunProgramWords(words);
}

void CQueltView::OnSendToPda() {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    SaveEditControl();
    if (doc->GetPathName().IsEmpty()) {
        if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, ID_FILE_SAVE);
        if (doc->GetPathName().IsEmpty()) return;
    }
    if (AfxMessageBox(SJ("ザウルスを受信状態にしてボタンを押してください"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    RunTransfer(m_strSendCommand, doc->GetPathName());
}

void CQueltView::OnReceiveFromPda() {
    SaveEditControl();
    CFileDialogEx dlg(FALSE, "ZCV", "*.ZCV", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR,
                      SJ("ｻﾞｳﾙｽﾌｧｲﾙ(*.ZCV) |*.ZCV| 全てのﾌｧｲﾙ(*.*) |*.*||"), this);
    const CString title = SJ("ｻﾞｳﾙｽ受信用ﾌｧｲﾙの入力");
    dlg.m_ofn.lpstrTitle = title;
    if (dlg.DoModal() != IDOK) return;
    const CString path = dlg.GetPathName();
    if (AfxMessageBox(SJ("このボタンを押した後にザウルスから送信してください"), MB_OKCANCEL) != IDOK) return;
    RunTransfer(m_strReceiveCommand, path);
}
