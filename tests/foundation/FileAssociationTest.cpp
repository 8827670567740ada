#include "FileAssociation.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "CString.h"
#include "Codec932.h"
#include "Folders.h"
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

}  // namespace
