#pragma once
// What the randomised typing walks share: the seed and length from the environment, a card
// file's bytes decoded by the file's own rules (independently of the program's reader), and the
// search for the shortest run of steps that still fails.
#include <iconv.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <random>
#include <sstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "KeyboardInput.h"

namespace walk {

// The steps of a walk. The typing steps and the clipboard keys are common to every walk; the
// others are each walk's own.
enum class Op {
    kType,        // ASCII as keys (text)
    kShiftFirst,  // a capital with Shift let go before the letter
    kCompose,     // an input-method commit (text), after a pre-edit when b is set
    kBackSpace, kLeft, kShiftLeft, kHome, kEnd,
    kCtrlA, kCtrlC, kCtrlX, kCtrlV, kCtrlZ,
    kTab, kEnter,
    kNextCard, kPrevCard,  // Alt+Right, Alt+Left
    kAddCardMenu,          // カード › カードの追加 through the menu bar's letters
    kListCell,             // in the list: cell (a item, b card) edited with text typed at its end
    kSave,                 // Ctrl+S
    // The roads that close or save the document; a is the answer to the save question, when it
    // comes: 0 はい, 1 いいえ, 2 キャンセル.
    kCloseKey,     // Ctrl+F4
    kCloseMenu,    // ファイル › 閉じる through the menu bar's letters
    kSaveAllMenu,  // ファイル › 全て保存 likewise
    kExitMenu,     // ファイル › 終了 likewise
    // A pre-edit (text) left standing in the focused value, or in a list cell in edit (b > 0:
    // cell (b - 1) / 8, card (b - 1) % 8), and ended by the command kEndCommands[a] of the
    // card-form walk, chosen with the mouse.
    kComposeEnd,
};

// Typing, caret and deleting keys, and Ctrl+A/C/X/V: what a plain string editor does too.
inline bool IsEditorKey(Op op) { return op <= Op::kCtrlV; }

struct Step {
    Op op;
    int a = 0;
    int b = 0;
    std::string text;
    bool atOnce = false;  // sent right after the step before, with no events run in between
};

inline const char* const kAscii[] = {"a", "Q", "Tokyo", "X9", "100-0001", "Abc Def", ",", "\"q\"", "7", "Zz"};
// A commit and the pre-edit shown before it.
inline const char* const kJapanese[][2] = {
    {"日本", "にほん"}, {"語", "ご"}, {"カード", "かーど"}, {"東京都", "とうきょうと"},
    {"１２３", "１２３"}, {"ｶﾅ", "かな"}, {"〒", "ゆうびん"}};

// A step as it reads in a table of kept cases: {Op::kName, a, b, "text", at once}.
inline std::string Describe(const Step& s) {
    static const char* const kNames[] = {
        "kType",   "kShiftFirst", "kCompose", "kBackSpace", "kLeft",     "kShiftLeft", "kHome",
        "kEnd",    "kCtrlA",      "kCtrlC",   "kCtrlX",     "kCtrlV",    "kCtrlZ",     "kTab",
        "kEnter",  "kNextCard",   "kPrevCard", "kAddCardMenu", "kListCell", "kSave",
        "kCloseKey", "kCloseMenu", "kSaveAllMenu", "kExitMenu", "kComposeEnd"};
    std::string text;
    for (const char c : s.text) text += c == '"' ? std::string("\\\"") : std::string(1, c);
    return std::string("  {Op::") + kNames[static_cast<int>(s.op)] + ", " + std::to_string(s.a) + ", " +
           std::to_string(s.b) + ", \"" + text + "\"" + (s.atOnce ? ", true" : "") + "},";
}

// The steps' random source: a number below n.
class Dice {
public:
    explicit Dice(unsigned long seed) : m_rng(static_cast<std::mt19937::result_type>(seed)) {}
    int operator()(int n) { return static_cast<int>(m_rng() % static_cast<unsigned>(n)); }
    template <typename T, std::size_t N>
    const T& Of(const T (&table)[N]) { return table[(*this)(static_cast<int>(N))]; }

private:
    std::mt19937 m_rng;
};

// A typing step: text as keys or from the input method, or a caret or deleting key ('home':
// with Home and End, which a page's wrapped line would make unsure).
inline Step TypingStep(Dice& dice, bool home) {
    Step s;
    const int r = dice(20);
    if (r < 7) {
        s.op = Op::kType;
        s.text = dice.Of(kAscii);
    } else if (r < 8) {
        s.op = Op::kShiftFirst;
        s.text = std::string(1, static_cast<char>('A' + dice(26)));
    } else if (r < 13) {
        s.op = Op::kCompose;
        s.a = dice(static_cast<int>(std::size(kJapanese)));
        s.text = kJapanese[s.a][0];
        s.b = dice(2);
    } else {
        static const Op kEdits[] = {Op::kBackSpace, Op::kLeft, Op::kShiftLeft, Op::kHome, Op::kEnd,
                                    Op::kShiftLeft, Op::kBackSpace};
        s.op = dice.Of(kEdits);
        if (!home && (s.op == Op::kHome || s.op == Op::kEnd)) s.op = Op::kLeft;
    }
    return s;
}

// Where the keyboard's events go at each event: the focused widget, else the active window.
inline QWidget* Focus() {
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus : QApplication::activeWindow();
}

// Ctrl with a letter as a keyboard sends it, with the letter's control character.
inline void CtrlKey(const keyboard::Target& target, char letter) {
    keyboard::Chord(target, Qt::Key_A + (letter - 'A'), Qt::ControlModifier, QString(QChar(letter & 0x1F)));
}

// The keys of a typing step or a clipboard key (Ctrl+A/C/X/V/Z) as the keyboard and the input
// method send them; false for the other steps.
inline bool SendKeys(const keyboard::Target& target, const Step& s) {
    switch (s.op) {
    case Op::kType: keyboard::Type(target, s.text.c_str()); return true;
    case Op::kShiftFirst: keyboard::CapitalShiftReleasedFirst(target, s.text[0]); return true;
    case Op::kCompose:
        if (s.b) keyboard::Compose(target, kJapanese[s.a][1], nullptr);
        keyboard::Compose(target, nullptr, s.text.c_str());
        return true;
    case Op::kBackSpace: keyboard::Chord(target, Qt::Key_Backspace, Qt::NoModifier, "\b"); return true;
    case Op::kLeft: keyboard::Chord(target, Qt::Key_Left, Qt::NoModifier); return true;
    case Op::kShiftLeft: keyboard::Chord(target, Qt::Key_Left, Qt::ShiftModifier); return true;
    case Op::kHome: keyboard::Chord(target, Qt::Key_Home, Qt::NoModifier); return true;
    case Op::kEnd: keyboard::Chord(target, Qt::Key_End, Qt::NoModifier); return true;
    case Op::kCtrlA: CtrlKey(target, 'A'); return true;
    case Op::kCtrlC: CtrlKey(target, 'C'); return true;
    case Op::kCtrlX: CtrlKey(target, 'X'); return true;
    case Op::kCtrlV: CtrlKey(target, 'V'); return true;
    case Op::kCtrlZ: CtrlKey(target, 'Z'); return true;
    default: return false;
    }
}

// What an editing step wrote: the text at pos that it removed and the text it put in its place.
// 'written' when it removed or inserted anything, also when the text reads the same after.
struct TextChange {
    bool written = false;
    int pos = 0;
    QString removed;
    QString inserted;
};

// A plain string editor: a text with a caret and a selection's other end, and a clipboard.
struct Editor {
    QString* text = nullptr;
    int caret = -1;  // -1: not known (the focus moved); the walk takes it from the program
    int anchor = -1;
    QString clipboard;
    TextChange change;  // what the last step wrote

    int SelStart() const { return std::min(caret, anchor); }
    int SelEnd() const { return std::max(caret, anchor); }
    void Replace(const QString& with) {
        const QString removed = text->mid(SelStart(), SelEnd() - SelStart());
        change = {!removed.isEmpty() || !with.isEmpty(), SelStart(), removed, with};
        text->replace(SelStart(), SelEnd() - SelStart(), with);
        caret = anchor = SelStart() + static_cast<int>(with.size());
    }
    // What a typing step or a clipboard key does to the text; false for the other steps.
    bool Apply(const Step& s) {
        change = {};
        const int length = static_cast<int>(text->size());
        switch (s.op) {
        case Op::kType:
        case Op::kShiftFirst:
        case Op::kCompose: Replace(QString::fromUtf8(s.text.c_str())); return true;
        case Op::kBackSpace:
            if (caret == anchor && caret > 0) --anchor;
            Replace({});
            return true;
        case Op::kLeft: caret = anchor = caret != anchor ? SelStart() : std::max(0, caret - 1); return true;
        case Op::kShiftLeft: caret = std::max(0, caret - 1); return true;
        case Op::kHome: caret = anchor = 0; return true;
        case Op::kEnd: caret = anchor = length; return true;
        case Op::kCtrlA:
            anchor = 0;
            caret = length;
            return true;
        case Op::kCtrlC:
        case Op::kCtrlX:
            if (caret != anchor) {
                clipboard = text->mid(SelStart(), SelEnd() - SelStart());
                if (s.op == Op::kCtrlX) Replace({});
            }
            return true;
        case Op::kCtrlV:
            if (!clipboard.isEmpty()) Replace(clipboard);
            return true;
        default: return false;
        }
    }
};

// The one level of undo a value's edit keeps. One edit is the run typed since the caret last
// moved or another kind of edit began (an input method's commit is typing); Backspace pressed in
// a row is one deletion; a paste or a cut is an edit of its own that nothing joins. The undo
// takes the last edit back whole, and the next undo brings it back. Text the program sets leaves
// nothing to undo.
class OneEditUndo {
public:
    enum class Kind { kTyping, kDeletion, kWhole };
    static Kind KindOf(Op op) {
        if (op == Op::kType || op == Op::kShiftFirst || op == Op::kCompose) return Kind::kTyping;
        return op == Op::kBackSpace ? Kind::kDeletion : Kind::kWhole;
    }

    void Record(const TextChange& c, Kind kind) {
        if (!c.written) return;
        // A selection replaced by the same text: no edit, but the selection is gone.
        if (c.removed == c.inserted) return Break();
        if (m_has && m_open && kind == m_kind) {
            if (kind == Kind::kTyping && c.removed.isEmpty() && c.pos == m_last.pos + m_last.inserted.size()) {
                m_last.inserted += c.inserted;
                return;
            }
            if (kind == Kind::kDeletion && c.inserted.isEmpty() && c.pos + c.removed.size() == m_last.pos) {
                m_last.removed.prepend(c.removed);
                m_last.pos = c.pos;
                return;
            }
        }
        m_has = true;
        m_kind = kind;
        m_open = kind != Kind::kWhole;
        m_last = c;
    }
    void Break() { m_open = false; }
    void Empty() { m_has = m_open = false; }
    bool CanUndo() const { return m_has; }
    // Takes the last edit back in 'text' (or brings back what the last undo took); the caret
    // stands after the text put back.
    void Undo(QString* text, int* caret) {
        text->replace(m_last.pos, m_last.inserted.size(), m_last.removed);
        *caret = m_last.pos + static_cast<int>(m_last.removed.size());
        std::swap(m_last.removed, m_last.inserted);
        m_open = false;
        m_kind = Kind::kWhole;
    }

private:
    bool m_has = false;
    bool m_open = false;
    Kind m_kind = Kind::kWhole;
    TextChange m_last;
};

// QUELT_WALK_SEED and QUELT_WALK_STEPS override the test command's seed and step count.
inline unsigned long EnvNumber(const char* name, unsigned long def) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoul(text, nullptr, 10) : def;
}

// Shift_JIS (code page 932) bytes as text; false where a byte sequence is not one.
inline bool FromCp932(const std::string& bytes, QString* text) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string out(bytes.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const bool ok = iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    *text = QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size() - outLeft));
    return ok;
}

// A comma card file in the one-line form: one record per CR LF line; a value in double quotes
// holds commas and doubled quotes as they are; an unquoted value writes a comma as 0x04, a
// double quote as 0x03 0x03 and a line break as 0x01 0x02. Empty when the bytes break the form.
inline std::vector<std::vector<QString>> DecodeCardFile(const std::string& bytes, std::string* why) {
    std::vector<std::vector<QString>> records;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", pos);
        if (end == std::string::npos) {
            *why = "a record without CR LF at byte " + std::to_string(pos);
            return {};
        }
        const std::string line = bytes.substr(pos, end - pos);
        pos = end + 2;
        std::vector<QString> values;
        std::size_t i = 0;
        for (;;) {
            std::string raw;
            if (i < line.size() && line[i] == '"') {
                for (++i;; ++i) {
                    if (i >= line.size()) {
                        *why = "an open quote in: " + line;
                        return {};
                    }
                    if (line[i] == '"') {
                        if (i + 1 < line.size() && line[i + 1] == '"') {
                            raw += '"';
                            ++i;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    raw += line[i];
                }
            } else {
                for (; i < line.size() && line[i] != ','; ++i) {
                    const char c = line[i];
                    if (c == '"') {
                        *why = "a bare quote in: " + line;
                        return {};
                    }
                    if (c == '\x04') {
                        raw += ',';
                    } else if (c == '\x03' && i + 1 < line.size() && line[i + 1] == '\x03') {
                        raw += '"';
                        ++i;
                    } else if (c == '\x01' && i + 1 < line.size() && line[i + 1] == '\x02') {
                        raw += '\n';
                        ++i;
                    } else {
                        raw += c;
                    }
                }
            }
            QString value;
            if (!FromCp932(raw, &value)) {
                *why = "bytes that are not Shift_JIS in: " + line;
                return {};
            }
            values.push_back(value);
            if (i >= line.size()) break;
            if (line[i] != ',') {
                *why = "text after a closing quote in: " + line;
                return {};
            }
            ++i;
        }
        records.push_back(values);
    }
    return records;
}

// The outcome of one walk: empty when the program did what the model says, else what differed
// and after how many steps (the failing prefix's length).
struct Failure {
    std::string what;
    std::size_t steps = 0;
    explicit operator bool() const { return !what.empty(); }
};

// From a failing list of steps, the shortest it finds that still fails: first the prefix up to
// where the difference showed, then chunks taken out, largest first, while the rest still
// fails. 'run' starts the program afresh each time; 'budget' bounds the number of runs.
template <typename Step>
std::vector<Step> Shrink(std::vector<Step> steps, Failure first,
                         const std::function<Failure(const std::vector<Step>&)>& run, int budget = 80) {
    if (first.steps > 0 && first.steps < steps.size()) {
        std::vector<Step> prefix(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(first.steps));
        if (run(prefix)) steps = prefix;
    }
    for (std::size_t chunk = steps.size() / 2; chunk >= 1 && budget > 0; chunk /= 2) {
        for (std::size_t at = 0; at + chunk <= steps.size() && budget > 0;) {
            std::vector<Step> fewer(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(at));
            fewer.insert(fewer.end(), steps.begin() + static_cast<std::ptrdiff_t>(at + chunk), steps.end());
            --budget;
            if (Failure f = run(fewer)) {
                steps = fewer;
                if (f.steps > 0 && f.steps < steps.size()) steps.resize(f.steps);
            } else {
                at += chunk;
            }
        }
        if (chunk == 1) break;
    }
    return steps;
}

// A walk that failed: reports its seed, what differed, and the shortest failing steps found.
inline void ReportShrunk(unsigned long seed, const std::vector<Step>& steps, const Failure& first,
                         const std::function<Failure(const std::vector<Step>&)>& run, int budget) {
    const std::vector<Step> shortest = Shrink<Step>(steps, first, run, budget);
    const Failure last = run(shortest);
    std::ostringstream report;
    report << "seed " << seed << ", " << steps.size() << " steps: " << first.what << " after step "
           << first.steps << "\nthe shortest failing steps found (" << shortest.size()
           << "): " << (last ? last.what : std::string("(it passes alone)")) << "\n";
    for (const Step& s : shortest) report << Describe(s) << "\n";
    ADD_FAILURE() << report.str();
}

}  // namespace walk
