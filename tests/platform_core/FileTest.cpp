#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <future>
#include <thread>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <vector>

#include "AccessLists.h"
#include "Codec932.h"
#include "File.h"
#include "NamedTargets.h"
#include "PipeWatch.h"
#include "UnprivilegedUser.h"
#include "TestFiles.h"

namespace {

class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/quelt-file-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        platform_testing::FailWritesAfter(-1, 0);
        platform_testing::SetStaleTemporaryAges(60, 24 * 60 * 60);
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    int EntriesInDir() {
        int n = 0;
        DIR* d = ::opendir(dir.c_str());
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] != '.' || std::string(e->d_name).rfind(".quelt", 0) == 0) ++n;
        ::closedir(d);
        return n;
    }
    std::string dir;
};

TEST_F(FileTest, TextModeReadsCrLfAsLfAndStopsAtCtrlZ) {
    const std::string path = dir + "/t.txt";
    Put(path, "one\r\ntwo\rx\r\n\r\nlast\x1A" "after");
    CStdioFile f;
    ASSERT_TRUE(f.Open(path.c_str(), CFile::modeRead));
    CString line;
    std::vector<std::string> lines;
    while (f.ReadString(line)) lines.push_back(line.ToStdString());
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two\rx", "", "last"}));
    f.Close();

    CStdioFile bin;
    ASSERT_TRUE(bin.Open(path.c_str(), CFile::modeRead | CFile::typeBinary));
    char buf[64];
    EXPECT_EQ(bin.Read(buf, sizeof buf), 24u);
}

TEST_F(FileTest, TextModeWritesLfAsCrLf) {
    const std::string path = dir + "/w.txt";
    CStdioFile f;
    ASSERT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    f.WriteString("a\nb\n");
    f.WriteString(CString("c\x1A"));
    f.Close();
    EXPECT_EQ(Slurp(path), "a\r\nb\r\nc\x1A");
}

TEST_F(FileTest, ReadStringIntoBufferKeepsLineEnd) {
    const std::string path = dir + "/r.txt";
    Put(path, std::string(5000, 'x') + "\r\nz");
    CStdioFile f(path.c_str(), CFile::modeRead);
    char buf[2048];
    std::vector<size_t> sizes;
    while (f.ReadString(buf, sizeof buf)) sizes.push_back(std::strlen(buf));
    EXPECT_EQ(sizes, (std::vector<size_t>{2047, 2047, 907, 1}));
}

TEST_F(FileTest, SaveReplacesOnlyWhenComplete) {
    const std::string path = dir + "/data.csv";
    Put(path, "old contents");
    ::chmod(path.c_str(), 0640);
    {
        CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        f.Write("new", 3);
        EXPECT_EQ(Slurp(path), "old contents");  // not yet replaced
        f.Close();
    }
    EXPECT_EQ(Slurp(path), "new");
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // A writer that stops part-way (an exception, no Close) leaves the old file alone.
    {
        CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        f.Write("partial", 7);
    }
    EXPECT_EQ(Slurp(path), "new");
    EXPECT_EQ(EntriesInDir(), 1);
}

TEST_F(FileTest, SaveKeepsTheOwnerAndGroupWhereItMay) {
    if (::geteuid() != 0) GTEST_SKIP() << "only a privileged process may give a file away";
    const std::string path = dir + "/theirs.csv";
    Put(path, "old");
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    ::chmod(path.c_str(), 0604);
    CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    f.Write("new", 3);
    f.Close();
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
}

TEST_F(FileTest, TheBackupTakesTheOldFileOnceTheNewOneIsInPlace) {
    const std::string path = dir + "/cards.csv";
    const std::string backup = dir + "/cards.bak";
    Put(path, "first");
    Put(backup, "older");
    // A file of someone else's under the name an earlier writer used for its backup link.
    Put(dir + "/cards.bak.quelt-tmp", "theirs");
    {
        CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        f.SetBackupPath(backup.c_str());
        f.Write("second", 6);
        EXPECT_EQ(Slurp(backup), "older");  // nothing happens before the new file is complete
        f.Close();
        EXPECT_FALSE(f.BackupFailed());
    }
    EXPECT_EQ(Slurp(path), "second");
    EXPECT_EQ(Slurp(backup), "first");
    EXPECT_EQ(Slurp(dir + "/cards.bak.quelt-tmp"), "theirs");
    EXPECT_EQ(EntriesInDir(), 3);

    // A write that fails makes no backup; a backup that cannot be made leaves the save done.
    platform_testing::FailWritesAfter(2, ENOSPC);
    {
        CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        f.SetBackupPath(backup.c_str());
        EXPECT_THROW(f.Write("third", 5), CFileException);
    }
    platform_testing::FailWritesAfter(-1, 0);
    EXPECT_EQ(Slurp(backup), "first");
    CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    f.SetBackupPath((dir + "/missing/cards.bak").c_str());
    f.Write("fourth", 6);
    f.Close();
    EXPECT_TRUE(f.BackupFailed());
    EXPECT_EQ(Slurp(path), "fourth");
    EXPECT_EQ(EntriesInDir(), 3);
}

// What the name holds when the save opens it decides, looked up once: a file is replaced, and so
// is a link or a pipe that no one saw there before; a link seen at the name is followed while it
// leads to the file seen, a pipe seen there is written in place, unless the name is a side
// file's; another user's link is never followed. Whatever the link led to is untouched, and no
// pipe gets a byte it was not meant to.
TEST_F(FileTest, WhatTheOpenFindsAtTheNameDecidesWhereTheBytesGo) {
    const std::string name = dir + "/cards.csv", victim = dir + "/victim.txt";
    const std::string other = dir + "/other.txt";
    enum There { Link, OtherLink, Pipe, Regular };
    enum Want { Replaced, Followed, InPlace };
    const struct {
        const char* what;
        There there;
        bool seen;        // the caller saw the link (to the victim) or the pipe before
        UINT flags;
        Want want;
    } cases[] = {
        {"a file", Regular, false, 0, Replaced},
        {"a link no one saw", Link, false, 0, Replaced},
        {"the link seen", Link, true, 0, Followed},
        {"the link seen, at a side file", Link, true, CFile::modeNoFollow, Followed},
        {"another link than the one seen", OtherLink, true, 0, Replaced},
        {"a pipe no one saw", Pipe, false, 0, Replaced},
        {"the pipe seen", Pipe, true, 0, InPlace},
        {"the pipe seen, at a side file", Pipe, true, CFile::modeNoFollow, Replaced},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::system(("rm -f '" + name + "'").c_str());
        Put(victim, "victim");
        Put(other, "other");
        int reader = -1;
        CNameStamp seen;
        switch (c.there) {
            case Regular: Put(name, "old"); break;
            case Link:
            case OtherLink:
                ASSERT_EQ(::symlink(victim.c_str(), name.c_str()), 0);
                seen = CNameStamp::Of(name.c_str());
                if (c.there == OtherLink) {
                    ASSERT_EQ(::unlink(name.c_str()), 0);
                    ASSERT_EQ(::symlink(other.c_str(), name.c_str()), 0);
                }
                break;
            case Pipe:
                ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
                reader = ::open(name.c_str(), O_RDONLY | O_NONBLOCK);
                ASSERT_GE(reader, 0);
                seen = CNameStamp::Of(name.c_str());
                break;
        }
        CFile f;
        if (c.seen) f.SetSeenAtName(seen);
        ASSERT_TRUE(f.Open(name.c_str(), CFile::modeCreate | CFile::modeWrite | c.flags));
        f.Write("new", 3);
        f.Close();
        char got[16];
        const ssize_t piped = reader >= 0 ? ::read(reader, got, sizeof got) : -1;
        if (reader >= 0) ::close(reader);
        struct stat st {};
        ASSERT_EQ(::lstat(name.c_str(), &st), 0);
        switch (c.want) {
            case Replaced:
                EXPECT_TRUE(S_ISREG(st.st_mode));
                EXPECT_EQ(Slurp(name), "new");
                EXPECT_EQ(Slurp(victim), "victim");
                EXPECT_EQ(Slurp(other), "other");
                EXPECT_LE(piped, 0) << "a pipe got the bytes";
                break;
            case Followed:
                EXPECT_TRUE(S_ISLNK(st.st_mode));
                EXPECT_EQ(Slurp(victim), "new");
                EXPECT_TRUE(f.GetSaved().name.IsLink());
                break;
            case InPlace:
                EXPECT_TRUE(S_ISFIFO(st.st_mode));
                EXPECT_EQ(piped, 3);
                break;
        }
    }
    // Another user's link is replaced even where it was seen (only root can give one away).
    if (::geteuid() != 0) return;
    ASSERT_EQ(::unlink(name.c_str()), 0);
    ASSERT_EQ(::symlink(victim.c_str(), name.c_str()), 0);
    ASSERT_EQ(::lchown(name.c_str(), 65534, 65534), 0);
    CFile f;
    f.SetSeenAtName(CNameStamp::Of(name.c_str()));
    ASSERT_TRUE(f.Open(name.c_str(), CFile::modeCreate | CFile::modeWrite));
    f.Write("new", 3);
    f.Close();
    EXPECT_EQ(Slurp(victim), "victim");
    EXPECT_EQ(Slurp(name), "new");

    // Nor is another user's pipe written into, chosen in a dialog or seen: it is replaced too.
    for (const bool seen : {false, true}) {
        SCOPED_TRACE(seen ? "seen" : "chosen in a dialog");
        ASSERT_EQ(::unlink(name.c_str()), 0);
        ASSERT_EQ(::mkfifo(name.c_str(), 0666), 0);
        ASSERT_EQ(::chown(name.c_str(), 65534, 65534), 0);
        const int reader = ::open(name.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        CNamedTargets::Note(name.c_str());
        EXPECT_FALSE(CNamedTargets::Find(name.c_str()).IsKnown());
        CFile g;
        if (seen) g.SetSeenAtName(CNameStamp::Of(name.c_str()));
        ASSERT_TRUE(g.Open(name.c_str(), CFile::modeCreate | CFile::modeWrite));
        EXPECT_FALSE(g.WritesInPlace());
        g.Write("new", 3);
        g.Close();
        char got[16];
        EXPECT_LE(::read(reader, got, sizeof got), 0) << "the pipe got the bytes";
        ::close(reader);
        struct stat st {};
        ASSERT_EQ(::lstat(name.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(Slurp(name), "new");
    }
}

// A link the user may go through is one of their own or the system's (root's), for the save
// routine, for the names chosen in a dialog and for what a read found alike; another user's is
// none. Run as an unprivileged user, so that root's links and the user's own differ.
TEST_F(FileTest, TheSaveAndTheChosenNamesGoThroughTheSameLinks) {
    constexpr uid_t kThirdUser = 54321;
    const std::string victim = dir + "/victim.txt";
    const std::string rootsLink = dir + "/roots.csv", othersLink = dir + "/others.csv";
    const std::string ownLink = dir + "/own.csv";
    const int status = AsUnprivilegedUser(
        dir,
        [&] {
            ::symlink(victim.c_str(), ownLink.c_str());
            const struct {
                const std::string* name;
                bool passable;
            } cases[] = {{&ownLink, true}, {&rootsLink, true}, {&othersLink, false}};
            for (const auto& c : cases) {
                Put(victim, "victim");
                const CNameStamp seen = CNameStamp::Of(c.name->c_str());
                if (seen.IsPassableLink() != c.passable || seen.IsOthersLink() == c.passable ||
                    CNamedTargets::IsOwnLink(seen) != c.passable)
                    return false;
                CFile f;
                f.SetSeenAtName(seen);
                if (!f.Open(c.name->c_str(), CFile::modeCreate | CFile::modeWrite)) return false;
                f.Write("new", 3);
                f.Close();
                // Followed where it may be gone through, else replaced by the new file.
                struct stat st {};
                if (::lstat(c.name->c_str(), &st) != 0 || S_ISLNK(st.st_mode) != c.passable ||
                    Slurp(victim) != (c.passable ? "new" : "victim") || Slurp(*c.name) != "new")
                    return false;
            }
            return true;
        },
        [&] {
            Put(victim, "victim");
            return ::chown(victim.c_str(), 65534, 65534) == 0 &&
                   ::symlink(victim.c_str(), rootsLink.c_str()) == 0 &&
                   ::symlink(victim.c_str(), othersLink.c_str()) == 0 &&
                   ::lchown(othersLink.c_str(), kThirdUser, kThirdUser) == 0;
        });
    if (status == 2 || status == 3) GTEST_SKIP() << "no unprivileged user to save as";
    EXPECT_EQ(status, 0);
}

// Once the save has opened its file, the name may take anything: the rename replaces it, and the
// backup is the file the open found, never what the name leads to by then.
TEST_F(FileTest, ANameSwappedAfterTheOpenIsReplacedAndTheBackupIsTheFileFound) {
    const std::string name = dir + "/cards.csv", backup = dir + "/cards.bak";
    const std::string victim = dir + "/victim.txt";
    Put(name, "old");
    Put(victim, "victim");
    CFile f(name.c_str(), CFile::modeCreate | CFile::modeWrite);
    f.SetBackupPath(backup.c_str());
    f.Write("new", 3);
    ASSERT_EQ(::unlink(name.c_str()), 0);
    ASSERT_EQ(::symlink(victim.c_str(), name.c_str()), 0);
    ASSERT_EQ(::symlink(victim.c_str(), backup.c_str()), 0);
    f.Close();
    EXPECT_FALSE(f.BackupFailed());
    EXPECT_EQ(Slurp(victim), "victim");
    struct stat st {};
    ASSERT_EQ(::lstat(name.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(Slurp(name), "new");
    ASSERT_EQ(::lstat(backup.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(Slurp(backup), "old");
    // What the save wrote, from the file itself.
    ASSERT_TRUE(f.GetSaved().known);
    EXPECT_EQ(f.GetSaved().name, CNameStamp::Of(name.c_str()));
}

// A new file made like another takes its mode (without execute and set-id bits) and group; a file
// that replaces one keeps that one's.
TEST_F(FileTest, ANewFileMadeLikeAnotherTakesItsModeAndGroup) {
    const std::string name = dir + "/cards.qcj";
    const gid_t group = ::geteuid() == 0 ? 54321 : ::getegid();
    CFile f;
    f.SetNewFileLike(02770 | 0660, group);
    ASSERT_TRUE(f.Open(name.c_str(), CFile::modeCreate | CFile::modeWrite));
    f.Write("{}", 2);
    f.Close();
    struct stat st {};
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    EXPECT_EQ(st.st_gid, group);
    ::chmod(name.c_str(), 0640);
    CFile again;
    again.SetNewFileLike(0666, group);
    ASSERT_TRUE(again.Open(name.c_str(), CFile::modeCreate | CFile::modeWrite));
    again.Close();
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// The file a save replaces was read at its name: where the open finds a link, a pipe or another
// file there instead, the new file takes the mode and group of the file read, not the usual
// ones nor the other file's. The file read itself, still there, gives its present ones.
TEST_F(FileTest, ANameTakenSinceTheReadGivesTheNewFileTheModeAndGroupOfTheFileRead) {
    const std::string name = dir + "/cards.csv", victim = dir + "/victim.txt";
    const gid_t group = ::geteuid() == 0 ? 54321 : ::getegid();
    enum There { Same, SameChmodded, Link, Pipe, Other };
    const struct {
        const char* what;
        There there;
        mode_t want;
    } cases[] = {
        {"the file read", Same, 0660},
        {"the file read, its mode changed since", SameChmodded, 0640},
        {"a link planted", Link, 0660},
        {"a pipe planted", Pipe, 0660},
        {"another file put there", Other, 0660},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::system(("rm -f '" + name + "' '" + name + ".new'").c_str());
        Put(name, "read");
        ASSERT_EQ(::chown(name.c_str(), static_cast<uid_t>(-1), group), 0);
        ASSERT_EQ(::chmod(name.c_str(), 0660), 0);
        const CNameStamp seen = CNameStamp::Of(name.c_str());
        Put(victim, "victim");
        ASSERT_EQ(::chmod(victim.c_str(), 0644), 0);
        int reader = -1;
        switch (c.there) {
            case Same: break;
            case SameChmodded: ASSERT_EQ(::chmod(name.c_str(), 0640), 0); break;
            case Link:
                ASSERT_EQ(::unlink(name.c_str()), 0);
                ASSERT_EQ(::symlink(victim.c_str(), name.c_str()), 0);
                break;
            case Pipe:
                ASSERT_EQ(::unlink(name.c_str()), 0);
                ASSERT_EQ(::mkfifo(name.c_str(), 0644), 0);
                reader = ::open(name.c_str(), O_RDONLY | O_NONBLOCK);
                break;
            case Other:
                Put(name + ".new", "other");
                ASSERT_EQ(::chmod((name + ".new").c_str(), 0644), 0);
                ASSERT_EQ(::rename((name + ".new").c_str(), name.c_str()), 0);
                break;
        }
        CFile f;
        f.SetSeenAtName(seen);
        ASSERT_TRUE(f.Open(name.c_str(), CFile::modeCreate | CFile::modeWrite));
        f.Write("new", 3);
        f.Close();
        if (reader >= 0) ::close(reader);
        struct stat st {};
        ASSERT_EQ(::lstat(name.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, c.want);
        EXPECT_EQ(st.st_gid, group);
        EXPECT_EQ(Slurp(victim), "victim");
    }
}

// A user who is not in a file's group cannot give the new file that group: the members of the
// group it gets instead get at most what others had (a file only the old group could read stays
// unreadable to them; one all could read stays readable to them), and the save says so. A folder
// the user may not write refuses the save in the folder's name.
TEST_F(FileTest, ASaveThatCannotKeepTheGroupGivesTheNewGroupNoMoreThanOthers) {
    constexpr gid_t kForeignGroup = 54321;
    const std::string locked = dir + "/locked";
    const struct {
        const char* file;
        mode_t mode, want;
    } cases[] = {{"group.csv", 0660, 0600}, {"all.csv", 0644, 0644}, {"write.csv", 0664, 0644}};
    const int status = AsUnprivilegedUser(
        dir,
        [&] {
            for (const auto& c : cases) {
                const std::string path = dir + "/" + c.file;
                CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
                f.Write("new", 3);
                f.Close();
                struct stat st {};
                const CFile::Saved& saved = f.GetSaved();
                if (::stat(path.c_str(), &st) != 0 || (st.st_mode & 07777) != c.want ||
                    saved.mode != c.want || !saved.groupLost ||
                    saved.groupWanted != kForeignGroup || saved.gid != st.st_gid)
                    return false;
            }
            CFile g;
            CFileException e;
            return !g.Open((locked + "/file.txt").c_str(), CFile::modeCreate | CFile::modeWrite, &e) &&
                   CStringToUtf8(e.GetErrorMessage()) == locked + " - ファイルへのアクセスが拒否されました。";
        },
        [&] {
            ::mkdir(locked.c_str(), 0755);
            Put(locked + "/file.txt", "theirs");
            ::chmod((locked + "/file.txt").c_str(), 0666);
            ::chmod(locked.c_str(), 0555);
            for (const auto& c : cases) {
                const std::string path = dir + "/" + c.file;
                Put(path, "old");
                if (::chown(path.c_str(), ::geteuid() == 0 ? 65534 : ::geteuid(), kForeignGroup) != 0 ||
                    ::chmod(path.c_str(), c.mode) != 0)
                    return false;
            }
            return true;
        });
    if (status == 2 || status == 3) GTEST_SKIP() << "no unprivileged user to save as";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Slurp(locked + "/file.txt"), "theirs");
}

// A file shared through its access list: a named user and the group of "nobody" may write it,
// its owning group is the owner's own. The other member (in that group) saves it: the new file
// is theirs, since they can give it neither the old owner nor the old group, and the owning
// group's entry gets no more than others had; the named user and group keep what they had, and
// the mask with them.
TEST_F(FileTest, AnotherMembersSaveKeepsTheNamedEntriesOfTheAccessList) {
    if (::geteuid() != 0) GTEST_SKIP() << "saving as another member takes privilege";
    const std::string path = dir + "/shared.csv";
    Put(path, "old");
    ASSERT_EQ(::chown(path.c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0660), 0);
    if (!SetAccessList(dir, "g:65534:rwx") || !SetAccessList(path, "u:54321:rw,g:65534:rw"))
        GTEST_SKIP() << "no access lists on this file system";
    ASSERT_TRUE(AsOtherMember([&] {
        CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        f.Write("new", 3);
        f.Close();
        return f.GetSaved().groupLost && f.GetSaved().groupWanted == 0;
    }));
    EXPECT_EQ(Slurp(path), "new");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    EXPECT_EQ(AccessListOf(path),
              "user::rw-\nuser:54321:rw-\ngroup::---\ngroup:65534:rw-\nmask::rw-\nother::---\n\n");
}

// Saves killed at any point over a file with an access list of its own, before, during and
// after the rename: the name holds the old file or a new one, whole, with the old file's list.
TEST_F(FileTest, ASaveKilledAnywhereLeavesAWholeFileWithItsAccessList) {
    const std::string path = dir + "/cards.csv";
    const std::string first(256 << 10, 'a'), second(256 << 10, 'b');
    Put(path, first);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    if (!SetAccessList(path, "u:65534:r,g:65534:rw"))
        GTEST_SKIP() << "no access lists on this file system";
    const std::string before = AccessListOf(path);
    ASSERT_EQ(before,
              "user::rw-\nuser:65534:r--\ngroup::r--\ngroup:65534:rw-\nmask::rw-\nother::---\n\n");
    bool sawNew = false;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        int done[2];
        ASSERT_EQ(::pipe(done), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves the second content, then the first, and so on; a byte on the pipe after each.
            ::close(done[0]);
            for (int i = 0;; ++i) {
                const std::string& bytes = i % 2 ? first : second;
                CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
                f.Write(bytes.data(), static_cast<UINT>(bytes.size()));
                f.Close();
                if (::write(done[1], "s", 1) != 1) ::_exit(1);
            }
        }
        ::close(done[1]);
        // Killed after 0, 1 or 2 whole saves, and at a time that moves through the next one.
        char byte;
        for (int saves = 0; saves < round % 3; ++saves) ASSERT_EQ(::read(done[0], &byte, 1), 1);
        std::this_thread::sleep_for(std::chrono::microseconds(round * 250));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(done[0]);
        const std::string now = Slurp(path);
        EXPECT_TRUE(now == first || now == second) << now.size() << " bytes";
        sawNew = sawNew || now == second;
        EXPECT_EQ(AccessListOf(path), before);
    }
    EXPECT_TRUE(sawNew);
}

// A file the user may write, in a folder the user may not write: the save cannot make its new
// file there, and says so of the folder, not of the file; the file keeps its bytes. This needs
// no group the user lacks, so that it runs for any user.
TEST_F(FileTest, AFolderThatRefusesTheNewFileIsNamedAtTheOpen) {
    const std::string locked = dir + "/locked", name = locked + "/file.txt";
    ASSERT_EQ(::mkdir(locked.c_str(), 0755), 0);
    Put(name, "theirs");
    const int status = AsUnprivilegedUser(
        dir,
        [&] {
            CFile f;
            CFileException e;
            return !f.Open(name.c_str(), CFile::modeCreate | CFile::modeWrite, &e) &&
                   CStringToUtf8(e.GetErrorMessage()) == locked + " - ファイルへのアクセスが拒否されました。";
        },
        [&] {
            ::chmod(name.c_str(), 0666);
            return ::chmod(locked.c_str(), 0555) == 0;
        });
    ::chmod(locked.c_str(), 0755);
    if (status == 2 || status == 3) GTEST_SKIP() << "no unprivileged user to save as";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Slurp(name), "theirs");
}

TEST_F(FileTest, ASaveRemovesTheTemporariesThatKilledSavesOfItsFileLeft) {
    const std::string path = dir + "/cards.csv";
    const std::string other = dir + "/other.csv";
    Put(path, "old");
    auto temporaries = [&] {
        std::vector<std::string> names;
        DIR* d = ::opendir(dir.c_str());
        while (dirent* e = ::readdir(d))
            if (std::string(e->d_name).rfind(".quelt-save-", 0) == 0) names.push_back(e->d_name);
        ::closedir(d);
        return names.size();
    };
    // Two saves killed midway, of this file and of another.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CFile* a = new CFile(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        a->Write("killed", 6);
        CFile* b = new CFile(other.c_str(), CFile::modeCreate | CFile::modeWrite);
        b->Write("killed", 6);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(temporaries(), 2u);

    // A save of this program that is still writing.
    CFile live(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    live.Write("live", 4);
    ASSERT_EQ(temporaries(), 3u);

    // Within the quiet time nothing goes.
    auto save = [&] {
        CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        f.Write("saved", 5);
        f.Close();
    };
    save();
    EXPECT_EQ(temporaries(), 3u);
    // Past it, the dead writer's temporary of this file goes, and only that one.
    platform_testing::SetStaleTemporaryAges(0, 24 * 60 * 60);
    save();
    EXPECT_EQ(temporaries(), 2u);
    live.Close();
    EXPECT_EQ(Slurp(path), "live");
    EXPECT_EQ(temporaries(), 1u);
}

TEST_F(FileTest, FullDiskPartWayIsReportedAndOldFileSurvives) {
    const std::string path = dir + "/full.csv";
    Put(path, "precious");
    platform_testing::FailWritesAfter(10, ENOSPC);
    bool reported = false;
    try {
        CStdioFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        for (int i = 0; i < 10000; ++i) f.WriteString("0123456789\n");
        f.Close();
    } catch (const CFileException& e) {
        reported = e.m_cause == CFileException::diskFull;
    }
    platform_testing::FailWritesAfter(-1, 0);
    EXPECT_TRUE(reported);
    EXPECT_EQ(Slurp(path), "precious");
    EXPECT_EQ(EntriesInDir(), 1);
}

TEST_F(FileTest, OpenFailuresAndPaths) {
    CFile f;
    CFileException e;
    EXPECT_FALSE(f.Open((dir + "/missing").c_str(), CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_FALSE(f.Open(CString("\x81").GetString(), CFile::modeRead, &e));  // no character
    EXPECT_EQ(e.m_cause, CFileException::badPath);
    EXPECT_THROW(CFile((dir + "/none/x").c_str(), CFile::modeRead), CFileException);

    // A Japanese name is a UTF-8 name on disk.
    const CString name = CString(dir.c_str()) + "/" + CStringFromUtf8("表.csv");
    CFile w(name, CFile::modeCreate | CFile::modeWrite);
    w.Write("x", 1);
    w.Close();
    EXPECT_EQ(Slurp(dir + "/表.csv"), "x");
    EXPECT_EQ(w.GetFilePath(), name);
    CFileStatus st;
    EXPECT_TRUE(CFile::GetStatus(name, st));
    EXPECT_EQ(st.m_size, 1u);
    CFile::Remove(name);
    EXPECT_FALSE(CFile::GetStatus(name, st));
}

// Only a regular file is read: a named pipe (whose open would wait for a writer), a socket and a
// device (which may never end) are refused at once with their own reason, a folder as before.
// Written, a pipe without a reader fails at once instead of waiting for one.
TEST_F(FileTest, NamesThatAreNoRegularFileAreRefusedAtOnce) {
    PipeWatch pipe(dir + "/pipe");
    ASSERT_TRUE(pipe.Made());
    ASSERT_EQ(::mkdir((dir + "/folder").c_str(), 0755), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, (dir + "/socket").c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::close(sock);
    const struct {
        std::string path;
        int cause;
    } cases[] = {
        {dir + "/pipe", CFileException::invalidFile},
        {dir + "/socket", CFileException::invalidFile},
        {"/dev/zero", CFileException::invalidFile},
        {dir + "/folder", CFileException::accessDenied},
    };
    for (const auto& c : cases) {
        CStdioFile f;
        CFileException e;
        EXPECT_FALSE(f.Open(c.path.c_str(), CFile::modeRead, &e)) << c.path;
        EXPECT_EQ(e.m_cause, c.cause) << c.path;
    }
    // The user reads why.
    CFileException e;
    CFile f;
    EXPECT_FALSE(f.Open((dir + "/pipe").c_str(), CFile::modeRead, &e));
    EXPECT_EQ(CStringToUtf8(e.GetErrorMessage()), dir + "/pipe - 通常のファイルではありません。");
    EXPECT_EQ(pipe.Released(), 0) << "a read waited in the open of a named pipe";

    // A pipe the user chose to write to is opened in place, without waiting for a reader.
    CNamedTargets::Note(CString((dir + "/pipe").c_str()));
    auto written = std::async(std::launch::async, [&] {
        CFile w;
        CFileException error;
        return w.Open((dir + "/pipe").c_str(), CFile::modeCreate | CFile::modeWrite, &error)
                   ? -1
                   : error.m_cause;
    });
    if (written.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
        ADD_FAILURE() << "a write waited in the open of a named pipe without a reader";
        const int reader = ::open((dir + "/pipe").c_str(), O_RDONLY | O_NONBLOCK);
        written.wait();
        ::close(reader);
    } else {
        EXPECT_EQ(written.get(), CFileException::invalidFile);
    }
}

}  // namespace

namespace {

TEST(FileDeviceTest, DeviceIsWrittenInPlaceAndItsErrorsReported) {
    CStdioFile f;
    ASSERT_TRUE(f.Open("/dev/full", CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
    f.WriteString("x");
    EXPECT_THROW(f.Close(), CFileException);
    struct stat st {};
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST(FileDeviceTest, ReadLineKeepsTheLineEnd) {
    char tmpl[] = "/tmp/quelt-line-XXXXXX";
    const int fd = ::mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "a\r\nb", 4), 4);
    ::close(fd);
    CStdioFile f;
    ASSERT_TRUE(f.Open(tmpl, CFile::modeRead));
    CString line;
    ASSERT_TRUE(f.ReadLine(line));
    EXPECT_EQ(line, "a\n");
    ASSERT_TRUE(f.ReadLine(line));
    EXPECT_EQ(line, "b");
    EXPECT_FALSE(f.ReadLine(line));
    f.Close();
    ::unlink(tmpl);
}

}  // namespace
