// Every card-file writer over a failing device: the sweep runs each writer once to count its
// file-system calls, then once per call failing it (with each of the usual errors in turn),
// then once per write cut short. Whatever fails, the file is the old one or the new one whole,
// a failure is reported, a success left the new file, no temporary or descriptor is left
// behind, and a backup is the old file or nothing.
#include <dirent.h>

#include <cerrno>
#include <functional>

#include "CardFixture.h"
#include "OpenDescriptors.h"
#include "PrintLabelList.h"
#include "ProfileStore.h"
#include "QueltData.h"
#include "SystemCalls.h"

namespace {

using platform_testing::FaultPlan;
using sys_io::Call;

std::vector<std::string> Temporaries(const std::string& dir) {
    std::vector<std::string> found;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::string(e->d_name).rfind(".quelt-save-", 0) == 0) found.emplace_back(e->d_name);
        ::closedir(d);
    }
    return found;
}

class FailingDeviceTest : public CardFixture {
protected:
    struct Writer {
        const char* name;
        std::string file;  // the file it replaces, in the test folder
        // Prepares, arms the device (the callback), then writes the new version; 1 when it says
        // it did.
        std::function<int(const std::string& path, const std::function<void()>& arm)> write;
        // Where a writer that cannot write its place puts the file instead (empty: nowhere).
        std::function<std::string()> fallback;
    };

    // The old version of the file, and the new one a clean run writes.
    void Sweep(const Writer& w, const std::string& oldBytes) {
        const std::string path = Path(w.file);
        const std::string backup = Path("backup.bak");
        Put(path, oldBytes);
        ASSERT_EQ(w.write(path, [] { platform_testing::SetFaultPlan(FaultPlan{}); }), 1) << w.name;
        const long calls = platform_testing::FaultCalls(Call::Any);
        const long writes = platform_testing::FaultCalls(Call::Write);
        platform_testing::ClearFaultPlan();
        const std::string newBytes = Slurp(path);
        ASSERT_NE(newBytes, oldBytes) << w.name;
        ASSERT_GT(calls, 3) << w.name << ": the writer does not go through the system calls";

        static const int errors[] = {ENOSPC, EIO, EDQUOT, EACCES, EXDEV};
        std::vector<FaultPlan> plans;
        for (long n = 1; n <= calls; ++n) plans.push_back({Call::Any, n, errors[n % 5], false});
        for (long n = 1; n <= writes; ++n) plans.push_back({Call::Write, n, 0, true});
        for (const FaultPlan& plan : plans) {
            SCOPED_TRACE(std::string(w.name) + ": call " + std::to_string(plan.n) +
                         (plan.shortWrite ? " written short" : " fails"));
            Put(path, oldBytes);
            std::remove(backup.c_str());
            const int descriptors = OpenDescriptors();
            const std::size_t told = host.Questions().size();
            const int result = w.write(path, [&plan] { platform_testing::SetFaultPlan(plan); });
            const bool unlinkFailed = platform_testing::FaultCalls(Call::Unlink) > 0 && !plan.shortWrite;
            platform_testing::ClearFaultPlan();
            const std::string now = Slurp(path);
            EXPECT_TRUE(now == oldBytes || now == newBytes) << "the file is neither version";
            const std::string moved = w.fallback ? w.fallback() : std::string();
            if (result == 1 && !moved.empty()) {
                EXPECT_EQ(Slurp(moved), newBytes) << "a success that left the old file";
            } else if (result == 1) {
                EXPECT_EQ(now, newBytes) << "a success that left the old file";
            } else {
                // Told by a message, or by the reason the caller shows (2).
                EXPECT_TRUE(result == 2 || host.Questions().size() > told) << "a failure not reported";
            }
            if (plan.shortWrite) {
                EXPECT_EQ(result, 1) << "a short write is not a failure";
            }
            // A temporary whose removal was the failing call stays, for the next save to take.
            if (!(plan.kind == Call::Any && platform_testing::FaultHappened() && unlinkFailed)) {
                EXPECT_EQ(Temporaries(dir), std::vector<std::string>());
            }
            for (const std::string& t : Temporaries(dir)) std::remove((dir + "/" + t).c_str());
            EXPECT_EQ(OpenDescriptors(), descriptors) << "a descriptor left open";
            const std::string backed = Slurp(backup);
            EXPECT_TRUE(backed.empty() || backed == oldBytes) << "a backup that is not the old file";
        }
    }

    void SetUp() override {
        CardFixture::SetUp();
        host.OnUnscripted([](const std::string&) {});  // failures are told with a message
    }
};

const char kOldCards[] = "name,tel\r\nold,1\r\n";

// Loads the fixed card data to be written: a card added, so the new version differs.
void LoadNew(CQueltData& data, const std::string& from) {
    ASSERT_EQ(data.LoadFile(CString(from), 0, 0), 1);
    data.AppendCard(*data.GetAllCard(0));
    data.m_property.m_title = "new";
}

TEST_F(FailingDeviceTest, CardFileWritersKeepTheOldFileOrTheNewWhole) {
    Put(Path("source.csv"), kOldCards);
    struct Form {
        const char* name;
        const char* file;
        std::function<int(CQueltData&, const std::string&)> save;
    };
    const std::string backup = Path("backup.bak");
    const Form forms[] = {
        {"comma file with backup", "cards.csv",
         [&](CQueltData& d, const std::string& p) { return d.SaveFile(CString(p), FALSE, FALSE, 0, CString(backup)); }},
        {"TAB file", "cards.tsv", [](CQueltData& d, const std::string& p) { return d.SaveFile(CString(p), FALSE, FALSE, 1); }},
        {"XML", "cards.xml", [&](CQueltData& d, const std::string& p) { return d.SaveXml(CString(p), CString(backup)); }},
        {"JSON", "cards.qcj", [&](CQueltData& d, const std::string& p) { return d.SaveJson(CString(p), CString(backup)); }},
        {"JSON data", "data.json",
         [](CQueltData& d, const std::string& p) {
             CUIntArray all;
             all.Add(1);
             all.Add(1);
             return d.SaveJsonData(CString(p), all);
         }},
    };
    for (const Form& f : forms) {
        Sweep({f.name, f.file,
               [&](const std::string& path, const std::function<void()>& arm) {
                   CQueltData data;
                   LoadNew(data, Path("source.csv"));
                   arm();
                   const int r = f.save(data, path);
                   return r == 0 && !data.GetLastSaveError().IsEmpty() ? 2 : r;
               }},
              "old bytes\r\n");
    }
}

TEST_F(FailingDeviceTest, SettingsFilesOfBothForms) {
    Put(Path("cards.csv"), kOldCards);
    for (int json = 0; json < 2; ++json) {
        GetProfileStore().WriteProfileInt("System", "JsonProperty", json);
        Sweep({json ? "JSON settings" : "archive settings", json ? "cards.qcj" : "cards.qcv",
               [&](const std::string&, const std::function<void()>& arm) {
                   CQueltData data;
                   EXPECT_EQ(data.LoadFile(CString(Path("cards.csv")), 0, 0), 1);
                   data.m_property.m_property = 1;
                   data.m_property.m_title = "new";
                   arm();
                   return data.SavePropertyFile(CString(Path("cards.csv")));
               }},
              json ? "{}" : "");
    }
}

TEST_F(FailingDeviceTest, LabelSheetFile) {
    GetProfileStore().WriteProfileString("System", "PrintTackFile", CString(Path("printtack.dat")));
    Sweep({"label sheets", "printtack.dat",
           [&](const std::string&, const std::function<void()>& arm) {
               GetProfileStore().WriteProfileString("System", "PrintTackFile", CString(Path("printtack.dat")));
               CPrintLabelList list;
               list.Load();
               list.Labels().push_back(list[0]);
               arm();
               return list.Save() ? 1 : 0;
           },
           [] {
               // The per-user place, where the file goes when its own cannot be written.
               const std::string path = GetProfileStore().GetProfileString("System", "PrintTackFile", "").ToStdString();
               return path == CPrintLabelList::GetUserFilePath().ToStdString() ? path : std::string();
           }},
          "damaged");
}

// A good save writes the new file under a temporary name, syncs it, puts the old file beside
// its backup, renames the new one into place, syncs the folder, and only then makes the backup.
TEST_F(FailingDeviceTest, AGoodSaveWritesSyncsRenamesAndSyncsTheFolderInTurn) {
    Put(Path("source.csv"), kOldCards);
    const CString backup(Path("backup.bak"));
    using S = std::function<int(CQueltData&, const CString&)>;
    const struct {
        const char* name;
        const char* file;
        S save;
        bool backedUp;
    } forms[] = {
        {"comma file with backup", "cards.csv", [&](CQueltData& d, const CString& p) { return d.SaveFile(p, FALSE, FALSE, 0, backup); }, true},
        {"TAB file", "cards.tsv", [](CQueltData& d, const CString& p) { return d.SaveFile(p, FALSE, FALSE, 1); }, false},
        {"XML with backup", "cards.xml", [&](CQueltData& d, const CString& p) { return d.SaveXml(p, backup); }, true},
        {"JSON with backup", "cards.qcj", [&](CQueltData& d, const CString& p) { return d.SaveJson(p, backup); }, true},
    };
    // The calls that change the disk, a run of writes counted as one.
    auto changes = [](const std::vector<Call>& trace) {
        std::vector<Call> out;
        for (Call c : trace) {
            if (c != Call::Create && c != Call::Write && c != Call::Fsync && c != Call::Rename &&
                c != Call::FolderFsync)
                continue;
            if (c == Call::Write && !out.empty() && out.back() == Call::Write) continue;
            out.push_back(c);
        }
        return out;
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.name);
        Put(Path(f.file), "old bytes\r\n");
        std::remove(Path("backup.bak").c_str());
        CQueltData data;
        LoadNew(data, Path("source.csv"));
        platform_testing::SetFaultPlan(FaultPlan{});
        ASSERT_EQ(f.save(data, CString(Path(f.file))), 1);
        const std::vector<Call> trace = changes(platform_testing::FaultTrace());
        platform_testing::ClearFaultPlan();
        const std::vector<Call> want =
            f.backedUp ? std::vector<Call>{Call::Create, Call::Write, Call::Fsync, Call::Create, Call::Rename,
                                           Call::FolderFsync, Call::Rename}
                       : std::vector<Call>{Call::Create, Call::Write, Call::Fsync, Call::Rename, Call::FolderFsync};
        EXPECT_EQ(trace, want);
        if (f.backedUp) {
            EXPECT_EQ(Slurp(Path("backup.bak")), "old bytes\r\n");
        }
    }
}

// A reader over a failing device never reports a partial read as a success: the comma file
// (read by lines and in chunks), and the XML and JSON card files our writers make of it.
TEST_F(FailingDeviceTest, CardFileReadersReportFailedReads) {
    std::string big = "name,tel\r\n";
    for (int i = 0; i < 2000; ++i) big += "value" + std::to_string(i) + ",\"a\r\nb\"\r\n";
    Put(Path("cards.csv"), big);
    {
        CQueltData source;
        ASSERT_EQ(source.LoadFile(CString(Path("cards.csv")), 0, 0), 1);
        ASSERT_EQ(source.SaveXml(CString(Path("cards.xml"))), 1);
        ASSERT_EQ(source.SaveJson(CString(Path("cards.qcj"))), 1);
    }
    for (const char* name : {"cards.csv", "cards.xml", "cards.qcj"}) {
        const CString path(Path(name));
        platform_testing::SetFaultPlan(FaultPlan{});
        CQueltData whole;
        ASSERT_EQ(whole.LoadFile(path, 0, 0), 1) << name;
        const long reads = platform_testing::FaultCalls(Call::Read) + platform_testing::FaultCalls(Call::Pread);
        platform_testing::ClearFaultPlan();
        ASSERT_GT(reads, 0) << name << " is not read through the system calls";
        for (Call kind : {Call::Open, Call::Read, Call::Pread}) {
            for (long n = 1; n <= 3; ++n) {
                SCOPED_TRACE(std::string(name) + ": call kind " + std::to_string(static_cast<int>(kind)) + ", " +
                             std::to_string(n));
                const int descriptors = OpenDescriptors();
                platform_testing::SetFaultPlan({kind, n, EIO, false});
                CQueltData data;
                int result = 0;
                try {
                    result = data.LoadFile(path, 0, 0);
                } catch (const CException&) {
                    result = -100;  // told by an exception
                }
                const bool failed = platform_testing::FaultHappened();
                platform_testing::ClearFaultPlan();
                EXPECT_EQ(OpenDescriptors(), descriptors) << "a descriptor left open";
                if (failed && result == 1) {
                    EXPECT_EQ(data.GetAllCardCount(), whole.GetAllCardCount()) << "a partial read reported as whole";
                }
            }
        }
    }
}

// The settings and label readers with each of their file-system calls failing in turn: a read
// gives what a clean read gives, or says it failed; and a file it could not read is never
// written over by the next save with less than it held.
TEST_F(FailingDeviceTest, SettingsAndLabelReadersTellAFailedReadAndKeepTheFile) {
    static const int errors[] = {EIO, EACCES, ENOMEM, EMFILE};
    // Runs read() once cleanly to count its calls, then once per call failing; check() looks at
    // each faulted run (whether a fault happened, and whether the host was told).
    auto sweep = [&](const char* name, const std::function<void()>& read,
                     const std::function<void(bool faulted, bool told)>& check) {
        platform_testing::SetFaultPlan(FaultPlan{});
        read();
        const long calls = platform_testing::FaultCalls(Call::Any);
        platform_testing::ClearFaultPlan();
        ASSERT_GT(calls, 2) << name << " is not read through the system calls";
        for (long n = 1; n <= calls; ++n) {
            SCOPED_TRACE(std::string(name) + ": call " + std::to_string(n) + " fails");
            const int descriptors = OpenDescriptors();
            const std::size_t told = host.Questions().size();
            platform_testing::SetFaultPlan({Call::Any, n, errors[n % 4], false});
            read();
            const bool faulted = platform_testing::FaultHappened();
            platform_testing::ClearFaultPlan();
            EXPECT_EQ(OpenDescriptors(), descriptors) << "a descriptor left open";
            check(faulted, host.Questions().size() > told);
        }
    };

    Put(Path("cards.csv"), kOldCards);
    for (int json = 0; json < 2; ++json) {
        GetProfileStore().WriteProfileInt("System", "JsonProperty", json);
        const std::string settings = Path(json ? "cards.qcj" : "cards.qcv");
        std::remove(Path("cards.qcj").c_str());
        std::remove(Path("cards.qcv").c_str());
        {
            CQueltData data;
            ASSERT_EQ(data.LoadFile(CString(Path("cards.csv")), 0, 0), 1);
            data.m_property.m_property = 1;
            data.m_property.m_title = "kept";
            ASSERT_EQ(data.SavePropertyFile(CString(Path("cards.csv"))), 1);
        }
        const std::string stored = Slurp(settings);
        ASSERT_FALSE(stored.empty());
        int result = 0;
        CString title;
        sweep(json ? "JSON settings" : "archive settings",
              [&] {
                  Put(settings, stored);
                  CQueltData data;
                  result = data.LoadPropertyFile(CString(Path("cards.csv")));
                  title = data.m_property.m_title;
                  // The next save of the card file's settings.
                  platform_testing::ClearFaultPlan();
                  data.m_property.m_property = 1;
                  data.m_property.m_title = "after";
                  data.SavePropertyFile(CString(Path("cards.csv")));
              },
              [&](bool, bool) {
                  const std::string now = Slurp(settings);
                  if (result == 1) {
                      EXPECT_EQ(title, CString("kept")) << "a failed read taken for a whole one";
                  } else {
                      EXPECT_EQ(now, stored) << "an unread settings file written over";
                  }
              });
    }

    GetProfileStore().WriteProfileString("System", "PrintTackFile", CString(Path("printtack.dat")));
    std::size_t whole = 0;
    {
        CPrintLabelList list;
        list.Load();
        for (int i = 0; i < 3; ++i) list.Labels().push_back(list[0]);
        ASSERT_TRUE(list.Save());
        CPrintLabelList again;
        again.Load();
        whole = again.Labels().size();
        ASSERT_EQ(whole, 4u);
    }
    std::size_t got = 0, next = 0;
    sweep("label sheets",
          [&] {
              CPrintLabelList list;
              list.Load();
              got = list.Labels().size();
              // The next use, the device well again.
              platform_testing::ClearFaultPlan();
              list.Load();
              next = list.Labels().size();
          },
          [&](bool faulted, bool told) {
              if (faulted && got != whole) {
                  EXPECT_TRUE(told) << "a failed read not told: " << got << " labels";
              }
              if (got == 1) {
                  EXPECT_EQ(next, whole) << "a failed read not tried again";
              }
          });
}

}  // namespace
