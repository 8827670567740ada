// The profile store's file and what the program reads from it: plain values of each type, the
// history lists, the folder menu and the user-defined file formats.
//
// Input: the store file (JSON). Promises: a damaged store gives the defaults, never a crash; a
// value written afterwards reads back.
#include <cstdlib>

#include "FileCustom.h"
#include "FuzzSupport.h"
#include "HaskoMenuArray.h"
#include "HistoryList.h"
#include "ProfileStore.h"
#include "Quelt.h"

namespace {

void FuzzProfileStore(const std::uint8_t* bytes, std::size_t size) {
    const std::string path = quelt_fuzz::WorkFolder() + "/profile/profile.json";
    quelt_fuzz::WriteWorkFile("profile/profile.json", std::string_view(reinterpret_cast<const char*>(bytes), size));
    platform_testing::SetProfileStorePath(path);
    CProfileStore& profile = GetProfileStore();
    (void)profile.GetProfileInt("System", "MRU", 4);
    (void)profile.GetProfileString("System", "IniFile", "");
    BYTE* data = nullptr;
    UINT length = 0;
    if (profile.GetProfileBinary("Settings", "WindowPos", &data, &length)) delete[] data;

    CHistoryList history;
    history.SetSection("Find", "Text");
    history.Load();
    history.AddToTop("word");
    CHaskoMenuArray menu;
    menu.SetSection("DirMenu");
    menu.Load();
    for (int n = 1; n <= CFileCustom::GetCount() && n <= 20; ++n) {
        CFileCustom format;
        format.Load(n);
        Quelt card;
        (void)format.ParseCustomLine("a,b\tc", card);
    }
    profile.WriteProfileString("System", "FuzzValue", "x");
    FUZZ_CHECK(profile.GetProfileString("System", "FuzzValue", "") == "x", "a written value is lost");
}

}  // namespace

QUELT_FUZZ_TARGET(profile_store, FuzzProfileStore, nullptr);
