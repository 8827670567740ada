#include "FuzzSupport.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "CardChunkReader.h"
#include "CardDbHost.h"
#include "Clock.h"
#include "Folders.h"
#include "Mbcs.h"
#include "Parallel.h"
#include "PasswordVerifier.h"
#include "Process.h"
#include "ProfileStore.h"
#include "TextWidth.h"

namespace quelt_fuzz {
namespace {

std::vector<Target>& Registry() {
    static std::vector<Target> targets;
    return targets;
}

class FuzzCardDbHost : public ICardDbHost {
public:
    int GetQuartCheck() override { return quartCheck; }
    int quartCheck = 1;
};

void RemoveTree(const std::string& path, bool keepTop);

// Set up once: the work folder, the profile store in it, a fixed clock, no desktop opener and
// the two hosts.
struct Environment {
    Environment() {
        // The work folder's name ends up in compared paths, which libFuzzer takes into its
        // mutations, and in what the readers go through: a fixed name (QUELT_FUZZ_WORK) keeps a
        // run repeatable; otherwise it is named by the process, never at random.
        const char* fixed = std::getenv("QUELT_FUZZ_WORK");
        folder = fixed && *fixed ? std::string(fixed) : ProcessFolder();
        MakeFreshFolder(folder);
        ::mkdir((folder + "/profile").c_str(), 0700);
        // Readers that look beside the program find nothing of the checkout's.
        platform_testing::SetModuleFileName(folder + "/program/quelt");
        platform_testing::SetClock(std::time_t{1700000000});
        // Worker threads would make what an input covers depend on their timing (and a
        // sandbox may ignore the core a run is pinned to).
        carddb_testing::ReadChunksInline(true);
        foundation_testing::SetParallelWorkersCap(1);
        platform_testing::SetDesktopOpener([](const CString&) -> INT_PTR { return 42; });
        // A password a settings file holds in clear is stretched as it is read: 200,000 rounds
        // took 14-27 s an input under the sanitizers.
        platform_testing::SetPasswordVerifierIterations(1);
        platform_testing::SetFixedRandomBytes(true);
        previousHost = SetHostServices(&host);
        SetCardDbHost(&cardHost);
        std::atexit([] { Remove(); });
    }
    static std::string ProcessFolder() {
        const char* shm = "/dev/shm";
        struct stat st {};
        std::string base = (::stat(shm, &st) == 0 && S_ISDIR(st.st_mode) && ::access(shm, W_OK) == 0)
                               ? shm
                               : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
        return base + "/quelt-fuzz-" + std::to_string(::getpid());
    }
    // Makes the folder, or empties one left by an earlier process: only a folder of our own,
    // never what a link points to.
    static void MakeFreshFolder(const std::string& path) {
        if (::mkdir(path.c_str(), 0700) == 0) return;
        struct stat st {};
        if (errno != EEXIST || ::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::geteuid()) {
            std::fprintf(stderr, "quelt-fuzz: cannot make the work folder %s\n", path.c_str());
            std::abort();
        }
        RemoveTree(path, true);
    }
    static void Remove();

    std::string folder;
    FuzzHost host;
    IHostServices* previousHost = nullptr;
    FuzzCardDbHost cardHost;
};

Environment& Env() {
    static Environment* env = new Environment();  // lives to the end of the process
    return *env;
}

void RemoveTree(const std::string& path, bool keepTop) {
    if (DIR* d = ::opendir(path.c_str())) {
        std::vector<std::string> names;
        while (dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(d);
        for (const std::string& name : names) {
            const std::string child = path + "/" + name;
            struct stat st {};
            if (::lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
                RemoveTree(child, false);
            } else {
                ::unlink(child.c_str());
            }
        }
    }
    if (!keepTop) ::rmdir(path.c_str());
}

void Environment::Remove() { RemoveTree(Env().folder, false); }

}  // namespace

const std::vector<Target>& Targets() { return Registry(); }

const Target* FindTarget(std::string_view name) {
    for (const Target& t : Registry())
        if (name == t.name) return &t;
    return nullptr;
}

int Register(const Target& target) {
    Registry().push_back(target);
    return static_cast<int>(Registry().size());
}

void Fail(const char* file, int line, const std::string& what) {
    throw OracleFailure(std::string(file) + ":" + std::to_string(line) + ": " + what);
}

const std::string& WorkFolder() { return Env().folder; }

std::string WriteWorkFile(const std::string& name, std::string_view bytes) {
    const std::string path = WorkFolder() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::perror(("quelt-fuzz: cannot write " + path).c_str());
        std::abort();
    }
    return path;
}

std::string ReadWorkFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void ClearWorkFolder() {
    const std::string& folder = WorkFolder();
    RemoveTree(folder, true);
    ::mkdir((folder + "/profile").c_str(), 0700);
}

int FuzzHost::MessageBox(const CString&, const CString&, UINT type) {
    ++questions;
    const unsigned choice = m_next < m_answers.size() ? static_cast<unsigned char>(m_answers[m_next++]) : 0u;
    switch (type & 0xF) {
    case MB_YESNO:
        lastAnswer = choice & 1 ? IDNO : IDYES;
        break;
    case MB_YESNOCANCEL:
        lastAnswer = choice % 3 == 0 ? IDYES : choice % 3 == 1 ? IDNO : IDCANCEL;
        break;
    case MB_OKCANCEL:
        lastAnswer = choice & 1 ? IDCANCEL : IDOK;
        break;
    default:
        ++messages;
        return lastAnswer = IDOK;
    }
    if (lastAnswer == IDNO || lastAnswer == IDCANCEL) ++refusals;
    return lastAnswer;
}

bool FuzzHost::IsProgressCancelled() { return cancelProgress; }

FuzzHost& Host() { return Env().host; }

std::string Hex(std::string_view bytes, std::size_t max) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < bytes.size() && i < max; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    if (bytes.size() > max) out += "...";
    return out;
}

namespace {

std::size_t CharLength(std::string_view text, std::size_t at) {
    return static_cast<std::size_t>(CharLen932(text.data() + at, static_cast<int>(text.size() - at)));
}

bool Trimmed(std::string_view text, std::size_t at, std::size_t length, char c) {
    return length == 1 && (c ? text[at] == c : IsAsciiSpace(static_cast<unsigned char>(text[at])));
}

}  // namespace

std::size_t FindChar932(std::string_view text, char c, std::size_t from) {
    for (std::size_t i = 0; i < text.size(); i += CharLength(text, i))
        if (i >= from && text[i] == c && CharLength(text, i) == 1) return i;
    return std::string_view::npos;
}

std::string TrimRight932(std::string_view text, char c) {
    std::size_t keep = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = CharLength(text, i);
        if (!Trimmed(text, i, n, c)) keep = i + n;
        i += n;
    }
    return std::string(text.substr(0, keep));
}

std::string TrimLeft932(std::string_view text, char c) {
    std::size_t i = 0;
    while (i < text.size() && Trimmed(text, i, CharLength(text, i), c)) ++i;
    return std::string(text.substr(i));
}

int Run(std::string_view name, const std::uint8_t* data, std::size_t size) {
    const Target* target = FindTarget(name);
    if (!target) {
        std::fprintf(stderr, "quelt-fuzz: no target %.*s\n", static_cast<int>(name.size()), name.data());
        std::abort();
    }
    Environment& env = Env();
    ClearWorkFolder();
    platform_testing::SetProfileStorePath(env.folder + "/profile/profile.json");
    env.host = FuzzHost();
    env.cardHost.quartCheck = 1;
    target->run(data, size);
    // What the input wrote into the profile store is freed with the input: libFuzzer looks for
    // leaks (a scan of the whole heap) after every input that leaves more allocations than it
    // freed.
    platform_testing::SetProfileStorePath(env.folder + "/profile/profile.json");
    return 0;
}

}  // namespace quelt_fuzz

namespace quelt_fuzz {

int RunOrAbort(std::string_view name, const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        return Run(name, data, size);
    } catch (const OracleFailure& e) {
        std::fprintf(stderr, "quelt-fuzz: %.*s: promise broken: %s\ninput (%zu bytes): %s\n",
                     static_cast<int>(name.size()), name.data(), e.what(), size, Hex(bytes).c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quelt-fuzz: %.*s: exception escaped the reader: %s\ninput (%zu bytes): %s\n",
                     static_cast<int>(name.size()), name.data(), e.what(), size, Hex(bytes).c_str());
    } catch (...) {
        std::fprintf(stderr, "quelt-fuzz: %.*s: exception escaped the reader\ninput (%zu bytes): %s\n",
                     static_cast<int>(name.size()), name.data(), size, Hex(bytes).c_str());
    }
    std::abort();
}

}  // namespace quelt_fuzz
