/*
 * Talks to a DICT server for the dictionary commands, with every exchange bounded in time and
 * cancellable. The constructor reads the host and port and opens the display. Connect or Open must
 * succeed before Poke and Request do anything. Each exchange passes BeginExchange, which takes its
 * limit from the bound set by BeginBound, and a broken exchange is retried once through Reopen.
 * Poke stores the matched word that Request then defines, and ShapeReply and CleanReply turn the
 * definitions into the stored text.
 */
#include "DictionaryClient.h"

#include <algorithm>
#include <cstring>

#include "CodePageFit.h"
#include "Codec932.h"
#include "DictServer.h"
#include "Exceptions.h"
#include "HostServices.h"
#include "Mbcs.h"
#include "ProfileStore.h"
#include "StreamFile.h"

namespace {

// Only the constructor reads this, so changing it leaves the limits of existing clients as they
// were.
std::chrono::milliseconds g_exchangeLimit{10000};

std::string ProfileText(const char* name, const char* def) {
    return CStringToUtf8(GetProfileStore().GetProfileString("System", name, def));
}

// The byte position of the first character equal to the pattern's, stepping by character; -1.
int FindCharacter(std::string_view text, std::string_view pattern) {
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, pattern.size(), pattern) == 0) return static_cast<int>(i);
        // Stepping a whole character at a time keeps a match from starting on a trail byte.
        i += static_cast<std::size_t>(CharLen932(text.data() + i, static_cast<int>(text.size() - i)));
    }
    return -1;
}

std::string_view TrimLineBreaks(std::string_view s, bool front, bool back) {
    while (front && !s.empty() && (s.front() == '\r' || s.front() == '\n')) s.remove_prefix(1);
    while (back && !s.empty() && (s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

}  // namespace

namespace platform_testing {
void SetDictionaryTimeLimit(std::chrono::milliseconds limit) { g_exchangeLimit = limit; }
}  // namespace platform_testing

CDictionaryClient::CDictionaryClient()
    : m_host(ProfileText("DictHost", "localhost")),
      m_port(static_cast<int>(GetProfileStore().GetProfileInt("System", "DictPort", 2628))),
      m_limit(g_exchangeLimit) {
    m_window.emplace(CStringFromUtf8(m_host));
    m_connection.SetServe([this] { return Serve(); });
    BeginBound();
}

void CDictionaryClient::BeginBound() { m_bound = std::chrono::steady_clock::now() + kLookupSpans * m_limit; }

void CDictionaryClient::EndDisplay() {
    if (m_window) m_window->End();
}

void CDictionaryClient::ServeCallersProgress() {
    m_window.reset();
    m_window.emplace(CExchangeWindow::CallersProgress{});
}

bool CDictionaryClient::Serve() {
    // Once cancelled, the client stays cancelled and the window is no longer served.
    if (!m_cancelled && m_window && m_window->Serve()) m_cancelled = true;
    return m_cancelled;
}

std::chrono::milliseconds CDictionaryClient::ExchangeLimit() const {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_bound - std::chrono::steady_clock::now());
    // Worked through with the default limit: the bound lies two limits, 20 s, ahead of BeginBound.
    // An exchange begun right then gets 10000 ms, one begun 15 s later gets 5000 ms, and one begun
    // after the bound gets 0.
    return std::clamp(left, std::chrono::milliseconds(0), m_limit);
}

bool CDictionaryClient::BeginExchange() {
    if (m_cancelled) return false;
    const std::chrono::milliseconds limit = ExchangeLimit();
    if (limit.count() == 0) {
        // Running out of the bound counts as a time-out, so FailureText says the server did not
        // answer in time.
        m_broken = m_timedOut = true;
        return false;
    }
    m_connection.SetTimeLimit(limit);
    return true;
}

int CDictionaryClient::Connect(LPCTSTR) {
    // An open connection is reported as opened without touching the flags left by earlier
    // failures.
    if (m_connection.IsOpen()) return 1;
    m_broken = m_timedOut = false;
    m_openResult = CDictConnection::kNoConnection;
    if (!BeginExchange()) return 0;
    m_openResult = m_connection.Open(m_host, m_port, ExchangeLimit());
    // Nothing answers on this machine: the installed dictionary server is started for the
    // user, on a port of its own. (A server of another user there is told, not replaced.)
    if (m_openResult == CDictConnection::kNoConnection && CDictServer::IsLocalHost(m_host) && BeginExchange()) {
        CDictServer::Failure failure;
        if (const int own = CDictServer::Ensure(ExchangeLimit(), &failure, [this] { return Serve(); })) {
            // The started server replaces the configured address for the rest of this client's
            // life, Reopen included, and its socket must pass the owner check.
            m_host = "127.0.0.1";
            m_port = own;
            m_connection.SetOwnerCheck(&CDictServer::OwnsServer);
            if (BeginExchange()) m_openResult = m_connection.Open(m_host, m_port, ExchangeLimit());
        } else if (m_cancelled) {
            m_openResult = CDictConnection::kOpenCancelled;
        } else if (failure.refused) {
            m_openResult = CDictConnection::kRefused;
            m_refused = failure.refused;
        }
        // The failing file is recorded whatever Ensure gave; Open shows it only when no other
        // message applies.
        m_unwritten = failure.path;
        m_unwrittenError = failure.error;
    }
    if (m_openResult == CDictConnection::kRefused && m_connection.Refused()) m_refused = m_connection.Refused();
    if (m_openResult == CDictConnection::kNoGreeting) m_timedOut = m_connection.TimedOut();
    return m_openResult == CDictConnection::kOpened ? 1 : 0;
}

bool CDictionaryClient::Reopen() {
    if (!m_connection.ClosedBeforeAnswer() || !BeginExchange()) return false;
    return m_connection.Open(m_host, m_port, ExchangeLimit()) == CDictConnection::kOpened;
}

int CDictionaryClient::Open() {
    if (!Connect("Dictionary")) {
        // After a cancel, no message is shown.
        if (m_cancelled) return 0;
        EndDisplay();
        if (m_openResult == CDictConnection::kNoGreeting)
            AfxMessageBox(FailureText(), MB_OK | MB_ICONSTOP);
        else if (m_openResult == CDictConnection::kRefused && m_refused)
            AfxMessageBox(RefusalText(*m_refused), MB_OK | MB_ICONEXCLAMATION);
        else if (!m_unwritten.empty())
            AfxMessageBox(MakeFileErrorMessage(SJ("接続失敗"), CStringFromUtf8(m_unwritten),
                                               CFileException(CFileException::CauseFromErrno(m_unwrittenError),
                                                              m_unwrittenError)
                                                   .GetReason()),
                          MB_OK);
        else
            AfxMessageBox(SJ("接続失敗"), MB_OK);
        return 0;
    }
    return Poke("SetAnsi", "") && Poke("Open", "") ? 1 : 0;
}

void CDictionaryClient::NoteBroken() {
    m_broken = true;
    m_timedOut = m_connection.TimedOut();
}

CString CDictionaryClient::FailureText() const {
    return m_timedOut ? SJ("辞書サーバが時間内に応答しませんでした") : SJ("辞書ｺﾏﾝﾄﾞ送信に失敗しました");
}

int CDictionaryClient::SetConfig(LPCTSTR config) { return Poke("Config", config ? config : ""); }

int CDictionaryClient::Poke(LPCTSTR item, const CString& text) {
    if (std::strcmp(item, "Find") != 0) return 1;
    // The word is cleared first, so a failed match also makes the following Request fail instead
    // of defining an earlier word.
    m_word.clear();
    if (!m_connection.IsOpen() || !BeginExchange()) return 0;
    const std::string word = CStringToUtf8(text);
    std::vector<std::string> headwords;
    const std::string database = ProfileText("DictDatabase", "!");
    CDictConnection::Status status = m_connection.Match(database, "exact", word, headwords);
    // There is one retry only, after Reopen has connected again to a server that closed before
    // answering.
    if (status == CDictConnection::kBroken && Reopen()) status = m_connection.Match(database, "exact", word, headwords);
    if (status == CDictConnection::kBroken) NoteBroken();
    if (status != CDictConnection::kFound) return 0;
    for (const std::string& h : headwords) {
        // The exact strategy may answer with headwords that are not byte-equal to the word; only
        // an identical one counts as found.
        if (h == word) {
            m_word = word;
            return 1;
        }
    }
    return 0;
}

int CDictionaryClient::Request(LPCTSTR item, CString& reply) {
    if (std::strcmp(item, "Find") != 0 || m_word.empty() || !m_connection.IsOpen() || !BeginExchange()) return 0;
    std::vector<std::vector<std::string>> definitions;
    const std::string database = ProfileText("DictDatabase", "!");
    CDictConnection::Status status = m_connection.Define(database, m_word, definitions);
    if (status == CDictConnection::kBroken && Reopen()) status = m_connection.Define(database, m_word, definitions);
    if (status == CDictConnection::kBroken) NoteBroken();
    if (status != CDictConnection::kFound) return 0;
    int lost = 0;
    reply = ShapeReply(definitions, lost);
    // m_lost accumulates over every request this client makes.
    m_lost += lost;
    return 1;
}

int CDictionaryClient::LookUp(const CString& word, CString& reply) {
    if (!Poke("Find", word)) return 0;
    // A definition that cannot be had after all counts as not found.
    CString shaped;
    if (!Request("Find", shaped)) return 0;
    reply = shaped;
    return 1;
}

CString CDictionaryClient::RefusalText(const CDictConnection::Refusal& refused) {
    if (refused.owner)
        return CStringFromUtf8("辞書サーバ " + refused.address + " は別のユーザー(" + *refused.owner +
                               ")のものなので、使いませんでした");
    return CStringFromUtf8("辞書サーバ " + refused.address + " の持ち主がわからないので、使いませんでした");
}

CString CDictionaryClient::ShapeReply(const std::vector<std::vector<std::string>>& definitions, int& lost) {
    std::string utf8;
    for (const std::vector<std::string>& lines : definitions) {
        // The first line of an entry repeats its headword (with pronunciation and kind).
        for (std::size_t i = 1; i < lines.size(); ++i) {
            if (!utf8.empty()) utf8 += "\r\n";
            utf8 += lines[i];
        }
        // The check comes only after a whole entry, so the joined text can pass the size before
        // the loop stops.
        if (utf8.size() > 4 * kMaxReply) break;  // the rest would be cut anyway
    }
    int invalid = 0;
    std::u16string text = utf::Utf8ToUtf16(utf8, &invalid);
    // Look-alikes go in before conversion, so only characters without one become '?' and are
    // counted in unmapped.
    cp932::ReplaceLookAlikes(text);
    int unmapped = 0;
    std::string bytes = cp932::FromUtf16(text, &unmapped);
    lost = unmapped;
    // Cut on a character boundary.
    std::size_t end = 0;
    while (end < bytes.size()) {
        const std::size_t len = static_cast<std::size_t>(CharLen932(bytes.data() + end, static_cast<int>(bytes.size() - end)));
        // A character that would end past kMaxReply is dropped whole. With kMaxReply 2047, a
        // two-byte character starting at byte 2046 would end at 2048, so the reply ends at 2046
        // bytes.
        if (end + len > static_cast<std::size_t>(kMaxReply)) break;
        end += len;
    }
    bytes.resize(end);
    return CString(bytes);
}

CString CDictionaryClient::CleanReply(const CString& reply) {
    std::string_view s = TrimLineBreaks(reply.View(), true, false);
    const CString before = SJ("◆"), after = SJ("】"), open = SJ("【"), close = SJ("》");
    // Each cut works on what the previous cuts left. For "【名】訳語◆注", the cut at "◆" leaves "【名】訳語",
    // and the cut after "】" leaves "訳語". Neither "【" nor "》" remains, so the later cuts change
    // nothing.
    int pos = FindCharacter(s, before.View());
    if (pos >= 0) s = s.substr(0, static_cast<std::size_t>(pos));
    pos = FindCharacter(s, after.View());
    if (pos >= 0) s = s.substr(static_cast<std::size_t>(pos) + after.View().size());
    pos = FindCharacter(s, open.View());
    if (pos >= 0) s = s.substr(0, static_cast<std::size_t>(pos));
    pos = FindCharacter(s, close.View());
    if (pos >= 0) s = s.substr(static_cast<std::size_t>(pos) + close.View().size());
    // TrimLineBreaks removes only CR and LF, not blanks.
    return CString(TrimLineBreaks(s, true, true));
}
