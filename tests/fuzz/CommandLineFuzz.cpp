// The command line and the request a second start hands over.
//
// Input: a byte choosing the part, then words separated by 0 bytes (command line), or a
// hand-over payload. Promises: a decoded request encodes and decodes to the same request; its
// words and file paths are taken without a crash.
#include "FuzzSupport.h"
#include "InstanceChannel.h"
#include "InstanceRequest.h"
#include "QueltCommandLineInfo.h"

namespace {

void FuzzCommandLine(const std::uint8_t* bytes, std::size_t size) {
    quelt_fuzz::Input in(bytes, size);
    const unsigned selector = in.Byte();
    if (selector & 1) {
        const std::string_view payload = in.Rest();
        HandOverRequest request;
        if (!DecodeHandOver(payload, request)) return;
        const std::string message = EncodeHandOver(request);
        if (message.empty()) return;  // over the limits, or no UTF-8: never sent
        constexpr std::size_t kHead = sizeof kHandOverMagic + 4;
        FUZZ_CHECK(message.size() >= kHead, "a message without its head");
        HandOverRequest again;
        FUZZ_CHECK(DecodeHandOver(std::string_view(message).substr(kHead), again) && again == request,
                   "a request does not come back the same");
        for (const CString& word : RequestWords(request)) (void)RequestFilePath(request, word);
        return;
    }
    std::vector<std::string_view> words;
    while (!in.Empty() && words.size() < 64) words.push_back(in.Part());
    CQueltCommandLineInfo info;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string_view w = words[i];
        const bool flag = !w.empty() && (w[0] == '-' || w[0] == '/');
        if (flag) w.remove_prefix(1);
        info.ParseParam(CString(w), flag ? TRUE : FALSE, i + 1 == words.size() ? TRUE : FALSE);
    }
}

// Hand-made inputs covering the main paths.
void MakeCommandLineSeeds(std::vector<std::string>& seeds) {
    seeds.emplace_back("\x00/J\x00word\x00/p\x00" "file.csv", sizeof "\x00/J\x00word\x00/p\x00" "file.csv" - 1);
    seeds.emplace_back("\x00-dde\x00" "a b.qcsv", sizeof "\x00-dde\x00" "a b.qcsv" - 1);
    seeds.emplace_back("\x00/pt\x00" "f.csv\x00printer\x00" "driver\x00port", sizeof "\x00/pt\x00" "f.csv\x00printer\x00" "driver\x00port" - 1);
}

}  // namespace

QUELT_FUZZ_TARGET(command_line, FuzzCommandLine, MakeCommandLineSeeds);
