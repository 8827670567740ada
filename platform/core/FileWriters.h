#pragma once
// CFileWriters: who besides the user may write a file whose content names other files to the
// program (a settings file, a card file whose values name files, the profile). Such a name is
// the user's own only when nobody else could have set it: the file must be writable by the user
// and root alone. A file that another account owns, whose group holds an account other than
// the user's or root's (as a listed member, or as the account's primary group), or that anyone
// may write, hands names the user did not choose. A group that holds only the user (a user's
// private group, with umask 002) is the user's own.
#include <sys/types.h>

#include "CString.h"
#include "NameStamp.h"

class CFileWriters {
public:
    enum Kind {
        kUserAlone,  // the user and root only
        kOwner,      // another account owns the file (or the link at its name)
        kGroup,      // its group may write it and holds another account
        kAnyone,     // others may write it
    };

    CFileWriters() = default;
    // For the file a read found at the name: another user's link at the name counts as that
    // user's; otherwise the file it held or led to.
    static CFileWriters Of(const CNameStamp& read);
    // For a file of the owner, mode and group given.
    static CFileWriters Of(uid_t owner, unsigned mode, gid_t group);

    Kind GetKind() const { return m_kind; }
    bool OthersMayWrite() const { return m_kind != kUserAlone; }
    // Who else may write it, to follow "<the file> は": "他のユーザー（name）のもの",
    // "グループ（name）の他のユーザーも書き込めるもの", "どのユーザーも書き込めるもの"; empty for
    // the user's own.
    CString Words() const;

    // Whether the group holds an account other than this process's user and root: a listed
    // member or an account whose primary group it is. A group the system does not know, or a
    // member name without an account, counts as holding others.
    static bool GroupHoldsOthers(gid_t group);

private:
    Kind m_kind = kUserAlone;
    uid_t m_owner = 0;
    gid_t m_group = 0;
};
