#include "FileAssociation.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "CString.h"
#include "Codec932.h"
#include "TempDir.h"

namespace {

// Registers under a temporary $XDG_DATA_HOME with stand-ins for the desktop's tools on PATH that
// write their arguments into a log.
class FileAssociationTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        data = dir + "/data";
        bin = dir + "/bin";
        log = dir + "/log";
        ::mkdir(bin.c_str(), 0755);
        Tool("update-mime-database");
        Tool("xdg-mime");
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        ::setenv("PATH", bin.c_str(), 1);
    }
    void Tool(const std::string& name) {
        const std::string path = bin + "/" + name;
        Put(path, "#!/bin/sh\necho \"" + name + " $*\" >> '" + log + "'\n");
        ::chmod(path.c_str(), 0755);
    }
    std::string data, bin, log;
};

TEST_F(FileAssociationTest, WritesPackageAndDesktopEntryOnceInUtf8) {
    const CString description = CStringFromUtf8("QUELT CSV ファイル");
    RegisterFileType(".qcsv", description, 1);
    RegisterFileType(".qcsv", description, 1);  // nothing changed: nothing written or run

    EXPECT_EQ(Slurp(data + "/mime/packages/quelt-qcsvfile.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
              "  <mime-type type=\"application/x-qcsvfile\">\n"
              "    <comment>QUELT CSV ファイル</comment>\n"
              "    <icon name=\"quelt-1\"/>\n"
              "    <glob pattern=\"*.qcsv\"/>\n"
              "  </mime-type>\n"
              "</mime-info>\n");
    const std::string entry = Slurp(data + "/applications/quelt.desktop");
    EXPECT_NE(entry.find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(entry.find(" %F\n"), std::string::npos);
    EXPECT_NE(entry.find("\nMimeType=application/x-qcsvfile;\n"), std::string::npos);
    EXPECT_EQ(Slurp(log), "update-mime-database " + data +
                              "/mime\n"
                              "xdg-mime default quelt.desktop application/x-qcsvfile\n");
}

TEST_F(FileAssociationTest, TypesAccumulateWithoutDuplicatesAndCsvUsesTheSharedType) {
    RegisterFileType(".qcsv", "QUELT", 1);
    RegisterFileType(".qcv", "QueltQCVFileType", 3);
    ::unlink((bin + "/xdg-mime").c_str());  // a missing tool is no error
    RegisterFileType(".csv", "CSV", 2);
    RegisterFileType(".qcv", "QueltQCVFileType", 3);
    const std::string entry = Slurp(data + "/applications/quelt.desktop");
    EXPECT_NE(entry.find("\nMimeType=application/x-qcsvfile;application/x-qcvfile;text/csv;\n"),
              std::string::npos);
    EXPECT_FALSE(Exists(data + "/mime/packages/quelt-csvfile.xml"));
    EXPECT_NE(Slurp(data + "/mime/packages/quelt-qcvfile.xml").find("<icon name=\"quelt-3\"/>"),
              std::string::npos);
}

TEST_F(FileAssociationTest, DescriptionIsEscapedAndOddExtensionsAreRefused) {
    RegisterFileType(".q&v", "x", 0);
    RegisterFileType("../x", "x", 0);
    RegisterFileType("", "x", 0);
    EXPECT_FALSE(Exists(data + "/applications/quelt.desktop"));
    RegisterFileType("..qdb", "a <b> & \"c\"", 0);
    EXPECT_NE(Slurp(data + "/mime/packages/quelt-qdbfile.xml")
                  .find("<comment>a &lt;b&gt; &amp; &quot;c&quot;</comment>"),
              std::string::npos);
}

}  // namespace
