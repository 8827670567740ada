#pragma once
// The file dialogs' icon and type text of a listed file, learnt from its name and lstat alone.
// The toolkit's own provider asks the MIME database, which opens a file whose name leaves its
// type open to read its first bytes, on the window thread: a listed file that another user has
// just swapped for a FIFO holds that open, and with it the program, for good.
#include <QFileIconProvider>

class FileNameIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

    // The one provider of every file dialog, for the program's life.
    static FileNameIconProvider* Shared();

    // Whether the listed name is another user's link, or leads through one (CNameStamp): the
    // program never reads or writes through it, so the dialogs list it as the link it is, not
    // with its target's type, size and time.
    static bool IsOthersLink(const QFileInfo& info);
};
