#pragma once
// What every fuzz target shares. A target is a function over the input's bytes, registered by
// name with QUELT_FUZZ_TARGET; the libFuzzer entry of each target is one generated line that
// runs it by name, and the replay test runs every target over its seeds and findings.
//
// A target checks the promises of its format with FUZZ_CHECK: a broken promise is an oracle
// failure (an exception the libFuzzer entry turns into a crash and the replay into a failure).
// Crashes, sanitizer reports, hangs and runaway memory are found by the tools themselves.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "HostServices.h"

namespace quelt_fuzz {

using TargetFunction = void (*)(const std::uint8_t* data, std::size_t size);
// Writes inputs of the target's format made by our own writers, for formats the fixtures hold
// no whole file of.
using SeedMaker = void (*)(std::vector<std::string>& seeds);

struct Target {
    const char* name;
    TargetFunction run;
    SeedMaker seeds;
};

// Every registered target, by name.
const std::vector<Target>& Targets();
const Target* FindTarget(std::string_view name);
int Register(const Target& target);

// Runs one input through a target, the shared state reset first; an oracle failure or an
// exception escaping the reader is thrown on.
int Run(std::string_view name, const std::uint8_t* data, std::size_t size);
// The libFuzzer entry's form: anything escaping the target prints it with the input and aborts.
int RunOrAbort(std::string_view name, const std::uint8_t* data, std::size_t size);

struct OracleFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};
[[noreturn]] void Fail(const char* file, int line, const std::string& what);

// The input taken apart: leading bytes choose options, the rest is the file or text.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size)
        : m_data(reinterpret_cast<const char*>(data)), m_size(size) {}
    // One byte, 0 when the input is used up.
    unsigned Byte() { return m_pos < m_size ? static_cast<unsigned char>(m_data[m_pos++]) : 0u; }
    // A number below n (n > 0) from one byte.
    unsigned Pick(unsigned n) { return Byte() % n; }
    bool Flag() { return (Byte() & 1) != 0; }
    // A piece of at most max bytes, its length from one byte.
    std::string_view Piece(std::size_t max = 255) {
        std::size_t n = Byte();
        if (n > max) n = max;
        return Take(n);
    }
    // Bytes up to the next 0 byte (which is consumed), or the rest.
    std::string_view Part() {
        const std::size_t start = m_pos;
        while (m_pos < m_size && m_data[m_pos] != 0) ++m_pos;
        const std::string_view part(m_data + start, m_pos - start);
        if (m_pos < m_size) ++m_pos;
        return part;
    }
    std::string_view Rest() {
        const std::string_view rest(m_data + m_pos, m_size - m_pos);
        m_pos = m_size;
        return rest;
    }
    std::string_view Take(std::size_t n) {
        if (n > m_size - m_pos) n = m_size - m_pos;
        const std::string_view piece(m_data + m_pos, n);
        m_pos += n;
        return piece;
    }
    bool Empty() const { return m_pos >= m_size; }

private:
    const char* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// The folder of the run's files (on a memory file system where there is one), made once, with
// the profile store inside it.
const std::string& WorkFolder();
// Writes bytes to a file of the work folder and gives its full path.
std::string WriteWorkFile(const std::string& name, std::string_view bytes);
std::string ReadWorkFile(const std::string& path);
// Removes every file of the work folder but the profile store's folder.
void ClearWorkFolder();

// The host of a run: questions are answered from the bytes the target hands it (each question
// takes the next one; none left, the default button), notices are counted. Every message box
// counts as a question.
class FuzzHost : public CNoDisplayHost {
public:
    void SetAnswers(std::string_view answers) {
        m_answers = answers;
        m_next = 0;
    }
    int MessageBox(const CString& text, const CString& caption, UINT type) override;
    bool IsProgressCancelled() override;
    void ShowReadOnlyNotice(int mode, const CString& path, const CString& message) override {
        ++notices;
    }
    // Whether the user was told something went wrong, or refused, since the counts were taken.
    bool ToldSince(int messagesBefore, int refusalsBefore) const {
        return messages > messagesBefore || refusals > refusalsBefore;
    }
    int questions = 0;
    int lastAnswer = 0;  // IDYES, IDNO, ... given to the last question
    int notices = 0;
    // Message boxes with an OK button alone (a message, not a question), and questions answered
    // No or Cancel: what tells that an operation failed, or was refused, and why.
    int messages = 0;
    int refusals = 0;
    bool cancelProgress = false;

private:
    std::string_view m_answers;
    std::size_t m_next = 0;
};
FuzzHost& Host();

// The bytes of a string literal, zero bytes included (the final one left out).
template <std::size_t N>
std::string Literal(const char (&s)[N]) {
    return std::string(s, N - 1);
}

// Hex of at most the first max bytes, for messages.
std::string Hex(std::string_view bytes, std::size_t max = 256);

// Code page 932 texts taken a character at a time, as the program's texts are (a lead byte takes
// the byte after it, whatever that is), for the targets' models: the first character c at or
// after from (npos when none); the text without the characters c (blanks when c is 0) at its end
// or at its start.
std::size_t FindChar932(std::string_view text, char c, std::size_t from = 0);
std::string TrimRight932(std::string_view text, char c = 0);
std::string TrimLeft932(std::string_view text, char c = 0);

}  // namespace quelt_fuzz

#define FUZZ_CHECK(cond, what)                                                             \
    do {                                                                                   \
        if (!(cond)) ::quelt_fuzz::Fail(__FILE__, __LINE__, std::string(#cond ": ") + (what)); \
    } while (0)

#define QUELT_FUZZ_CONCAT2(a, b) a##b
#define QUELT_FUZZ_CONCAT(a, b) QUELT_FUZZ_CONCAT2(a, b)
// Registers a target: QUELT_FUZZ_TARGET(card_file, FuzzCardFile, MakeCardFileSeeds or nullptr).
#define QUELT_FUZZ_TARGET(name, function, seeds)                                 \
    [[maybe_unused]] static const int QUELT_FUZZ_CONCAT(fuzz_registered_, name) = \
        ::quelt_fuzz::Register({#name, function, seeds})
