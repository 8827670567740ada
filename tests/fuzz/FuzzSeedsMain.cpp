// fuzz_seeds --list: the targets, one a line. fuzz_seeds TARGET FOLDER: writes the target's
// seeds into the folder (a libFuzzer corpus), one file each.
#include <cstdio>
#include <cstring>
#include <string>

#include "FuzzSeeds.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const quelt_fuzz::Target& t : quelt_fuzz::Targets()) std::printf("%s\n", t.name);
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds --list | fuzz_seeds TARGET FOLDER\n");
        return 2;
    }
    const quelt_fuzz::Target* target = quelt_fuzz::FindTarget(argv[1]);
    if (!target) {
        std::fprintf(stderr, "fuzz_seeds: no target %s\n", argv[1]);
        return 2;
    }
    int count = 0;
    // Each seed becomes one file in FOLDER, named from its label with '/' and ' ' turned to '_',
    // so labels with folders or absolute corpus paths stay inside it; two labels that map to one
    // name leave the later seed's bytes.
    for (const quelt_fuzz::Seed& seed : quelt_fuzz::CollectSeeds(*target)) {
        std::string name = "seed-" + seed.label;
        for (char& c : name)
            if (c == '/' || c == ' ') c = '_';
        const std::string path = std::string(argv[2]) + "/" + name;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        // The first failed open, write or close stops with status 1, leaving the seeds written so
        // far.
        if (!f || std::fwrite(seed.bytes.data(), 1, seed.bytes.size(), f) != seed.bytes.size() ||
            std::fclose(f) != 0) {
            std::perror(path.c_str());
            return 1;
        }
        ++count;
    }
    std::printf("%s: %d seeds\n", argv[1], count);
    return 0;
}
