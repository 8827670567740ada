// Reading and writing card files against hand-worked fixtures.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "CardFixture.h"
#include "CardChunkReader.h"
#include "File.h"
#include "FileCustom.h"
#include "FileSystem.h"
#include "LockFile.h"
#include "NamedTargets.h"
#include "QueltData.h"
#include "TextEncoding.h"
#include "TextFile.h"
#include "UnprivilegedUser.h"

namespace {

class CardFileTest : public CardFixture {
protected:
    // Copies a fixture into the test folder and loads it.
    int Load(CQueltData& data, const std::string& fixture, int ask = 0, int mode = 0,
             const std::string& as = "") {
        const std::string path = Path(as.empty() ? fixture : as);
        Put(path, Fixture(fixture));
        return data.LoadFile(path.c_str(), ask, mode);
    }
    static std::vector<std::vector<std::string>> Table(const CQueltData& data) {
        std::vector<std::vector<std::string>> t{Values(data.m_header)};
        for (int i = 0; i < data.GetAllCardCount(); ++i) t.push_back(Values(*data.GetAllCard(i)));
        return t;
    }
};

struct RoundTripCase {
    const char* fixture;
    int mode;
    int encoding;
    int msCsvFormat;
};

TEST_F(CardFileTest, ReadThenSaveGivesTheSameBytes) {
    const RoundTripCase cases[] = {
        {"oneline_sjis.csv", 0, ENCODING_SJIS, 0}, {"multiline.csv", 0, ENCODING_SJIS, 1},
        {"cards.tsv", 0, ENCODING_SJIS, 0},        {"enc_sjis.csv", 0, ENCODING_SJIS, 0},
        {"enc_jis.csv", 0, ENCODING_JIS, 0},       {"enc_eucjp.csv", 0, ENCODING_EUCJP, 0},
        {"enc_utf8.csv", 0, ENCODING_UTF8, 0},     {"enc_ascii.csv", 0, ENCODING_UNDECIDED, 0},
        {"jis_kana_only.csv", 0, ENCODING_JIS, 0},  // SO ... SI is all that tells it is JIS
    };
    for (const RoundTripCase& c : cases) {
        for (int quartCheck : {0, 1}) {
            // The quoting pass changes what holds an unquoted comma.
            if (quartCheck && std::string(c.fixture) == "oneline_sjis.csv") continue;
            cardHost.quartCheck = quartCheck;
            CQueltData data;
            ASSERT_EQ(Load(data, c.fixture, 0, c.mode), 1) << c.fixture;
            EXPECT_EQ(data.m_property.m_fileEncoding, c.encoding) << c.fixture;
            EXPECT_EQ(data.m_property.m_msCsvFormat, c.msCsvFormat) << c.fixture;
            const std::string out = Path(std::string("out-") + c.fixture);
            ASSERT_EQ(data.SaveFile(out.c_str(), 0, 0, c.mode), 1) << c.fixture;
            EXPECT_EQ(Slurp(out), Fixture(c.fixture)) << c.fixture << " QuartCheck " << quartCheck;
        }
    }
}

struct LineEndCase {
    const char* fixture;
    int mode;
    int card;
    int item;
    std::string value;  // code page 932
    std::string before;  // the bytes of the file that the change replaces
    std::string after;
};

// A file read with LF line ends is written back with LF, line breaks inside quotes included,
// whichever reader read it.
TEST_F(CardFileTest, LfLineEndsAreKept) {
    CFileCustom(S("縦棒"), "dat", "||", "<br>").Save(1);
    const LineEndCase cases[] = {
        {"lf_sjis.csv", 0, 1, 1, "3\r\n4", "1\x01\x02" "2\n", "3\x01\x02" "4\n"},
        {"lf_multiline_utf8.csv", 0, 1, 1, "y\r\nz", ",x\n", ",\"y\nz\"\n"},
        {"lf_eucjp.tsv", 0, 0, 1, "c", "\"a\tb\"\n", "\"c\"\n"},
        {"lf_jis.csv", 0, 0, 1, "2", ",1\n", ",2\n"},
        {"lf_custom.dat", 1001, 0, 1, "b\r\nc", "||a\n", "||b<br>c\n"},
    };
    const std::size_t savedChunk = CCardChunkReader::s_chunkBytes;
    for (const LineEndCase& c : cases) {
        // The whole file in one reading, and in chunks of 16 bytes where chunks are read.
        for (const std::size_t chunk : {savedChunk, std::size_t{16}}) {
            CCardChunkReader::s_chunkBytes = chunk;
            CQueltData data;
            ASSERT_EQ(Load(data, c.fixture, 0, c.mode), 1) << c.fixture;
            EXPECT_EQ(data.m_property.m_lfLineEnds, 1) << c.fixture;
            ASSERT_TRUE(data.WritableAllCard(c.card)->SetValue(c.item, c.value.c_str())) << c.fixture;
            ASSERT_EQ(data.SaveFile(Path(c.fixture).c_str(), 0, 0, c.mode), 1) << c.fixture;
            std::string want = Fixture(c.fixture);
            const std::size_t at = want.rfind(c.before);
            ASSERT_NE(at, std::string::npos) << c.fixture;
            want.replace(at, c.before.size(), c.after);
            EXPECT_EQ(Slurp(Path(c.fixture)), want) << c.fixture << " chunk " << chunk;
        }
    }
    CCardChunkReader::s_chunkBytes = savedChunk;

    // A file that mixes both: its first line end decides. A new file gets CR LF.
    const std::pair<std::string, std::string> mixed[] = {
        {"a,b\r\n1,2\n", "a,b\r\n1,2\r\n"},
        {"a,b\n1,2\r\n", "a,b\n1,2\n"},
        {"a,b", "a,b\r\n\"\",\"\"\r\n"},
    };
    for (const auto& [text, written] : mixed) {
        Put(Path("mixed.csv"), text);
        CQueltData data;
        ASSERT_EQ(data.LoadFile(Path("mixed.csv").c_str(), 0, 0), 1);
        ASSERT_EQ(data.SaveFile(Path("mixed.csv").c_str(), 0, 0, 0), 1);
        EXPECT_EQ(Slurp(Path("mixed.csv")), written);
    }
    CQueltData fresh;
    CItemCard items;
    items.ResetEmpty(1);
    items.SetValue(0, "a");
    ASSERT_TRUE(fresh.ResetWithHeader(items));
    ASSERT_EQ(fresh.SaveFile(Path("new.csv").c_str(), 0, 0, 0), 1);
    EXPECT_EQ(Slurp(Path("new.csv")), "\"a\"\r\n\"\"\r\n");
}

TEST_F(CardFileTest, EncodingsReadToTheSameText) {
    CQueltData sjis;
    ASSERT_EQ(Load(sjis, "enc_sjis.csv"), 1);
    for (const char* name : {"enc_jis.csv", "enc_eucjp.csv", "enc_utf8.csv"}) {
        CQueltData other;
        ASSERT_EQ(Load(other, name), 1);
        EXPECT_EQ(Table(other), Table(sjis)) << name;
        EXPECT_EQ(other.m_readOnly, 0) << name;
    }
    EXPECT_EQ(Table(sjis)[1], (std::vector<std::string>{B("あん"), B("表,ポ")}));
    CQueltData kana;
    ASSERT_EQ(Load(kana, "jis_kana_only.csv"), 1);
    EXPECT_EQ(Table(kana), (std::vector<std::vector<std::string>>{{"\xB1", "\xB2\xB3"}, {"\xB4", "\xB5"}}));
}

TEST_F(CardFileTest, FixtureValues) {
    CQueltData one, multi, tab;
    ASSERT_EQ(Load(one, "oneline_sjis.csv"), 1);
    EXPECT_EQ(Values(*one.GetAllCard(1)), (std::vector<std::string>{"a\"b", "x\r\ny", "c,d"}));
    EXPECT_EQ(Flags(*one.GetAllCard(1)), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(one.m_quoteMode, 1);
    ASSERT_EQ(Load(multi, "multiline.csv"), 1);
    EXPECT_EQ(multi.GetAllCardCount(), 2);
    EXPECT_EQ(multi.GetAllCard(0)->ValueView(1), B("一行目\r\n二行目"));
    EXPECT_EQ(multi.m_quoteMode, 0);
    // A TAB file takes 0x04 for a comma and 0x03 0x03 for a quote in unquoted values, as a
    // comma file does.
    const std::vector<std::vector<std::string>> tabTable = {
        {B("名前"), B("メモ"), B("備考")},
        {B("山田"), "a\tb", "1\r\n2"},
        {"x,y", "q\"z", "p\"r"},
        {"c,d", "", ""}};
    ASSERT_EQ(Load(tab, "cards.tsv"), 1);
    EXPECT_EQ(Table(tab), tabTable);
    EXPECT_EQ(Flags(*tab.GetAllCard(0)), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(Flags(*tab.GetAllCard(1)), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(Flags(*tab.GetAllCard(2)), (std::vector<int>{1, 0, 1}));
    // The same TAB file named .txt and opened in comma mode splits on commas; in TAB mode on TABs.
    CQueltData asText, asTab;
    ASSERT_EQ(Load(asText, "cards.tsv", 0, 0, "cards.txt"), 1);
    EXPECT_EQ(asText.GetAllCard(0)->ValueView(0), B("山田") + "\t\"a\tb\"\t1\r\n2");
    ASSERT_EQ(Load(asTab, "cards.tsv", 0, 1, "cards2.txt"), 1);
    EXPECT_EQ(Table(asTab), tabTable);
}

TEST_F(CardFileTest, JoiningCanBeTurnedOff) {
    GetProfileStore().WriteProfileInt("System", "MsCsvIn", 0);
    CQueltData data;
    ASSERT_EQ(Load(data, "multiline.csv"), 1);
    EXPECT_EQ(data.GetAllCardCount(), 3);
    EXPECT_EQ(data.m_property.m_msCsvFormat, 0);
}

TEST_F(CardFileTest, ShapesOfFiles) {
    CQueltData data;
    EXPECT_EQ(Load(data, "header_only.csv"), 1);
    EXPECT_EQ(Table(data), (std::vector<std::vector<std::string>>{{"a", "b"}, {"", ""}}));
    EXPECT_EQ(Flags(*data.GetAllCard(0)), (std::vector<int>{1, 1}));

    EXPECT_EQ(Load(data, "unclosed.csv"), -1);
    EXPECT_EQ(Table(data), (std::vector<std::vector<std::string>>{{"a", "b"}, {"1", "2"}}));
    EXPECT_EQ(data.DisplayCardCount(), 1);

    Put(Path("empty.csv"), "");
    EXPECT_EQ(data.LoadFile(Path("empty.csv").c_str(), 0, 0), 0);
    EXPECT_EQ(data.GetItemCount(), 0);
    EXPECT_EQ(data.LoadFile("", 0, 0), 0);
    EXPECT_EQ(data.LoadFile(Path("missing.csv").c_str(), 0, 0), 0);
    EXPECT_EQ(Load(data, "utf16.csv"), 0);

    GetProfileStore().WriteProfileInt("System", "Item", 1);  // no header line
    CQueltData ragged;
    ASSERT_EQ(Load(ragged, "ragged.csv"), 1);
    EXPECT_EQ(Values(ragged.m_header), (std::vector<std::string>{B("項目1"), B("項目2"), B("項目3"),
                                                                 B("項目4"), B("項目5")}));
    EXPECT_EQ(Flags(ragged.m_header), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(Values(*ragged.GetAllCard(0)), (std::vector<std::string>{"1", "2", "3", "", ""}));
    EXPECT_EQ(Flags(*ragged.GetAllCard(2)), (std::vector<int>{0, 1, 1, 1, 1}));
    // Saved without a header line.
    ASSERT_EQ(ragged.SaveFile(Path("ragged-out.csv").c_str(), 0, 0, 0), 1);
    EXPECT_EQ(Slurp(Path("ragged-out.csv")),
              "1,2,3,\"\",\"\"\r\n1,2,3,4,5\r\n1,\"\",\"\",\"\",\"\"\r\n");
}

TEST_F(CardFileTest, ANamedHeaderWidensWithGeneratedNames) {
    Put(Path("w.csv"), "a,b\r\n1\r\n1,2,3,4\r\n");
    CQueltData data;
    ASSERT_EQ(data.LoadFile(Path("w.csv").c_str(), 0, 0), 1);
    EXPECT_EQ(Values(data.m_header), (std::vector<std::string>{"a", "b", B("項目3"), B("項目4")}));
    EXPECT_EQ(Values(*data.GetAllCard(0)), (std::vector<std::string>{"1", "", "", ""}));
}

TEST_F(CardFileTest, HostileInputsLoadSafely) {
    for (const char* name : {"hostile_binary.bin", "hostile_cr_only.csv", "hostile_lead_byte.csv",
                             "hostile_many_values.csv", "hostile_nul.csv", "hostile_sub.csv"}) {
        CQueltData data;
        const int result = Load(data, name);
        EXPECT_TRUE(result == 1 || result == -1) << name;
        for (int i = 0; i < data.GetAllCardCount(); ++i) {
            EXPECT_EQ(data.GetAllCard(i)->GetCount(), data.GetItemCount()) << name;
        }
    }
    CQueltData cr;
    ASSERT_EQ(Load(cr, "hostile_cr_only.csv"), 1);
    EXPECT_EQ(cr.GetAllCardCount(), 1);  // CR alone is no line end
}

TEST_F(CardFileTest, OnlyAFinalSubEndsTheFile) {
    CQueltData data;
    ASSERT_EQ(Load(data, "hostile_sub.csv"), 1);
    EXPECT_EQ(Table(data), (std::vector<std::vector<std::string>>{{"a", "b"},
                                                                  {"1",
                                                                   "\x1A"
                                                                   "2"}}));
    ASSERT_EQ(data.SaveFile(Path("sub-out.csv").c_str(), 0, 0, 0), 1);
    EXPECT_EQ(Slurp(Path("sub-out.csv")), "a,b\r\n1, 2\r\n");
}

TEST_F(CardFileTest, DataTheCardsCannotHoldOpensReadOnly) {
    struct Case {
        const char* fixture;
        const char* message;
    };
    const Case cases[] = {
        {"hostile_many_values.csv",
         "2行目に読み込めない値があります。読み取り専用モードで開きます。"},
        {"hostile_nul.csv", "3行目に読み込めない値があります。読み取り専用モードで開きます。"},
    };
    for (const Case& c : cases) {
        CQueltData quiet;
        const std::size_t asked_before = host.Questions().size();
        ASSERT_EQ(Load(quiet, c.fixture, 0), 1);
        EXPECT_EQ(quiet.m_readOnly, 1);
        EXPECT_EQ(host.Questions().size(), asked_before);
        CQueltData asked;
        host.Answer(IDOK);
        ASSERT_EQ(Load(asked, c.fixture, 1), 1);
        EXPECT_EQ(asked.m_readOnly, 1);
        ASSERT_FALSE(host.Questions().empty());
        EXPECT_EQ(host.Questions().back().text, S(c.message));
    }
    CQueltData emoji;
    ASSERT_EQ(Load(emoji, "emoji_utf8.csv", 1), 1);
    EXPECT_EQ(emoji.m_readOnly, 1);
    ASSERT_EQ(host.ReadOnlyNotices().size(), 1u);
    EXPECT_EQ(host.ReadOnlyNotices()[0].mode, kReadOnlyUnmappable);
}

TEST_F(CardFileTest, TheUnmappableNoticeNamesTheEncodingTheFirstLineAndTheCount) {
    // A header (名前,メモ; 名前,蔭 in EUC-JP, whose last byte tells the encoding) and a card in
    // each encoding, then lines with characters code page 932 lacks: emoji in UTF-8, the JIS X
    // 0212 character 丂 in EUC-JP and JIS.
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"utf8.csv",
         "\xE5\x90\x8D\xE5\x89\x8D,\xE3\x83\xA1\xE3\x83\xA2\r\n\xE9\x88\xB4\xE6\x9C\xA8,ok\r\n"
         "x,\xF0\x9F\x98\x80y\xF0\x9F\x8E\x89\r\nz,\xF0\x9F\x8E\x89\r\n",
         "このファイル（UTF-8）には、QUELTで扱えない文字が3文字あります（最初は3行目）。"
         "保存するとこれらの文字が失われるため、読み取り専用モードで開きます。"},
        {"eucjp.csv",
         "\xCC\xBE\xC1\xB0,\xB0\xFE\r\nx,ok\r\nx,\x8F\xB0\xA1y\x8F\xB0\xA1\r\n",
         "このファイル（EUC-JP）には、QUELTで扱えない文字が2文字あります（最初は3行目）。"
         "保存するとこれらの文字が失われるため、読み取り専用モードで開きます。"},
        {"jis.csv",
         "\x1B$BL>A0\x1B(B,\x1B$B%a%b\x1B(B\n\x1B$BNkLZ\x1B(B,ok\nx,\x1B$(D0!\x1B(B\n",
         "このファイル（JIS）には、QUELTで扱えない文字が1文字あります（最初は3行目）。"
         "保存するとこれらの文字が失われるため、読み取り専用モードで開きます。"},
        // Not JIS at all: a Shift_JIS lead byte before a form feed in a kanji run, then a
        // lone lead byte before the line end.
        {"jis-broken.csv",
         "\x1B$BL>A0\x1B(B,a\r\nx,\x1B$B\x93\x0C%a\x1B(B\r\ny,z\x88\r\n",
         "このファイル（JIS）には、QUELTで扱えない文字が2文字あります（最初は2行目）。"
         "保存するとこれらの文字が失われるため、読み取り専用モードで開きます。"},
    };
    for (const Case& c : cases) {
        const std::string path = Path(c.name);
        Put(path, c.bytes);
        CQueltData data;
        const std::size_t before = host.ReadOnlyNotices().size();
        ASSERT_EQ(data.LoadFile(path.c_str(), 1, 0), 1) << c.name;
        EXPECT_EQ(data.m_readOnly, 1) << c.name;
        ASSERT_EQ(host.ReadOnlyNotices().size(), before + 1) << c.name;
        EXPECT_EQ(host.ReadOnlyNotices().back().mode, kReadOnlyUnmappable) << c.name;
        EXPECT_EQ(CStringToUtf8(host.ReadOnlyNotices().back().message), c.says) << c.name;
    }
}

TEST_F(CardFileTest, ReadOnlyNoticesAndTheLock) {
    Put(Path("ro.csv"), "a\r\n1\r\n");
    ::chmod(Path("ro.csv").c_str(), 0444);
    CQueltData ro;
    ASSERT_EQ(ro.LoadFile(Path("ro.csv").c_str(), 1, 0), 1);
    EXPECT_EQ(ro.m_readOnly, 1);
    ASSERT_EQ(host.ReadOnlyNotices().size(), 1u);
    EXPECT_EQ(host.ReadOnlyNotices()[0].mode, kReadOnlyAttribute);

    Put(Path("locked.csv"), "a\r\n1\r\n");
    Put(Path("locked.csv.lock"), "someone else\r\n");
    CQueltData quiet;
    ASSERT_EQ(quiet.LoadFile(Path("locked.csv").c_str(), 0, 0), 1);
    EXPECT_EQ(quiet.m_readOnly, 1);
    EXPECT_EQ(host.ReadOnlyNotices().size(), 1u);  // ask 0 shows nothing
    CQueltData asked;
    ASSERT_EQ(asked.LoadFile(Path("locked.csv").c_str(), 1, 0), 1);
    ASSERT_EQ(host.ReadOnlyNotices().size(), 2u);
    EXPECT_EQ(host.ReadOnlyNotices()[1].mode, kReadOnlyLockedByOther);

    // Shared-file mode takes the lock only when it may ask.
    GetProfileStore().WriteProfileInt("System", "SharedFile", 1);
    Put(Path("shared.csv"), "a\r\n1\r\n");
    CQueltData noAsk;
    ASSERT_EQ(noAsk.LoadFile(Path("shared.csv").c_str(), 0, 0), 1);
    EXPECT_NE(::access(Path("shared.csv.lock").c_str(), F_OK), 0);
    CQueltData owner;
    ASSERT_EQ(owner.LoadFile(Path("shared.csv").c_str(), 1, 0), 1);
    EXPECT_EQ(::access(Path("shared.csv.lock").c_str(), F_OK), 0);
    EXPECT_EQ(owner.m_readOnly, 0);
    // The owner saves over its own lock.
    ASSERT_EQ(owner.SaveFile(Path("shared.csv").c_str(), 0, 1, 0), 1);
    owner.m_lock.Unlock();
}

// A file that is not opened is told only why: not first that it opens read-only (for having
// no write permission, or another holder's lock), then that it does not open.
TEST_F(CardFileTest, AFileThatDoesNotOpenIsNotToldReadOnlyFirst) {
    struct Case {
        const char* name;
        std::string bytes;
        bool lockedByOther;
        bool unreadable;  // no permission at all: the user may not read it
        const char* failure;
    };
    const std::vector<Case> cases = {
        {"none.csv", "a\r\n1\r\n", false, true, "ファイルへのアクセスが拒否されました。"},
        {"none-locked.csv", "a\r\n1\r\n", true, true, "ファイルへのアクセスが拒否されました。"},
        {"empty.csv", "", false, false, "ファイルが空です。"},
        {"empty-locked.csv", "", true, false, "ファイルが空です。"},
    };
    for (const Case& c : cases) {
        Put(Path(c.name), c.bytes);
        ASSERT_EQ(::chmod(Path(c.name).c_str(), c.unreadable ? 0 : 0444), 0);
        if (c.lockedByOther) Put(Path(c.name) + ".lock", "someone else\r\n");
    }
    // Root reads any file: the unreadable ones are read as a user the modes refuse.
    const int status = AsUnprivilegedUser(dir, [&] {
        bool held = true;
        for (const Case& c : cases) {
            CQueltData data;
            const std::size_t notices = host.ReadOnlyNotices().size();
            const int loaded = data.LoadFile(Path(c.name).c_str(), 1, 0);
            const std::string failure = CStringToUtf8(data.GetOpenFailure());
            const bool told =
                loaded == 0 && failure == c.failure && host.ReadOnlyNotices().size() == notices;
            if (!told)
                std::fprintf(stderr, "%s: loaded %d, failure \"%s\", %zu notices\n", c.name,
                             loaded, failure.c_str(), host.ReadOnlyNotices().size() - notices);
            held = held && told;
        }
        return held;
    });
    if (status == 2) GTEST_SKIP() << "no user whom the file modes refuse";
    EXPECT_EQ(status, 0);
}

TEST_F(CardFileTest, SaveRefusesAForeignLockAndLeavesTheFile) {
    Put(Path("l.csv"), "a\r\n1\r\n");
    CQueltData data;
    ASSERT_EQ(data.LoadFile(Path("l.csv").c_str(), 0, 0), 1);
    data.WritableCardAt(0)->SetValue(0, "2");
    Put(Path("l.csv.lock"), "x");
    host.Answer(IDOK);
    EXPECT_EQ(data.SaveFile(Path("l.csv").c_str(), 0, 1, 0), 0);
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(host.Questions()[0].text, S("このファイルは使用中です。書き込みできません。"));
    EXPECT_EQ(data.m_readOnly, 1);
    EXPECT_EQ(Slurp(Path("l.csv")), "a\r\n1\r\n");
}

// In a folder that others can write, another user may put a link (or another file) at the name of
// a card file's lock or settings file while the file is open. A lock that is no longer this one's
// stops the save that finds it. The save asks before it writes a settings file that is no longer
// the one it found, and then puts its own file in the link's place; it never writes through the
// link, and the lock is never written through either. A link that was there at the open is the
// user's own and is followed as before.
TEST_F(CardFileTest, ASaveNeverWritesThroughALinkPlantedAtItsSideFiles) {
    GetProfileStore().WriteProfileInt("System", "SharedFile", 1);
    const std::string card = Path("s.csv"), lock = card + ".lock", settings = Path("s.qcv");
    const std::string lockVictim = Path("mine-1.txt"), settingsVictim = Path("mine-2.txt");
    const std::string mine = "the first user's own file\n";
    struct Case {
        const char* what;
        // Puts something at the settings name; true when it is a link.
        std::function<bool()> plant;
    };
    const Case cases[] = {
        {"a link to another file",
         [&] {
             return ::unlink(settings.c_str()) == 0 &&
                    ::symlink(settingsVictim.c_str(), settings.c_str()) == 0;
         }},
        {"a link to nothing",
         [&] {
             return ::unlink(settings.c_str()) == 0 &&
                    ::symlink(Path("nothing").c_str(), settings.c_str()) == 0;
         }},
        {"another file",
         [&] {
             Put(Path("other.qcv"), "other");
             return ::rename(Path("other.qcv").c_str(), settings.c_str()) == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put(card, "a\r\n1\r\n");
        ::unlink(settings.c_str());
        Put(lockVictim, mine);
        Put(settingsVictim, mine);
        CQueltData data;
        ASSERT_EQ(data.LoadFile(card.c_str(), 1, 0), 1);
        data.m_property.m_property = 1;  // the file has settings of its own
        ASSERT_EQ(data.SaveFile(card.c_str(), 0, 1, 0), 1);
        ASSERT_TRUE(PathIsRegularFile(settings.c_str()));
        const std::string settingsBytes = Slurp(settings);

        // Another user puts links at the lock's and the settings file's names.
        ASSERT_EQ(::unlink(lock.c_str()), 0);
        ASSERT_EQ(::symlink(lockVictim.c_str(), lock.c_str()), 0);
        ASSERT_TRUE(c.plant());
        const std::string planted = Slurp(settings);
        data.WritableCardAt(0)->SetValue(0, "2");
        std::size_t asked = host.Questions().size();

        // The lock is no longer this one's: the save that finds it says so and writes nothing.
        host.Answer(IDOK);
        EXPECT_EQ(data.SaveFile(card.c_str(), 0, 1, 0), 0);
        ASSERT_EQ(host.Questions().size(), asked + 1);
        EXPECT_EQ(host.Questions().back().text, S("このファイルは使用中です。書き込みできません。"));
        EXPECT_EQ(Slurp(card), "a\r\n1\r\n");
        EXPECT_EQ(Slurp(lockVictim), mine);
        // The other user takes the link away again.
        ASSERT_EQ(::unlink(lock.c_str()), 0);
        data.SetReadOnly(0);
        asked = host.Questions().size();

        // Asked, and refused: nothing is written.
        host.Answer(IDNO);
        EXPECT_EQ(data.SaveFile(card.c_str(), 0, 1, 0), 0);
        ASSERT_EQ(host.Questions().size(), asked + 1);
        EXPECT_EQ(host.Questions().back().text,
                  S("s.qcv は他で変更されています。上書きしますか？"));
        EXPECT_EQ(Slurp(card), "a\r\n1\r\n");
        EXPECT_EQ(Slurp(settings), planted);

        // Allowed: the settings file takes the name itself; what the links led to is untouched.
        host.Answer(IDYES);
        EXPECT_EQ(data.SaveFile(card.c_str(), 0, 1, 0), 1);
        EXPECT_EQ(host.Questions().size(), asked + 2);
        EXPECT_EQ(Slurp(card), "a\r\n2\r\n");
        struct stat st {};
        ASSERT_EQ(::lstat(settings.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(Slurp(settings), settingsBytes);
        EXPECT_EQ(Slurp(lockVictim), mine);
        EXPECT_EQ(Slurp(settingsVictim), mine);
        EXPECT_FALSE(PathFileExists(Path("nothing").c_str()));
        // The lock that had gone is made anew.
        ASSERT_EQ(::lstat(lock.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_TRUE(data.m_lock.IsOwned());
        // The own save is the new reference: the next save asks nothing.
        EXPECT_EQ(data.SaveFile(card.c_str(), 0, 1, 0), 1);
        EXPECT_EQ(host.Questions().size(), asked + 2);
        data.m_lock.Unlock();
    }

    // A link found at the open is the user's own: followed without a question.
    Put(card, "a\r\n1\r\n");
    ::unlink(settings.c_str());
    Put(settingsVictim, "");
    ASSERT_EQ(::symlink(settingsVictim.c_str(), settings.c_str()), 0);
    CQueltData data;
    ASSERT_EQ(data.LoadFile(card.c_str(), 0, 0), 1);
    data.m_property.m_property = 1;
    const std::size_t asked = host.Questions().size();
    ASSERT_EQ(data.SaveFile(card.c_str(), 0, 0, 0), 1);
    EXPECT_EQ(host.Questions().size(), asked);
    struct stat st {};
    ASSERT_EQ(::lstat(settings.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_FALSE(Slurp(settingsVictim).empty());

    // The card file itself replaced by a link: asked as any change is, and even when allowed,
    // the save replaces the link instead of writing through it.
    Put(lockVictim, mine);
    ASSERT_EQ(::unlink(card.c_str()), 0);
    ASSERT_EQ(::symlink(lockVictim.c_str(), card.c_str()), 0);
    host.Answer(IDYES);
    ASSERT_EQ(data.SaveFile(card.c_str(), 0, 0, 0), 1);
    ASSERT_EQ(host.Questions().size(), asked + 1);
    EXPECT_EQ(host.Questions().back().text, S("s.csv は他で変更されています。上書きしますか？"));
    EXPECT_EQ(Slurp(lockVictim), mine);
    ASSERT_EQ(::lstat(card.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(Slurp(card), "a\r\n1\r\n");
}

// A user who is not in a file's group cannot give a new file that group: the save takes the
// group's permissions away (the group it got instead must not read the file) and says so.
TEST_F(CardFileTest, ASaveThatCannotKeepTheFilesGroupSaysSo) {
    constexpr gid_t kForeignGroup = 54321;  // a group the unprivileged user is not in
    const std::string card = Path("g.csv"), settings = Path("g.qcv");
    Put(card, "a\r\n1\r\n");
    {
        CQueltData data;
        ASSERT_EQ(data.LoadFile(card.c_str(), 0, 0), 1);
        data.m_property.m_property = 1;
        ASSERT_EQ(data.SaveFile(card.c_str(), 0, 0, 0), 1);
    }
    // Others may read the card file and not the settings file.
    ::chmod(card.c_str(), 0664);
    ::chmod(settings.c_str(), 0660);
    const int status = AsUnprivilegedUser(
        dir,
        [&] {
            CQueltData data;
            if (data.LoadFile(card.c_str(), 0, 0) != 1) return false;
            data.WritableCardAt(0)->SetValue(0, "2");
            host.Answer(IDOK);
            host.Answer(IDOK);
            if (data.SaveFile(card.c_str(), 0, 0, 0) != 1 || Slurp(card) != "a\r\n2\r\n")
                return false;
            const std::string told =
                " は保存しましたが、グループ「54321」を保てませんでした。"
                "ファイルのグループは「" +
                CStringToUtf8(GroupName(::getgid())) +
                "」になったため、グループの許可をその他のユーザーの許可の範囲に狭めました。";
            // The members of the group the files got instead get what others had.
            struct stat st {};
            if (::stat(card.c_str(), &st) != 0 || (st.st_mode & 0777) != 0644) return false;
            if (::stat(settings.c_str(), &st) != 0 || (st.st_mode & 0777) != 0600) return false;
            const auto& asked = host.Questions();
            return asked.size() == 2 && CStringToUtf8(asked[0].text) == "g.csv" + told &&
                   CStringToUtf8(asked[1].text) == "g.qcv" + told;
        },
        [&] {
            return ::chown(card.c_str(), static_cast<uid_t>(-1), kForeignGroup) == 0 &&
                   ::chown(settings.c_str(), static_cast<uid_t>(-1), kForeignGroup) == 0;
        });
    if (status == 2) GTEST_SKIP() << "no second user or group to test with";
    EXPECT_EQ(status, 0);
}

TEST_F(CardFileTest, QuartCheckAndSeparators) {
    Put(Path("q.csv"), "a,b\r\n1,x\x04y\r\n2,z\r\n");
    cardHost.quartCheck = 1;
    CQueltData data;
    ASSERT_EQ(data.LoadFile(Path("q.csv").c_str(), 0, 0), 1);
    ASSERT_EQ(data.SaveFile(Path("q-out.csv").c_str(), 0, 0, 0), 1);
    EXPECT_EQ(Slurp(Path("q-out.csv")), "a,\"b\"\r\n1,\"x,y\"\r\n2,\"z\"\r\n");
    // A .tsv name writes TABs whatever the mode; a .csv name with mode 1 too.
    cardHost.quartCheck = 0;
    ASSERT_EQ(data.SaveFile(Path("t.tsv").c_str(), 0, 0, 0), 1);
    EXPECT_EQ(Slurp(Path("t.tsv")), "a\t\"b\"\r\n1\t\"x,y\"\r\n2\t\"z\"\r\n");
    ASSERT_EQ(data.SaveFile(Path("t.csv").c_str(), 0, 0, 1), 1);
    EXPECT_EQ(Slurp(Path("t.csv")), Slurp(Path("t.tsv")));
}

TEST_F(CardFileTest, QuartCheckFindsTheOneSeparatorInManyCards) {
    // Ten thousand cards, checked in several parts; only the last holds an unquoted comma.
    std::string in = "a,b,c\r\n";
    for (int n = 0; n < 9999; ++n) in += "1,2,3\r\n";
    in += "1,2,x\x04y\r\n";
    Put(Path("many.csv"), in);
    cardHost.quartCheck = 1;
    CQueltData data;
    ASSERT_EQ(data.LoadFile(Path("many.csv").c_str(), 0, 0), 1);
    ASSERT_EQ(data.SaveFile(Path("many-out.csv").c_str(), 0, 0, 0), 1);
    std::string expected = "a,b,\"c\"\r\n";
    for (int n = 0; n < 9999; ++n) expected += "1,2,\"3\"\r\n";
    expected += "1,2,\"x,y\"\r\n";
    EXPECT_EQ(Slurp(Path("many-out.csv")), expected);
}

// The writing looks at each card for what the scans before a save look for (an unquoted value
// holding the separator, a shift byte); one found late in a large file, after some of it was
// written, has the scans run and the file written as they have it, with no temporary file left.
TEST_F(CardFileTest, WhatTheSaveFindsLateInALargeFileIsWrittenAsTheScansHaveIt) {
    constexpr int kCards = 20000;
    std::string in = "a,b,c\r\n";
    for (int n = 0; n < kCards; ++n) in += "1,2,3\r\n";
    Put(Path("big.csv"), in);
    const std::string quoted = "1,2,\"3\"\r\n", plain = "1,2,3\r\n";
    auto repeat = [](const std::string& line, int n) {
        std::string text;
        for (int k = 0; k < n; ++k) text += line;
        return text;
    };
    const struct {
        const char* name;
        int quartCheck;
        int card;             // the card given the value
        std::string value;    // unquoted
        bool hidden;          // the card is hidden and only the shown cards are saved
        int answer;           // to the question (0: none asked)
        std::string written;  // empty: nothing written
    } cases[] = {
        {"separator", 1, kCards - 1, "x,y", false, 0,
         "a,b,\"c\"\r\n" + repeat(quoted, kCards - 1) + "1,2,\"x,y\"\r\n"},
        {"separator in a hidden card", 1, kCards - 10, "x,y", true, 0,
         "a,b,\"c\"\r\n" + repeat(quoted, kCards - 1)},
        {"separator unchecked", 0, kCards - 1, "x,y", false, 0,
         "a,b,c\r\n" + repeat(plain, kCards - 1) + "1,2,x\x04y\r\n"},
        {"shift byte saved", 0, kCards - 1, "x\x1B", false, IDYES,
         "a,b,c\r\n" + repeat(plain, kCards - 1) + "1,2,x\x1B\r\n"},
        {"shift byte not saved", 1, kCards - 1, "x\x1B", false, IDNO, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cardHost.quartCheck = c.quartCheck;
        CQueltData data;
        ASSERT_EQ(data.LoadFile(Path("big.csv").c_str(), 0, 0), 1);
        data.WritableAllCard(c.card)->SetValue(2, c.value.c_str());
        data.WritableAllCard(c.card)->SetQuoted(2, 0);
        if (c.hidden) {
            data.WritableAllCard(c.card)->SetSelected(0);
            data.RebuildDisplayList();
        }
        const std::size_t asked = host.Questions().size();
        if (c.answer) host.Answer(c.answer);
        const std::string out = Path("out.csv");
        ::unlink(out.c_str());
        EXPECT_EQ(data.SaveFile(out.c_str(), c.hidden ? 1 : 0, 0, 0), c.written.empty() ? 0 : 1);
        EXPECT_EQ(host.Questions().size(), asked + (c.answer ? 1 : 0));
        if (c.written.empty()) {
            EXPECT_NE(::access(out.c_str(), F_OK), 0);
        } else {
            EXPECT_EQ(Slurp(out), c.written);
        }
        int temporaries = 0;
        if (DIR* folder = ::opendir(dir.c_str())) {
            while (const dirent* e = ::readdir(folder))
                temporaries += std::string(e->d_name).rfind(".quelt-save-", 0) == 0;
            ::closedir(folder);
        }
        EXPECT_EQ(temporaries, 0);
    }
}

// A save into a pipe cannot be taken back once begun: a separator found late in a large file
// is found before any of it goes down the pipe, which gets the file once.
TEST_F(CardFileTest, ASaveIntoAPipeWritesTheFileOnce) {
    // Blocks of at most 8192 cards, formatted a few ahead of the writing: the last card's
    // block comes long after the first ones are written.
    constexpr int kCards = 400000;
    std::string in = "a,b,c\r\n";
    for (int n = 0; n < kCards; ++n) in += "1,2,3\r\n";
    Put(Path("big.csv"), in);
    std::string expected = "a,b,\"c\"\r\n";
    for (int n = 0; n < kCards - 1; ++n) expected += "1,2,\"3\"\r\n";
    expected += "1,2,\"x,y\"\r\n";
    cardHost.quartCheck = 1;
    CQueltData data;
    ASSERT_EQ(data.LoadFile(Path("big.csv").c_str(), 0, 0), 1);
    data.WritableAllCard(kCards - 1)->SetValue(2, "x,y");
    data.WritableAllCard(kCards - 1)->SetQuoted(2, 0);

    const std::string pipe = Path("pipe.csv");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The user chose the pipe to save to (as a save dialog notes it).
    CNamedTargets::Note(pipe.c_str());
    // The reader stays open across writers, so that a second opening of the pipe neither
    // blocks nor goes unseen.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::atomic<bool> saved{false};
    std::string got;
    std::thread drain([&] {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(reader, buffer, sizeof buffer);
            if (n > 0) {
                got.append(buffer, static_cast<std::size_t>(n));
            } else if (saved.load()) {
                break;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    });
    const int result = data.SaveFile(pipe.c_str(), 0, 0, 0);
    saved = true;
    drain.join();
    ::close(reader);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
}

TEST_F(CardFileTest, FilteredFileKeepsItsHiddenCards) {
    Put(Path("f.tsv"), "a\tb\r\n1\t\"h\tidden\"\r\n2\tshown\r\n3\t\"c,d\"\r\n");
    CQueltData data;
    ASSERT_EQ(data.LoadFile(Path("f.tsv").c_str(), 0, 0), 1);
    data.WritableAllCard(0)->SetQuoted(1, 0);  // a TAB in an unquoted value
    data.WritableAllCard(2)->SetQuoted(1, 0);
    data.WritableAllCard(0)->SetSelected(0);
    data.WritableAllCard(2)->SetSelected(0);
    data.RebuildDisplayList();
    ASSERT_EQ(data.SaveFile(Path("f-all.tsv").c_str(), 0, 0, 0), 1);
    ASSERT_EQ(data.SaveFile(Path("f-shown.tsv").c_str(), 1, 0, 0), 1);
    EXPECT_EQ(Slurp(Path("f-shown.tsv")), "a\tb\r\n2\tshown\r\n");
    CQueltData back;
    ASSERT_EQ(back.LoadFile(Path("f-all.tsv").c_str(), 0, 0), 1);
    EXPECT_EQ(back.GetAllCard(0)->ValueView(1), "h\tidden");
    EXPECT_EQ(back.GetAllCard(2)->ValueView(1), "c,d");
    // The same file as comma CSV in the multi-line form keeps its commas too.
    data.m_property.m_msCsvFormat = 1;
    ASSERT_EQ(data.SaveFile(Path("f.csv").c_str(), 0, 0, 0), 1);
    CQueltData comma;
    ASSERT_EQ(comma.LoadFile(Path("f.csv").c_str(), 0, 0), 1);
    EXPECT_EQ(comma.GetAllCard(2)->ValueView(1), "c,d");
}

TEST_F(CardFileTest, EucJpIsWrittenBackAsEucJpAndNewFilesAsShiftJis) {
    CQueltData euc;
    ASSERT_EQ(Load(euc, "enc_eucjp.csv"), 1);
    euc.WritableCardAt(0)->SetValue(0, S("い"));
    ASSERT_EQ(euc.SaveFile(Path("e.csv").c_str(), 0, 0, 0), 1);
    EXPECT_EQ(Slurp(Path("e.csv")).substr(0, 15),
              std::string("\xCC\xBE\xC1\xB0,\xA5\xE1\xA5\xE2\r\n\xA4\xA4,\""));
    CQueltData fresh;
    ASSERT_TRUE(fresh.LoadFromText(S("名前\n表\n"), FALSE));
    ASSERT_EQ(fresh.SaveFile(Path("new.csv").c_str(), 0, 0, 0), 1);
    EXPECT_EQ(Slurp(Path("new.csv")), B("名前\r\n表\r\n"));
}

TEST_F(CardFileTest, UnwritableValuesAsk) {
    CQueltData euc;
    ASSERT_EQ(Load(euc, "enc_eucjp.csv"), 1);
    const std::string before = Slurp(Path("enc_eucjp.csv"));
    euc.WritableCardAt(1)->SetValue(1, "\xFA\x40");  // an IBM extension kanji: no EUC-JP form
    host.Answer(IDNO);
    EXPECT_EQ(euc.SaveFile(Path("enc_eucjp.csv").c_str(), 0, 0, 0), 0);
    EXPECT_EQ(Slurp(Path("enc_eucjp.csv")), before);
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_NE(host.Questions()[0].text.Find(S("2枚目のカードの項目「メモ」")), -1);
    host.Answer(IDYES);
    EXPECT_EQ(euc.SaveFile(Path("enc_eucjp.csv").c_str(), 0, 0, 0), 1);
}

// A value's own shift bytes would read back otherwise: from a JIS file every ESC, SO and SI is
// taken for a shift (ESC $ B turns the next bytes into kanji), and a file of another encoding
// holding ESC $ B or SO, kana codes, SI reopens as JIS. The save asks as for any character it
// cannot hold.
TEST_F(CardFileTest, AValueHoldingJisShiftsAsksBeforeTheSave) {
    // Item "a", one card holding 亜 (JIS 30 21), written by hand.
    const std::string jis = "a\r\n\x1B$B\x30\x21\x1B(B\r\n";
    Put(Path("j.csv"), jis);
    CQueltData data;
    ASSERT_EQ(data.LoadFile(Path("j.csv").c_str(), 0, 0), 1);
    ASSERT_EQ(data.m_property.m_fileEncoding, ENCODING_JIS);
    data.WritableCardAt(0)->SetValue(0, "x\x1B$By");
    host.Answer(IDNO);
    EXPECT_EQ(data.SaveFile(Path("j.csv").c_str(), 0, 0, 0), 0);
    EXPECT_EQ(Slurp(Path("j.csv")), jis);
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(host.Questions()[0].text,
              S("1枚目のカードの項目「a」にこの文字コードで保存できない文字が含まれているため、"
                "そのままでは保存できません。このまま保存しますか？"));
    // Yes writes the value as it stands.
    host.Answer(IDYES);
    EXPECT_EQ(data.SaveFile(Path("j.csv").c_str(), 0, 0, 0), 1);
    EXPECT_EQ(Slurp(Path("j.csv")), "a\r\nx\x1B$By\r\n");
    EXPECT_EQ(host.Questions().size(), 2u);

    // Files of each encoding (item "a", one card holding a kanji or kana) given a value of shift
    // bytes: asked or saved unasked, and then read back the same.
    const struct {
        const char* name;
        std::string bytes;
        int encoding;
    } files[] = {{"j.csv", jis, ENCODING_JIS},
                 {"s.csv", "a\r\n\x88\x9F\r\n", ENCODING_SJIS},
                 {"e.csv", "a\r\n\xA4\xF3\r\n", ENCODING_EUCJP},
                 {"u.csv", "\xEF\xBB\xBF" "a\r\n\xE4\xBA\x9C\r\n", ENCODING_UTF8}};
    const struct {
        std::string value;
        bool asksInJis, asksElsewhere;
    } values[] = {{"x\x1B$By", true, true},    {"x\x1B$@y", true, true},
                  {"x\x1B(Iy", true, true},    {"x\x0E" "6E\x0Fy", true, true},
                  {"x\x0E", true, true},        {"x\x1B", true, true},
                  {"x\x1B(By", true, false},   {"x\x1Bzy", true, false},
                  {"x\x0Fy", true, false},      {"x\x07\x1Fy", false, false}};
    for (const auto& f : files) {
        for (const auto& v : values) {
            const bool asks = f.encoding == ENCODING_JIS ? v.asksInJis : v.asksElsewhere;
            SCOPED_TRACE(std::string(f.name) + " " + v.value);
            Put(Path(f.name), f.bytes);
            CQueltData file;
            ASSERT_EQ(file.LoadFile(Path(f.name).c_str(), 0, 0), 1);
            ASSERT_EQ(file.m_property.m_fileEncoding, f.encoding);
            file.WritableCardAt(0)->SetValue(0, v.value.c_str());
            const std::size_t before = host.Questions().size();
            host.Answer(IDNO);
            EXPECT_EQ(file.SaveFile(Path(f.name).c_str(), 0, 0, 0), asks ? 0 : 1);
            EXPECT_EQ(host.Questions().size(), before + (asks ? 1 : 0));
            if (asks) {
                EXPECT_EQ(Slurp(Path(f.name)), f.bytes);
                continue;
            }
            CQueltData again;
            ASSERT_EQ(again.LoadFile(Path(f.name).c_str(), 0, 0), 1);
            EXPECT_EQ(std::string(again.CardAt(0)->GetValue(0)), v.value);
        }
    }
}

// A large file is looked over in parts: the question names the first value in the order of
// writing (all cards, or the shown cards in display order), whichever part finds it, and the
// item it is in even where the card's earlier values are clean.
TEST_F(CardFileTest, TheQuestionNamesTheFirstUnwritableValueOfALargeFile) {
    std::string text = "a,b,c\r\n";
    for (int i = 0; i < 10000; ++i) text += "1,2,3\r\n";
    Put(Path("big.csv"), text);
    CQueltData data;
    ASSERT_EQ(data.LoadFile(Path("big.csv").c_str(), 0, 0), 1);
    data.WritableAllCard(9000)->SetValue(0, "x\x1B$By");
    data.WritableAllCard(5000)->SetValue(2, "x\x0E");
    data.WritableAllCard(5000)->SetValue(1, "x\x1B(By");  // written as it stands
    data.WritableAllCard(3)->SetValue(1, "x\x1B");
    data.WritableAllCard(3)->SetSelected(0);
    data.RebuildDisplayList();
    const struct {
        int displayedOnly;
        const char* where;
    } cases[] = {{0, "4枚目のカードの項目「b」"}, {1, "5000枚目のカードの項目「c」"}};
    for (const auto& c : cases) {
        host.Answer(IDNO);
        EXPECT_EQ(data.SaveFile(Path("big.csv").c_str(), c.displayedOnly, 0, 0), 0);
        ASSERT_FALSE(host.Questions().empty());
        EXPECT_NE(host.Questions().back().text.Find(S(c.where)), -1)
            << c.displayedOnly << ": " << CStringToUtf8(host.Questions().back().text);
    }
    EXPECT_EQ(Slurp(Path("big.csv")), text);
}

TEST_F(CardFileTest, FailedWriteKeepsTheOldFileAndTheBackup) {
    Put(Path("b.csv"), "a\r\nold\r\n");
    Put(Path("b.bak"), "older backup");
    CQueltData data;
    ASSERT_EQ(data.LoadFile(Path("b.csv").c_str(), 0, 0), 1);
    data.WritableCardAt(0)->SetValue(0, std::string(3 << 20, 'n').c_str());
    platform_testing::FailWritesAfter(1 << 20, ENOSPC);
    EXPECT_EQ(data.SaveFile(Path("b.csv").c_str(), 0, 0, 0, CString(Path("b.bak").c_str())), 0);
    platform_testing::FailWritesAfter(-1, 0);
    EXPECT_FALSE(data.GetLastSaveError().IsEmpty());
    EXPECT_EQ(Slurp(Path("b.csv")), "a\r\nold\r\n");
    EXPECT_EQ(Slurp(Path("b.bak")), "older backup");
    // A save that works moves the old file to the backup, and touches no other file (here one
    // under the name the backup step once used for its own link).
    Put(Path("b.bak.quelt-tmp"), "theirs");
    data.WritableCardAt(0)->SetValue(0, "new");
    ASSERT_EQ(data.SaveFile(Path("b.csv").c_str(), 0, 0, 0, CString(Path("b.bak").c_str())), 1);
    EXPECT_EQ(Slurp(Path("b.csv")), "a\r\nnew\r\n");
    EXPECT_EQ(Slurp(Path("b.bak")), "a\r\nold\r\n");
    EXPECT_EQ(Slurp(Path("b.bak.quelt-tmp")), "theirs");
    EXPECT_EQ(data.BackupFailed(), 0);
}

TEST_F(CardFileTest, ASaveOverAFileChangedElsewhereAsksFirst) {
    const std::string path = Path("c.csv");
    Put(path, "a\r\n1\r\n");
    CQueltData first, second;
    ASSERT_EQ(first.LoadFile(path.c_str(), 0, 0), 1);
    ASSERT_EQ(second.LoadFile(path.c_str(), 0, 0), 1);
    first.WritableCardAt(0)->SetValue(0, "first");
    ASSERT_EQ(first.SaveFile(path.c_str(), 0, 1, 0), 1);  // unchanged since it was read

    second.WritableCardAt(0)->SetValue(0, "second");
    host.Answer(IDNO);
    EXPECT_EQ(second.SaveFile(path.c_str(), 0, 1, 0), 0);
    EXPECT_EQ(Slurp(path), "a\r\nfirst\r\n");
    EXPECT_TRUE(second.GetLastSaveError().IsEmpty());
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(host.Questions()[0].text, S("c.csv は他で変更されています。上書きしますか？"));
    host.Answer(IDYES);
    EXPECT_EQ(second.SaveFile(path.c_str(), 0, 1, 0), 1);
    EXPECT_EQ(Slurp(path), "a\r\nsecond\r\n");
    // What was written is the new reference.
    EXPECT_EQ(second.SaveFile(path.c_str(), 0, 1, 0), 1);
    EXPECT_EQ(host.Questions().size(), 2u);

    // A change of the same size that keeps the old time is found by its bytes.
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    Put(path, "a\r\nsecond\r\n");
    std::string changed = Slurp(path);
    changed[3] = 'S';
    Put(path, changed);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    host.Answer(IDNO);
    EXPECT_EQ(second.SaveFile(path.c_str(), 0, 1, 0), 0);
    EXPECT_EQ(Slurp(path), changed);
    // A save to another name compares nothing.
    EXPECT_EQ(first.SaveFile(Path("d.csv").c_str(), 0, 1, 0), 1);
    EXPECT_EQ(host.Questions().size(), 3u);
}

TEST_F(CardFileTest, SaveWritesThroughALinkAndKeepsPermissions) {
    Put(Path("real.csv"), "a\r\n1\r\n");
    ::chmod(Path("real.csv").c_str(), 0640);
    ASSERT_EQ(::symlink("real.csv", Path("link.csv").c_str()), 0);
    CQueltData data;
    ASSERT_EQ(data.LoadFile(Path("link.csv").c_str(), 0, 0), 1);
    data.WritableCardAt(0)->SetValue(0, "2");
    ASSERT_EQ(data.SaveFile(Path("link.csv").c_str(), 0, 0, 0), 1);
    struct stat st {};
    ASSERT_EQ(::lstat(Path("link.csv").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Slurp(Path("real.csv")), "a\r\n2\r\n");
    ASSERT_EQ(::stat(Path("real.csv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// In a folder shared by a group, the lock file is made as its card file is: the same mode and
// group, at the open and when a save makes it anew, a pipe planted at the card file's name
// meanwhile notwithstanding; the card file keeps them too.
TEST_F(CardFileTest, TheLockAndTheCardFileKeepTheModeAndGroupOfTheFileRead) {
    const gid_t group = ::geteuid() == 0 ? 54321 : ::getegid();
    GetProfileStore().WriteProfileInt("System", "SharedFile", 1);
    const std::string card = Path("g.csv"), lock = card + ".lock";
    Put(card, "a\r\n1\r\n");
    ASSERT_EQ(::chown(card.c_str(), static_cast<uid_t>(-1), group), 0);
    ASSERT_EQ(::chmod(card.c_str(), 0660), 0);
    auto expectModeAndGroup = [&](const std::string& path) {
        struct stat st {};
        ASSERT_EQ(::lstat(path.c_str(), &st), 0) << path;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << path;
        EXPECT_EQ(st.st_mode & 07777, 0660u) << path;
        EXPECT_EQ(st.st_gid, group) << path;
    };
    CQueltData data;
    ASSERT_EQ(data.LoadFile(card.c_str(), 1, 0), 1);
    expectModeAndGroup(lock);
    // The lock goes, and a pipe takes the card file's name; the save replaces the pipe and makes
    // the lock anew.
    ASSERT_EQ(::unlink(lock.c_str()), 0);
    ASSERT_EQ(::unlink(card.c_str()), 0);
    ASSERT_EQ(::mkfifo(card.c_str(), 0644), 0);
    data.WritableCardAt(0)->SetValue(0, "2");
    host.OnUnscripted([](const std::string&) {});
    ASSERT_EQ(data.SaveFile(card.c_str(), 0, 1, 0), 1);
    expectModeAndGroup(card);
    expectModeAndGroup(lock);
    EXPECT_EQ(Slurp(card), "a\r\n2\r\n");
    data.m_lock.Unlock();
}

// In a folder others can write, another user's link at a card file's name or at its settings
// file's may lead to a private file of the user's: the file is read, but read-only and without
// the lock, with a notice naming the link's owner and the file read. A link of the user's own is
// read and written as before.
TEST_F(CardFileTest, ANameThatIsAnotherUsersLinkOpensReadOnlyAndSaysWhose) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user takes privilege to make";
    constexpr uid_t kOther = 65534;
    GetProfileStore().WriteProfileInt("System", "SharedFile", 1);
    const std::string privateDir = Path("private");
    ASSERT_EQ(::mkdir(privateDir.c_str(), 0700), 0);
    const std::string secret = privateDir + "/p.csv", secretSettings = privateDir + "/p.qcv";
    Put(secret, "a\r\nprivate\r\n");
    {
        CQueltData own;
        ASSERT_EQ(own.LoadFile(secret.c_str(), 0, 0), 1);
        own.m_property.m_property = 1;  // with a settings file of its own
        ASSERT_EQ(own.SaveFile(secret.c_str(), 0, 0, 0), 1);
    }
    const std::string card = Path("s.csv"), settings = Path("s.qcv");
    struct Case {
        const char* what;
        const std::string* name;    // the name that holds the link
        const std::string* target;  // the private file it leads to
        uid_t owner;
        bool readOnly;
    };
    const Case cases[] = {
        {"another user's link at the card file's name", &card, &secret, kOther, true},
        {"another user's link at the settings file's name", &settings, &secretSettings, kOther,
         true},
        {"the user's own link", &card, &secret, ::geteuid(), false},
    };
    for (const Case& c : cases) {
        for (const int ask : {1, 0}) {
            SCOPED_TRACE(std::string(c.what) + (ask ? ", asking" : ", not asking"));
            ::unlink(card.c_str());
            ::unlink(settings.c_str());
            ::unlink((card + ".lock").c_str());
            if (c.name != &card) Put(card, "a\r\nshared\r\n");
            ASSERT_EQ(::symlink(c.target->c_str(), c.name->c_str()), 0);
            ASSERT_EQ(::lchown(c.name->c_str(), c.owner, c.owner), 0);
            const std::size_t notices = host.ReadOnlyNotices().size();
            CQueltData data;
            ASSERT_EQ(data.LoadFile(card.c_str(), ask, 0), 1);
            EXPECT_EQ(data.IsReadOnly() != 0, c.readOnly);
            EXPECT_EQ((data.ReadOnlyCauses() >> kReadOnlyOthersLink & 1) != 0, c.readOnly);
            EXPECT_EQ(data.OthersLinkNotice().IsEmpty(), !c.readOnly);
            if (!c.readOnly) {
                EXPECT_EQ(host.ReadOnlyNotices().size(), notices);
                EXPECT_EQ(data.m_lock.IsOwned() != 0, ask == 1);
                data.m_lock.Unlock();
                continue;
            }
            // No lock is taken for a card file read through another user's link.
            if (c.name == &card) {
                EXPECT_FALSE(data.m_lock.IsOwned());
                EXPECT_FALSE(PathFileExists((card + ".lock").c_str()));
            }
            data.m_lock.Unlock();
            if (!ask) {
                EXPECT_EQ(host.ReadOnlyNotices().size(), notices);
                continue;
            }
            ASSERT_EQ(host.ReadOnlyNotices().size(), notices + 1);
            const auto& notice = host.ReadOnlyNotices().back();
            EXPECT_EQ(notice.mode, kReadOnlyOthersLink);
            EXPECT_EQ(CStringToUtf8(notice.path), *c.name);
            EXPECT_EQ(CStringToUtf8(notice.message),
                      "このファイル名は他のユーザー（nobody）が作ったリンクです。リンク先は " +
                          *c.target +
                          " です。保存でリンク先の内容を共有の場所に書き出さないよう、"
                          "読み取り専用モードで開きます。");
        }
    }
}

TEST_F(CardFileTest, CancellingALargeLoadLeavesNothing) {
    std::string text = "a,b,c\r\n";
    while (text.size() < 6u << 20) text += "value one,value two,value three\r\n";
    Put(Path("big.csv"), text);
    host.CancelProgressAt(10);
    CQueltData data;
    EXPECT_EQ(data.LoadFile(Path("big.csv").c_str(), 1, 0), -2);
    EXPECT_EQ(host.ProgressCount(), 1);
    EXPECT_FALSE(host.ProgressActive());
    EXPECT_EQ(data.GetItemCount(), 0);
    EXPECT_EQ(data.GetAllCardCount(), 0);
    EXPECT_EQ(data.DisplayCardCount(), 0);
    // Without a cancel the whole file is read.
    CQueltData whole;
    EXPECT_EQ(whole.LoadFile(Path("big.csv").c_str(), 1, 0), 1);
    EXPECT_EQ(host.ProgressCount(), 2);
    EXPECT_EQ(whole.GetAllCardCount(), static_cast<int>((text.size() - 7) / 33));
}

TEST_F(CardFileTest, OneVeryLongLine) {
    std::string line(50u << 20, 'x');
    line[1000] = ',';
    Put(Path("long.csv"), "a,b\r\n" + line + "\r\n");
    CQueltData data;
    ASSERT_EQ(data.LoadFile(Path("long.csv").c_str(), 0, 0), 1);
    ASSERT_EQ(data.GetAllCardCount(), 1);
    EXPECT_EQ(data.GetAllCard(0)->GetValueLength(1), static_cast<int>(line.size()) - 1001);
}

}  // namespace

namespace {

// The reader's block-wise detection decides as the foundation's detection of card files does.
TEST_F(CardFileTest, DetectionAgreesWithTheFoundation) {
    for (const char* name :
         {"enc_sjis.csv", "enc_jis.csv", "enc_eucjp.csv", "enc_utf8.csv", "enc_ascii.csv",
          "emoji_utf8.csv", "hostile_binary.bin", "hostile_lead_byte.csv", "multiline.csv"}) {
        const std::string path = Path(name);
        Put(path, Fixture(name));
        std::FILE* fp = std::fopen(path.c_str(), "rb");
        ASSERT_NE(fp, nullptr);
        const int expected = DetectCardFileEncoding(fp);
        std::fclose(fp);
        CTextFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
        EXPECT_EQ(file.GetEncoding(), expected) << name;
    }
    Put(Path("bom.csv"),
        "\xEF\xBB\xBF"
        "a,b\r\n");
    CTextFile bom;
    ASSERT_TRUE(bom.Open(Path("bom.csv").c_str(), CFile::modeRead));
    EXPECT_EQ(bom.GetEncoding(), ENCODING_UTF8);
    std::string_view line;
    ASSERT_TRUE(bom.NextLine(line));
    EXPECT_EQ(line, "a,b\n");
}

// CR LF becomes LF; a CR anywhere else stays, also next to another CR.
TEST_F(CardFileTest, ReaderKeepsCrsThatEndNoLine) {
    Put(Path("cr.csv"), "\ra\r\r\nb\rc\r\n\r\n\r\r\nd\r");
    CTextFile file;
    ASSERT_TRUE(file.Open(Path("cr.csv").c_str(), CFile::modeRead));
    std::vector<std::string> lines;
    std::string_view line;
    while (file.NextLine(line)) lines.emplace_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"\ra\r\n", "b\rc\n", "\n", "\r\n", "d\r"}));
}

}  // namespace
