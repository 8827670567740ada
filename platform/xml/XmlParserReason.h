#pragma once
// The reason for one of libxml2's errors, as the program tells it: in Japanese, from the error's
// code and the names and numbers it carries, never from libxml2's own English words. A name is
// cut to a few tens of characters; the place (line and column) is the caller's to add.
#include <string>

struct _xmlError;

std::string XmlParserReason(const _xmlError& error);

// Whether the error is the parser's refusal of an attribute value longer than it allows.
bool IsAttributeValueTooLong(const _xmlError& error);
