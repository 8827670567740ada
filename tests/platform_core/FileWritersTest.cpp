// Who besides the user may write a file that hands the program names: decided by the file's
// owner, its mode and what its group means (its listed members and the accounts whose primary
// group it is), and for a name, by the link at it and the file it leads to.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "Codec932.h"
#include "FileWriters.h"
#include "NameStamp.h"
#include "TestFiles.h"

namespace {

constexpr uid_t kNobodyUid = 65534;  // "nobody"

// The primary group of "nobody": a group that holds another account whoever runs the tests.
gid_t NobodysGroup() {
    const struct passwd* nobody = ::getpwuid(kNobodyUid);
    return nobody ? nobody->pw_gid : 65534;
}

TEST(FileWritersTest, OthersMayWriteByOwnerModeAndWhatTheGroupHolds) {
    const uid_t me = ::geteuid();
    const gid_t shared = NobodysGroup();
    constexpr gid_t kUnknownGroup = 54321;  // no such group: nobody can tell who is in it
    const struct {
        const char* what;
        uid_t owner;
        unsigned mode;
        gid_t group;
        CFileWriters::Kind kind;
        const char* words;
    } cases[] = {
        {"the user's, 0644", me, 0644, shared, CFileWriters::kUserAlone, ""},
        {"the user's, 0640 of a group with another account", me, 0640, shared,
         CFileWriters::kUserAlone, ""},
        {"the user's, 0660 of a group with another account", me, 0660, shared, CFileWriters::kGroup,
         "の他のユーザーも書き込めるもの"},
        {"the user's, 0620 of a group with another account", me, 0620, shared, CFileWriters::kGroup,
         "の他のユーザーも書き込めるもの"},
        {"the user's, 0660 of a group the system does not know", me, 0660, kUnknownGroup,
         CFileWriters::kGroup, "グループ（54321）の他のユーザーも書き込めるもの"},
        {"the user's, anyone may write", me, 0602, shared, CFileWriters::kAnyone,
         "どのユーザーも書き込めるもの"},
        {"another user's, 0600", kNobodyUid, 0600, shared, CFileWriters::kOwner, "他のユーザー（"},
        {"root's, 0644", 0, 0644, shared, CFileWriters::kUserAlone, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CFileWriters writers = CFileWriters::Of(c.owner, c.mode, c.group);
        EXPECT_EQ(writers.GetKind(), c.kind);
        EXPECT_EQ(writers.OthersMayWrite(), c.kind != CFileWriters::kUserAlone);
        const std::string words = CStringToUtf8(writers.Words());
        if (*c.words)
            EXPECT_NE(words.find(c.words), std::string::npos) << words;
        else
            EXPECT_EQ(words, "");
    }
    EXPECT_TRUE(CFileWriters::GroupHoldsOthers(shared));
    EXPECT_TRUE(CFileWriters::GroupHoldsOthers(kUnknownGroup));
}

// Root's private group holds root alone (checked here, as the system's lists say): a file of
// that group that the group may write is the user's own (umask 002).
TEST(FileWritersTest, AGroupHoldingOnlyTheUserIsTheUsersOwn) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs a group known to hold only the user";
    const struct passwd* root = ::getpwuid(0);
    ASSERT_NE(root, nullptr);
    if (CFileWriters::GroupHoldsOthers(root->pw_gid))
        GTEST_SKIP() << "root's group holds others here";
    EXPECT_FALSE(CFileWriters::Of(0, 0660, root->pw_gid).OthersMayWrite());
}

// Through a name: another user's link is theirs; the user's own link leads to a file that is
// judged as the file, whoever owns it.
TEST(FileWritersTest, ANameIsJudgedByTheLinkAtItAndTheFileItLeadsTo) {
    if (::geteuid() != 0) GTEST_SKIP() << "files of another user take privilege to make";
    char tmpl[] = "/tmp/quelt-writers-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    const std::string file = dir + "/w.qcj", theirs = dir + "/theirs.qcj";
    Put(file, "{}");
    Put(theirs, "{}");
    ASSERT_EQ(::chown(file.c_str(), 0, NobodysGroup()), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0660), 0);
    ASSERT_EQ(::chown(theirs.c_str(), kNobodyUid, kNobodyUid), 0);
    ASSERT_EQ(::chmod(theirs.c_str(), 0644), 0);
    ASSERT_EQ(::symlink(file.c_str(), (dir + "/own-link").c_str()), 0);
    ASSERT_EQ(::symlink(theirs.c_str(), (dir + "/own-link-to-theirs").c_str()), 0);
    ASSERT_EQ(::symlink(dir.c_str(), (dir + "/their-link").c_str()), 0);
    ASSERT_EQ(::lchown((dir + "/their-link").c_str(), kNobodyUid, kNobodyUid), 0);
    const struct {
        const char* name;
        CFileWriters::Kind kind;
    } cases[] = {
        {"/w.qcj", CFileWriters::kGroup},
        {"/own-link", CFileWriters::kGroup},
        {"/own-link-to-theirs", CFileWriters::kOwner},
        {"/their-link", CFileWriters::kOwner},
        {"/none", CFileWriters::kUserAlone},  // nothing was read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CFileWriters::Of(CNameStamp::Of((dir + c.name).c_str())).GetKind(), c.kind);
    }
    std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
