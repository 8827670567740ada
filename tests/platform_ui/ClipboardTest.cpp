/*
 * Tests for a Win32-style clipboard that shares data with the Qt clipboard. Bytes placed under a
 * registered format and under CF_TEXT are read back unchanged, and CF_TEXT also reaches Qt as
 * UTF-8. Qt text read through CF_TEXT comes back in the program's narrow encoding, and the
 * characters it cannot hold are counted. A CF_HDROP file list with a drop-effect value shows in Qt
 * as URLs and reads back through DragQueryFile.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <cstring>

#include "Clipboard.h"
#include "Codec932.h"
#include "Collections.h"

namespace {

// Copies the bytes into a movable block, locking it only for the copy, so the block is unlocked
// before it is handed to SetClipboardData.
HGLOBAL Block(const std::string& bytes) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
    std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    return h;
}

// Opens the clipboard with no owner window and reads the data as a NUL-terminated string, so a
// missing format gives an empty string. EXPECT_TRUE is used because gtest's ASSERT macros cannot
// return from a function that returns a value. The clipboard is closed before returning so the
// next OpenClipboard can succeed.
std::string Read(UINT format) {
    EXPECT_TRUE(OpenClipboard(nullptr));
    HANDLE h = GetClipboardData(format);
    std::string out = h ? static_cast<const char*>(GlobalLock(static_cast<HGLOBAL>(h))) : "";
    if (h) GlobalUnlock(static_cast<HGLOBAL>(h));
    CloseClipboard();
    return out;
}

TEST(Clipboard, CsvBytesRoundTripBesidePlainText) {
    const UINT csv = RegisterClipboardFormat("Csv");
    // Registering the same name a second time must give the same id, so separate readers and
    // writers agree on the format.
    EXPECT_EQ(RegisterClipboardFormat("Csv"), csv);
    EXPECT_GE(csv, 0xC000u);
    // A quoted value with the line-break and comma markers and a double-byte character whose
    // trail byte is a backslash.
    const std::string csvBytes = std::string(
                                     "\"x\",\"a\x04"
                                     "b\x01\x02") +
                                 "\x95\x5C" + "\"\n";
    // The plain text is the UTF-8 text converted to the program's narrow bytes, which are what
    // CF_TEXT holds.
    const std::string text = CStringFromUtf8("x\tあ\r\n").ToStdString();
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    SetClipboardData(csv, Block(csvBytes));
    SetClipboardData(CF_TEXT, Block(text));
    ASSERT_TRUE(CloseClipboard());
    EXPECT_TRUE(IsClipboardFormatAvailable(csv));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(Read(csv), csvBytes);
    EXPECT_EQ(Read(CF_TEXT), text);
    // Other programs see UTF-8 plain text.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("x\tあ\r\n"));
}

// Neither the emoji nor é has a narrow form, so each becomes '?' and is counted, giving 2. The
// count belongs only to the last read: "漢字" converts fully and resets it to 0.
TEST(Clipboard, PlainTextReadCountsUnmappedCharacters) {
    QGuiApplication::clipboard()->setText(
        QString::fromUtf8("a\xF0\x9F\x98\x80"
                          "b\xC3\xA9"));
    EXPECT_EQ(Read(CF_TEXT), "a?b?");
    EXPECT_EQ(LastClipboardUnmappedCount(), 2);
    QGuiApplication::clipboard()->setText(QString::fromUtf8("漢字"));
    EXPECT_EQ(Read(CF_TEXT), CStringFromUtf8("漢字").ToStdString());
    EXPECT_EQ(LastClipboardUnmappedCount(), 0);
    // Setting plain text leaves no file list behind.
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_HDROP));
}

// One path is ASCII and one is Japanese, to check that the narrow path converts back to the same
// UTF-8 local file.
TEST(Clipboard, FileListsWithTheirDropEffect) {
    CStringArray paths;
    paths.Add("/tmp/a.qcsv");
    paths.Add(CStringFromUtf8("/tmp/住所録.csv"));
    const UINT effect = RegisterClipboardFormat("Preferred DropEffect");
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_HDROP, MakeDropFiles(paths));
    const DWORD move = DROPEFFECT_MOVE;
    // The DWORD is stored as its raw bytes under its own registered format, and it is read back
    // with memcpy below.
    SetClipboardData(effect, Block(std::string(reinterpret_cast<const char*>(&move), sizeof move)));
    CloseClipboard();

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data->hasUrls());
    ASSERT_EQ(data->urls().size(), 2);
    EXPECT_EQ(data->urls()[1].toLocalFile(), QString::fromUtf8("/tmp/住所録.csv"));

    ASSERT_TRUE(OpenClipboard(nullptr));
    auto drop = static_cast<HDROP>(GetClipboardData(CF_HDROP));
    ASSERT_NE(drop, nullptr);
    // Asking DragQueryFile for index 0xFFFFFFFF returns the number of files, not a name.
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    char name[MAX_PATH];
    DragQueryFile(drop, 1, name, MAX_PATH);
    EXPECT_EQ(CString(name), CStringFromUtf8("/tmp/住所録.csv"));
    auto eff = static_cast<HGLOBAL>(GetClipboardData(effect));
    ASSERT_NE(eff, nullptr);
    DWORD got = 0;
    std::memcpy(&got, GlobalLock(eff), sizeof got);
    GlobalUnlock(eff);
    EXPECT_EQ(got, DROPEFFECT_MOVE);
    CloseClipboard();
}

}  // namespace
