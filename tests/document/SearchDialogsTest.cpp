// The dialogs of searching: the fold word of the four boxes, what each dialog shows when it
// opens, the rules of its OK, the type combo and regular expressions, the value list of the
// filter condition, the histories, the input method of the text fields and date insertion.
#include <QApplication>
#include <QLineEdit>

#include "CheckListBox.h"
#include "DialogShots.h"
#include "DialogTestSupport.h"
#include "FindItemDlg.h"
#include "InputMethod.h"
#include "ProfileStore.h"
#include "ReplaceDlg.h"
#include "SearchDlg.h"
#include "SearchFixture.h"
#include "SelectDlg.h"

namespace {

using Texts = std::vector<std::string>;

// Each test runs its dialogs modally and drives them through steps queued with Then. Each step is
// taken, in order, by the next dialog that opens, and every queued step must be used before
// TearDown.
class SearchDialogs : public SearchFixture {
protected:
    void SetUp() override {
        SearchFixture::SetUp();
        // Three items and two cards; the second card's third item is empty.
        Fill(data, "名前,読み,メモ\n山田,ヤマダ,東京\n田中,タナカ,\n");
    }
    static CString Profile(const char* section, const char* key) {
        return GetProfileStore().GetProfileString(section, key, "?");
    }
    // Writes the keys Str00, Str01 and so on, one per text. Keys past the end of the given list
    // are not touched, so entries from an earlier call stay behind them.
    static void PutHistory(const char* section, const Texts& texts) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            CString key;
            key.Format("Str%02d", static_cast<int>(i));
            GetProfileStore().WriteProfileString(section, key, S(texts[i].c_str()));
        }
    }
    // A missing key reads as "-", so a history shorter than count shows where it ends.
    static Texts History(const char* section, int count) {
        Texts out;
        for (int i = 0; i < count; ++i) {
            CString key;
            key.Format("Str%02d", i);
            out.push_back(U(GetProfileStore().GetProfileString(section, key, "-")));
        }
        return out;
    }
    static std::string Title(CDialog& d) {
        CString title;
        d.GetWindowText(title);
        return U(title);
    }
    static std::vector<std::string> ListLines(CDialog& d, int id) {
        std::vector<std::string> out;
        for (int i = 0; i < List(d, id)->GetCount(); ++i) {
            CString s;
            List(d, id)->GetText(i, s);
            out.push_back(U(s));
        }
        return out;
    }
    static bool Enabled(CDialog& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled(); }
    // The indexes of the selected lines of item list 161. GetSel must be positive to count, so an
    // error return is not taken as selected.
    static std::vector<int> Selected(CDialog& d) {
        std::vector<int> out;
        for (int i = 0; i < List(d, 161)->GetCount(); ++i)
            if (List(d, 161)->GetSel(i) > 0) out.push_back(i);
        return out;
    }
    CQueltData data;
};

// Each box that is set clears one bit of 15. For example, i clears 0x02 (15 becomes 13), z clears
// 0x01 (14), h clears 0x04 (11) and y clears 0x08 (7). Setting i and z together gives 15 - 2 - 1 =
// 12.
TEST_F(SearchDialogs, TheFoldWordSetsABitForEachDifferenceNotDistinguished) {
    const struct {
        int i, z, h, y, word;
    } cases[] = {
        {0, 0, 0, 0, 15}, {1, 0, 0, 0, 13}, {0, 1, 0, 0, 14}, {0, 0, 1, 0, 11},
        {0, 0, 0, 1, 7},  {1, 1, 0, 0, 12}, {1, 1, 1, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSearchBaseDlg::FoldWord(c.i, c.z, c.h, c.y), c.word)
            << c.i << c.z << c.h << c.y;

    // The boxes the user ticks come out of the dialog.
    SearchDlg dlg;
    dlg.m_pData = &data;
    // Checking 181 and 184 clears 0x02 and 0x08 from 15, which leaves 0x01 | 0x04 = 5. This
    // matches the i and y cases in the table above.
    Then([](UINT, CDialog& d) {
        d.CheckDlgButton(181, 1);
        d.CheckDlgButton(184, 1);
        Type(d, 158, "山田");
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetFoldWord(), 0x01 | 0x04);
}

TEST_F(SearchDialogs, SearchOpensOnTheCaretItemWithTheLatestTextAndTakesTheCondition) {
    // The history has an empty second entry, so the test can check that the combo skips it.
    PutHistory("Search", {"前回", "", "その前"});
    SearchDlg dlg;
    dlg.m_pData = &data;
    dlg.m_nInitItem = 1;
    dlg.m_nType = 10;
    Then([](UINT id, CDialog& d) {
        EXPECT_EQ(id, 101u);
        EXPECT_EQ(ListLines(d, 161), (Texts{"名前", "読み", "メモ"}));
        // Only m_nInitItem is selected, and the caret sits on it as well.
        EXPECT_EQ(Selected(d), std::vector<int>{1});
        EXPECT_EQ(List(d, 161)->GetCaretIndex(), 1);
        EXPECT_EQ(Text(d, 158), "前回");
        EXPECT_EQ(ComboLines(d, 158), (Texts{"前回", "その前"})) << "empty entries are not listed";
        EXPECT_EQ(Combo(d, 118)->GetCurSel(), 10);
        // Type 10 leaves only 181 enabled; choosing type 0 below enables 182 to 184 again.
        EXPECT_TRUE(Enabled(d, 181));
        EXPECT_FALSE(Enabled(d, 182));
        EXPECT_FALSE(Enabled(d, 183));
        EXPECT_FALSE(Enabled(d, 184));
        // The dialog widget must be the active window before GetFocus can report which control
        // holds the focus.
        QApplication::setActiveWindow(d.GetWidget());
        CWnd* focus = CWnd::GetFocus();
        // The focus may be reported on the combo itself or on its edit child, and either one
        // counts.
        EXPECT_TRUE(focus && (focus->m_hWnd == Combo(d, 158)->m_hWnd ||
                              focus->m_hWnd == Combo(d, 158)->GetEditChild()->m_hWnd));
        Choose(d, 118, 0);
        EXPECT_TRUE(Enabled(d, 182) && Enabled(d, 183) && Enabled(d, 184));
        SaveDialogShot(d, "dialog-101");
        // The text's edit pastes through the Unicode clipboard: the wave dash arrives as ～.
        CWnd* edit = Combo(d, 158)->GetEditChild();
        edit->SetWindowText("");
        PutUnicode(u"\u301C1");
        // WM_PASTE answers 1 once the clipboard text has gone into the edit.
        EXPECT_EQ(edit->SendMessage(WM_PASTE), 1);
        EXPECT_EQ(Text(d, 158), "～1");
        Choose(d, 225, 2);
        // Blanks of one byte go, the full-width blank stays; nothing selected: the caret line.
        Type(d, 158, " \t　東京 ");
        SelectItems(d, {}, 2);
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(U(dlg.m_strText), "　東京");
    EXPECT_EQ(Items(dlg.m_Items), std::vector<UINT>{2});
    EXPECT_EQ(dlg.m_nType, 0);
    EXPECT_EQ(dlg.m_nMark, 2);
    // The new text goes on top, and the dropped empty entry does not come back.
    EXPECT_EQ(History("Search", 2), (Texts{"　東京", "前回"}));
}

TEST_F(SearchDialogs, FindInitAllSelectsEveryItemAndIsWrittenAtOnce) {
    // With FindInitAll set, every item starts selected, while the caret still goes to m_nInitItem.
    GetProfileStore().WriteProfileInt("System", "FindInitAll", 1);
    SearchDlg dlg;
    dlg.m_pData = &data;
    dlg.m_nInitItem = 2;
    Then([](UINT, CDialog& d) {
        EXPECT_EQ(Selected(d), (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(List(d, 161)->GetCaretIndex(), 2);
        d.CheckDlgButton(179, 0);
        // The BN_CLICKED message makes the dialog write FindInitAll to 0 while it is still open,
        // before any OK or Cancel.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(179, BN_CLICKED), 0);
        EXPECT_EQ(GetProfileStore().GetProfileInt("System", "FindInitAll", 9), 0);
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// An empty text is searched only as "equal", "not equal" or where the mark decides at once.
TEST_F(SearchDialogs, AnEmptyTextIsRefusedByTypeAndMarkMode) {
    // Four cases are refused, and each runs in both dialogs, so eight refusal messages are
    // expected at the end.
    const struct {
        int type, mark;
        bool accepted;
    } cases[] = {
        {0, 0, false}, {1, 0, true},  {9, 1, true},  {2, 1, false},
        {8, 2, false}, {0, 3, true},  {10, 4, true}, {10, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.mark));
        for (int which = 0; which < 2; ++which) {
            SearchDlg search;
            CSelectDlg select;
            // Both dialogs are built on every pass, but only the one chosen by which is shown. The
            // two dialogs keep their search text in different controls, 158 and 138.
            CSearchBaseDlg& dlg = which == 0 ? static_cast<CSearchBaseDlg&>(search) : select;
            dlg.m_pData = &data;
            const int textId = which == 0 ? 158 : 138;
            Then([&](UINT, CDialog& d) {
                Choose(d, 118, c.type);
                Choose(d, 225, c.mark);
                Type(d, textId, "");
                d.ClickButton(IDOK);
                // A refused OK leaves the dialog open, so the step closes it with Cancel.
                if (!c.accepted) d.ClickButton(IDCANCEL);
            });
            // This queues the answer to the refusal message before the dialog opens.
            if (!c.accepted) host.Answer(IDOK);
            EXPECT_EQ(dlg.DoModal(), c.accepted ? IDOK : IDCANCEL);
        }
    }
    const std::string refusal =
        "検索語がありません。データなしを検索する場合には、一致するまたは一致しないを選択してください。";
    EXPECT_EQ(Messages(), Texts(8, refusal));
}

TEST_F(SearchDialogs, RegularExpressionsSwitchTheBoxesAndAreRefusedWhenUnavailable) {
    for (int which = 0; which < 2; ++which) {
        SearchDlg search;
        CSelectDlg select;
        CSearchBaseDlg& dlg = which == 0 ? static_cast<CSearchBaseDlg&>(search) : select;
        dlg.m_pData = &data;
        Then([&](UINT, CDialog& d) {
            Choose(d, 118, 10);
            // Type 10 disables 182 to 184 and leaves 181 enabled.
            EXPECT_FALSE(Enabled(d, 182) || Enabled(d, 183) || Enabled(d, 184));
            EXPECT_TRUE(Enabled(d, 181));
            Choose(d, 118, 3);
            EXPECT_TRUE(Enabled(d, 182) && Enabled(d, 183) && Enabled(d, 184));
            // Without the regular-expression object the type goes back.
            data.m_regExpAvailable = 0;
            Choose(d, 118, 10);
            EXPECT_EQ(Combo(d, 118)->GetCurSel(), 3);
            EXPECT_TRUE(Enabled(d, 182));
            data.m_regExpAvailable = 1;
            d.ClickButton(IDCANCEL);
        });
        host.Answer(IDOK);
        dlg.DoModal();
    }
    // One message comes from each of the two dialogs.
    EXPECT_EQ(Messages(),
              Texts(2, "正規表現が使えません。InternetExplorer5.0以上をインストールしてください。"));
}

// A pattern that does not compile keeps each dialog open with the reason.
TEST_F(SearchDialogs, AnInvalidPatternKeepsEachDialogOpen) {
    SearchDlg search;
    CSelectDlg select;
    CReplaceDlg replace;
    for (CSearchBaseDlg* dlg : {static_cast<CSearchBaseDlg*>(&search),
                                static_cast<CSearchBaseDlg*>(&select),
                                static_cast<CSearchBaseDlg*>(&replace)}) {
        dlg->m_pData = &data;
        const int textId = dlg == &select ? 138 : 158;
        // In the replace dialog, the regular expression is turned on by box 179 rather than by the
        // type combo.
        Then([&, dlg, textId](UINT, CDialog& d) {
            if (dlg == &replace)
                d.CheckDlgButton(179, 1);
            else
                Choose(d, 118, 10);
            Type(d, textId, "(東京");
            d.ClickButton(IDOK);
            // The unbalanced parenthesis makes OK show the reason, and the dialog stays visible.
            // The balanced pattern typed next is then accepted.
            EXPECT_TRUE(d.GetWidget()->isVisible());
            Type(d, textId, "(東京)");
            d.ClickButton(IDOK);
        });
        host.Answer(IDOK);
        EXPECT_EQ(dlg->DoModal(), IDOK);
    }
    ASSERT_EQ(Messages().size(), 3u);
    // rfind(..., 0) == 0 is a starts-with test, so the reason that follows the fixed prefix may
    // vary.
    for (const std::string& m : Messages()) EXPECT_EQ(m.rfind("正規表現が正しくありません（", 0), 0u) << m;
    EXPECT_EQ(U(search.m_strText), "(東京)");
    EXPECT_EQ(U(select.m_select.SelectString), "(東京)");
    EXPECT_EQ(U(replace.m_strSearch), "(東京)");
}

// The value list of the filter condition, for every method, 199 and order, against lists
// worked out by hand. Card 3 ("d") is hidden; fold word 0 sorts by bytes ("B" before "a").
TEST_F(SearchDialogs, TheValueListFollowsMethodDistinctAndOrder) {
    CQueltData values;
    Fill(values, "k,v\n0,b\n1,B\n2,a\n3,d\n4,b\n5,c\n6,\n");
    // Card 3 is deselected and the display list is rebuilt, so the shown values skip "d".
    values.WritableAllCard(3)->SetSelected(0);
    values.RebuildDisplayList();
    values.m_foldFlags = 0;
    // Without the 199 box, every method lists the shown cards in display order, duplicates
    // included, and the order combo has no effect.
    const Texts shown{"b", "B", "a", "b", "c", ""};
    const struct {
        int method;
        int distinct;
        int order;
        Texts list;
    } cases[] = {
        {0, 0, 0, shown},
        {1, 0, 1, shown},
        {2, 0, 0, shown},
        {0, 1, 0, {"", "B", "a", "b", "c", "d"}},
        {0, 1, 1, {"d", "c", "b", "a", "B", ""}},
        {1, 1, 0, {"", "B", "a", "b", "c"}},
        {1, 1, 1, {"c", "b", "a", "B", ""}},
        {2, 1, 0, {"", "B", "a", "b", "c", "d"}},
        {2, 1, 1, {"d", "c", "b", "a", "B", ""}},
    };
    // This maps the method index to its radio button: 0 to 159, 1 to 163 and 2 to 160.
    const int radios[] = {159, 163, 160};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.method) + " " + std::to_string(c.distinct) + " " +
                     std::to_string(c.order));
        CSelectDlg dlg;
        dlg.m_pData = &values;
        dlg.m_nInitItem = 1;
        Then([&](UINT, CDialog& d) {
            EXPECT_TRUE(d.IsDlgButtonChecked(163)) << "filtered: narrowing first";
            d.CheckRadioButton(159, 163, radios[c.method]);
            Combo(d, 311)->SetCurSel(c.order);
            d.CheckDlgButton(199, c.distinct);
            // The list is filled when it drops down, so the test opens and closes the drop-down
            // before reading it.
            Combo(d, 138)->ShowDropDown(TRUE);
            Combo(d, 138)->ShowDropDown(FALSE);
            EXPECT_EQ(ComboLines(d, 138), c.list);
            d.ClickButton(IDCANCEL);
        });
        dlg.DoModal();
    }

    // The fold word orders the sorted list; 199 refills at once; SelectSet 0 fills nothing on
    // dropping down.
    CQueltData folded;
    Fill(folded, "v\nB\na\nc\n");
    // A fold word of 0 keeps byte order (B, a, c); 255 puts a before B.
    for (const int word : {0, 255}) {
        folded.m_foldFlags = word;
        CSelectDlg dlg;
        dlg.m_pData = &folded;
        Then([&](UINT, CDialog& d) {
            EXPECT_TRUE(d.IsDlgButtonChecked(159)) << "not filtered: all cards";
            d.CheckDlgButton(199, 1);
            // Sending BN_CLICKED for 199 fills the list at once, without any drop-down.
            d.SendMessage(WM_COMMAND, MAKEWPARAM(199, BN_CLICKED), 0);
            EXPECT_EQ(ComboLines(d, 138), word == 0 ? (Texts{"B", "a", "c"}) : (Texts{"a", "B", "c"}));
            d.ClickButton(IDCANCEL);
        });
        dlg.DoModal();
    }
    // With SelectSet at 0, dropping down leaves the list empty.
    GetProfileStore().WriteProfileInt("System", "SelectSet", 0);
    CSelectDlg dlg;
    dlg.m_pData = &folded;
    Then([](UINT, CDialog& d) {
        Combo(d, 138)->ShowDropDown(TRUE);
        Combo(d, 138)->ShowDropDown(FALSE);
        EXPECT_EQ(Combo(d, 138)->GetCount(), 0);
        d.ClickButton(IDCANCEL);
    });
    dlg.DoModal();
}

TEST_F(SearchDialogs, TheFilterConditionCarriesItsRecordInAndOut) {
    GetProfileStore().WriteProfileInt("System", "SelectNotSame", 0);
    GetProfileStore().WriteProfileInt("System", "SelectSort", 1);
    CSelectDlg dlg;
    dlg.m_pData = &data;
    dlg.m_nInitItem = 2;
    dlg.m_select.SearchMode = 10;
    dlg.m_select.ISearch = 1;
    dlg.m_select.HSearch = 1;
    dlg.m_strFirstText = S("東京");
    Then([](UINT id, CDialog& d) {
        EXPECT_EQ(id, 1537u);
        EXPECT_EQ(Title(d), "カードの絞り込み");
        // Button 3 is shown only when m_strCaption is given, as in the extraction test below.
        EXPECT_FALSE(d.GetDlgItem(3)->IsWindowVisible()) << "項目の選択 serves extraction only";
        EXPECT_EQ(Text(d, 138), "東京");
        EXPECT_EQ(Combo(d, 118)->GetCurSel(), 10);
        EXPECT_FALSE(Enabled(d, 182));
        EXPECT_TRUE(d.IsDlgButtonChecked(181) && d.IsDlgButtonChecked(183));
        EXPECT_FALSE(d.IsDlgButtonChecked(199));
        EXPECT_EQ(Combo(d, 311)->GetCurSel(), 1);
        EXPECT_EQ(Combo(d, 225)->GetCurSel(), 0);
        SaveDialogShot(d, "dialog-1537");
        Choose(d, 118, 2);
        Choose(d, 225, 4);
        d.CheckDlgButton(184, 1);
        d.CheckDlgButton(199, 1);
        // Radio 160 is method 2, so both m_nMethod and SelectMode become 2.
        d.CheckRadioButton(159, 163, 160);
        SelectItems(d, {0, 2}, 0);
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    const CQueltSelect& r = dlg.m_select;
    EXPECT_EQ(Items(r.Items), (std::vector<UINT>{0, 2}));
    EXPECT_EQ(U(r.SelectString), "東京");
    EXPECT_EQ(r.SearchMode, 2);
    EXPECT_EQ((std::vector<int>{r.ISearch, r.ZSearch, r.HSearch, r.YSearch}), (std::vector<int>{1, 0, 1, 1}));
    EXPECT_EQ(dlg.m_nMethod, 2);
    EXPECT_EQ(dlg.m_nMark, 4);
    EXPECT_EQ(r.SelectMode, 2);
    EXPECT_EQ(r.Mark, 4);
    CProfileStore& p = GetProfileStore();
    EXPECT_EQ(p.GetProfileInt("System", "SearchMode", 0), 2);
    EXPECT_EQ(p.GetProfileInt("System", "YSearch", 0), 1);
    // Checking 199 before OK writes SelectNotSame as 1. SelectSort stays 1 because the order combo
    // was not changed.
    EXPECT_EQ(p.GetProfileInt("System", "SelectNotSame", 0), 1);
    EXPECT_EQ(p.GetProfileInt("System", "SelectSort", 0), 1);
}

TEST_F(SearchDialogs, ExtractionShowsItsCaptionAndEditsTheKeepList) {
    CSelectDlg dlg;
    CUIntArray keep;
    keep.Add(0);
    dlg.m_pData = &data;
    dlg.m_strCaption = S("抽出");
    dlg.m_pKeep = &keep;
    // The inner step is queued before button 3 is clicked. The outer step has already been taken,
    // so the inner one goes to the item dialog 165 that button 3 opens.
    Then([this](UINT, CDialog& d) {
        EXPECT_EQ(Title(d), "抽出");
        EXPECT_TRUE(d.GetDlgItem(3)->IsWindowVisible());
        SaveDialogShot(d, "dialog-1537-extract");
        Then([](UINT id, CDialog& items) {
            EXPECT_EQ(id, 165u);
            auto* list = static_cast<CCheckListBox*>(items.GetDlgItem(161));
            EXPECT_EQ(list->GetCheck(0) + list->GetCheck(1) + list->GetCheck(2), 3) << "all kept";
            list->SetCheck(1, 0);
            items.ClickButton(IDOK);
        });
        d.ClickButton(3);
        Type(d, 138, "山");
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The check boxes come back as one flag per item: items 0 and 2 are kept, and item 1, which
    // was unchecked, is not.
    EXPECT_EQ(Items(keep), (std::vector<UINT>{1, 0, 1}));
}

TEST_F(SearchDialogs, HistoriesMoveATextToTheTopAndKeepTwenty) {
    Texts twenty;
    for (int i = 0; i < 20; ++i) twenty.push_back("t" + std::to_string(i));
    // Both histories start full, with t0 as the newest entry.
    PutHistory("Search", twenty);
    PutHistory("Replace", twenty);
    CReplaceDlg dlg;
    dlg.m_pData = &data;
    Then([](UINT, CDialog& d) {
        // The search text starts empty, while the replacement text starts with the newest Replace
        // entry.
        EXPECT_EQ(Text(d, 158), "") << "no first text: emptied";
        EXPECT_EQ(Text(d, 159), "t0");
        EXPECT_EQ(ComboLines(d, 158).size(), 20u);
        Type(d, 158, "t5");
        Type(d, 159, "new");
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    Texts moved = twenty;
    moved.erase(moved.begin() + 5);
    moved.insert(moved.begin(), "t5");
    Texts added = twenty;
    added.pop_back();
    added.insert(added.begin(), "new");
    // t5 is already in the list, so it moves to the top and the list stays at twenty; the
    // twenty-first key reads "-". In Replace, the new text pushes t19 out.
    EXPECT_EQ(History("Search", 21), [&] {
        Texts l = moved;
        l.push_back("-");
        return l;
    }());
    EXPECT_EQ(History("Replace", 20), added);

    // The find-in-item dialog keeps the twenty stored values as they are, empty ones too.
    PutHistory("Search", {"a", "", "b"});
    CFindItemDlg find;
    find.m_pData = &data;
    Then([](UINT id, CDialog& d) {
        EXPECT_EQ(id, 235u);
        EXPECT_EQ(ComboLines(d, 158).size(), 20u);
        EXPECT_EQ(Text(d, 158), "a");
        SaveDialogShot(d, "dialog-235");
        Type(d, 158, "");
        // The empty text shows one message, which host.Answer below closes. The dialog stays open
        // for the next try.
        d.ClickButton(IDOK);  // refused
        Type(d, 158, "b");
        d.ClickButton(IDOK);
    });
    host.Answer(IDOK);
    ASSERT_EQ(find.DoModal(), IDOK);
    EXPECT_EQ(U(find.m_strText), "b");
    Texts expected{"b", "a", ""};
    // "b" moves up from position 2, so the empty entry stays in the list and the total stays at
    // twenty.
    for (int i = 3; i < 20; ++i) expected.push_back(moved[static_cast<std::size_t>(i)]);
    EXPECT_EQ(History("Search", 20), expected);
}

TEST_F(SearchDialogs, ReplaceStartsWithTheFirstTextAndFocusesTheReplacement) {
    // ReplaceRegExp at 1 opens the dialog with 179 checked. Clearing 179 writes 0 back to the
    // profile on OK.
    GetProfileStore().WriteProfileInt("System", "ReplaceRegExp", 1);
    CReplaceDlg dlg;
    dlg.m_pData = &data;
    dlg.m_nInitItem = 2;
    // With m_bFirstSearch set, m_strSearch fills 158 and the focus goes to the replacement field
    // 159 instead.
    dlg.m_bFirstSearch = TRUE;
    dlg.m_strSearch = S("東京");
    Then([](UINT id, CDialog& d) {
        EXPECT_EQ(id, 1539u);
        EXPECT_EQ(Text(d, 158), "東京");
        EXPECT_TRUE(d.IsDlgButtonChecked(179));
        EXPECT_FALSE(d.IsDlgButtonChecked(359));
        EXPECT_EQ(Selected(d), std::vector<int>{2});
        QApplication::setActiveWindow(d.GetWidget());
        CWnd* focus = CWnd::GetFocus();
        EXPECT_TRUE(focus && (focus->m_hWnd == Combo(d, 159)->m_hWnd ||
                              focus->m_hWnd == Combo(d, 159)->GetEditChild()->m_hWnd));
        SaveDialogShot(d, "dialog-1539");
        d.CheckDlgButton(179, 0);
        d.CheckDlgButton(359, 1);
        // This is a backslash followed by n, and it comes back unchanged in m_strReplace.
        Type(d, 159, "\\n");
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nRegExp, 0);
    EXPECT_EQ(dlg.m_nSelectedOnly, 1);
    EXPECT_EQ(U(dlg.m_strReplace), "\\n") << "the dialog gives the text as typed";
    EXPECT_EQ(Items(dlg.m_Items), std::vector<UINT>{2});
    EXPECT_EQ(GetProfileStore().GetProfileInt("System", "ReplaceRegExp", 9), 0);
}

// The input method of a text field: by the item's own setting when it has one, else by
// DefaultIme; closed again when the field loses the focus.
TEST_F(SearchDialogs, TheInputMethodFollowsTheItemAndDefaultIme) {
    const struct {
        int own, ime, defaultIme;
        bool open;
    } cases[] = {
        {0, 0, 0, false}, {0, 0, 1, true},  {0, 2, 1, true},  {1, 0, 0, false},
        {1, 0, 1, true},  {1, 1, 0, true},  {1, 2, 1, false}, {1, 2, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.own) + std::to_string(c.ime) + std::to_string(c.defaultIme));
        GetProfileStore().WriteProfileInt("System", "DefaultIme", c.defaultIme);
        CItemProperty& prop = data.m_header.GetItemProperty(1);
        prop.m_isProperty = c.own;
        prop.m_ime = c.ime;
        // The static check is given defaultIme directly. The dialog reads the same value from the
        // profile written above.
        EXPECT_EQ(CSearchBaseDlg::InputMethodOpens(&data, 1, c.defaultIme), c.open);
        CFindItemDlg dlg;
        dlg.m_pData = &data;
        dlg.m_nItem = 1;
        Then([&](UINT, CDialog& d) {
            QApplication::setActiveWindow(d.GetWidget());
            CComboBox* text = Combo(d, 158);
            d.GetDlgItem(181)->SetFocus();
            // The opposite status is set before the focus arrives, so the dialog itself has to put
            // the expected status in place.
            ImmSetOpenStatus(ImmGetContext(text->m_hWnd), !c.open);
            text->SetFocus();
            EXPECT_EQ(ImmGetOpenStatus(ImmGetContext(text->m_hWnd)) != 0, c.open);
            d.GetDlgItem(181)->SetFocus();
            // Moving the focus away closes the input method in every case.
            EXPECT_FALSE(ImmGetOpenStatus(ImmGetContext(text->m_hWnd)));
            d.ClickButton(IDCANCEL);
        });
        dlg.DoModal();
    }
}

TEST_F(SearchDialogs, DateInsertionPutsTheDateDialogsTextIntoTheField) {
    for (int which = 0; which < 3; ++which) {
        SearchDlg search;
        CSelectDlg select;
        CFindItemDlg find;
        CSearchBaseDlg* dlg = which == 0 ? static_cast<CSearchBaseDlg*>(&search)
                              : which == 1 ? static_cast<CSearchBaseDlg*>(&select)
                                           : static_cast<CSearchBaseDlg*>(&find);
        dlg->m_pData = &data;
        // The select dialog keeps its text in 138; the search and find dialogs use 158.
        const int textId = which == 1 ? 138 : 158;
        Then([textId, this](UINT, CDialog& d) {
            Type(d, textId, "前の語");
            // This step is queued for dialog 177, which button 252 opens.
            Then([](UINT id, CDialog& date) {
                EXPECT_EQ(id, 177u);
                date.SetDlgItemText(264, S("2019年5月1日"));
                date.ClickButton(IDOK);
            });
            d.ClickButton(252);
            // The date dialog's text replaces the word typed earlier; it is not added to it.
            EXPECT_EQ(Text(d, textId), "2019年5月1日");
            d.ClickButton(IDCANCEL);
        });
        dlg->DoModal();
    }
}

}  // namespace
