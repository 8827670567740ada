// cardfile_gen: writes a generated card file (see CardFileGenerator.h).
//
//   cardfile_gen CARDS sjis|utf8 OUT
//
// Shift_JIS files keep each card on one line (line breaks in values as the bytes 0x01 0x02, the
// form the program writes new files in); UTF-8 files write them inside quotes, as other tools
// do. The separator is a TAB when OUT ends in ".tsv", else a comma.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CardFileGenerator.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: cardfile_gen CARDS sjis|utf8 OUT\n");
        return 2;
    }
    const std::string encoding = argv[2];
    const std::string out = argv[3];
    CardFileSpec spec;
    spec.cards = std::atoi(argv[1]);
    spec.utf8 = encoding == "utf8";
    spec.multiLine = spec.utf8;
    spec.tab = out.size() >= 4 && out.compare(out.size() - 4, 4, ".tsv") == 0;
    if (spec.cards <= 0 || (!spec.utf8 && encoding != "sjis")) {
        std::fprintf(stderr, "cardfile_gen: bad card count or encoding\n");
        return 2;
    }
    if (WriteCardFile(out, spec) < 0) {
        std::fprintf(stderr, "cardfile_gen: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
