#pragma once
// The fields of the page "位置": text-indent, the alignments, position, float, clear, display,
// the four offsets, width and height. Each is written in place; entry 0 removes.
#include "StyleFields.h"

class CStylePositionFields : public CStyleFields {
public:
    enum Field { kTextAlign, kBottomUnit, kLeftUnit, kRightUnit, kTopUnit, kBottom, kTextIndent,
                 kLeft, kRight, kTop, kVerticalAlign, kTextIndentUnit, kPosition, kFloat,
                 kDisplay, kClear, kHeight, kWidth, kWidthUnit, kHeightUnit, kFieldCount };
    CStylePositionFields() : CStyleFields(kFieldCount) { Reset(); }

    struct Choice {
        LPCTSTR property;
        int field;
        const LPCTSTR* load;
        const LPCTSTR* store;
        int count;
    };
    // The six keyword choices in the order they are written.
    static const Choice kChoices[6];

protected:
    void Reset() override;
    void Load(const CStyle& rule) override;
    void Store(CStyle& rule) override;
};
