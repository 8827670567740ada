// The card form's insertions, item lengths, fonts, find within an item and the commands on the
// focused value, on the fixture file with every item kind.
#include <QApplication>
#include <filesystem>

#include <QClipboard>
#include <QFileDialog>
#include <QImage>

#include "CardFormFixture.h"
#include "Clipboard.h"
#include "CommandIds.h"
#include "FileDialog.h"
#include "CmdUI.h"
#include "ComboBox.h"
#include "Codec932.h"
#include "DateOptions.h"
#include "FontDialog.h"
#include "InputDlg.h"
#include "Process.h"
#include "ProfileStore.h"
#include "StandardIds.h"
#include "TextSupport.h"
#include "VirtualKeys.h"

namespace cardform {
namespace {

// Commands are sent as WM_COMMAND to the view, and events are processed afterwards so that focus
// changes and rebuilds settle before the checks.
class CardFormInsert : public CardForm {
protected:
    void Command(UINT id) {
        view->SendMessage(WM_COMMAND, id, 0);
        QApplication::processEvents();
    }
    // The check mark an update handler gives the command.
    bool Checked(UINT id) {
        // Probe overrides only SetCheck, so DoUpdate runs the view's update handler for the id and
        // records any check mark it sets. A handler that never calls SetCheck reads as unchecked.
        struct Probe : CCmdUI {
            int check = 0;
            void SetCheck(int n) override { check = n; }
        } probe;
        probe.m_nID = id;
        probe.DoUpdate(view, FALSE);
        return probe.check != 0;
    }
    CEdit* FocusEdit(int item) {
        // The item is focused through the view. The returned edit can be null for an item with no
        // edit control.
        view->FocusItem(item);
        QApplication::processEvents();
        return view->GetEditControl(item);
    }
};

TEST_F(CardFormInsert, ALineBreakInAOneLineValueSplitsItAtTheCaret) {
    // The caret is counted in characters, and the stored value has CR LF inserted at that caret.
    const struct {
        const char* value;
        int caret;
        const char* stored;
    } cases[] = {
        {"abcdef", 3, "abc\r\ndef"},
        {"あいう", 1, "あ\r\nいう"},  // characters, not bytes
    };
    Open();
    for (const auto& c : cases) {
        // Snapshots build up across cases, so each case is measured from its own starting count.
        const int before = snapshots;
        CEdit* edit = FocusEdit(kName);
        ASSERT_NE(edit->GetStyle() & ES_AUTOHSCROLL, 0u) << "one line";
        edit->SetWindowText(S(c.value));
        edit->SetSel(c.caret, c.caret);
        Command(ID_EDIT_INSERT_LINE_BREAK);
        EXPECT_EQ(U(Value(0, kName)), c.stored);
        EXPECT_EQ(snapshots, before + 1) << "one snapshot, the typed text in it";
        // The edit is fetched again because the line break rebuilds it as multi-line. The caret
        // ends after the two inserted characters, so caret 3 in "abcdef" ends at 5.
        CEdit* rebuilt = view->GetEditControl(kName);
        EXPECT_EQ(rebuilt->GetStyle() & ES_AUTOHSCROLL, 0u) << "rebuilt with several lines";
        int start = -1, end = -1;
        rebuilt->GetSel(start, end);
        EXPECT_EQ(start, c.caret + 2);
        EXPECT_EQ(view->GetFocusedItem(), kName);
        EXPECT_TRUE(doc->IsModified());
        // Back to one line for the next case.
        Data().WritableCardAt(0)->SetValue(kName, "x");
        view->RebuildControls();
    }
}

TEST_F(CardFormInsert, ALineBreakInAChoiceListIsRefused) {
    Open();
    FocusEdit(kChoice);
    // The command is disabled on a choice list but still runs when sent as a message. The refusal
    // takes the scripted OK and no snapshot is taken, while the memo enables the command.
    EXPECT_FALSE(IsCommandEnabled(view, ID_EDIT_INSERT_LINE_BREAK));
    host.Answer(IDOK);
    Command(ID_EDIT_INSERT_LINE_BREAK);
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(U(host.Questions()[0].text), "選択項目に改行挿入は出来ません");
    EXPECT_EQ(snapshots, 0);
    FocusEdit(kMemo);
    EXPECT_TRUE(IsCommandEnabled(view, ID_EDIT_INSERT_LINE_BREAK));
}

TEST_F(CardFormInsert, TabAndTheDateGoInWithOneSnapshotEach) {
    Open();
    CEdit* memo = FocusEdit(kMemo);
    // With the caret at 0, the tab goes before the memo's first line.
    memo->SetSel(0, 0);
    Command(ID_EDIT_INSERT_TAB);
    EXPECT_EQ(U(Value(0, kMemo)), "\t一行目\r\n二行目\r\n三行目");
    EXPECT_EQ(snapshots, 1);

    // The current settings, Hour and Minute 0: the date alone, into a choice list's edit.
    GetProfileStore().WriteProfileInt("DateOpt", "Hour", 0);
    GetProfileStore().WriteProfileInt("DateOpt", "Minute", 0);
    // The choice value is emptied so that the inserted date becomes the whole value.
    Data().WritableCardAt(0)->SetValue(kChoice, "");
    ShowCard(0);
    FocusEdit(kChoice);
    Command(ID_EDIT_INSERT_NOW);
    // The expected text is formatted with CDateOptions loaded from the profile values just
    // written.
    CDateOptions options;
    options.Load();
    EXPECT_EQ(Value(0, kChoice), options.FormatDate(COleDateTime::GetCurrentTime()));
    // Each insertion takes its own snapshot, so the tab and the date give two.
    EXPECT_EQ(snapshots, 2);
}

TEST_F(CardFormInsert, FindWithinTheFocusedItemFoldsAndStaysInIt) {
    Open();
    // The name holds a double-byte character followed by "ABC" and "abc". With these fold flags,
    // the term "abc" matches both runs.
    Data().WritableCardAt(0)->SetValue(kName, S("あABCabc"));
    Data().WritableCardAt(0)->SetValue(kMemo, "abc");
    ShowCard(0);
    // The condition was set in the memo; the search runs in the focused item.
    Data().m_foldFlags = 15;
    // The condition names the memo, but the search runs in the focused name item.
    Data().SetFindCondition(kMemo, 0, "abc", 0);
    CEdit* edit = FocusEdit(kName);
    edit->SetSel(0, 0);
    int start = -1, end = -1;
    // The first match is characters 1 to 4 and the next is 4 to 7. A third search finds nothing
    // and reports it, leaving 4 to 7 selected, so the backward search from 4 finds 1 to 4 again.
    Command(ID_SEARCH_IN_ITEM_NEXT);
    edit->GetSel(start, end);
    EXPECT_EQ(start, 1) << "after the double-byte character";
    EXPECT_EQ(end, 4);
    Command(ID_SEARCH_IN_ITEM_NEXT);
    edit->GetSel(start, end);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 7);
    host.Answer(IDOK);
    Command(ID_SEARCH_IN_ITEM_NEXT);
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(U(host.Questions()[0].text), "検索語が見つかりません");
    Command(ID_SEARCH_IN_ITEM_PREV);
    edit->GetSel(start, end);
    EXPECT_EQ(start, 1) << "backward from the selection's start";
    EXPECT_EQ(end, 4);
}

TEST_F(CardFormInsert, AFoundRangeStaysSelectedInTheFocusedValue) {
    Open();
    Data().WritableCardAt(0)->SetValue(kName, S("山田abc"));
    ShowCard(0);
    // The offsets are in code page 932 bytes, where each of the two kanji takes two bytes. Bytes 4
    // to 7 therefore become characters 2 to 5.
    view->ShowFoundText(kName, 4, 7);  // bytes: after the two double-byte characters
    QApplication::processEvents();
    EXPECT_EQ(view->GetFocusedItem(), kName);
    int start = -1, end = -1;
    view->GetEditControl(kName)->GetSel(start, end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 5);
}

TEST_F(CardFormInsert, TheFixedLengthTakesTheLeadingDigits) {
    const struct {
        const char* typed;
        int length;
    } cases[] = {{"25", 25}, {"abc", 0}, {"99999999999", 100000}, {"-5", 0}, {"7cm", 7}};
    Open();
    for (const auto& c : cases) {
        platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
            d.SetDlgItemText(104, c.typed);
            d.ClickButton(IDOK);
        });
        Command(ID_ITEM_LENGTH_FIXED);
        platform_testing::SetDialogObserver(nullptr);
        // The fixed mode is set whatever was typed, and it is saved under View/CItemLen. The
        // update handlers then check only the mode in force.
        EXPECT_EQ(view->m_nItemLenMode, 3) << c.typed;
        EXPECT_EQ(view->m_nFixLen, c.length) << c.typed;
    }
    EXPECT_EQ(GetProfileStore().GetProfileInt("View", "CItemLen", 0), 3u);
    Command(ID_ITEM_LENGTH_MIN);
    EXPECT_EQ(view->m_nItemLenMode, 1);
    EXPECT_EQ(GetProfileStore().GetProfileInt("View", "CItemLen", 0), 1u);
    EXPECT_TRUE(Checked(ID_ITEM_LENGTH_MIN));
    EXPECT_FALSE(Checked(ID_ITEM_LENGTH_FIXED));
}

TEST_F(CardFormInsert, TheFontDialogsKeepTheChosenColour) {
    const struct {
        UINT command;
        const char* section;
        COLORREF CQueltView::*color;
    } cases[] = {{ID_OPTION_VALUE_FONT, "Font", &CQueltView::m_valueColor}, {ID_OPTION_LABEL_FONT, "Item", &CQueltView::m_labelColor}};
    Open();
    for (const auto& c : cases) {
        platform_testing::SetDialogObserver([](UINT, CDialog& d) {
            auto& dlg = static_cast<CFontDialog&>(d);
            LOGFONT lf = dlg.m_lf;
            lf.lfHeight = -20;
            dlg.SetCurrentFont(lf);
            dlg.SetCurrentColor(RGB(255, 0, 0));
            d.ClickButton(IDOK);
        });
        Command(c.command);
        platform_testing::SetDialogObserver(nullptr);
        EXPECT_EQ(view->*c.color, RGB(255, 0, 0)) << c.section;
        // RGB puts red in the low byte, so RGB(255, 0, 0) is stored as the number 255.
        EXPECT_EQ(GetProfileStore().GetProfileString(c.section, "Color", ""), "255") << c.section;
        EXPECT_EQ(GetProfileStore().GetProfileInt(c.section, "Size", 0), static_cast<UINT>(-20));
    }
    // The label section gets no CharSet key, so the default "none" comes back.
    EXPECT_EQ(GetProfileStore().GetProfileString("Item", "CharSet", "none"), "none");
}

TEST_F(CardFormInsert, EachOpenedValueIsOneArgument) {
    Open();
    doc->SetPathName(CString((dir + "/cards.csv").c_str()), FALSE);
    Data().WritableCardAt(0)->SetValue(kName, "taro@example.com");
    Data().WritableCardAt(0)->SetValue(kMemo, S("my\r\nfile %1 $(x).txt"));
    ShowCard(0);
    std::vector<std::string> opened;
    // The opener is replaced so that targets are recorded instead of launched. A value with "@"
    // opens as mailto:.
    platform_testing::SetDesktopOpener([&](const CString& target) -> INT_PTR {
        opened.push_back(CStringToUtf8(target));
        return PROGRAM_STARTED;
    });
    FocusEdit(kName);
    Command(ID_DATA_OPEN_AS_FILE);
    FocusEdit(kMemo);
    Command(ID_DATA_OPEN_AS_FILE);
    platform_testing::SetDesktopOpener(nullptr);
    // The memo's line break is dropped, and the name is resolved against the card file's folder,
    // with "%1" and "$(x)" passed unchanged inside one argument. Opening changes no value, so no
    // snapshot is taken.
    EXPECT_EQ(opened, (std::vector<std::string>{"mailto:taro@example.com", dir + "/myfile %1 $(x).txt"}));
    EXPECT_EQ(snapshots, 0);
}

TEST_F(CardFormInsert, ResetLayoutForgetsTheStoredRectanglesAndUndoBringsThemBack) {
    Open();
    int stored = -1;
    // The loop looks for the first item that has a stored rectangle.
    for (int i = 0; i < Data().GetItemCount() && stored < 0; ++i)
        if (Data().m_header.GetItemProperty(i).HasCustomRect()) stored = i;
    ASSERT_GE(stored, 0) << "the fixture has a stored layout";
    // Cancel leaves the stored rectangle in place. OK clears it and marks the document modified.
    host.Answer(IDCANCEL);
    Command(ID_FORM_RESET_LAYOUT);
    EXPECT_TRUE(Data().m_header.GetItemProperty(stored).HasCustomRect());
    host.Answer(IDOK);
    Command(ID_FORM_RESET_LAYOUT);
    EXPECT_EQ(U(host.Questions().back().text), "画面レイアウトを初期化しますか？");
    EXPECT_FALSE(Data().m_header.GetItemProperty(stored).HasCustomRect());
    EXPECT_TRUE(doc->IsModified());
    // Focus moves to the view itself, away from any value edit, before undo.
    view->SetFocus();
    Command(ID_EDIT_UNDO);
    EXPECT_TRUE(Data().m_header.GetItemProperty(stored).HasCustomRect());
}

TEST_F(CardFormInsert, ABitmapPastedIntoATextItemMakesItAnImageItem) {
    Open();
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Pasting a bitmap into a text item asks whether to make the item an image preview. On OK, the
    // item becomes a preview of itself and the picture is saved where the file dialog says.
    QGuiApplication::clipboard()->setImage(picture);
    FocusEdit(kName);
    const std::string saved = dir + "/pasted.png";
    host.Answer(IDOK);
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        static_cast<CFileDialog&>(d).SetFileNameText(saved.c_str());
        d.ClickButton(IDOK);
    });
    Command(ID_EDIT_PASTE);
    platform_testing::SetDialogObserver(nullptr);
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(U(host.Questions()[0].text), "この項目は画像のプレビュー項目ではありません。プレビュー項目にしますか？");
    const CItemProperty& prop = Data().m_header.GetItemProperty(kName);
    EXPECT_EQ(prop.m_type, CItemProperty::kTypePreview);
    EXPECT_EQ(prop.m_previewItem, kName);
    EXPECT_TRUE(prop.m_isProperty);
    EXPECT_EQ(U(Value(0, kName)), saved);
    EXPECT_EQ(QImage(QString::fromStdString(saved)).size(), QSize(4, 3));
    // A PNG file starts with a signature whose bytes 1 to 3 spell "PNG".
    EXPECT_EQ(Slurp(saved).substr(1, 3), "PNG");
    EXPECT_EQ(snapshots, 1);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_NE(RichItemControlOf(view->m_pValues[kName]), nullptr) << "rebuilt as an image";

    // A format we cannot write fails with the message and changes nothing more.
    QApplication::setActiveWindow(top.GetWidget());  // back from the file dialog
    FocusEdit(kMemo);
    ASSERT_EQ(view->GetFocusedItem(), kMemo);
    // Two answers are queued for the messages this paste can raise. After the failed ".xyz" save,
    // the memo stays a text item and the snapshot count stays 1.
    host.Answer(IDOK);
    host.Answer(IDOK);
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        static_cast<CFileDialog&>(d).SetFileNameText((dir + "/x.xyz").c_str());
        d.ClickButton(IDOK);
    });
    Command(ID_EDIT_PASTE);
    platform_testing::SetDialogObserver(nullptr);
    EXPECT_EQ(U(host.Questions().back().text), "画像の貼り付けに失敗しました");
    EXPECT_EQ(Data().m_header.GetItemProperty(kMemo).m_type, CItemProperty::kTypeText);
    EXPECT_EQ(snapshots, 1);
}

// The save dialog opens in the card file's folder: a name typed alone saves the picture beside
// the card file.
TEST_F(CardFormInsert, APictureNamedAloneIsSavedBesideTheCardFile) {
    Open();
    const std::string cardFile = CStringToUtf8(doc->GetPathName());
    ASSERT_EQ(cardFile, dir + "/allkinds.csv");
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QGuiApplication::clipboard()->setImage(picture);
    FocusEdit(kName);
    host.Answer(IDOK);
    std::string folder;
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        // The starting folder is read from the dialog's widget when it is a QFileDialog.
        if (auto* files = qobject_cast<QFileDialog*>(d.GetWidget()))
            folder = files->directory().absolutePath().toStdString();
        static_cast<CFileDialog&>(d).SetFileNameText("named.png");
        d.ClickButton(IDOK);
    });
    Command(ID_EDIT_PASTE);
    platform_testing::SetDialogObserver(nullptr);
    EXPECT_EQ(folder, dir);
    ASSERT_EQ(host.Questions().size(), 1u) << "no failure reported";
    // The bare name typed in the dialog is resolved against that folder, the card file's folder.
    EXPECT_EQ(U(Value(0, kName)), dir + "/named.png");
    EXPECT_EQ(QImage(QString::fromStdString(dir + "/named.png")).size(), QSize(4, 3));
}

TEST_F(CardFormInsert, FilesPastedIntoAnImageItem) {
    Open();
    const int target = Data().m_header.GetItemProperty(kPhoto).m_previewItem;
    ASSERT_GE(target, 0);
    // The file list goes on the clipboard in CF_HDROP form through the Win32-style clipboard
    // calls.
    const auto putFiles = [](std::initializer_list<const char*> paths) {
        CStringArray names;
        for (const char* p : paths) names.Add(S(p));
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        SetClipboardData(CF_HDROP, MakeDropFiles(names));
        CloseClipboard();
    };
    view->m_pValues[kPhoto]->SetFocus();
    QApplication::processEvents();
    auto* tile = static_cast<RecordingRich*>(view->m_pValues[kPhoto]);
    // RecordingRich reports focus only from this flag, so it is forced on for the paste and
    // cleared at the end.
    tile->hasFocus = TRUE;
    const CString before = Value(0, target);
    putFiles({"/tmp/a.png", "/tmp/b.png"});
    host.Answer(IDOK);
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(U(host.Questions().back().text), "複数ファイルの貼り付けはできません");
    EXPECT_EQ(Value(0, target), before);
    EXPECT_EQ(snapshots, 0);
    // A single file is stored exactly as given, blanks and "%" included, with one snapshot.
    putFiles({"/tmp/写 真 100%.png"});
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(U(Value(0, target)), "/tmp/写 真 100%.png");
    EXPECT_EQ(snapshots, 1);
    EXPECT_TRUE(doc->IsModified());
    tile->hasFocus = FALSE;
}

TEST_F(CardFormInsert, AChosenFileNameIsWrittenFromTheImageFolder) {
    Open();
    const std::string folder = dir + "/pics";
    std::filesystem::create_directories(folder);
    Put(folder + "/a b.jpg", "x");
    Put(dir + "/other.jpg", "x");
    CItemProperty& photo = Data().m_header.GetItemProperty(kPhoto);
    const int target = photo.m_previewItem;
    const struct {
        // A relative folder such as "pics" is resolved against the card file's folder, so every
        // case expects the dialog to start in dir/pics.
        std::string folder;  // as the settings give it: a relative one is the card file's
        std::string chosen;
        const char* stored;
    } cases[] = {
        {folder, folder + "/a b.jpg", "\"a b.jpg\""},
        {folder, dir + "/other.jpg", nullptr},  // outside the folder: the full path
        {"pics", folder + "/a b.jpg", "\"a b.jpg\""},
        {"pics", dir + "/other.jpg", nullptr},
    };
    for (const auto& c : cases) {
        photo.m_previewDir = c.folder.c_str();
        view->m_pValues[kPhoto]->SetFocus();
        auto* tile = static_cast<RecordingRich*>(view->m_pValues[kPhoto]);
        tile->hasFocus = TRUE;
        const int before = snapshots;
        std::string start;
        platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
            auto& file = static_cast<CFileDialog&>(d);
            start = file.m_ofn.lpstrInitialDir ? file.m_ofn.lpstrInitialDir : "";
            file.SetFileNameText(c.chosen.c_str());
            d.ClickButton(IDOK);
        });
        Command(ID_EDIT_INSERT_FILE_NAME);
        EXPECT_EQ(start, folder);
        platform_testing::SetDialogObserver(nullptr);
        tile->hasFocus = FALSE;
        // Top is made active again after the file dialog, before the next case.
        QApplication::setActiveWindow(top.GetWidget());
        EXPECT_EQ(U(Value(0, target)), c.stored ? std::string(c.stored) : c.chosen);
        EXPECT_EQ(snapshots, before + 1);
    }
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(CardFormInsert, WithoutAnItemListPaneTheCardSelectionCommandsAreDisabled) {
    Open();
    // The commands report disabled and, when sent anyway, leave three displayed cards, no snapshot
    // and an unmodified document.
    for (UINT id : {ID_CARD_COPY, ID_CARD_CUT, ID_CARD_DELETE, ID_MARK_TOGGLE}) {
        EXPECT_FALSE(IsCommandEnabled(view, id)) << id;
        Command(id);
    }
    EXPECT_EQ(Data().DisplayCardCount(), 3);
    EXPECT_EQ(snapshots, 0);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(CardFormInsert, WithComboInitOffAChoiceListIsFilledAsItDropsDown) {
    for (int comboInit : {1, 0}) {
        // On the first pass no view exists yet, so CloseView only resets the document.
        CloseView();
        formHost.switches.comboInit = comboInit;
        Open();
        auto* combo = dynamic_cast<CComboBox*>(view->m_pValues[kChoice]);
        ASSERT_NE(combo, nullptr);
        const int before = combo->GetCount();
        const std::string shown = U(Shown(kChoice));
        // An option is added after the form was built. With comboInit 1 the list keeps its built
        // count, and with 0 the dropdown refills it from the option array.
        Data().m_header.GetItemProperty(kChoice).m_optionArray.Add("Z");
        // The dropdown arrives as a CBN_DROPDOWN notification carrying the value's control id,
        // kValueIdBase plus the item.
        view->SendMessage(WM_COMMAND, MAKEWPARAM(CQueltView::kValueIdBase + kChoice, CBN_DROPDOWN),
                          reinterpret_cast<LPARAM>(combo->m_hWnd));
        if (comboInit) {
            EXPECT_EQ(combo->GetCount(), before) << "kept as built";
        } else {
            EXPECT_EQ(combo->GetCount(), Data().m_header.GetItemProperty(kChoice).m_optionArray.GetSize());
        }
        EXPECT_EQ(U(Shown(kChoice)), shown) << "the text stays";
    }
}

TEST_F(CardFormInsert, ADoubleClickOnALabelRenamesItsItem) {
    Open();
    CRect r;
    view->m_pLabels[kMemo]->GetWindowRect(&r);
    view->ScreenToClient(&r);
    // The label's centre is converted to the view's client coordinates before the double-click is
    // sent there.
    view->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
    EXPECT_EQ(view->GetFocusedItem(), kMemo) << "then the document renames it";
    // On an HTML item: the editor's double-click action with the document's path.
    view->m_pValues[kBody]->GetWindowRect(&r);
    view->ScreenToClient(&r);
    view->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
    auto* html = static_cast<RecordingRich*>(view->m_pValues[kBody]);
    ASSERT_EQ(html->doubleClicks.size(), 1u);
    EXPECT_EQ(html->doubleClicks[0], doc->GetPathName());
}

// The main window: the commands posted to it.
class PostedCommands : public CWnd {
public:
    std::vector<UINT> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        // Only the low word of wParam, the command id, is kept.
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};

TEST_F(CardFormInsert, ABindingForCtrlF4GoesBeforeClosingTheWindow) {
    Open();
    PostedCommands main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    formHost.main = &main;
    MSG msg{};
    msg.hwnd = view->m_hWnd;
    msg.message = WM_KEYDOWN;
    // 0x73 is the key that TestHost binds to Ctrl+F4 when ctrlF4 is not 0.
    msg.wParam = 0x73;
    platform_testing::SetKeyDown(VK_CONTROL, true);
    // Unbound, the key is left to the window. Once bound it is taken, and without Ctrl it is left
    // again.
    EXPECT_FALSE(view->PreTranslateMessage(&msg)) << "unbound: the window's own Ctrl+F4";
    formHost.ctrlF4 = ID_CARD_NEXT;
    EXPECT_TRUE(view->PreTranslateMessage(&msg));
    platform_testing::SetKeyDown(VK_CONTROL, false);
    EXPECT_FALSE(view->PreTranslateMessage(&msg)) << "F4 alone";
    QApplication::processEvents();
    // The bound command is posted to the main window, so it arrives once events are processed,
    // exactly once.
    EXPECT_EQ(main.commands, std::vector<UINT>{ID_CARD_NEXT});
    formHost.main = nullptr;
    main.DestroyWindow();
}

TEST_F(CardFormInsert, ReconversionIsDisabledAndExplainsItself) {
    Open();
    FocusEdit(kName);
    // Reconversion is disabled, and when run anyway it gives one explaining message.
    EXPECT_FALSE(IsCommandEnabled(view, ID_EDIT_IME_RECONVERT));
    host.Answer(IDOK);
    Command(ID_EDIT_IME_RECONVERT);
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(U(host.Questions()[0].text), "この環境ではIME再変換を使用できません");
}

}  // namespace
}  // namespace cardform
