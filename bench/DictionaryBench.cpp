// Word translation over 1,000 cards against a dictd started here on 127.0.0.1 and a free port,
// serving 2,000 generated headwords in the layout of the freedict dictionaries (dictfmt and
// dictd must be installed). A third of the words are known only in lower case, a third not at
// all, so the cards need one to four exchanges each. One connection serves the whole command;
// the host's message pump runs at every card, as the window's does.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "ComboBox.h"
#include "Dialog.h"
#include "ItemCard.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "ScriptedHost.h"

namespace {

// Temporary directory holding the source text, the dictionary files and the server's config;
// StopServer removes it only when it is non-empty.
std::string g_dir;
// Pid of the forked dictd; it stays -1 until the fork, so StopServer skips the kill when the start
// failed before forking.
pid_t g_server = -1;
int g_port = 0;

// Binds a loopback socket to port 0 so the kernel picks an unused port, reads that port back
// through getsockname, then closes the socket and returns the port.
int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// True once something accepts a TCP connection on the loopback port.
bool Listening(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// Shared by the source writer and Fill, so card c asks for headword c; for example, Word(7) is
// "word7".
std::string Word(int i) { return "word" + std::to_string(i); }

bool StartServer() {
    char tmpl[] = "/tmp/quelt-dict-bench-XXXXXX";
    if (!::mkdtemp(tmpl)) return false;
    g_dir = tmpl;
    ::chmod(g_dir.c_str(), 0755);  // the server reads as its own user
    {
        std::ofstream src(g_dir + "/src.txt");
        // Each entry is a line of underscores, a blank line, the headword, then its body lines.
        for (int i = 0; i < 2000; ++i)
            src << "_____\n\n" << Word(i) << "\n" << Word(i) << " /w/ <n>\n【名】訳語" << i << " ◆ 用例\n";
    }
    // Runs inside g_dir, so src.txt and the bench.index and bench.dict outputs are relative paths;
    // a nonzero status ends the start.
    if (std::system(("cd '" + g_dir + "' && dictfmt -t --utf8 --allchars -s bench bench < src.txt >/dev/null").c_str()) != 0)
        return false;
    // Admits loopback clients and names both database files by absolute path.
    std::ofstream(g_dir + "/dictd.conf") << "access { allow 127.0.0.1 }\ndatabase bench { data \"" << g_dir
                                         << "/bench.dict\" index \"" << g_dir << "/bench.index\" }\n";
    g_port = FreePort();
    const std::string conf = g_dir + "/dictd.conf", port = std::to_string(g_port);
    g_server = ::fork();
    // The child sends its stdout and stderr to /dev/null and replaces itself with dictd in
    // nodetach mode, so the kept pid is the server's own and waitpid can reap it.
    if (g_server == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        ::execlp("dictd", "dictd", "--config", conf.c_str(), "--port", port.c_str(), "--listen-to", "127.0.0.1",
                 "-d", "nodetach", "--locale", "C.UTF-8", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Polls up to 500 times at 10 ms, about five seconds; the final check alone decides the
    // result.
    for (int i = 0; i < 500 && !Listening(g_port); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Listening(g_port);
}

// Also runs after a failed start, cleaning up whatever exists: SIGTERM, then a wait for the child
// to exit.
void StopServer() {
    if (g_server > 0) {
        ::kill(g_server, SIGTERM);
        ::waitpid(g_server, nullptr, 0);
    }
    if (!g_dir.empty()) std::system(("rm -rf '" + g_dir + "'").c_str());
}

// 1,000 cards: known words, words known only in lower case, unknown words.
void Fill(CQueltDoc& doc) {
    // Two items; item 1 starts empty and is the one counted after translation.
    CItemCard header;
    header.ParseLine("english,japanese", FALSE);
    CQueltData& data = doc.GetData();
    data.ResetWithHeader(header);
    data.DeleteDisplayedCards();
    for (int c = 0; c < 1000; ++c) {
        std::string word = Word(c);
        // With c = 3 the word stays "word3", with c = 4 it becomes "Word4", and with c = 5 it
        // becomes "none5".
        if (c % 3 == 1) word[0] = 'W';
        if (c % 3 == 2) word = "none" + std::to_string(c);
        Quelt card;
        // The trailing comma gives the card an empty second value.
        card.ParseLine(std::string_view(word + ","), FALSE);
        data.AppendCard(card);
    }
}

void BM_Translate1000Cards(benchmark::State& state) {
    // Points the document's dictionary lookup at the local server.
    GetProfileStore().WriteProfileString("System", "DictHost", "127.0.0.1");
    GetProfileStore().WriteProfileInt("System", "DictPort", g_port);
    // Answers each dialog by selecting entry 1 in item 139's combo box and pressing OK.
    platform_testing::SetDialogObserver([](UINT, CDialog& d) {
        static_cast<CComboBox*>(d.GetDlgItem(139))->SetCurSel(1);
        d.ClickButton(IDOK);
    });
    int stored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CQueltDoc doc;
        Fill(doc);
        state.ResumeTiming();
        doc.OnTranslate();
        state.PauseTiming();
        stored = 0;
        // Counts cards whose item 1 is non-empty; the counter reports the last iteration's count.
        for (int c = 0; c < 1000; ++c) stored += doc.GetData().CardAt(c)->GetValueLength(1) > 0 ? 1 : 0;
        state.ResumeTiming();
    }
    platform_testing::SetDialogObserver(nullptr);
    state.counters["cards_translated"] = stored;
}
// Wall time is measured because most of the time is spent waiting on the server.
BENCHMARK(BM_Translate1000Cards)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    char tmpl[] = "/tmp/quelt-dict-profile-XXXXXX";
    if (!::mkdtemp(tmpl)) return 1;
    // Host and port writes go to a fresh profile file whose directory is removed at exit.
    platform_testing::SetProfileStorePath(std::string(tmpl) + "/profile.json");
    CScriptedHost host;
    host.OnUnscripted([](const std::string&) {});
    // A failed start still calls StopServer to kill the child and delete g_dir.
    if (!StartServer()) {
        StopServer();
        std::fprintf(stderr, "dictionary_bench: dictfmt and dictd are needed (scripts/setup.sh installs them)\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopServer();
    std::system((std::string("rm -rf '") + tmpl + "'").c_str());
    return 0;
}
