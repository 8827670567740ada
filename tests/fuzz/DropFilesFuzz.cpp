// The file lists of dropped files (CF_HDROP blocks) read by DragQueryFile.
//
// Input: a byte whose bit 0 chooses the form: 0, the rest is a whole block (header and names)
// from elsewhere; 1, the rest is paths separated by zero bytes, made into a block the way a drop
// makes one. Promises: reading never leaves the block; each name's length is what a full copy
// gives, and a short buffer gets the name's start, ended; a made block gives back every path.
#include <cstring>

#include "Clipboard.h"
#include "Collections.h"
#include "FuzzSupport.h"
#include "GlobalMemoryBlock.h"

namespace {

std::vector<std::string> ReadNames(HDROP drop) {
    std::vector<std::string> names;
    const UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
    FUZZ_CHECK(count <= GlobalSize(drop), "more names than bytes");
    for (UINT i = 0; i < count; ++i) {
        const UINT len = DragQueryFile(drop, i, nullptr, 0);
        std::string name(len + 1, 'x');
        FUZZ_CHECK(DragQueryFile(drop, i, name.data(), len + 1) == len, "a full copy differs in length");
        FUZZ_CHECK(name[len] == '\0' && name.find('\0') == len, "a copied name is not ended");
        name.resize(len);
        if (len > 1) {
            char cut[2] = {'x', 'x'};
            FUZZ_CHECK(DragQueryFile(drop, i, cut, 2) == 1 && cut[0] == name[0] && cut[1] == '\0',
                       "a short buffer is not filled with the name's start");
        }
        names.push_back(std::move(name));
    }
    FUZZ_CHECK(DragQueryFile(drop, count, nullptr, 0) == 0, "a name past the last");
    return names;
}

void FuzzDropFiles(const std::uint8_t* bytes, std::size_t size) {
    quelt_fuzz::Input in(bytes, size);
    const bool made = in.Flag();
    const std::string_view rest = in.Rest();
    if (!made) {
        HGLOBAL block = GlobalAlloc(GHND, rest.size());
        if (!rest.empty()) std::memcpy(GlobalLock(block), rest.data(), rest.size());
        GlobalUnlock(block);
        (void)ReadNames(block);
        DragFinish(block);
        return;
    }
    CStringArray paths;
    std::vector<std::string> expected;
    for (std::size_t at = 0; at <= rest.size();) {
        std::size_t z = rest.find('\0', at);
        if (z == std::string_view::npos) z = rest.size();
        // A drop's paths are never empty: an empty one would end the list.
        if (z > at) {
            expected.emplace_back(rest.substr(at, z - at));
            paths.Add(CString(rest.substr(at, z - at)));
        }
        at = z + 1;
    }
    HGLOBAL block = MakeDropFiles(paths);
    FUZZ_CHECK(ReadNames(block) == expected, "a made file list reads back otherwise");
    DragFinish(block);
}

void MakeDropFilesSeeds(std::vector<std::string>& seeds) {
    seeds.push_back(quelt_fuzz::Literal("\x01/home/u/cards.csv\0/tmp/\x83\x4a\x81\x5b\x83\x68.qcsv"));
    // A block as a drop makes one: the header (names at offset 20), two names, the end.
    const std::string header = quelt_fuzz::Literal("\x14\0\0\0") + std::string(16, '\0');
    seeds.push_back(std::string(1, '\0') + header + quelt_fuzz::Literal("/a.csv\0/b/c.txt\0\0"));
    // The names' offset past the block's end.
    seeds.push_back(std::string(1, '\0') + quelt_fuzz::Literal("\xff\xff\xff\x7f") + std::string(16, '\0') +
                    quelt_fuzz::Literal("/x\0\0"));
}

}  // namespace

QUELT_FUZZ_TARGET(drop_files, FuzzDropFiles, MakeDropFilesSeeds);
