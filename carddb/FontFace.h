#pragma once
// Face names of the stored fonts: a font description's face name field holds 31 bytes.
#include "CString.h"
#include "TextMeasure.h"

// The name cut to at most 31 bytes, never inside a double-byte character.
CString LimitFaceName(const CString& name);
