#pragma once
// CDictionaryClient: the dictionary for one command, a local dictionary server reached over the
// DICT protocol (System\DictHost, DictPort, DictDatabase; "localhost", 2628, "!"), started by
// the program when none answers. It keeps the operations the commands use: Open, the setting
// "Config", and LookUp, which is the poke "Find" (a MATCH with the strategy "exact": found when
// a headword equals the word byte for byte) followed by the request "Find" (a DEFINE, shaped
// into one reply text). Words go out in UTF-8; replies come back in code page 932 with
// look-alikes for punctuation it lacks, and characters lost even then become '?' and are
// counted. Every exchange has a limit of 10 seconds, and the exchanges of one lookup (the opening
// and the word's) end within twice that; a server that breaks off leaves the client closed.
// The exchanges run on the window's thread, which is served while they wait (CExchangeWindow):
// "通信中" with a cancel button after half a second, or the caller's progress display.
#include <optional>

#include "CString.h"
#include "DictConnection.h"
#include "ExchangeWindow.h"
#include "WinTypes.h"

class CDictionaryClient {
public:
    static constexpr int kMaxReply = 2047;  // bytes of a reply kept

    CDictionaryClient();
    ~CDictionaryClient() = default;
    CDictionaryClient(const CDictionaryClient&) = delete;
    CDictionaryClient& operator=(const CDictionaryClient&) = delete;

    // Connects to System\DictHost:DictPort and reads the server's greeting. When nothing answers
    // there and the host is this machine, the dictionary server is started (CDictServer) and
    // connected to instead. A server of this machine is used only when its socket is the user's,
    // root's or a system account's (the started one: the user's). 1, or 0 (see m_openResult).
    int Connect(LPCTSTR topic);
    // Connect; a failure shows "接続失敗" (no server; followed by the file and the system's
    // reason when the started server's configuration could not be written),
    // FailureText (no greeting) or the refusal of another user's server
    // (RefusalText), and gives 0. "SetAnsi" and "Open" need nothing more here. 1 when open.
    int Open();
    // The dictionary program's setting: nothing to set here, 1.
    int SetConfig(LPCTSTR config);
    // 1 with the reply when the dictionary has the word, else 0 (reply unchanged).
    int LookUp(const CString& word, CString& reply);
    // "Find": MATCH for the word; the other items succeed without an exchange. 1 or 0.
    int Poke(LPCTSTR item, const CString& text);
    // "Find": DEFINE of the word last found, shaped into the reply. 1 or 0.
    int Request(LPCTSTR item, CString& reply);

    // The connection broke off during an exchange (time limit, a broken reply).
    bool IsBroken() const { return m_broken; }
    // What the user is told of a broken exchange or a greeting that never came: that the
    // server did not answer in time, or "辞書ｺﾏﾝﾄﾞ送信に失敗しました".
    CString FailureText() const;
    // The user cancelled an exchange: every later one fails at once.
    bool IsCancelled() const { return m_cancelled; }

    // Begins the span within which the exchanges from now on end (kLookupSpans exchange limits):
    // at construction, and again for each word a translation looks up.
    void BeginBound();
    static constexpr int kLookupSpans = 2;
    // Takes down the client's own "通信中" display, when it stands: before a message or dialog.
    void EndDisplay();
    // From now on the exchanges serve the caller's cancellable progress display, which stands
    // until the client ends (begin it after EndDisplay).
    void ServeCallersProgress();

    // The reply of the definitions: each one's text without its headword line, lines joined
    // with CR LF, definitions joined, in code page 932, cut at kMaxReply bytes on a character
    // boundary. lost counts the characters that became '?'.
    static CString ShapeReply(const std::vector<std::vector<std::string>>& definitions, int& lost);
    // What the user is told of a server of this machine that was not used: whose it is, or that
    // its owner could not be learned.
    static CString RefusalText(const CDictConnection::Refusal& refused);
    // The translation of a reply as the command stores it: leading line breaks off; before "◆";
    // after "】"; before "【"; after "》"; line breaks off both ends. Cuts search by character.
    static CString CleanReply(const CString& reply);

    int m_openResult = 0;  // CDictConnection::OpenResult of the last Connect
    int m_lost = 0;        // characters of the replies so far that became '?'

private:
    // A server that closed the connection before answering (dictd does after its number of
    // queries) is connected to again, once for that exchange.
    bool Reopen();
    // Whether an exchange may begin, its limit set: false when cancelled, or when the bound has
    // passed (then a time-out: broken).
    bool BeginExchange();
    // The limit of an exchange begun now: the exchange's own, cut at the bound.
    std::chrono::milliseconds ExchangeLimit() const;
    // The window served while an exchange waits; true once the user has cancelled.
    bool Serve();
    // An exchange broke off: noted, with whether its time limit passed.
    void NoteBroken();

    std::string m_host;  // where Connect reaches the server
    int m_port = 0;
    std::chrono::milliseconds m_limit;
    std::chrono::steady_clock::time_point m_bound;
    std::optional<CExchangeWindow> m_window;
    CDictConnection m_connection;
    bool m_cancelled = false;
    std::string m_word;  // the word of the last successful "Find" poke, UTF-8
    bool m_broken = false;
    bool m_timedOut = false;  // the last failure was a time limit that passed
    std::optional<CDictConnection::Refusal> m_refused;  // the server Connect refused
    std::string m_unwritten;  // the file the started server's configuration failed on, UTF-8
    int m_unwrittenError = 0;
};

namespace platform_testing {
// The time limit of each exchange of the clients made from now on (10 s by default).
void SetDictionaryTimeLimit(std::chrono::milliseconds limit);
}  // namespace platform_testing
