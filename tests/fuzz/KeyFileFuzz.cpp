// The key file: the binding array as an object archive.
//
// Input: the file. Promises: a file that is not a whole key file reads as FALSE, keeping the
// bindings read before; one read whole writes, rereads and writes again to the same bytes.
#include "FuzzSupport.h"
#include "KeycustArray.h"

namespace {

void FuzzKeyFile(const std::uint8_t* bytes, std::size_t size) {
    const std::string path =
        quelt_fuzz::WriteWorkFile("quelt.key", std::string_view(reinterpret_cast<const char*>(bytes), size));
    CKeycustArray keys;
    if (!keys.Load(CString(path))) return;
    const std::string saved = quelt_fuzz::WorkFolder() + "/saved.key";
    FUZZ_CHECK(keys.Save(CString(saved)), "a key file read whole does not write");
    CKeycustArray again;
    FUZZ_CHECK(again.Load(CString(saved)), "a written key file does not read back");
    FUZZ_CHECK(again.GetSize() == keys.GetSize(), "binding counts differ");
    const std::string first = quelt_fuzz::ReadWorkFile(saved);
    FUZZ_CHECK(again.Save(CString(saved)), "second save failed");
    FUZZ_CHECK(quelt_fuzz::ReadWorkFile(saved) == first, "a second save differs");
}

void MakeKeySeeds(std::vector<std::string>& seeds) {
    const std::string saved = quelt_fuzz::WorkFolder() + "/seed.key";
    CKeycustArray keys;
    keys.AddBinding(0x70, 0, 0, 0, 32769);
    keys.AddBinding(0x46, 0, 1, 1, 57600);
    keys.AddBinding(0xC0, 1, 0, 0, 33000);
    if (keys.Save(CString(saved))) seeds.push_back(quelt_fuzz::ReadWorkFile(saved));
    quelt_fuzz::ClearWorkFolder();
}

}  // namespace

QUELT_FUZZ_TARGET(key_file, FuzzKeyFile, MakeKeySeeds);
