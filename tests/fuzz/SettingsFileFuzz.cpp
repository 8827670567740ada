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
    // The first write may still differ from the next: an item the settings file had no record
    // for is written as having none (IsProperty 0), and read back it has one. From then on the
    // settings stay as they are.
    std::string written[3];
    CQueltData copies[3];
    CQueltData* from = &data;
    for (int n = 0; n < 3; ++n) {
        const std::string saved = quelt_fuzz::WorkFolder() + "/saved" + std::to_string(n) + ".csv";
        const int askedBefore = quelt_fuzz::Host().questions;
        const int result = from->SaveFile(CString(saved), FALSE, FALSE, 0);
        if (n == 0 && result != 1) return;
        // A save that asked first ("save anyway?", for a value worked out from the settings that
        // the file cannot hold) wrote what the user agreed to: it need not read back the same.
        if (quelt_fuzz::Host().questions != askedBefore) return;
        FUZZ_CHECK(result == 1, "a save of settings read back failed");
        written[n] = quelt_fuzz::ReadWorkFile(SettingsPathFor(saved, json));
        const int reread = copies[n].LoadFile(CString(saved), 0, 0);
        // A formula item's values are worked out again as the file is saved: a formula text of
        // the settings file holding bytes that are no code page 932 character gives values the
        // card-file reader then finds unmappable (and opens read-only).
        if (reread == 1 && copies[n].ReadOnlyCauses() == (1u << kReadOnlyUnmappable)) return;
        FUZZ_CHECK(reread == 1 && !copies[n].IsReadOnly(),
                   "written settings do not read back: " + std::to_string(reread) + ", read-only causes " +
                       std::to_string(copies[n].ReadOnlyCauses()) + ", write " + std::to_string(n) + ":\n" +
                       quelt_fuzz::Hex(written[n], 400));
        from = &copies[n];
    }
    std::size_t at = 0;
    while (at < written[1].size() && at < written[2].size() && written[1][at] == written[2][at]) ++at;
    FUZZ_CHECK(written[1] == written[2],
               "settings written again differ from byte " + std::to_string(at) + ":\n" +
                   quelt_fuzz::Hex(written[1].substr(at > 32 ? at - 32 : 0), 96) + "\n" +
                   quelt_fuzz::Hex(written[2].substr(at > 32 ? at - 32 : 0), 96));
}

// Settings files of both forms as our writer makes them, from card files with item settings.
void MakeSettingsSeeds(std::vector<std::string>& seeds) {
    for (int json = 0; json < 2; ++json) {
        GetProfileStore().WriteProfileInt("System", "JsonProperty", json);
        const std::string cards = quelt_fuzz::WriteWorkFile("seed.csv", kSettingsCards);
        CQueltData data;
        if (data.LoadFile(CString(cards), 0, 0) != 1) continue;
        data.m_property.m_property = 1;  // the settings file is written only when asked for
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
