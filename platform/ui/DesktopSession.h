#pragma once
// The desktop's session manager, as the toolkit's session management reaches it.
#include "SessionChannel.h"

class CDesktopSession : public ISessionChannel {
public:
    bool AllowsInteraction(QSessionManager& request) override;
    void Cancel(QSessionManager& request) override;
    void Release(QSessionManager& request) override;
};
