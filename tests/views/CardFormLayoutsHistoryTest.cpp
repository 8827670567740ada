// The named card layouts (dialog 242, commands ID_FORM_SWITCH and ID_FORM_SAVE_AS_NEW) and the edit history (dialog
// 1540, command ID_EDIT_HISTORY in the card form and the list), driven through their dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTest>

#include <deque>
#include <functional>
#include <map>

#include "Button.h"
#include "CardFormFixture.h"
#include "Codec932.h"
#include "ComboBox.h"
#include "CommandIds.h"
#include "Dialog.h"
#include "FormSelectDlg.h"
#include "HistDlg.h"
#include "ItemCard.h"
#include "ListBox.h"
#include "ListFixture.h"
#include "ProfileStore.h"
#include "TextSupport.h"

namespace {

using DialogStep = std::function<void(CDialog&)>;

// Answers the dialogs that open, in turn for each template; a dialog with no step left is
// cancelled and counted as unexpected.
class DialogScript {
public:
    // The observer is keyed by the dialog's template id; cancelling an unexpected dialog lets the
    // command under test return instead of waiting on it.
    DialogScript() {
        platform_testing::SetDialogObserver([this](UINT id, CDialog& d) {
            auto& queue = steps[id];
            if (queue.empty()) {
                ADD_FAILURE() << "unexpected dialog " << id;
                d.ClickButton(IDCANCEL);
                return;
            }
            // The step is moved out and popped before it runs, so a step may queue further steps
            // (as Name inside a 242 step does) without touching the deque entry it runs from.
            DialogStep step = std::move(queue.front());
            queue.pop_front();
            step(d);
        });
    }
    // Clearing the observer keeps later tests from calling into this destroyed script through the
    // captured this.
    ~DialogScript() { platform_testing::SetDialogObserver(nullptr); }
    // Steps for one id are taken first in, first out, one per opening of that dialog.
    void On(UINT id, DialogStep step) { steps[id].push_back(std::move(step)); }
    // The input dialog (102) answered with a text.
    void Name(const char* utf8) {
        // The text pointer is captured, not copied, so it must outlive the dialog's opening;
        // callers pass literals or arrays that live through the command.
        On(102, [utf8](CDialog& d) {
            d.SetDlgItemText(104, CStringFromUtf8(utf8));
            d.ClickButton(IDOK);
        });
    }
    std::map<UINT, std::deque<DialogStep>> steps;
};

// Reads every line of list box id, converted to UTF-8 for comparison.
std::vector<std::string> Lines(CDialog& d, int id) {
    std::vector<std::string> lines;
    auto* list = static_cast<CListBox*>(d.GetDlgItem(id));
    for (int i = 0; i < list->GetCount(); ++i) {
        CString text;
        list->GetText(i, text);
        lines.push_back(CStringToUtf8(text));
    }
    return lines;
}

// SetCurSel sends no notification; where the dialog must react, callers follow it with Notify.
void Select(CDialog& d, int id, int line) { static_cast<CListBox*>(d.GetDlgItem(id))->SetCurSel(line); }
int Selection(CDialog& d, int id) { return static_cast<CListBox*>(d.GetDlgItem(id))->GetCurSel(); }

// Builds the WM_COMMAND a real control sends: control id in the low word, notification code in the
// high word, the control's handle in lParam.
void Notify(CDialog& d, int id, UINT code) {
    d.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(code)),
                  reinterpret_cast<LPARAM>(d.GetDlgItem(id)->m_hWnd));
}

// The image is saved under screenshots in the working directory, created first if absent.
void Shot(CDialog& d, const char* name) {
    QDir().mkpath(QStringLiteral("screenshots"));
    d.GetWidget()->grab().save(QStringLiteral("screenshots/") + QString::fromLatin1(name));
}

}  // namespace

namespace cardform {
namespace {

class Layouts : public CardForm {
protected:
    void Command(UINT id) { view->SendMessage(WM_COMMAND, id); }
    CQueltProperty& Settings() { return Data().m_property; }
    CItemProperty& Prop(int item) { return Data().m_header.GetItemProperty(item); }
    // Three layouts A, B and C of the present form, the given one current.
    void ThreeLayouts(int current) {
        // Each AddLayout stores the present header under a name, so all three start out identical.
        for (const char* name : {"A", "B", "C"})
            CFormSelectDlg::AddLayout(Settings().m_formSet, Data().m_header, CString(name));
        Settings().m_form = current;
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (int i = 0; i < Settings().m_formSet.GetSize(); ++i)
            names.push_back(CStringToUtf8(Settings().m_formSet[i]->m_name));
        return names;
    }
    DialogScript script;
};

TEST_F(Layouts, NoLayoutsGivesAnEmptyListAndChangesNothing) {
    Open();
    const CRect before = view->GetValueRectInForm(kName);
    const int property = Settings().m_property;
    // Starting non-empty shows whether the dialog step ran and read the list at all.
    std::vector<std::string> shown{"x"};
    script.On(242, [&](CDialog& d) {
        shown = Lines(d, CFormSelectDlg::kList);
        // Buttons that need a selection do nothing.
        for (int id : {CFormSelectDlg::kOverwrite, CFormSelectDlg::kRename, CFormSelectDlg::kDelete,
                       CFormSelectDlg::kUp, CFormSelectDlg::kDown})
            d.ClickButton(id);
        d.ClickButton(IDOK);
    });
    Command(ID_FORM_SWITCH);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(view->GetValueRectInForm(kName), before);
    EXPECT_FALSE(doc->IsModified());
    // Choosing OK with no layouts must leave the form, the modified flag and both settings as they
    // were.
    EXPECT_EQ(Settings().m_property, property);
    EXPECT_EQ(Settings().m_form, 0);
}

TEST_F(Layouts, TwoSavedLayoutsAndTheFirstChosenByADoubleClick) {
    Open();
    // The first: the name value placed by hand, with a font of its own.
    view->MoveControlItem(view->m_pValues[kName], CRect(300, 300, 420, 330));
    Prop(kName).m_isFont = 1;
    Prop(kName).m_font.height = -24;
    // The name is queued before the command because ID_FORM_SAVE_AS_NEW opens the input dialog
    // directly.
    script.Name("一つ目");
    Command(ID_FORM_SAVE_AS_NEW);
    ASSERT_EQ(Names(), std::vector<std::string>{"一つ目"});
    EXPECT_EQ(Settings().m_form, 0);
    EXPECT_EQ(Settings().m_property, 1);
    EXPECT_TRUE(doc->IsModified());

    // The second, through the dialog's own button, after the form changed back.
    Prop(kName).ClearLayoutRects();
    Prop(kName).m_isFont = 0;
    view->RebuildControls();
    const CRect automatic = view->GetValueRectInForm(kName);
    script.On(242, [&](CDialog& d) {
        // Queued from inside this step for the input dialog that kSaveNew opens; this works
        // because the running step was already taken off the queue.
        script.Name("二つ目");
        d.ClickButton(CFormSelectDlg::kSaveNew);
        // The "● " mark shows the current layout; saving a new one makes it current and selects
        // it.
        EXPECT_EQ(Lines(d, CFormSelectDlg::kList), (std::vector<std::string>{"一つ目", "● 二つ目"}));
        EXPECT_EQ(Selection(d, CFormSelectDlg::kList), 1);
        Shot(d, "dialog-242.png");
        Select(d, CFormSelectDlg::kList, 0);
        // A double-click on the first line chooses that layout, so the form becomes 0 and its
        // placement returns.
        Notify(d, CFormSelectDlg::kList, LBN_DBLCLK);
    });
    Command(ID_FORM_SWITCH);
    EXPECT_EQ(Settings().m_form, 0);
    // The place; the height is at least a line of the layout's larger font.
    const CRect chosen = view->GetValueRectInForm(kName);
    EXPECT_EQ(chosen.TopLeft(), CPoint(300, 300));
    EXPECT_EQ(chosen.right, 420);
    EXPECT_NE(automatic.TopLeft(), CPoint(300, 300));
    EXPECT_EQ(Prop(kName).m_isFont, 1);
    EXPECT_EQ(Prop(kName).m_font.height, -24);
    // Saving and switching layouts must not create undo snapshots.
    EXPECT_EQ(snapshots, 0) << "layouts take no undo step";
}

TEST_F(Layouts, TheCurrentIndexFollowsItsLayout) {
    struct Case {
        const char* what;
        int current, line;
        std::vector<std::string> names;
        int form;
        std::vector<std::string> shown;
    };
    // After a deletion the current index shifts down when an earlier layout goes, and when the
    // current one goes it stays on the next one or falls back to the new last one.
    const Case deletions[] = {
        {"an earlier one", 2, 0, {"B", "C"}, 1, {"B", "● C"}},
        {"the current one", 1, 1, {"A", "C"}, 0, {"● A", "C"}},
        {"the current first one", 0, 0, {"B", "C"}, 0, {"● B", "C"}},
        {"the current last one", 2, 2, {"A", "B"}, 1, {"A", "● B"}},
        {"a later one", 0, 2, {"A", "B"}, 0, {"● A", "B"}},
    };
    for (const Case& c : deletions) {
        Open();
        ThreeLayouts(c.current);
        std::vector<std::string> shown;
        script.On(242, [&](CDialog& d) {
            Select(d, CFormSelectDlg::kList, c.line);
            // The answer is queued before the click so the delete confirmation is accepted.
            host.Answer(IDOK);
            d.ClickButton(CFormSelectDlg::kDelete);
            shown = Lines(d, CFormSelectDlg::kList);
            // Cancelling the dialog afterwards does not undo the deletion: the names and modified
            // flag still change.
            d.ClickButton(IDCANCEL);
        });
        Command(ID_FORM_SWITCH);
        EXPECT_EQ(Names(), c.names) << c.what;
        EXPECT_EQ(Settings().m_form, c.form) << c.what;
        EXPECT_EQ(shown, c.shown) << c.what;
        const char* abc[] = {"A", "B", "C"};
        EXPECT_EQ(U(host.Questions().back().text), std::string(abc[c.line]) + " を削除しますか？") << c.what;
        EXPECT_TRUE(doc->IsModified()) << c.what;
        CloseView();
    }

    // Moving the current one down keeps the mark on it; moving the one below it up too.
    Open();
    ThreeLayouts(0);
    std::vector<std::string> afterDown, afterUp;
    // Moving A down and then C up must carry the mark with A each time, ending with A last.
    script.On(242, [&](CDialog& d) {
        Select(d, CFormSelectDlg::kList, 0);
        d.ClickButton(CFormSelectDlg::kDown);
        afterDown = Lines(d, CFormSelectDlg::kList);
        EXPECT_EQ(Selection(d, CFormSelectDlg::kList), 1);
        Select(d, CFormSelectDlg::kList, 2);
        d.ClickButton(CFormSelectDlg::kUp);
        afterUp = Lines(d, CFormSelectDlg::kList);
        d.ClickButton(IDOK);
    });
    Command(ID_FORM_SWITCH);
    EXPECT_EQ(afterDown, (std::vector<std::string>{"B", "● A", "C"}));
    EXPECT_EQ(afterUp, (std::vector<std::string>{"B", "C", "● A"}));
    EXPECT_EQ(Settings().m_form, 2);

    // A foreign file's index past the list comes back to its last layout.
    Settings().m_form = 7;
    script.On(242, [](CDialog& d) { d.ClickButton(IDCANCEL); });
    Command(ID_FORM_SWITCH);
    EXPECT_EQ(Settings().m_form, 2);
}

TEST_F(Layouts, NamesAreKeptAsTypedAndAForeignLayoutAppliesSafely) {
    Open();
    ThreeLayouts(0);
    const std::string thousand(1000, 'n');
    // An empty name, a very long one and one beginning with the current-layout mark must all be
    // stored exactly as typed.
    const char* names[] = {"", thousand.c_str(), "● 印"};
    for (int i = 0; i < 3; ++i) {
        // The step runs during the Command below, while names is still in scope.
        script.On(242, [&, i](CDialog& d) {
            Select(d, CFormSelectDlg::kList, i);
            script.Name(names[i]);
            d.ClickButton(CFormSelectDlg::kRename);
            d.ClickButton(IDCANCEL);
        });
        Command(ID_FORM_SWITCH);
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"", thousand, "● 印"}));

    // A layout with fewer entries than items, and one with more, from a foreign file.
    Settings().m_formSet[1]->RemoveAll();
    CItemProperty moved;
    moved.m_isProperty = 1;
    moved.m_rect = CRect(200, 400, 300, 430);
    Settings().m_formSet[1]->Add(moved);
    for (int i = 0; i < kItemCount + 5; ++i) Settings().m_formSet[2]->Add(CItemProperty());
    for (int line : {1, 2}) {
        script.On(242, [line](CDialog& d) {
            Select(d, CFormSelectDlg::kList, line);
            // Applying either one must make it current yet keep exactly one control per item.
            d.ClickButton(CFormSelectDlg::kThisForm);
        });
        Command(ID_FORM_SWITCH);
        EXPECT_EQ(Settings().m_form, line);
        EXPECT_EQ(view->m_nControlCount, kItemCount);
    }
}

TEST_F(Layouts, AFileWithOnlyLayoutsKeepsThemAfterSavingAndReopening) {
    const std::string file = dir + "/plain.csv";
    Put(file, "name,note\r\nx,y\r\n");
    Open(file);
    // The file starts without needing a property file, so the saved layout alone must cause one to
    // be written and read back.
    ASSERT_FALSE(Data().NeedsPropertyFile());
    script.Name("保存形");
    Command(ID_FORM_SAVE_AS_NEW);
    ASSERT_TRUE(doc->IsModified());
    ASSERT_TRUE(doc->OnSaveDocument(CString(file.c_str())));
    CloseView();
    Open(file);
    EXPECT_EQ(Names(), std::vector<std::string>{"保存形"});
    EXPECT_EQ(Settings().m_form, 0);
}

// ---- The edit history -------------------------------------------------------------------------

class History : public Layouts {
protected:
    // Four cards whose first item holds b, A, a and B; the second item stays empty.
    void OpenFour() {
        const std::string file = dir + "/four.csv";
        // In card order the first item holds b, A, a and B, which makes the three orders and the
        // duplicate switch give different lines.
        Put(file, "name,empty\r\nb,\r\nA,\r\na,\r\nB,\r\n");
        Open(file);
    }
    // The dialog's lines for an order and the duplicate switch, set through its controls.
    std::vector<std::string> LinesFor(int order, bool noDuplicate) {
        std::vector<std::string> lines;
        script.On(1540, [&](CDialog& d) {
            // Both changes are followed by a notification because setting the controls directly
            // sends none.
            static_cast<CComboBox*>(d.GetDlgItem(CHistDlg::kSort))->SetCurSel(order);
            Notify(d, CHistDlg::kSort, CBN_SELCHANGE);
            d.CheckDlgButton(CHistDlg::kNoDuplicate, noDuplicate ? 1 : 0);
            Notify(d, CHistDlg::kNoDuplicate, BN_CLICKED);
            lines = Lines(d, CHistDlg::kList);
            d.ClickButton(IDCANCEL);
        });
        // The history command needs a focused value, so item 0 is focused first.
        view->FocusItem(0);
        Command(ID_EDIT_HISTORY);
        return lines;
    }
};

TEST_F(History, TheThreeOrdersAndTheProfileWrittenOnEachChange) {
    OpenFour();
    using L = std::vector<std::string>;
    // Duplicates differing only in case are merged even with the switch off in order 0.
    EXPECT_EQ(LinesFor(0, false), (L{"A", "b"})) << "the forms met first, in case-free order";
    EXPECT_EQ(GetProfileStore().GetProfileInt("System", "HistorySort", 9), 0u);
    EXPECT_EQ(LinesFor(2, false), (L{"b", "A", "a", "B"}));
    // Each change in the dialog is written to the profile at once; the default 9 would show an
    // entry that was never written.
    EXPECT_EQ(GetProfileStore().GetProfileInt("System", "HistorySort", 9), 2u);
    EXPECT_EQ(GetProfileStore().GetProfileInt("System", "HistNoDuplicate", 9), 0u);
    // Order 1 runs from the last card back (B, a, A, b), and the switch keeps the first of each
    // case-free form, giving B and a.
    EXPECT_EQ(LinesFor(1, true), (L{"B", "a"}));
    EXPECT_EQ(GetProfileStore().GetProfileInt("System", "HistNoDuplicate", 9), 1u);
    EXPECT_EQ(LinesFor(0, true), (L{"A", "b"}));

    // The dialog opens as the profile says.
    int order = -1, noDuplicate = -1;
    script.On(1540, [&](CDialog& d) {
        order = static_cast<CComboBox*>(d.GetDlgItem(CHistDlg::kSort))->GetCurSel();
        noDuplicate = static_cast<int>(d.IsDlgButtonChecked(CHistDlg::kNoDuplicate));
        d.ClickButton(IDCANCEL);
    });
    Command(ID_EDIT_HISTORY);
    EXPECT_EQ(order, 0);
    EXPECT_EQ(noDuplicate, 1);
    // Opening and cancelling the dialog must leave no undo step and no modification.
    EXPECT_EQ(snapshots, 0);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(History, AdjacentRepeatsShowOnce) {
    const std::string file = dir + "/repeats.csv";
    // Card order x, x, y, x: only neighbouring repeats merge, so x appears twice.
    Put(file, "name\r\nx\r\nx\r\ny\r\nx\r\n");
    Open(file);
    EXPECT_EQ(LinesFor(2, false), (std::vector<std::string>{"x", "y", "x"}));
}

TEST_F(History, TypingSelectsALineAndOkReturnsTheTypedText) {
    OpenFour();
    // Card 1, whose first item holds A, is the card that receives the chosen text.
    ShowCard(1);
    std::vector<int> selections;
    script.On(1540, [&](CDialog& d) {
        static_cast<CComboBox*>(d.GetDlgItem(CHistDlg::kSort))->SetCurSel(2);
        Notify(d, CHistDlg::kSort, CBN_SELCHANGE);
        EXPECT_EQ(U([&] { CString t; d.GetDlgItemText(CHistDlg::kText, t); return t; }()), "b");
        QWidget* edit = d.GetDlgItem(CHistDlg::kText)->GetWidget();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        // Ctrl+A then Backspace empties the text box before typing starts.
        QTest::keyClick(edit, Qt::Key_Backspace);
        // "a": after the first line, the second line "A" (case ignored) comes first.
        QTest::keyClicks(edit, "a");
        selections.push_back(Selection(d, CHistDlg::kList));
        QTest::keyClicks(edit, "z");
        selections.push_back(Selection(d, CHistDlg::kList));
        QTest::keyClick(edit, Qt::Key_Backspace);
        selections.push_back(Selection(d, CHistDlg::kList));
        Shot(d, "dialog-1540.png");
        d.ClickButton(IDOK);
    });
    view->FocusItem(0);
    Command(ID_EDIT_HISTORY);
    EXPECT_EQ(selections, (std::vector<int>{1, -1, 1}));
    EXPECT_EQ(U(Value(1, 0)), "a") << "the typed text, not the line's";
    EXPECT_EQ(U(Shown(0)), "a");
    // Storing the typed text makes one undo snapshot.
    EXPECT_EQ(snapshots, 1);
    EXPECT_TRUE(doc->IsModified());

    // A clicked line gives its own text (the lines are now b, a, B).
    script.On(1540, [&](CDialog& d) {
        Select(d, CHistDlg::kList, 2);
        Notify(d, CHistDlg::kList, LBN_SELCHANGE);
        d.ClickButton(IDOK);
    });
    Command(ID_EDIT_HISTORY);
    EXPECT_EQ(U(Value(1, 0)), "B");
}

TEST_F(History, EmptyValuesAndAnEqualTextStoreNothing) {
    OpenFour();
    std::vector<std::string> lines{"x"};
    std::string text = "x";
    script.On(1540, [&](CDialog& d) {
        lines = Lines(d, CHistDlg::kList);
        CString t;
        d.GetDlgItemText(CHistDlg::kText, t);
        text = U(t);
        d.ClickButton(IDOK);
    });
    // Item 1 is empty on every card, so the list and the text box are empty and OK stores nothing.
    view->FocusItem(1);
    Command(ID_EDIT_HISTORY);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(text, "");
    EXPECT_EQ(U(Value(0, 1)), "");
    // The card's own value chosen again.
    script.On(1540, [](CDialog& d) {
        // Card 0 already holds b, so choosing it again must create no snapshot and leave the
        // document unmodified.
        d.SetDlgItemText(CHistDlg::kText, "b");
        d.ClickButton(IDOK);
    });
    view->FocusItem(0);
    Command(ID_EDIT_HISTORY);
    EXPECT_EQ(U(Value(0, 0)), "b");
    EXPECT_EQ(snapshots, 0);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(History, CheckBoxAndImageItemsStoreStraightIntoTheCard) {
    Open();
    struct Case {
        int item;
        const char* typed;
    };
    // A check box and an image item take the typed text into the card, one undo snapshot each.
    for (const Case& c : {Case{kDone, "0"}, Case{kPhoto, "photo2.png"}}) {
        const int before = snapshots;
        script.On(1540, [&](CDialog& d) {
            d.SetDlgItemText(CHistDlg::kText, CStringFromUtf8(c.typed));
            d.ClickButton(IDOK);
        });
        view->FocusItem(c.item);
        // The image control's focus is reported through its hasFocus flag, so it is set by hand
        // after FocusItem.
        if (auto* image = dynamic_cast<RecordingRich*>(view->m_pValues[c.item])) image->hasFocus = TRUE;
        Command(ID_EDIT_HISTORY);
        EXPECT_EQ(U(Value(0, c.item)), c.typed) << c.item;
        EXPECT_EQ(snapshots, before + 1) << c.item;
    }
    // The stored "0" must also show on the control as unchecked.
    EXPECT_EQ(dynamic_cast<CButton*>(view->m_pValues[kDone])->GetCheck(), 0);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(History, WithoutAFocusedValueOrOnAnHtmlItemAMessage) {
    Open();
    view->SetFocus();
    QApplication::processEvents();
    // If the view handed focus to a value, it is moved to a label so no value is focused.
    if (view->GetFocusedItem() >= 0) view->m_pLabels[0]->SetFocus();
    // Each message box is answered in advance so the command can return.
    host.Answer(IDOK);
    Command(ID_EDIT_HISTORY);
    view->FocusItem(kBody);
    dynamic_cast<RecordingRich*>(view->m_pValues[kBody])->hasFocus = TRUE;
    host.Answer(IDOK);
    Command(ID_EDIT_HISTORY);
    ASSERT_EQ(host.Questions().size(), 2u);
    EXPECT_EQ(U(host.Questions()[0].text), "項目を選択してください");
    EXPECT_EQ(U(host.Questions()[1].text), "HTML項目では使用できません");
}

}  // namespace
}  // namespace cardform

namespace listtest {
namespace {

class ListHistory : public ListFixture {};

TEST_F(ListHistory, TheCurrentColumnTakesTheChosenValue) {
    OpenText("a,b\r\nx,1\r\ny,2\r\n");
    DialogScript script;
    // Row 0, column 1 is the current cell, which the chosen value replaces.
    grid().MoveToCell(0, 1);
    script.On(1540, [](CDialog& d) {
        // From the first card: x, then y.
        static_cast<CComboBox*>(d.GetDlgItem(CHistDlg::kSort))->SetCurSel(2);
        Notify(d, CHistDlg::kSort, CBN_SELCHANGE);
        Select(d, CHistDlg::kList, 0);
        Notify(d, CHistDlg::kList, LBN_SELCHANGE);
        d.ClickButton(IDOK);
    });
    Command(ID_EDIT_HISTORY);
    EXPECT_EQ(Value(0, 1), "x");
    EXPECT_EQ(Cell(0, 1), "x");
    EXPECT_TRUE(doc->IsModified());

    // The same text again stores nothing.
    doc->SetModifiedFlag(FALSE);
    script.On(1540, [](CDialog& d) {
        d.SetDlgItemText(CHistDlg::kText, "x");
        d.ClickButton(IDOK);
    });
    Command(ID_EDIT_HISTORY);
    EXPECT_FALSE(doc->IsModified());
}

}  // namespace
}  // namespace listtest
