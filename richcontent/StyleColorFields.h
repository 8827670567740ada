#pragma once
// The fields of the page "表示": color, the background (always written as one "background"
// shorthand) and overflow.
#include "StyleFields.h"

class CStyleColorFields : public CStyleFields {
public:
    enum Field { kFixed, kVertical, kHorizontal, kRepeat, kBackgroundColor, kBackgroundImage,
                 kColor, kOverflow, kFieldCount };
    CStyleColorFields() : CStyleFields(kFieldCount) { Reset(); }
    // The "background" value as the fields give it.
    CString BuildBackground() const;

protected:
    void Reset() override;
    void Load(const CStyle& rule) override;
    void Store(CStyle& rule) override;
};
