// The JSON card file (".qcj": the item names and the cards as arrays of strings) and the JSON
// data export (each card an object keyed by the item names).
#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CardFileWriter.h"
#include "Codec932.h"
#include "HostServices.h"
#include "JsonCardScanner.h"
#include "JsonPersistence.h"
#include "Mbcs.h"
#include "Paths.h"
#include "SystemCalls.h"
#include "QueltData.h"
#include "TooManyItemsReason.h"

namespace {

const char kHex[] = "0123456789ABCDEF";

// The escape of one byte of a JSON string, or null when the byte stands for itself. Besides
// backslash, quote, slash, LF, CR and TAB, the other control characters below 0x20 are escaped
// as \u00XX: written raw they would make the file invalid JSON.
const char* JsonEscape(unsigned char c, char (&control)[7]) {
    switch (c) {
        case '\\':
            return "\\\\";
        case '"':
            return "\\\"";
        case '/':
            return "\\/";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        default:
            break;
    }
    if (c >= 0x20) return nullptr;
    control[0] = '\\';
    control[1] = 'u';
    control[2] = '0';
    control[3] = '0';
    control[4] = kHex[c >> 4];
    control[5] = kHex[c & 15];
    control[6] = 0;
    return control;
}

// Appends a code page 932 text as a JSON string in UTF-8: escaped character by character (a
// two-byte character is never split), each run of plain characters converted at once.
void AppendJsonString(std::string& out, std::string_view v) {
    out += '"';
    const std::size_t n = v.size();
    std::size_t run = 0;
    char control[7];
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = static_cast<unsigned char>(v[i]);
        if (IsLeadByte932(c) && i + 1 < n && IsTrailByte932(static_cast<unsigned char>(v[i + 1]))) {
            i += 2;
            continue;
        }
        const char* escaped = JsonEscape(c, control);
        if (!escaped) {
            ++i;
            continue;
        }
        if (i > run) cp932::AppendToUtf8(out, v.substr(run, i - run));
        out += escaped;
        run = ++i;
    }
    if (n > run) cp932::AppendToUtf8(out, v.substr(run));
    out += '"';
}

// A value read from the file in code page 932: a zero byte, which no value can hold, becomes a
// blank and counts as lost.
void AppendValue(std::string& out, std::string_view utf8, int& lost) {
    const std::size_t start = out.size();
    cp932::AppendFromUtf8(out, utf8, &lost);
    for (std::size_t i = start; i < out.size(); ++i) {
        if (out[i] == '\0') {
            out[i] = ' ';
            ++lost;
        }
    }
}

// Each message names the file; a text that does not parse is told with the parser's reason, as
// parsing the whole file gives it (the failure is rare, so the file open on the descriptor is
// read again for it).
void ShowLoadFailure(CJsonCardScanner::Result result, const CString& path, int fd) {
    if (result == CJsonCardScanner::kNotParsed) {
        CString text = SJ("JSON解析失敗") + " - " + path;
        std::string whole;
        char block[65536];
        ssize_t n;
        for (off_t at = 0; (n = sys_io::Pread(fd, block, sizeof block, at)) > 0; at += n)
            whole.append(block, static_cast<std::size_t>(n));
        Json::Value ignored;
        std::string reason;
        if (!JsonParse(whole, ignored, reason) && !reason.empty()) text += "\n" + CStringFromUtf8(reason);
        AfxMessageBox(text, MB_OK);
    }
    CString text = SJ("Jsonファイルの読み込みに失敗しました") + " - " + path;
    if (result == CJsonCardScanner::kTooManyItems) text += "\n" + TooManyItemsReason();
    AfxMessageBox(text, MB_OK);
}

}  // namespace

CString CQueltData::EscapeJson(const CString& text) {
    const std::string_view v = text.View();
    std::string out;
    out.reserve(v.size() + 8);
    char control[7];
    for (std::size_t i = 0; i < v.size();) {
        const unsigned char c = static_cast<unsigned char>(v[i]);
        if (IsLeadByte932(c) && i + 1 < v.size() &&
            IsTrailByte932(static_cast<unsigned char>(v[i + 1]))) {
            out.append(v.data() + i, 2);
            i += 2;
            continue;
        }
        const char* escaped = JsonEscape(c, control);
        if (escaped) {
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    return CString(out);
}

int CQueltData::SaveJson(LPCTSTR path, const CString& backupPath, int displayedOnly) {
    const CCardList& written = displayedOnly ? m_display : m_all;
    try {
        // Written with the line ends the card file was read with.
        CCardFileWriter file(path ? path : "", backupPath, m_saveSeen,
                             m_property.m_lfLineEnds != 0);
        std::string& out = file.Buffer();
        // A card file read with the UTF-8 byte-order mark keeps it.
        if (m_property.m_utf8Mark) out += "\xEF\xBB\xBF";
        out += "{\n\"items\":[";
        for (int i = 0; i < GetItemCount(); ++i) {
            if (i) out += ',';
            AppendJsonString(out, m_header.ValueView(i));
        }
        out += "],\n\"cards\":[";
        const std::size_t cards = written.size();
        for (std::size_t k = 0; k < cards; ++k) {
            const Quelt& card = *written[k];
            out += '[';
            for (int i = 0; i < card.GetCount(); ++i) {
                if (i) out += ',';
                AppendJsonString(out, card.ValueView(i));
            }
            out += k + 1 < cards ? "],\n" : "]\n";
            file.Flush();
        }
        out += "\n]\n}\n";
        file.Finish();
        m_backupFailed = file.BackupFailed() ? 1 : 0;
        m_saved = file.GetSaved();
    } catch (const CHaskoFileException& e) {
        AfxMessageBox(e.GetText(), MB_OK);
        return 0;
    }
    return 1;
}

int CQueltData::SaveJsonData(LPCTSTR path, const CUIntArray& selection) {
    const int count = GetItemCount();
    // The member names of the chosen items, each followed by its colon.
    std::vector<std::string> members;
    std::vector<int> items;
    for (int i = 0; i < count; ++i) {
        if (i >= selection.GetSize() || selection[i] == 0) continue;
        std::string member = ",";
        AppendJsonString(member, m_header.ValueView(i));
        member += ':';
        members.push_back(std::move(member));
        items.push_back(i);
    }
    // The cards are held while they are written: the save routine asks about what the read lost.
    COutputLeave::Holding held(OutputValues());
    try {
        CCardFileWriter file(path ? path : "", CString());
        std::string& out = file.Buffer();
        out += "{\n\"data\":[";
        const std::size_t cards = m_all.size();
        for (std::size_t k = 0; k < cards; ++k) {
            const Quelt& card = *m_all[k];
            out += "{ \"no\":";
            out += std::to_string(k + 1);
            for (std::size_t m = 0; m < items.size(); ++m) {
                out += members[m];
                const int i = items[m];
                AppendJsonString(out, i < card.GetCount() ? card.ValueView(i) : std::string_view());
            }
            out += k + 1 < cards ? "},\n" : "}\n";
            file.Flush();
        }
        out += "\n]\n}\n";
        file.Finish();
    } catch (const CHaskoFileException& e) {
        AfxMessageBox(e.GetText(), MB_OK);
        return 0;
    } catch (const CUserException&) {
        return 0;
    }
    return 1;
}

static_assert(CJsonCardScanner::kMaxItems == Quelt::kMaxValues, "one item per value of a card");

int CQueltData::LoadJson(LPCTSTR path, int fd) {
    const CString filePath(path ? path : "");
    // Without a descriptor the file is opened here; another user's link is not gone through.
    CFile own;
    if (fd < 0) {
        CFileException error;
        if (!own.Open(filePath, CFile::modeRead | CFile::typeBinary, &error)) {
            Reset();
            m_openFailure = error.GetReason();
            AfxMessageBox(SJ("Jsonファイルの読み込みに失敗しました") + " - " + filePath + "\n" +
                              m_openFailure,
                          MB_OK);
            return 0;
        }
        fd = own.m_hFile;
    }
    Reset();
    m_lostOnRead = 0;
    int lost = 0;
    // Every card read, by its number (null: more values than a card holds), and the characters
    // each could not hold.
    std::vector<Quelt*> cards;
    std::vector<int> cardLost;
    std::string text;
    std::vector<std::size_t> ends;
    std::vector<std::string_view> views;
    auto dropCards = [&] {
        for (Quelt* card : cards) delete card;
        cards.clear();
        cardLost.clear();
    };
    const CJsonCardScanner::CardSink onCard = [&](const CJsonCardScanner::Values& values) {
        cardLost.push_back(0);
        if (values.size() > static_cast<std::size_t>(Quelt::kMaxValues)) {
            cards.push_back(nullptr);
            return;
        }
        text.clear();
        ends.clear();
        for (const std::string_view v : values) {
            AppendValue(text, v, cardLost.back());
            ends.push_back(text.size());
        }
        views.clear();
        std::size_t start = 0;
        for (const std::size_t end : ends) {
            views.emplace_back(text.data() + start, end - start);
            start = end;
        }
        std::unique_ptr<Quelt> card(new Quelt);
        FillCard(*card, views.data(), nullptr, static_cast<int>(views.size()));
        cards.push_back(card.release());
    };
    const CJsonCardScanner::ResetSink onReset = dropCards;

    CJsonCardScanner scanner;
    CJsonCardScanner::Result result = CJsonCardScanner::kUnreadable;
    try {
        result = scanner.Scan(fd, onCard, onReset);
    } catch (...) {
        dropCards();
        throw;
    }
    std::vector<Quelt*> taken;
    std::vector<CString> names;
    if (result == CJsonCardScanner::kRead) {
        for (const int number : scanner.Cards()) {
            Quelt*& card = cards[static_cast<std::size_t>(number)];
            if (!card) {
                result = CJsonCardScanner::kTooManyItems;  // more values than a card holds
                break;
            }
            taken.push_back(card);
            card = nullptr;
            lost += cardLost[static_cast<std::size_t>(number)];
        }
    }
    if (result == CJsonCardScanner::kRead) {
        for (const std::string& item : scanner.Items()) {
            std::string name;
            AppendValue(name, item, lost);
            names.emplace_back(name);
        }
        // A card longer than the item list widens the file, as a long CSV record does.
        int widest = 0;
        for (const Quelt* card : taken) widest = std::max(widest, card->GetCount());
        for (int i = static_cast<int>(names.size()); i < widest; ++i) {
            CString generated;
            generated.Format("%d", i + 1);
            names.push_back(SJ("項目") + generated);
        }
        if (names.size() > static_cast<std::size_t>(Quelt::kMaxValues))
            result = CJsonCardScanner::kTooManyItems;
    }
    dropCards();
    if (result != CJsonCardScanner::kRead) {
        for (Quelt* card : taken) delete card;
        ShowLoadFailure(result, filePath, fd);
        return 0;
    }
    TakeReadCards(taken, names);
    m_lostOnRead = lost;
    if (lost) m_readOnly = 1;
    return 1;
}
