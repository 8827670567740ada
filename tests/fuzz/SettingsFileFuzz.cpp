// The settings file beside a card file, in both forms: the archive (".qcv", any version word,
// read by the strict archive) and JSON (".qcj").
//
// Input: a byte whose bit 0 chooses the JSON form, then the settings file. The card file beside
// it is a fixed one of three items. Promises: an unreadable settings file leaves the card file
// read-only and consistent; one read cleanly writes, rereads and writes again to the same bytes.
#include "FuzzCards.h"
#include "ProfileStore.h"
#include "PropertyFileNames.h"

namespace {

const char kSettingsCards[] = "name,kana,tel\r\nA,B,C\r\nD,E,F\r\n";

std::string SettingsPathFor(const std::string& cardPath, bool json) {
    const CString name = json ? MakeJsonPropertyFileName(CString(cardPath)) : MakePropertyFileName(CString(cardPath));
    return name.ToStdString();
}

void FuzzSettingsFile(const std::uint8_t* bytes, std::size_t size) {
    quelt_fuzz::Input in(bytes, size);
    const bool json = in.Flag();
    GetProfileStore().WriteProfileInt("System", "JsonProperty", json ? 1 : 0);
    const std::string cards = quelt_fuzz::WriteWorkFile("cards.csv", kSettingsCards);
    quelt_fuzz::WriteWorkFile(json ? "cards.qcj" : "cards.qcv", in.Rest());

    CQueltData data;
    const int result = data.LoadFile(CString(cards), 0, 0);
    FUZZ_CHECK(result == 1, "the card file beside the settings gives " + std::to_string(result));
    quelt_fuzz::CheckConsistent(data, "after load");
    if (data.IsReadOnly()) {
        FUZZ_CHECK(data.ReadOnlyCauses() & (1u << kReadOnlySettingsFile), "read-only for another cause");
        return;
    }
    const std::string saved1 = quelt_fuzz::WorkFolder() + "/saved1.csv";
    if (data.SaveFile(CString(saved1), FALSE, FALSE, 0) != 1) return;
    CQueltData reread;
    FUZZ_CHECK(reread.LoadFile(CString(saved1), 0, 0) == 1 && !reread.IsReadOnly(),
               "written settings do not read back");
    const std::string saved2 = quelt_fuzz::WorkFolder() + "/saved2.csv";
    FUZZ_CHECK(reread.SaveFile(CString(saved2), FALSE, FALSE, 0) == 1, "second save failed");
    const std::string first = quelt_fuzz::ReadWorkFile(SettingsPathFor(saved1, json));
    const std::string second = quelt_fuzz::ReadWorkFile(SettingsPathFor(saved2, json));
    FUZZ_CHECK(first == second, "settings written twice differ:\n" + quelt_fuzz::Hex(first) + "\n" +
                                    quelt_fuzz::Hex(second));
}

// Settings files of both forms as our writer makes them, from card files with item settings.
void MakeSettingsSeeds(std::vector<std::string>& seeds) {
    for (int json = 0; json < 2; ++json) {
        GetProfileStore().WriteProfileInt("System", "JsonProperty", json);
        const std::string cards = quelt_fuzz::WriteWorkFile("seed.csv", kSettingsCards);
        CQueltData data;
        if (data.LoadFile(CString(cards), 0, 0) != 1) continue;
        data.m_property.m_title = "title";
        data.SetFindCondition(0, CQueltData::kFindBeginning, "A", 0);
        const std::string saved = quelt_fuzz::WorkFolder() + "/seed-saved.csv";
        if (data.SaveFile(CString(saved), FALSE, FALSE, 0) != 1) continue;
        seeds.push_back(std::string(1, static_cast<char>(json)) +
                        quelt_fuzz::ReadWorkFile(SettingsPathFor(saved, json != 0)));
    }
    quelt_fuzz::ClearWorkFolder();
}

}  // namespace

QUELT_FUZZ_TARGET(settings_file, FuzzSettingsFile, MakeSettingsSeeds);
