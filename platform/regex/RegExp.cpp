#include "RegExp.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "RegExpReplacement.h"

namespace {

using Clock = std::chrono::steady_clock;

// Limits of a match from one start position. A card value is short, so a pattern that needs
// more than this backtracks without end ((a+)+$ and the like) and is stopped.
constexpr std::uint32_t kMatchLimit = 1'000'000;
constexpr std::uint32_t kDepthLimit = 1'000'000;
constexpr std::uint32_t kHeapLimitKiB = 128 * 1024;

// The limits above hold for each start position, so on a long text a pattern can take long in
// all. A callout at the start of the pattern, switched on only for texts longer than
// kShortText bytes, watches the clock, and a Test or Replace that runs longer than kTimeBudget
// stops with the limit error. A short text cannot take long: its few start positions are each
// bounded by the limits.
constexpr std::size_t kShortText = 32;
constexpr auto kTimeBudget = std::chrono::milliseconds(1000);
constexpr unsigned kAttemptsPerClockLook = 8;

constexpr std::uint32_t kCompileOptions =
    PCRE2_UTF | PCRE2_DOLLAR_ENDONLY | PCRE2_ALT_BSUX | PCRE2_MATCH_UNSET_BACKREF |
    PCRE2_NEVER_BACKSLASH_C;

// Why a pattern does not compile, for the user: the library's codes that a pattern typed into
// a search can give, a general reason for the rest.
std::string CompileReason(int code) {
    switch (code) {
        case PCRE2_ERROR_END_BACKSLASH:
            return "最後の「\\」の後に文字がありません";
        case PCRE2_ERROR_UNKNOWN_ESCAPE:
        case PCRE2_ERROR_UNSUPPORTED_ESCAPE_SEQUENCE:
            return "「\\」の後の文字が使えません";
        case PCRE2_ERROR_BACKSLASH_C_CALLER_DISABLED:
            return "「\\C」は使えません";
        case PCRE2_ERROR_QUANTIFIER_OUT_OF_ORDER:
            return "「{ }」の回数が、大きい数から書かれています";
        case PCRE2_ERROR_QUANTIFIER_TOO_BIG:
            return "「{ }」の回数が大きすぎます";
        case PCRE2_ERROR_QUANTIFIER_INVALID:
            return "繰り返し（* + ? { }）の前に、繰り返すものがありません";
        case PCRE2_ERROR_MISSING_SQUARE_BRACKET:
            return "「[」を閉じる「]」がありません";
        case PCRE2_ERROR_ESCAPE_INVALID_IN_CLASS:
            return "「[ ]」の中では使えない「\\」の指定があります";
        case PCRE2_ERROR_CLASS_RANGE_ORDER:
            return "「[ ]」の範囲が、後の文字から書かれています";
        case PCRE2_ERROR_CLASS_INVALID_RANGE:
            return "「[ ]」の範囲の指定が正しくありません";
        case PCRE2_ERROR_POSIX_CLASS_NOT_IN_CLASS:
            return "「[:名前:]」は「[ ]」の中でだけ使えます";
        case PCRE2_ERROR_UNKNOWN_POSIX_CLASS:
            return "「[:名前:]」の名前が正しくありません";
        case PCRE2_ERROR_MISSING_CLOSING_PARENTHESIS:
            return "「(」を閉じる「)」がありません";
        case PCRE2_ERROR_UNMATCHED_CLOSING_PARENTHESIS:
            return "「)」に対応する「(」がありません";
        case PCRE2_ERROR_INVALID_AFTER_PARENS_QUERY:
            return "「(?」の後の文字が使えません";
        case PCRE2_ERROR_MISSING_COMMENT_CLOSING:
            return "「(?#」の注釈を閉じる「)」がありません";
        case PCRE2_ERROR_MISSING_CONDITION_CLOSING:
        case PCRE2_ERROR_CONDITION_ASSERTION_EXPECTED:
        case PCRE2_ERROR_TOO_MANY_CONDITION_BRANCHES:
            return "条件付きのグループ「(?(」の書き方が正しくありません";
        case PCRE2_ERROR_BAD_SUBPATTERN_REFERENCE:
        case PCRE2_ERROR_ZERO_RELATIVE_REFERENCE:
        case PCRE2_ERROR_BAD_RELATIVE_REFERENCE:
            return "参照しているグループがありません";
        case PCRE2_ERROR_LOOKBEHIND_NOT_FIXED_LENGTH:
        case PCRE2_ERROR_LOOKBEHIND_TOO_COMPLICATED:
        case PCRE2_ERROR_LOOKBEHIND_TOO_LONG:
            return "後読み「(?<=」「(?<!」の中は、長さの決まったものでなければなりません";
        case PCRE2_ERROR_MISSING_NAME_TERMINATOR:
        case PCRE2_ERROR_INVALID_SUBPATTERN_NAME:
        case PCRE2_ERROR_SUBPATTERN_NAME_EXPECTED:
        case PCRE2_ERROR_SUBPATTERN_NAME_TOO_LONG:
            return "グループの名前の書き方が正しくありません";
        case PCRE2_ERROR_DUPLICATE_SUBPATTERN_NAME:
            return "同じ名前のグループが二つあります";
        case PCRE2_ERROR_MALFORMED_UNICODE_PROPERTY:
        case PCRE2_ERROR_UNKNOWN_UNICODE_PROPERTY:
            return "「\\p」「\\P」の文字の種類の指定が正しくありません";
        case PCRE2_ERROR_VERB_UNKNOWN:
            return "「(*」で始まる指定が正しくありません";
        case PCRE2_ERROR_PARENTHESES_NEST_TOO_DEEP:
        case PCRE2_ERROR_QUERY_BARJX_NEST_TOO_DEEP:
            return "括弧の入れ子が深すぎます";
        case PCRE2_ERROR_TOO_MANY_CAPTURES:
            return "グループが多すぎます";
        case PCRE2_ERROR_PATTERN_TOO_LARGE:
        case PCRE2_ERROR_PATTERN_TOO_COMPLICATED:
        case PCRE2_ERROR_PATTERN_STRING_TOO_LONG:
            return "正規表現が長すぎるか、複雑すぎます";
        default:
            // The UTF-8 checks of the pattern give negative codes.
            if (code < 0) return "正しくない文字があります";
            return "この書き方は使えません";
    }
}

// Why matching stopped, for the user.
std::string MatchReason(int code) {
    switch (code) {
        case PCRE2_ERROR_CALLOUT:  // the time budget
            return "時間がかかりすぎます";
        case PCRE2_ERROR_MATCHLIMIT:
            return "後戻りの回数が上限を超えました";
        case PCRE2_ERROR_DEPTHLIMIT:
            return "入れ子の深さが上限を超えました";
        case PCRE2_ERROR_HEAPLIMIT:
        case PCRE2_ERROR_NOMEMORY:
            return "使うメモリが上限を超えました";
        default:
            if (code <= PCRE2_ERROR_UTF8_ERR1 && code >= PCRE2_ERROR_UTF8_ERR21)
                return "検索する文字列に正しくない文字があります";
            return "照合の途中で問題が起きました（" + std::to_string(code) + "）";
    }
}

// The 1-based character position in a UTF-8 text of the character at a byte offset.
std::size_t CharPosition(std::string_view s, std::size_t offset) {
    std::size_t n = 1;
    for (std::size_t i = 0; i < offset && i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
    return n;
}

// Byte length of the UTF-8 character starting at s[i] (1 for a stray byte).
std::size_t Utf8CharLen(std::string_view s, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return std::min(n, s.size() - i);
}

pcre2_code* Compile(std::string_view pattern, std::uint32_t options, int* error,
                    PCRE2_SIZE* offset) {
    pcre2_compile_context* cc = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(cc, PCRE2_NEWLINE_LF);
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()),
                                     pattern.size(), options, error, offset, cc);
    pcre2_compile_context_free(cc);
    return code;
}

}  // namespace

struct RegExp::Impl {
    std::string pattern;
    bool ignoreCase = false;
    bool global = false;

    bool stale = true;  // the compiled form does not follow pattern and ignoreCase
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
    pcre2_match_context* context = nullptr;
    std::size_t groupCount = 0;
    std::string compileError;  // set when the current pattern does not compile

    RegExpStatus status = RegExpStatus::Ok;
    std::string errorText;

    // The time budget of the current call on a long text.
    Clock::time_point deadline;
    unsigned attempts = 0;

    RegExpReplacement replacement;
    std::vector<RegExpPiece> pieces;

    ~Impl() {
        Release();
        pcre2_match_context_free(context);
    }

    void Release() {
        pcre2_match_data_free(data);
        pcre2_code_free(code);
        data = nullptr;
        code = nullptr;
    }

    void Fail(RegExpStatus s, std::string text) {
        status = s;
        errorText = std::move(text);
    }

    // Called by the matcher at each start position it tries, when the text is long.
    static int OnAttempt(pcre2_callout_block*, void* self) {
        Impl& m = *static_cast<Impl*>(self);
        if (++m.attempts % kAttemptsPerClockLook != 0 || Clock::now() < m.deadline) return 0;
        return PCRE2_ERROR_CALLOUT;  // ends the match with this error
    }

    void Compile() {
        const std::uint32_t options = kCompileOptions | (ignoreCase ? PCRE2_CASELESS : 0u);
        int error = 0;
        PCRE2_SIZE offset = 0;
        // The pattern on its own decides validity and error positions.
        code = ::Compile(pattern, options, &error, &offset);
        if (!code) {
            compileError = "正規表現が正しくありません（" +
                           std::to_string(CharPosition(pattern, offset)) +
                           "文字目）: " + CompileReason(error);
            return;
        }
        std::uint32_t count = 0;
        pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &count);
        groupCount = count;
        // Matching uses the pattern behind a callout; \E closes a \Q left open at its end.
        // Should that form not compile (a comment of extended mode running to the end), the
        // pattern is used without the time budget.
        pcre2_code* watched = ::Compile("(?C)(?:" + pattern + "\\E)", options, &error, &offset);
        if (watched) {
            pcre2_code_free(code);
            code = watched;
        }
        data = pcre2_match_data_create_from_pattern(code, nullptr);
    }

    // Compiles the pattern when it changed; false (with the status set) when it does not compile.
    bool Prepare() {
        status = RegExpStatus::Ok;
        errorText.clear();
        if (!context) {
            context = pcre2_match_context_create(nullptr);
            pcre2_set_match_limit(context, kMatchLimit);
            pcre2_set_depth_limit(context, kDepthLimit);
            pcre2_set_heap_limit(context, kHeapLimitKiB);
        }
        if (stale) {
            stale = false;
            Release();
            compileError.clear();
            Compile();
        }
        if (!code) {
            Fail(RegExpStatus::InvalidPattern, compileError);
            return false;
        }
        return true;
    }

    // Starts the time budget of a Test or Replace on this text.
    void StartBudget(std::string_view text) {
        if (text.size() <= kShortText) {
            pcre2_set_callout(context, nullptr, nullptr);
            return;
        }
        attempts = 0;
        deadline = Clock::now() + kTimeBudget;
        pcre2_set_callout(context, &Impl::OnAttempt, this);
    }

    // The first match at or after a byte offset: > 0 on a match, 0 on none, -1 on failure.
    int Match(std::string_view text, std::size_t start, std::uint32_t options) {
        const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                                   start, options, data, context);
        if (rc > 0) return rc;
        if (rc == PCRE2_ERROR_NOMATCH) return 0;
        switch (rc) {
        case PCRE2_ERROR_CALLOUT:
        case PCRE2_ERROR_MATCHLIMIT:
        case PCRE2_ERROR_DEPTHLIMIT:
        case PCRE2_ERROR_HEAPLIMIT:
        case PCRE2_ERROR_NOMEMORY:
            Fail(RegExpStatus::LimitReached,
                 "正規表現の照合が複雑すぎるため、途中で打ち切りました: " + MatchReason(rc));
            break;
        default:
            Fail(RegExpStatus::MatchError, "正規表現で照合できませんでした: " + MatchReason(rc));
            break;
        }
        return -1;
    }
};

RegExp::RegExp() : m_impl(std::make_unique<Impl>()) {}
RegExp::~RegExp() = default;
RegExp::RegExp(RegExp&& other) noexcept = default;
RegExp& RegExp::operator=(RegExp&& other) noexcept = default;

void RegExp::SetPattern(std::string_view pattern) {
    if (pattern == m_impl->pattern) return;
    m_impl->pattern.assign(pattern);
    m_impl->stale = true;
}

void RegExp::SetIgnoreCase(bool on) {
    if (on == m_impl->ignoreCase) return;
    m_impl->ignoreCase = on;
    m_impl->stale = true;
}

void RegExp::SetGlobal(bool on) { m_impl->global = on; }

const std::string& RegExp::Pattern() const { return m_impl->pattern; }
bool RegExp::IgnoreCase() const { return m_impl->ignoreCase; }
bool RegExp::Global() const { return m_impl->global; }
RegExpStatus RegExp::Status() const { return m_impl->status; }
const std::string& RegExp::ErrorText() const { return m_impl->errorText; }

bool RegExp::Test(std::string_view text) {
    Impl& m = *m_impl;
    if (!m.Prepare()) return false;
    m.StartBudget(text);
    return m.Match(text, 0, 0) > 0;
}

bool RegExp::ReplacePieces(std::string_view text, std::string_view replacement,
                           std::vector<RegExpPiece>& pieces) {
    Impl& m = *m_impl;
    if (!m.Prepare()) return false;
    pieces.clear();
    m.replacement.Parse(replacement, m.groupCount);
    m.StartBudget(text);
    const std::size_t* ov = pcre2_get_ovector_pointer(m.data);
    std::size_t pos = 0;   // where the next search starts
    std::size_t last = 0;  // end of the text already taken
    std::uint32_t options = 0;
    while (pos <= text.size()) {
        const int rc = m.Match(text, pos, options);
        if (rc < 0) return false;
        if (rc == 0) break;
        options = PCRE2_NO_UTF_CHECK;  // the text was checked on the first search
        const std::size_t start = ov[0];
        const std::size_t end = ov[1];
        if (start > last) pieces.push_back({false, last, start});
        m.replacement.Expand(ov, static_cast<std::size_t>(rc), PCRE2_UNSET, text.size(), pieces);
        if (end > last) last = end;
        if (!m.global) break;
        if (end > start) {
            pos = end;
        } else {
            if (end >= text.size()) break;
            pos = end + Utf8CharLen(text, end);
        }
    }
    if (text.size() > last) pieces.push_back({false, last, text.size()});
    return true;
}

bool RegExp::Replace(std::string_view text, std::string_view replacement, std::string& out) {
    Impl& m = *m_impl;
    if (!ReplacePieces(text, replacement, m.pieces)) return false;
    std::size_t size = 0;
    for (const RegExpPiece& p : m.pieces) size += p.end - p.begin;
    std::string result;
    result.reserve(size);
    for (const RegExpPiece& p : m.pieces)
        result.append((p.fromReplacement ? replacement : text).substr(p.begin, p.end - p.begin));
    out = std::move(result);
    return true;
}
