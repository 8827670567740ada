#pragma once
// Gives a file or folder access-list entries with setfacl -m (the acl package), and with
// `inherited` gives a folder's default list the same entries, which each new file in it takes
// (the usual way to share a folder with a group: setfacl -d -m g:GROUP:rwx). Whether it held.
#include <cstdlib>
#include <string>

inline bool SetAccessList(const std::string& path, const std::string& entries,
                          bool inherited = false) {
    const std::string set = "-m '" + entries + "'";
    return std::system(
               ("setfacl " + set + (inherited ? " -d " + set : "") + " '" + path + "'").c_str()) ==
           0;
}
