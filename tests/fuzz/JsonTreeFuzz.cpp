// The JSON reader of the settings files, CJsonTree, against JsonCpp (JsonParse).
//
// Input: the JSON text. Promises: the tree accepts a text exactly when JsonParse does, and then
// holds the values JsonCpp gives: the same types (integers signed, or unsigned beyond the signed
// range), numbers, strings, elements in order and members by key (the last of equal keys).
#include <json/json.h>

#include "FuzzSupport.h"
#include "JsonPersistence.h"
#include "JsonTree.h"

namespace {

void CompareJson(const CJsonTree::Node& node, const Json::Value& value, const std::string& where) {
    switch (value.type()) {
    case Json::nullValue:
        FUZZ_CHECK(node.GetType() == CJsonTree::kNull, where + ": not null");
        break;
    case Json::booleanValue:
        FUZZ_CHECK(node.GetType() == (value.asBool() ? CJsonTree::kTrue : CJsonTree::kFalse),
                   where + ": not the same truth value");
        break;
    case Json::intValue:
        FUZZ_CHECK(node.GetType() == CJsonTree::kInt && node.IntValue() == value.asInt64(),
                   where + ": integer " + std::to_string(value.asInt64()));
        break;
    case Json::uintValue:
        FUZZ_CHECK(node.GetType() == CJsonTree::kUInt && node.UIntValue() == value.asUInt64(),
                   where + ": unsigned integer " + std::to_string(value.asUInt64()));
        break;
    case Json::realValue:
        FUZZ_CHECK(node.GetType() == CJsonTree::kReal && node.RealValue() == value.asDouble(),
                   where + ": real " + std::to_string(value.asDouble()));
        break;
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        value.getString(&begin, &end);
        FUZZ_CHECK(node.IsString() && node.StringView() == std::string_view(begin, end - begin),
                   where + ": string " + quelt_fuzz::Hex(std::string_view(begin, end - begin), 64));
        break;
    }
    case Json::arrayValue: {
        FUZZ_CHECK(node.IsArray() && node.Size() == value.size(),
                   where + ": array of " + std::to_string(value.size()));
        Json::ArrayIndex i = 0;
        for (const CJsonTree::Node element : node) {
            CompareJson(element, value[i], where + "[" + std::to_string(i) + "]");
            ++i;
        }
        break;
    }
    case Json::objectValue:
        FUZZ_CHECK(node.IsObject() && node.Size() == value.size(),
                   where + ": object of " + std::to_string(value.size()));
        for (const std::string& key : value.getMemberNames()) {
            FUZZ_CHECK(node.HasMember(key), where + ": no member " + quelt_fuzz::Hex(key, 64));
            CompareJson(node.Member(key), value[key], where + "." + key);
        }
        break;
    }
}

void FuzzJsonTree(const std::uint8_t* bytes, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    CJsonTree tree;
    const bool treeRead = tree.Parse(text);
    Json::Value value;
    const bool jsonCppRead = JsonParse(text, value);
    FUZZ_CHECK(treeRead == jsonCppRead, std::string("the tree ") + (treeRead ? "reads" : "refuses") +
                                            " what JsonCpp " + (jsonCppRead ? "reads" : "refuses"));
    if (treeRead) CompareJson(tree.Root(), value, "$");
}

// Hand-made texts beside the JSON files of the fixtures: every kind of value, escapes, numbers
// at the edges of the integer ranges, equal keys, and forms only JsonCpp reads.
void MakeJsonTreeSeeds(std::vector<std::string>& seeds) {
    seeds.emplace_back(R"({"a": [1, -2, 3.5, true, false, null, "t\u00e9\n\"x\""], "b": {}})");
    seeds.emplace_back(R"([9223372036854775807, 9223372036854775808, 18446744073709551615, -9223372036854775808, 1e400, 0.1])");
    seeds.emplace_back(R"({"k": 1, "k": 2, "\ud83d\ude00": "\ud800"})");
    seeds.emplace_back("// comment\n{ /* inside */ \"x\": [1,2,] }");
    seeds.emplace_back("\xEF\xBB\xBF[\"bom\"] trailing");
    seeds.emplace_back(std::string(300, '[') + std::string(300, ']'));
}

}  // namespace

QUELT_FUZZ_TARGET(json_tree, FuzzJsonTree, MakeJsonTreeSeeds);
