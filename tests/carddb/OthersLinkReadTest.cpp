// Card files read in a folder that another user can write: a read that brings the cards into
// another document refuses another user's link, and the card file's own open, while the other
// user flips its name between the shared file and a link to a private file, either tells the
// link or reads the shared file.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "CardFixture.h"
#include "NameFlipper.h"
#include "QueltData.h"

namespace {

constexpr uid_t kOther = 65534;  // "nobody"

class OthersLinkRead : public CardFixture {
protected:
    void SetUp() override {
        CardFixture::SetUp();
        ASSERT_EQ(::mkdir(Path("private").c_str(), 0700), 0);
    }
    // A private file of the user's, and another user's link to it at the name.
    std::string Private(const std::string& name, const std::string& bytes) {
        const std::string path = Path("private/" + name);
        Put(path, bytes);
        ::chmod(path.c_str(), 0600);
        return path;
    }
    void LinkAs(const std::string& target, const std::string& name, uid_t owner) {
        ::unlink(name.c_str());
        ASSERT_EQ(::symlink(target.c_str(), name.c_str()), 0);
        ASSERT_EQ(::lchown(name.c_str(), owner, owner), 0);
    }
    // Every file of the folder (not the private one) that holds the text.
    std::string FilesHolding(const std::string& text) {
        std::string found;
        DIR* d = ::opendir(dir.c_str());
        while (dirent* e = ::readdir(d)) {
            const std::string name = e->d_name, path = Path(name);
            struct stat st {};
            if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                Slurp(path).find(text) != std::string::npos)
                found += name + " ";
        }
        ::closedir(d);
        return found;
    }
};

TEST_F(OthersLinkRead, ACardFileBroughtInRefusesAnotherUsersLinkAtItsOrItsSettingsName) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user takes privilege to make";
    const std::string secret = Private("p.csv", "name\r\nsecret\r\n");
    const std::string secretSettings = Private("p.qcj", "{\"prop\": {\"Title\": \"secret\"}}\n");
    const std::string card = Path("s.csv");
    const struct {
        const char* what;
        std::string name, target;
        uid_t owner;
        bool refused;
    } cases[] = {
        {"another user's link at the card file's name", card, secret, kOther, true},
        {"another user's link at the settings file's name", Path("s.qcj"), secretSettings, kOther,
         true},
        {"the user's own link", card, secret, ::geteuid(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(card.c_str());
        ::unlink(Path("s.qcj").c_str());
        if (c.name != card) Put(card, "name\r\nshared\r\n");
        LinkAs(c.target, c.name, c.owner);
        CQueltData data;
        const int read = data.LoadOtherFile(card.c_str());
        if (!c.refused) {
            EXPECT_EQ(read, 1);
            EXPECT_TRUE(data.OthersLinkRefusal().IsEmpty());
            continue;
        }
        EXPECT_EQ(read, 0);
        EXPECT_EQ(data.GetAllCardCount(), 0);
        EXPECT_EQ(data.m_property.m_title, "");
        const std::string why = "このファイル名は他のユーザー（nobody）が作ったリンクです。リンク先は " +
                                c.target + " です。リンク先の内容を取り込まないよう、読み込みません。";
        EXPECT_EQ(CStringToUtf8(data.OthersLinkRefusal()), why);
        EXPECT_EQ(CStringToUtf8(data.GetOpenFailure()), why);
        EXPECT_EQ(CStringToUtf8(data.WithRefusal(SJ("ファイルが開けません"))),
                  "ファイルが開けません\n" + why);
    }
    EXPECT_TRUE(host.Questions().empty());
    EXPECT_TRUE(host.ReadOnlyNotices().empty());
}

// The other user flips the shared J.<ext> between the shared file and a link to the user's
// private card file, 200 times a format, while the user opens it as a card file (and saves it
// when it opened writable) and brings it into another document. The open either tells the link
// (read-only, with its notice) or reads the shared file; the bringing in never reads the private
// file; nothing private reaches the folder, and each file a save puts there has the shared
// file's mode and group.
TEST_F(OthersLinkRead, ANameFlippedToAnotherUsersLinkIsToldOrReadAsTheSharedFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user takes privilege to make";
    host.OnUnscripted([](const std::string&) {});  // a save of a file changed meanwhile: No
    constexpr gid_t kGroup = 65534;
    const struct {
        const char* ext;
        std::string shared, secret;
    } formats[] = {
        {"qcsv", "name\r\nshared\r\n", "name\r\nsecret\r\n"},
        {"qcj", "{\"items\":[\"name\"],\"cards\":[[\"shared\"]]}\n",
         "{\"items\":[\"name\"],\"cards\":[[\"secret\"]]}\n"},
        {"xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QUELT><CARD><name>shared</name></CARD></QUELT>\n",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QUELT><CARD><name>secret</name></CARD></QUELT>\n"},
    };
    for (const auto& f : formats) {
        SCOPED_TRACE(f.ext);
        const std::string name = Path(std::string("J.") + f.ext), keep = Path(std::string("keep.") + f.ext);
        const std::string secret = Private(std::string("p.") + f.ext, f.secret);
        Put(keep, f.shared);
        ASSERT_EQ(::chown(keep.c_str(), static_cast<uid_t>(-1), kGroup), 0);
        ASSERT_EQ(::chmod(keep.c_str(), 0660), 0);
        struct stat kept {};
        ASSERT_EQ(::stat(keep.c_str(), &kept), 0);
        ASSERT_EQ(::link(keep.c_str(), name.c_str()), 0);
        int told = 0, shared = 0, refused = 0;
        {
            NameFlipper flipper(name, keep, secret, kOther);
            for (int i = 0; i < 200; ++i) {
                CQueltData data;
                const int read = data.LoadFile(name.c_str(), 0, 0);
                if (read == 1 && data.GetAllCardCount() == 1) {
                    const std::string value(data.GetAllCard(0)->ValueView(0));
                    const bool othersLink = data.ReadOnlyCauses() >> kReadOnlyOthersLink & 1;
                    if (value == "secret") {
                        ASSERT_TRUE(othersLink) << "the private file read as the shared one";
                        EXPECT_NE(CStringToUtf8(data.OthersLinkNotice()).find(secret), std::string::npos);
                    } else {
                        ASSERT_EQ(value, "shared");
                    }
                    if (othersLink) {
                        ++told;
                    } else {
                        ++shared;
                    }
                    if (!data.IsReadOnly() && data.SaveFile(name.c_str(), 0, 0, 0) == 1) {
                        // A file the save put at the name has the shared file's mode and group.
                        struct stat st {};
                        if (::lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                            st.st_ino != kept.st_ino) {
                            EXPECT_EQ(st.st_mode & 07777, 0660u);
                            EXPECT_EQ(st.st_gid, kGroup);
                        }
                    }
                }
                CQueltData other;
                if (other.LoadOtherFile(name.c_str()) == 1) {
                    ASSERT_EQ(std::string(other.GetAllCard(0)->ValueView(0)), "shared");
                } else {
                    ++refused;
                }
            }
        }
        EXPECT_GT(shared, 0);
        EXPECT_GT(told + refused, 0);
        EXPECT_EQ(FilesHolding("secret"), "");
        EXPECT_EQ(Slurp(secret), f.secret);
        ::unlink(name.c_str());
    }
}

}  // namespace
