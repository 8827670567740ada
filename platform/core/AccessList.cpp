/*
 * Reads, interprets and writes a file's POSIX access list through an open descriptor. Reading goes
 * through the extended attribute and grows the buffer on ERANGE. Decode turns the bytes into
 * entries, with a state that tells an absent list from a broken one. The remaining methods judge
 * write access, derive a new file's mode from a default list, narrow the owning group, and encode
 * the entries back in the same layout.
 */
#include "AccessList.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <string>

namespace {

constexpr char kAttribute[] = "system.posix_acl_access";
constexpr char kDefaultAttribute[] = "system.posix_acl_default";
constexpr std::uint32_t kVersion = 2;
constexpr std::size_t kHead = 4, kEntrySize = 8;

unsigned Little16(const unsigned char* p) { return p[0] | (p[1] << 8); }
std::uint32_t Little32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24);
}
void PutLittle(std::vector<unsigned char>& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// The attribute of the object held: through the descriptor, or where the descriptor holds the
// object for its name alone (which the system does not read attributes through), through its
// entry in /proc/self/fd. The size read, or -1 with errno.
ssize_t GetAttribute(int fd, const char* attribute, void* buffer, std::size_t size) {
    const ssize_t n = ::fgetxattr(fd, attribute, buffer, size);
    // Only EBADF falls back to the /proc path; every other error, and any success, is returned as
    // it is.
    if (n >= 0 || errno != EBADF) return n;
    const std::string held = "/proc/self/fd/" + std::to_string(fd);
    return ::getxattr(held.c_str(), attribute, buffer, size);
}

}  // namespace

CAccessList CAccessList::ReadAttribute(int fd, const char* attribute) {
    CAccessList list;
    // Room for the head and 16 entries at first.
    std::vector<unsigned char> bytes(kHead + 16 * kEntrySize);
    for (int tries = 0; tries < 4; ++tries) {
        const ssize_t n = GetAttribute(fd, attribute, bytes.data(), bytes.size());
        if (n >= 0) return Decode(bytes.data(), static_cast<std::size_t>(n));
        // No attribute, or a file system without attributes, yields an empty list in state kNone
        // rather than an error.
        if (errno == ENODATA || errno == ENOTSUP) return list;
        if (errno != ERANGE) break;
        // Larger than the buffer: ask its size (it may grow again before the next read).
        const ssize_t size = GetAttribute(fd, attribute, nullptr, 0);
        if (size < 0) break;
        // One entry of slack beyond the reported size; after four tries, or on any other error,
        // the list is marked unreadable.
        bytes.resize(static_cast<std::size_t>(size) + kEntrySize);
    }
    list.m_state = kUnreadable;
    return list;
}

CAccessList CAccessList::Read(int fd) { return ReadAttribute(fd, kAttribute); }

CAccessList CAccessList::ReadDefault(int folder) { return ReadAttribute(folder, kDefaultAttribute); }

CAccessList CAccessList::ForWriting(int fd, unsigned mode) {
    return (mode & S_IWGRP) ? Read(fd) : CAccessList();
}

CAccessList CAccessList::Decode(const unsigned char* bytes, std::size_t size) {
    CAccessList list;
    list.m_state = kUnreadable;
    // The size must be the head plus whole entries: 28 bytes is 4 plus three 8-byte entries.
    if (size < kHead || (size - kHead) % kEntrySize != 0 || Little32(bytes) != kVersion)
        return list;
    for (std::size_t at = kHead; at < size; at += kEntrySize) {
        const Entry entry{Little16(bytes + at), Little16(bytes + at + 2), Little32(bytes + at + 4)};
        switch (entry.tag) {
            case kUserObj:
            case kUser:
            case kGroupObj:
            case kGroup:
            case kMask:
            case kOther:
                list.m_entries.push_back(entry);
                break;
            default:
                // An unknown tag empties the list and leaves it unreadable.
                list.m_entries.clear();
                return list;
        }
    }
    list.m_state = kRead;
    return list;
}

bool CAccessList::Writes(const Entry& entry) const {
    if (!(entry.perm & kWrite)) return false;
    // The owner and others are never bounded by the mask; for other entries the first mask entry
    // decides, and without one the entry's own write bit stands.
    if (entry.tag == kUserObj || entry.tag == kOther) return true;
    for (const Entry& mask : m_entries)
        if (mask.tag == kMask) return (mask.perm & kWrite) != 0;
    return true;
}

unsigned CAccessList::ModeOfNewFile(unsigned mode) const {
    unsigned owner = 0, group = 0, mask = 0, others = 0;
    bool masked = false;
    for (const Entry& entry : m_entries) {
        if (entry.tag == kUserObj) owner = entry.perm & 07;
        else if (entry.tag == kGroupObj) group = entry.perm & 07;
        else if (entry.tag == kOther) others = entry.perm & 07;
        else if (entry.tag == kMask) {
            mask = entry.perm & 07;
            masked = true;
        }
    }
    // A default list with owner 7, owning group 5, mask 5 and others 5 turns mode 0666 into 0666 &
    // 0755 = 0644. An entry the list lacks contributes 0.
    return mode & ((owner << 6) | ((masked ? mask : group) << 3) | others);
}

void CAccessList::LimitOwningGroupToOthers() {
    // Without an others entry the owning group is cut to no permission at all.
    unsigned others = 0;
    for (const Entry& entry : m_entries)
        if (entry.tag == kOther) others = entry.perm;
    for (Entry& entry : m_entries)
        if (entry.tag == kGroupObj) entry.perm &= others;
}

int CAccessList::WriteTo(int fd) const {
    std::vector<unsigned char> bytes;
    PutLittle(bytes, kVersion, 4);
    for (const Entry& entry : m_entries) {
        PutLittle(bytes, entry.tag, 2);
        PutLittle(bytes, entry.perm, 2);
        PutLittle(bytes, entry.id, 4);
    }
    return ::fsetxattr(fd, kAttribute, bytes.data(), bytes.size(), 0) == 0 ? 0 : errno;
}
