#include "LockFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "Clock.h"
#include "OpenDescriptors.h"
#include "SystemCalls.h"
#include "SystemInfo.h"
#include "TempDir.h"
#include "TimeFormat.h"
#include "UnprivilegedUser.h"

namespace {

class LockFileTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        card = dir + "/list.qcsv";
        lock = card + ".lock";
    }
    void TearDown() override {
        platform_testing::SetClock(std::nullopt);
        TempDirTest::TearDown();
    }
    std::string card, lock;
};

TEST_F(LockFileTest, LockFileHoldsTimeComputerAndEmptyUserLine) {
    SetProcessTimeZone();
    platform_testing::SetClock(1571270700);  // 2019-10-17 09:05 in Japan
    CLockFile a;
    a.SetPath(card.c_str());
    ASSERT_TRUE(a.Lock());
    CString computer;
    ASSERT_TRUE(GetComputerName(computer));
    EXPECT_EQ(Slurp(lock), "2019/10/17 09:05\r\n" + computer.ToStdString() + "\r\n\r\n");
    EXPECT_EQ(GetLockFileName("D:/data/list.qcsv"), "D:/data/list.qcsv.lock");
}

TEST_F(LockFileTest, TwoObjectsSeeEachOthersLocks) {
    CLockFile a, b;
    a.SetPath(card.c_str());
    b.SetPath(card.c_str());
    EXPECT_FALSE(a.IsLockedByOther());
    ASSERT_TRUE(a.Lock());
    EXPECT_FALSE(a.IsLockedByOther());
    EXPECT_TRUE(b.IsLockedByOther());
    EXPECT_FALSE(b.Lock());
    EXPECT_FALSE(b.Unlock());  // not its lock: left in place
    EXPECT_TRUE(Exists(lock));

    // Own path: writable although the lock file exists; another path: only without a lock.
    EXPECT_TRUE(a.CanWrite(card.c_str()));
    EXPECT_FALSE(b.CanWrite(card.c_str()));
    const std::string other = dir + "/other.csv";
    EXPECT_TRUE(a.CanWrite(other.c_str()));
    Put(other + ".lock", "");
    EXPECT_FALSE(a.CanWrite(other.c_str()));

    // Locking again rewrites the own lock with the current time.
    platform_testing::SetClock(1000000000);
    Put(lock, "stale");
    EXPECT_TRUE(a.Lock());
    EXPECT_NE(Slurp(lock), "stale");

    EXPECT_TRUE(a.Unlock());
    EXPECT_FALSE(Exists(lock));
    EXPECT_FALSE(b.IsLockedByOther());
    ASSERT_TRUE(b.Lock());
    // Once released, the first object no longer counts the file as its own.
    EXPECT_TRUE(a.IsLockedByOther());
    EXPECT_FALSE(a.CanWrite(card.c_str()));
}

TEST_F(LockFileTest, SetPathKeepsOrDropsOwnership) {
    CLockFile a;
    a.SetPath(card.c_str());
    ASSERT_TRUE(a.Lock());
    a.SetPath(card.c_str());
    EXPECT_TRUE(a.IsOwned());
    EXPECT_FALSE(a.IsLockedByOther());
    a.SetPath((dir + "/new.csv").c_str());
    EXPECT_FALSE(a.IsOwned());
    EXPECT_TRUE(Exists(lock));  // the old lock is not deleted
    a.SetPath(card.c_str());
    EXPECT_TRUE(a.IsLockedByOther());
    EXPECT_FALSE(a.Unlock());
}

// In a folder that others can write, someone may put a link (or another file) where the lock
// is: the own lock is rewritten only through its own file, and what took its name is neither
// written through nor deleted. A lock file that was removed is made anew.
TEST_F(LockFileTest, WhatTakesTheLocksNameIsNeverWrittenThroughOrDeleted) {
    const std::string victim = dir + "/victim.txt";
    const std::string victimBytes = "the first user's own file\n";
    struct Case {
        const char* what;
        std::function<void()> plant;
        bool ownedAfter;
    };
    const Case cases[] = {
        {"a link to another file", [&] { ASSERT_EQ(::symlink(victim.c_str(), lock.c_str()), 0); },
         false},
        {"a link to nothing",
         [&] { ASSERT_EQ(::symlink((dir + "/nothing").c_str(), lock.c_str()), 0); }, false},
        {"another file", [&] { Put(lock, "other"); }, false},
        {"nothing", [] {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put(victim, victimBytes);
        CLockFile a;
        a.SetPath(card.c_str());
        ASSERT_TRUE(a.Lock());
        const CLockFile undoCopy = a;
        ASSERT_EQ(::unlink(lock.c_str()), 0);
        c.plant();
        struct stat planted {};
        const bool hasPlanted = ::lstat(lock.c_str(), &planted) == 0;
        EXPECT_EQ(a.Lock(), c.ownedAfter);
        EXPECT_EQ(a.IsOwned(), c.ownedAfter);
        EXPECT_EQ(Slurp(victim), victimBytes);
        EXPECT_FALSE(Exists(dir + "/nothing"));
        if (hasPlanted) {
            // Still there, untouched; and the program counts it as another holder's lock.
            struct stat now {};
            ASSERT_EQ(::lstat(lock.c_str(), &now), 0);
            EXPECT_EQ(now.st_ino, planted.st_ino);
            EXPECT_EQ(now.st_size, planted.st_size);
            if (S_ISREG(now.st_mode)) {
                EXPECT_EQ(Slurp(lock), "other");
                EXPECT_FALSE(a.CanWrite(card.c_str()));
            }
            // A copy made before still owns the old lock, yet deletes nothing that is not it.
            CLockFile copy = undoCopy;
            EXPECT_TRUE(copy.Unlock());
            EXPECT_EQ(::lstat(lock.c_str(), &now), 0);
        } else {
            ASSERT_TRUE(Exists(lock));
            EXPECT_NE(Slurp(lock).find("\r\n"), std::string::npos);
            EXPECT_TRUE(a.Unlock());
            EXPECT_FALSE(Exists(lock));
        }
        ::unlink(lock.c_str());
    }
    // A link already at the name when the lock is first taken is not followed either.
    Put(victim, victimBytes);
    ASSERT_EQ(::symlink(victim.c_str(), lock.c_str()), 0);
    CLockFile b;
    b.SetPath(card.c_str());
    EXPECT_FALSE(b.Lock());
    EXPECT_EQ(Slurp(victim), victimBytes);
}

TEST_F(LockFileTest, EmptyPathLocksNothing) {
    CLockFile a;
    EXPECT_FALSE(a.IsLockedByOther());
    EXPECT_TRUE(a.Lock());
    EXPECT_FALSE(a.IsOwned());
    EXPECT_FALSE(a.Unlock());
}

TEST_F(LockFileTest, AnyLockFileContentOrAFolderCountsAsAnotherHolder) {
    const std::string contents[] = {"", std::string("\0\xff\x1a", 3), std::string(100000, 'x')};
    for (const std::string& bytes : contents) {
        Put(lock, bytes);
        CLockFile a;
        a.SetPath(card.c_str());
        EXPECT_TRUE(a.IsLockedByOther());
        EXPECT_FALSE(a.CanWrite(card.c_str()));
        EXPECT_FALSE(a.Lock());
        EXPECT_EQ(Slurp(lock), bytes);
    }
    ::unlink(lock.c_str());
    ASSERT_EQ(::mkdir(lock.c_str(), 0755), 0);
    CLockFile a;
    a.SetPath(card.c_str());
    EXPECT_TRUE(a.IsLockedByOther());
    EXPECT_FALSE(a.Lock());
}

TEST_F(LockFileTest, UnwritableOrMissingFolderGivesNoLock) {
    CLockFile missing;
    missing.SetPath((dir + "/missing/list.csv").c_str());
    EXPECT_FALSE(missing.Lock());
    EXPECT_FALSE(missing.IsOwned());

    ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
    EXPECT_EQ(AsUnprivilegedUser(dir, [&] {
                  CLockFile a;
                  a.SetPath(card.c_str());
                  return !a.Lock() && !a.IsOwned();
              }),
              0);
    EXPECT_FALSE(Exists(lock));
}

TEST_F(LockFileTest, OfProcessesRacingForOneFileExactlyOneGetsTheLock) {
    constexpr int kRacers = 8;
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> pids;
    for (int i = 0; i < kRacers; ++i) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(go[1]);
            char c;
            (void)!::read(go[0], &c, 1);  // wait until every racer stands ready
            CLockFile mine;
            mine.SetPath(card.c_str());
            ::_exit(mine.Lock() ? 1 : 0);
        }
        pids.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);  // starts them all at once
    int winners = 0;
    for (const pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        winners += WEXITSTATUS(status);
    }
    EXPECT_EQ(winners, 1);
}

// Under a failing device: a lock that fails at any call is not taken and leaves no lock file and
// no descriptor behind; one whose text is written short writes the rest; an unlock that fails
// keeps the lock.
TEST_F(LockFileTest, AFailingDeviceLeavesTheLockAsItWas) {
    using platform_testing::FaultPlan;
    using sys_io::Call;
    CLockFile counted;
    counted.SetPath(card.c_str());
    platform_testing::SetFaultPlan(FaultPlan{});
    ASSERT_TRUE(counted.Lock());
    const long calls = platform_testing::FaultCalls(Call::Any);
    platform_testing::ClearFaultPlan();
    // The open and the write; the descriptor stays open with the lock.
    ASSERT_GE(calls, 2) << "the lock does not go through the system calls";
    ASSERT_TRUE(counted.Unlock());

    std::vector<FaultPlan> plans;
    for (long n = 1; n <= calls; ++n) plans.push_back({Call::Any, n, n % 2 ? ENOSPC : EIO, false});
    plans.push_back({Call::Write, 1, 0, true});
    for (const FaultPlan& plan : plans) {
        SCOPED_TRACE("call " + std::to_string(plan.n) + (plan.shortWrite ? " written short" : " fails"));
        const int descriptors = OpenDescriptors();
        CLockFile a;
        a.SetPath(card.c_str());
        platform_testing::SetFaultPlan(plan);
        const BOOL locked = a.Lock();
        platform_testing::ClearFaultPlan();
        if (plan.shortWrite) {
            // A short write is followed by the rest: the lock is whole. Its descriptor is held
            // until the unlock.
            ASSERT_TRUE(locked);
            const std::string text = Slurp(lock);
            EXPECT_EQ(text.find("\r\n\r\n"), text.size() - 4) << text;
            ASSERT_TRUE(a.Unlock());
            EXPECT_EQ(OpenDescriptors(), descriptors) << "a descriptor left open";
            continue;
        }
        EXPECT_EQ(OpenDescriptors(), descriptors) << "a descriptor left open";
        EXPECT_FALSE(locked);
        EXPECT_FALSE(a.IsOwned());
        EXPECT_FALSE(Exists(lock));
    }

    // Unlocking: the failed unlink keeps the lock file and the ownership.
    CLockFile held;
    held.SetPath(card.c_str());
    ASSERT_TRUE(held.Lock());
    platform_testing::SetFaultPlan({Call::Unlink, 1, EIO, false});
    EXPECT_FALSE(held.Unlock());
    platform_testing::ClearFaultPlan();
    EXPECT_TRUE(held.IsOwned());
    EXPECT_TRUE(Exists(lock));
    EXPECT_TRUE(held.Unlock());
    EXPECT_FALSE(Exists(lock));
}

}  // namespace
