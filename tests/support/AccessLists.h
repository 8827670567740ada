#pragma once
// The access lists of a test's files, made and read with the acl package's setfacl and getfacl.
#include <cstdio>
#include <cstdlib>
#include <string>

// Gives a file or folder access-list entries with setfacl -m, and with `inherited` gives a
// folder's default list the same entries, which each new file in it takes (the usual way to
// share a folder with a group: setfacl -d -m g:GROUP:rwx). Whether it held.
inline bool SetAccessList(const std::string& path, const std::string& entries,
                          bool inherited = false) {
    const std::string set = "-m '" + entries + "'";
    return std::system(
               ("setfacl " + set + (inherited ? " -d " + set : "") + " '" + path + "'").c_str()) ==
           0;
}

// The entries of a file's access list as the system gives them (getfacl, numeric, without the
// header): one line per entry, with the permissions the mask leaves where it takes any away.
// Where it has no list, the entries its mode stands for. Empty when getfacl failed.
inline std::string AccessListOf(const std::string& path) {
    std::string out;
    if (FILE* pipe = ::popen(("getfacl --omit-header --numeric --absolute-names '" + path +
                              "' 2>/dev/null").c_str(),
                             "r")) {
        char buffer[512];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        if (::pclose(pipe) != 0) out.clear();
    }
    return out;
}
