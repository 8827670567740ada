#pragma once
// The command names the resources use: the menus, the status texts, the shipped key set and the
// tool bars name a command as the code does ("ID_CARD_NEXT"), and it is looked up here, in one
// table made from the lists of StandardIds.h and CommandIds.h.
#include <string_view>

#include "WinTypes.h"

class QJsonValue;

// The number of the command with this name; FALSE when no command has it.
BOOL LookUpCommandName(std::string_view name, UINT& id);
// The name of a command's number; null when the number has no name.
const char* CommandNameOf(UINT id);

// A command id in a JSON resource: a command's name, or a whole number from 0 to 0xFFFF (0 is a
// tool bar's separator). FALSE for anything else, an unknown name included.
BOOL CommandIdFromJson(const QJsonValue& value, UINT& id);
