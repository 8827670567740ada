// CQueltDoc: counting the values of an item, its statistics, aggregation by a key item and
// cross tabulation. None of them changes the file's cards, takes an undo snapshot or tells the
// views; aggregation and cross tabulation open their results as new documents.
#include "Aggregation.h"
#include "Codec932.h"
#include "CompileDlg.h"
#include "CountDlg.h"
#include "CountTable.h"
#include "CrossCompileDlg.h"
#include "CrossTabulation.h"
#include "HostServices.h"
#include "QueltDoc.h"
#include "QueltDocHost.h"
#include "SumDlg.h"
#include "WinApp.h"

void CQueltDoc::OnCountValues() {
    WriteBackCardForms();
    const int item = GetCurrentItem();
    if (item < 0) {
        AfxMessageBox(SJ("項目を選択してください"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CUIntArray selected;
    GetSelectedCards(selected);
    const bool selectedOnly =
        selected.GetSize() > 1 &&
        AfxMessageBox(SJ("選択カードのみを集計しますか？"), MB_YESNO | MB_ICONQUESTION) == IDYES;
    CCountTable table;
    {
        CWaitCursor wait;
        const std::size_t cards = static_cast<std::size_t>(selectedOnly ? selected.GetSize() : m_data.DisplayCardCount());
        m_data.RunReadingPass(cards, [&] {
            if (selectedOnly)
                table.Count(m_data, item, selected);
            else
                table.CountAll(m_data, item);
        });
    }
    CCountDlg dlg(table, AfxGetMainWnd());
    dlg.DoModal();
}

void CQueltDoc::OnSumAverage() {
    WriteBackCardForms();
    int item = GetCurrentItem();
    if (item < 0) item = 0;
    CUIntArray selected;
    GetSelectedCards(selected);
    CSumDlg dlg(m_data, item, selected, AfxGetMainWnd());
    dlg.DoModal();
}

void CQueltDoc::OnAggregate() {
    WriteBackCardForms();
    CCompileDlg dlg(m_data.m_header, GetCurrentItem(), AfxGetMainWnd());
    if (dlg.DoModal() != IDOK) return;
    CQueltData result;
    {
        CWaitCursor wait;
        dlg.m_aggregation.Build(m_data, result);
    }
    GetQueltDocHost().OpenCardDataDocument(result, m_data, TRUE);
}

void CQueltDoc::OnCrossTabulate() {
    // An edited value counts, as in the other summaries.
    WriteBackCardForms();
    CCrossCompileDlg dlg(m_data.m_header, AfxGetMainWnd());
    if (dlg.DoModal() != IDOK) return;
    const CCrossTabulation& choice = dlg.m_crossTabulation;
    if (choice.m_rowItem < 0 || choice.m_columnItem < 0) return;
    CQueltData result;
    BOOL built = FALSE;
    {
        CWaitCursor wait;
        built = choice.Build(m_data, result);
    }
    if (!built) {
        CString text;
        text.Format(SJ("項目数が%dを越えました。これ以上はQUELTでは扱えません。\n縦軸と横軸を変更するなどで対応してください。"),
                    CCrossTabulation::kMaxItems);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    GetQueltDocHost().OpenCardDataDocument(result, m_data, TRUE);
}
