#include "PrintQueue.h"

#include <cups/cups.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Codec932.h"

namespace {
// Whether the print server answers at its socket or address. When it does not (cupsd ended, or
// never ran), the library's requests fail with only the system's reason for the failed
// connection, such as "No such file or directory", or with "The printer or class does not exist".
bool ServerAnswers() {
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
    if (!http) return false;
    httpClose(http);
    return true;
}

CString ServerGone() { return SJ("印刷サーバーに接続できません。"); }
}  // namespace

CString PrintQueue::ProblemOf(const CString& printer) {
    if (printer.IsEmpty()) return CString();
    // The toolkit names a printer's instance after a slash.
    const std::string name = CStringToUtf8(printer);
    const auto slash = name.find('/');
    const std::string queue = name.substr(0, slash);
    const std::string instance = slash == std::string::npos ? std::string() : name.substr(slash + 1);
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(),
                                         instance.empty() ? nullptr : instance.c_str());
    if (!dest) return ServerAnswers() ? CString() : ServerGone();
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
    if (!ServerAnswers()) return ServerGone();
    const char* text = cupsLastErrorString();
    return CStringFromUtf8(text && *text ? text : ippErrorString(cupsLastError()));
}

CString PrintQueue::NoPrinterReason() { return ServerAnswers() ? SJ("プリンタがありません。") : ServerGone(); }
