// CQueltDoc: the commands that rewrite one item over many cards: width conversions, text put
// before or after every value, line breaks removed, numbers with and without digit grouping,
// dates and times normalised, doubled quotes made single, one text for an item, serial numbers.
//
// Each goes the same road: the card form writes back its pending edit, the questions are asked,
// the new values are made, and the undo snapshot is taken right before the first value that
// changes. A command that changes nothing leaves the undo copy, the modified flag and the views
// as they were. Over many cards the new values are made beside the window with a progress
// display; its cancel button ends the command there, with nothing changed.
#include <string>

#include "Codec932.h"
#include "DataChange.h"
#include "DateNormalizeDlg.h"
#include "HostServices.h"
#include "InputDlg.h"
#include "JapaneseDate.h"
#include "MoniDlg.h"
#include "NumberText.h"
#include "PassDisplay.h"
#include "QueltDoc.h"
#include "QueltDocView.h"
#include "QueltHints.h"
#include "RenoDlg.h"
#include "TextWidth.h"
#include "ThreeDlg.h"
#include "WinApp.h"

namespace {

// Quote mode 1, and every item quoted on the header and on every displayed card, so that the
// commas of grouped numbers survive in a comma file. The snapshot comes before the first change.
void QuoteEveryValue(CQueltData& data, CDataChange& change) {
    if (data.GetQuoteMode() != 1) {
        change.Snapshot();
        data.SetQuoteMode(1);
    }
    for (int i = 0; i < data.GetItemCount(); ++i) {
        if (data.m_header.GetQuoteFlag(i) == 1) continue;
        change.Snapshot();
        data.m_header.SetQuoted(i, 1);
    }
    const int count = data.DisplayCardCount();
    // Every card is copied from the undo snapshot as it is written: the window repaints meanwhile.
    CPassDisplay display = data.LongPass(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) {
        if ((index & 255) == 255) display.Step();
        const Quelt* card = data.CardAt(index);
        int i = 0;
        while (i < card->GetCount() && card->GetQuoteFlag(i) == 1) ++i;
        if (i == card->GetCount()) continue;
        change.Snapshot();
        Quelt* own = data.WritableCardAt(index);
        for (; i < own->GetCount(); ++i) own->SetQuoted(i, 1);
    }
    if (change.HasSnapshot()) data.NoteChanged();
}

// A value rewrite that gives one text whatever the value was.
CQueltData::ValueRewrite SetTo(const CString& text) {
    return [text](int, std::string_view, std::string& out) {
        out.assign(text.View());
        return true;
    };
}

}  // namespace

int CQueltDoc::TargetItem() {
    const int item = GetCurrentItem();
    return item >= 0 && item < m_data.GetItemCount() ? item : 0;
}

void CQueltDoc::FinishConversion(CDataChange& change, int item, long long count, bool message, LPARAM hint) {
    // Cancelled: nothing was changed.
    if (count < 0) return;
    if (message) {
        CString text;
        text.Format("%lld", count);
        AfxMessageBox(text + SJ("個の置換を行いました"), MB_OK);
    }
    if (!change.HasSnapshot()) return;
    change.Commit(hint);
    // The changed item's control, then the view the command came from (which the change gives
    // the focus back to as it goes).
    if (IQueltDocView* form = CardFormOf(change.ActiveView())) form->FocusItem(item);
}

// ---- Width conversions ----------------------------------------------------------------------

void CQueltDoc::OnToHalfWidthKana() { ConvertWidth(0); }
void CQueltDoc::OnToHalfWidthDigits() { ConvertWidth(1); }
void CQueltDoc::OnToHalfWidthAlnum() { ConvertWidth(2); }
void CQueltDoc::OnToFullWidthAll() { ConvertWidth(3); }
void CQueltDoc::OnToFullWidthKana() { ConvertWidth(4); }

void CQueltDoc::ConvertWidth(int kind) {
    struct Kind {
        bool toHalf;
        int classes;  // 0: every class
        const char* message;
    };
    static const Kind kKinds[] = {
        {true, WIDTH_KATAKANA | WIDTH_DIGIT | WIDTH_LETTER | WIDTH_OTHER | WIDTH_PUNCT_SPACE,
         "の全角文字を半角に変換します（英数カナ）"},
        {true, WIDTH_DIGIT, "の全角文字を半角に変換します（数字）"},
        {true, WIDTH_DIGIT | WIDTH_LETTER, "の全角文字を半角に変換します（英数字）"},
        {false, 0, "の半角文字を全角に変換します（英数カナ）"},
        {false, WIDTH_KATAKANA, "の半角文字を全角に変換します（カナ）"},
    };
    const Kind& k = kKinds[kind];
    CDataChange change(*this);
    if (m_data.GetItemCount() == 0) return;
    const int item = TargetItem();
    CThreeDlg dlg(AfxGetMainWnd());
    dlg.m_strTitle = CStringFromUtf8(k.toHalf ? "全角半角変換" : "半角全角変換");
    dlg.m_strMessage = m_data.m_header.GetValue(item) + CStringFromUtf8(k.message);
    dlg.m_strButton1 = SJ("全カード");
    dlg.m_strButton2 = SJ("選択カードのみ");
    if (dlg.DoModal() != IDOK) return;
    CUIntArray selected;
    if (dlg.m_nResult == 1) GetSelectedCards(selected);
    const int count = m_data.RewriteItem(
        item, dlg.m_nResult == 1 ? &selected : nullptr,
        [&k](int, std::string_view value, std::string& out) {
            if (k.toHalf)
                ToHalfWidthBufByClass(value, out, k.classes);
            else if (k.classes)
                ToFullWidthBufByClass(value, out, k.classes);
            else
                ToFullWidthBuf(value, out);
            return true;
        },
        [&change] { change.Snapshot(); });
    FinishConversion(change, item, count, true, kHintItemsChanged);
}

// ---- Text before or after every value ---------------------------------------------------------

void CQueltDoc::OnInsertAtStart() { InsertIntoValues(false); }
void CQueltDoc::OnInsertAtEnd() { InsertIntoValues(true); }

void CQueltDoc::InsertIntoValues(bool atEnd) {
    CDataChange change(*this);
    if (m_data.GetItemCount() == 0) return;
    const int item = TargetItem();
    CInputDlg dlg(AfxGetMainWnd());
    dlg.SetPrompt(atEnd ? SJ("最後に挿入する文字を入力してください") : SJ("最初に挿入する文字を入力してください"));
    dlg.SetText("");
    if (dlg.DoModal() != IDOK) return;
    // The text goes in as typed; an empty one changes nothing.
    const CString text = dlg.m_strText;
    m_data.RewriteItem(
        item, nullptr,
        [&text, atEnd](int, std::string_view value, std::string& out) {
            out.assign(atEnd ? value : text.View());
            out.append(atEnd ? text.View() : value);
            return true;
        },
        [&change] { change.Snapshot(); });
    FinishConversion(change, item, 0, false, kHintItemsChanged);
}

// ---- Questions, then one item rewritten ------------------------------------------------------

void CQueltDoc::ConvertAfterQuestion(const char* question, UINT type, const CQueltData::ValueRewrite& rewrite,
                                     ConvertEnd end) {
    CDataChange change(*this);
    if (m_data.GetItemCount() == 0) return;
    const int item = TargetItem();
    if (AfxMessageBox(m_data.m_header.GetValue(item) + CStringFromUtf8(question), type) != IDOK) return;
    const int count = m_data.RewriteItem(item, nullptr, rewrite, [&change] { change.Snapshot(); });
    if (end == kCountAndQuote && count >= 0) QuoteEveryValue(m_data, change);
    FinishConversion(change, item, count, end != kNoCount, kHintItemsChanged);
}

void CQueltDoc::OnRemoveLineBreaks() {
    ConvertAfterQuestion(
        " の改行を削除します", MB_OKCANCEL | MB_ICONQUESTION,
        [](int, std::string_view value, std::string& out) {
            out.clear();
            for (char c : value)
                if (c != '\r' && c != '\n') out += c;
            return true;
        },
        kNoCount);
}

void CQueltDoc::OnGroupDigits() {
    // Text that is no number, and an empty value, become 0.
    ConvertAfterQuestion(
        " をカンマ付き数字に変換します", MB_OKCANCEL,
        [](int, std::string_view value, std::string& out) {
            out.assign(FormatNumberWithCommas(ParseNumber(value.data())).View());
            return true;
        },
        kCountAndQuote);
}

void CQueltDoc::OnUngroupDigits() {
    ConvertAfterQuestion(
        " をカンマ無し数字に変換します", MB_OKCANCEL,
        [](int, std::string_view value, std::string& out) {
            out.assign(FormatDoubleG(ParseNumber(value.data()), 10).View());
            return true;
        },
        kCount);
}

void CQueltDoc::OnNormalizeTimes() {
    ConvertAfterQuestion(
        " の時刻を正規化します", MB_OKCANCEL,
        [](int, std::string_view value, std::string& out) {
            out.assign(NormalizeTimeText(value.data()).View());
            return true;
        },
        kCount);
}

void CQueltDoc::OnNormalizeDates() {
    CDataChange change(*this);
    if (m_data.GetItemCount() == 0) return;
    CDateNormalizeDlg dlg(AfxGetMainWnd());
    dlg.m_pHeader = &m_data.m_header;
    dlg.m_nItem = TargetItem();
    if (dlg.DoModal() != IDOK) return;
    const int item = dlg.m_nItem;
    const int form = dlg.m_nForm;
    if (item < 0 || item >= m_data.GetItemCount()) return;
    const int count = m_data.RewriteItem(
        item, nullptr,
        [form](int, std::string_view value, std::string& out) {
            out.assign(NormalizeDateText(value.data(), form).View());
            return true;
        },
        [&change] { change.Snapshot(); });
    FinishConversion(change, item, count, true, kHintItemsChanged);
}

// ---- Doubled quotes in every value of the file ------------------------------------------------

void CQueltDoc::OnCollapseQuotePairs() {
    // The pending edit is written back first: the hint shows every value again.
    CDataChange change(*this);
    if (AfxMessageBox(SJ("全項目に対し\"\"を\"に変換します。よろしいですか？"), MB_OKCANCEL) != IDOK) return;
    m_data.CollapseQuotePairs([&change] { change.Snapshot(); });
    if (change.HasSnapshot()) change.Commit(kHintCardsChanged);
}

void CQueltDoc::OnCollapseQuoteRuns() {
    CDataChange change(*this);
    if (AfxMessageBox(SJ("全項目に対し複数\"を\"に変換します。よろしいですか？"), MB_OKCANCEL) != IDOK) return;
    m_data.CollapseDoubledQuotes([&change] { change.Snapshot(); });
    if (change.HasSnapshot()) change.Commit(kHintCardsChanged);
}

// ---- One text for an item, serial numbers -------------------------------------------------------

void CQueltDoc::OnUnifyItem() {
    CDataChange change(*this);
    if (m_data.GetItemCount() == 0) return;
    CMoniDlg dlg(AfxGetMainWnd());
    dlg.m_pHeader = &m_data.m_header;
    dlg.m_nItem = TargetItem();
    if (dlg.DoModal() != IDOK) return;
    const int item = dlg.m_nItem;
    if (item < 0 || item >= m_data.GetItemCount()) return;
    CUIntArray selected;
    GetSelectedCards(selected);
    const CUIntArray* cards = nullptr;
    if (selected.GetSize() > 1) {
        const int answer = AfxMessageBox(SJ("選択カードのみを同一にしますか？"), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) return;
        if (answer == IDYES) cards = &selected;
    }
    m_data.RewriteItem(item, cards, SetTo(dlg.m_strText), [&change] { change.Snapshot(); });
    if (!change.HasSnapshot()) return;
    SetModifiedFlag(TRUE);
    for (CView* view : FindViewsOfKind(IQueltDocView::kCardForm)) {
        DocViewOf(view)->LayoutControls();
        DocViewOf(view)->ShowItemNames();
    }
    change.Commit(kHintCardsChanged);
}

void CQueltDoc::OnSerialNumbers() {
    CDataChange change(*this);
    if (m_data.GetItemCount() == 0) return;
    CRenoDlg dlg(AfxGetMainWnd());
    dlg.m_pHeader = &m_data.m_header;
    dlg.m_nItem = TargetItem();
    if (dlg.DoModal() != IDOK) return;
    const int item = dlg.m_nItem;
    if (item < 0 || item >= m_data.GetItemCount()) return;
    m_data.RewriteItem(
        item, nullptr,
        [&dlg](int index, std::string_view, std::string& out) {
            out.assign(dlg.SerialText(index).View());
            return true;
        },
        [&change] { change.Snapshot(); });
    if (change.HasSnapshot()) change.Commit(kHintCardsChanged);
}
