#pragma once
// The command catalogue: the commands the user can bind keys to, each with a display name made
// of a category in brackets and a name ("[ﾌｧｲﾙ]開く"), then the user's external programs.
#include "Collections.h"

class CHaskoMenuArray;

constexpr int kCatalogueFixedCount = 201;
// The external programs that can be bound (commands ID_PROGRAM_FIRST on).
constexpr int kCatalogueProgramLimit = 30;

// Appends the fixed entries, then "[外部ﾌﾟﾛｸﾞﾗﾑ]" + title for the first 30 external programs.
void BuildCommandCatalogue(const CHaskoMenuArray& programs, CStringArray& names, CUIntArray& ids);
// The index of the first entry with the command; -1 when none has it.
int FindCatalogueCommand(const CUIntArray& ids, UINT nCommand);
