// Search and replace on the generated file of a million cards, offscreen: search next for a rare
// word over one item, and the views following a match (a list of a million rows beside a card
// form); replace over one item of every card with its undo snapshot, and the whole command with
// the views; the filter dialog's value list dropping down for an item of 100,000 distinct values,
// sorted without repeats and as shown.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <string>

#include "BenchFolder.h"
#include "CardFileGenerator.h"
#include "Codec932.h"
#include "ComboBox.h"
#include "CommandIds.h"
#include "CreateContext.h"
#include "Dialog.h"
#include "ListBox.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltGridView.h"
#include "QueltView.h"
#include "ScriptedHost.h"
#include "SelectDlg.h"
#include "StandardIds.h"
#include "UGGrid.h"

namespace {

constexpr int kCards = 1'000'000;
constexpr int kRareCard = 999'000;  // the rare word's card: find walks almost every card
constexpr int kNeedleCard = 500'000;  // two neighbouring matches the views step between
constexpr int kValueItem = 10;  // given 100,000 distinct values

// A card form beside the list that counts the updates it gets.
class CountingCardView : public CQueltView {
public:
    int updates = 0;
    void OnUpdate(CView*, LPARAM, CObject*) override { ++updates; }
};

struct Session {
    std::unique_ptr<CWnd> frame;
    CQueltDoc* doc = nullptr;
    CQueltGridView* list = nullptr;
    CountingCardView* form = nullptr;
};

Session& Loaded() {
    static Session s = [] {
        BenchFolder();
        Session n;
        n.doc = new CQueltDoc;
        n.doc->m_bAutoDelete = FALSE;
        CardFileSpec spec;
        spec.cards = kCards;
        CQueltData& data = n.doc->m_data;
        if (!data.LoadFromText(CString(GenerateCardFile(spec)), FALSE)) std::abort();
        data.WritableCardAt(kRareCard)->SetValue(9, CStringFromUtf8("稀少語の備考"));
        data.WritableCardAt(kNeedleCard)->SetValue(7, "needle@example.jp");
        data.WritableCardAt(kNeedleCard + 1)->SetValue(7, "needle@example.jp");
        for (int i = 0; i < kCards; ++i)
            data.WritableCardAt(i)->SetValue(kValueItem, CString(("v" + std::to_string((static_cast<long long>(i) * 7919) % 100000)).c_str()));
        data.NoteChanged();
        n.frame = std::make_unique<CWnd>();
        n.frame->CreateEx(0, nullptr, "bench", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 1280, 1024), nullptr, 0);
        n.form = new CountingCardView;
        n.doc->AddView(n.form);
        n.list = new CQueltGridView;
        CCreateContext context;
        context.m_pCurrentDoc = n.doc;
        n.list->Create(nullptr, "list", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1280, 1024), n.frame.get(), 1, &context);
        n.list->OnInitialUpdate();
        QApplication::processEvents();
        return n;
    }();
    return s;
}

CUIntArray One(UINT item) {
    CUIntArray a;
    a.Add(item);
    return a;
}

// The find itself: from the first card, the word lies in card 999,000.
void BM_FindNextRareWord(benchmark::State& state) {
    CQueltData& data = Loaded().doc->m_data;
    data.m_foldFlags = 15;
    data.SetFindConditionItems(One(9), CQueltData::kFindWords, CStringFromUtf8("稀少語"), 0);
    int found = -1;
    for (auto _ : state) found = data.FindNext(0, TRUE);
    if (found != kRareCard) state.SkipWithError("not found");
}
BENCHMARK(BM_FindNextRareWord)->Unit(benchmark::kMillisecond)->Iterations(5);

// Next and previous through the document between two neighbouring matches: the find is short,
// the time is the views following (the list's selection, row, column and repaint; the card
// form's hint).
void BM_SearchStepWithViews(benchmark::State& state) {
    Session& s = Loaded();
    CQueltData& data = s.doc->m_data;
    data.SetFindConditionItems(One(7), CQueltData::kFindWords, "needle", 0);
    s.doc->MoveToCard(kNeedleCard);
    data.FindNext(kNeedleCard, TRUE);
    bool next = true;
    const int cells0 = s.list->m_grid.m_cellArea->m_cellsDrawn;
    for (auto _ : state) {
        s.doc->OnCmdMsg(next ? ID_SEARCH_NEXT : ID_SEARCH_PREV, 0, nullptr, nullptr);
        QApplication::processEvents();  // the repaints
        next = !next;
    }
    if (s.list->m_grid.CurrentColumn() != 7) state.SkipWithError("the list did not follow");
    state.counters["row"] = s.list->m_grid.CurrentRow();
    state.counters["cells_drawn"] =
        (s.list->m_grid.m_cellArea->m_cellsDrawn - cells0) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SearchStepWithViews)->Unit(benchmark::kMillisecond);

// Replace in the class item of every card, back and forth, as the command does it: every new
// value made once, then the undo snapshot (a copy of the million cards), then the values stored.
void BM_ReplaceOneItemWithSnapshot(benchmark::State& state) {
    Session& s = Loaded();
    const CString there = CStringFromUtf8("会員");
    const CString back = CStringFromUtf8("会員様");
    bool forth = true;
    int changed = 0;
    for (auto _ : state) {
        CUIntArray cards;
        s.doc->ListScopeCards(cards, FALSE);
        changed = s.doc->m_data.ReplaceInItems(One(8), forth ? there : back, forth ? back : there,
                                               FALSE, &cards, [&] {
                                                   s.doc->SaveUndo();
                                                   return TRUE;
                                               });
        forth = !forth;
    }
    state.counters["changed"] = changed;
}
BENCHMARK(BM_ReplaceOneItemWithSnapshot)->Unit(benchmark::kMillisecond)->Iterations(4);

// The whole command (ID_EDIT_REPLACE) with its dialog answered and the views told: the list refills its
// million rows on hint 0x20007, which is most of the time.
void BM_ReplaceCommandWithViews(benchmark::State& state) {
    Session& s = Loaded();
    const CString there = CStringFromUtf8("会員");
    const CString back = CStringFromUtf8("会員様");
    bool forth = true;
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        auto* items = static_cast<CListBox*>(d.GetDlgItem(161));
        items->SelItemRange(FALSE, 0, items->GetCount() - 1);
        items->SetSel(8, TRUE);
        d.SetDlgItemText(158, forth ? there : back);
        d.SetDlgItemText(159, forth ? back : there);
        d.CheckDlgButton(179, 0);
        d.ClickButton(IDOK);
    });
    for (auto _ : state) {
        s.doc->OnCmdMsg(ID_EDIT_REPLACE, 0, nullptr, nullptr);
        forth = !forth;
    }
    platform_testing::SetDialogObserver(nullptr);
    if (!s.doc->m_nUndoArmed) state.SkipWithError("nothing replaced");
}
BENCHMARK(BM_ReplaceCommandWithViews)->Unit(benchmark::kMillisecond)->Iterations(2);

// The value combo dropping down: the list built and handed to the combo at once, and shown.
void BM_ValueListDropDown(benchmark::State& state) {
    Session& s = Loaded();
    const int distinct = static_cast<int>(state.range(0));
    CSelectDlg dlg(s.frame.get());
    dlg.m_pData = &s.doc->m_data;
    dlg.m_nInitItem = kValueItem;
    if (!dlg.Create(1537, s.frame.get())) state.SkipWithError("no dialog");
    dlg.CheckDlgButton(CSelectDlg::kNotSame, distinct);
    auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(CSelectDlg::kValueCombo));
    for (auto _ : state) {
        combo->ShowDropDown(TRUE);
        combo->ShowDropDown(FALSE);
    }
    state.counters["values"] = combo->GetCount();
    state.SetLabel(distinct ? "199 on: sorted, no repeats" : "199 off: every displayed card");
    dlg.DestroyWindow();
}
BENCHMARK(BM_ValueListDropDown)->Arg(1)->Arg(0)->ArgName("distinct")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    CScriptedHost host;
    host.OnUnscripted([](const std::string&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
