// Text still in an editor when a road asks whether the document is modified, or saves it: a
// card's value typed into, a list cell in edit. Every such road (ファイル › 閉じる, 全て保存,
// 終了, the upload) finds the document modified and writes the file with the text in it.
#include "ShellFixture.h"

#include <QApplication>
#include <QTest>
#include <fstream>
#include <functional>
#include <sstream>

#include "CommandIds.h"
#include "Dialog.h"
#include "KeyboardInput.h"
#include "MyCug.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltFrame.h"
#include "QueltGridView.h"
#include "QueltView.h"
#include "StandardIds.h"
#include "UGGrid.h"
#include "WebServiceTestServer.h"

namespace {

std::string SavedBytes(const CString& path) {
    std::ifstream in(path.GetString(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SaveRoads : public Shell {
protected:
    static QWidget* Focus() { return QApplication::focusWidget(); }
    // "Typed" into the second item's value of the first card, in the card form.
    void TypeIntoCardForm() {
        auto* frame = dynamic_cast<CQueltFrame*>(Main()->MDIGetActive());
        ASSERT_NE(frame, nullptr);
        auto* form = dynamic_cast<CQueltView*>(frame->m_wndSplitter.GetPane(0, 1));
        ASSERT_NE(form, nullptr);
        QApplication::setActiveWindow(Main()->GetWidget());
        form->m_pValues[1]->SetFocus();
        QApplication::processEvents();
        ASSERT_NE(Focus(), nullptr);
        keyboard::Type(Focus(), "Typed");
    }
    // The same into the list's cell, by F2, with the list window the document's only window
    // (closeCardWindow) or beside its card window.
    void TypeIntoListCell(bool closeCardWindow) {
        CMDIChildWnd* cards = Main()->MDIGetActive();
        Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);
        QApplication::processEvents();
        if (closeCardWindow) {
            cards->SendMessage(WM_CLOSE);
            QApplication::processEvents();
        }
        auto* view = dynamic_cast<CQueltGridView*>(ActiveDoc()->FindGridView());
        ASSERT_NE(view, nullptr);
        MyCug& grid = view->m_grid;
        grid.MoveToCell(1, 0);
        QApplication::setActiveWindow(Main()->GetWidget());
        grid.m_cellArea->SetFocus();
        QApplication::processEvents();
        ASSERT_NE(Focus(), nullptr);
        keyboard::Chord(Focus(), Qt::Key_F2, Qt::NoModifier);
        QApplication::processEvents();
        ASSERT_TRUE(grid.IsEditing());
        keyboard::Type(Focus(), "Typed");
    }
};

TEST_F(SaveRoads, EveryRoadThatAsksOrSavesTakesTheTextStillInAnEditor) {
    WebServiceTestServer server;
    server.AddAccount("a@example.com", "pw");
    GetProfileStore().WriteProfileString("System", "WebServiceSite", server.Base().c_str());
    GetProfileStore().WriteProfileString("System", "WebID", "a@example.com");
    const auto command = [this](UINT id) { return [this, id] { Main()->SendMessage(WM_COMMAND, id, 0); }; };
    const struct {
        const char* name;
        std::function<void()> road;
        bool asks;
    } roads[] = {
        {"ファイル › 閉じる", command(ID_FILE_CLOSE), true},
        {"全て保存", command(ID_FILE_SAVE_ALL), false},
        {"終了", command(ID_APP_EXIT), true},
        {"アップロード",
         [this] {
             app->m_webAccount.SetPassword("pw");
             host.OnUnscripted([](const std::string&) {});  // the end message, answered with OK
             platform_testing::SetDialogObserver([](UINT, CDialog& d) { d.ClickButton(IDOK); });
             Main()->SendMessage(WM_COMMAND, ID_WEB_UPLOAD, 0);
             platform_testing::SetDialogObserver(nullptr);
         },
         false},
    };
    const struct {
        const char* name;
        std::function<void()> type;
    } editors[] = {
        {"a card's value", [this] { TypeIntoCardForm(); }},
        {"a list cell", [this] { TypeIntoListCell(true); }},
    };
    const std::string question = "notes.csv への変更を保存しますか?";
    for (const auto& e : editors) {
        for (const auto& r : roads) {
            SCOPED_TRACE(std::string(e.name) + ", " + r.name);
            const CString path = WriteFile("notes.csv", "name,body\r\na,\r\nb,\r\n");
            ASSERT_TRUE(Start({path}));
            e.type();
            const std::size_t asked = host.Questions().size();
            if (r.asks) host.Answer(IDYES);
            r.road();
            QApplication::processEvents();
            EXPECT_EQ(SavedBytes(path), "name,body\r\na,Typed\r\nb,\r\n");
            // The save question, once where the road asks; the upload also tells that it ended.
            std::size_t saveQuestions = 0;
            for (std::size_t i = asked; i < host.Questions().size(); ++i)
                if (CStringToUtf8(host.Questions()[i].text) == question) ++saveQuestions;
            EXPECT_EQ(saveQuestions, r.asks ? 1u : 0u);
            if (app && app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            app.reset();
        }
    }
}

// A list window closed beside the document's card window asks nothing (the document stays
// open) but leaves the cell's text in the card, modified, for the card window to show and save.
TEST_F(SaveRoads, ClosingTheListBesideTheCardWindowKeepsTheCellsText) {
    const CString path = WriteFile("notes.csv", "name,body\r\na,\r\nb,\r\n");
    ASSERT_TRUE(Start({path}));
    TypeIntoListCell(false);
    CQueltDoc* doc = ActiveDoc();
    const std::size_t asked = host.Questions().size();
    Main()->MDIGetActive()->SendMessage(WM_CLOSE);
    QApplication::processEvents();
    ASSERT_EQ(Children().size(), 1u);
    EXPECT_EQ(host.Questions().size(), asked);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(std::string(doc->m_data.CardAt(0)->ValueView(1)), "Typed");
}

}  // namespace
