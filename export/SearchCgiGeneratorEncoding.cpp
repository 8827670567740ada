// SearchCgiGenerator: what the CGI's encoding carries, and the question asked before a CGI in
// EUC-JP is written.
#include <vector>

#include "CharText.h"
#include "HostServices.h"
#include "ItemProperty.h"
#include "QueltData.h"
#include "SearchCgiGenerator.h"

CCgiCharacters SearchCgiGenerator::Characters() const {
    const CQueltProperty& p = m_data.m_property;
    return CCgiCharacters(p.m_cgiStrCode == 1, p.m_cgiJcode == 1);
}

void SearchCgiGenerator::CountCarried(CCgiCharacters& lacking) const {
    const CQueltProperty& p = m_data.m_property;
    for (int i = 0; i < m_data.GetItemCount(); ++i) lacking.Count(m_data.m_header.ValueView(i), CCgiCharacters::kWritten);
    for (const CString* text : {&p.m_cgiHtmlTitle, &p.m_cgiTitle, &p.m_cgiListMes, &p.m_htmlParamTitle, &p.m_htmlParamStr})
        lacking.Count(text->View(), CCgiCharacters::kWritten);

    const bool everyItem = p.m_isCgiCardView != 0 || !p.m_cgiCardTempFile.IsEmpty();
    std::vector<int> items;
    for (int i = 0; i < m_data.GetItemCount(); ++i) {
        const CItemProperty& item = m_data.m_header.GetItemProperty(i);
        if (everyItem || item.m_isCgiListView || item.m_isCgiItemView) items.push_back(i);
        if (item.m_isCgiItemView && item.m_isCgiSelect && item.m_type != 0)
            for (int k = 0; k < item.m_optionArray.GetSize(); ++k)
                lacking.Count(item.m_optionArray[k].View(), CCgiCharacters::kValue);
    }
    const int cards = m_data.GetAllCardCount();
    for (int c = 0; c < cards; ++c) {
        const Quelt* card = m_data.GetAllCard(c);
        for (const int i : items)
            if (i < card->GetCount()) lacking.Count(card->ValueView(i), CCgiCharacters::kValue);
    }
}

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

    // What the CGI and its form page carry: the names of every item, the titles and messages of
    // the pages, and the values the CGI shows or searches (the list's and the search form's
    // items, every item when it shows whole cards) of every card, since the server has the whole
    // file, with the choices the form offers.
    CCgiCharacters lacking = Characters();
    CountCarried(lacking);
    if (lacking.Total() > 0) {
        CString number;
        number.Format("%d", lacking.Total());
        told += SJ("表示する項目名、タイトルや値に、EUC-JPのCGIでは表せない文字が") + number + SJ("文字あります：") +
                lacking.Kinds() +
                SJ("。EUC-JPのままでは、それぞれ「?」1文字と表示され、その文字では検索できません"
                   "（前後の文字は表示も検索もできます）。\n");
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
            // What EUC-JP lacks is written as the question said: one '?' each.
            m_lackingTold = lacking.Total() > 0;
            return TRUE;
        default:
            return FALSE;
    }
}
