// The label-sheet file ("printtack.dat"): a count, then the records without class tags.
//
// Input: the file. Promises: a damaged file keeps the sheets read whole and says so; the list
// is never empty; a list read from a whole file saves, or the save tells the user why not, and
// what it writes rereads and writes again to the same bytes.
#include "FuzzSupport.h"
#include "PrintLabelList.h"
#include "ProfileStore.h"

namespace {

void FuzzLabelFile(const std::uint8_t* bytes, std::size_t size) {
    const std::string path =
        quelt_fuzz::WriteWorkFile("printtack.dat", std::string_view(reinterpret_cast<const char*>(bytes), size));
    GetProfileStore().WriteProfileString("System", "PrintTackFile", CString(path));
    CPrintLabelList list;
    list.Load();
    FUZZ_CHECK(list.GetSize() > 0, "no sheet after a load");
    if (quelt_fuzz::Host().questions > 0) return;  // a damaged file, said so
    const std::string saved = quelt_fuzz::WorkFolder() + "/saved.dat";
    GetProfileStore().WriteProfileString("System", "PrintTackFile", CString(saved));
    // A list read whole saves, or the save tells the user why not.
    quelt_fuzz::FuzzHost& host = quelt_fuzz::Host();
    const int toldBefore = host.messages, refusedBefore = host.refusals;
    if (!list.Save()) {
        FUZZ_CHECK(host.ToldSince(toldBefore, refusedBefore), "a list read whole failed to save without telling why");
        return;
    }
    const std::string first = quelt_fuzz::ReadWorkFile(saved);
    CPrintLabelList again;
    again.Load();
    FUZZ_CHECK(quelt_fuzz::Host().questions == 0, "a written file reads as damaged");
    FUZZ_CHECK(again.GetSize() == list.GetSize(), "sheet counts differ");
    FUZZ_CHECK(again.Save(), "second save failed");
    FUZZ_CHECK(quelt_fuzz::ReadWorkFile(saved) == first, "a second save differs");
}

void MakeLabelSeeds(std::vector<std::string>& seeds) {
    const std::string saved = quelt_fuzz::WorkFolder() + "/seed.dat";
    GetProfileStore().WriteProfileString("System", "PrintTackFile", CString(saved));
    CPrintLabelList list;
    list.Load();  // no file: the default sheet
    list.Labels().push_back(list[0]);
    if (list.Save()) seeds.push_back(quelt_fuzz::ReadWorkFile(saved));
    quelt_fuzz::ClearWorkFolder();
}

}  // namespace

QUELT_FUZZ_TARGET(label_file, FuzzLabelFile, MakeLabelSeeds);
