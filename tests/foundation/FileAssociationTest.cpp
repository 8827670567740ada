#include "FileAssociation.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "CString.h"
#include "Codec932.h"
#include "Folders.h"
#include "SystemCalls.h"
#include "TempDir.h"
#include "UnprivilegedUser.h"

namespace {

// A PNG's signature and header: all the registration reads of an icon.
std::string Png(int size) {
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (int shift : {24, 16, 8, 0}) png += static_cast<char>((size >> shift) & 0xFF);
    png += png.substr(16, 4);
    return png + std::string("\x08\x06\0\0\0", 5);
}

// Registers under a temporary $XDG_DATA_HOME and $XDG_CONFIG_HOME for a program in a folder of
// the test's own, with a stand-in for the MIME database's tool on PATH that writes its arguments
// into a log and makes the database's cache as the real one does.
class FileAssociationTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        data = dir + "/data";
        config = dir + "/config";
        defaults = config + "/mimeapps.list";
        bin = dir + "/bin";
        log = dir + "/log";
        ::mkdir(bin.c_str(), 0755);
        ::mkdir((dir + "/prog").c_str(), 0755);
        ::mkdir((dir + "/prog/icons").c_str(), 0755);
        for (int id : {2, 3, 5, 6, 207})
            Put(dir + "/prog/icons/" + std::to_string(id) + ".png", Png(32));
        platform_testing::SetModuleFileName(dir + "/prog/quelt");
        Tool("update-mime-database", ": > \"$1/mime.cache\"\n");
        oldPath = std::getenv("PATH");
        const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
        oldConfigHome = oldConfig ? oldConfig : "";
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        ::setenv("PATH", bin.c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", oldPath.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", oldConfigHome.c_str(), 1);
        platform_testing::SetModuleFileName("");
        TempDirTest::TearDown();
    }
    void Tool(const std::string& name, const std::string& then = "") {
        const std::string path = bin + "/" + name;
        Put(path, "#!/bin/sh\necho \"" + name + " $*\" >> '" + log + "'\n" + then);
        ::chmod(path.c_str(), 0755);
    }
    std::string data, config, defaults, bin, log, oldPath, oldConfigHome;
};

TEST_F(FileAssociationTest, WritesPackageEntryAndIconOnceAndSetsTheDefaultEachTime) {
    const CString description = CStringFromUtf8("QUELT CSV ファイル");
    CString reason = "x";
    EXPECT_TRUE(RegisterFileType(".qcsv", description, 1, &reason));
    EXPECT_EQ(reason, "");
    EXPECT_TRUE(RegisterFileType(".qcsv", description, 1));  // nothing changed: nothing written

    EXPECT_EQ(Slurp(data + "/mime/packages/quelt-qcsvfile.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
              "  <mime-type type=\"application/x-quelt-card\">\n"
              "    <comment>QUELT CSV ファイル</comment>\n"
              "    <icon name=\"quelt-1\"/>\n"
              "    <glob pattern=\"*.qcsv\"/>\n"
              "  </mime-type>\n"
              "</mime-info>\n");
    const std::string entry = Slurp(data + "/applications/quelt.desktop");
    EXPECT_NE(entry.find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(entry.find("Exec=\"" + dir + "/prog/quelt\" %F\n"), std::string::npos);
    EXPECT_NE(entry.find("\nMimeType=application/x-quelt-card;\n"), std::string::npos);
    EXPECT_EQ(Slurp(data + "/icons/hicolor/32x32/mimetypes/quelt-1.png"), Png(32));
    EXPECT_EQ(Slurp(defaults), "[Default Applications]\napplication/x-quelt-card=quelt.desktop\n");
    EXPECT_EQ(Slurp(log), "update-mime-database " + data + "/mime\n");
}

// The user's list of default applications: the type's line set, every other line kept.
TEST_F(FileAssociationTest, TheDefaultApplicationIsSetAmongTheUsersOtherLines) {
    const struct {
        std::string before, after;
    } cases[] = {
        {"[Default Applications]\ntext/plain=gedit.desktop\n\n[Added Associations]\nx/y=z.desktop\n",
         "[Default Applications]\ntext/plain=gedit.desktop\napplication/x-quelt-card=quelt.desktop\n\n"
         "[Added Associations]\nx/y=z.desktop\n"},
        // Another program's default is replaced, in its place.
        {"# mine\r\n[Default Applications]\r\napplication/x-quelt-card = other.desktop\r\na/b=c\r\n",
         "# mine\r\n[Default Applications]\r\napplication/x-quelt-card=quelt.desktop\r\na/b=c\r\n"},
        // No such section: it is added at the end; a last line without its line end gets one.
        {"[Added Associations]\napplication/x-quelt-card=other.desktop",
         "[Added Associations]\napplication/x-quelt-card=other.desktop\n\n[Default Applications]\n"
         "application/x-quelt-card=quelt.desktop\n"},
        // Only a whole key counts.
        {"[Default Applications]\napplication/x-quelt-cards=x.desktop\n",
         "[Default Applications]\napplication/x-quelt-cards=x.desktop\n"
         "application/x-quelt-card=quelt.desktop\n"},
    };
    ::mkdir(config.c_str(), 0700);
    for (const auto& c : cases) {
        Put(defaults, c.before);
        EXPECT_TRUE(RegisterFileType(".qcsv", "QUELT", 1));
        EXPECT_EQ(Slurp(defaults), c.after) << c.before;
    }
}

TEST_F(FileAssociationTest, TypesAccumulateAndEachExtensionHasTheInstalledTypesName) {
    EXPECT_TRUE(RegisterFileType(".qcsv", "QUELT", 1));
    EXPECT_TRUE(RegisterFileType(".qcv", "QueltQCVFileType", 3));
    EXPECT_TRUE(RegisterFileType(".csv", "CSV", 4));
    EXPECT_TRUE(RegisterFileType(".QCV", "QueltQCVFileType", 3));
    const std::string entry = Slurp(data + "/applications/quelt.desktop");
    EXPECT_NE(entry.find("\nMimeType=application/x-quelt-card;application/x-quelt-settings;"
                         "text/csv;\n"),
              std::string::npos);
    EXPECT_FALSE(Exists(data + "/mime/packages/quelt-csvfile.xml"));
    EXPECT_NE(Slurp(data + "/mime/packages/quelt-qcvfile.xml").find("<icon name=\"quelt-3\"/>"),
              std::string::npos);
    EXPECT_EQ(Slurp(data + "/icons/hicolor/32x32/mimetypes/quelt-4.png"), Png(32));
    EXPECT_EQ(FileTypeMimeName("qcsv"), "application/x-quelt-card");
    EXPECT_EQ(FileTypeMimeName(".qdb"), "application/x-qdbfile");
}

TEST_F(FileAssociationTest, DescriptionIsEscapedAndOddExtensionsAreRefused) {
    for (const char* odd : {".q&v", "../x", "", "."}) {
        CString reason;
        EXPECT_FALSE(RegisterFileType(odd, "x", 0, &reason)) << odd;
        EXPECT_FALSE(reason.IsEmpty()) << odd;
    }
    EXPECT_FALSE(Exists(data + "/applications/quelt.desktop"));
    EXPECT_TRUE(RegisterFileType("..qdb", "a <b> & \"c\"", 0));
    EXPECT_NE(Slurp(data + "/mime/packages/quelt-qdbfile.xml")
                  .find("<comment>a &lt;b&gt; &amp; &quot;c&quot;</comment>"),
              std::string::npos);
}

CString FailureOf(const char* extension = ".qcsv", int icon = 1) {
    CString reason;
    EXPECT_FALSE(RegisterFileType(extension, "QUELT", icon, &reason));
    return reason;
}

// The MIME database's tool failing or missing is reported, and the next registration makes the
// cache it could not make, though the package is already written.
TEST_F(FileAssociationTest, AHelperThatIsMissingOrFailsIsReportedAndRunAgainNextTime) {
    Tool("update-mime-database", "exit 3\n");
    EXPECT_EQ(CStringToUtf8(FailureOf()), "update-mime-database が失敗しました (終了コード 3)");
    ::unlink((bin + "/update-mime-database").c_str());
    EXPECT_EQ(CStringToUtf8(FailureOf()), "update-mime-database を起動できません");
    Tool("update-mime-database", ": > \"$1/mime.cache\"\n");
    EXPECT_TRUE(RegisterFileType(".qcsv", "QUELT", 1));
    EXPECT_TRUE(Exists(data + "/mime/mime.cache"));
    EXPECT_TRUE(RegisterFileType(".qcsv", "QUELT", 1));  // the cache is up to date now
    EXPECT_EQ(Slurp(log), "update-mime-database " + data + "/mime\nupdate-mime-database " + data + "/mime\n");
}

TEST_F(FileAssociationTest, AMissingIconIsReported) {
    EXPECT_EQ(CStringToUtf8(FailureOf(".qcsv", 5)), "アイコンがありません");
    ::unlink((dir + "/prog/icons/3.png").c_str());
    EXPECT_EQ(CStringToUtf8(FailureOf(".qcsv", 1)),
              "アイコンがありません - " + dir + "/prog/icons/3.png");
    EXPECT_FALSE(Exists(log));
}

TEST_F(FileAssociationTest, ADataFolderThatCannotBeWrittenIsReported) {
    Put(data, "a file where the folder should be");
    EXPECT_EQ(CStringToUtf8(FailureOf()),
              "ファイルを書き込めません - " + data + "/mime/packages/quelt-qcsvfile.xml");
    EXPECT_EQ(CStringToUtf8(FailureOf(".csv")),
              "ファイルを書き込めません - " + data + "/applications/quelt.desktop");
    // A folder without write permission.
    ::unlink(data.c_str());
    ASSERT_EQ(::mkdir(data.c_str(), 0555), 0);
    EXPECT_EQ(AsUnprivilegedUser(dir, [&] {
                  return CStringToUtf8(FailureOf()) ==
                         "ファイルを書き込めません - " + data + "/mime/packages/quelt-qcsvfile.xml";
              }),
              0);
    EXPECT_FALSE(Exists(data + "/mime"));
    EXPECT_FALSE(Exists(log));
}

// Under a failing device, every call of a registration that changes the description, the icon
// and the default application failing in turn: a failure is reported with its reason, the MIME
// package, the desktop entry, the icon and the list of default applications are each their old
// or their new bytes whole, and no temporary file is left beside them.
TEST_F(FileAssociationTest, EveryFailingCallLeavesEachFileOldOrNewAndIsReported) {
    using platform_testing::FaultPlan;
    using sys_io::Call;
    const std::string package = data + "/mime/packages/quelt-qcsvfile.xml";
    const std::string entry = data + "/applications/quelt.desktop";
    const std::string icon = data + "/icons/hicolor/32x32/mimetypes/quelt-1.png";
    const std::string oldDefaults = "[Default Applications]\ntext/plain=gedit.desktop\n"
                                    "application/x-quelt-card=other.desktop\n";
    const std::string newDefaults = "[Default Applications]\ntext/plain=gedit.desktop\n"
                                    "application/x-quelt-card=quelt.desktop\n";
    const auto registerAs = [](const char* description, CString* reason) {
        return RegisterFileType(".qcsv", CString(description), 1, reason);
    };
    ASSERT_TRUE(registerAs("new", nullptr));
    const std::string newPackage = Slurp(package), newEntry = Slurp(entry);
    // The old state: another description, another program the default, no icon.
    const auto makeOld = [&] {
        ASSERT_TRUE(registerAs("old", nullptr));
        Put(defaults, oldDefaults);
        ::unlink(icon.c_str());
    };
    makeOld();
    const std::string oldPackage = Slurp(package), oldEntry = Slurp(entry);
    ASSERT_NE(oldPackage, newPackage);

    platform_testing::SetFaultPlan(FaultPlan{});
    ASSERT_TRUE(registerAs("new", nullptr));
    // Calls of every kind fail in turn; those of the kinds that write must also be reported
    // (a failed look at a file may rightly just mean writing it anew).
    const Call writing[] = {Call::Create, Call::Write, Call::Fsync, Call::Rename, Call::FolderFsync};
    std::vector<FaultPlan> plans;
    for (long n = 1; n <= platform_testing::FaultCalls(Call::Any); ++n)
        plans.push_back({Call::Any, n, n % 2 ? ENOSPC : EIO, false});
    for (const Call kind : writing)
        for (long n = 1; n <= platform_testing::FaultCalls(kind); ++n) plans.push_back({kind, n, EIO, false});
    for (long n = 1; n <= platform_testing::FaultCalls(Call::Write); ++n) plans.push_back({Call::Write, n, 0, true});
    platform_testing::ClearFaultPlan();
    ASSERT_GT(plans.size(), 12u) << "the registration does not write through the system calls";
    for (const FaultPlan& plan : plans) {
        SCOPED_TRACE("call " + std::to_string(plan.n) + (plan.shortWrite ? " written short" : " fails"));
        makeOld();
        CString reason;
        platform_testing::SetFaultPlan(plan);
        const BOOL registered = registerAs("new", &reason);
        const bool failed = platform_testing::FaultHappened();
        platform_testing::ClearFaultPlan();
        if (!registered) EXPECT_FALSE(reason.IsEmpty());
        if (failed && plan.kind != Call::Any && !plan.shortWrite)
            EXPECT_FALSE(registered) << "a failed write reported as success";
        const std::string nowPackage = Slurp(package), nowEntry = Slurp(entry);
        const std::string nowIcon = Slurp(icon), nowDefaults = Slurp(defaults);
        EXPECT_TRUE(nowPackage == oldPackage || nowPackage == newPackage) << nowPackage;
        EXPECT_TRUE(nowEntry == oldEntry || nowEntry == newEntry) << nowEntry;
        EXPECT_TRUE(nowIcon.empty() || nowIcon == Png(32));
        EXPECT_TRUE(nowDefaults == oldDefaults || nowDefaults == newDefaults) << nowDefaults;
        if (registered) {
            EXPECT_EQ(nowPackage, newPackage);
            EXPECT_EQ(nowIcon, Png(32));
            EXPECT_EQ(nowDefaults, newDefaults);
        }
        for (const std::string& folder :
             {data + "/mime/packages", data + "/applications", config,
              data + "/icons/hicolor/32x32/mimetypes"})
            for (const auto& e : std::filesystem::directory_iterator(folder))
                EXPECT_NE(e.path().filename().string().rfind(".quelt-save-", 0), 0u) << e.path();
    }
}

}  // namespace
