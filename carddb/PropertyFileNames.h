#pragma once
// The names of a card file's settings file: the card file's name with its extension replaced by
// "qcv" (archive form) or "qcj" (JSON form). Only the file-name part counts: a '.' in a folder
// name is never taken for the start of an extension.
#include "CString.h"
#include "WinTypes.h"

// No '.' in the file name: "qcv" appended without a dot; the extension "qcv" (exactly, case
// kept): the path itself; any other extension replaced by ".qcv".
CString MakePropertyFileName(const CString& cardFilePath);
// The same with "qcj"; the extension "qcv" also leaves the path as it is.
CString MakeJsonPropertyFileName(const CString& cardFilePath);
// The card file of an archive-form settings file (extension "qcv" in any case): the same name
// with ".qcsv" when such a file exists, else ".csv"; an empty text for any other path.
CString MakeDataFileName(const CString& propertyFilePath);
