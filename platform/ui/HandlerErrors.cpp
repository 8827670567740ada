#include "HandlerErrors.h"

#include <QMessageBox>

#include "CmdTarget.h"

namespace {
std::function<void(const std::string&)>& Reporter() {
    static std::function<void(const std::string&)> reporter;
    return reporter;
}
}  // namespace

void AfxReportHandlerException(const char* what) {
    const std::string text = what ? what : "";
    if (Reporter()) {
        Reporter()(text);
        return;
    }
    QMessageBox::critical(nullptr, QStringLiteral("QUELT"), QString::fromUtf8(text.c_str()));
}

namespace platform_testing {
void SetHandlerErrorReporter(std::function<void(const std::string&)> reporter) {
    Reporter() = std::move(reporter);
}
}  // namespace platform_testing
