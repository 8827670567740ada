#pragma once
// CFileWriters: who besides the user may write a file whose content names other files to the
// program (a settings file, a card file whose values name files, the profile), or a folder
// whose names lead to files. Such a name is the user's own only when nobody else could have set
// it: the file must be writable by the user and root alone. A file hands names the user did not
// choose when another account owns it, anyone may write it, its access list lets another account
// write it, or a group that holds an account other than the user's or root's (as a listed member,
// or as the account's primary group) may write it: the owning group through the mode's group bits
// or the list's entry for it, or a group the list names. A list's entry counts only as far as the
// list's mask lets it. A group that holds only the user (a user's private group, with umask 002) is
// the user's own.
#include <sys/stat.h>
#include <sys/types.h>

#include "AccessList.h"
#include "CString.h"

class CNameStamp;

class CFileWriters {
public:
    enum Kind {
        kUserAlone,  // the user and root only
        kOwner,      // another account owns the file (or the link at its name)
        kUser,       // the access list lets another account write it
        kGroup,      // a group that holds another account may write it
        kAnyone,     // others may write it
    };

    CFileWriters() = default;
    // For the file a read found at the name: another user's link at the name counts as that
    // user's, and the user's own link in a folder others may write as theirs; otherwise the file
    // it held or led to.
    static CFileWriters Of(const CNameStamp& read);
    // For a file of the owner, mode and group given, and its access list.
    static CFileWriters Of(uid_t owner, unsigned mode, gid_t group,
                           const CAccessList& access = CAccessList());
    // For the object the descriptor holds (one opened for its name alone will do), of that stat:
    // its access list read from it where it matters.
    static CFileWriters Of(int fd, const struct stat& st);

    Kind GetKind() const { return m_kind; }
    // The file's owner.
    uid_t Owner() const { return m_owner; }
    bool OthersMayWrite() const { return m_kind != kUserAlone; }
    // Who else may write it, to follow "<the file> は": with the thing named "もの",
    // "他のユーザー（name）のもの", "他のユーザー（name）も書き込めるもの",
    // "グループ（name）の他のユーザーも書き込めるもの", "どのユーザーも書き込めるもの"; empty for
    // the user's own.
    CString Words(const CString& thing) const;
    CString Words() const;

    // Whether the group holds an account other than this process's user and root: a listed
    // member or an account whose primary group it is. A group the system does not know, or a
    // member name without an account, counts as holding others.
    static bool GroupHoldsOthers(gid_t group);

private:
    Kind m_kind = kUserAlone;
    uid_t m_owner = 0;
    uid_t m_user = 0;   // for kUser: the account the list names
    gid_t m_group = 0;  // for kGroup
};
