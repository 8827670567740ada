#pragma once
// A Secret Service of the test's own: a private session bus (dbus-daemon) for the whole test
// process, which it becomes the process's session bus, and on it a GNOME keyring daemon whose
// keyring lives in a folder of the test's and is unlocked by a throwaway password. The keyring
// can be stopped and started again (a restart keeps what it stored). Nothing of the user's own
// desktop is touched. Both daemons end with the test process.
#include <sys/types.h>

#include <string>

// Whether the session bus has an owner of the name (asked with dbus-send, which starts nothing:
// the name is not activated).
bool NameHasOwner(const char* name);

class PrivateKeyring {
public:
    // The one private bus of this process, started on first use; false when it could not be.
    // A user named (the unprivileged one a service of the test's runs as) may connect to it too.
    static bool StartBus(const char* alsoAdmit = nullptr);

    // A keyring whose files live in the folder.
    explicit PrivateKeyring(const std::string& folder);
    ~PrivateKeyring();
    PrivateKeyring(const PrivateKeyring&) = delete;
    PrivateKeyring& operator=(const PrivateKeyring&) = delete;

    // Starts the daemon and waits until it serves; false when it does not.
    bool Start();
    // Stops it and waits until it is gone from the bus.
    void Stop();

private:
    std::string m_folder;
    pid_t m_pid = -1;
};
