#pragma once
// The item list pane on a document in a shown window, with a fresh profile, the scripted host
// and a key table of a few bindings. Beside it stands a recording card form (which takes every
// command it is sent and records it) or the real card form.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../platform_core/ProfileFixture.h"
#include "../support/TextSupport.h"
#include "CardFormHost.h"
#include "CmdUI.h"
#include "CommandIds.h"
#include "CreateContext.h"
#include "FrameWnd.h"
#include "ItemListView.h"
#include "QueltDoc.h"
#include "QueltHints.h"
#include "QueltView.h"
#include "StandardIds.h"
#include "VirtualKeys.h"

namespace itemlist {

constexpr int kPaneKeyF5 = 0x74;

// A card form that takes every command and records it, with the hints and the write-backs it
// is asked for.
class RecordingForm : public CView, public IQueltDocView {
public:
    std::vector<UINT> commands;
    std::vector<LPARAM> hints;
    int writeBacks = 0;
    // Commands whose update handler disables them.
    std::set<UINT> disabled;
    std::function<void()> onWriteBack;

    int GetDocViewKind() const override { return kCardForm; }
    void WriteBackEdits() override {
        ++writeBacks;
        if (onWriteBack) onWriteBack();
    }
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM hint, CObject*) override { hints.push_back(hint); }
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override {
        if (code == CN_UPDATE_COMMAND_UI && disabled.count(id)) {
            static_cast<CCmdUI*>(extra)->Enable(FALSE);
            return TRUE;
        }
        if (code != CN_COMMAND) return FALSE;
        if (!handlerInfo) commands.push_back(id);
        return TRUE;
    }
};

// The main window: the commands it is sent or posted.
class RecordingMain : public CWnd {
public:
    std::vector<UINT> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};

// Space marks the card, F5 shows the list, Ctrl+Z undoes.
class PaneKeyHost : public ICardFormHost {
public:
    CardFormSwitches switches;
    CWnd* main = nullptr;
    CardFormSwitches Switches() override { return switches; }
    int FindKeyCommand(int vk, int alt, int shift, int ctrl) override {
        if (vk == VK_SPACE && !alt && !shift && !ctrl) return ID_MARK_TOGGLE;
        if (vk == kPaneKeyF5 && !alt && !shift && !ctrl) return ID_VIEW_LIST;
        if (vk == 'Z' && !alt && !shift && ctrl) return ID_EDIT_UNDO;
        return 0;
    }
    CWnd* MainWindow() override { return main; }
};

// A document that counts its undo snapshots.
class PaneCountingDoc : public CQueltDoc {
public:
    int snapshots = 0;
    void SaveUndo() override {
        ++snapshots;
        CQueltDoc::SaveUndo();
    }
};

enum class FormKind { kNone, kRecording, kReal };

class ItemListFixture : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        platform_testing::ResetKeyboardState();
        previousHost = SetCardFormHost(&keys);
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
        keys.main = &main;
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->CreateEx(0, nullptr, "frame", WS_OVERLAPPED | WS_VISIBLE,
                                    CRect(0, 0, 700, 420), nullptr, 0));
        QApplication::setActiveWindow(frame->GetWidget());
    }
    void TearDown() override {
        platform_testing::ResetKeyboardState();
        if (pane) pane->DestroyWindow();
        if (form) form->DestroyWindow();
        if (realForm) realForm->DestroyWindow();
        pane = nullptr;
        form = nullptr;
        realForm = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete doc;
        doc = nullptr;
        // A frame made by CreateEx (not loaded) is not deleted by its window's end.
        frame->DestroyWindow();
        delete frame;
        frame = nullptr;
        main.DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetCardFormHost(previousHost);
        ProfileFixture::TearDown();
    }

    // Card data from comma text whose first line names the items, prepared before the views
    // are made; the pane on the left, the chosen card form on the right.
    void OpenText(const char* utf8, const std::function<void(CQueltData&)>& prepare = {},
                  FormKind with = FormKind::kRecording) {
        doc = new PaneCountingDoc;
        doc->m_bAutoDelete = FALSE;
        ASSERT_TRUE(doc->m_data.LoadFromText(S(utf8), FALSE));
        if (prepare) prepare(doc->m_data);
        CCreateContext context;
        context.m_pCurrentDoc = doc;
        if (with == FormKind::kRecording) {
            form = new RecordingForm;
            ASSERT_TRUE(form->Create(nullptr, "form", WS_CHILD | WS_VISIBLE, CRect(220, 0, 700, 420),
                                     frame, 2, &context));
        } else if (with == FormKind::kReal) {
            realForm = new CQueltView;
            ASSERT_TRUE(realForm->Create(nullptr, "form", WS_CHILD | WS_VISIBLE,
                                         CRect(220, 0, 700, 420), frame, 2, &context));
            realForm->OnInitialUpdate();
        }
        pane = new CItemListView;
        ASSERT_TRUE(pane->Create(nullptr, "pane", WS_CHILD | WS_VISIBLE, CRect(0, 0, 220, 420),
                                 frame, 1, &context));
        frame->SetActiveView(pane, FALSE);
        pane->OnInitialUpdate();
        QApplication::processEvents();
    }
    // Five cards of five items.
    void OpenFive(const std::function<void(CQueltData&)>& prepare = {}, FormKind with = FormKind::kRecording) {
        OpenText("名前,読み,町,金額,メモ\n"
                 "Apple,あっぷる,札幌,100,m1\n"
                 "ｂａｎａｎａ,ばなな,仙台,200,m2\n"
                 "Banana,バナナ,東京,300,m3\n"
                 "cherry,ちぇりー,横浜,400,m4\n"
                 "ＢＡＮ,ばん,大阪,500,m5\n",
                 prepare, with);
    }

    CItemListBox& List() { return pane->GetList(); }
    CItemComboBox& Combo() { return pane->GetCombo(); }
    // Types bytes into the list as the layer delivers characters.
    void TypeBytes(const std::string& bytes) {
        for (unsigned char c : bytes) List().SendMessage(WM_CHAR, c, 1);
        QApplication::processEvents();
    }
    void Command(UINT id) { pane->SendMessage(WM_COMMAND, id, 0); }
    // Selects one row as a click does: the list's selection, then its notification.
    void ClickRow(int row) {
        List().SetSel(-1, FALSE);
        List().SetCaretIndex(row);
        List().SetSel(row, TRUE);
        pane->SendMessage(WM_COMMAND, MAKEWPARAM(CItemListView::kListId, LBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(List().m_hWnd));
    }
    std::vector<int> SelectedRows() {
        CUIntArray rows;
        pane->GetSelectedRows(rows);
        return std::vector<int>(rows.GetData(), rows.GetData() + rows.GetSize());
    }
    // The list's image as it is shown.
    QImage ListImage() {
        QApplication::processEvents();
        return List().GetWidget()->grab().toImage();
    }
    // A row's rectangle in the list's widget.
    CRect RowRect(int row) {
        CRect r;
        List().GetItemRect(row, &r);
        return r;
    }

    PaneKeyHost keys;
    RecordingMain main;
    CFrameWnd* frame = nullptr;
    PaneCountingDoc* doc = nullptr;
    CItemListView* pane = nullptr;
    RecordingForm* form = nullptr;
    CQueltView* realForm = nullptr;
    ICardFormHost* previousHost = nullptr;
};

}  // namespace itemlist
