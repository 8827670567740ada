#pragma once
// CDictServer: the dictionary server this program starts for itself when none answers on this
// machine: the installed dictd, run as the user, listening on 127.0.0.1 on a free port of its
// own, with its own configuration in a private run folder that lists the installed
// dictionaries (the databases of dictd's own Debian list, /var/lib/dictd/db.list, whose files
// can be read). It stays in the foreground as a program this one owns (StartOwnedProgram), so
// that it is stopped by Stop, and at the latest when this program ends, however it ends.
// Between the moment its port is chosen and the moment it listens there, another local user may
// take the port: a server there is spoken to only when its socket is the server's (OwnsServer).
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "DictConnection.h"

class CDictServer {
public:
    // Why a server could not be started when its run folder or configuration could not be
    // written: the file or folder, and the system's error number.
    struct Failure {
        std::string path;
        int error = 0;
        // Or the server that answered on its port belonged to another.
        std::optional<CDictConnection::Refusal> refused;
    };
    // The port of the server this program started, started now when none runs; 0 when it
    // cannot be: no dictd, no dictionary, its configuration could not be written or another's
    // server answered on its port (then told in 'failure', when given), or no answer within the
    // limit. While it waits for the server to answer it calls serve, as a connection does
    // (CDictConnection::ServeFunction); when that says cancel, the server is stopped and 0 given.
    static int Ensure(std::chrono::milliseconds limit, Failure* failure = nullptr,
                      const CDictConnection::ServeFunction& serve = nullptr);
    // Stops the started server, waits for it and removes its run folder.
    static void Stop();
    // The port of the started server while it runs, else 0.
    static int Port();
    // Removes the run folders that this user's earlier runs of the program left when they were
    // killed: those of our naming whose maker has ended. Run at start.
    static void RemoveStaleRunFolders();

    // Whether a server on a loopback address is the one this program started: its socket is the
    // user's, or, started by root, the account dictd gives up root for ("dictd"; never "nobody",
    // who may be anyone's process).
    static bool OwnsServer(uid_t owner);

    // Whether every address of the host is one of this machine's loopback addresses.
    static bool IsLocalHost(const std::string& host);

    struct Database {
        std::string name, data, index;
        bool operator==(const Database&) const = default;
    };
    // The "database" sections of a dictd configuration text that name a data and an index file,
    // in their order. Other sections (global, access, virtual and plug-in databases) are passed
    // over; a name or path holding a control character is left out.
    static std::vector<Database> ReadDatabaseList(const std::string& text);
};

namespace platform_testing {
// The dictd program and the database list used from now on (empty: the installed ones).
void SetDictServerSources(const std::string& program, const std::string& databaseList);
}  // namespace platform_testing
