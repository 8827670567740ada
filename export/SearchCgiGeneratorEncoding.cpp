// SearchCgiGenerator: the question asked before a CGI in EUC-JP is written.
#include <array>
#include <string_view>
#include <vector>

#include "CharText.h"
#include "Codec932.h"
#include "HostServices.h"
#include "ItemProperty.h"
#include "JisEucCodec.h"
#include "Mbcs.h"
#include "QueltData.h"
#include "SearchCgiGenerator.h"
#include "TextWidth.h"

namespace {

// The areas of code page 932: JIS X 0201 and 0208, which every EUC-JP CGI carries, and those it
// may not carry.
enum Area { kJis, kNecRow13, kNecSelectedIbm, kIbm, kUserDefined, kBroken, kAreas };

const char* const kAreaNames[kAreas] = {"", "NEC特殊文字", "NEC選定IBM拡張文字", "IBM拡張文字", "外字",
                                        "不正な文字"};

Area AreaOf(unsigned char lead, unsigned char trail) {
    const bool known = cp932::DecodeChar(static_cast<unsigned>(lead) << 8 | trail) != 0xFFFF;
    if (lead >= 0xF0 && lead <= 0xF9) return kUserDefined;
    if (!known) return kBroken;
    if (lead == 0x87) return kNecRow13;
    if (lead == 0xED || lead == 0xEE) return kNecSelectedIbm;
    if (lead >= 0xFA) return kIbm;
    return kJis;
}

// Counts, by area, the characters of code page 932 texts that the CGI cannot carry, and keeps
// the first of each area. With Jcode a value passes through it on the server, whose Shift_JIS is
// JIS X 0201 and 0208 alone: every character outside them is lost (and, left alone, would take
// the byte after it along). A name, written by the generator, and a value under the other
// choices carry what the generator's EUC-JP conversion has a code for, NEC row 13 and the
// NEC-selected IBM extensions among them.
class LackCounter {
public:
    explicit LackCounter(bool jcode) : m_jcode(jcode) {}

    void Count(std::string_view text, bool name) {
        const auto* s = reinterpret_cast<const unsigned char*>(text.data());
        const std::size_t n = text.size();
        for (std::size_t i = 0; i < n;) {
            const unsigned char b = s[i];
            const bool pair = IsLeadByte932(b) && i + 1 < n && IsTrailByte932(s[i + 1]);
            const std::string_view c = text.substr(i, pair ? 2 : 1);
            const Area area = pair ? AreaOf(b, s[i + 1]) : (b < 0x80 || IsHalfWidthKanaCode(b)) ? kJis : kBroken;
            const bool carried = (m_jcode && !name) ? area == kJis : CountWithoutEucJp(c) == 0;
            if (!carried) Note(area, c);
            i += c.size();
        }
    }

    int Total() const {
        int total = 0;
        for (const int n : m_counts) total += n;
        return total;
    }

    // "NEC特殊文字2文字（「①」など）、IBM拡張文字1文字（「髙」など）"
    CString Kinds() const {
        CString out;
        for (int a = 0; a < kAreas; ++a) {
            if (m_counts[a] == 0) continue;
            CString number;
            number.Format("%d", m_counts[a]);
            if (!out.IsEmpty()) out += SJ("、");
            out += CStringFromUtf8(kAreaNames[a]) + number + SJ("文字（「") + CString(m_first[a]) + SJ("」など）");
        }
        return out;
    }

private:
    void Note(Area area, std::string_view at) {
        if (m_counts[area]++ == 0) m_first[area] = at;
    }

    bool m_jcode;
    std::array<int, kAreas> m_counts{};
    std::array<std::string_view, kAreas> m_first{};
};

}  // namespace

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
    LackCounter lacking(p.m_cgiJcode == 1);
    for (const int i : items) lacking.Count(m_data.m_header.ValueView(i), true);
    const int cards = m_data.GetAllCardCount();
    for (int c = 0; c < cards; ++c) {
        const Quelt* card = m_data.GetAllCard(c);
        for (const int i : items)
            if (i < card->GetCount()) lacking.Count(card->ValueView(i), false);
    }
    if (lacking.Total() > 0) {
        CString number;
        number.Format("%d", lacking.Total());
        told += SJ("表示する項目名や値に、EUC-JPのCGIでは表せない文字が") + number + SJ("文字あります：") +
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
            return TRUE;
        default:
            return FALSE;
    }
}
