#pragma once
// A list view on a document in a shown window, with a fresh profile and the scripted host: the
// card data comes from a fixture file or from text, and may be prepared before the view's
// initial update. A recording card form stands beside the list when asked for.
#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <string>
#include <vector>

#include "../platform_core/ProfileFixture.h"
#include "Clipboard.h"
#include "Codec932.h"
#include "CommandIds.h"
#include "CreateContext.h"
#include "ItemCard.h"
#include "ListViewHost.h"
#include "MyCug.h"
#include "QueltData.h"
#include "QueltDoc.h"
#include "QueltGridView.h"
#include "QueltView.h"
#include "StandardIds.h"
#include "UGEdit.h"
#include "UGGrid.h"
#include "UGGridInfo.h"
#include "VirtualKeys.h"

namespace listtest {

constexpr UINT kKeyF2 = 0x71;
constexpr UINT kKeyF5 = 0x74;

// A card form that records the hints it gets; being told directly to show the current card is
// recorded as the hint that asks for it.
class RecordingCardView : public CQueltView {
public:
    std::vector<LPARAM> hints;
    void OnUpdate(CView*, LPARAM hint, CObject*) override { hints.push_back(hint); }
    void ShowCardValues() override { hints.push_back(kHintFormShowValues); }
    void ShowEditedValues() override { hints.push_back(kHintFormShowValues); }
};

// A key table with a few bindings.
class KeyHost : public IListViewHost {
public:
    UINT FindKeyCommand(UINT key, int alt, int shift, int ctrl) override {
        if (key == 'A' && !alt && !shift && !ctrl) return ID_CARD_NEXT;
        if (key == kKeyF5 && !alt && !shift && !ctrl) return ID_OPTION_REFRESH_LIST;
        if (key == VK_HOME && ctrl) return ID_CARD_FIRST;
        if (key == VK_END && ctrl) return ID_CARD_LAST;
        if (key == 'C' && ctrl) return ID_EDIT_COPY;
        return 0;
    }
};

class ListFixture : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        platform_testing::ResetKeyboardState();
        ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 640, 480), nullptr, 0));
        QApplication::setActiveWindow(top.GetWidget());
    }
    void TearDown() override {
        platform_testing::ResetKeyboardState();
        if (view) view->DestroyWindow();
        view = nullptr;
        delete cardView;
        cardView = nullptr;
        delete doc;
        doc = nullptr;
        top.DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProfileFixture::TearDown();
    }

    // Opens the fixture cards.csv (or another fixture of the folder).
    void Open(const std::function<void(CQueltData&)>& prepare = {}, const char* file = "cards.csv") {
        doc = new CQueltDoc;
        doc->m_bAutoDelete = FALSE;
        const std::string path = std::string(QUELT_FIXTURES) + "/listview/" + file;
        ASSERT_EQ(1, doc->m_data.LoadFile(path.c_str(), 0, 0));
        Show(prepare);
    }
    // Opens card data built from text whose first line names the items (comma text).
    void OpenText(const std::string& text, const std::function<void(CQueltData&)>& prepare = {}) {
        doc = new CQueltDoc;
        doc->m_bAutoDelete = FALSE;
        ASSERT_TRUE(doc->m_data.LoadFromText(CString(std::string_view(text)), FALSE));
        Show(prepare);
    }
    void Show(const std::function<void(CQueltData&)>& prepare) {
        if (prepare) prepare(doc->m_data);
        if (withCardView) {
            cardView = new RecordingCardView;
            doc->AddView(cardView);
        }
        view = new CQueltGridView;
        CCreateContext context;
        context.m_pCurrentDoc = doc;
        ASSERT_TRUE(view->Create(nullptr, "list", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), &top, 1, &context));
        view->OnInitialUpdate();
        QApplication::processEvents();
        grid().m_cellArea->SetFocus();
        QApplication::processEvents();
    }

    MyCug& grid() { return view->m_grid; }
    CQueltData& data() { return doc->m_data; }
    std::string Cell(int column, int row) { return CStringToUtf8(grid().FetchCellText(column, row)); }
    std::string Value(int item, int row) { return CStringToUtf8(data().CardAt(row)->GetValue(item)); }
    void Command(UINT id) { view->SendMessage(WM_COMMAND, id, 0); }
    void Key(UINT key, bool shift = false, bool ctrl = false) {
        platform_testing::SetKeyDown(VK_SHIFT, shift);
        platform_testing::SetKeyDown(VK_CONTROL, ctrl);
        grid().m_cellArea->SendMessage(WM_KEYDOWN, key, 1);
        platform_testing::SetKeyDown(VK_SHIFT, false);
        platform_testing::SetKeyDown(VK_CONTROL, false);
    }
    // Opens the editor on the cell, types the text over what it holds and presses Enter.
    void EditCell(int column, int row, const char* utf8) {
        ASSERT_EQ(0, grid().BeginEditAt(column, row, 0));
        grid().m_editor.SetWindowText(CStringFromUtf8(utf8));
        grid().m_editor.SetModify(TRUE);
        grid().m_editor.SendMessage(WM_KEYDOWN, VK_RETURN, 1);
        QApplication::processEvents();
    }
    static void PutClipboardText(const std::string& bytes) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        HGLOBAL block = GlobalAlloc(GHND, bytes.size() + 1);
        std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
        SetClipboardData(CF_TEXT, block);
        CloseClipboard();
    }
    static std::string ClipboardBytes(UINT format) {
        std::string out;
        if (!OpenClipboard(nullptr)) return out;
        if (HGLOBAL h = static_cast<HGLOBAL>(GetClipboardData(format))) {
            const auto* p = static_cast<const char*>(GlobalLock(h));
            if (p) out.assign(p, strnlen(p, GlobalSize(h)));
            GlobalUnlock(h);
        }
        CloseClipboard();
        return out;
    }
    static std::string Fixture(const char* name) {
        return Slurp(std::string(QUELT_FIXTURES) + "/listview/" + name);
    }
    static void SetProfile(const char* section, const char* entry, int value) {
        GetProfileStore().WriteProfileInt(section, entry, value);
    }

    CWnd top;
    CQueltDoc* doc = nullptr;
    CQueltGridView* view = nullptr;
    RecordingCardView* cardView = nullptr;
    bool withCardView = false;
};

}  // namespace listtest
