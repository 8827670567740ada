/*
 * Writes and loads the generated card files for benchmarks, caching each path and each loaded data
 * set per card count in function-local static maps so that each size is written and read at most
 * once per run. GeneratedCards goes through GeneratedCardFile, which goes through CardBenchFolder,
 * so the host that suppresses the check is set before any file is written or loaded.
 */
#include "GeneratedCards.h"

#include <cstdlib>
#include <map>

#include "BenchFolder.h"
#include "CardDbHost.h"
#include "CardFileGenerator.h"
#include "QueltData.h"

namespace {
class NoQuartCheckHost : public ICardDbHost {
public:
    int GetQuartCheck() override { return 0; }
};
}  // namespace

std::string CardBenchFolder() {
    static const std::string folder = [] {
        static NoQuartCheckHost host;
        SetCardDbHost(&host);
        return BenchFolder();
    }();
    return folder;
}

std::string GeneratedCardFile(int cards) {
    static std::map<int, std::string> paths;
    auto found = paths.find(cards);
    if (found != paths.end()) return found->second;
    CardFileSpec spec;
    spec.cards = cards;
    const std::string path = CardBenchFolder() + "/cards" + std::to_string(cards) + ".csv";
    if (WriteCardFile(path, spec) <= 0) std::abort();
    return paths[cards] = path;
}

CQueltData& GeneratedCards(int cards) {
    static std::map<int, CQueltData> files;
    auto found = files.find(cards);
    if (found != files.end()) return found->second;
    // Inserting into the map before loading keeps the reference valid, since std::map never moves
    // its elements.
    CQueltData& data = files[cards];
    if (data.LoadFile(GeneratedCardFile(cards).c_str(), 0, 0) != 1) std::abort();
    return data;
}
