// The image plug-in host over the test plug-ins built beside this binary.
#include <gtest/gtest.h>

#include <unistd.h>

#include "../platform_core/ProfileFixture.h"
#include "DibReader.h"
#include "ImageKit.h"
#include "ImageTile.h"
#include "SPIControl.h"

namespace {

const CString kSet = QUELT_TEST_PLUGINS "/set";
const CString kAgain = QUELT_TEST_PLUGINS "/again";

class PluginHost : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        BindImageKit();
    }
    CString File(const std::string& name, const std::string& bytes) {
        Put(dir + "/" + name, bytes);
        return CString((dir + "/" + name).c_str());
    }
};

class CountingControl : public CSPIControl {
public:
    int OnAddPlugin(const CString& name, void*, int position) override {
        added.push_back(name);
        positions.push_back(position);
        return 1;
    }
    std::vector<CString> added;
    std::vector<int> positions;
};

TEST(PluginType, VersionTextsGiveTheirCodes) {
    const struct {
        const char* version;
        int type;
    } cases[] = {{"00IN", 1},  {"00IM", 129}, {"00XN", 4}, {"00XM", 132}, {"00AN", 2},
                 {"00AM", 130}, {"00CN", 16}, {"00EN", 32}, {"00ZZ", 0},  {"01IN", 0},
                 {"00I", 0},   {"", 0},      {"00INX", 1}};
    for (const auto& c : cases) EXPECT_EQ(SusiePluginType(c.version), c.type) << c.version;
}

TEST_F(PluginHost, FolderLoadsImportPluginsInNameOrderOnce) {
    CountingControl set;
    // Without the trailing separator; the archive plug-in (c.SPI) and nothing else is left out.
    EXPECT_EQ(set.LoadFolder(kSet), 3);
    ASSERT_EQ(set.GetSize(), 3);
    EXPECT_EQ(set.added, (std::vector<CString>{"a.spi", "b.spi", "d.spi"}));
    EXPECT_EQ(set.positions, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(set.GetAt(0).GetPath(), kSet + "/a.spi");
    EXPECT_EQ(set.GetAt(0).GetType(), 1);
    EXPECT_EQ(set.GetAt(0).GetPatterns(), (std::vector<CString>{"*.qqq", "*.qq2"}));
    EXPECT_EQ(set.GetPatternCount(), 4);
    // Again, and a folder whose A.SPI has a name already loaded: nothing more.
    EXPECT_EQ(set.LoadFolder(kSet + "/"), 0);
    EXPECT_EQ(set.LoadFolder(kAgain), 0);
    EXPECT_EQ(set.GetSize(), 3);
}

TEST_F(PluginHost, OnlyAFullFolderIsSearched) {
    CSPIControl set;
    EXPECT_EQ(set.LoadFolder(""), 0);
    // Relative, even where the current folder holds plug-ins.
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(::chdir(QUELT_TEST_PLUGINS), 0);
    EXPECT_EQ(set.LoadFolder("set"), 0);
    EXPECT_EQ(set.LoadFolder("."), 0);
    ASSERT_EQ(::chdir(QUELT_TEST_PLUGINS "/set"), 0);
    EXPECT_EQ(set.LoadFolder(""), 0);
    ASSERT_EQ(::chdir(here), 0);
    EXPECT_EQ(set.GetSize(), 0);
    EXPECT_EQ(set.LoadFolder(CString((dir + "/none").c_str())), 0);
    CSPICore core;
    EXPECT_FALSE(core.Load("a.spi"));
    EXPECT_FALSE(core.Load(kSet + "/missing.spi"));
}

TEST_F(PluginHost, PicturesComeFromTheFirstPluginThatDeliversThem) {
    CSPIControl set;
    ASSERT_EQ(set.LoadFolder(kSet), 3);
    void* info = nullptr;
    void* bits = nullptr;
    // Result codes: missing arguments 8, unreadable file 6, nobody claims 2.
    EXPECT_EQ(set.LoadPicture("", &info, &bits, nullptr), 8);
    EXPECT_EQ(set.LoadPicture(File("x.qqq", "QQ"), nullptr, &bits, nullptr), 8);
    EXPECT_EQ(set.LoadPicture(File("x.qqq", "QQ"), &info, nullptr, nullptr), 8);
    EXPECT_EQ(set.LoadPicture(CString((dir + "/missing.qqq").c_str()), &info, &bits, nullptr), 6);
    EXPECT_EQ(set.LoadPicture(File("other.qqq", "ZZ"), &info, &bits, nullptr), 2);

    const struct {
        const char* content;
        int width;  // a.spi gives 2 by 1, b.spi 1 by 1
    } cases[] = {
        {"QQ", 2},    // a short file: a.spi sees zeros past its end
        {"QQH", 2},   // a.spi finds it at offset 128 on the second try
        {"QQF", 1},   // a.spi claims but fails: b.spi delivers
    };
    for (const auto& c : cases) {
        CDibPicture dib;
        EXPECT_TRUE(set.LoadDib(File("p.qqq", c.content), dib)) << c.content;
        EXPECT_EQ(dib.width, c.width) << c.content;
    }
    // A file whose bytes 100-2047 are not zero is not a.spi's: b.spi's.
    CDibPicture dib;
    EXPECT_TRUE(set.LoadDib(File("long.qqq", "QQ" + std::string(3000, 'x')), dib));
    EXPECT_EQ(dib.width, 1);
    // The DIB that lies is no picture.
    EXPECT_FALSE(set.LoadDib(File("liar.ql", "QL"), dib));
    SusiePictureInfo picture{};
    EXPECT_EQ(set.LoadPicture(File("p.qqq", "QQ"), &info, &bits, &picture), 0);
    std::free(info);
    std::free(bits);
}

TEST_F(PluginHost, ImageObjectAndTileShowAPluginPicture) {
    CSPIControl& plugins = GetSusiePlugins();
    SetSusiePluginFolder(kSet);
    LoadSusiePluginFolder();
    ASSERT_GE(plugins.GetSize(), 3);
    CImageKit kit;
    const CString path = File("pic.qqq", "QQ");
    ASSERT_TRUE(kit.LoadFile(path, FALSE));
    EXPECT_EQ(kit.GetSize(), CSize(2, 1));
    // Content the library rejects under a known extension goes to the plug-ins too.
    ASSERT_TRUE(kit.LoadFile(File("pic.png", "QQ"), FALSE));
    EXPECT_EQ(kit.GetSize(), CSize(2, 1));
    EXPECT_FALSE(kit.LoadFile(File("liar.ql", "QL"), FALSE));
    EXPECT_FALSE(kit.HasImage());

    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0));
    CImageTile tile;
    ASSERT_TRUE(tile.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &top, 6003));
    tile.SetImagePath(path);
    tile.Reload();
    EXPECT_TRUE(tile.m_preview.HasImage());
    EXPECT_EQ(tile.m_fileName, "pic.qqq");
    EXPECT_EQ(tile.m_preview.m_image.GetSize(), CSize(2, 1));
    tile.DestroyWindow();
    top.DestroyWindow();
}

}  // namespace
