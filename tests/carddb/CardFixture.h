#pragma once
// Card-data tests: a temporary folder with its own profile store, a scripted host that fails the
// test on any question it did not expect, and a card-database host whose QuartCheck the test sets.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CardDbHost.h"
#include "Codec932.h"
#include "ProfileStore.h"
#include "Quelt.h"
#include "ScriptedHost.h"
#include "TextSupport.h"
#include "TestFiles.h"

// A UTF-8 literal as code page 932.
inline std::string B(const char* utf8) { return CStringFromUtf8(utf8).ToStdString(); }

// The values of a card, and their quoted flags.
inline std::vector<std::string> Values(const Quelt& card) {
    std::vector<std::string> v;
    for (int i = 0; i < card.GetCount(); ++i) v.emplace_back(card.ValueView(i));
    return v;
}
inline std::vector<int> Flags(const Quelt& card) {
    std::vector<int> v;
    for (int i = 0; i < card.GetCount(); ++i) v.push_back(card.GetQuoteFlag(i));
    return v;
}

class FakeCardDbHost : public ICardDbHost {
public:
    FakeCardDbHost() : m_previous(SetCardDbHost(this)) {}
    ~FakeCardDbHost() override { SetCardDbHost(m_previous); }
    int GetQuartCheck() override { return quartCheck; }
    int quartCheck = 0;

private:
    ICardDbHost* m_previous;
};

class CardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/quelt-cards-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        platform_testing::SetProfileStorePath(dir + "/profile/profile.json");
        host.OnUnscripted(
            [](const std::string& text) { ADD_FAILURE() << "unexpected question: " << text; });
    }
    void TearDown() override {
        std::system(("chmod -R u+w '" + dir + "' 2>/dev/null; rm -rf '" + dir + "'").c_str());
        platform_testing::SetProfileStorePath(dir + "/gone/profile.json");
    }
    static std::string Fixture(const std::string& name) {
        return Slurp(std::string(QUELT_FIXTURES) + "/cards/" + name);
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }

    std::string dir;
    CScriptedHost host;
    FakeCardDbHost cardHost;
};
