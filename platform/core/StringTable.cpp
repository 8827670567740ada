/*
 * Converts registered UTF-8 texts once into a map by id; lookups point into that map.
 */
#include "StringTable.h"

#include <unordered_map>

#include "CString.h"
#include "Codec932.h"

namespace {
std::unordered_map<UINT, CString>& Table() {
    // Built on first use, so a registration made during static initialisation finds the map ready.
    static std::unordered_map<UINT, CString> table;
    return table;
}
}  // namespace

void RegisterStringResources(const StringResource* table, int count) {
    for (int i = 0; i < count; ++i) Table()[table[i].id] = CStringFromUtf8(table[i].utf8);
}

const CString* FindStringResource(UINT id) {
    auto it = Table().find(id);
    return it == Table().end() ? nullptr : &it->second;
}
