// The XML card file: written as text, read through the streaming XML reader.
//
// The file: the declaration (UTF-8, or Shift_JIS when System\XMLSaveCode is not 0), the
// optional style-sheet instruction, the root element QUELT and one CARD element per card written
// (every card, or the cards shown), holding one element per item named after the item with the value as its text.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "CardFileWriter.h"
#include "Codec932.h"
#include "FoldedText.h"
#include "HostServices.h"
#include "HtmlElement.h"
#include "Mbcs.h"
#include "ProfileStore.h"
#include "QueltData.h"
#include "TextFold.h"
#include "TooManyItemsReason.h"
#include "XmlReader.h"

namespace {

// The window is served every so many elements read, cards and items alike.
constexpr int kXmlProgressEvery = 2000;

const CString& ReadFailure() { return SJ("XMLファイルの読み込みに失敗しました"); }

// The failure's text with the file and, when the reader knows it, its reason and where in the
// file it stopped (the line alone when the reader knows no column).
CString ReadFailureText(const CString& failure, const CString& path, const CXmlReader& reader) {
    CString text = failure + " - " + path;
    if (!reader.ErrorText().empty()) {
        text += "\n" + CStringFromUtf8(reader.ErrorText());
        if (reader.ErrorLine() > 0) {
            CString where;
            if (reader.ErrorColumn() > 0) {
                where.Format(SJ("（%d行目、%d桁目）"), reader.ErrorLine(), reader.ErrorColumn());
            } else {
                where.Format(SJ("（%d行目）"), reader.ErrorLine());
            }
            text += where;
        }
    }
    return text;
}

// XML 1.0 (fifth edition) name characters, as the reader checks them.
bool IsNameStartChar(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' ||
           (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
           (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD);
}

bool IsNameChar(char32_t c) {
    return IsNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// Whether the reader can take the name back as an element name: symbols such as ①, ★ or ×
// pass the item-name test but are no name characters of XML.
bool IsReadableXmlName(std::string_view name) {
    int lost = 0;
    const std::u16string u = cp932::ToUtf16(name, &lost);
    if (u.empty() || lost) return false;
    for (std::size_t i = 0; i < u.size(); ++i) {
        if (!(i == 0 ? IsNameStartChar(u[i]) : IsNameChar(u[i]))) return false;
    }
    return true;
}

// A control character XML 1.0 refuses in text (any below 0x20 but TAB, LF and CR). Trail bytes
// are never below 0x40, so the bytes can be tested one by one.
bool HasForbiddenControl(std::string_view v) {
    for (const char ch : v) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return true;
    }
    return false;
}

// Appends a value as element text: each CR LF as LF, the five XML entities escaped, the rest
// converted to UTF-8 when asked. A run of characters that need no escaping is converted at once.
void AppendXmlText(std::string& out, std::string_view v, bool utf8) {
    const std::size_t n = v.size();
    std::size_t run = 0;
    auto flush = [&](std::size_t end) {
        if (end <= run) return;
        if (utf8) {
            cp932::AppendToUtf8(out, v.substr(run, end - run));
        } else {
            out.append(v.data() + run, end - run);
        }
    };
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = static_cast<unsigned char>(v[i]);
        if (IsLeadByte932(c) && i + 1 < n && IsTrailByte932(static_cast<unsigned char>(v[i + 1]))) {
            i += 2;
            continue;
        }
        const char* escaped = nullptr;
        std::size_t used = 1;
        switch (c) {
            case '&':
                escaped = "&amp;";
                break;
            case '<':
                escaped = "&lt;";
                break;
            case '>':
                escaped = "&gt;";
                break;
            case '"':
                escaped = "&quot;";
                break;
            case '\'':
                escaped = "&apos;";
                break;
            case '\r':
                if (i + 1 < n && v[i + 1] == '\n') {
                    escaped = "\n";
                    used = 2;
                }
                break;
            default:
                break;
        }
        if (escaped) {
            flush(i);
            out += escaped;
            i += used;
            run = i;
        } else {
            ++i;
        }
    }
    flush(n);
}

// The bytes of UTF-8 the reader gets back for a value (CR LF read as LF).
std::size_t XmlTextBytes(std::string_view v) {
    std::string utf8;
    cp932::AppendToUtf8(utf8, v);
    std::size_t n = utf8.size();
    for (std::size_t i = 0; i + 1 < v.size(); ++i) {
        if (v[i] == '\r' && v[i + 1] == '\n') --n;
    }
    return n;
}

// A name the reader gave, in code page 932; the characters it could not hold are added to lost.
CString CardName(std::string_view utf8, int& lost) {
    std::string name;
    cp932::AppendFromUtf8(name, utf8, &lost);
    return CString(name);
}

// Converts a text the reader gave to code page 932, each LF becoming CR LF again.
void AppendCardText(std::string& out, std::string_view utf8, int& lost) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t lf = utf8.find('\n', start);
        cp932::AppendFromUtf8(
            out, utf8.substr(start, lf == std::string_view::npos ? lf : lf - start), &lost);
        if (lf == std::string_view::npos) break;
        out += "\r\n";
        start = lf + 1;
    }
}

// Whether the last character of a code page 932 text is a backslash of its own (not the trail
// byte 0x5C of a double-byte character).
bool EndsWithBackslash(std::string_view text) {
    std::size_t last = 0;
    for (std::size_t i = 0; i < text.size();) {
        last = i;
        i += static_cast<std::size_t>(CharLen932(text.data() + i, static_cast<int>(text.size() - i)));
    }
    return !text.empty() && last + 1 == text.size() && text[last] == '\\';
}

}  // namespace

int CQueltData::SaveXml(LPCTSTR path, const CString& backupPath, int displayedOnly) {
    // The cards are held while they are written: the save routine asks about what the read lost.
    COutputLeave::Holding held(OutputValues());
    try {
        return WriteXml(path, backupPath, displayedOnly);
    } catch (const CUserException&) {
        return 0;
    }
}

int CQueltData::WriteXml(LPCTSTR path, const CString& backupPath, int displayedOnly) {
    const int count = GetItemCount();
    const CCardList& cards = displayedOnly ? m_display : m_all;
    for (int i = 0; i < count; ++i) {
        const CString name(m_header.GetValue(i));
        if (!m_header.IsXmlNameValid(i) || !IsReadableXmlName(name.View())) {
            AfxMessageBox(SJ("エラー：XMLのタグ名に使用出来ない項目名です：") + name +
                              SJ("\n記号や先頭に数字は使えません"),
                          MB_OK);
            return 0;
        }
    }
    auto refuse = [](const CString& what, const CString& name) {
        AfxMessageBox(what + name, MB_OK);
        return 0;
    };
    for (const Quelt* card : cards) {
        const int n = std::min(count, card->GetCount());
        for (int i = 0; i < n; ++i) {
            const std::string_view v = card->ValueView(i);
            if (HasForbiddenControl(v))
                return refuse(SJ("エラー：XMLに使用出来ない文字が含まれています："),
                              m_header.GetValue(i));
            if (v.size() > CXmlReader::kMaxTextBytes / 3 &&
                XmlTextBytes(v) > CXmlReader::kMaxTextBytes)
                return refuse(SJ("エラー：XMLに保存できない長さの値があります："),
                              m_header.GetValue(i));
        }
    }
    // The style sheet's name stands in double quotes inside the instruction, which is read back
    // with the tag model: a '>' ends the tag there, and a backslash before the closing quote
    // makes one closing mark with it, so a name holding the one or ending in the other would
    // read back cut.
    const CString& xsl = m_property.m_xslFile;
    if (HasForbiddenControl(xsl.View()) || xsl.Find('"') >= 0 || xsl.Find('>') >= 0 ||
        EndsWithBackslash(xsl.View()))
        return refuse(SJ("エラー：XMLに使用出来ない文字が含まれています："), "xml-stylesheet");
    const bool utf8 = GetProfileStore().GetProfileInt("System", "XMLSaveCode", 0) == 0;
    auto put = [utf8](std::string& out, std::string_view text) {
        if (utf8) {
            cp932::AppendToUtf8(out, text);
        } else {
            out.append(text);
        }
    };
    std::vector<std::string> startTags(static_cast<std::size_t>(count)),
        endTags(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        startTags[i] = "\t<";
        put(startTags[i], m_header.ValueView(i));
        startTags[i] += '>';
        endTags[i] = "</";
        put(endTags[i], m_header.ValueView(i));
        endTags[i] += ">\n";
    }
    try {
        // Written with the line ends the card file was read with.
        CCardFileWriter file(path ? path : "", backupPath, m_saveSeen,
                             m_property.m_lfLineEnds != 0);
        std::string& out = file.Buffer();
        // A card file read with the UTF-8 byte-order mark keeps it where it is written in UTF-8.
        if (utf8 && m_property.m_utf8Mark) out += "\xEF\xBB\xBF";
        out += "<?xml version=\"1.0\" encoding=\"";
        out += utf8 ? "UTF-8" : "Shift_JIS";
        out += "\" ?>\n";
        if (!xsl.IsEmpty()) {
            out += "<?xml-stylesheet type=\"text/xsl\" href=\"";
            put(out, xsl.View());
            out += "\" ?>\n";
        }
        out += "\n<QUELT>\n\n";
        int number = 0;
        for (const Quelt* card : cards) {
            out += "<CARD no=\"";
            out += std::to_string(++number);
            out += "\">\n";
            const int values = card->GetCount();
            for (int i = 0; i < count; ++i) {
                out += startTags[i];
                if (i < values) AppendXmlText(out, card->ValueView(i), utf8);
                out += endTags[i];
            }
            out += "</CARD>\n";
            file.Flush();
        }
        out += "\n</QUELT>\n";
        file.Finish();
        m_backupFailed = file.BackupFailed() ? 1 : 0;
        m_saved = file.GetSaved();
    } catch (const CHaskoFileException& e) {
        AfxMessageBox(e.GetText(), MB_OK);
        return 0;
    }
    return 1;
}

int CQueltData::LoadFromXml(LPCTSTR path) { return ReadXml(CString(path ? path : ""), false); }

int CQueltData::ReadXml(const CString& path, bool progress, int fd) {
    Reset();
    m_lostOnRead = 0;
    IHostServices& host = GetHostServices();
    CXmlReader reader;
    std::vector<CString> names;          // the items so far, in code page 932
    std::vector<std::string> namesUtf8;  // the same as the file wrote them
    std::vector<Quelt*> cards;
    std::vector<std::string> values;  // the current card's values, one per item
    std::vector<std::string_view> views;
    std::string name, text;  // the current item element's name and text, in UTF-8
    CString href;
    bool hrefFound = false, rootSeen = false, inItem = false, tooManyItems = false;
    int position = 0;  // of the current item element among the card's elements
    int lost = 0;

    auto cleanUp = [&] {
        for (Quelt* card : cards) delete card;
        cards.clear();
        Reset();
    };
    // Step 6's look-up of an element not at its own place: the first item whose name folds
    // equal, found through a table of the folded names (first name of each key), and the name's
    // own conversion kept per spelling, so that an element repeated or out of order costs one
    // hash look-up, not a folded comparison with every item.
    struct Spelling {
        CString item;        // the name in code page 932
        int lost = 0;        // characters its conversion replaced
        long target = -1;    // the item it goes to when not at its own place; -1 not looked up
    };
    std::unordered_map<std::string, Spelling> spellings;
    std::unordered_map<std::string, std::size_t> firstFolded;
    CCodeFolder folder(FOLD_ALL);
    auto foldedKey = [&](const CString& item) {
        const std::span<const std::uint16_t> codes = folder.Fold(item.View());
        return std::string(reinterpret_cast<const char*>(codes.data()), codes.size_bytes());
    };
    auto addName = [&](const CString& item, const std::string& utf8) {
        firstFolded.emplace(foldedKey(item), names.size());
        names.push_back(item);
        namesUtf8.push_back(utf8);
    };
    auto endItem = [&] {
        inItem = false;
        const std::size_t pos = static_cast<std::size_t>(position++);
        std::size_t target = names.size();
        if (cards.empty()) {
            // The first card names the items, in the order of its elements.
            addName(CardName(name, lost), name);
        } else if (pos < names.size() && namesUtf8[pos] == name) {
            target = pos;
        } else {
            auto [entry, added] = spellings.try_emplace(name);
            Spelling& spelling = entry->second;
            if (added) spelling.item = CardName(name, spelling.lost);
            lost += spelling.lost;
            if (pos < names.size() && names[pos] == spelling.item) {
                target = pos;
            } else {
                if (spelling.target < 0) {
                    const auto found = firstFolded.find(foldedKey(spelling.item));
                    if (found != firstFolded.end()) {
                        spelling.target = static_cast<long>(found->second);
                    } else {
                        spelling.target = static_cast<long>(names.size());
                        addName(spelling.item, name);
                    }
                }
                target = static_cast<std::size_t>(spelling.target);
            }
        }
        if (names.size() > static_cast<std::size_t>(Quelt::kMaxValues)) {
            tooManyItems = true;
            return;
        }
        if (values.size() < names.size()) values.resize(names.size());
        values[target].clear();
        AppendCardText(values[target], text, lost);
    };
    // The window is served, and キャンセル looked at, within a card as between cards: one card
    // may hold a million elements.
    int sinceServed = 0;
    auto serve = [&] {
        if (!progress || ++sinceServed < kXmlProgressEvery) return true;
        sinceServed = 0;
        host.PumpMessages();
        if (host.IsProgressCancelled()) return false;
        host.SetProgressPos(static_cast<int>(reader.BytesRead() / 100000));
        return true;
    };
    auto endCard = [&] {
        views.assign(values.begin(), values.end());
        Quelt* card = new Quelt;
        cards.push_back(card);
        FillCard(*card, views.data(), nullptr, static_cast<int>(views.size()));
        values.assign(names.size(), std::string());
    };

    if (fd >= 0 ? !reader.Open(fd) : !reader.Open(path)) {
        AfxMessageBox(ReadFailureText(ReadFailure(), path, reader), MB_OK);
        return 0;
    }
    int r;
    while ((r = reader.Read()) == 1 && !tooManyItems) {
        const int depth = reader.Depth();
        const CXmlReader::NodeKind kind = reader.Kind();
        if (depth == 0) {
            if (kind == CXmlReader::kElement) {
                rootSeen = true;
            } else if (kind == CXmlReader::kProcessingInstruction && !hrefFound &&
                       reader.Name() == "xml-stylesheet") {
                hrefFound = true;
                CHtmlElement instruction;
                instruction.ParseAttributes(CardName(reader.Value(), lost));
                href = instruction.GetAttribute("href");
            }
        } else if (depth == 1) {
            // Each element child of the root is one card; text, comments and instructions
            // between them are none.
            if (kind == CXmlReader::kElement) {
                values.assign(names.size(), std::string());
                position = 0;
                if (reader.IsEmptyElement()) endCard();
            } else if (kind == CXmlReader::kEndElement) {
                endCard();
                if (!serve()) {
                    cleanUp();
                    return -2;
                }
            }
        } else if (depth == 2) {
            // Each element child of a card is one item; text beside them is none.
            bool ended = false;
            if (kind == CXmlReader::kElement) {
                name.assign(reader.Name());
                text.clear();
                inItem = true;
                ended = reader.IsEmptyElement();
            } else if (kind == CXmlReader::kEndElement && inItem) {
                ended = true;
            }
            if (ended) {
                endItem();
                if (!serve()) {
                    cleanUp();
                    return -2;
                }
            }
        } else if (inItem && kind == CXmlReader::kText) {
            // The item's text is all the text inside its element.
            text.append(reader.Value());
        }
    }
    if (tooManyItems) {
        cleanUp();
        AfxMessageBox(ReadFailure() + " - " + path + "\n" + TooManyItemsReason(), MB_OK);
        return 0;
    }
    if (r < 0) {
        cleanUp();
        AfxMessageBox(ReadFailureText(ReadFailure(), path, reader), MB_OK);
        return 0;
    }
    if (!rootSeen) {
        cleanUp();
        AfxMessageBox(ReadFailureText(SJ("XMLファイルの読み込みに失敗しました(2)"), path, reader), MB_OK);
        return 0;
    }
    TakeReadCards(cards, names);
    m_property.m_xslFile = href;
    m_lostOnRead = lost + reader.DecodeLosses();
    if (m_lostOnRead) m_readOnly = 1;
    return 1;
}

void CQueltData::TakeReadCards(std::vector<Quelt*>& cards, const std::vector<CString>& names) {
    std::vector<std::string_view> views;
    for (const CString& n : names) views.push_back(n.View());
    const CString first = SJ("項目1");
    if (views.empty()) views.push_back(first.View());
    const int count = static_cast<int>(views.size());
    FillCard(m_header, views.data(), nullptr, count);
    for (Quelt* card : cards) {
        if (card->GetCount() < count) card->PadValues(count);
        AdoptCard(card);
    }
    cards.clear();
    if (m_all.empty()) {
        Quelt* card = new Quelt;
        card->ResetEmpty(count);
        AdoptCard(card);
    }
    m_quoteMode = 1;
    RebuildDisplayList();
}
