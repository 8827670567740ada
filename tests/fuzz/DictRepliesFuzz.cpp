// The dictionary server's replies (CDictConnection: the greeting, MATCH and DEFINE), over one end of
// a connected socket pair whose other end holds the server's whole answer and then closes.
//
// Input: a flags byte (bit 0: the replies are built from fields, else taken as they are), the
// count of commands (the next byte, at most four), then
// - as they are: for each command a kind byte (bit 0: DEFINE, else MATCH) and its word (up to a
//   zero byte), then the server's bytes;
// - built: for each command a kind byte (bit 0: DEFINE; bits 1-2: found, no match (552), another
//   refusal (550), a reply that is no status line), its word, and when found its count byte (at
//   most four) and for each headword a form byte (bit 0: bare, else quoted) and its text, or for
//   each definition its lines (one text, parted at LF), each up to a zero byte.
//
// Promises: the connection opens exactly on a first line with status 220; every command goes out
// as one line; an exchange that breaks leaves the connection closed, one that ends leaves it
// open for the next; built replies give back their headwords and definition lines exactly (the
// quoting, the escapes and the dot-stuffing undone), a refusal is no match, and anything else is
// a broken exchange.
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "DictConnection.h"
#include "FuzzSupport.h"

namespace {

int StatusOf(const std::string& line) {
    if (line.size() < 3 || (line.size() > 3 && line[3] != ' ')) return -1;
    for (int i = 0; i < 3; ++i)
        if (line[i] < '0' || line[i] > '9') return -1;
    return std::stoi(line.substr(0, 3));
}

// A server's text line, without CR and LF.
std::string LineText(std::string_view bytes) {
    std::string text;
    for (const char c : bytes)
        if (c != '\r' && c != '\n') text += c;
    return text;
}

std::string DotStuffed(const std::string& line) { return (!line.empty() && line[0] == '.' ? "." : "") + line + "\r\n"; }

std::string Quoted(const std::string& word) {
    std::string out = "\"";
    for (const char c : word) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

struct Command {
    bool define = false;
    std::string word;
    // Built replies: 0 found, 1 no match, 2 another refusal, 3 no status line.
    unsigned reply = 0;
    std::vector<std::string> headwords;
    std::vector<std::vector<std::string>> definitions;
};

std::string BuiltReply(const Command& c) {
    switch (c.reply) {
    case 1: return "552 no match\r\n";
    case 2: return "550 invalid database\r\n";
    case 3: return "ok then\r\n";
    default: break;
    }
    std::string out;
    if (!c.define) {
        out = "152 " + std::to_string(c.headwords.size()) + " matches found\r\n";
        for (std::size_t i = 0; i < c.headwords.size(); ++i) out += DotStuffed("fd-eng-jpn " + c.headwords[i]);
    } else {
        out = "150 " + std::to_string(c.definitions.size()) + " definitions retrieved\r\n";
        for (const auto& lines : c.definitions) {
            out += "151 " + Quoted(LineText(c.word)) + " fd-eng-jpn \"English-Japanese\"\r\n";
            for (const std::string& line : lines) out += DotStuffed(line);
            out += ".\r\n";
        }
    }
    if (!c.define) out += ".\r\n";
    return out + "250 ok\r\n";
}

void FuzzDictReplies(const std::uint8_t* bytes, std::size_t size) {
    quelt_fuzz::Input in(bytes, size);
    const bool built = in.Flag();
    std::vector<Command> commands(in.Pick(5));
    std::vector<std::vector<std::string>> expectedHeadwords(commands.size());
    std::string script;
    if (built) script = "220 dictd 1.12 <auth.mime> <1.2@host>\r\n";
    for (std::size_t i = 0; i < commands.size(); ++i) {
        Command& c = commands[i];
        const unsigned kind = in.Byte();
        c.define = kind & 1;
        c.reply = (kind >> 1) & 3;
        c.word = std::string(in.Part());
        if (!built) continue;
        const unsigned count = c.reply == 0 ? in.Pick(5) : 0;
        for (unsigned k = 0; k < count; ++k) {
            if (!c.define) {
                const bool bare = in.Flag();
                const std::string text = LineText(in.Part());
                // A bare headword is the rest of the line after the database and its blank, and
                // never begins with a quote (that would be the quoted form).
                if (bare && (text.empty() || text[0] != '"')) {
                    c.headwords.push_back(text);
                    expectedHeadwords[i].push_back(text);
                } else {
                    c.headwords.push_back(Quoted(text));
                    expectedHeadwords[i].push_back(text);
                }
            } else {
                std::vector<std::string> lines;
                const std::string_view text = in.Part();
                for (std::size_t from = 0; from <= text.size();) {
                    std::size_t lf = text.find('\n', from);
                    if (lf == std::string_view::npos) lf = text.size();
                    lines.push_back(LineText(text.substr(from, lf - from)));
                    from = lf + 1;
                }
                c.definitions.push_back(lines);
            }
        }
        script += BuiltReply(c);
    }
    if (!built) script = std::string(in.Rest());

    int pair[2];
    FUZZ_CHECK(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) == 0, "a socket pair");
    const int server = pair[1];
    for (std::size_t sent = 0; sent < script.size();) {
        const ssize_t n = ::send(server, script.data() + sent, script.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            ::close(pair[0]);
            ::close(server);
            FUZZ_CHECK(false, std::string("the server's answer does not fit the socket: ") + std::strerror(errno));
        }
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(server, SHUT_WR);

    CDictConnection connection;
    const CDictConnection::OpenResult opened = connection.Attach(pair[0], std::chrono::seconds(10));
    const std::size_t lf = script.find('\n');
    std::string greeting = lf == std::string::npos ? std::string() : script.substr(0, lf);
    if (!greeting.empty() && greeting.back() == '\r') greeting.pop_back();
    const bool greeted = lf != std::string::npos && lf <= CDictConnection::kMaxLine && StatusOf(greeting) == 220;
    FUZZ_CHECK((opened == CDictConnection::kOpened) == greeted, "opened, or not, as the first line says");
    FUZZ_CHECK(connection.IsOpen() == greeted, "a connection without greeting left open");

    std::size_t sentCommands = 0;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const Command& c = commands[i];
        const bool wasOpen = connection.IsOpen();
        CDictConnection::Status status;
        std::vector<std::string> headwords;
        std::vector<std::vector<std::string>> definitions;
        if (c.define)
            status = connection.Define("fd-eng-jpn", c.word, definitions);
        else
            status = connection.Match("fd-eng-jpn", "exact", c.word, headwords);
        if (wasOpen) ++sentCommands;
        FUZZ_CHECK(connection.IsOpen() == (status != CDictConnection::kBroken), "a broken exchange leaves the connection open, or an ended one closes it");
        if (!wasOpen) FUZZ_CHECK(status == CDictConnection::kBroken, "an exchange on a closed connection");
        if (!built || !wasOpen) continue;
        switch (c.reply) {
        case 0:
            if (c.define) {
                FUZZ_CHECK(status == (c.definitions.empty() ? CDictConnection::kNotFound : CDictConnection::kFound) &&
                               definitions == c.definitions,
                           "the definitions come back changed");
            } else {
                FUZZ_CHECK(status == CDictConnection::kFound && headwords == expectedHeadwords[i], "the headwords come back changed");
            }
            break;
        case 1:
        case 2: FUZZ_CHECK(status == CDictConnection::kNotFound, "a refusal is no match: " + std::to_string(status)); break;
        default: FUZZ_CHECK(status == CDictConnection::kBroken, "a reply that is no status line"); break;
        }
    }
    connection.Close();

    // What the client sent: one line a command, each a command with its arguments.
    std::string sent;
    char piece[4096];
    for (ssize_t n; (n = ::recv(server, piece, sizeof piece, 0)) > 0;) sent.append(piece, static_cast<std::size_t>(n));
    ::close(server);
    std::size_t lines = 0;
    for (std::size_t from = 0; from < sent.size(); ++lines) {
        const std::size_t end = sent.find("\r\n", from);
        FUZZ_CHECK(end != std::string::npos, "a command without its line end");
        const std::string line = sent.substr(from, end - from);
        FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos &&
                       (line.rfind("MATCH \"", 0) == 0 || line.rfind("DEFINE \"", 0) == 0),
                   "a command line: " + quelt_fuzz::Hex(line));
        from = end + 2;
    }
    FUZZ_CHECK(lines == sentCommands, "commands sent " + std::to_string(lines) + " for " + std::to_string(sentCommands));
}

// RFC 2229's examples as a dictd answers them, worked out by hand.
void MakeDictRepliesSeeds(std::vector<std::string>& seeds) {
    using quelt_fuzz::Literal;
    // As they are: a greeting, a MATCH and a DEFINE of "apple", with a dot-stuffed line.
    seeds.push_back(Literal("\x00\x02\x00" "apple\0\x01" "apple\0") +
                    "220 dictd 1.12.1/rf on Linux 6.1 <auth.mime> <26.1.1@host>\r\n"
                    "152 2 matches found\r\nfd-eng-jpn \"apple\"\r\nfd-eng-jpn apple pie\r\n.\r\n250 ok [d/m/c = 0/2/4]\r\n"
                    "150 1 definitions retrieved\r\n151 \"apple\" fd-eng-jpn \"English-Japanese\"\r\n"
                    "apple /ˈæpəl/ <n>\r\n\x97\xd1\x8c\xe7\r\n..a line beginning with a dot\r\n.\r\n250 ok\r\n");
    seeds.push_back(Literal("\x00\x01\x00" "zebra\0") + "220 hi\r\n552 no match [d/m/c = 0/0/4]\r\n");
    seeds.push_back(Literal("\x00\x00") + "530 access denied\r\n");
    seeds.push_back(Literal("\x00\x01\x00x\0") + "220 hi\r\n152 1 matches\r\nfd \"x\"\r\n");  // cut off
    // Built: a match with a quoted headword holding a quote and a backslash, a definition with
    // lines ".", ".x" and an empty one, a refusal, a reply that is no status line.
    seeds.push_back(Literal("\x01\x04\x00" "apple\0\x02\x00" "a \"b\\c\0\x01" "x\0\x05" "a\0\x02" "y\0\x01" "apple\0\x01" ".\n.x\n\nend\0"));
    seeds.push_back(Literal("\x01\x02\x06" "w\0\x07" "w\0"));
}

}  // namespace

QUELT_FUZZ_TARGET(dict_replies, FuzzDictReplies, MakeDictRepliesSeeds);
