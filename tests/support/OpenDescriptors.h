#pragma once
// The descriptors the process holds open, to show that a failing call leaves none behind.
#include <dirent.h>

inline int OpenDescriptors() {
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d)) ++n;
        ::closedir(d);
    }
    return n;
}
