#pragma once
// The fields of the page "間隔": letter-spacing, padding and margin (each written as one
// shorthand when all four sides are set, else as longhands).
#include "StyleFields.h"

class CStylePadFields : public CStyleFields {
public:
    // The four sides' fields in the order top, right, bottom, left.
    enum Field { kLetterSpacing, kLetterSpacingUnit,
                 kPaddingTop, kPaddingRight, kPaddingBottom, kPaddingLeft,
                 kPaddingTopUnit, kPaddingRightUnit, kPaddingBottomUnit, kPaddingLeftUnit,
                 kMarginTop, kMarginRight, kMarginBottom, kMarginLeft,
                 kMarginTopUnit, kMarginRightUnit, kMarginBottomUnit, kMarginLeftUnit,
                 kFieldCount };
    CStylePadFields() : CStyleFields(kFieldCount) { Reset(); }

protected:
    void Reset() override;
    void Load(const CStyle& rule) override;
    void Store(CStyle& rule) override;

private:
    void LoadBox(const CStyle& rule, LPCTSTR name, int first, int firstUnit, BOOL margin);
    void StoreBox(CStyle& rule, LPCTSTR name, int first, int firstUnit, BOOL margin);
};
