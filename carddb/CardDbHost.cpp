/*
 * Holds the installed card database host; while none is installed, GetCardDbHost falls back to a
 * built-in default that reads System\QuartCheck from the profile on first use and keeps it.
 */
#include "CardDbHost.h"

#include "ProfileStore.h"

namespace {

class CDefaultCardDbHost : public ICardDbHost {
public:
    int GetQuartCheck() override {
        // -1 means the profile has not been read yet.
        if (m_quartCheck < 0) {
            m_quartCheck =
                static_cast<int>(GetProfileStore().GetProfileInt("System", "QuartCheck", 1));
        }
        return m_quartCheck;
    }

private:
    int m_quartCheck = -1;
};

CDefaultCardDbHost g_defaultHost;
ICardDbHost* g_host = nullptr;

}  // namespace

ICardDbHost* SetCardDbHost(ICardDbHost* host) {
    ICardDbHost* previous = g_host;
    g_host = host;
    return previous;
}

ICardDbHost& GetCardDbHost() { return g_host ? *g_host : g_defaultHost; }
