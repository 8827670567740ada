// Every fuzz target over every one of its seeds and kept findings, in the normal and sanitizer
// builds: no crash, no sanitizer report, no broken promise.
#include <gtest/gtest.h>

#include "FuzzSeeds.h"

namespace {

class FuzzReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzReplay, SeedsAndFindingsRunClean) {
    const quelt_fuzz::Target* target = quelt_fuzz::FindTarget(GetParam());
    ASSERT_NE(target, nullptr);
    const std::vector<quelt_fuzz::Seed> seeds = quelt_fuzz::CollectSeeds(*target);
    EXPECT_FALSE(seeds.empty()) << "a target without seeds";
    for (const quelt_fuzz::Seed& seed : seeds) {
        SCOPED_TRACE(seed.label);
        try {
            quelt_fuzz::Run(target->name, reinterpret_cast<const std::uint8_t*>(seed.bytes.data()),
                            seed.bytes.size());
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what() << "\ninput: " << quelt_fuzz::Hex(seed.bytes);
        }
    }
}

std::vector<std::string> TargetNames() {
    std::vector<std::string> names;
    for (const quelt_fuzz::Target& t : quelt_fuzz::Targets()) names.emplace_back(t.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(TargetNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
