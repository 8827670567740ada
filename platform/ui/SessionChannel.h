#pragma once
// The session manager as the program answers its commit-data request (the log-out's question to
// each program): whether it lets the program ask the user, and the program's answer. The
// desktop's own is installed from the start; tests install one of their own in its place.
class QSessionManager;

class ISessionChannel {
public:
    virtual ~ISessionChannel() = default;
    // Whether the session manager lets the program ask the user in this request.
    virtual bool AllowsInteraction(QSessionManager& request) = 0;
    // The program cancels the end of the session.
    virtual void Cancel(QSessionManager& request) = 0;
    // The program has asked what it had to: the session manager may go on with the other
    // programs.
    virtual void Release(QSessionManager& request) = 0;
};

// Installs a channel (never null) in place of the installed one; returns that one.
ISessionChannel* SetSessionChannel(ISessionChannel* channel);
// The installed channel.
ISessionChannel& GetSessionChannel();
