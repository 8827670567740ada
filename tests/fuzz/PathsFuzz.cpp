// Paths taken from files: absolute and relative forms, and the settings file beside a card file.
//
// Input: a base path, a 0 byte, the other path.
#include "FuzzSupport.h"
#include "PathUtil.h"
#include "PropertyFileNames.h"

namespace {

void FuzzPaths(const std::uint8_t* bytes, std::size_t size) {
    quelt_fuzz::Input in(bytes, size);
    const CString base(in.Part());
    const std::string_view rest = in.Rest();
    const CString other(rest.substr(0, rest.find('\0')));
    (void)MakeAbsolutePath(base, other);
    (void)MakeRelativeUrl(base, other);
    (void)MakePropertyFileName(base);
    (void)MakePropertyFileName(other);
}

// Hand-made inputs covering the main paths.
void MakePathsSeeds(std::vector<std::string>& seeds) {
    seeds.emplace_back("/home/user/data/cards.csv\x00../images/a.png", sizeof "/home/user/data/cards.csv\x00../images/a.png" - 1);
    seeds.emplace_back("/a/b/c.qcsv\x00/a/d/e.txt", sizeof "/a/b/c.qcsv\x00/a/d/e.txt" - 1);
    seeds.emplace_back("relative/x\x00./y/../z", sizeof "relative/x\x00./y/../z" - 1);
}

}  // namespace

QUELT_FUZZ_TARGET(paths, FuzzPaths, MakePathsSeeds);
