#include "ShellUtil.h"

#include "HostServices.h"
#include "Process.h"

INT_PTR ShellOpen(const CString& path) {
    if (path.IsEmpty()) return 0;
    return OpenWithDesktop(path);
}

void PumpOneMessage() { GetHostServices().PumpMessages(); }
