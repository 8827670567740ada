/*
 * Gathers the inputs a fuzz target is replayed on or seeded with, as labelled byte strings.
 * CollectSeeds reads the manifest beside the fixtures folder and, for each line naming the target,
 * puts that line's hex prefix before every file its globs match. It then adds the target's made
 * inputs, the kept findings under fixtures/fuzz/<target>/ and, when QUELT_FUZZ_CORPUS is set, that
 * corpus's files, in that order. Files ending in .hex go through the annotated hex reader; all
 * others are taken as raw bytes.
 */
#include "FuzzSeeds.h"

#include <glob.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace quelt_fuzz {
namespace {

std::string SlurpFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Matches come back sorted, so seeds come in the same order on every run; a pattern that matches
// nothing, or fails, gives no paths.
std::vector<std::string> Glob(const std::string& pattern) {
    std::vector<std::string> paths;
    glob_t g{};
    if (::glob(pattern.c_str(), 0, nullptr, &g) == 0) {
        for (std::size_t i = 0; i < g.gl_pathc; ++i) paths.emplace_back(g.gl_pathv[i]);
    }
    ::globfree(&g);
    std::sort(paths.begin(), paths.end());
    return paths;
}

// A fixture of annotated hex bytes: '#' comments to the end of the line, "..." for ASCII bytes,
// a line "@name" for the bytes of another such fixture in the same folder.
std::string FromHexFixture(const std::string& path) {
    std::ifstream in(path);
    std::string out, line;
    while (std::getline(in, line)) {
        // An '@' line inlines another fixture from this one's folder, its name running from after
        // the '@' to the first blank or '#', e.g. "@head.hex # x" reads head.hex; with neither,
        // the rest of the line is the name.
        if (!line.empty() && line[0] == '@') {
            const std::string folder = path.substr(0, path.rfind('/') + 1);
            out += FromHexFixture(folder + line.substr(1, line.find_first_of(" \t#") - 1));
            continue;
        }
        for (std::size_t i = 0; i < line.size() && line[i] != '#';) {
            if (line[i] == '"') {
                // An unclosed quote takes the rest of the line as text.
                const std::size_t close = line.find('"', i + 1);
                out += line.substr(i + 1, close - i - 1);
                i = close == std::string::npos ? line.size() : close + 1;
            } else if (std::isxdigit(static_cast<unsigned char>(line[i])) && i + 1 < line.size()) {
                // A hex digit with any character after it is read as a two-character byte, e.g.
                // "4f" gives 0x4f.
                out += static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
                i += 2;
            } else {
                // Blanks and other characters are skipped, so bytes can be grouped freely.
                ++i;
            }
        }
    }
    return out;
}

std::string SeedFile(const std::string& path) {
    // The length check means a path that is just ".hex" is read raw.
    const bool hex = path.size() > 4 && path.compare(path.size() - 4, 4, ".hex") == 0;
    return hex ? FromHexFixture(path) : SlurpFile(path);
}

std::string FromHex(const std::string& hex) {
    std::string bytes;
    // "-" stands for no prefix; an odd final digit is dropped.
    if (hex == "-") return bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

}  // namespace

std::vector<Seed> CollectSeeds(const Target& target) {
    std::vector<Seed> seeds;
    const std::string fixtures = QUELT_FIXTURES;
    const std::string manifestPath = fixtures + "/../fuzz/seeds.manifest";
    std::ifstream manifest(manifestPath);
    std::string line;
    while (std::getline(manifest, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string name, prefix, pattern;
        // Lines for other targets, or without both a name and a prefix, are passed over; a missing
        // manifest gives no lines at all.
        if (!(words >> name >> prefix) || name != target.name) continue;
        const std::string head = FromHex(prefix);
        // Each matched file gets the prefix bytes before it and a label of its path under the
        // fixtures plus "+prefix", e.g. "x/a.txt+0102" for prefix 0102.
        while (words >> pattern) {
            for (const std::string& path : Glob(fixtures + "/" + pattern))
                seeds.push_back({path.substr(fixtures.size() + 1) + (prefix == "-" ? "" : "+" + prefix),
                                 head + SeedFile(path)});
        }
    }
    if (target.seeds) {
        std::vector<std::string> made;
        target.seeds(made);
        // Made inputs are labelled made-0, made-1, ... in the order the maker wrote them.
        for (std::size_t i = 0; i < made.size(); ++i)
            seeds.push_back({std::string("made-") + std::to_string(i), std::move(made[i])});
    }
    // Kept findings are read raw, even ones ending in .hex.
    for (const std::string& path : Glob(fixtures + "/fuzz/" + target.name + "/*"))
        seeds.push_back({path.substr(fixtures.size() + 1), SlurpFile(path)});
    // A long run's corpus (QUELT_FUZZ_CORPUS/<target>/) replays in the g++ builds as well.
    if (const char* corpus = std::getenv("QUELT_FUZZ_CORPUS"); corpus && *corpus)
        for (const std::string& path : Glob(std::string(corpus) + "/" + target.name + "/*"))
            seeds.push_back({path, SlurpFile(path)});
    return seeds;
}

}  // namespace quelt_fuzz
