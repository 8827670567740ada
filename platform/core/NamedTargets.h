#pragma once
// CNamedTargets: the names the user has just chosen to write (in a save dialog, on the command
// line), with what stood at each when they chose it. The save routine writes in place to a pipe
// or device only when the user chose it so and it is the user's own (or the system's), and
// follows a link only when it is one the user may go through (their own or the system's) that
// stood there then and still leads to the same file; anything else at the name (another user's
// pipe too) is replaced by the new file.
#include "CString.h"
#include "NameStamp.h"

class CNamedTargets {
public:
    // The user has chosen this path to write to, as it is now (returns what stands there), or
    // as it was when they answered.
    static CNameStamp Note(const CString& path);
    static void Note(const CString& path, const CNameStamp& stamp);
    // What stood at the path when the user chose it: a pipe or device of the user's own or the
    // system's (or a link to one), or a link of the user's own; Unknown for anything else, and
    // for a path the user has not chosen.
    static CNameStamp Find(const CString& path);
    // Whether the user may write through what stands at the name: a link they may go through
    // (CNameStamp::IsPassableLink) that leads to a file.
    static bool IsOwnLink(const CNameStamp& stamp);
};
