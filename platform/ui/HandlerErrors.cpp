/*
 * Sends a handler's failure text to a replaceable reporter kept in a function-local static; with
 * none set, an error message box of the host services shows it.
 */
#include "HandlerErrors.h"

#include "CmdTarget.h"
#include "Codec932.h"
#include "HostServices.h"

namespace {
std::function<void(const std::string&)>& Reporter() {
    static std::function<void(const std::string&)> reporter;
    return reporter;
}
}  // namespace

void AfxReportHandlerException(const char* what) {
    // A null message is reported as empty text.
    const std::string text = what ? what : "";
    if (Reporter()) {
        Reporter()(text);
        return;
    }
    GetHostServices().MessageBox(CStringFromUtf8(text), CString(), MB_OK | MB_ICONERROR);
}

namespace platform_testing {
void SetHandlerErrorReporter(std::function<void(const std::string&)> reporter) {
    Reporter() = std::move(reporter);
}
}  // namespace platform_testing
