#pragma once
// The other member of a shared folder, flipping a name over and over: one moment the shared
// file (a hard link of a copy kept beside it, so that each flip puts back the same file), the
// next a symbolic link of theirs to a private file of the first user's. Each flip is a rename,
// so the name is never missing. Runs on a thread of its own until it is destroyed.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

class NameFlipper {
public:
    NameFlipper(std::string name, std::string keep, std::string target, uid_t owner)
        : m_name(std::move(name)), m_keep(std::move(keep)), m_target(std::move(target)),
          m_owner(owner), m_thread([this] { Run(); }) {}
    ~NameFlipper() {
        m_stop = true;
        m_thread.join();
        // The shared file is left at the name.
        const std::string file = m_name + ".flip-file";
        ::unlink(file.c_str());
        if (::link(m_keep.c_str(), file.c_str()) == 0) ::rename(file.c_str(), m_name.c_str());
    }
    NameFlipper(const NameFlipper&) = delete;
    NameFlipper& operator=(const NameFlipper&) = delete;
    long Flips() const { return m_flips; }

private:
    void Run() {
        const std::string link = m_name + ".flip-link", file = m_name + ".flip-file";
        while (!m_stop) {
            ::unlink(link.c_str());
            if (::symlink(m_target.c_str(), link.c_str()) == 0 &&
                ::lchown(link.c_str(), m_owner, m_owner) == 0)
                ::rename(link.c_str(), m_name.c_str());
            ::unlink(file.c_str());
            if (::link(m_keep.c_str(), file.c_str()) == 0) ::rename(file.c_str(), m_name.c_str());
            ++m_flips;
        }
    }

    const std::string m_name, m_keep, m_target;
    const uid_t m_owner;
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_flips{0};
    std::thread m_thread;
};
