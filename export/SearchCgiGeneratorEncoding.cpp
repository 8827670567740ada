// SearchCgiGenerator: the question asked before a CGI in EUC-JP is written.
#include <string_view>
#include <vector>

#include "CharText.h"
#include "Codec932.h"
#include "HostServices.h"
#include "ItemProperty.h"
#include "JisEucCodec.h"
#include "QueltData.h"
#include "SearchCgiGenerator.h"

BOOL SearchCgiGenerator::ChooseEncoding() {
    CQueltProperty& p = m_data.m_property;
    if (p.m_cgiStrCode == 1) return TRUE;
    CString told;

    // A server names its files in UTF-8: the CGI's EUC-JP bytes name none of them.
    std::vector<CString> opened{p.m_cgiCsvFilePath};
    if (!p.m_cgiCardTempFile.IsEmpty()) {
        opened.push_back(p.m_cgiCardTempFile);
        opened.push_back(p.m_cgiListTempFile);
    }
    for (const CString& name : opened) {
        if (IsAscii(name.View())) continue;
        told += SJ("CGIが開くファイル名「") + name +
                SJ("」にASCII以外の文字があります。"
                   "サーバ(Linuxなど)のファイル名はUTF-8なので、EUC-JPのCGIではこのファイルを開けません。\n");
    }

    // The names and values the CGI shows or searches: the list's and the search form's items,
    // every item when it shows whole cards; of every card, since the server has the whole file.
    const bool everyItem = p.m_isCgiCardView != 0 || !p.m_cgiCardTempFile.IsEmpty();
    std::vector<int> items;
    for (int i = 0; i < m_data.GetItemCount(); ++i) {
        const CItemProperty& item = m_data.m_header.GetItemProperty(i);
        if (everyItem || item.m_isCgiListView || item.m_isCgiItemView) items.push_back(i);
    }
    int lacking = 0;
    std::string_view first;
    auto count = [&](std::string_view text) {
        std::string_view at;
        lacking += CountWithoutEucJp(text, first.empty() ? &at : nullptr);
        if (first.empty()) first = at;
    };
    for (const int i : items) count(m_data.m_header.ValueView(i));
    const int cards = m_data.GetAllCardCount();
    for (int c = 0; c < cards; ++c) {
        const Quelt* card = m_data.GetAllCard(c);
        for (const int i : items)
            if (i < card->GetCount()) count(card->ValueView(i));
    }
    if (lacking > 0) {
        CString number;
        number.Format("%d", lacking);
        told += SJ("表示する項目名や値に、EUC-JPにない文字が") + number + SJ("文字あります（「") +
                CString(first) + SJ("」など）。EUC-JPのCGIでは「?」と表示され、検索しても見つかりません。\n");
    }
    if (told.IsEmpty()) return TRUE;

    told += SJ("\nCGIをUTF-8で作成しますか？\n"
               "（はい：UTF-8で作成　いいえ：EUC-JPのまま作成　キャンセル：作成しない）\n"
               "UTF-8のときは、サーバに置くCSVファイルもUTF-8にする必要があります"
               "（[ファイル]-[このファイルのプロパティ]）。");
    switch (AfxMessageBox(told, MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES:
            // As the sheet's UTF-8 box does: no Japanese conversion inside the program then.
            p.m_cgiStrCode = 1;
            p.m_cgiJcode = 0;
            return TRUE;
        case IDNO:
            return TRUE;
        default:
            return FALSE;
    }
}
