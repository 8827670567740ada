// The two window-layer functions that the shell's readers compiled into the fuzz targets refer
// to and never call on the paths fuzzed: no keyboard, and no listening instance.
#include "InstanceServer.h"
#include "VirtualKeys.h"

BOOL GetKeyboardState(BYTE* keys) { return FALSE; }

bool CInstanceServer::Listen() { return false; }
