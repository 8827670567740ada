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

namespace {

// A PNG's signature and header: all the registration reads of an icon.
std::string Png(int size) {
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (int shift : {24, 16, 8, 0}) png += static_cast<char>((size >> shift) & 0xFF);
    png += png.substr(16, 4);
    return png + std::string("\x08\x06\0\0\0", 5);
}

// Registers under a temporary $XDG_DATA_HOME for a program in a folder of the test's own, with
// stand-ins for the desktop's tools on PATH that write their arguments into a log (the icon
// tool also puts the icon where the real one does).
class FileAssociationTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        data = dir + "/data";
        bin = dir + "/bin";
        log = dir + "/log";
        ::mkdir(bin.c_str(), 0755);
        ::mkdir((dir + "/prog").c_str(), 0755);
        ::mkdir((dir + "/prog/icons").c_str(), 0755);
        for (int id : {2, 3, 5, 6, 207})
            Put(dir + "/prog/icons/" + std::to_string(id) + ".png", Png(32));
        platform_testing::SetModuleFileName(dir + "/prog/quelt");
        Tool("update-mime-database");
        Tool("xdg-mime");
        Tool("xdg-icon-resource",
             "d=\"$XDG_DATA_HOME/icons/hicolor/$7x$7/$5\"; /bin/mkdir -p \"$d\" && /bin/cp \"$8\" "
             "\"$d/$9.png\"\n");
        oldPath = std::getenv("PATH");
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        ::setenv("PATH", bin.c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", oldPath.c_str(), 1);
        platform_testing::SetModuleFileName("");
        TempDirTest::TearDown();
    }
    void Tool(const std::string& name, const std::string& then = "") {
        const std::string path = bin + "/" + name;
        Put(path, "#!/bin/sh\necho \"" + name + " $*\" >> '" + log + "'\n" + then);
        ::chmod(path.c_str(), 0755);
    }
    std::string data, bin, log, oldPath;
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
    EXPECT_EQ(Slurp(log), "xdg-icon-resource install --mode user --context mimetypes --size 32 " +
                              dir +
                              "/prog/icons/3.png quelt-1\n"
                              "update-mime-database " +
                              data +
                              "/mime\n"
                              "xdg-mime default quelt.desktop application/x-quelt-card\n"
                              "xdg-mime default quelt.desktop application/x-quelt-card\n");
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

TEST_F(FileAssociationTest, AHelperThatIsMissingOrFailsIsReported) {
    Tool("xdg-icon-resource", "exit 3\n");
    EXPECT_EQ(CStringToUtf8(FailureOf()), "xdg-icon-resource が失敗しました (終了コード 3)");
    Tool("xdg-icon-resource");
    ::unlink((bin + "/xdg-mime").c_str());
    EXPECT_EQ(CStringToUtf8(FailureOf()), "xdg-mime を起動できません");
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
    if (::geteuid() != 0) {  // root writes anywhere
        ::unlink(data.c_str());
        ::mkdir(data.c_str(), 0555);
        EXPECT_FALSE(FailureOf().IsEmpty());
    }
    EXPECT_FALSE(Exists(log));
}

// Under a failing device, every call of a registration that changes the description failing in
// turn: a failure is reported with its reason, the MIME package and the desktop entry are each
// their old or their new text whole, and no temporary file is left beside them.
TEST_F(FileAssociationTest, EveryFailingCallLeavesEachFileOldOrNewAndIsReported) {
    using platform_testing::FaultPlan;
    using sys_io::Call;
    const std::string package = data + "/mime/packages/quelt-qcsvfile.xml";
    const std::string entry = data + "/applications/quelt.desktop";
    const auto registerAs = [](const char* description, CString* reason) {
        return RegisterFileType(".qcsv", CString(description), 1, reason);
    };
    ASSERT_TRUE(registerAs("new", nullptr));
    const std::string newPackage = Slurp(package), newEntry = Slurp(entry);
    ASSERT_TRUE(registerAs("old", nullptr));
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
    ASSERT_GT(plans.size(), 6u) << "the registration does not write through the system calls";
    for (const FaultPlan& plan : plans) {
        SCOPED_TRACE("call " + std::to_string(plan.n) + (plan.shortWrite ? " written short" : " fails"));
        ASSERT_TRUE(registerAs("old", nullptr));
        CString reason;
        platform_testing::SetFaultPlan(plan);
        const BOOL registered = registerAs("new", &reason);
        const bool failed = platform_testing::FaultHappened();
        platform_testing::ClearFaultPlan();
        if (!registered) EXPECT_FALSE(reason.IsEmpty());
        if (failed && plan.kind != Call::Any && !plan.shortWrite)
            EXPECT_FALSE(registered) << "a failed write reported as success";
        const std::string nowPackage = Slurp(package), nowEntry = Slurp(entry);
        EXPECT_TRUE(nowPackage == oldPackage || nowPackage == newPackage) << nowPackage;
        EXPECT_TRUE(nowEntry == oldEntry || nowEntry == newEntry) << nowEntry;
        if (registered) EXPECT_EQ(nowPackage, newPackage);
        for (const std::string& folder : {data + "/mime/packages", data + "/applications"})
            for (const auto& e : std::filesystem::directory_iterator(folder))
                EXPECT_NE(e.path().filename().string().rfind(".quelt-save-", 0), 0u) << e.path();
    }
}

}  // namespace
