// The commands that rewrite one item over many cards, on the generated file of 1,000,000 cards,
// through the document's message map with their dialogs and questions answered, the undo snapshot
// and the card form beside the document. Each run starts from the same values: the change is
// undone, untimed, after it.
//
// The generated items hold no full-width letters or digits, no half-width kana and no doubled
// quotes, so before the runs (untimed) メール is made full-width, 区分 half-width kana, and the
// quotes of 備考 doubled; each command then changes most values of its item (the quote commands:
// every tenth card). The reference file of ID_CONVERT_REPLACE_FROM_FILE has 10,000 cards: a name for 10,000 of the mail
// addresses, and for 1,000 of those names a second name (chains of two).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "BenchFolder.h"
#include "CardDbHost.h"
#include "CardFileGenerator.h"
#include "Codec932.h"
#include "ComboBox.h"
#include "CommandIds.h"
#include "CreateContext.h"
#include "Dialog.h"
#include "ListBox.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltView.h"
#include "ScriptedHost.h"
#include "TextWidth.h"
#include "QtBenchMain.h"

namespace {

constexpr int kCards = 1000000;
enum Items { kName = 0, kBirth = 2, kPostcode = 4, kAmount = 3, kMail = 7, kKind = 8, kNote = 9, kQuantity = 10, kUpdated = 11 };

class NoQuartCheck : public ICardDbHost {
public:
    int GetQuartCheck() override { return 0; }
};

// A document whose active view is its card form.
class FormDoc : public CQueltDoc {
public:
    CView* form = nullptr;
    CView* GetActiveView() const override { return form; }
};

// The item list pane's answer: every tenth card selected, or only the current card.
class SelectionPane : public CView, public IQueltDocView {
public:
    bool many = false;
    int GetDocViewKind() const override { return kItemList; }
    int GetSelectedCards(CUIntArray& cards) override {
        for (int i = 0; i < (many ? kCards : 1); i += 10) cards.Add(static_cast<UINT>(i));
        return cards.GetSize();
    }
    void OnDraw(CDC*) override {}
};

struct Workload {
    CWnd top;
    FormDoc doc;
    CQueltView* view = nullptr;
    SelectionPane pane;
    std::string reference;
};

void SetItem(CQueltData& data, int item, const std::function<CString(int, const CString&)>& make) {
    for (int i = 0; i < data.DisplayCardCount(); ++i)
        data.WritableCardAt(i)->SetValue(item, make(i, CString(data.CardAt(i)->GetValue(item))));
}

Workload& Document() {
    static std::unique_ptr<Workload> w;
    if (w) return *w;
    static NoQuartCheck host;
    SetCardDbHost(&host);
    CardFileSpec spec;
    spec.cards = kCards;
    const std::string path = BenchFolder() + "/conversions.csv";
    if (WriteCardFile(path, spec) <= 0) std::abort();
    w = std::make_unique<Workload>();
    w->doc.m_bAutoDelete = FALSE;
    if (!w->doc.OnOpenDocument(path.c_str())) std::abort();
    CQueltData& data = w->doc.m_data;
    SetItem(data, kMail, [](int, const CString& v) { return ToFullWidthStr(v); });
    static const char* const kKana[] = {"ｶｲｲﾝ", "ﾎｳｼﾞﾝ", "ｺｼﾞﾝ", "ﾄﾘﾋｷｻｷ"};
    SetItem(data, kKind, [](int i, const CString&) { return CStringFromUtf8(kKana[i % 4]); });
    SetItem(data, kNote, [](int, const CString& v) {
        CString doubled = v;
        doubled.Replace("\"", "\"\"");
        return doubled;
    });
    data.RebuildDisplayList();
    w->doc.m_nUndoArmed = 0;

    // The reference: 10,000 mail addresses as the original file wrote them, then 1,000 names again.
    std::string ref = "mail,name\r\n";
    for (int k = 0; k < 10000; ++k) ref += ToFullWidthStr(CString(("user" + std::to_string(k * 97) + "@example.jp").c_str())).ToStdString() + ",M" + std::to_string(k) + "\r\n";
    for (int k = 0; k < 1000; ++k) ref += "M" + std::to_string(k) + ",N" + std::to_string(k) + "\r\n";
    w->reference = BenchFolder() + "/reference.csv";
    std::ofstream(w->reference, std::ios::binary) << ref;

    w->top.CreateEx(0, nullptr, "top", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 900, 700), nullptr, 0);
    w->view = new CQueltView;
    CCreateContext context;
    context.m_pCurrentDoc = &w->doc;
    if (!w->view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 900, 700), &w->top, 1, &context))
        std::abort();
    w->view->OnInitialUpdate();
    w->doc.form = w->view;
    w->doc.AddView(&w->pane);
    QApplication::setActiveWindow(w->top.GetWidget());
    return *w;
}

// How the dialogs are answered.
void AnswerDialogs(Workload& w, int item, bool selectedOnly) {
    w.pane.many = selectedOnly;
    platform_testing::SetDialogObserver([item, selectedOnly](UINT id, CDialog& d) {
        switch (id) {
            case 232:
                d.ClickButton(selectedOnly ? 358 : IDOK);
                return;
            case 102:
                d.SetDlgItemText(104, CStringFromUtf8("前"));
                break;
            case 215:
                static_cast<CComboBox*>(d.GetDlgItem(180))->SetCurSel(item);
                break;
            case 1538:
            case 137:
                static_cast<CListBox*>(d.GetDlgItem(1000))->SetCurSel(item);
                if (id == 1538) d.SetDlgItemText(1001, "X");
                if (id == 137) {
                    d.SetDlgItemText(1001, "1");
                    d.SetDlgItemText(1002, "10000");
                    d.SetDlgItemText(1003, "12");
                }
                break;
            case 251:
                static_cast<CComboBox*>(d.GetDlgItem(1005))->SetCurSel(1);
                break;
            default:
                break;
        }
        d.ClickButton(IDOK);
    });
    GetProfileStore().WriteProfileString("System", "FileReplaceFile", w.reference.c_str());
}

// One command on its item; the values changed are counted.
void BM_Command(benchmark::State& state) {
    Workload& w = Document();
    const UINT id = static_cast<UINT>(state.range(0));
    const int item = static_cast<int>(state.range(1));
    const bool selectedOnly = state.range(2) != 0;
    AnswerDialogs(w, item, selectedOnly);
    w.view->FocusItem(item);
    if (w.doc.GetCurrentItem() != item) {
        state.SkipWithError("the card form does not report the item");
        return;
    }
    int changed = 0;
    for (auto _ : state) {
        w.view->FocusItem(item);
        w.doc.OnCmdMsg(id, 0, nullptr, nullptr);
        state.PauseTiming();
        changed = 0;
        if (w.doc.m_nUndoArmed) {
            for (int i = 0; i < kCards; ++i)
                if (w.doc.m_data.CardAt(i)->ValueView(item) != w.doc.m_undo.CardAt(i)->ValueView(item)) ++changed;
            if (id == ID_DATA_SERIAL_NUMBERS && w.doc.m_data.CardAt(kCards - 1)->ValueView(item) != "009999990001") state.SkipWithError("serial");
            w.doc.Undo();
            w.doc.m_nUndoArmed = 0;
        }
        state.ResumeTiming();
    }
    platform_testing::SetDialogObserver(nullptr);
    state.counters["changed"] = changed;
}
BENCHMARK(BM_Command)
    ->ArgNames({"command", "item", "selected"})
    ->Args({ID_CONVERT_TO_HALF_WIDTH, kMail, 0})
    ->Args({ID_CONVERT_TO_HALF_WIDTH, kMail, 1})
    ->Args({ID_CONVERT_TO_HALF_WIDTH_DIGITS, kMail, 0})
    ->Args({ID_CONVERT_TO_HALF_WIDTH_ALNUM, kMail, 0})
    ->Args({ID_CONVERT_TO_FULL_WIDTH, kPostcode, 0})
    ->Args({ID_CONVERT_TO_FULL_WIDTH_KANA, kKind, 0})
    ->Args({ID_CONVERT_INSERT_AT_START, kKind, 0})
    ->Args({ID_CONVERT_INSERT_AT_END, kKind, 0})
    ->Args({ID_CONVERT_GROUP_DIGITS, kBirth, 0})
    ->Args({ID_CONVERT_UNGROUP_DIGITS, kAmount, 0})
    ->Args({ID_CONVERT_REMOVE_LINE_BREAKS, kNote, 0})
    ->Args({ID_CONVERT_QUOTE_PAIRS, kNote, 0})
    ->Args({ID_CONVERT_QUOTE_RUNS, kNote, 0})
    ->Args({ID_CONVERT_NORMALIZE_DATES, kBirth, 0})
    ->Args({ID_CONVERT_NORMALIZE_TIMES, kUpdated, 0})
    ->Args({ID_DATA_UNIFY_ITEM, kKind, 0})
    ->Args({ID_DATA_SERIAL_NUMBERS, kQuantity, 0})
    ->Args({ID_CONVERT_REPLACE_FROM_FILE, kMail, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv, true); }
