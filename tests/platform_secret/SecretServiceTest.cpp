// The secret store on a real Secret Service: a GNOME keyring of the test's own on a private
// session bus, unlocked by a throwaway password.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../support/TextSupport.h"
#include "PrivateKeyring.h"
#include "SecretServiceStore.h"

namespace {

class SecretService : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/quelt-keyring-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        keyring = std::make_unique<PrivateKeyring>(dir);
        ASSERT_TRUE(keyring->Start()) << "no keyring daemon on a private bus";
    }
    void TearDown() override {
        keyring.reset();
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    std::unique_ptr<PrivateKeyring> keyring;
};

TEST_F(SecretService, KeepsFindsReplacesAndForgetsASecretThatOutlivesTheDaemon) {
    CSecretServiceStore store;
    CString found;
    EXPECT_FALSE(store.Lookup("svc", "acct", found));
    ASSERT_TRUE(store.Store("svc", "acct", S("ラベル"), S("パス語 p@ss")));
    ASSERT_TRUE(store.Lookup("svc", "acct", found));
    EXPECT_EQ(found, S("パス語 p@ss"));
    EXPECT_FALSE(store.Lookup("svc", "other", found));
    ASSERT_TRUE(store.Store("svc", "acct", "label", "second"));
    ASSERT_TRUE(store.Lookup("svc", "acct", found));
    EXPECT_EQ(found, "second");

    // The daemon goes and comes back: the secret is still there.
    keyring->Stop();
    ASSERT_TRUE(keyring->Start());
    found.Empty();
    ASSERT_TRUE(store.Lookup("svc", "acct", found));
    EXPECT_EQ(found, "second");
    EXPECT_TRUE(store.Clear("svc", "acct"));
    EXPECT_FALSE(store.Lookup("svc", "acct", found));
}

}  // namespace
