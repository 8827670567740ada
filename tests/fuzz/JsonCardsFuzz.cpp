// The JSON card file (".qcj") through LoadFile, over the card scanner of our own.
//
// Input: the file. Promises: consistent card data; on a document JsonCpp accepts in strict mode
// with the card file's shape, the scanner reads the same cards and values; a file read whole and
// not read-only saves, or the save tells the user why not, and what it saves reads back the
// same.
#include <json/json.h>

#include <memory>
#include <sstream>

#include "Codec932.h"
#include "FuzzCards.h"

namespace {

// The cards JsonCpp reads, when the document has the card file's shape and every value is a
// string that code page 932 holds; false otherwise.
bool ReadWithJsonCpp(std::string_view text, std::vector<std::vector<std::string>>& cards, std::vector<std::string>& items) {
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    builder.settings_["stackLimit"] = 200;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) return false;
    if (!root.isObject() || !root["items"].isArray() || !root["cards"].isArray()) return false;
    auto take = [](const Json::Value& v, std::string& out) {
        if (!v.isString()) return false;
        const std::string utf8 = v.asString();
        if (utf8.find('\0') != std::string::npos) return false;
        int lost = 0;
        out = cp932::FromUtf8(utf8, &lost);
        return lost == 0;
    };
    for (const Json::Value& v : root["items"]) {
        items.emplace_back();
        if (!take(v, items.back())) return false;
    }
    for (const Json::Value& card : root["cards"]) {
        if (!card.isArray() || card.size() > 300) return false;
        cards.emplace_back();
        for (const Json::Value& v : card) {
            cards.back().emplace_back();
            if (!take(v, cards.back().back())) return false;
        }
    }
    return items.size() <= 300;
}

void FuzzJsonCards(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const std::string path = quelt_fuzz::WriteWorkFile("cards.qcj", text);
    CQueltData data;
    const int result = data.LoadFile(CString(path), 0, 0);
    FUZZ_CHECK(result == 0 || result == 1, "load result " + std::to_string(result));
    quelt_fuzz::CheckConsistent(data, "after load");

    std::vector<std::vector<std::string>> cards;
    std::vector<std::string> items;
    if (ReadWithJsonCpp(text, cards, items)) {
        FUZZ_CHECK(result == 1, "JsonCpp reads a document the scanner refuses");
        if (!cards.empty()) {
            FUZZ_CHECK(data.GetAllCardCount() == static_cast<int>(cards.size()), "card counts differ");
            for (std::size_t c = 0; c < cards.size(); ++c) {
                const Quelt& card = *data.GetAllCard(static_cast<int>(c));
                for (std::size_t v = 0; v < cards[c].size(); ++v)
                    FUZZ_CHECK(card.ValueView(static_cast<int>(v)) == cards[c][v], "a value differs");
            }
        }
        for (std::size_t i = 0; i < items.size(); ++i)
            FUZZ_CHECK(data.m_header.ValueView(static_cast<int>(i)) == items[i], "an item name differs");
    }

    if (result != 1 || data.IsReadOnly()) return;
    const std::string saved1 = quelt_fuzz::WorkFolder() + "/saved1.qcj";
    // A file read whole saves, or the save tells the user why not.
    quelt_fuzz::FuzzHost& host = quelt_fuzz::Host();
    const int toldBefore = host.messages, refusedBefore = host.refusals;
    if (data.SaveJson(CString(saved1)) != 1) {
        FUZZ_CHECK(host.ToldSince(toldBefore, refusedBefore), "a file read whole failed to save without telling why");
        return;
    }
    CQueltData reread;
    FUZZ_CHECK(reread.LoadFile(CString(saved1), 0, 0) == 1, "the saved file does not read back");
    quelt_fuzz::CheckSameCards(data, reread, "saved and reread");
    const std::string saved2 = quelt_fuzz::WorkFolder() + "/saved2.qcj";
    FUZZ_CHECK(reread.SaveJson(CString(saved2)) == 1, "second save failed");
    FUZZ_CHECK(quelt_fuzz::ReadWorkFile(saved1) == quelt_fuzz::ReadWorkFile(saved2), "a second save differs");
}

}  // namespace

QUELT_FUZZ_TARGET(json_cards, FuzzJsonCards, nullptr);
