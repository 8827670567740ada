/*
 * Keeps the installed session channel in a file-level pointer that starts at a desktop session
 * object and is swapped by SetSessionChannel.
 */
#include "SessionChannel.h"

#include "DesktopSession.h"

namespace {

CDesktopSession g_desktopSession;
ISessionChannel* g_sessionChannel = &g_desktopSession;

}  // namespace

ISessionChannel* SetSessionChannel(ISessionChannel* channel) {
    ISessionChannel* previous = g_sessionChannel;
    g_sessionChannel = channel;
    return previous;
}

ISessionChannel& GetSessionChannel() { return *g_sessionChannel; }
