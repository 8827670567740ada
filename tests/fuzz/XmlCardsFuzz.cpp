// The XML card file through LoadFile, over the XML reader (libxml2 with DTDs, entities and the
// network off).
//
// Input: the file. Promises: consistent card data; a file read whole and not read-only saves,
// or the save tells the user why not; what it saves reads back the same, and a second save gives
// the same bytes.
#include "FuzzCards.h"

namespace {

void FuzzXmlCards(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const std::string path = quelt_fuzz::WriteWorkFile("cards.xml", text);
    CQueltData data;
    const int result = data.LoadFile(CString(path), 0, 0);
    FUZZ_CHECK(result >= -2 && result <= 1, "load result " + std::to_string(result));
    quelt_fuzz::CheckConsistent(data, "after load");
    if (result != 1 || data.IsReadOnly()) return;
    const std::string saved1 = quelt_fuzz::WorkFolder() + "/saved1.xml";
    // A file read whole saves, or the save tells the user why not.
    quelt_fuzz::FuzzHost& host = quelt_fuzz::Host();
    const int toldBefore = host.messages, refusedBefore = host.refusals;
    if (data.SaveXml(CString(saved1)) != 1) {
        FUZZ_CHECK(host.ToldSince(toldBefore, refusedBefore), "a file read whole failed to save without telling why");
        return;
    }
    CQueltData reread;
    FUZZ_CHECK(reread.LoadFile(CString(saved1), 0, 0) == 1, "the saved file does not read back");
    quelt_fuzz::CheckSameCards(data, reread, "saved and reread");
    const std::string saved2 = quelt_fuzz::WorkFolder() + "/saved2.xml";
    FUZZ_CHECK(reread.SaveXml(CString(saved2)) == 1, "second save failed");
    FUZZ_CHECK(quelt_fuzz::ReadWorkFile(saved1) == quelt_fuzz::ReadWorkFile(saved2), "a second save differs");
}

}  // namespace

QUELT_FUZZ_TARGET(xml_cards, FuzzXmlCards, nullptr);
