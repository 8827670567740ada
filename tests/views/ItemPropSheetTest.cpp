// The item property sheet from the card form and the list: every setting in and out of the
// pages, the pages' and buttons' enabling, stepping through the items, Apply and Cancel, the
// millimetre fields, and its dialogs (choices, choices from another file, linked items).
#include <functional>
#include <map>

#include "../shell/Screenshot.h"
#include "CardFormFixture.h"
#include "Codec932.h"
#include "ComboBox.h"
#include "CommandIds.h"
#include "FileDialog.h"
#include "FolderDialog.h"
#include "CalcEditDlg.h"
#include "InputDlg.h"
#include "InputMethod.h"
#include "QueltDocHost.h"
#include "ItemListFixture.h"
#include "ItemPropSheet.h"
#include "ListBox.h"
#include "ListFixture.h"
#include "OptionDlg.h"
#include "RefFileDlg.h"
#include "SelectByFileDlg.h"
#include "TextSupport.h"

namespace {

// Dialogs by template id (the sheet and the file dialog are 0); the pages need no answer.
class SheetScript {
public:
    // Installs one global dialog observer for the test and looks each shown dialog up by its
    // template id. An unhandled id from 1542 to 1558 is let through untouched. Any other unhandled
    // id fails the test and is cancelled, so its modal loop still returns.
    SheetScript() {
        platform_testing::SetDialogObserver([this](UINT id, CDialog& d) {
            const auto h = handlers.find(id);
            if (h == handlers.end()) {
                if (id < 1542 || id > 1558) {
                    ADD_FAILURE() << "unexpected dialog " << id;
                    d.ClickButton(IDCANCEL);
                }
                return;
            }
            // A handler may put another in its place while it runs.
            const auto action = h->second;
            action(d);
        });
    }
    // The observer is global and its lambda captures this, so it is cleared when the fixture goes
    // away. Otherwise a later dialog would call into a destroyed script.
    ~SheetScript() { platform_testing::SetDialogObserver(nullptr); }
    // Replaces any earlier handler for the id. A handler stays until it is replaced, so the sheet,
    // the file dialog and the folder dialog, which all show as 0, share one slot. Tests therefore
    // re-register 0 from inside a running sheet before opening one of those dialogs.
    void On(UINT id, std::function<void(CDialog&)> action) { handlers[id] = std::move(action); }

private:
    std::map<UINT, std::function<void(CDialog&)>> handlers;
};

// Setting a combo box selection from code sends no notification, so CBN_SELCHANGE is sent by hand.
// The page then reacts as it would to a user's choice, for example by enabling controls or asking
// a question.
void SelectChoice(CDialog& page, int id, int index) {
    static_cast<CComboBox*>(page.GetDlgItem(id))->SetCurSel(index);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), 0);
}

// IsWindowEnabled returns a BOOL, so it is compared with FALSE to get a plain bool for EXPECT_EQ.
bool Enabled(CWnd& page, int id) { return page.GetDlgItem(id)->IsWindowEnabled() != FALSE; }

// atoi gives 0 for empty or non-numeric text, so a result of 0 cannot tell an empty field from one
// holding "0".
int FieldValue(CWnd& page, int id) {
    CString text;
    page.GetDlgItemText(id, text);
    return std::atoi(text);
}

}  // namespace

namespace cardform {
namespace {

class ItemSheet : public CardForm {
protected:
    // Returns a reference into the open document's header. Writes made before RunSheet are what
    // the sheet loads, and reads made afterwards show what Next, Apply or OK stored.
    CItemProperty& Prop(int item) { return Data().m_header.GetItemProperty(item); }
    // ID_ITEM_PROPERTIES on the focused item; the script gets the sheet.
    void RunSheet(int item, std::function<void(CItemPropSheet&)> script) {
        view->FocusItem(item);
        QApplication::processEvents();
        dialogs.On(0, [&](CDialog& d) { script(static_cast<CItemPropSheet&>(d)); });
        view->SendMessage(WM_COMMAND, ID_ITEM_PROPERTIES, 0);
        QApplication::processEvents();
    }
    // Built with each test's fixture, so every ItemSheet test has its own observer installed for
    // its whole run.
    SheetScript dialogs;
};

// A sheet without windows, on the item: what loading puts into the pages and applying takes.
struct Field {
    // Only used in failure messages to say which setting went wrong.
    const char* name;
    // Writes an int into the item property before loading.
    std::function<void(CItemProperty&, int)> set;
    // Reads the stored setting back after ApplyToItem.
    std::function<int(const CItemProperty&)> get;
    // Gives the page variable by reference, so the test can both check what LoadItem put there and
    // overwrite it for ApplyToItem.
    std::function<int&(CItemPropSheet&)> member;
};

// Exercises LoadItem and ApplyToItem on a sheet that is never shown, so no dialog reaches the
// observer. Each mapped setting is loaded as 1 and applied back as 2.
TEST_F(ItemSheet, LoadAndApplyMapEverySettingInBothModes) {
    Open();
    // Settings that both the card sheet and the list sheet carry.
    const std::vector<Field> common = {
        {"Ime", [](auto& p, int v) { p.m_ime = v; }, [](auto& p) { return p.m_ime; },
         [](auto& s) -> int& { return s.m_editPage.m_nIme; }},
        {"Type", [](auto& p, int v) { p.m_type = v; }, [](auto& p) { return p.m_type; },
         [](auto& s) -> int& { return s.m_typePage.m_nType; }},
        {"PreviewItem", [](auto& p, int v) { p.m_previewItem = v; }, [](auto& p) { return p.m_previewItem; },
         [](auto& s) -> int& { return s.m_typePage.m_nPreviewItem; }},
        {"MultiLine", [](auto& p, int v) { p.m_multiLine = v; }, [](auto& p) { return p.m_multiLine; },
         [](auto& s) -> int& { return s.m_editPage.m_nMultiLine; }},
        {"Grouping", [](auto& p, int v) { p.SetDigitGrouping(v); }, [](auto& p) { return p.HasDigitGrouping(); },
         [](auto& s) -> int& { return s.m_editPage.m_nGrouping; }},
        {"EnterMode", [](auto& p, int v) { p.m_enterMode = v; }, [](auto& p) { return p.m_enterMode; },
         [](auto& s) -> int& { return s.m_editPage.m_nEnterMode; }},
    };
    // Settings only the card sheet's position and colour pages carry. The four colours are read
    // through the page's colour members as ints.
    const std::vector<Field> cardOnly = {
        {"Align", [](auto& p, int v) { p.m_align = v; }, [](auto& p) { return p.m_align; },
         [](auto& s) -> int& { return s.m_positionPage.m_nAlign; }},
        {"IsView", [](auto& p, int v) { p.m_isView = v; }, [](auto& p) { return p.m_isView; },
         [](auto& s) -> int& { return s.m_positionPage.m_nShown; }},
        {"LabelViewMode", [](auto& p, int v) { p.m_labelViewMode = v; }, [](auto& p) { return p.m_labelViewMode; },
         [](auto& s) -> int& { return s.m_positionPage.m_nLabelMode; }},
        {"LineCount", [](auto& p, int v) { p.m_valueLines = v; }, [](auto& p) { return p.m_valueLines; },
         [](auto& s) -> int& { return s.m_positionPage.m_nLineCount; }},
        {"IsFont", [](auto& p, int v) { p.m_isFont = v; }, [](auto& p) { return p.m_isFont; },
         [](auto& s) -> int& { return s.m_colorPage.m_nValueFont; }},
        {"IsItemFont", [](auto& p, int v) { p.m_isItemFont = v; }, [](auto& p) { return p.m_isItemFont; },
         [](auto& s) -> int& { return s.m_colorPage.m_nLabelFont; }},
        {"TextColor", [](auto& p, int v) { p.m_textColor = v; }, [](auto& p) { return int(p.m_textColor); },
         [](auto& s) -> int& { return reinterpret_cast<int&>(s.m_colorPage.m_valueText); }},
        {"BackColor", [](auto& p, int v) { p.m_backColor = v; }, [](auto& p) { return int(p.m_backColor); },
         [](auto& s) -> int& { return reinterpret_cast<int&>(s.m_colorPage.m_valueBack); }},
        {"ItemTextColor", [](auto& p, int v) { p.m_itemTextColor = v; }, [](auto& p) { return int(p.m_itemTextColor); },
         [](auto& s) -> int& { return reinterpret_cast<int&>(s.m_colorPage.m_labelText); }},
        {"ItemBackColor", [](auto& p, int v) { p.m_itemBackColor = v; }, [](auto& p) { return int(p.m_itemBackColor); },
         [](auto& s) -> int& { return reinterpret_cast<int&>(s.m_colorPage.m_labelBack); }},
    };
    // Settings only the list page carries. Align appears here and in cardOnly, reaching a
    // different page member in each mode.
    const std::vector<Field> listOnly = {
        {"IsListWidth", [](auto& p, int v) { p.m_isListWidth = v; }, [](auto& p) { return p.m_isListWidth; },
         [](auto& s) -> int& { return s.m_listPage.m_nOwnWidth; }},
        {"ListWidth", [](auto& p, int v) { p.m_listWidth = v; }, [](auto& p) { return p.m_listWidth; },
         [](auto& s) -> int& { return s.m_listPage.m_nWidth; }},
        {"Align", [](auto& p, int v) { p.m_align = v; }, [](auto& p) { return p.m_align; },
         [](auto& s) -> int& { return s.m_listPage.m_nAlign; }},
    };
    // Mode 0 builds the card sheet with the form view; mode 1 builds the list sheet with no form
    // view.
    for (int mode = 0; mode < 2; ++mode) {
        std::vector<Field> fields = common;
        for (const Field& f : mode ? listOnly : cardOnly) fields.push_back(f);
        // The value 1 differs from the 2 written back later, so a setting that is loaded but not
        // applied, or the reverse, shows up.
        for (const Field& f : fields) f.set(Prop(kName), 1);
        Prop(kName).m_isListWidth = 1;  // the stored width counts only with it
        // The label rect (1,2,11,22) loads as left 1, top 2, width 10 and height 20, which the
        // expected array below checks.
        Prop(kName).m_labelRect = CRect(1, 2, 11, 22);
        Prop(kName).m_rect = CRect(3, 4, 33, 44);
        Prop(kName).m_calcString = "a";
        Prop(kName).m_defaultStr = "b";
        Prop(kName).m_previewDir = "c";
        Prop(kName).m_checkText = "d";
        // The first mode's apply left two options in the item, so they are cleared to get exactly
        // one loaded option in each mode.
        Prop(kName).m_optionArray.RemoveAll();
        Prop(kName).m_optionArray.Add("e");
        // No DoModal here: the pages hold only member values, so LoadItem and ApplyToItem are
        // called directly.
        CItemPropSheet sheet(S("項目のプロパティ"));
        sheet.AddPages(mode);
        sheet.m_pData = &Data();
        sheet.m_pFormView = mode ? nullptr : view;
        sheet.m_nItem = kName;
        sheet.LoadItem();
        // Each field is checked for the loaded 1 and then set to 2, so the apply step below has a
        // changed value to store.
        for (const Field& f : fields) {
            EXPECT_EQ(f.member(sheet), 1) << "load " << f.name << " mode " << mode;
            f.member(sheet) = 2;
        }
        EXPECT_EQ(U(sheet.m_editPage.m_strFormula), "a");
        EXPECT_EQ(U(sheet.m_editPage.m_strDefault), "b");
        EXPECT_EQ(U(sheet.m_typePage.m_strPreviewDir), "c");
        EXPECT_EQ(U(sheet.m_typePage.m_strCheckText), "d");
        ASSERT_EQ(sheet.m_typePage.m_options.GetSize(), 1);
        if (!mode) {
            // The item's rects are non-empty, so the page loads with its own position set.
            EXPECT_EQ(sheet.m_positionPage.m_nOwnPosition, 1);
            const int expected[8] = {1, 2, 10, 20, 3, 4, 30, 40};
            EXPECT_TRUE(std::equal(expected, expected + 8, sheet.m_positionPage.m_fields));
            // Moves every position field by 100. For the label, left becomes 101 and width 110, so
            // the applied right edge is 101+110=211; with top 102 and height 120 the bottom is
            // 222.
            for (int& v : sheet.m_positionPage.m_fields) v += 100;
        }
        sheet.m_editPage.m_strFormula = "A";
        sheet.m_editPage.m_strDefault = "B";
        sheet.m_typePage.m_strPreviewDir = "C";
        sheet.m_typePage.m_strCheckText = "D";
        // Adds a second option after the loaded one, so the applied item must hold 2.
        sheet.m_typePage.m_options.Add("E");
        // Font faces are set in both modes but checked only for the card sheet, which has the
        // colour page.
        sheet.m_colorPage.m_valueFont.faceName = "F";
        sheet.m_colorPage.m_labelFont.faceName = "G";
        sheet.ApplyToItem();
        for (const Field& f : fields) {
            // Digit grouping is one bit; the others take the page's value.
            EXPECT_EQ(f.get(Prop(kName)), std::string(f.name) == "Grouping" ? 1 : 2) << "apply " << f.name;
        }
        EXPECT_EQ(U(Prop(kName).m_calcString), "A");
        EXPECT_EQ(U(Prop(kName).m_defaultStr), "B");
        EXPECT_EQ(U(Prop(kName).m_previewDir), "C");
        EXPECT_EQ(U(Prop(kName).m_checkText), "D");
        // The one loaded option plus the added "E".
        EXPECT_EQ(Prop(kName).m_optionArray.GetSize(), 2);
        if (!mode) {
            // Left, top, width and height of 101, 102, 110 and 120 give this rect; the value rect
            // works the same way from 3, 4, 30 and 40.
            EXPECT_EQ(Prop(kName).m_labelRect, CRect(101, 102, 211, 222));
            EXPECT_EQ(Prop(kName).m_rect, CRect(103, 104, 233, 244));
            EXPECT_EQ(U(Prop(kName).m_font.faceName), "F");
            EXPECT_EQ(U(Prop(kName).m_itemFont.faceName), "G");
        }
    }
}

// An item with empty rects is placed by the form. The sheet shows the form's computed rects, and
// OK without the own-position box leaves the stored rects empty.
TEST_F(ItemSheet, AnItemWithoutPositionShowsItsControlsAndStaysAutomatic) {
    Open();
    // The form's own layout for the item, taken before the sheet opens, is what the position
    // fields must show.
    const CRect label = view->GetLabelRectInForm(kName);
    const CRect value = view->GetValueRectInForm(kName);
    RunSheet(kName, [&](CItemPropSheet& sheet) {
        EXPECT_EQ(sheet.m_nItem, kName);
        CString title;
        sheet.GetWindowText(title);
        EXPECT_EQ(U(title), "名前 のプロパティ");
        CPositionPage& page = sheet.m_positionPage;
        // Fields 201, 205 and 208 show the label's left edge, the label's height and the value's
        // width from the form.
        EXPECT_EQ(FieldValue(page, 201), label.left);
        EXPECT_EQ(FieldValue(page, 205), label.Height());
        EXPECT_EQ(FieldValue(page, 208), value.Width());
        EXPECT_FALSE(page.IsDlgButtonChecked(211));
        sheet.ClickButton(IDOK);
    });
    // OK with 211 unchecked stores no rects, but the document is still marked modified.
    EXPECT_TRUE(Prop(kName).m_labelRect.IsRectEmpty());
    EXPECT_TRUE(Prop(kName).m_rect.IsRectEmpty());
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(ItemSheet, ThePositionPageEnablesByOwnPositionAndByThePrinterFactors) {
    Open();
    // The four print scale values of the document; only X and Y2 vary across the cases.
    const struct {
        double scaleX, pixelsY;
        bool mm;
    } factors[] = {{-1.0, 11.0, false}, {0.0, 11.0, false}, {4.0, 0.0, false}, {4.0, 11.0, true}};
    for (const auto& f : factors) {
        doc->m_dPrintScaleX = f.scaleX;
        doc->m_dPrintScaleY = 4.0;
        doc->m_dPrintScaleX2 = 11.0;
        doc->m_dPrintScaleY2 = f.pixelsY;
        RunSheet(kName, [&](CItemPropSheet& sheet) {
            CPositionPage& page = sheet.m_positionPage;
            EXPECT_EQ(Enabled(page, 179), f.mm) << f.scaleX << " " << f.pixelsY;
            // Toggles 211 off and then on. BN_CLICKED is sent by hand because CheckDlgButton sends
            // no notification.
            for (int own = 0; own < 2; ++own) {
                page.CheckDlgButton(211, own);
                page.SendMessage(WM_COMMAND, MAKEWPARAM(211, BN_CLICKED), 0);
                // The eight rectangle fields follow 211, and 407 does the opposite.
                for (int id : {201, 202, 204, 205, 206, 207, 208, 209}) EXPECT_EQ(Enabled(page, id), own == 1) << id;
                EXPECT_EQ(Enabled(page, 407), own == 0);
            }
            // Each case cancels, so the next case opens a fresh sheet that reads the new factors.
            sheet.ClickButton(IDCANCEL);
        });
    }
}

TEST_F(ItemSheet, MillimetresAreStoredAsPixelsAndSteppingKeepsTheFieldsInMillimetres) {
    Open();
    doc->m_dPrintScaleX = doc->m_dPrintScaleY = 4.0;
    doc->m_dPrintScaleX2 = doc->m_dPrintScaleY2 = 11.0;
    RunSheet(kProductName, [&](CItemPropSheet& sheet) {
        CPositionPage& page = sheet.m_positionPage;
        // The own position must be on first so that the rectangle fields are enabled and their
        // values are stored.
        page.CheckDlgButton(211, 1);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(211, BN_CLICKED), 0);
        page.CheckDlgButton(179, 1);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(179, BN_CLICKED), 0);
        page.SetDlgItemText(201, "10");
        // 10 mm × 11 ÷ 4 = 27.5, rounded half up.
        sheet.ClickButton(CItemPropSheet::kNextItem);
        EXPECT_EQ(Prop(kProductName).m_labelRect.left, 28);
        // Item 6 arrives in millimetres, as the box says: its label left in pixels × 4 ÷ 11.
        sheet.ClickButton(CItemPropSheet::kLastItem);
        sheet.ClickButton(CItemPropSheet::kPrevItem);
        sheet.ClickButton(CItemPropSheet::kPrevItem);
        ASSERT_EQ(sheet.m_nItem, kAmount);
        EXPECT_EQ(FieldValue(page, 201), 153);  // 420 × 4 ÷ 11 = 152.7
        EXPECT_TRUE(page.IsDlgButtonChecked(179));
        sheet.ClickButton(IDOK);
    });
    // Back in pixels: 153 × 11 ÷ 4 = 420.75, not 420 read as millimetres.
    EXPECT_EQ(Prop(kAmount).m_labelRect.left, 421);
    // 2000000000 × 11 ÷ 4 = 5.5e9 does not fit in an int, so ScaleValue clamps to INT_MAX. The
    // negative case clamps to INT_MIN.
    EXPECT_EQ(CPositionPage::ScaleValue(2000000000, 11.0, 4.0), INT_MAX);
    EXPECT_EQ(CPositionPage::ScaleValue(-2000000000, 11.0, 4.0), INT_MIN);
}

TEST_F(ItemSheet, TheButtonsFollowTheItemAndOnlyAChangeMakesTheItemOwnSettings) {
    Open();
    // The settings file made every item its own; these two are not.
    Prop(kName).m_isProperty = 0;
    Prop(kMemo).m_isProperty = 0;
    RunSheet(kName, [&](CItemPropSheet& sheet) {
        // Button 0 means no click, so the first row checks the buttons as the sheet opens on item
        // 0. Next on the last item and Prev on the first leave the item where it is.
        const int last = kItemCount - 1;
        const struct {
            int button, item;
            bool next, prev, first, lastOn;
        } steps[] = {{0, 0, true, false, false, true},
                     {CItemPropSheet::kNextItem, 1, true, true, true, true},
                     {CItemPropSheet::kLastItem, last, false, true, true, false},
                     {CItemPropSheet::kNextItem, last, false, true, true, false},
                     {CItemPropSheet::kLastItem, last, false, true, true, false},
                     {CItemPropSheet::kFirstItem, 0, true, false, false, true},
                     {CItemPropSheet::kPrevItem, 0, true, false, false, true}};
        for (const auto& s : steps) {
            if (s.button) sheet.ClickButton(s.button);
            EXPECT_EQ(sheet.m_nItem, s.item) << s.button;
            EXPECT_EQ(Enabled(sheet, CItemPropSheet::kNextItem), s.next) << s.button;
            EXPECT_EQ(Enabled(sheet, CItemPropSheet::kPrevItem), s.prev) << s.button;
            EXPECT_EQ(Enabled(sheet, CItemPropSheet::kFirstItem), s.first) << s.button;
            EXPECT_EQ(Enabled(sheet, CItemPropSheet::kLastItem), s.lastOn) << s.button;
        }
        // The buttons stand at the right of the tabs, in their order, the gap before 503 wider.
        CRect r[4];
        // The four stepping buttons have consecutive ids starting at kNextItem. Each one's top is
        // below the previous one's.
        for (int i = 0; i < 4; ++i) {
            sheet.GetDlgItem(CItemPropSheet::kNextItem + i)->GetWindowRect(&r[i]);
            if (i) {
                EXPECT_GT(r[i].top, r[i - 1].top);
            }
        }
        EXPECT_GT(r[2].top - r[1].top, r[1].top - r[0].top);
        // No change: IsProperty stays as it was, though every page was made and shown.
        for (int page : {1, 2, 3, 0}) sheet.SetActivePage(page);
        EXPECT_FALSE(Enabled(sheet, ID_APPLY_NOW));
        // Steps from kName to kMemo; applying kName unchanged leaves its m_isProperty at 0.
        sheet.ClickButton(CItemPropSheet::kNextItem);
        EXPECT_EQ(Prop(kName).m_isProperty, 0);
        // A changed IME mode makes it the item's own.
        sheet.SetActivePage(&sheet.m_editPage);
        // Index 2 of combo 210 becomes the item's m_ime, as the check below shows.
        SelectChoice(sheet.m_editPage, 210, 2);
        sheet.ClickButton(CItemPropSheet::kNextItem);
        EXPECT_EQ(Prop(kMemo).m_isProperty, 1);
        EXPECT_EQ(Prop(kMemo).m_ime, 2);
        // A field that holds no number keeps the sheet on its item.
        sheet.SetActivePage(&sheet.m_positionPage);
        // With 211 off, 407 is the enabled field, so it is the one validated when stepping.
        sheet.m_positionPage.SetDlgItemText(407, "abc");
        const size_t asked = host.Questions().size();
        // Answers the message in advance; exactly one question is counted, and m_nItem stays on
        // kChoice.
        host.Answer(IDOK);
        sheet.ClickButton(CItemPropSheet::kNextItem);
        EXPECT_EQ(sheet.m_nItem, kChoice);
        EXPECT_EQ(host.Questions().size(), asked + 1);
        // Puts a number back so the page is valid again. Leaving on the type page stores its
        // index, 1, for the next opening.
        sheet.m_positionPage.SetDlgItemText(407, "0");
        sheet.SetActivePage(&sheet.m_typePage);
        sheet.ClickButton(IDCANCEL);
    });
    // Cancel undoes what Next had already stored on kMemo, so its IME returns to 0.
    EXPECT_EQ(Prop(kMemo).m_ime, 0);
    // The last page comes back next time.
    EXPECT_EQ(GetProfileStore().GetProfileInt("System", "ItemPropSheet", 0), 1u);
    RunSheet(kName, [&](CItemPropSheet& sheet) {
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        sheet.ClickButton(IDCANCEL);
    });
}

TEST_F(ItemSheet, CancelAfterThreeItemsAndAfterApplyPutsEverythingBack) {
    Open();
    // All four items start without their own settings, so Cancel must restore m_isProperty as well
    // as the values.
    for (int item : {kName, kMemo, kChoice, kPhoto}) Prop(item).m_isProperty = 0;
    // The first option, or an empty string if the item has none, used to check that Cancel leaves
    // the options as they were.
    const CString before = Prop(kChoice).m_optionArray.GetSize() ? Prop(kChoice).m_optionArray[0] : CString();
    RunSheet(kName, [&](CItemPropSheet& sheet) {
        sheet.SetActivePage(&sheet.m_editPage);
        // Sets IME index 1 on kName, kMemo and kChoice in turn; each Next stores it, leaving the
        // sheet on kPhoto.
        for (int i = 0; i < 3; ++i) {
            SelectChoice(sheet.m_editPage, 210, 1);
            sheet.ClickButton(CItemPropSheet::kNextItem);
        }
        SelectChoice(sheet.m_editPage, 214, 2);
        // Apply stores kPhoto's 214 choice while the sheet stays open; kChoice still holds the IME
        // that Next stored.
        sheet.ClickButton(ID_APPLY_NOW);
        EXPECT_EQ(Prop(kPhoto).m_multiLine, 2);
        EXPECT_EQ(Prop(kChoice).m_ime, 1);
        sheet.ClickButton(IDCANCEL);
    });
    // Cancel restores the state at opening, not the state at the last Apply. Every item goes back
    // and the document is not modified.
    for (int item : {kName, kMemo, kChoice, kPhoto}) {
        EXPECT_EQ(Prop(item).m_ime, 0) << item;
        EXPECT_EQ(Prop(item).m_isProperty, 0) << item;
    }
    EXPECT_EQ(Prop(kPhoto).m_multiLine, 0);
    EXPECT_EQ(Prop(kChoice).m_optionArray[0], before);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ItemSheet, StoredValuesOutsideTheListsComeOutOfOkUnchanged) {
    Open();
    // Values that no combo box entry stands for, set before opening.
    Prop(kName).m_type = 9;
    Prop(kName).m_ime = 7;
    Prop(kName).m_multiLine = -3;
    Prop(kName).m_enterMode = 5;
    Prop(kName).m_align = 4;
    Prop(kName).m_labelViewMode = 8;
    RunSheet(kName, [&](CItemPropSheet& sheet) {
        // Combo 212 has no entry for the stored align, so it shows no selection.
        EXPECT_EQ(static_cast<CComboBox*>(sheet.m_positionPage.GetDlgItem(212))->GetCurSel(), -1);
        // Opens the type and edit pages so they are created and their values are exchanged on OK.
        // This exercises whether OK would overwrite the out-of-range values.
        for (CPropertyPage* page : {static_cast<CPropertyPage*>(&sheet.m_typePage),
                                    static_cast<CPropertyPage*>(&sheet.m_editPage)})
            sheet.SetActivePage(page);
        EXPECT_EQ(static_cast<CComboBox*>(sheet.m_typePage.GetDlgItem(304))->GetCurSel(), -1);
        sheet.ClickButton(IDOK);
    });
    EXPECT_EQ(Prop(kName).m_type, 9);
    EXPECT_EQ(Prop(kName).m_ime, 7);
    EXPECT_EQ(Prop(kName).m_multiLine, -3);
    EXPECT_EQ(Prop(kName).m_enterMode, 5);
    EXPECT_EQ(Prop(kName).m_align, 4);
    EXPECT_EQ(Prop(kName).m_labelViewMode, 8);
}

TEST_F(ItemSheet, TheTypePageEnablesWhatEachTypeNeeds) {
    Open();
    RunSheet(kName, [&](CItemPropSheet& sheet) {
        sheet.SetActivePage(&sheet.m_typePage);
        CTypePage& page = sheet.m_typePage;
        // The controls checked on every type, with the ones each type index enables listed in on
        // by index.
        const std::vector<int> ids = {213, 215, 216, 305, 148, 383, 319, 373};
        // Types 0 and 5 enable none. Type 1 enables the choice buttons, 2 the three image
        // controls, 3 the linked-item button 319 and 4 only 373.
        const std::vector<std::vector<int>> on = {{}, {213, 215, 216}, {305, 148, 383}, {319}, {373}, {}};
        for (int type = 0; type < 6; ++type) {
            // Selecting type 4 asks one question, which is answered in advance; no other type
            // asks, as the count after the loop shows.
            if (type == 4) host.Answer(IDOK);
            SelectChoice(page, 304, type);
            for (int id : ids) {
                const bool expected = std::find(on[type].begin(), on[type].end(), id) != on[type].end();
                EXPECT_EQ(Enabled(page, id), expected) << "type " << type << " control " << id;
            }
        }
        ASSERT_EQ(host.Questions().size(), 1u);
        EXPECT_EQ(U(host.Questions()[0].text),
                  "注意：チェックボックスにするとこの項目の既存のデータが全て１か０に置き換わります。ご注意下さい");
        sheet.ClickButton(IDCANCEL);
    });
}

// The chooser of the image folder starts where the pictures are read from: a relative folder
// is in the card file's folder, wherever the program runs.
TEST_F(ItemSheet, TheImageFolderChooserStartsWhereThePicturesAreRead) {
    Open();
    const struct {
        const char* given;
        std::string start;
    } cases[] = {
        {"pics", dir + "/pics"},
        {"..\\pics", dir.substr(0, dir.rfind('/')) + "/pics"},
        {"/srv/pics", "/srv/pics"},
    };
    int asked = 0;
    RunSheet(kName, [&](CItemPropSheet& sheet) {
        sheet.SetActivePage(&sheet.m_typePage);
        // The preview type enables 148 and 383, the folder field and its chooser button.
        SelectChoice(sheet.m_typePage, 304, CItemProperty::kTypePreview);
        for (const auto& c : cases) {
            sheet.m_typePage.SetDlgItemText(148, c.given);
            CString start;
            // The folder dialog also shows as 0, so this replaces the sheet's handler, which has
            // already run. Cancel leaves the field as typed.
            dialogs.On(0, [&](CDialog& d) {
                ++asked;
                start = static_cast<CFolderDialog&>(d).GetStartFolder();
                d.ClickButton(IDCANCEL);
            });
            sheet.m_typePage.ClickButton(383);
            EXPECT_EQ(U(start), c.start) << c.given;
        }
        sheet.ClickButton(IDCANCEL);
    });
    // The chooser opened once per case.
    EXPECT_EQ(asked, 3);
}

TEST_F(ItemSheet, ScreenshotsOfTheCardPages) {
    Open();
    RunSheet(kAmount, [&](CItemPropSheet& sheet) {
        const char* names[] = {"item-sheet-card-position", "item-sheet-card-type", "item-sheet-card-edit",
                               "item-sheet-card-colour"};
        for (int i = 0; i < 4; ++i) {
            // Processes events after switching so the page is laid out and painted before it is
            // captured.
            sheet.SetActivePage(i);
            QApplication::processEvents();
            EXPECT_TRUE(SaveScreenshot(sheet.GetWidget(), names[i]));
        }
        sheet.ClickButton(IDCANCEL);
    });
}

// The help topics of the pages, through the program's help.
class TopicHost : public IQueltDocHost {
public:
    // Records each topic instead of showing help, so the order of calls can be compared.
    void ShowHelpTopic(HelpTopic topic) override { topics.push_back(static_cast<UINT>(topic)); }
    std::vector<UINT> topics;
};

TEST_F(ItemSheet, ApplyRebuildsTheFormAndTheRectangleFieldsPreferLatinInput) {
    Open();
    TopicHost help;
    // SetQueltDocHost returns the host it replaces, which is put back once the sheet is closed.
    IQueltDocHost* previous = SetQueltDocHost(&help);
    const CRect before = view->GetLabelRectInForm(kName);
    RunSheet(kName, [&](CItemPropSheet& sheet) {
        CPositionPage& page = sheet.m_positionPage;
        page.CheckDlgButton(211, 1);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(211, BN_CLICKED), 0);
        page.GetDlgItem(201)->SetFocus();
        QApplication::processEvents();
        // The focused rectangle field must have the input method closed. ImmReleaseContext pairs
        // with ImmGetContext.
        HIMC imc = ImmGetContext(page.GetDlgItem(201)->m_hWnd);
        EXPECT_FALSE(ImmGetOpenStatus(imc));
        ImmReleaseContext(page.GetDlgItem(201)->m_hWnd, imc);
        // Typing in the field enables Apply; Apply then rebuilds the form to the new left edge
        // while the sheet stays open.
        page.SetDlgItemText(201, "300");
        EXPECT_TRUE(Enabled(sheet, ID_APPLY_NOW));
        sheet.ClickButton(ID_APPLY_NOW);
        QApplication::processEvents();
        // The form was rebuilt on 406 while the sheet stays open.
        EXPECT_EQ(view->GetLabelRectInForm(kName).left, 300);
        // Help on each of the four card pages, in page order, gives topics 143, 196, 144 and 145.
        for (int i = 0; i < 4; ++i) {
            sheet.SetActivePage(i);
            sheet.ClickButton(IDHELP);
        }
        sheet.ClickButton(IDCANCEL);
    });
    SetQueltDocHost(previous);
    EXPECT_EQ(help.topics, (std::vector<UINT>{143, 196, 144, 145}));
    // Cancel after Apply restores both the form's layout and the item's empty rect.
    EXPECT_EQ(view->GetLabelRectInForm(kName), before);
    EXPECT_TRUE(Prop(kName).m_labelRect.IsRectEmpty());
}

TEST_F(ItemSheet, TheChoiceButtonsAndTheFormulaQuestion) {
    Open();
    RunSheet(kChoice, [&](CItemPropSheet& sheet) {
        sheet.SetActivePage(&sheet.m_typePage);
        CTypePage& type = sheet.m_typePage;
        // 216 copies the stored choices to the chosen item at once.
        dialogs.On(121, [](CDialog& d) {
            static_cast<CListBox*>(d.GetDlgItem(110))->SetCurSel(kName);
            d.ClickButton(IDOK);
        });
        host.Answer(IDOK);
        type.ClickButton(216);
        EXPECT_EQ(Prop(kName).m_type, CItemProperty::kTypeChoice);
        ASSERT_EQ(Prop(kName).m_optionArray.GetSize(), 3);
        // 213 edits a copy and takes it back on OK.
        dialogs.On(125, [](CDialog& d) {
            static_cast<COptionDlg&>(d).m_options.Add("D");
            d.ClickButton(IDOK);
        });
        type.ClickButton(213);
        EXPECT_EQ(type.m_options.GetSize(), 4);
        // The edit page: a first formula asks; Cancel keeps none.
        sheet.SetActivePage(&sheet.m_editPage);
        CEditPage& edit = sheet.m_editPage;
        // Button 218 stays disabled until the item has a formula.
        EXPECT_FALSE(Enabled(edit, 218));
        dialogs.On(164, [](CDialog& d) {
            d.SetDlgItemText(CCalcEditDlg::kFormulaEdit, "1+1");
            d.ClickButton(IDOK);
        });
        // The formula dialog returns "1+1", but with the question cancelled the page keeps no
        // formula. With OK it takes it and enables 218.
        host.Answer(IDCANCEL);
        edit.ClickButton(244);
        EXPECT_TRUE(edit.m_strFormula.IsEmpty());
        host.Answer(IDOK);
        edit.ClickButton(244);
        EXPECT_EQ(U(edit.m_strFormula), "1+1");
        EXPECT_TRUE(Enabled(edit, 218));
        // The colour page: the value font dropped after Yes.
        sheet.SetActivePage(&sheet.m_colorPage);
        // Set directly instead of through its control; 408 with the question answered Yes clears
        // it.
        sheet.m_colorPage.m_nValueFont = 1;
        host.Answer(IDYES);
        sheet.m_colorPage.ClickButton(408);
        EXPECT_EQ(sheet.m_colorPage.m_nValueFont, 0);
        sheet.ClickButton(IDOK);
    });
    // OK stores the page's four choices and the formula on kChoice.
    EXPECT_EQ(Prop(kChoice).m_optionArray.GetSize(), 4);
    EXPECT_EQ(U(Prop(kChoice).m_calcString), "1+1");
    // Choices that name a file are released before they are edited.
    RunSheet(kProduct, [&](CItemPropSheet& sheet) {
        sheet.SetActivePage(&sheet.m_typePage);
        // kProduct's choices refer to a file, so 213 shows this message instead of the option
        // dialog.
        host.Answer(IDOK);
        sheet.m_typePage.ClickButton(213);
        EXPECT_EQ(U(host.Questions().back().text),
                  "ファイル参照指定されています。ファイル参照を解除後、選択肢を指定してください");
        sheet.ClickButton(IDCANCEL);
    });
}

// A choice item taking its choices from another file, and a linked item on it, set up through
// the sheet: the form and the list show the linked values, and the settings survive a save.
TEST_F(ItemSheet, AChoiceFromAnotherFileAndALinkedItemSetUpThroughTheSheet) {
    Open();
    const std::string products = dir + "/products.csv";
    // Card 0 holds P1 in the product item: its name in products.csv is りんご.
    RunSheet(kName, [&](CItemPropSheet& sheet) {
        // Last from kName reaches kSecret, the item made into a file choice.
        sheet.ClickButton(CItemPropSheet::kLastItem);
        ASSERT_EQ(sheet.m_nItem, kSecret);
        sheet.SetActivePage(&sheet.m_typePage);
        // Type 1 enables 215, which opens dialog 186.
        SelectChoice(sheet.m_typePage, 304, 1);
        dialogs.On(186, [&](CDialog& d) {
            auto& dlg = static_cast<CSelectByFileDlg&>(d);
            EXPECT_TRUE(dlg.m_strPath.IsEmpty());
            // Button 154 opens the file dialog, shown as 0, so its handler is registered inside
            // 186's handler before the click.
            dialogs.On(0, [&](CDialog& f) {
                static_cast<CFileDialog&>(f).SetFileNameText(CString(products.c_str()));
                f.ClickButton(IDOK);
            });
            d.ClickButton(154);
            // Two rows are listed; combo 277 picks the column, and index 1 lists the second
            // column's values.
            EXPECT_EQ(dlg.m_preview.GetCount(), 2);
            EXPECT_EQ(U(dlg.m_preview.RowText(0)), "P1");
            SelectChoice(d, 277, 1);
            EXPECT_EQ(U(dlg.m_preview.RowText(1)), "みかん");
            SelectChoice(d, 277, 0);
            host.Answer(IDOK);
            // 340 asks, answered in advance, and then shows the path relative to the card file.
            d.ClickButton(340);
            CString shown;
            d.GetDlgItemText(276, shown);
            EXPECT_EQ(U(shown), "products.csv");
            EXPECT_TRUE(SaveScreenshot(d.GetWidget(), "choices-from-file-186"));
            d.ClickButton(IDOK);
        });
        sheet.m_typePage.ClickButton(215);
        // The file choice is kept as three option entries, with the column name last.
        ASSERT_EQ(sheet.m_typePage.m_options.GetSize(), 3);
        EXPECT_EQ(U(sheet.m_typePage.m_options[2]), "code");
        sheet.ClickButton(CItemPropSheet::kFirstItem);
        ASSERT_EQ(sheet.m_nItem, kName);
        sheet.SetActivePage(&sheet.m_typePage);
        dialogs.On(206, [&](CDialog& d) {
            auto& dlg = static_cast<CRefFileDlg&>(d);
            // Two file-reference choice items now; the item's own RefOptionItem (0) is none.
            EXPECT_EQ(dlg.m_choiceItems, (std::vector<int>{kProduct, kSecret}));
            // Combo 279 index 1 picks kSecret, and column index 1 shows the first row's second
            // column.
            SelectChoice(d, 279, 1);
            SelectChoice(d, 277, 1);
            EXPECT_EQ(U(dlg.m_preview.RowText(0)), "りんご");
            EXPECT_TRUE(SaveScreenshot(d.GetWidget(), "linked-item-206"));
            d.ClickButton(IDOK);
        });
        SelectChoice(sheet.m_typePage, 304, 3);
        sheet.m_typePage.ClickButton(319);
        // The dialog's OK sets the reference item at once, before the sheet's OK.
        EXPECT_EQ(Prop(kName).m_refOptionItem, kSecret);
        sheet.ClickButton(IDOK);
    });
    EXPECT_EQ(Prop(kName).m_type, CItemProperty::kTypeLinked);
    EXPECT_EQ(U(Prop(kName).m_refItem), "name");
    EXPECT_TRUE(Prop(kSecret).IsFileReferenceChoice());
    // The secret item of card 0 holds 秘密1: no product of that code, so the linked value is
    // empty; with P1 typed it is りんご.
    Type(kSecret, "P1");
    view->SaveEditControl();
    ShowCard(0);
    EXPECT_EQ(U(Shown(kName)), "りんご");
    EXPECT_EQ(U(Data().GetItemValue(0, kName, FALSE, FALSE)), "りんご");
    const CString path = doc->GetPathName();
    // Saves, closes and reopens the same file. The type, reference item, column and the relative
    // path must all come back.
    ASSERT_TRUE(doc->OnSaveDocument(path));
    CloseView();
    Open(std::string(path));
    EXPECT_EQ(Prop(kName).m_type, CItemProperty::kTypeLinked);
    EXPECT_EQ(Prop(kName).m_refOptionItem, kSecret);
    EXPECT_EQ(U(Prop(kName).m_refItem), "name");
    ASSERT_TRUE(Prop(kSecret).IsFileReferenceChoice());
    EXPECT_EQ(U(Prop(kSecret).GetReferenceFilePath()), "products.csv");
    EXPECT_EQ(U(Shown(kName)), "りんご");
}

}  // namespace
}  // namespace cardform

namespace listtest {
namespace {

class ListItemSheet : public ListFixture {
protected:
    SheetScript dialogs;
};

TEST_F(ListItemSheet, HidingTheColumnStoresWidthZeroAndTheListHidesIt) {
    Open();
    // Puts the current cell on item 1's column, so the command opens the sheet on item 1 in list
    // mode.
    grid().MoveToCell(1, 0);
    dialogs.On(0, [&](CDialog& d) {
        auto& sheet = static_cast<CItemPropSheet&>(d);
        EXPECT_EQ(sheet.m_nListMode, 1);
        EXPECT_EQ(sheet.GetPageCount(), 3);
        EXPECT_EQ(sheet.m_nItem, 1);
        // Without a width of its own the page shows the column's width in the list.
        EXPECT_EQ(FieldValue(sheet.m_listPage, 204), view->GetGridColumnWidth(1));
        const char* names[] = {"item-sheet-list-list", "item-sheet-list-type", "item-sheet-list-edit"};
        // Visits the pages in reverse, so page 0 is active at OK and its index 0 is stored in the
        // profile.
        for (int i = 2; i >= 0; --i) {
            sheet.SetActivePage(i);
            QApplication::processEvents();
            EXPECT_TRUE(SaveScreenshot(sheet.GetWidget(), names[i]));
        }
        // 326 hides the column: after OK the item has its own width, and that width is 0.
        sheet.m_listPage.ClickButton(326);
        d.ClickButton(IDOK);
    });
    Command(ID_ITEM_PROPERTIES);
    EXPECT_EQ(data().m_header.GetItemProperty(1).m_isListWidth, 1);
    EXPECT_EQ(data().m_header.GetItemProperty(1).m_listWidth, 0);
    EXPECT_EQ(view->GetGridColumnWidth(1), 0);
    EXPECT_TRUE(doc->IsModified());
    // The default of 9 is chosen so that a stored 0 can be told from no entry.
    EXPECT_EQ(GetProfileStore().GetProfileInt("System", "ItemPropSheetList", 9), 0u);
}

}  // namespace
}  // namespace listtest

namespace cardform {
namespace {

// The choice dialog over cards whose item holds x, y, x and an empty value.
class ChoiceDialog : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        // Item 0 holds x, y, x and an empty value on the four cards; item 1 holds 1 to 4.
        ASSERT_TRUE(data.LoadFromText(S("a,b\nx,1\ny,2\nx,3\n,4\n"), FALSE));
    }
    // Runs the dialog on the choices; the script gets it; the choices after OK.
    std::vector<std::string> Run(std::vector<const char*> choices, std::function<void(COptionDlg&)> script) {
        COptionDlg dlg;
        for (const char* c : choices) dlg.m_options.Add(c);
        dlg.m_pData = &data;
        dlg.m_nItem = 0;
        dialogs.On(125, [&](CDialog& d) {
            script(dlg);
            d.ClickButton(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        std::vector<std::string> out;
        for (int i = 0; i < dlg.m_options.GetSize(); ++i) out.push_back(U(dlg.m_options[i]));
        return out;
    }
    // List box 109 holds the choices.
    int Selected(COptionDlg& d) { return static_cast<CListBox*>(d.GetDlgItem(109))->GetCurSel(); }
    CQueltData data;
    SheetScript dialogs;
};

TEST_F(ChoiceDialog, ExistingValuesAreAddedOnceInTheirFirstOrder) {
    host.Answer(IDOK);
    // 339 appends the item's values not yet listed, in first-seen order: x is already there, y is
    // new, the second x is skipped and the empty value is new.
    EXPECT_EQ(Run({"x", "z"}, [](COptionDlg& d) { d.ClickButton(339); }),
              (std::vector<std::string>{"x", "z", "y", ""}));
    host.Answer(IDOK);
    // 340 replaces the list with the item's values, so z, which no card holds, is dropped.
    EXPECT_EQ(Run({"x", "z"}, [](COptionDlg& d) { d.ClickButton(340); }), (std::vector<std::string>{"x", "y", ""}));
    // Cancelled questions change nothing.
    host.Answer(IDCANCEL);
    EXPECT_EQ(Run({"z"}, [](COptionDlg& d) { d.ClickButton(340); }), (std::vector<std::string>{"z"}));
}

TEST_F(ChoiceDialog, MovingAndDeletingAtTheEnds) {
    EXPECT_EQ(Run({"a", "b", "c"},
                  [&](COptionDlg& d) {
                      EXPECT_EQ(Selected(d), 0);
                      // 133 moves up and 134 moves down; neither moves a line past the end of the
                      // list.
                      d.ClickButton(133);  // the first stays first
                      EXPECT_EQ(Selected(d), 0);
                      static_cast<CListBox*>(d.GetDlgItem(109))->SetCurSel(2);
                      d.ClickButton(134);  // the last stays last
                      EXPECT_EQ(Selected(d), 2);
                      d.ClickButton(133);
                      EXPECT_EQ(Selected(d), 1);
                      static_cast<CListBox*>(d.GetDlgItem(109))->SetCurSel(2);
                      host.Answer(IDOK);
                      // 132 deletes after the answered question. Deleting the last line selects
                      // the new last line.
                      d.ClickButton(132);
                      EXPECT_EQ(Selected(d), 1);  // the new last line
                      EXPECT_TRUE(SaveScreenshot(d.GetWidget(), "choices-125"));
                  }),
              (std::vector<std::string>{"a", "c"}));
    // Added through the input dialog.
    EXPECT_EQ(Run({"a"},
                  [&](COptionDlg& d) {
                      dialogs.On(102, [](CDialog& input) {
                          input.SetDlgItemText(104, S("新"));
                          input.ClickButton(IDOK);
                      });
                      // 130 opens input dialog 102; the text from field 104 is appended and
                      // selected.
                      d.ClickButton(130);
                      EXPECT_EQ(Selected(d), 1);
                  }),
              (std::vector<std::string>{"a", "新"}));
}

TEST_F(ChoiceDialog, TheReferenceDialogWithoutAFileAndItsRelativePaths) {
    // No reference: empty lists, no message; released, OK gives no path.
    CSelectByFileDlg empty;
    // With no path, both lists are empty, no message is shown, and OK leaves the path empty.
    dialogs.On(186, [&](CDialog& d) {
        EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(277))->GetCount(), 0);
        EXPECT_EQ(static_cast<CListBox*>(d.GetDlgItem(278))->GetCount(), 0);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(empty.DoModal(), IDOK);
    EXPECT_TRUE(empty.m_strPath.IsEmpty());

    Put(dir + "/refs.csv", "code,name\r\nP1,A\r\n");
    const struct {
        std::string base;
        const char* relative;
    } cases[] = {{dir + "/cards.csv", "refs.csv"}, {dir + "/sub/cards.csv", "..\\refs.csv"}};
    for (const auto& c : cases) {
        CSelectByFileDlg dlg;
        dlg.m_strPath = CString((dir + "/refs.csv").c_str());
        dlg.m_strItemName = "name";
        dlg.m_strBaseFile = CString(c.base.c_str());
        dialogs.On(186, [&](CDialog& d) {
            // The stored column "name" is preselected as index 1, after "code".
            EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(277))->GetCurSel(), 1);
            EXPECT_EQ(U(dlg.m_preview.RowText(0)), "A");
            host.Answer(IDOK);
            d.ClickButton(340);
            d.ClickButton(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(U(dlg.m_strPath), c.relative);
        EXPECT_EQ(U(dlg.m_strItemName), "name");
    }
    // An unsaved card file has no folder: the path stays as it is.
    CSelectByFileDlg unsaved;
    unsaved.m_strPath = CString((dir + "/refs.csv").c_str());
    dialogs.On(186, [&](CDialog& d) {
        d.ClickButton(340);
        ASSERT_FALSE(host.Questions().empty());
        EXPECT_EQ(U(host.Questions().back().text), "カードファイルを保存してから相対パスにしてください");
        // A missing file: said, and nothing listed.
        d.ClickButton(IDOK);
    });
    host.Answer(IDOK);
    EXPECT_EQ(unsaved.DoModal(), IDOK);
    EXPECT_EQ(U(unsaved.m_strPath), dir + "/refs.csv");

    CSelectByFileDlg missing;
    // The file does not exist: the column combo stays empty and a message is shown.
    missing.m_strPath = CString((dir + "/gone.csv").c_str());
    dialogs.On(186, [&](CDialog& d) {
        EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(277))->GetCount(), 0);
        d.ClickButton(IDCANCEL);
    });
    host.Answer(IDOK);
    missing.DoModal();
    EXPECT_NE(U(host.Questions().back().text).find("読み込めません"), std::string::npos);
}

TEST_F(ChoiceDialog, TheLinkedItemDialogStartsOnAReferenceChoice) {
    Put(dir + "/refs.csv", "code,name\r\nP1,A\r\n");
    ASSERT_TRUE(data.LoadFromText(S("a,b,c\nP1,1,\n"), FALSE));
    CItemProperty& ref = data.m_header.GetItemProperty(1);
    ref.m_type = CItemProperty::kTypeChoice;
    // Makes item 1 a file choice with three entries, the column name last, as the sheet stores it.
    ref.m_optionArray.Add("\x01");
    ref.m_optionArray.Add(CString((dir + "/refs.csv").c_str()));
    ref.m_optionArray.Add("code");
    CRefFileDlg dlg;
    dlg.m_pHeader = &data.m_header;
    // m_nChoiceItem starts on item 0, which has no file reference.
    dlg.m_nChoiceItem = 0;  // no longer a reference choice
    dlg.m_strItemName = "gone";
    dialogs.On(206, [&](CDialog& d) {
        // The dialog starts on the first file-reference choice, the only one. Its two columns are
        // listed, and none is selected because "gone" is not a column.
        EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(279))->GetCurSel(), 0);
        EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(277))->GetCount(), 2);
        EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(277))->GetCurSel(), -1);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // OK takes item 1 and leaves the unmatched column name as it was.
    EXPECT_EQ(dlg.m_nChoiceItem, 1);
    EXPECT_EQ(U(dlg.m_strItemName), "gone");
    // Without any reference choice: the message, and no result.
    ref.m_optionArray.RemoveAll();
    CRefFileDlg none;
    none.m_pHeader = &data.m_header;
    // The empty handler keeps 206 from failing the test as unexpected. The dialog shows the
    // message and returns IDCANCEL by itself.
    dialogs.On(206, [](CDialog&) {});
    host.Answer(IDOK);
    EXPECT_EQ(none.DoModal(), IDCANCEL);
}

}  // namespace
}  // namespace cardform

namespace itemlist {
namespace {

// Without a focused value the sheet opens on the item the pane shows.
class PaneItemSheet : public ItemListFixture {
protected:
    SheetScript dialogs;
};

TEST_F(PaneItemSheet, WithoutAFocusedValueTheSheetTakesThePanesItem) {
    OpenText("名前,番号,メモ\na,1,x\nb,2,y\n", {}, FormKind::kReal);
    // A selection set from code sends no notification, so CBN_SELCHANGE is sent with the combo's
    // window as lParam, like a real one.
    Combo().SetCurSel(2);
    pane->SendMessage(WM_COMMAND, MAKEWPARAM(CItemListView::kComboId, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(Combo().m_hWnd));
    // With focus on the pane no value is focused, so the sheet must take the pane's item.
    pane->SetFocus();
    QApplication::processEvents();
    int item = -1;
    dialogs.On(0, [&](CDialog& d) {
        item = static_cast<CItemPropSheet&>(d).m_nItem;
        d.ClickButton(IDCANCEL);
    });
    // The command goes to the form, whose sheet must open on item 2, the one the pane shows.
    realForm->SendMessage(WM_COMMAND, ID_ITEM_PROPERTIES, 0);
    EXPECT_EQ(item, 2);
}

}  // namespace
}  // namespace itemlist
