#pragma once
// CAccessList: a file's POSIX access list, as the system keeps it in the attribute
// "system.posix_acl_access", read from the file held open (never by its name). Beside the
// owner's, the owning group's and others' entries it may name further users and groups, and a
// mask that bounds every entry but the owner's and others'. With a list, the group bits of the
// file's mode are the mask; without one, the owning group's entry. A folder may also have a
// default list ("system.posix_acl_default"), which each file made in it takes as its own.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class CAccessList {
public:
    enum Tag : unsigned {
        kUserObj = 0x01,   // the owner
        kUser = 0x02,      // a named user
        kGroupObj = 0x04,  // the owning group
        kGroup = 0x08,     // a named group
        kMask = 0x10,
        kOther = 0x20,
    };
    static constexpr unsigned kWrite = 02;
    enum State {
        kNone,  // the file has no list (or its file system keeps none)
        kRead,
        kUnreadable,  // the attribute could not be read or is not a list
    };
    struct Entry {
        unsigned tag;
        unsigned perm;     // read 4, write 2, execute 1
        std::uint32_t id;  // of a named user or group
    };

    // The list of the object the descriptor holds (one opened for its name alone will do).
    static CAccessList Read(int fd);
    // The list where it may let someone besides the owner and others write: a mode whose group
    // bits refuse writing refuses it to every entry the list holds, and nothing is read.
    static CAccessList ForWriting(int fd, unsigned mode);
    // The default list of the folder the descriptor holds.
    static CAccessList ReadDefault(int folder);
    // From the attribute's bytes: a version word (2), then for each entry its tag and permission
    // (16 bits each) and its id (32 bits), every number little-endian.
    static CAccessList Decode(const unsigned char* bytes, std::size_t size);

    State GetState() const { return m_state; }
    const std::vector<Entry>& Entries() const { return m_entries; }
    // Whether the entry lets its user or group write: its own permission and the mask's.
    bool Writes(const Entry& entry) const;
    // For a folder's default list: the permission bits that a file made in the folder with this
    // mode gets (the owner's, the mask's or else the owning group's, and others' entries, each
    // within the mode); the umask does not count where a folder has a default list.
    unsigned ModeOfNewFile(unsigned mode) const;
    // The owning group's entry cut to what others may do (for a file that gets another group,
    // whose members were others to it); the mask and the named entries stay.
    void LimitOwningGroupToOthers();
    // Gives the file the descriptor holds open this list as its access list; the system sets
    // the mode's permission bits from it. 0, or the error number.
    int WriteTo(int fd) const;

private:
    static CAccessList ReadAttribute(int fd, const char* attribute);

    State m_state = kNone;
    std::vector<Entry> m_entries;
};
