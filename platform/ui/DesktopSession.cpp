/*
 * Hands each of the session channel's three requests straight to the toolkit's session manager,
 * adding nothing.
 */
#include "DesktopSession.h"

#include <QSessionManager>

bool CDesktopSession::AllowsInteraction(QSessionManager& request) {
    return request.allowsInteraction();
}

void CDesktopSession::Cancel(QSessionManager& request) { request.cancel(); }

void CDesktopSession::Release(QSessionManager& request) { request.release(); }
