#pragma once
// The fields of the font page "フォント": font, font-style, font-weight, font-size, font-family,
// line-height and text-decoration.
#include "StyleFields.h"

class CStyleFontFields : public CStyleFields {
public:
    enum Field { kFamily, kSize, kDecoration, kLineHeightUnit, kLineHeight, kSizeUnit, kWeight,
                 kStyle, kFieldCount };
    CStyleFontFields() : CStyleFields(kFieldCount) { Reset(); }

    // The shorthand "font" is written when the rule has it, or has all five longhands with at
    // least three of size, family, italic or oblique, bold and line height set.
    BOOL UseFontShorthand(const CStyle& rule) const;
    // The shorthand's value as the fields give it.
    CString BuildShorthand() const;
    static BOOL IsSizeKeyword(const CString& text);
    static const LPCTSTR kDecorationKeywords[4];
    static const LPCTSTR kSizeKeywords[7];

protected:
    void Reset() override;
    void Load(const CStyle& rule) override;
    void Store(CStyle& rule) override;

private:
    CString SizeText() const;
    void LoadLineHeight(const CStyleElement& e, const CString& text, LPCTSTR property);
};
