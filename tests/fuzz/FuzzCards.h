#pragma once
// Checks the card-file targets share: a loaded card data is consistent, and two card data hold
// the same items, values and quoted flags.
#include <string>

#include "FuzzSupport.h"
#include "QueltData.h"

namespace quelt_fuzz {

// Each card has as many values as the header has items, the display list points into AllCard,
// no value holds a zero byte.
void CheckConsistent(CQueltData& data, const char* what);
// The same item names, cards, values and quoted flags, in file order; line breaks compare
// alike whatever their bytes, and 0x1A as the space the writers make of it.
void CheckSameCards(CQueltData& a, CQueltData& b, const char* what);
// The header and every card, values with their quoted flags, as one text.
std::string CardSummary(CQueltData& data);
// Card data of one card, its items named by the input: a count byte (1 to maxItems items), then
// each item's name and value, each up to a zero byte.
void LoadOneCard(Input& in, CQueltData& data, int maxItems);

}  // namespace quelt_fuzz
