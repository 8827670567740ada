/*
 * Turns a command line into a Plan without running it. SplitCommand separates the program from the
 * parameters once line breaks are gone. CutTemplate cuts the parameters into arguments made of
 * literal and reference pieces, and PlanCommand fills the references through the caller's lookup.
 * It then fills references in the program part and chooses between starting and opening. Every
 * scan steps over double-byte characters (code page 932) whole, so a trail byte is never taken for
 * a quote, blank, '%' or ']'.
 */
#include "ExternalProgramPlanner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <string_view>

#include "Codec932.h"
#include "Mbcs.h"
#include "Paths.h"
#include "Process.h"

namespace {

// One piece of an argument: text as written, or an item reference.
struct Piece {
    bool reference = false;
    std::string text;  // the literal text, or the item's name
};
using Argument = std::vector<Piece>;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void AddLiteral(Argument& arg, std::string_view bytes) {
    // A literal joins the last piece when that piece is literal, so a run of characters forms one
    // piece. A new piece starts only at the beginning or after a reference.
    if (arg.empty() || arg.back().reference) arg.push_back(Piece{});
    arg.back().text.append(bytes);
}

// The end of the "%[name]" reference whose name starts at 'from': the position of its ']',
// stepping by character so that a trail byte ']' does not end it; npos when there is none.
std::size_t ClosingBracket(std::string_view s, std::size_t from) {
    for (std::size_t i = from; i < s.size();) {
        if (s[i] == ']') return i;
        i += static_cast<std::size_t>(CharLen932(s.data() + i, static_cast<int>(s.size() - i)));
    }
    return std::string_view::npos;
}

// Cuts the parameter template into arguments and finds the references in the same pass.
std::vector<Argument> CutTemplate(std::string_view s) {
    std::vector<Argument> args;
    Argument arg;
    bool inArg = false, inQuote = false;
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        const int len = CharLen932(s.data() + i, static_cast<int>(s.size() - i));
        // A two-byte character is always literal text and marks the argument as begun.
        if (len == 2) {
            AddLiteral(arg, s.substr(i, 2));
            inArg = true;
            i += 2;
            continue;
        }
        if (c == '"') {
            // Setting inArg here makes an empty pair of quotes outside quotes yield one empty
            // argument. `""` toggles the quote on and off, and the end pushes an empty argument.
            inArg = true;
            // Inside quotes a doubled quote is one literal quote. `"a""b"` gives the single
            // argument a"b.
            if (inQuote && i + 1 < s.size() && s[i + 1] == '"') {
                AddLiteral(arg, "\"");
                i += 2;
            } else {
                inQuote = !inQuote;
                ++i;
            }
            continue;
        }
        // Outside quotes a blank ends the argument. Runs of blanks add no empty arguments because
        // inArg is then false.
        if (!inQuote && IsBlank(c)) {
            if (inArg) args.push_back(std::move(arg));
            arg.clear();
            inArg = false;
            ++i;
            continue;
        }
        inArg = true;
        if (c == '%') {
            const std::size_t close =
                i + 1 < s.size() && s[i + 1] == '[' ? ClosingBracket(s, i + 2) : std::string_view::npos;
            // `%[Title]` becomes one reference piece named Title, and `%[]` gives the empty name.
            // A '%' with no closing ']' falls through to the rest-of-text rule.
            if (close != std::string_view::npos) {
                arg.push_back(Piece{true, std::string(s.substr(i + 2, close - i - 2))});
                i = close + 1;
                continue;
            }
            // A '%' that opens no "%[name]" names an item with all the text after it.
            std::string name(s.substr(i + 1));
            // The break below ends the cut, so blanks after the '%' stay in the name. `"%My Item"`
            // gives the reference My Item once its closing quote is dropped.
            if (inQuote && !name.empty() && name.back() == '"') name.pop_back();
            arg.push_back(Piece{true, std::move(name)});
            break;
        }
        AddLiteral(arg, s.substr(i, 1));
        ++i;
    }
    // The last argument is pushed here, also after the break above.
    if (inArg) args.push_back(std::move(arg));
    return args;
}

bool IsExecutableFile(const std::string& fsPath) {
    struct stat st {};
    return ::stat(fsPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(fsPath.c_str(), X_OK) == 0;
}

bool ExistsOnDisk(const std::string& fsPath) {
    struct stat st {};
    return ::stat(fsPath.c_str(), &st) == 0;
}

CString ItemMissingMessage() { return SJ("項目名が無効 または項目内容がありません"); }

}  // namespace

void CExternalProgramPlanner::SplitCommand(const CString& line, CString& program, CString& parameters) {
    const std::string_view s = line.View();
    parameters.Empty();
    // A quoted program ends at the first quote followed by a blank. `"C:\My App\a.exe" -x` gives
    // program C:\My App\a.exe and parameters -x.
    if (!s.empty() && s[0] == '"') {
        const std::size_t sep = s.find("\" ", 1);
        if (sep != std::string_view::npos) {
            program = CString(s.substr(1, sep - 1));
            parameters = CString(s.substr(sep + 2));
            return;
        }
        // The whole line is the program; a quoted one is taken without its quotes.
        std::string_view inner = s.substr(1);
        if (!inner.empty() && inner.back() == '"') inner.remove_suffix(1);
        program = CString(inner);
        return;
    }
    // Unquoted, the first blank separates. `notepad a b` gives program notepad and parameters `a
    // b`.
    const std::size_t blank = s.find(' ');
    if (blank == std::string_view::npos) {
        program = line;
        return;
    }
    program = CString(s.substr(0, blank));
    parameters = CString(s.substr(blank + 1));
}

CString CExternalProgramPlanner::RemoveLineBreaks(const CString& text) {
    const std::string_view s = text.View();
    // Text without CR or LF is returned as it is, without a copy being built.
    if (s.find_first_of("\r\n") == std::string_view::npos) return text;
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != '\r' && c != '\n') out += c;
    return CString(out);
}

bool CExternalProgramPlanner::IsAddress(const CString& text) {
    // Greater than 0 requires at least one character before `://`.
    if (text.Find("://") > 0) return true;
    CString head = text.Left(7);
    head.MakeLower();
    return head == "mailto:";
}

CExternalProgramPlanner::Plan CExternalProgramPlanner::PlanCommand(const CString& commandLine, bool hasCard,
                                                                   const ItemValue& itemValue) {
    Plan plan;
    // The dot is taken from the raw line before the empty check, since Outcome needs it.
    plan.commandHasDot = commandLine.Find('.') >= 0;
    // An empty line leaves road kNothing with result 1: nothing starts and nothing is shown.
    if (commandLine.IsEmpty()) return plan;
    CString program, parameters;
    SplitCommand(RemoveLineBreaks(commandLine), program, parameters);

    // Each name is looked up once; a card without the item, or an empty value, stops the run.
    std::map<std::string, std::pair<bool, CString>> values;
    // A name that is not found is cached too, so each distinct name reaches itemValue once. Values
    // are stored without line breaks.
    auto valueOf = [&](const std::string& name, CString& value) -> bool {
        auto it = values.find(name);
        if (it == values.end()) {
            CString v;
            const bool found = itemValue(CString(name), v);
            it = values.emplace(name, std::make_pair(found, RemoveLineBreaks(v))).first;
        }
        value = it->second.second;
        return it->second.first;
    };

    const std::vector<Argument> cut = CutTemplate(parameters.View());
    bool refers = false;
    for (const Argument& arg : cut)
        for (const Piece& p : arg) refers = refers || p.reference;
    // Without a card, any reference stops the plan silently with result 1.
    if (refers && !hasCard) return plan;
    std::string filled;
    for (const Argument& arg : cut) {
        std::string text;
        for (const Piece& p : arg) {
            if (!p.reference) {
                text += p.text;
                continue;
            }
            CString value;
            // An unknown item or an empty value stops with result 2. road stays kNothing, so the
            // args filled so far do not start anything.
            if (!valueOf(p.text, value) || value.IsEmpty()) {
                plan.result = 2;
                plan.message = ItemMissingMessage();
                return plan;
            }
            text.append(value.View());
        }
        plan.args.emplace_back(text);
        // parameters joins the filled arguments with single blanks and no quotes, for the
        // not-found message only. Arguments `a b` and `c` give `a b c`.
        if (!filled.empty()) filled += ' ';
        filled += text;
    }
    plan.parameters = CString(filled);

    // References in the program part are filled from the card too (a name that is no item stays
    // as written); the program part then holds a card value and is only ever opened.
    std::string target;
    bool programHoldsValue = false;
    const std::string_view ps = program.View();
    for (std::size_t i = 0; i < ps.size();) {
        const std::size_t close = ps.compare(i, 2, "%[") == 0 ? ClosingBracket(ps, i + 2) : std::string_view::npos;
        CString value;
        // `%[]` (close equal to i + 2), a reference without a card, or a name that is not found is
        // copied as written.
        if (close != std::string_view::npos && close > i + 2 && hasCard &&
            valueOf(std::string(ps.substr(i + 2, close - i - 2)), value)) {
            target.append(value.View());
            programHoldsValue = true;
            i = close + 1;
            continue;
        }
        // The scan steps by character so that a trail byte is never read as the start of `%[`.
        const int len = CharLen932(ps.data() + i, static_cast<int>(ps.size() - i));
        target.append(ps.substr(i, static_cast<std::size_t>(len)));
        i += static_cast<std::size_t>(len);
    }
    plan.program = CString(target);
    if (programHoldsValue || IsAddress(plan.program)) {
        plan.road = kOpen;
        // The opener gets only the program, so any filled arguments are dropped.
        plan.args.clear();
        return plan;
    }
    plan.road = kStart;
    std::string fs;
    if (plan.program.IsEmpty() || !ToFsPath(plan.program, fs)) return plan;  // the start reports it
    if (fs.find('/') == std::string::npos) return plan;  // looked for on PATH when started
    // Only an existing file that is not an executable goes to the opener. A path that does not
    // exist stays kStart, so the failed start reports it.
    if (ExistsOnDisk(fs) && !IsExecutableFile(fs)) {
        plan.road = kOpen;
        plan.args.clear();
    }
    return plan;
}

CExternalProgramPlanner::Plan CExternalProgramPlanner::PlanValue(const CString& target) {
    Plan plan;
    plan.commandHasDot = target.Find('.') >= 0;
    plan.program = target;
    // An empty value gives kNothing with result 1.
    plan.road = target.IsEmpty() ? kNothing : kOpen;
    return plan;
}

int CExternalProgramPlanner::Outcome(const Plan& plan, INT_PTR started, CString& message) {
    message.Empty();
    // Codes above 32 mean started. For example 33 gives 0, 25 gives 1 with no message, and
    // SE_ERR_FNF gives 1 when the command line had no '.'.
    if (started > 32) return 0;
    if (started >= 23) return 1;
    if (started == SE_ERR_FNF) {
        if (!plan.commandHasDot) return 1;
        message = SJ("ファイルが見つかりません ") + plan.program + SJ(" パラメータ=") + plan.parameters;
        return 2;
    }
    message = SJ("エラー：") + ShellErrorText(started);
    return 2;
}
