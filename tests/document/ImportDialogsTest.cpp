// The two dialogs other subsystems use: the item assignment of a file read in (dialog 259 over
// its assignment table) and the quote state of a file (dialog 113).
#include <gtest/gtest.h>

#include <functional>

#include "../platform_core/ProfileFixture.h"
#include "Codec932.h"
#include "DialogTestSupport.h"
#include "FileInsDlg.h"
#include "FormDlg.h"
#include "QueltImportArray.h"

namespace {

// Converts each UTF-8 literal with CStringFromUtf8 so the tests can write the Japanese names
// directly. The array keeps the literals' order, and that order is the row order of the table and
// of the dialog's lists.
CStringArray Names(std::initializer_list<const char*> utf8) {
    CStringArray names;
    for (const char* n : utf8) names.Add(CStringFromUtf8(n));
    return names;
}

class ImportDialogs : public ProfileFixture {
protected:
    // Clears the observer before the base teardown. A lambda that captures this test's locals then
    // cannot outlive them, even if RunModal never reached its own reset.
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        ProfileFixture::TearDown();
    }
    // Runs the dialog with the action on it once it is open.
    INT_PTR RunModal(CDialog& dlg, std::function<void(CDialog&)> action) {
        // The observer gets the dialog id and the open dialog; the id is ignored. It captures
        // action by reference, which holds only while this call is inside DoModal.
        platform_testing::SetDialogObserver([&](UINT, CDialog& d) { action(d); });
        const INT_PTR result = dlg.DoModal();
        // Reset at once, so the observer that refers to this call's action fires for no later
        // dialog.
        platform_testing::SetDialogObserver(nullptr);
        return result;
    }
};

TEST_F(ImportDialogs, TheAssignmentTable) {
    // Three targets and two sources. Every target starts unassigned, and its text shows "(なし)"
    // after the arrow.
    CQueltImportArray table(Names({"氏名", "住所", "電話"}), Names({"名前", "TEL"}));
    EXPECT_EQ(table.GetTargetItemCount(), 3);
    EXPECT_EQ(table.GetSourceItemCount(), 2);
    EXPECT_EQ(CStringToUtf8(table.GetSourceItemName(1)), "TEL");
    EXPECT_EQ(CStringToUtf8(table.GetAssignmentText(0)), "氏名 ← (なし)");
    // Assign takes (target, source): target 0 gets source 0 and target 2 gets source 1.
    table.Assign(0, 0);
    table.Assign(2, 1);
    table.Assign(1, 5);   // no such source: nothing
    table.Assign(-1, 0);  // no such target: nothing
    EXPECT_EQ(CStringToUtf8(table.GetAssignmentText(2)), "電話 ← TEL");
    // The reverse lookup goes from source to target: source 1 (TEL) is held by target 2. A target
    // never assigned reads -1, as target 1 does on the next line.
    EXPECT_EQ(table.FindTargetOfSource(1), 2);
    EXPECT_EQ(table.GetAssignment(1), -1);
    // The swap exchanges two targets' sources. Target 0 held 0 and target 1 held none (-1), so
    // afterwards target 0 has -1 and target 1 has 0.
    table.SwapAssignments(0, 1);
    EXPECT_EQ(table.GetAssignment(0), -1);
    EXPECT_EQ(table.GetAssignment(1), 0);
    // Once target 1 is released, no target holds source 0, so the lookup gives -1, as for a source
    // never assigned.
    table.Unassign(1);
    EXPECT_EQ(table.FindTargetOfSource(0), -1);
}

TEST_F(ImportDialogs, AssigningReleasingAndMovingInTheDialog) {
    CQueltImportArray table(Names({"氏名", "住所", "電話"}), Names({"名前", "所在地", "TEL"}));
    // The dialog works on this table object: the checks after DoModal read the same table to see
    // what the user chose.
    CFileInsDlg dlg(table);
    // The source rows' colours, and the selected line of each list.
    const auto colours = [&] {
        // Each source row's item data is read as a COLORREF: 0 is black, silver marks a source
        // that some target already holds.
        std::vector<COLORREF> out;
        for (int a = 0; a < dlg.m_sources.GetCount(); ++a) out.push_back(static_cast<COLORREF>(dlg.m_sources.GetItemData(a)));
        return out;
    };
    const COLORREF silver = RGB(192, 192, 192);
    // Filled in from the open dialog; valid only while the action runs.
    CListBox* assignments = nullptr;
    EXPECT_EQ(RunModal(dlg, [&](CDialog& d) {
        assignments = static_cast<CListBox*>(d.GetDlgItem(CFileInsDlg::kAssignments));
        EXPECT_EQ(Lines(d, CFileInsDlg::kSources), (std::vector<std::string>{"名前", "所在地", "TEL"}));
        EXPECT_EQ(Lines(d, CFileInsDlg::kAssignments),
                  (std::vector<std::string>{"氏名 ← (なし)", "住所 ← (なし)", "電話 ← (なし)"}));
        EXPECT_EQ(dlg.m_sources.GetCurSel(), 0);
        EXPECT_EQ(assignments->GetCurSel(), 0);
        EXPECT_EQ(colours(), (std::vector<COLORREF>{0, 0, 0}));
        // TEL to 氏名 and to 電話: one source assigned twice.
        dlg.m_sources.SetCurSel(2);
        d.ClickButton(CFileInsDlg::kAssign);
        assignments->SetCurSel(2);
        d.ClickButton(CFileInsDlg::kAssign);
        EXPECT_EQ(Lines(d, CFileInsDlg::kAssignments),
                  (std::vector<std::string>{"氏名 ← TEL", "住所 ← (なし)", "電話 ← TEL"}));
        // Assigning leaves both selections where they were.
        EXPECT_EQ(dlg.m_sources.GetCurSel(), 2);
        EXPECT_EQ(assignments->GetCurSel(), 2);
        EXPECT_EQ(colours(), (std::vector<COLORREF>{0, 0, silver}));
        Screenshot(d, "dialog-259");
        // Released once: still assigned, still silver; released twice: black.
        d.ClickButton(CFileInsDlg::kUnassign);
        EXPECT_EQ(colours(), (std::vector<COLORREF>{0, 0, silver}));
        assignments->SetCurSel(0);
        d.ClickButton(CFileInsDlg::kUnassign);
        // The colour returns to 0 only when no target holds the source any more.
        EXPECT_EQ(colours(), (std::vector<COLORREF>{0, 0, 0}));
        // 名前 to 住所, then moved: ▲ and ▼ at the ends change nothing.
        dlg.m_sources.SetCurSel(0);
        assignments->SetCurSel(1);
        d.ClickButton(CFileInsDlg::kAssign);
        d.ClickButton(CFileInsDlg::kUp);
        EXPECT_EQ(assignments->GetCurSel(), 0);
        d.ClickButton(CFileInsDlg::kUp);
        EXPECT_EQ(assignments->GetCurSel(), 0);
        EXPECT_EQ(Lines(d, CFileInsDlg::kAssignments),
                  (std::vector<std::string>{"氏名 ← 名前", "住所 ← (なし)", "電話 ← (なし)"}));
        assignments->SetCurSel(2);
        d.ClickButton(CFileInsDlg::kDown);
        EXPECT_EQ(assignments->GetCurSel(), 2);
        assignments->SetCurSel(0);
        d.ClickButton(CFileInsDlg::kDown);
        d.ClickButton(CFileInsDlg::kDown);
        EXPECT_EQ(assignments->GetCurSel(), 2);
        EXPECT_EQ(Lines(d, CFileInsDlg::kAssignments),
                  (std::vector<std::string>{"氏名 ← (なし)", "住所 ← (なし)", "電話 ← 名前"}));
        d.ClickButton(IDOK);
    }), IDOK);
    // The caller reads the table.
    EXPECT_EQ(table.GetAssignment(2), 0);
    EXPECT_EQ(table.FindTargetOfSource(2), -1);
}

TEST_F(ImportDialogs, TheQuoteStateStartsWithNoChoice) {
    // click is the radio button pressed before the closing button. result is DoModal's return.
    // choice is m_nChoice afterwards: 0 for kNoQuotes, 1 for the button after it, -1 for none.
    const struct {
        int click;  // the radio button clicked, 0 none
        int button;
        INT_PTR result;
        int choice;
    } cases[] = {
        {0, IDOK, IDOK, -1},
        {CFormDlg::kNoQuotes, IDOK, IDOK, 0},
        {CFormDlg::kNoQuotes + 1, IDOK, IDOK, 1},
        {CFormDlg::kNoQuotes + 1, IDCANCEL, IDCANCEL, -1},
    };
    for (const auto& c : cases) {
        CFormDlg dlg;
        EXPECT_EQ(RunModal(dlg, [&](CDialog& d) {
            CString caption;
            d.GetWindowText(caption);
            EXPECT_EQ(CStringToUtf8(caption), "\"\"の状態を変更する");
            EXPECT_FALSE(d.IsDlgButtonChecked(CFormDlg::kNoQuotes));
            EXPECT_FALSE(d.IsDlgButtonChecked(CFormDlg::kNoQuotes + 1));
            if (c.click == CFormDlg::kNoQuotes + 1 && c.button == IDOK) Screenshot(d, "dialog-113");
            // CheckRadioButton checks c.click within the two-button group and clears the other
            // button.
            if (c.click) d.CheckRadioButton(CFormDlg::kNoQuotes, CFormDlg::kNoQuotes + 1, c.click);
            d.ClickButton(c.button);
        }), c.result);
        // The click is streamed in so a failure names its case. The last case shows that Cancel
        // keeps -1 even after a radio was checked.
        EXPECT_EQ(dlg.m_nChoice, c.choice) << c.click;
    }
    // A choice set before opening is shown.
    CFormDlg preset;
    // A preset of 1 must show the second radio checked when the dialog opens.
    preset.m_nChoice = 1;
    RunModal(preset, [](CDialog& d) {
        EXPECT_TRUE(d.IsDlgButtonChecked(CFormDlg::kNoQuotes + 1));
        d.ClickButton(IDOK);
    });
    // OK without touching the radios keeps the preset choice.
    EXPECT_EQ(preset.m_nChoice, 1);
}

}  // namespace
