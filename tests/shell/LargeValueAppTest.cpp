// A card with one very large value in the running program: the card form and the list show it
// and a card change passes it within CPU time proportional to the file, and the value goes
// back to the file unchanged, or with exactly what was typed into it.
#include "ShellFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPixmap>
#include <QTest>

#include <fstream>
#include <sstream>
#include <string>

#include "../support/CpuTime.h"
#include "../support/MemoryUse.h"
#include "Codec932.h"
#include "CommandIds.h"
#include "Edit.h"
#include "LargeTextWidget.h"
#include "ListFrame.h"
#include "MyCug.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltFrame.h"
#include "QueltGridView.h"
#include "QueltView.h"
#include "QtText.h"
#include "StandardIds.h"
#include "UGGrid.h"

namespace {


std::string ReadAll(const CString& path) {
    std::ifstream in(path.GetString(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LargeValueApp : public Shell {
protected:
    CQueltView* CardForm() {
        auto* frame = dynamic_cast<CQueltFrame*>(Main()->MDIGetActive());
        return frame ? dynamic_cast<CQueltView*>(frame->m_wndSplitter.GetPane(0, 1)) : nullptr;
    }
    // A file of three cards whose second holds the value in 内容 (quoted, as it may hold line
    // breaks).
    static std::string FileWith(const std::string& value) {
        return SJ("名前,内容,備考\r\n一,短い,a\r\n二,\"").ToStdString() + value +
               SJ("\",b\r\n三,また短い,c\r\n").ToStdString();
    }
    // Opens the file, shows its second card in the card form, opens the list window and goes on
    // to the third card; the CPU seconds it took.
    double OpenAndShowBothViews(const CString& path) {
        const double start = ProcessCpuSeconds();
        EXPECT_TRUE(Start({path}));
        CQueltView* form = CardForm();
        EXPECT_NE(form, nullptr);
        if (!form) return 0;
        Main()->SendMessage(WM_COMMAND, ID_CARD_NEXT, 0);
        QApplication::processEvents();
        EXPECT_EQ(ActiveDoc()->m_nCurrentCard, 1);
        Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);
        EXPECT_NE(dynamic_cast<CListFrame*>(Main()->MDIGetActive()), nullptr);
        QApplication::processEvents();
        Main()->SendMessage(WM_COMMAND, ID_CARD_NEXT, 0);
        QApplication::processEvents();
        return ProcessCpuSeconds() - start;
    }
};

// One line of six megabytes and half a million short lines: the toolkit's own edits took
// minutes over either. A generous bound: a second for each megabyte, against the minutes.
TEST_F(LargeValueApp, AValueOfMegabytesShowsInBothViewsAndGoesBackUnchanged) {
    std::string oneLine;
    const std::string unit = SJ("あいうえお abcde 01234 ").ToStdString();
    while (oneLine.size() < 6'000'000) oneLine += unit;
    std::string manyLines;
    for (int i = 0; manyLines.size() < 3'000'000; ++i) manyLines += std::to_string(i % 1000) + "\r\n";
    for (const std::string* value : {&oneLine, &manyLines}) {
        const std::string bytes = FileWith(*value);
        const CString path = WriteFile("large.qcsv", bytes);
        const double seconds = OpenAndShowBothViews(path);
        EXPECT_LT(seconds, (1.0 + static_cast<double>(bytes.size()) / 1e6) * CpuBoundScale());
        // The card form came back to the card and holds the value whole.
        Main()->MDIActivate(Children()[0]);
        ActiveDoc()->m_nCurrentCard = 1;
        CardForm()->ShowActiveCard();
        CString shown;
        CardForm()->m_pValues[1]->GetWindowText(shown);
        EXPECT_EQ(shown.GetLength(), static_cast<int>(value->size()));
        EXPECT_TRUE(shown.View() == *value);
        // Not typed into: saved, the file is what it was.
        Main()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
        EXPECT_TRUE(ReadAll(path) == bytes);
        Main()->DestroyWindow();
        app.reset();
    }
}

// Typed into at its end, the value goes back with the typing after it, and the rest of the
// file is as it was.
TEST_F(LargeValueApp, TypingAtTheEndOfALargeValueSavesItWithTheTyping) {
    std::string value;
    for (int i = 0; value.size() < 200'000; ++i) value += SJ("行").ToStdString() + std::to_string(i) + "\r\n";
    value += "last";
    const CString path = WriteFile("typed.qcsv", FileWith(value));
    ASSERT_TRUE(Start({path}));
    Main()->SendMessage(WM_COMMAND, ID_CARD_NEXT, 0);
    CWnd* memo = CardForm()->m_pValues[1];
    QApplication::setActiveWindow(Main()->GetWidget());
    memo->SetFocus();
    // Typed as keys are: into the widget that has the focus, after Ctrl+End.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QKeyEvent toEnd(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(focus, &toEnd);
    // "行" is one UTF-16 unit of two bytes; a line break counts two.
    int start = 0, stop = 0;
    static_cast<CEdit*>(memo)->GetSel(start, stop);
    EXPECT_EQ(start, static_cast<int>(cp932::ToUtf16(value).size()));
    for (const char* key : {"X", "Y"}) {
        QKeyEvent press(QEvent::KeyPress, key[0], Qt::NoModifier, QString::fromLatin1(key));
        QApplication::sendEvent(focus, &press);
    }
    Main()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    EXPECT_TRUE(ReadAll(path) == FileWith(value + "XY"));
}

// A megabyte pasted by Ctrl+V into a value that holds one character goes in whole by way of
// the large edit, which keeps the focus for the typing after it, and is saved with it.
TEST_F(LargeValueApp, AHugePasteIntoASmallValueGoesInWholeAndIsSaved) {
    const CString path = WriteFile("pasted.qcsv", FileWith("x"));
    ASSERT_TRUE(Start({path}));
    Main()->SendMessage(WM_COMMAND, ID_CARD_NEXT, 0);
    QApplication::setActiveWindow(Main()->GetWidget());
    CardForm()->m_pValues[1]->SetFocus();
    std::string huge;
    for (int i = 0; huge.size() < 1'000'000; ++i)
        huge += SJ("貼り付け ").ToStdString() + std::to_string(i) + (i % 100 == 99 ? "\r\n" : " ");
    QGuiApplication::clipboard()->setText(ToQString(CString(std::string_view(huge))));
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers mods, const QString& text = QString()) {
        QKeyEvent e(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(QApplication::focusWidget(), &e);
    };
    press(Qt::Key_End, Qt::ControlModifier);
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_NE(qobject_cast<LargeTextWidget*>(QApplication::focusWidget()), nullptr);
    press(Qt::Key_Z, Qt::NoModifier, QStringLiteral("Z"));
    Main()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    // The file had no line break in a value, so it keeps its one-line form: a line break in a
    // value is written as 0x01 0x02.
    std::string oneLine = huge;
    for (size_t at = oneLine.find("\r\n"); at != std::string::npos; at = oneLine.find("\r\n", at)) oneLine.replace(at, 2, "\x01\x02");
    EXPECT_TRUE(ReadAll(path) == FileWith("x" + oneLine + "Z"));
}

// The list on its own: showing a card whose value is tens of megabytes takes it no longer than
// a short value would, well under a second (a list that measured or drew the whole value took
// many seconds), and no memory in the order of many values.
TEST_F(LargeValueApp, TheListShowsALargeValueWithoutAStallOrAMultipleOfItsMemory) {
    std::string value;
    const std::string unit = SJ("かきくけこ fghij 56789 ").ToStdString();
    // Under the sanitizers copying the value alone takes seconds: a smaller one still shows a
    // cell that draws it whole many times over the bound.
#ifdef QUELT_SANITIZED
    constexpr std::size_t kBytes = 6'000'000;
#else
    constexpr std::size_t kBytes = 30'000'000;
#endif
    while (value.size() < kBytes) value += unit;
    const CString path = WriteFile("list.qcsv", FileWith(value));
    ASSERT_TRUE(Start({path}));
    Main()->SendMessage(WM_COMMAND, ID_CARD_NEXT, 0);
    QApplication::processEvents();
    const long long heldBefore = memory_use::Held();
    const double start = ProcessCpuSeconds();
    Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);
    auto* list = dynamic_cast<CListFrame*>(Main()->MDIGetActive());
    ASSERT_NE(list, nullptr);
    QApplication::processEvents();
    // Every cell drawn, the large one among them, whatever the platform exposes.
    const QPixmap drawn = list->GetWidget()->grab();
    EXPECT_FALSE(drawn.isNull());
    const double seconds = ProcessCpuSeconds() - start;
    const long long added = memory_use::Held() - heldBefore;
    EXPECT_LT(seconds, 1.0 * CpuBoundScale()) << "the list took " << seconds << " s to show";
    EXPECT_LT(added, static_cast<long long>(value.size()) * 2) << "the list added " << added << " bytes";
    RecordProperty("list_seconds", std::to_string(seconds));
    RecordProperty("list_added_bytes", std::to_string(added));
}

// F2 on a list cell: a short value is selected whole, so that a key typed replaces it; a value
// of tens of megabytes is not (one key would throw it away): the caret stands at its end, as in
// the card form, the key typed goes after it and Ctrl+S saves both. While that cell is in edit
// the program holds memory in the order of the value, not a multiple of many.
TEST_F(LargeValueApp, F2OnAListCellSelectsAShortValueAndPutsTheCaretAtTheEndOfALargeOne) {
    // The shipped key table: Ctrl+S saves.
    GetProfileStore().WriteProfileString("System", "KeycustFile", QUELT_KEY_FILE);
    std::string value;
    const std::string unit = SJ("さしすせそ klmno 24680 ").ToStdString();
    while (value.size() < 30'000'000) value += unit;
    const CString path = WriteFile("edited.qcsv", FileWith(value));
    ASSERT_TRUE(Start({path}));
    Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);
    QApplication::processEvents();
    auto* view = dynamic_cast<CQueltGridView*>(ActiveDoc()->FindGridView());
    ASSERT_NE(view, nullptr);
    MyCug& grid = view->m_grid;
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::sendKeyEvent(QTest::Press, QApplication::focusWidget(), k, text, mods);
        QTest::sendKeyEvent(QTest::Release, QApplication::focusWidget(), k, text, mods);
        QApplication::processEvents();
    };
    const auto goTo = [&](int row) {
        grid.MoveToCell(1, row);
        QApplication::setActiveWindow(Main()->GetWidget());
        grid.m_cellArea->SetFocus();
        QApplication::processEvents();
    };
    const auto selection = [&] {
        int start = -1, end = -1;
        if (auto* editor = dynamic_cast<CEdit*>(grid.m_editWindow)) editor->GetSel(start, end);
        return std::pair(start, end);
    };

    // The first card's 短い: selected whole, replaced by the key typed.
    goTo(0);
    key(Qt::Key_F2);
    ASSERT_TRUE(grid.IsEditing());
    EXPECT_EQ(selection(), std::pair(0, 2));
    key(Qt::Key_Q, Qt::NoModifier, QStringLiteral("Q"));
    // Enter stores it and goes on editing the next cell, which Esc leaves.
    key(Qt::Key_Return);
    key(Qt::Key_Escape);
    EXPECT_FALSE(grid.IsEditing());

    // The second card's large value: nothing selected, the caret at the end.
    const int units = static_cast<int>(cp932::ToUtf16(value).size());
    goTo(1);
    const long long heldBefore = memory_use::Held();
    key(Qt::Key_F2);
    ASSERT_TRUE(grid.IsEditing());
    EXPECT_EQ(selection(), std::pair(units, units));
    key(Qt::Key_Z, Qt::NoModifier, QStringLiteral("Z"));
    const long long added = memory_use::Held() - heldBefore;
    // The editor's own copy of the text is twice its bytes at most (UTF-16, here 1.6 times);
    // the bound allows for that and a little more, not for another copy of the value.
    EXPECT_LT(added, static_cast<long long>(value.size()) * 5 / 2) << "the edit added " << added << " bytes";
    RecordProperty("edit_added_bytes", std::to_string(added));
    key(Qt::Key_S, Qt::ControlModifier, QString(QChar(0x13)));
    EXPECT_TRUE(ReadAll(path) ==
                SJ("名前,内容,備考\r\n一,Q,a\r\n二,\"").ToStdString() + value + SJ("Z\",b\r\n三,また短い,c\r\n").ToStdString());
}

// Enter after one key typed at the end of a list cell of tens of megabytes (the file shown in
// the list alone): the edit ends and the value goes into its card holding, besides the value
// stored, one more copy of it at most on the way (the text taken out of the editor), not one for
// every step it passes through.
TEST_F(LargeValueApp, EndingTheEditOfALargeListCellHoldsOneMoreCopyAtMost) {
    std::string value;
    const std::string unit = SJ("たちつてと pqrst 13579 ").ToStdString();
    while (value.size() < 30'000'000) value += unit;
    GetProfileStore().WriteProfileInt("View", "Card", 1);  // files open in the list
    ASSERT_TRUE(Start({WriteFile("ended.qcsv", FileWith(value))}));
    QApplication::processEvents();
    auto* view = dynamic_cast<CQueltGridView*>(ActiveDoc()->FindGridView());
    ASSERT_NE(view, nullptr);
    MyCug& grid = view->m_grid;
    const auto key = [](Qt::Key k, const QString& text = {}) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::sendKeyEvent(QTest::Press, QApplication::focusWidget(), k, text, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, QApplication::focusWidget(), k, text, Qt::NoModifier);
        QApplication::processEvents();
    };
    grid.MoveToCell(1, 1);
    QApplication::setActiveWindow(Main()->GetWidget());
    grid.m_cellArea->SetFocus();
    QApplication::processEvents();
    key(Qt::Key_F2);
    ASSERT_TRUE(grid.IsEditing());
    key(Qt::Key_Z, QStringLiteral("Z"));
    memory_use::ResetPeak();
    key(Qt::Key_Return);
    const long long peak = memory_use::PeakAdded();
    EXPECT_TRUE(ActiveDoc()->GetData().CardAt(1)->ValueView(1) == value + "Z");
    RecordProperty("write_back_peak_bytes", std::to_string(peak));
    EXPECT_LT(peak, static_cast<long long>(value.size()) * 5 / 2)
        << "the write-back added " << static_cast<double>(peak) / static_cast<double>(value.size())
        << " times the value at its peak";
}

}  // namespace
