#pragma once
// The seeds of a target: fixture files chosen by the manifest (seeds.manifest, each line a
// target, the hex bytes put before each file to choose the target's options, or "-" for none,
// and globs under tests/fixtures), inputs made by our own writers, and the minimised findings
// kept under tests/fixtures/fuzz/<target>/.
#include <string>
#include <vector>

#include "FuzzSupport.h"

namespace quelt_fuzz {

struct Seed {
    std::string label;  // where it comes from, for messages and file names
    std::string bytes;
};

std::vector<Seed> CollectSeeds(const Target& target);

}  // namespace quelt_fuzz
