/*
 * Forwards the request to whatever host services object is installed.
 */
#include "ShellUtil.h"

#include "HostServices.h"

void PumpOneMessage() { GetHostServices().PumpMessages(); }
