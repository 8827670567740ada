#include "NamedTargets.h"

#include <unistd.h>

#include <map>
#include <mutex>

namespace {

std::mutex g_mutex;
std::map<CString, CNameStamp>& Targets() {
    static std::map<CString, CNameStamp> targets;
    return targets;
}

}  // namespace

bool CNamedTargets::IsOwnLink(const CNameStamp& stamp) {
    return stamp.IsPassableLink() && stamp.LeadsSomewhere();
}

CNameStamp CNamedTargets::Note(const CString& path) {
    const CNameStamp stamp = CNameStamp::Of(path);
    Note(path, stamp);
    return stamp;
}

void CNamedTargets::Note(const CString& path, const CNameStamp& stamp) {
    // A pipe or device of the user's own (or the system's) is what the user named, through a
    // link they may go through or not; a link to a file only when they may go through it.
    // Another user's pipe is replaced by the new file, as their link is.
    const bool kept = ((stamp.GetKind() == CNameStamp::Other || stamp.LeadsToSpecial()) &&
                       CNameStamp::IsUsersOrSystems(stamp.Owner())) ||
                      IsOwnLink(stamp);
    std::lock_guard<std::mutex> lock(g_mutex);
    if (kept)
        Targets()[path] = stamp;
    else
        Targets().erase(path);
}

CNameStamp CNamedTargets::Find(const CString& path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto it = Targets().find(path);
    return it == Targets().end() ? CNameStamp() : it->second;
}
