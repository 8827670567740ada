/*
 * Loads each icon once and keeps it for the program's life in a map that is never destroyed; a
 * handle is the address of its map entry, which IconOf casts back to reach the toolkit icon.
 * Standard icons are keyed by the negative of their IDI_ id, apart from the positive resource ids.
 */
#include "Icons.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QStyle>
#include <map>
#include <memory>

namespace {

struct IconData {
    QIcon icon;
};

// Standard icons by negative keys, the program's by their resource ids.
std::map<long, std::unique_ptr<IconData>>& Icons() {
    // Allocated and never deleted, so handles stay valid through static destruction.
    static auto& icons = *new std::map<long, std::unique_ptr<IconData>>;
    return icons;
}

HICON Keep(long key, QIcon icon) {
    auto& slot = Icons()[key];
    // A key already filled keeps its first icon.
    if (!slot) slot = std::make_unique<IconData>(IconData{std::move(icon)});
    return reinterpret_cast<HICON>(slot.get());
}

}  // namespace

HICON LoadStandardIcon(int id) {
    QStyle::StandardPixmap which;
    switch (id) {
        case IDI_APPLICATION:
            which = QStyle::SP_DesktopIcon;
            break;
        case IDI_HAND:
            which = QStyle::SP_MessageBoxCritical;
            break;
        case IDI_QUESTION:
            which = QStyle::SP_MessageBoxQuestion;
            break;
        case IDI_EXCLAMATION:
            which = QStyle::SP_MessageBoxWarning;
            break;
        case IDI_ASTERISK:
            which = QStyle::SP_MessageBoxInformation;
            break;
        default:
            return nullptr;
    }
    // IDI_HAND, 32513, is kept under -32513.
    const auto found = Icons().find(-id);
    if (found != Icons().end()) return reinterpret_cast<HICON>(found->second.get());
    return Keep(-id, QApplication::style()->standardIcon(which));
}

HICON LoadProgramIcon(unsigned id) {
    const auto found = Icons().find(static_cast<long>(id));
    if (found != Icons().end()) return reinterpret_cast<HICON>(found->second.get());
    const QString path = QStringLiteral(":/icons/%1.png").arg(id);
    // A missing resource is not cached, so a later call looks for the file again.
    if (!QFile::exists(path)) return nullptr;
    return Keep(static_cast<long>(id), QIcon(path));
}

const QIcon& IconOf(HICON hIcon) {
    static const QIcon none;
    return hIcon ? reinterpret_cast<const IconData*>(hIcon)->icon : none;
}
