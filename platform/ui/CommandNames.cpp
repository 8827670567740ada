/*
 * Maps command names to numbers and back, using one array built from the standard and program
 * command lists. A compile-time check rejects two names that share a number. Name lookups go
 * through a hash map built on first use, while number lookups scan the array.
 */
#include "CommandNames.h"

#include <QJsonValue>
#include <string>
#include <unordered_map>

#include "CommandIds.h"
#include "StandardIds.h"

namespace {

struct NamedCommand {
    const char* name;
    UINT id;
};

// Each list entry becomes {"NAME", number}, with the name spelled from the macro argument.
#define QUELT_NAMED_COMMAND(name, number) {#name, number},
constexpr NamedCommand kCommands[] = {QUELT_STANDARD_COMMANDS(QUELT_NAMED_COMMAND)
                                          QUELT_PROGRAM_COMMANDS(QUELT_NAMED_COMMAND)};
#undef QUELT_NAMED_COMMAND

// A number with two names would make a resource's name ambiguous to read back.
constexpr bool NumbersAreDistinct() {
    constexpr std::size_t n = sizeof(kCommands) / sizeof(kCommands[0]);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (kCommands[i].id == kCommands[j].id) return false;
    return true;
}
static_assert(NumbersAreDistinct(), "two command names share a number");

const std::unordered_map<std::string_view, UINT>& ByName() {
    static const std::unordered_map<std::string_view, UINT> table = [] {
        std::unordered_map<std::string_view, UINT> t;
        // The keys view the array's string literals, which live for the whole program. A repeated
        // name keeps its first number, because emplace does not overwrite.
        for (const NamedCommand& c : kCommands) t.emplace(c.name, c.id);
        return t;
    }();
    return table;
}

}  // namespace

BOOL LookUpCommandName(std::string_view name, UINT& id) {
    const auto& table = ByName();
    const auto it = table.find(name);
    if (it == table.end()) return FALSE;
    id = it->second;
    return TRUE;
}

const char* CommandNameOf(UINT id) {
    for (const NamedCommand& c : kCommands)
        if (c.id == id) return c.name;
    return nullptr;
}

BOOL CommandIdFromJson(const QJsonValue& value, UINT& id) {
    // The name is converted to a temporary std::string, which the lookup views only during the
    // call.
    if (value.isString()) return LookUpCommandName(value.toString().toStdString(), id);
    if (!value.isDouble()) return FALSE;
    const double d = value.toDouble();
    // Rejects negatives, values over 0xFFFF and fractions; 3.5 casts to 3, which differs from 3.5
    // and so fails.
    if (d < 0 || d > 0xFFFF || d != static_cast<double>(static_cast<UINT>(d))) return FALSE;
    id = static_cast<UINT>(d);
    return TRUE;
}
