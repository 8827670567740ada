#include "PrintQueue.h"

#include <cups/cups.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Codec932.h"

CString PrintQueue::ProblemOf(const CString& printer) {
    if (printer.IsEmpty()) return CString();
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, CStringToUtf8(printer).c_str(), nullptr);
    if (!dest) return CString();
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    CString problem;
    if (accepting && std::strcmp(accepting, "false") == 0)
        problem = SJ("プリンタが印刷を受け付けていません。");
    else if (state && std::atoi(state) == IPP_PSTATE_STOPPED)
        problem = SJ("プリンタが停止しています。");
    cupsFreeDests(1, dest);
    return problem;
}

CString PrintQueue::LastError() {
    if (cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE) return CString();
    const char* text = cupsLastErrorString();
    return CStringFromUtf8(text && *text ? text : ippErrorString(cupsLastError()));
}
