#pragma once
// The fields of the page "リスト他": the list style (always written as one "list-style"
// shorthand) and cursor.
#include "StyleFields.h"

class CStyleListFields : public CStyleFields {
public:
    enum Field { kPosition, kMarkType, kMarkImage, kCursor, kFieldCount };
    CStyleListFields() : CStyleFields(kFieldCount) { Reset(); }
    CString BuildListStyle() const;
    // Position entry 1 "内側" is inside, entry 2 "外側" outside.
    static const LPCTSTR kPositionKeywords[2];
    static const LPCTSTR kMarkKeywords[9];

protected:
    void Reset() override;
    void Load(const CStyle& rule) override;
    void Store(CStyle& rule) override;
};
