#include "FileWriters.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

#include "Codec932.h"
#include "FileSystem.h"
#include "NameStamp.h"

namespace {

bool IsUserOrRoot(uid_t uid) { return uid == ::geteuid() || uid == 0; }

// The account of a name; false when the system knows none.
bool UidOfName(const char* name, uid_t& uid) {
    std::vector<char> buffer(1024);
    for (;;) {
        struct passwd entry {};
        struct passwd* found = nullptr;
        const int err = ::getpwnam_r(name, &entry, buffer.data(), buffer.size(), &found);
        if (err == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (err != 0 || !found) return false;
        uid = found->pw_uid;
        return true;
    }
}

// The listed members of the group hold another account; unknown is true (nobody can tell who
// may write).
bool MembersHoldOthers(gid_t group) {
    std::vector<char> buffer(4096);
    for (;;) {
        struct group entry {};
        struct group* found = nullptr;
        const int err = ::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found);
        if (err == ERANGE && buffer.size() < (1u << 24)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (err != 0 || !found) return true;
        for (char** member = found->gr_mem; member && *member; ++member) {
            uid_t uid = 0;
            if (!UidOfName(*member, uid) || !IsUserOrRoot(uid)) return true;
        }
        return false;
    }
}

// An account other than the user and root has the group as its primary group. The account
// list is walked with the system's one cursor, which one thread at a time may move.
bool PrimaryOfOthers(gid_t group) {
    static std::mutex cursor;
    const std::lock_guard<std::mutex> hold(cursor);
    ::setpwent();
    bool others = false;
    while (const struct passwd* account = ::getpwent()) {
        if (account->pw_gid == group && !IsUserOrRoot(account->pw_uid)) {
            others = true;
            break;
        }
    }
    ::endpwent();
    return others;
}

}  // namespace

bool CFileWriters::GroupHoldsOthers(gid_t group) {
    return MembersHoldOthers(group) || PrimaryOfOthers(group);
}

CFileWriters CFileWriters::Of(uid_t owner, unsigned mode, gid_t group, const CAccessList& access) {
    CFileWriters writers;
    writers.m_owner = owner;
    writers.m_group = group;
    if (!IsUserOrRoot(owner)) {
        writers.m_kind = kOwner;
        return writers;
    }
    if (mode & S_IWOTH) {
        writers.m_kind = kAnyone;
        return writers;
    }
    // The group bits bound the owning group and, with a list, every entry but the owner's and
    // others' (they are its mask).
    if (!(mode & S_IWGRP)) return writers;
    if (access.GetState() != CAccessList::kRead) {
        // Without a list the group bits are the owning group's; where a list could not be read,
        // nobody can tell whom they let write.
        if (access.GetState() == CAccessList::kUnreadable || GroupHoldsOthers(group))
            writers.m_kind = kGroup;
        return writers;
    }
    for (const CAccessList::Entry& entry : access.Entries()) {
        if (!access.Writes(entry)) continue;
        if (entry.tag == CAccessList::kUser && !IsUserOrRoot(entry.id)) {
            writers.m_kind = kUser;
            writers.m_user = entry.id;
        } else if (entry.tag == CAccessList::kGroupObj && GroupHoldsOthers(group)) {
            writers.m_kind = kGroup;
        } else if (entry.tag == CAccessList::kGroup && GroupHoldsOthers(entry.id)) {
            writers.m_kind = kGroup;
            writers.m_group = entry.id;
        } else {
            continue;
        }
        break;
    }
    return writers;
}

CFileWriters CFileWriters::Of(int fd, const struct stat& st) {
    return Of(st.st_uid, st.st_mode, st.st_gid, CAccessList::ForWriting(fd, st.st_mode));
}

CFileWriters CFileWriters::Of(const CNameStamp& read) {
    if (read.IsOthersLink()) return read.WayWriters();
    if (!read.KnowsFile()) return CFileWriters();
    return Of(read.FileOwner(), read.FileMode(), static_cast<gid_t>(read.FileGroup()),
              read.FileAccess());
}

CString CFileWriters::Words(const CString& thing) const {
    switch (m_kind) {
        case kOwner:
            return SJ("他のユーザー（") + UserName(m_owner) + SJ("）の") + thing;
        case kUser:
            return SJ("他のユーザー（") + UserName(m_user) + SJ("）も書き込める") + thing;
        case kGroup:
            return SJ("グループ（") + GroupName(m_group) + SJ("）の他のユーザーも書き込める") +
                   thing;
        case kAnyone:
            return SJ("どのユーザーも書き込める") + thing;
        case kUserAlone:
            break;
    }
    return CString();
}

CString CFileWriters::Words() const { return Words(SJ("もの")); }
