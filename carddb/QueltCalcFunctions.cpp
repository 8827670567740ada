// The function calls of a formula: finding them inner calls first, and the text and choice
// functions.
#include <cstring>

#include "CalcEvaluator.h"
#include "CalcSession.h"
#include "FormulaText.h"
#include "ListText.h"
#include "NumberText.h"
#include "QueltCalc.h"
#include "QueltData.h"

namespace {

using formula_text::npos;

// The functions in the order in which they are replaced.
enum Function {
    // The order matters because calls are found as substrings. NETWORKDAYS must come before DAYS,
    // since "DAYS(" occurs inside "NETWORKDAYS(". kCalls must follow the same order.
    kIFS, kMOD, kDATEADD, kYEARS, kNETWORKDAYS, kDATEDIFF, kDATESTR, kLEFT, kMID, kRIGHT, kLEN, kCALC, kINDEX,
    kYOUBI, kREPLACE, kPAD, kTIME, kTIMESTR, kDAYS, kWORKDAY, kLAST, kLAST2, kSELECT, kIF, kSTRADD, kFunctionCount
};

// The call names, indexed by Function and matched case-insensitively, opening parenthesis
// included.
constexpr std::string_view kCalls[kFunctionCount] = {
    "IFS(", "MOD(", "DATEADD(", "YEARS(", "NETWORKDAYS(", "DATEDIFF(", "DATESTR(", "LEFT(", "MID(", "RIGHT(",
    "LEN(", "CALC(", "INDEX(", "YOUBI(", "REPLACE(", "PAD(", "TIME(", "TIMESTR(", "DAYS(", "WORKDAY(", "LAST(",
    "LAST2(", "SELECT(", "IF(", "STRADD(",
};

// Bounds of the function calls of one evaluation: nesting, calls and bytes looked through.
constexpr int kMaxDepth = 100;
// m_calls counts each call that is found, and m_work adds the whole text's length each time.
// Reaching either bound, or the depth bound, sets m_bounded and stops every level.
constexpr int kMaxCalls = 100000;
constexpr std::uint64_t kMaxWork = std::uint64_t{16} << 20;

CString Str(std::string_view text) {
    std::string s;
    // The five extra bytes hold "STR(" and ")".
    s.reserve(text.size() + 5);
    s += "STR(";
    s += text;
    s += ')';
    return CString(s);
}

// Choice and number functions trim their arguments. Text functions do not, so spaces count as
// characters.
std::vector<std::string> Split(std::string_view text, bool trim) {
    CStringArray pieces;
    CQueltCalc::SplitArguments(CString(text), pieces);
    std::vector<std::string> args;
    args.reserve(static_cast<std::size_t>(pieces.GetSize()));
    for (const CString& p : pieces) args.emplace_back(trim ? formula_text::Trim(p.View()) : p.View());
    return args;
}

// The condition of IF and IFS compared as texts: the parts left and right of the first '='.
// 1 equal, 0 different, -1 without '='.
int CompareSides(std::string_view condition) {
    // The sides are compared as they stand, without trimming. "a=a" gives 1, but "a = a" compares
    // "a " with " a" and gives 0. Only the first '=' splits, so "a==a" compares "a" with "=a".
    const std::size_t eq = formula_text::Find(condition, "=");
    if (eq == npos) return -1;
    return condition.substr(0, eq) == condition.substr(eq + 1) ? 1 : 0;
}

std::string_view StripQuotes(std::string_view s) {
    while (!s.empty() && s.front() == '"') s.remove_prefix(1);
    while (!s.empty() && s.back() == '"') s.remove_suffix(1);
    return s;
}

}  // namespace

// ---- Finding the calls ----------------------------------------------------------------------------

void CQueltCalc::ApplyFunctions(CString& text, int card, BOOL allCard) {
    CCalcSession session;
    // The card and the bounds are set anew for each evaluation, and the function methods read
    // them.
    m_card = card;
    m_allCard = allCard;
    m_bounded = false;
    m_calls = 0;
    m_work = 0;
    std::string s = text.ToStdString();
    ApplyFunctionsText(s, 0);
    text = CString(s);
}

void CQueltCalc::ApplyFunctionsText(std::string& text, int depth) {
    if (text.find('(') == std::string::npos) return;  // no call without a parenthesis
    if (depth > kMaxDepth) {
        m_bounded = true;
        return;
    }
    for (int f = 0; f < kFunctionCount && !m_bounded; ++f) {
        const std::string_view call = kCalls[f];
        for (;;) {
            // The search starts again from the front after each replacement. A result that still
            // contains this call is therefore expanded again, and the call and work bounds end
            // such loops.
            const std::size_t at = formula_text::FindNoCase(text, call);
            if (at == npos) break;
            m_work += text.size();
            // When a bound is passed, the text is left partly replaced and m_bounded tells the
            // caller.
            if (++m_calls > kMaxCalls || m_work > kMaxWork) {
                m_bounded = true;
                return;
            }
            const std::size_t argStart = at + call.size();
            // An unclosed call takes the rest of the text as its arguments and is replaced through
            // the end.
            const std::size_t close = formula_text::MatchingClose(text, argStart);
            std::string args = text.substr(argStart, close == npos ? npos : close - argStart);
            // Inner calls are done first, so the function sees values. Their "STR(" markers are
            // removed afterwards, so a nested text result becomes plain argument text.
            ApplyFunctionsText(args, depth + 1);
            if (m_bounded) return;
            formula_text::RemoveStrMarkers(args);
            bool stop = false;
            const std::string result = CallFunction(f, args, stop);
            // The text is left as it is from this call on, with the call itself still in it.
            if (stop) return;  // DAYS of no date ends the work at this level
            if (m_bounded) return;
            const std::size_t end = close == npos ? text.size() : close + 1;
            // The new size is the old size, less the call's span, plus the result.
            if (!Fits(text.size() - (end - at) + result.size())) return;
            text.replace(at, end - at, result);
        }
    }
}

bool CQueltCalc::Fits(std::size_t bytes) {
    // A text over kMaxBytes also sets m_bounded, so the whole evaluation stops rather than only
    // this call.
    if (bytes <= CFormulaExpansion::kMaxBytes) return true;
    m_bounded = true;
    return false;
}

int CQueltCalc::Evaluate(const std::string& text, double& value) {
    // "now" and its relatives read today's date, which a cached result must then depend on.
    if (CCalcSession::IsRecording() && formula_text::FindNoCase(text, "NOW") != npos) CCalcSession::NoteToday();
    return CCalcEvaluator().Evaluate(text.c_str(), value);
}

std::string CQueltCalc::CallFunction(int function, std::string& args, bool& stop) {
    const CString a(args);
    CString r;
    switch (function) {
        case kIFS: r = FuncIFS(a); break;
        case kMOD: r = FuncMOD(a); break;
        case kDATEADD: r = FuncDATEADD(a); break;
        case kYEARS: r = FuncYEARS(a); break;
        case kNETWORKDAYS: r = FuncNETWORKDAYS(a); break;
        case kDATEDIFF: r = FuncDATEDIFF(a); break;
        case kDATESTR: r = FuncDATESTR(a); break;
        case kLEFT: r = FuncLEFT(a); break;
        case kMID: r = FuncMID(a); break;
        case kRIGHT: r = FuncRIGHT(a); break;
        case kLEN: r = FuncLEN(a); break;
        case kCALC: {
            double value = 0;
            if (Evaluate(args, value) == CCalcEvaluator::kSuccess) {
                // The number is formatted with commas when the data asks for them, and otherwise
                // in up to 15 significant digits. An expression that does not evaluate gives
                // nothing.
                r = m_data->m_calcComma ? FormatNumberWithCommas(value) : FormatDoubleG(value, 15);
            }
            break;
        }
        // The card's full position is 0-based, so INDEX shows it 1-based.
        case kINDEX: r.Format("%d", FullPosition() + 1); break;
        case kYOUBI: r = FuncYOUBI(a); break;
        case kREPLACE: r = FuncREPLACE(a); break;
        case kPAD: r = FuncPAD(a); break;
        case kTIME: r = FuncTIME(a); break;
        case kTIMESTR: r = FuncTIMESTR(a); break;
        case kDAYS: {
            int y = 0, m = 0, d = 0;
            if (!CQueltCalc::ReadDate(args, y, m, d)) {
                stop = true;
                break;
            }
            r.Format("%d", CCalcEvaluator::DateSerial(y, m, d));
            break;
        }
        case kWORKDAY: r = FuncWORKDAY(a); break;
        case kLAST: r = FuncLAST(a); break;
        case kLAST2: r = FuncLAST2(a); break;
        case kSELECT: r = FuncSELECT(a); break;
        case kIF: r = FuncIF(a); break;
        // Every other value reaches STRADD, which is the last function.
        default: r = FuncSTRADD(a); break;
    }
    return r.ToStdString();
}

void CQueltCalc::SplitArguments(LPCTSTR text, CStringArray& args) {
    // A null text counts as empty and gives one empty argument.
    const std::string_view s = text ? std::string_view(text) : std::string_view();
    if (s.empty()) {
        args.Add(CString());
        return;
    }
    SplitOutsideBrackets(text, ",", '(', ')', args);
    // A comma at the end that separates gives an empty last argument.
    int depth = 0;
    for (std::size_t i = 0; i < s.size(); i += formula_text::CharAt(s, i)) {
        if (s[i] == '(') ++depth;
        else if (s[i] == ')' && depth > 0) --depth;
    }
    if (s.back() == ',' && depth == 0) args.Add(CString());
}

// ---- Choice functions -------------------------------------------------------------------------------

CString CQueltCalc::FuncIFS(const CString& text) {
    // IFS returns the chosen argument as written, quotes included, whereas IF strips them.
    const std::vector<std::string> args = Split(text.View(), true);
    if (args.size() != 3) return CString();
    const int same = CompareSides(args[0]);
    if (same < 0) return CString();
    return CString(same ? args[1] : args[2]);
}

CString CQueltCalc::FuncIF(const CString& text) {
    const std::vector<std::string> args = Split(text.View(), true);
    if (args.size() != 3) return CString();
    const std::string_view yes = StripQuotes(args[1]);
    const std::string_view no = StripQuotes(args[2]);
    double value = 0;
    // The condition is tried as a number first: IF(3-3,"a","b") evaluates to 0 and gives b. Only
    // when evaluation fails are the sides compared as texts, and a condition without '=' gives
    // nothing.
    if (Evaluate(args[0], value) == CCalcEvaluator::kSuccess) return CString(value != 0 ? yes : no);
    const int same = CompareSides(args[0]);
    if (same < 0) return CString();
    return CString(same ? yes : no);
}

CString CQueltCalc::FuncSELECT(const CString& text) {
    const std::vector<std::string> args = Split(text.View(), true);
    const std::size_t n = args.size();
    if (n < 3) return CString();
    // args[0] is the key, followed by pairs of a match and a result, with one final argument as
    // the default. Example: SELECT(b,a,1,b,2,9) gives 2, and SELECT(c,a,1,9) gives 9. Without a
    // default, an unmatched key gives nothing.
    for (std::size_t i = 1; i + 1 < n; i += 2) {
        if (args[i] == args[0]) return CString(args[i + 1]);
        if (n - (i + 2) == 1) return CString(args[n - 1]);  // the default
    }
    return CString();
}

CString CQueltCalc::FuncLAST(const CString& text) {
    const std::vector<std::string> args = Split(text.View(), false);
    std::size_t firstEmpty = 0;
    while (firstEmpty < args.size() && !args[firstEmpty].empty()) ++firstEmpty;
    return CString(firstEmpty == 0 ? args[0] : args[firstEmpty - 1]);
}

CString CQueltCalc::FuncLAST2(const CString& text) {
    const std::vector<std::string> args = Split(text.View(), false);
    std::size_t firstEmpty = 0;
    while (firstEmpty < args.size() && !args[firstEmpty].empty()) ++firstEmpty;
    return CString(firstEmpty < 2 ? args[0] : args[firstEmpty - 2]);
}

// ---- Numbers -------------------------------------------------------------------------------------

CString CQueltCalc::FuncMOD(const CString& text) {
    const std::vector<std::string> args = Split(text.View(), true);
    if (args.size() != 2) return CString();
    const int a = AtoiC(args[0]);
    const int b = AtoiC(args[1]);
    if (b == 0) return CString();  // no remainder by 0
    CString r;
    // The remainder takes the dividend's sign, so MOD(-7,3) gives -1. A divisor of -1 always
    // leaves 0, and answering directly avoids the overflow of INT_MIN % -1.
    r.Format("%d", b == -1 ? 0 : a % b);
    return r;
}

// ---- Text functions ------------------------------------------------------------------------------

CString CQueltCalc::FuncLEFT(const CString& text) {
    const std::vector<std::string> args = Split(text.View(), false);
    if (args.size() != 2) return CString();
    // Counts characters, not bytes, so a two-byte character is never cut. Example: LEFT(abcde,2)
    // gives "ab".
    const int n = AtoiC(args[1]);
    if (n <= 0) return Str("");
    const std::string_view s = args[0];
    return Str(s.substr(0, formula_text::OffsetOfChar(s, n)));
}

CString CQueltCalc::FuncMID(const CString& text) {
    const std::vector<std::string> args = Split(text.View(), false);
    if (args.size() != 2 && args.size() != 3) return CString();
    // The start is 1-based. MID(abcdef,2,3) gives "bcd"; without the third argument it gives the
    // rest from the start.
    const int start = AtoiC(args[1]);
    if (start < 1) return Str("");
    std::string_view s = args[0];
    s.remove_prefix(formula_text::OffsetOfChar(s, start - 1));
    if (args.size() == 3) {
        const int n = AtoiC(args[2]);
        s = s.substr(0, n > 0 ? formula_text::OffsetOfChar(s, n) : 0);
    }
    return Str(s);
}

CString CQueltCalc::FuncRIGHT(const CString& text) {
    const std::vector<std::string> args = Split(text.View(), false);
    if (args.size() != 2) return CString();
    const std::string_view s = args[0];
    const int length = formula_text::CharCount(s);
    const int n = AtoiC(args[1]);
    // RIGHT(abcde,2) starts after the third character and gives "de". A count larger than the
    // text's length gives an empty text.
    if (n <= 0 || n > length) return Str("");
    return Str(s.substr(formula_text::OffsetOfChar(s, length - n)));
}

CString CQueltCalc::FuncLEN(const CString& text) {
    const std::vector<std::string> args = Split(text.View(), false);
    if (args.size() != 1) return CString();
    CString r;
    // The length is counted in characters, so a two-byte character counts once.
    r.Format("%d", formula_text::CharCount(args[0]));
    return r;
}

CString CQueltCalc::FuncREPLACE(const CString& text) {
    const std::vector<std::string> args = Split(text.View(), false);
    if (args.size() != 2 && args.size() != 3) return CString();
    std::string s = args[0];
    const std::string_view from = args[1];
    const std::string_view to = args.size() == 3 ? std::string_view(args[2]) : std::string_view();
    if (!from.empty()) {
        // The replaced text must stay within the bounds before it is made.
        std::size_t count = 0;
        for (std::size_t at = formula_text::Find(s, from); at != npos; at = formula_text::Find(s, from, at + from.size())) {
            ++count;
        }
        if (to.size() > from.size() && !Fits(s.size() + count * (to.size() - from.size()))) return CString();
        formula_text::ReplaceAll(s, from, to);
    }
    return Str(s);
}

CString CQueltCalc::FuncPAD(const CString& text) {
    const std::vector<std::string> args = Split(text.View(), false);
    if (args.size() != 2 && args.size() != 3) return CString();
    std::string_view number = args[0];
    // A parenthesised number made only of digits is unwrapped before padding. The width is
    // compared with the byte length. Example: PAD(42,5,0) gives "00042".
    if (number.size() >= 2 && number.front() == '(' && number.back() == ')' &&
        IsAllDigits(std::string(number.substr(1, number.size() - 2)).c_str())) {
        number = number.substr(1, number.size() - 2);
    }
    const long long width = AtoiC(args[1]);
    const std::string_view fill = args.size() == 3 ? std::string_view(args[2]) : std::string_view(" ");
    const long long missing = width - static_cast<long long>(number.size());
    std::string out;
    // The fill is repeated whole, so a fill longer than one byte can pass the width: PAD(7,3,ab)
    // gives "abab7".
    if (missing > 0 && !fill.empty()) {
        if (!Fits(static_cast<std::size_t>(missing) * fill.size() + number.size())) return CString();
        out.reserve(static_cast<std::size_t>(missing) * fill.size() + number.size());
        for (long long i = 0; i < missing; ++i) out += fill;
    }
    out += number;
    return Str(out);
}

CString CQueltCalc::FuncSTRADD(const CString& text) {
    const std::string_view s = text.View();
    CStringArray parts;
    // Parts are split at commas outside quotes. A quoted part is added without its quotes. Any
    // other part is added as a number with commas when it evaluates, and as written when it does
    // not.
    SplitOutsideQuotes(text, ",", '"', parts);
    // A comma at the end, outside quotes, adds an empty last part.
    bool quoted = false;
    // The quote state is tracked so that a final comma adds an empty part only when it stands
    // outside quotes.
    for (std::size_t i = 0; i < s.size(); i += formula_text::CharAt(s, i)) {
        if (s[i] == '"') quoted = !quoted;
    }
    if (!s.empty() && s.back() == ',' && !quoted) parts.Add(CString());
    std::string out;
    for (const CString& part : parts) {
        const std::string_view p = part.View();
        if (p.size() >= 2 && p.front() == '"' && p.back() == '"') {
            out += p.substr(1, p.size() - 2);
            continue;
        }
        double value = 0;
        if (Evaluate(part.ToStdString(), value) == CCalcEvaluator::kSuccess) {
            out += FormatNumberWithCommas(value).View();
        } else {
            out += p;
        }
        // The size bound is checked after each part, so the check stops the work before the text
        // grows any further.
        if (!Fits(out.size())) return CString();
    }
    return Str(out);
}
