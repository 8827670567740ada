// HTML items in the program on the browser engine: what the user typed into one is in the card
// and in the saved file, however it was typed and however soon the card changes or the file is
// saved after it.
#include "ShellFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <functional>
#include <iterator>
#include <memory>

#include "Codec932.h"
#include "CommandIds.h"
#include "Dialog.h"
#include "HtmlCtrl.h"
#include "ItemListView.h"
#include "KeyboardInput.h"
#include "PumpUntil.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltFrame.h"
#include "QueltView.h"
#include "ScriptedHost.h"
#include "StandardIds.h"
#include "TestBrowserEngine.h"
#include "WebServiceTestServer.h"
#include "TypingWalk.h"

namespace {

class HtmlItemApp : public Shell {
protected:
    void SetUp() override {
        UseTheTestsBrowserEngine();
        Shell::SetUp();
        // The shipped keys: Alt+Right the next card, Ctrl+S save.
        GetProfileStore().WriteProfileString("System", "KeycustFile", QUELT_KEY_FILE);
        // Cards with an empty HTML item, and one with a value.
        path = WriteFile("notes.csv", "name,body\r\na,\r\nb,\r\nc,\r\nd,<i>two</i>\r\n");
        WriteFile("notes.qcj",
                  "{\"prop\":{\"IsFirstLineItem\":1,\"ItemProps\":[{\"IsView\":1},"
                  "{\"IsView\":1,\"Type\":5}]}}\r\n");
    }
    CQueltView* CardForm() {
        auto* frame = Children().empty() ? nullptr : dynamic_cast<CQueltFrame*>(Children()[0]);
        return frame ? dynamic_cast<CQueltView*>(frame->m_wndSplitter.GetPane(0, 1)) : nullptr;
    }
    // The focus in the HTML item of the card shown, once its page has loaded.
    QWidget* FocusHtml() {
        CQueltView* form = CardForm();
        auto* html = form ? dynamic_cast<CHtmlCtrl*>(form->m_pValues[1]) : nullptr;
        if (!html || !PumpUntil([&] { return !html->IsLoadPending(); })) return nullptr;
        QApplication::setActiveWindow(Main()->GetWidget());
        html->FocusBrowser();
        QApplication::processEvents();
        return html->ContainsFocus() ? QApplication::focusWidget() : nullptr;
    }
    // A key with its modifiers, as the keyboard gives it; returns how long the program took to
    // carry out what the key asked ('done'), -1 when it did not within seconds. The editor
    // hands the program the keys it has no use for once the page has seen them.
    qint64 Command(QWidget* input, int key, Qt::KeyboardModifiers mods, const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        keyboard::Chord(input, key, mods);
        return PumpUntil(done, 10000) ? clock.elapsed() : -1;
    }
    std::string Card(int card) { return CStringToUtf8(ActiveDoc()->m_data.CardAt(card)->GetValue(1)); }

    CString path;
};

// Capitals with Shift (whose own key the editor hands on to the card form), an input
// method's preedit and commits, a paste, each typed at once before the key of the next card:
// the card holds every character, and the change does not wait on the page.
TEST_F(HtmlItemApp, TextTypedRightBeforeTheNextCardKeyIsInTheCard) {
    QApplication::clipboard()->setText(QString::fromUtf8("貼付"));
    const keyboard::Case cases[] = {
        {"capitals", [](QWidget* w) { keyboard::Type(w, "Hello World"); }, "Hello World"},
        {"an input method", [](QWidget* w) {
             keyboard::Type(w, "ok ");
             keyboard::Compose(w, "にほん", nullptr);
             keyboard::Compose(w, nullptr, "日本");
             keyboard::Compose(w, nullptr, "語");
         }, "ok 日本語"},
        {"Ctrl+V", [](QWidget* w) {
             keyboard::Type(w, "x");
             keyboard::Chord(w, Qt::Key_V, Qt::ControlModifier);
         }, "x貼付"},
    };
    ASSERT_TRUE(Start({path}));
    ASSERT_NE(ActiveDoc(), nullptr);
    for (int card = 0; card < static_cast<int>(std::size(cases)); ++card) {
        SCOPED_TRACE(cases[card].name);
        QWidget* input = FocusHtml();
        ASSERT_NE(input, nullptr);
        cases[card].input(input);
        const qint64 took = Command(input, Qt::Key_Right, Qt::AltModifier,
                                    [&] { return ActiveDoc()->m_nCurrentCard == card + 1; });
        ASSERT_GE(took, 0) << "no card change";
        EXPECT_LT(took, 1000) << "the card change stalled";
        EXPECT_EQ(Card(card), cases[card].stored);
    }
}

// Typed at once after a card key, before the next card's page has loaded: the keys wait for it
// and go in their order, the program's keys among them.
TEST_F(HtmlItemApp, TextTypedAtOnceAfterACardKeyGoesToTheNextCard) {
    ASSERT_TRUE(Start({path}));
    ASSERT_NE(ActiveDoc(), nullptr);
    QWidget* input = FocusHtml();
    ASSERT_NE(input, nullptr);
    keyboard::Type(input, "Ab");
    keyboard::Chord(input, Qt::Key_Right, Qt::AltModifier);
    keyboard::Type(input, "Xy");
    keyboard::Compose(input, "にほん", nullptr);
    keyboard::Compose(input, nullptr, "日本");
    keyboard::Chord(input, Qt::Key_Right, Qt::AltModifier);
    keyboard::Type(input, "Q");
    const std::string before = Slurp(CStringToUtf8(path));
    keyboard::Chord(input, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(PumpUntil([&] { return Slurp(CStringToUtf8(path)) != before && !ActiveDoc()->IsModified(); }, 5000));
    EXPECT_EQ(ActiveDoc()->m_nCurrentCard, 2);
    EXPECT_EQ(Card(0), "Ab");
    EXPECT_EQ(Card(1), "Xy日本");
    EXPECT_EQ(Card(2), "Q");
}

// The same typed at once before Ctrl+S: the file holds it, and the save does not wait on the page.
TEST_F(HtmlItemApp, TextTypedRightBeforeCtrlSIsInTheFile) {
    ASSERT_TRUE(Start({path}));
    ASSERT_NE(ActiveDoc(), nullptr);
    QApplication::clipboard()->setText("Paste");
    QWidget* input = FocusHtml();
    ASSERT_NE(input, nullptr);
    keyboard::Type(input, "Go ");
    keyboard::Chord(input, Qt::Key_V, Qt::ControlModifier);
    keyboard::Compose(input, "ご", nullptr);
    keyboard::Compose(input, nullptr, "語");
    const std::string before = Slurp(CStringToUtf8(path));
    const qint64 took = Command(input, Qt::Key_S, Qt::ControlModifier,
                                [&] { return Slurp(CStringToUtf8(path)) != before; });
    ASSERT_GE(took, 0) << "no save";
    EXPECT_LT(took, 1000) << "the save stalled";
    EXPECT_FALSE(ActiveDoc()->IsModified());
    EXPECT_EQ(Slurp(CStringToUtf8(path)),
              SJ("name,body\r\na,Go&nbsp;Paste語\r\nb,\r\nc,\r\nd,<i>two</i>\r\n").ToStdString());
}

// Text just typed into an HTML item is in the card before a road asks whether the document is
// modified: the close command (Ctrl+F4, ファイル › 閉じる) and 終了 ask, and Yes writes it;
// 全て保存 writes it. 終了 also takes it from a document whose window is not the active one.
// Ctrl+F4 pressed twice in a row posts the close twice: the second close comes while the first
// waits for the page, and must leave the first's windows alone.
TEST_F(HtmlItemApp, EveryRoadThatAsksToSaveTakesTheTypedTextFirst) {
    const auto command = [this](UINT id) { return [this, id] { Main()->SendMessage(WM_COMMAND, id, 0); }; };
    const struct {
        const char* name;
        std::function<void()> road;
        bool asks;
        bool otherFileActive;
    } roads[] = {
        {"Ctrl+F4",
         [] {
             QWidget* input = QApplication::focusWidget();
             keyboard::Chord(input, Qt::Key_F4, Qt::ControlModifier);
             keyboard::Chord(input, Qt::Key_F4, Qt::ControlModifier);
         },
         true, false},
        {"ファイル › 閉じる", command(ID_FILE_CLOSE), true, false},
        {"全て保存", command(ID_FILE_SAVE_ALL), false, false},
        {"終了", command(ID_APP_EXIT), true, false},
        {"終了 with another file in front", command(ID_APP_EXIT), true, true},
    };
    const std::string question = "notes.csv への変更を保存しますか?";
    for (const auto& r : roads) {
        SCOPED_TRACE(r.name);
        path = WriteFile("notes.csv", "name,body\r\na,\r\nb,\r\n");
        ASSERT_TRUE(Start({path}));
        QWidget* input = FocusHtml();
        ASSERT_NE(input, nullptr);
        keyboard::Type(input, "Typed");
        if (r.otherFileActive) {
            ASSERT_NE(app->OpenDocumentFile(Sample()), nullptr);
            QApplication::processEvents();
        }
        const std::size_t asked = host.Questions().size();
        if (r.asks) host.Answer(IDYES);
        r.road();
        PumpUntil([&] { return Slurp(CStringToUtf8(path)).find("Typed") != std::string::npos; }, 3000);
        EXPECT_EQ(Slurp(CStringToUtf8(path)), "name,body\r\na,Typed\r\nb,\r\n");
        EXPECT_EQ(host.Questions().size(), asked + (r.asks ? 1 : 0));
        if (r.asks && host.Questions().size() > asked) {
            EXPECT_EQ(CStringToUtf8(host.Questions().back().text), question);
        }
        if (app && app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.reset();
    }
}

// The upload saves a modified document first: text still in the HTML item counts, so that the
// file uploaded holds it.
TEST_F(HtmlItemApp, AnUploadSavesTheTextStillInTheItemFirst) {
    WebServiceTestServer server;
    server.AddAccount("a@example.com", "pw");
    GetProfileStore().WriteProfileString("System", "WebServiceSite", server.Base().c_str());
    GetProfileStore().WriteProfileString("System", "WebID", "a@example.com");
    ASSERT_TRUE(Start({path}));
    app->m_webAccount.SetPassword("pw");
    QWidget* input = FocusHtml();
    ASSERT_NE(input, nullptr);
    keyboard::Type(input, "Typed");
    host.OnUnscripted([](const std::string&) {});  // the end message, answered with OK
    platform_testing::SetDialogObserver([](UINT, CDialog& d) { d.ClickButton(IDOK); });
    Main()->SendMessage(WM_COMMAND, ID_WEB_UPLOAD, 0);
    platform_testing::SetDialogObserver(nullptr);
    EXPECT_EQ(Slurp(CStringToUtf8(path)), "name,body\r\na,Typed\r\nb,\r\nc,\r\nd,<i>two</i>\r\n");
    ASSERT_EQ(server.Uploads().size(), 1u);
    EXPECT_NE(server.Uploads()[0].file.find("a,Typed"), std::string::npos);
}

// The settings name each item's kind and nothing of its colours: the card list and the values
// show in the window's colours, their texts readable, with the HTML item's page loaded beside
// them in its bordered editor.
TEST_F(HtmlItemApp, ItemsWhoseSettingsNameNoColoursShowTheWindowColours) {
    ASSERT_TRUE(Start({path}));
    CQueltView* form = CardForm();
    ASSERT_NE(form, nullptr);
    auto* html = dynamic_cast<CHtmlCtrl*>(form->m_pValues[1]);
    ASSERT_NE(html, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !html->IsLoadPending(); }));
    auto* frame = dynamic_cast<CQueltFrame*>(Children()[0]);
    auto* pane = dynamic_cast<CItemListView*>(frame->m_wndSplitter.GetPane(0, 0));
    ASSERT_NE(pane, nullptr);
    const QColor window(255, 255, 255);

    const QImage list = pane->GetList().GetWidget()->grab().toImage();
    ASSERT_GT(list.height(), 120);
    EXPECT_EQ(list.pixelColor(list.width() / 2, list.height() - 20), window) << "below the rows";
    // Card 'b' (the second row, not selected) is drawn in a colour other than its background.
    const int rowHeight = pane->GetList().GetItemHeight(0);
    bool rowTextSeen = false;
    for (int y = rowHeight + 1; y < 2 * rowHeight && !rowTextSeen; ++y)
        for (int x = 2; x < list.width() / 2 && !rowTextSeen; ++x)
            rowTextSeen = list.pixelColor(x, y) != list.pixelColor(list.width() / 2, list.height() - 20);
    EXPECT_TRUE(rowTextSeen) << "the text of card 'b' cannot be seen";

    const QImage value = form->m_pValues[0]->GetWidget()->grab().toImage();
    EXPECT_EQ(value.pixelColor(value.width() - 8, value.height() / 2), window) << "the value";

    // The HTML item's editor has its border line round the page.
    const QImage editor = html->GetWidget()->grab().toImage();
    const QColor line(0x64, 0x64, 0x64);
    EXPECT_EQ(editor.pixelColor(0, editor.height() / 2), line) << "left edge";
    EXPECT_EQ(editor.pixelColor(editor.width() - 1, editor.height() / 2), line) << "right edge";
    EXPECT_EQ(editor.pixelColor(editor.width() / 2, 0), line) << "top edge";
}

// The same walk as the card form's, in an HTML item: typing, the input method, the clipboard
// keys and undo, card changes with typing at once after them, Ctrl+S. Each card's value (its
// text, the markup aside) is compared with the model when the card is left, and each saved
// file is read back by the file's rules. Enter, Tab, Home and End are the card form walk's: in
// a page they make lines whose text the model would have to guess. The seed and step count
// come from QUELT_WALK_SEED and QUELT_WALK_STEPS as there (run this binary with
// --gtest_filter='HtmlTypingWalk.*').
class HtmlTypingWalk : public HtmlItemApp {
protected:
    using Op = walk::Op;
    using Step = walk::Step;

    static std::vector<Step> Generate(unsigned long seed, std::size_t count) {
        walk::Dice dice(seed);
        walk::Dice more(seed * 7919 + 1);
        std::vector<Step> steps;
        while (steps.size() < count) {
            const int r = dice(100);
            Step s;
            if (r < 65) {
                s = walk::TypingStep(dice, false);
            } else if (r < 82) {
                static const Op kCommands[] = {Op::kCtrlA, Op::kCtrlC, Op::kCtrlX, Op::kCtrlV, Op::kCtrlZ};
                s.op = dice.Of(kCommands);
            } else if (r < 95) {
                s.op = dice(2) ? Op::kNextCard : Op::kPrevCard;
            } else {
                s.op = Op::kSave;
            }
            steps.push_back(s);
            if (s.op == Op::kNextCard || s.op == Op::kPrevCard) {
                for (int n = 1 + dice(3); n > 0 && steps.size() < count; --n) {
                    Step t = walk::TypingStep(dice, false);
                    t.atOnce = true;
                    steps.push_back(t);
                }
            }
            // The roads that close, with the answer in 'a' (はい, いいえ, キャンセル), typing at once
            // after a キャンセル, which leaves the page focused. The menu's roads are answered はい
            // or いいえ only: keys and commits sent to the page after a menu that leaves its
            // document open are lost under the offscreen platform, which the card form's walk on
            // the X server tries instead.
            if (steps.size() >= count || more(100) >= 5) continue;
            static const Op kRoads[] = {Op::kCloseKey, Op::kCloseMenu, Op::kExitMenu};
            Step road{more.Of(kRoads)};
            road.a = more(road.op == Op::kCloseKey ? 3 : 2);
            steps.push_back(road);
            if (road.a == 2)
                for (int n = 1 + more(2); n > 0 && steps.size() < count; --n) {
                    Step t = walk::TypingStep(more, false);
                    t.atOnce = true;
                    steps.push_back(t);
                }
        }
        steps.resize(std::min(steps.size(), count));
        return steps;
    }

    // An HTML value's text: tags dropped, the entities of the editor's markup read.
    static QString TextOf(const std::string& html) {
        QString text;
        const QString in = QString::fromUtf8(html.c_str());
        for (qsizetype i = 0; i < in.size(); ++i) {
            if (in[i] == '<') {
                i = in.indexOf('>', i);
                if (i < 0) break;
                continue;
            }
            if (in[i] == '&') {
                static const char* const kEntities[][2] = {
                    {"&nbsp;", " "}, {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}};
                bool known = false;
                for (const auto& e : kEntities)
                    if (in.mid(i).startsWith(QLatin1String(e[0]))) {
                        text += QLatin1String(e[1]);
                        i += static_cast<qsizetype>(std::strlen(e[0])) - 1;
                        known = true;
                        break;
                    }
                if (known) continue;
            }
            text += in[i] == QChar(0xA0) ? QChar(' ') : in[i];
        }
        return text;
    }

    // The caret to the end of the text, as the model has it after a card change.
    void CaretToEnd() {
        walk::CtrlKey(walk::Focus, 'A');
        keyboard::Chord(walk::Focus, Qt::Key_Right, Qt::NoModifier);
        editor.caret = editor.anchor = static_cast<int>(cards[static_cast<std::size_t>(card)].size());
    }
    void Differ(const std::string& what) {
        if (failure.what.empty()) failure.what = what;
    }
    void CompareCard(int c) {
        const QString stored = TextOf(Card(c));
        if (stored != cards[static_cast<std::size_t>(c)])
            Differ("card " + std::to_string(c) + ": \"" + stored.toStdString() + "\" (" + Card(c) +
                   "), expected \"" + cards[static_cast<std::size_t>(c)].toStdString() + "\"");
    }
    void CompareFile() {
        if (ActiveDoc() && ActiveDoc()->IsModified()) return Differ("saving left the document modified");
        std::string why;
        const auto records = walk::DecodeCardFile(Slurp(CStringToUtf8(path)), &why);
        if (records.size() != saved.size() + 1) return Differ("the saved file: " + why);
        for (std::size_t c = 0; c < saved.size(); ++c) {
            const QString text = records[c + 1].size() == 2 ? TextOf(records[c + 1][1].toStdString()) : QString();
            if (records[c + 1].size() != 2 || text != saved[c])
                return Differ("the saved card " + std::to_string(c) + ": \"" + text.toStdString() +
                              "\", expected \"" + saved[c].toStdString() + "\"");
        }
    }

    // The program started on the file, its first card's HTML item focused, the caret at the end.
    bool Open() {
        card = 0;
        if (!Start({path}) || !ActiveDoc() || !FocusHtml()) return false;
        CaretToEnd();
        return true;
    }
    void Close() {
        if (app && app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.reset();
    }

    // A road that asks to save. The question must come when the texts differ from the file's;
    // when they read the same (typing taken back) the page's markup may still differ, and the
    // question may come: it is answered はい then, the file reading the same after.
    void Road(const Step& s) {
        static const int kAnswers[] = {IDYES, IDNO, IDCANCEL};
        const int answer = kAnswers[s.a];
        const bool saveAll = s.op == Op::kSaveAllMenu;
        const bool asks = !saveAll && cards != saved;
        const std::size_t asked = runHost->Questions().size();
        if (asks) runHost->Answer(answer);
        mayAsk = !saveAll && !asks;
        if (s.op == Op::kCloseKey) {
            keyboard::Chord(walk::Focus, Qt::Key_F4, Qt::ControlModifier);
        } else {
            // The menu opens on its letter, which the page hands on; its item's letter follows
            // once it shows.
            keyboard::Chord(walk::Focus, Qt::Key_F, Qt::AltModifier);
            if (!PumpUntil([] { return QApplication::activePopupWidget() != nullptr; }, 5000))
                return Differ("Alt+F opened no menu");
            const char letter = saveAll ? 'l' : s.op == Op::kExitMenu ? 'x' : 'c';
            keyboard::Chord(QApplication::activePopupWidget(), Qt::Key_A + (letter - 'a'), Qt::NoModifier,
                            QString(QChar(letter)));
        }
        const auto open = [&] { return s.op == Op::kExitMenu ? app->m_pMainWnd != nullptr : ActiveDoc() != nullptr; };
        // The close waits for the page's text; no document is active while the menu is open.
        if (saveAll) {
            if (cards != saved) PumpUntil([&] { return ActiveDoc() && !ActiveDoc()->IsModified(); }, 10000);
        } else if (asks) {
            PumpUntil([&] { return runHost->Questions().size() > asked && (answer == IDCANCEL || !open()); }, 10000);
        } else {
            PumpUntil([&] { return !open(); }, 10000);
        }
        QApplication::processEvents();
        mayAsk = false;
        const bool askedNow = runHost->Questions().size() > asked;
        if (asks && (!askedNow || runHost->PendingAnswers() != 0)) return Differ("no save question");
        if (askedNow && CStringToUtf8(runHost->Questions().back().text) != "notes.csv への変更を保存しますか?")
            return Differ("the question: " + CStringToUtf8(runHost->Questions().back().text));
        if (!saveAll && !(asks && answer == IDCANCEL)) {
            if (open()) return Differ("the document stayed open");
            if (asks && answer == IDYES) saved = cards;
            CompareFile();
            if (failure) return;
            cards = saved;
            Close();
            if (!Open()) Differ("the program did not start again with its HTML item focused");
            return;
        }
        if (!open()) return Differ(saveAll ? "全て保存 closed the document" : "キャンセル closed the document");
        if (saveAll) {
            saved = cards;
            CompareFile();
        }
        // Under the offscreen platform a closed menu's window stays the active one; the window
        // system gives the activation back to the main window, as here.
        if (!QApplication::activePopupWidget() && QApplication::activeWindow() != Main()->GetWidget()) {
            QApplication::setActiveWindow(Main()->GetWidget());
            QApplication::processEvents();
        }
    }

    walk::Failure Run(const std::vector<Step>& steps) {
        failure = {};
        path = WriteFile("notes.csv", "name,body\r\na,\r\nb,\r\nc,\r\nd,<i>two</i>\r\n");
        cards = saved = {"", "", "", "two"};
        QApplication::clipboard()->setText(QString::fromUtf8("貼付A1"));
        editor = walk::Editor();
        editor.clipboard = QString::fromUtf8("貼付A1");
        // A host of the run's own, so that an answer a failed run left is not taken by the next.
        runHost = std::make_unique<CScriptedHost>();
        runHost->OnUnscripted([this](const std::string& text) {
            if (!(mayAsk && text == "notes.csv への変更を保存しますか?")) Differ("the program asked: " + text);
        });
        if (!Open()) {
            failure.what = "the program did not start with its HTML item focused";
        } else {
            for (std::size_t i = 0; i < steps.size() && !failure; ++i) {
                Do(steps[i]);
                if (failure) failure.steps = i + 1;
            }
            if (!failure) {
                Do(Step{Op::kSave});
                if (failure) failure.steps = steps.size();
            }
        }
        Close();
        runHost.reset();
        return failure;
    }

    void Do(const Step& s) {
        editor.text = &cards[static_cast<std::size_t>(card)];
        if (walk::IsEditorKey(s.op)) {
            walk::SendKeys(walk::Focus, s);
            editor.Apply(s);
            return;
        }
        switch (s.op) {
        case Op::kCtrlZ: {
            // The editor's own undo; the model takes the text it leaves, from the card the
            // form writes back.
            walk::SendKeys(walk::Focus, s);
            CQueltView* form = CardForm();
            form->SaveEditControl();
            cards[static_cast<std::size_t>(card)] = TextOf(Card(card));
            CaretToEnd();
            break;
        }
        case Op::kNextCard:
        case Op::kPrevCard: {
            const int to = std::clamp(card + (s.op == Op::kNextCard ? 1 : -1), 0, static_cast<int>(cards.size()) - 1);
            keyboard::Chord(walk::Focus, s.op == Op::kNextCard ? Qt::Key_Right : Qt::Key_Left, Qt::AltModifier);
            if (!PumpUntil([&] { return ActiveDoc()->m_nCurrentCard == to; }, 5000))
                return Differ("no card change to card " + std::to_string(to));
            CompareCard(card);
            card = to;
            // The next card's page, focused, the caret at the end of its text.
            if (!FocusHtml()) return Differ("the HTML item of card " + std::to_string(to) + " took no focus");
            CaretToEnd();
            break;
        }
        case Op::kSave: {
            const std::string before = Slurp(CStringToUtf8(path));
            walk::CtrlKey(walk::Focus, 'S');
            // The file changes when there was something new to save; give it the time.
            PumpUntil([&] { return Slurp(CStringToUtf8(path)) != before; }, 1500);
            saved = cards;
            CompareFile();
            break;
        }
        case Op::kCloseKey:
        case Op::kCloseMenu:
        case Op::kSaveAllMenu:
        case Op::kExitMenu:
            Road(s);
            break;
        default:
            break;
        }
    }

    std::vector<QString> cards;  // each card's HTML item as text
    std::vector<QString> saved;  // what the file holds
    bool mayAsk = false;         // a save question may come unscripted
    std::unique_ptr<CScriptedHost> runHost;
    int card = 0;
    walk::Editor editor;
    walk::Failure failure;
};

// Cases the walk found. The first failed before the program's keys (select all, a save, a card
// change) went to the program ahead of the engine: they came back from the engine after the
// keys typed behind them. The others failed on the way there.
TEST_F(HtmlTypingWalk, CasesItFound) {
    const struct {
        const char* fault;
        std::vector<Step> steps;
    } cases[] = {
        // Ctrl+A's select all ran after "Ab" and the save, so "Tokyo" replaced the whole text.
        {"typing before and after a save kept", {{Op::kType, 0, 0, "Ab"}, {Op::kSave}, {Op::kType, 0, 0, "Tokyo"}}},
        // The engine kept select all for the next key, which selected "a" as it was typed.
        {"select all before typing", {{Op::kCtrlA}, {Op::kType, 0, 0, "ab"}, {Op::kType, 0, 0, "X9"}}},
        // An undo back to the loaded text after a write-back was not written: the card kept "X9".
        {"an undo back to the loaded text", {{Op::kType, 0, 0, "X9"}, {Op::kCtrlA}, {Op::kCtrlZ}, {Op::kShiftFirst, 0, 0, "Z"}}},
        // Alt, handed back alone after Alt+Left, gave the menu bar the keyboard.
        {"typing after Alt+Left on the first card", {{Op::kBackSpace, 0, 0, "", true}, {Op::kPrevCard},
                                                     {Op::kCompose, 5, 0, "ｶﾅ", true}}},
        {"a compose, copy and typing after select all", {{Op::kCtrlA}, {Op::kCompose, 2, 1, "カード"},
                                                         {Op::kCtrlC}, {Op::kType, 0, 0, "X9"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(Run(c.steps).what, "") << c.fault;
}
TEST_F(HtmlTypingWalk, WhatIsTypedIsWhatTheCardsAndTheFileHold) {
    const unsigned long seed = walk::EnvNumber("QUELT_WALK_SEED", 60);
    const std::size_t count = walk::EnvNumber("QUELT_WALK_STEPS", 300);
    const std::vector<Step> steps = Generate(seed, count);
    if (const walk::Failure first = Run(steps))
        walk::ReportShrunk(seed, steps, first, [this](const std::vector<Step>& s) { return Run(s); }, 25);
}

}  // namespace
