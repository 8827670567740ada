#pragma once
// Local file links ("file:///" and a path) turned into links relative to the card file.
#include "CString.h"

namespace htmllinks {

// The relative link for a "file:///" value: the path after "file://" (its leading '/' kept),
// percent-decoded; FALSE for any other value, which stays.
BOOL RelativeLocalLink(const CString& documentPath, const CString& value, CString& link);
// The attribute that holds an element's link: "href" for "a", "src" for "img" and "input",
// null for others.
const char* LinkAttributeOf(const CString& tagName);

}  // namespace htmllinks
