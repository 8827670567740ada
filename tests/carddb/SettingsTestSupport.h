#pragma once
// Helpers of the settings tests: annotated hex fixtures, archives in memory, and a private
// profile store and scripted host for each test.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Archive.h"
#include "Codec932.h"
#include "File.h"
#include "JsonPersistence.h"
#include "ProfileStore.h"
#include "QueltSelect.h"
#include "ScriptedHost.h"
#include "TestFiles.h"
#include "TextSupport.h"

namespace settings_test {

using Bytes = std::vector<unsigned char>;

// A condition as the select_set fixture's first one: "a" in item 0, every flag 0.
inline std::unique_ptr<CQueltSelect> Condition(const char* text, int type, std::vector<UINT> items) {
    auto s = std::make_unique<CQueltSelect>();
    s->Type = type;
    s->SelectString = text;
    s->ISearch = s->ZSearch = s->HSearch = s->YSearch = s->SearchMode = 0;
    s->Items.Vector() = std::move(items);
    return s;
}

// A fixture file of hex bytes: '#' starts a comment to the end of the line; a quoted text
// "..." stands for its ASCII bytes; a line "@name" stands for the bytes of fixture name.
inline Bytes HexFixture(const std::string& name) {
    std::ifstream in(std::string(QUELT_FIXTURES) + "/settings/" + name);
    EXPECT_TRUE(in.good()) << name;
    Bytes out;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '@') {
            const std::size_t end = line.find_first_of(" \t#");
            const Bytes part = HexFixture(line.substr(1, end == std::string::npos ? end : end - 1));
            out.insert(out.end(), part.begin(), part.end());
            continue;
        }
        for (std::size_t i = 0; i < line.size();) {
            const char c = line[i];
            if (c == '#') break;
            if (c == '"') {
                const std::size_t close = line.find('"', i + 1);
                for (std::size_t k = i + 1; k < close; ++k)
                    out.push_back(static_cast<unsigned char>(line[k]));
                i = close + 1;
            } else if (std::isxdigit(static_cast<unsigned char>(c))) {
                out.push_back(
                    static_cast<unsigned char>(std::stoi(line.substr(i, 2), nullptr, 16)));
                i += 2;
            } else {
                ++i;
            }
        }
    }
    return out;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The bytes that a write through an archive produces.
template <class F>
Bytes Store(F write) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    return file.Bytes();
}

// Reads through an archive over the bytes; fails the test unless every byte was read.
template <class F>
void Load(const Bytes& bytes, F read) {
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    read(ar);
    EXPECT_EQ(ar.BytesLeft(), 0u);
}

// Runs a read over every proper prefix of the bytes: each must fail with an archive exception.
template <class F>
void ExpectEveryTruncationFails(const Bytes& bytes, F read) {
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        CMemFile file(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
        CArchive ar(&file, CArchive::load);
        EXPECT_THROW(read(ar), CArchiveException) << "prefix of " << n << " bytes";
    }
}

using ::Put;
using ::Slurp;

inline void Put(const std::string& path, const Bytes& bytes) {
    Put(path, std::string(bytes.begin(), bytes.end()));
}

// A temporary folder with its own profile store, and a scripted host that fails the test on
// any question it was not told to expect.
class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/quelt-settings-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        platform_testing::SetProfileStorePath(dir + "/config/profile.json");
        host.OnUnscripted(
            [](const std::string& text) { ADD_FAILURE() << "unexpected question: " << text; });
    }
    void TearDown() override {
        std::system(("chmod -R u+w '" + dir + "' 2>/dev/null; rm -rf '" + dir + "'").c_str());
        platform_testing::SetProfileStorePath(dir + "/gone/profile.json");
    }
    // A path in the temporary folder, as the program takes it.
    CString PathOf(const std::string& name) const { return CString(dir + "/" + name); }
    // The texts of the messages shown so far, in UTF-8.
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& q : host.Questions()) texts.push_back(CStringToUtf8(q.text));
        return texts;
    }

    std::string dir;
    CScriptedHost host;
};

// The JSON form a record writes, as JsonCpp reads it.
template <class T>
Json::Value JsonFormOf(const T& record) {
    CJsonTextWriter w;
    record.WriteJson(w);
    Json::Value v;
    EXPECT_TRUE(JsonParse(w.Text(), v)) << w.Text();
    return v;
}

// Reads a record from the text of a JSON value.
template <class T>
void ReadJsonForm(T& record, const Json::Value& v) {
    CJsonTree tree;
    ASSERT_TRUE(tree.Parse(JsonToStyledString(v)));
    record.FromJson(tree.Root());
}

}  // namespace settings_test
