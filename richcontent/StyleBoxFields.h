#pragma once
// The fields of the page "ボックス": the whole border (style, colour, width with unit) and the
// four sides' (0 top, 1 right, 2 bottom, 3 left), stored as the fewest border declarations that
// say what is set.
#include "StyleFields.h"

class CStyleBoxFields : public CStyleFields {
public:
    enum Field { kSideColor = 0, kSideWidth = 4, kSideStyle = 8, kSideUnit = 12, kColor = 16,
                 kWidth, kWidthUnit, kStyle, kFieldCount };
    CStyleBoxFields() : CStyleFields(kFieldCount) { Reset(); }

    // The n-th style keyword (1 solid ... 8 dotted), "" for 0 or out of range.
    static CString StyleKeyword(int style);
    // The width table's keyword for one of its labels, else the width and the unit's text; a
    // bare number other than 0 takes px, which the engine assumes but will not read: a border
    // whose width has no unit is dropped whole.
    static CString WidthText(const CString& width, int unit);
    // Aspect 0 style, 1 colour, 2 width of one side.
    CString SideValueText(int side, int aspect) const;
    // The whole border's "border" value as the fields give it.
    CString BuildBorder() const;

protected:
    void Reset() override;
    void Load(const CStyle& rule) override;
    void Store(CStyle& rule) override;

private:
    // Parts of "border" (side -1) or "border-<side>" into style, colour and width.
    void LoadBorderParts(const CStyle& rule, LPCTSTR name, int side);
    void LoadWidth(const CStyleElement& element, const CString& text, int side, LPCTSTR name);
    // One value of an aspect (0 style, 1 colour, 2 width) into a side (-1 the whole border).
    void LoadAspect(const CStyleElement& element, const CString& text, int side, int aspect,
                    LPCTSTR name);
};
