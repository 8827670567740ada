#pragma once
// CRegExpDriver: the card data's regular-expression object. It keeps its settings (pattern,
// case rule, global flag) between calls, so every caller sets what it relies on before use.
// Texts are code page 932; they are converted to UTF-8 at each call (ASCII text is used as it
// is), and a replace builds its result from the original bytes of the text and the replacement,
// so characters that have two byte forms in code page 932 keep the form they had.
// A pattern that does not compile, or a match that runs into the limits, is reported through
// GetStatus and GetErrorText; Test then gives FALSE and Replace the source unchanged.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "CString.h"
#include "RegExp.h"
#include "WinTypes.h"

class CRegExpDriver {
public:
    void SetPattern(const CString& pattern);
    void SetIgnoreCase(BOOL ignoreCase);
    void SetGlobal(BOOL global);
    // TRUE when the pattern matches anywhere in the text.
    BOOL Test(const CString& text);
    // The source with the first match, or every match when Global is set, replaced ($1 and the
    // like name the groups).
    CString Replace(const CString& source, const CString& replacement);

    // The outcome of the last Test or Replace, and its message for the user.
    RegExpStatus GetStatus() const;
    CString GetErrorText() const;

private:
    // A text converted to UTF-8, with the code page 932 offset of each UTF-8 byte's character
    // (and one more entry for the end) when the offsets are wanted and the text is not ASCII.
    struct Converted {
        std::string_view utf8;
        std::string buffer;
        std::vector<std::uint32_t> offsets;
        bool ascii = true;
        std::size_t ToSource(std::size_t utf8Offset) const {
            return ascii ? utf8Offset : offsets[utf8Offset];
        }
    };
    static void Convert(const CString& text, Converted& out, bool withOffsets);

    RegExp m_regExp;
    CString m_pattern;
    Converted m_text;
    Converted m_replacement;
    std::vector<RegExpPiece> m_pieces;
    bool m_tooLong = false;  // the last Replace's result would not fit in a text
};
