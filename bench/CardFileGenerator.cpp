/*
 * Builds a card file in memory from a seeded xorshift generator: a header line of item names, then
 * one record per card whose values are drawn from fixed word lists, dates and digit strings. Each
 * value goes through AppendValue, which applies quoting and the line-break form. The text is built
 * in Shift_JIS and converted to UTF-8 at the end when asked. WriteCardFile writes those bytes to a
 * path in one call.
 */
#include "CardFileGenerator.h"

#include <cstdio>
#include <vector>

#include "CString.h"
#include "Codec932.h"

namespace {

class Rng {
public:
    // The seed is multiplied and 1 added, so seed 0 starts from state 1 rather than 0, which
    // xorshift would keep at 0.
    explicit Rng(std::uint32_t seed) : m_state(seed * 2654435761u + 1) {}
    std::uint32_t Next() {
        // Xorshift32 with shifts 13, 17 and 5.
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    std::uint32_t Below(std::uint32_t n) { return Next() % n; }

private:
    std::uint32_t m_state;
};

// Converts each UTF-8 literal to Shift_JIS, the form in which the whole file is built.
std::vector<std::string> Sj(std::initializer_list<const char*> utf8) {
    std::vector<std::string> v;
    for (const char* s : utf8) v.push_back(CStringFromUtf8(s).ToStdString());
    return v;
}

// Built once, as a static in GenerateCardFile. family and familyKana share an index, as do given
// and givenKana, so a name and its reading match.
struct Words {
    std::vector<std::string> family = Sj({"山田", "佐藤", "鈴木", "高橋", "田中", "伊藤", "渡辺",
                                          "中村", "小林", "加藤", "表", "吉田"});
    std::vector<std::string> familyKana =
        Sj({"やまだ", "さとう", "すずき", "たかはし", "たなか", "いとう", "わたなべ", "なかむら",
            "こばやし", "かとう", "おもて", "よしだ"});
    std::vector<std::string> given =
        Sj({"太郎", "花子", "一郎", "美咲", "翔太", "陽菜", "大輔", "結衣", "ポール", "健"});
    std::vector<std::string> givenKana = Sj({"たろう", "はなこ", "いちろう", "みさき", "しょうた",
                                             "ひな", "だいすけ", "ゆい", "ぽーる", "けん"});
    std::vector<std::string> place =
        Sj({"東京都千代田区", "大阪府大阪市北区", "北海道札幌市中央区", "神奈川県横浜市西区",
            "福岡県福岡市博多区", "愛知県名古屋市中区"});
    std::vector<std::string> kind = Sj({"個人", "法人", "会員", "非会員", "取引先"});
    std::vector<std::string> note = Sj(
        {"特記事項なし", "電話連絡済み", "資料送付予定", "表計算ソフトから移行", "ポイント付与"});
    std::string space = CStringFromUtf8("　").ToStdString();
    std::string chome = CStringFromUtf8("丁目").ToStdString();
    std::vector<std::string> items = Sj({"氏名", "ふりがな", "生年月日", "金額", "郵便番号", "住所",
                                         "電話", "メール", "区分", "備考", "数量", "更新日"});
    std::vector<std::string> summaryItems = Sj({"品番", "支店", "地域", "分類"});
    std::vector<std::string> summaryPrefixes = Sj({"品", "支店", "地域", "分類"});
};

// Appends a value: enclosed in quotes when asked or needed, doubled quotes inside; a line break
// is written as it is (multi-line form) or as the bytes 0x01 0x02 (one-line form).
void AppendValue(std::string& out, const std::string& v, bool quote, bool multiLine) {
    // A value holding a comma, quote, CR, LF or TAB is quoted whatever the caller asked.
    if (v.find_first_of(",\"\r\n\t") != std::string::npos) quote = true;
    if (quote) out += '"';
    for (std::size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (c == '"') {
            out += "\"\"";
        } else if (c == '\r' && i + 1 < v.size() && v[i + 1] == '\n') {
            out += multiLine ? "\r\n" : "\x01\x02";
            ++i;
        } else {
            out += c;
        }
    }
    if (quote) out += '"';
}

std::string Digits(Rng& rng, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + rng.Below(10));
    return s;
}

std::string Grouped(std::uint32_t n) {
    std::string d = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < d.size(); ++i) {
        // Inserts a comma before each group of three digits counted from the right: 1234567 gives
        // 1,234,567.
        if (i > 0 && (d.size() - i) % 3 == 0) out += ',';
        out += d[i];
    }
    return out;
}

}  // namespace

std::string GenerateCardFile(const CardFileSpec& spec) {
    static const Words w;
    Rng rng(spec.seed);
    const char sep = spec.tab ? '\t' : ',';
    std::string out;
    // About 170 bytes per card are reserved up front, so the string does not regrow while records
    // are appended.
    out.reserve(static_cast<std::size_t>(spec.cards) * 170 + 256);
    for (std::size_t i = 0; i < w.items.size(); ++i) {
        if (i) out += sep;
        AppendValue(out, w.items[i], true, spec.multiLine);
    }
    if (spec.summaryItems)
        for (const std::string& name : w.summaryItems) {
            out += sep;
            AppendValue(out, name, true, spec.multiLine);
        }
    out += "\r\n";
    // The summary values come from their own generator, so turning summaryItems on leaves the
    // twelve items' values unchanged.
    Rng summaryRng(spec.seed + 7919);
    static const std::uint32_t summaryValues[] = {100000, 10000, 1000, 200};
    // Reused for every card, so each string keeps its buffer.
    std::vector<std::string> v(12);
    for (int c = 0; c < spec.cards; ++c) {
        const std::uint32_t f = rng.Below(static_cast<std::uint32_t>(w.family.size()));
        const std::uint32_t g = rng.Below(static_cast<std::uint32_t>(w.given.size()));
        v[0] = w.family[f] + w.space + w.given[g];
        // The reading is joined with an ASCII space, the name with the full-width one.
        v[1] = w.familyKana[f] + " " + w.givenKana[g];
        v[2] = std::to_string(1940 + rng.Below(70)) + "/" + std::to_string(1 + rng.Below(12)) +
               "/" + std::to_string(1 + rng.Below(28));
        v[3] = Grouped(rng.Below(10000000));
        v[4] = Digits(rng, 3) + "-" + Digits(rng, 4);
        v[5] = w.place[rng.Below(static_cast<std::uint32_t>(w.place.size()))] +
               std::to_string(1 + rng.Below(9)) + w.chome + std::to_string(1 + rng.Below(30)) +
               "-" + std::to_string(1 + rng.Below(20));
        // 0, then 1 to 3 digits, then two groups of four.
        v[6] = "0" + Digits(rng, 1 + rng.Below(3)) + "-" + Digits(rng, 4) + "-" + Digits(rng, 4);
        v[7] = "user" + std::to_string(rng.Below(1000000)) + "@example.jp";
        v[8] = w.kind[rng.Below(static_cast<std::uint32_t>(w.kind.size()))];
        v[9] = w.note[rng.Below(static_cast<std::uint32_t>(w.note.size()))];
        // Three cards in ten get an awkward note: one with an added comma, one in quotes that
        // AppendValue doubles, or one with a CR LF line break.
        switch (rng.Below(10)) {
            case 0:
                v[9] += ", " + w.note[rng.Below(5)];
                break;
            case 1:
                v[9] = "\"" + v[9] + "\"";
                break;
            case 2:
                v[9] += "\r\n" + w.note[rng.Below(5)];
                break;
            default:
                break;
        }
        v[10] = std::to_string(rng.Below(1000));
        v[11] = "2024/" + std::to_string(1 + rng.Below(12)) + "/" +
                std::to_string(1 + rng.Below(28)) + " " + std::to_string(rng.Below(24)) + ":" +
                Digits(rng, 2);
        for (int i = 0; i < 12; ++i) {
            if (i) out += sep;
            // Name and address are always quoted; the others are quoted one time in four, plus any
            // that need it. Short-circuiting skips the draw for items 0 and 5, which keeps the
            // sequence fixed for a given seed.
            AppendValue(out, v[static_cast<std::size_t>(i)], i == 0 || i == 5 || rng.Below(4) == 0,
                        spec.multiLine);
        }
        if (spec.summaryItems) {
            for (std::size_t k = 0; k < 4; ++k) {
                out += sep;
                // 品番 runs through all its values in a scrambled order.
                const std::uint64_t n = k == 0 ? static_cast<std::uint64_t>(c) * 48271u % summaryValues[0]
                                               : summaryRng.Below(summaryValues[k]);
                AppendValue(out, w.summaryPrefixes[k] + std::to_string(n), false, spec.multiLine);
            }
        }
        out += "\r\n";
    }
    if (spec.utf8) return cp932::ToUtf8(out);
    return out;
}

long long WriteCardFile(const std::string& fsPath, const CardFileSpec& spec) {
    const std::string bytes = GenerateCardFile(spec);
    std::FILE* f = std::fopen(fsPath.c_str(), "wb");
    // -1 when the file cannot be opened, the write is short or the close fails; the close is
    // checked too, since buffered bytes are written then.
    if (!f) return -1;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !ok) return -1;
    return static_cast<long long>(bytes.size());
}
