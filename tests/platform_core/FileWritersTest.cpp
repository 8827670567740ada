// Who besides the user may write a file that hands the program names: decided by the file's
// owner, its mode, its access list and what its groups mean (their listed members and the
// accounts whose primary group they are), and for a name, by the link at it and the file it
// leads to.
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "AccessLists.h"
#include "Codec932.h"
#include "File.h"
#include "FileWriters.h"
#include "NameStamp.h"
#include "ReadOpen.h"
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

// A file's access list, made with setfacl on real files: its named users and groups and its
// entry for the owning group let them write as far as its mask does; the mode's group bits (the
// mask) alone say nothing of whom. Judged as a name's stamp finds the file, as a read finds it,
// and as a save leaves a new file in a folder whose default list shares it with a group.
TEST(FileWritersTest, AnAccessListLetsWriteWhomItNamesWithinItsMask) {
    if (::geteuid() != 0) GTEST_SKIP() << "files of other groups take privilege to make";
    char tmpl[] = "/tmp/quelt-writers-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    const gid_t shared = NobodysGroup();
    const struct group* sharedEntry = ::getgrgid(shared);
    const std::string sharedName = sharedEntry ? sharedEntry->gr_name : std::to_string(shared);
    const std::string other = std::to_string(kNobodyUid), group = std::to_string(shared);
    // Root's group holds root alone on most systems; where it holds others, its rows are left.
    const bool rootsGroupAlone = !CFileWriters::GroupHoldsOthers(0);
    const std::string groupWords = "グループ（" + sharedName + "）の他のユーザーも書き込めるもの";
    const struct {
        const char* what;
        gid_t owningGroup;
        unsigned mode;
        std::string acl;  // setfacl -m's entries; empty for none
        CFileWriters::Kind kind;
        std::string words;
        bool needsRootsGroupAlone = false;
    } cases[] = {
        {"a named user", 0, 0640, "u:" + other + ":rw", CFileWriters::kUser,
         "他のユーザー（nobody）も書き込めるもの"},
        {"a named group that holds the other account", 0, 0640, "g:" + group + ":rw",
         CFileWriters::kGroup, groupWords},
        {"a named group of the user alone", 0, 0640, "g:0:rw", CFileWriters::kUserAlone, "", true},
        {"a named user and group masked out", 0, 0640, "u:" + other + ":rw,g:" + group + ":rw,m::r",
         CFileWriters::kUserAlone, ""},
        {"a named user who may only read", 0, 0640, "u:" + other + ":r,g:0:rw",
         CFileWriters::kUserAlone, "", true},
        {"the owning group through the list's entry for it", shared, 0640, "g::rw,u:0:r",
         CFileWriters::kGroup, groupWords},
        {"the owning group refused by its entry, the mask granting the user's group", shared, 0640,
         "g::r,g:0:rw", CFileWriters::kUserAlone, "", true},
        {"the mode's group bits, no list", shared, 0660, "", CFileWriters::kGroup, groupWords},
        {"the mode's group bits refusing, no list", shared, 0640, "", CFileWriters::kUserAlone, ""},
        {"another account anyone may write through the list's others", 0, 0640, "o::rw",
         CFileWriters::kAnyone, "どのユーザーも書き込めるもの"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRootsGroupAlone && !rootsGroupAlone) continue;
        const std::string path = dir + "/f" + std::to_string(++n) + ".qcj";
        Put(path, "{}");
        ASSERT_EQ(::chown(path.c_str(), 0, c.owningGroup), 0);
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        if (!c.acl.empty()) {
            ASSERT_TRUE(SetAccessList(path, c.acl));
        }
        CNameStamp read;
        const int fd = CReadOpen::Open(path.c_str(), read);
        ASSERT_GE(fd, 0);
        ::close(fd);
        for (const CNameStamp& stamp : {CNameStamp::Of(path.c_str()), read}) {
            const CFileWriters writers = CFileWriters::Of(stamp);
            EXPECT_EQ(writers.GetKind(), c.kind);
            EXPECT_EQ(CStringToUtf8(writers.Words()), c.words);
        }
    }

    // A folder shared with a group by its default list: a file made in it is the group's to
    // write too, whatever the owning group, and so is the new file a save puts in its place.
    const std::string folder = dir + "/share";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ASSERT_TRUE(SetAccessList(folder, "g:" + group + ":rwx", true));
    const std::string made = folder + "/made.qcj";
    Put(made, "{}");
    EXPECT_EQ(CFileWriters::Of(CNameStamp::Of(made.c_str())).GetKind(), CFileWriters::kGroup);
    CFile saved;
    ASSERT_TRUE(saved.Open(made.c_str(), CFile::modeCreate | CFile::modeWrite));
    saved.Write("{}", 2);
    saved.Close();
    ASSERT_TRUE(saved.GetSaved().known);
    EXPECT_EQ(CFileWriters::Of(saved.GetSaved().name).GetKind(), CFileWriters::kGroup);
    std::system(("rm -rf '" + dir + "'").c_str());
}

// The list's bytes as the system keeps them (worked out from the attribute's layout): a version
// word, then a tag, a permission and an id per entry, little-endian. A named user's write counts
// only where the mask's does; bytes that are no list leave whom the group bits let write unknown.
TEST(FileWritersTest, TheAccessListIsReadFromItsBytes) {
    const uid_t me = ::geteuid();
    // nobody (65534) may read and write; the mask as given.
    const auto list = [](char mask) {
        std::string bytes(
            "\x02\x00\x00\x00"                   // version 2
            "\x01\x00\x06\x00\xff\xff\xff\xff"   // the owner: rw
            "\x02\x00\x06\x00\xfe\xff\x00\x00"   // user 65534: rw
            "\x04\x00\x04\x00\xff\xff\xff\xff"   // the owning group: r
            "\x10\x00\x00\x00\xff\xff\xff\xff"   // the mask
            "\x20\x00\x04\x00\xff\xff\xff\xff",  // others: r
            44);
        bytes[30] = mask;  // the mask's permission
        return bytes;
    };
    const struct {
        const char* what;
        std::string bytes;
        CAccessList::State state;
        CFileWriters::Kind kind;
    } cases[] = {
        {"the mask lets the named user write", list(6), CAccessList::kRead, CFileWriters::kUser},
        {"the mask refuses writing", list(4), CAccessList::kRead, CFileWriters::kUserAlone},
        {"another version", "\x01" + list(6).substr(1), CAccessList::kUnreadable,
         CFileWriters::kGroup},
        {"a cut entry", list(6).substr(0, 30), CAccessList::kUnreadable, CFileWriters::kGroup},
        {"an unknown tag", list(6).substr(0, 12) + std::string("\x40\0\6\0\0\0\0\0", 8),
         CAccessList::kUnreadable, CFileWriters::kGroup},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CAccessList access = CAccessList::Decode(
            reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(access.GetState(), c.state);
        // The mode's group bits let someone write; the list's entry for the owning group does not.
        EXPECT_EQ(CFileWriters::Of(me, 0660, 0, access).GetKind(), c.kind);
    }
}

}  // namespace
