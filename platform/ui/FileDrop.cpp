#include "FileDrop.h"

#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <cstring>

#include "Clipboard.h"
#include "Codec932.h"
#include "Collections.h"
#include "HostServices.h"
#include "Paths.h"
#include "QtText.h"
#include "StandardIds.h"
#include "Wnd.h"

namespace {

const char* const kAcceptsFiles = "queltAcceptsFiles";

bool HasLocalFiles(const QMimeData* data) {
    if (!data || !data->hasUrls()) return false;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return true;
    return false;
}

// The widget or the nearest one around it, within its window, that takes files.
QWidget* FileTarget(QWidget* w) {
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (w->property(kAcceptsFiles).toBool()) return w;
    return nullptr;
}

// Hands the files to the window as WM_DROPFILES, posted as the desktop posts it, so that what
// the window does with them (questions, opened files) runs after the drag has ended.
void Deliver(QWidget* target, QPoint global, const QMimeData* data) {
    CStringArray paths;
    std::vector<CString> unreadable;
    LocalFilesOf(data, paths, &unreadable);
    for (const CString& name : unreadable) ShowUnreadableFileName(name);
    CWnd* wnd = CWnd::FromWidget(target);
    if (paths.GetSize() == 0 || !wnd) return;
    POINT pt{global.x(), global.y()};
    wnd->ScreenToClient(&pt);
    wnd->PostMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDropFiles(paths, pt)), 0);
}

// Takes the drags of local files over the widgets it watches: a widget that accepts files, or
// an edit inside one, takes them for that window; an edit outside any refuses them.
class FileDropFilter : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        const QEvent::Type type = e->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return QObject::eventFilter(o, e);
        auto* w = qobject_cast<QWidget*>(o);
        auto* de = static_cast<QDropEvent*>(e);
        if (!w || !HasLocalFiles(de->mimeData())) return QObject::eventFilter(o, e);
        QWidget* target = FileTarget(w);
        // The files are opened, never taken away from their place: the drop is answered as a
        // copy whatever the source proposes, so that a source that removes its original after a
        // move keeps it. A source that allows no copy has its drop refused.
        if (!target || !(de->possibleActions() & Qt::CopyAction)) {
            de->ignore();
            return true;
        }
        de->setDropAction(Qt::CopyAction);
        de->accept();
        if (type == QEvent::Drop)
            Deliver(target, w->mapToGlobal(de->position().toPoint()), de->mimeData());
        return true;
    }
};

FileDropFilter& Filter() {
    static auto* filter = new FileDropFilter;  // lives as long as the program's widgets
    return *filter;
}

}  // namespace

void AcceptFileDrops(QWidget* w, bool accept) {
    if (!w) return;
    w->setProperty(kAcceptsFiles, accept);
    if (accept) w->setAcceptDrops(true);
    w->removeEventFilter(&Filter());
    w->installEventFilter(&Filter());
}

void PassFileDropsOn(QWidget* edit) {
    if (!edit) return;
    edit->installEventFilter(&Filter());
    // A text area takes its drags on its viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(edit)) area->viewport()->installEventFilter(&Filter());
}

void LocalFilesOf(const QMimeData* data, CStringArray& paths, std::vector<CString>* unreadable) {
    if (!data || !data->hasUrls()) return;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        // The address decoded ("%20" a blank, "%0A" a line break) into the file-system name.
        const QString local = url.toLocalFile();
        const QByteArray fs = local.toUtf8();
        CString path;
        if (FromFsPath(std::string_view(fs.constData(), static_cast<size_t>(fs.size())), path))
            paths.Add(path);
        else if (unreadable)
            unreadable->push_back(FromQString(local));
    }
}

void ShowUnreadableFileName(const CString& name) {
    AfxMessageBox(SJ("このファイル名は扱えません - ") + name, MB_OK | MB_ICONEXCLAMATION);
}
