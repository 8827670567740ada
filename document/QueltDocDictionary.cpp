// CQueltDoc: dictionary lookup of the current value and word translation of an item over the
// displayed cards, against the local dictionary server.
#include "Codec932.h"
#include "DataChange.h"
#include "DesktopShow.h"
#include "DicViewDlg.h"
#include "DictionaryClient.h"
#include "Escaping.h"
#include "HostServices.h"
#include "ListText.h"
#include "Mbcs.h"
#include "Process.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltHints.h"
#include "TranslationDlg.h"
#include "WinApp.h"

namespace {

// ASCII letters lowered; the trail bytes of two-byte characters stay as they are.
CString LowerAscii(const CString& text) {
    std::string s(text.View());
    for (std::size_t i = 0; i < s.size();) {
        const int len = CharLen932(s.data() + i, static_cast<int>(s.size() - i));
        if (len == 1 && s[i] >= 'A' && s[i] <= 'Z') s[i] = static_cast<char>(s[i] + ('a' - 'A'));
        i += static_cast<std::size_t>(len);
    }
    return CString(s);
}

// The word as the dictionary takes it: blanks at both ends off; when it is not found, once more
// in lower case. found: the word last looked up.
bool LookUpWord(CDictionaryClient& client, const CString& value, CString& word, CString& reply) {
    word = value;
    word.Trim();
    if (client.LookUp(word, reply)) return true;
    if (client.IsCancelled() || client.IsBroken()) return false;
    word = LowerAscii(word);
    return client.LookUp(word, reply) != 0;
}

// Opens the dictionary and sets it up; a failure is told, a cancel is not.
bool OpenDictionary(CDictionaryClient& client) {
    if (client.Open()) {
        client.SetConfig("f+v2");
        return true;
    }
    if (client.IsCancelled()) return false;
    client.EndDisplay();
    AfxMessageBox(SJ("辞書サーバ(dictd)が開けません。本機能にはdictdが必要です"), MB_OK);
    return false;
}

}  // namespace

void CQueltDoc::OnDictionaryLookup() {
    WriteBackCardForms();
    const Quelt* card = GetCursorCard();
    if (!card) return;
    int item = GetCurrentItem();
    if (item < 0 || item >= m_data.GetItemCount()) item = 0;
    const CString value = item < card->GetCount() ? CString(card->GetValue(item)) : CString();

    // The opening and the lookup end within the client's bound, or at the user's cancel.
    CDictionaryClient client;
    if (!OpenDictionary(client)) return;
    CString word, reply;
    const bool found = LookUpWord(client, value, word, reply);
    client.EndDisplay();
    if (client.IsCancelled()) return;
    if (found) {
        if (client.m_lost > 0) MessageBeep(MB_OK);
        CDicViewDlg dlg(AfxGetMainWnd());
        dlg.m_strWord = word;
        dlg.m_strReply = reply;
        dlg.DoModal();
        return;
    }
    // A server that broke off or ran out of time may well know the word: no web search then.
    if (client.IsBroken()) {
        AfxMessageBox(client.FailureText(), MB_OK | MB_ICONSTOP);
        return;
    }
    if (AfxMessageBox(SJ("見つかりません。Web検索を行いますか？"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    CString query;
    UrlEncodeBuf(CString(CStringToUtf8(word)), query);
    const CString search = GetProfileStore().GetProfileString("System", "DictSearchUrl", "https://www.google.com/search?q=");
    const INT_PTR started = ShowWithDesktop(search + query, CannotShowLead(), false);
    if (started <= 32 && started != SE_ERR_NOASSOC) AfxMessageBox(SJ("エラー：") + ShellErrorText(started), MB_OK);
}

void CQueltDoc::OnTranslate() {
    CDataChange change(*this);
    const int count = m_data.DisplayCardCount();
    if (!GetCursorCard() || count == 0) return;
    int current = GetCurrentItem();
    if (current < 0 || current >= m_data.GetItemCount()) current = 0;
    CTranslationDlg dlg(AfxGetMainWnd());
    dlg.m_pHeader = &m_data.m_header;
    dlg.m_nSource = current;
    dlg.m_nTarget = 0;
    if (dlg.DoModal() != IDOK) return;
    const int source = dlg.m_nSource, target = dlg.m_nTarget;
    if (source < 0 || target < 0 || source >= m_data.GetItemCount() || target >= m_data.GetItemCount()) return;

    CDictionaryClient client;
    if (!OpenDictionary(client)) return;

    // The exchanges serve the translation's display, whose cancel button ends one at once.
    client.EndDisplay();
    IHostServices& host = GetHostServices();
    host.BeginProgress(SJ("単語翻訳"), SJ("辞書を引いています..."), 0, count, true);
    client.ServeCallersProgress();
    bool stored = false;
    for (int i = 0; i < count && !client.IsBroken() && !client.IsCancelled(); ++i) {
        host.SetProgressPos(i);
        host.PumpMessages();
        if (host.IsProgressCancelled()) break;
        const Quelt* card = m_data.CardAt(i);
        const CString value = source < card->GetCount() ? CString(card->GetValue(source)) : CString();
        CStringArray words;
        if (dlg.m_bByComma)
            SplitByAnyChar(value, ",", words);
        else
            words.Add(value);
        for (int w = 0; w < words.GetSize() && !client.IsBroken() && !client.IsCancelled(); ++w) {
            CString word, reply;
            client.BeginBound();  // each word's lookup is bounded as the lookup command's is
            if (!LookUpWord(client, words[w], word, reply)) continue;
            // The first word found decides; the snapshot comes just before the first store.
            change.Snapshot();
            m_data.WritableCardAt(i)->SetValue(target, CDictionaryClient::CleanReply(reply));
            m_data.NoteChanged();
            stored = true;
            break;
        }
    }
    host.SetProgressPos(count);
    host.EndProgress();
    if (stored) change.Commit(kHintItemsChanged);  // 0x20007
    if (client.IsBroken()) AfxMessageBox(client.FailureText(), MB_OK | MB_ICONSTOP);
    if (client.m_lost > 0)
        AfxMessageBox(SJ("辞書の結果にシフトJISで表せない文字があり、?に置き換えました"), MB_OK);
}
