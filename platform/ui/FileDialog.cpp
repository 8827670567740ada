#include "FileDialog.h"

#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeView>
#include <cstring>

#include "Codec932.h"
#include "DesktopTime.h"
#include "DialogTemplate.h"
#include "FileDialogWidget.h"
#include "FileNameIconProvider.h"
#include "HostServices.h"
#include "NamedTargets.h"
#include "Paths.h"
#include "QtText.h"
#include "WndState.h"

IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)

namespace {

QString FsString(const CString& path) {
    std::string fs;
    if (!ToFsPath(path, fs)) return QString();
    return QString::fromStdString(fs);
}

// The toolkit's filter for one entry: the description, and the patterns that the toolkit reads
// from the parentheses (and hides).
QString ToolkitFilter(const CFileDialog::Filter& f) {
    QString patterns = ToQString(f.patterns);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    return ToQString(f.description) + QStringLiteral(" (") + patterns + QStringLiteral(")");
}

// The combo box of the file types (hidden while there are no filters).
QComboBox* TypeCombo(QFileDialog* dlg) {
    return dlg ? dlg->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")) : nullptr;
}

// A name typed into the file-name field wins over the file selected in the views (the initial
// name): the toolkit takes a selection before the typed text.
void ClearViewSelections(QFileDialog* dlg) {
    for (QAbstractItemView* view : dlg->findChildren<QAbstractItemView*>())
        if (view->selectionModel()) view->selectionModel()->clearSelection();
}

// The files' list as the dialog shows it: the modification time as year/month/day and
// hours:minutes in the desktop's zone (not the program's own). Another user's link shows as the
// link it is: no size, and its own time, not its target's.
class FileTimeModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    static constexpr int kSizeColumn = 1;
    static constexpr int kTimeColumn = 3;

    QVariant data(const QModelIndex& index, int role) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (files && role == Qt::DisplayRole &&
            (index.column() == kSizeColumn || index.column() == kTimeColumn)) {
            const QModelIndex source = mapToSource(index);
            const QFileInfo info = files->fileInfo(source);
            if (FileNameIconProvider::IsOthersLink(info)) {
                if (index.column() == kSizeColumn) return QString();
                struct stat st {};
                if (::lstat(QFile::encodeName(info.absoluteFilePath()).constData(), &st) != 0)
                    return QString();
                return DesktopTimeText(QDateTime::fromSecsSinceEpoch(st.st_mtime));
            }
            if (index.column() == kTimeColumn) return DesktopTimeText(files->lastModified(source));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// The detail view's size, type and time columns are as wide as their contents and headings,
// measured again whenever a folder has been read; the names take the room left, at least as
// much as they need, so that short names leave every column in sight.
void FitDetailColumns(QFileDialog* dlg) {
    auto* view = dlg->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view || !view->model()) return;
    int others = 0;
    for (int column = 1; column < view->model()->columnCount(view->rootIndex()); ++column) {
        view->resizeColumnToContents(column);
        others += view->columnWidth(column);
    }
    view->resizeColumnToContents(0);
    view->setColumnWidth(0, std::max(view->columnWidth(0), view->viewport()->width() - others));
}

// The letter a caption's '&' marks (in upper case), or none.
QChar MnemonicOf(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] != QLatin1Char('&')) return text[i + 1].toUpper();
        ++i;  // "&&" is a '&' shown
    }
    return {};
}

// The caption with its letter changed: "保存(&S)" becomes "保存(&A)"; a caption whose letter
// stands inside the word gives it up for one in parentheses.
QString WithMnemonic(QString text, QChar letter) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        if (i > 0 && text[i - 1] == QLatin1Char('(') && i + 2 < text.size() &&
            text[i + 2] == QLatin1Char(')')) {
            text[i + 1] = letter;
            return text;
        }
        text.remove(i, 1);
        break;
    }
    return text + QStringLiteral("(&") + letter + QLatin1Char(')');
}

// One letter, one control: when another control of the dialog (a check box of the extra area,
// such as "設定ファイル(.qcv)も保存(&S)") has the accept button's letter, Alt with it would only
// move the focus between the two. The button takes the first letter no other control has.
void GiveAcceptButtonItsOwnLetter(QFileDialog* dlg) {
    auto* box = dlg->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QAbstractButton* accept = nullptr;
    if (box)
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) accept = b;
    if (!accept) return;
    const QChar own = MnemonicOf(accept->text());
    if (own.isNull()) return;
    QString taken;
    for (QLabel* l : dlg->findChildren<QLabel*>()) taken += MnemonicOf(l->text());
    for (QAbstractButton* b : dlg->findChildren<QAbstractButton*>())
        if (b != accept) taken += MnemonicOf(b->text());
    for (QGroupBox* g : dlg->findChildren<QGroupBox*>()) taken += MnemonicOf(g->title());
    if (!taken.contains(own)) return;
    for (char c = 'A'; c <= 'Z'; ++c) {
        if (taken.contains(QLatin1Char(c))) continue;
        // Set as the dialog's own label: the toolkit keeps it (but for the moment a folder's
        // name asks for 開く).
        dlg->setLabelText(QFileDialog::Accept, WithMnemonic(accept->text(), QLatin1Char(c)));
        return;
    }
}

}  // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName,
                         DWORD dwFlags, LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_bOpenFileDialog(bOpenFileDialog) {
    m_ofn.lStructSize = sizeof(OPENFILENAME);
    m_ofn.Flags = dwFlags | OFN_EXPLORER;
    m_ofn.nFilterIndex = 0;
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = sizeof m_szFileName;
    if (lpszDefExt) {
        m_defExt = lpszDefExt;
        m_ofn.lpstrDefExt = m_defExt;
    }
    if (lpszFileName) {
        m_initialName = lpszFileName;
        std::strncpy(m_szFileName, lpszFileName, sizeof m_szFileName - 1);
    }
    if (lpszFilter) {
        // "desc|pat|desc|pat||": pairs up to the empty entry.
        const CString all(lpszFilter);
        int start = 0;
        std::vector<CString> parts;
        for (int i = 0; i <= all.GetLength(); ++i) {
            if (i == all.GetLength() || all[i] == '|') {
                parts.push_back(all.Mid(start, i - start));
                start = i + 1;
            }
        }
        for (size_t i = 0; i + 1 < parts.size(); i += 2) {
            if (parts[i].IsEmpty()) break;
            m_filters.push_back(Filter{parts[i], parts[i + 1]});
            m_filterBytes += parts[i].ToStdString() + '\0' + parts[i + 1].ToStdString() + '\0';
        }
        m_filterBytes += '\0';
        m_ofn.lpstrFilter = m_filterBytes.data();
    }
}

int CFileDialog::FilterIndexOfName(const CString& path) const {
    const CString name = path.Mid(path.ReverseFind('/') + 1);
    if (name.IsEmpty()) return 0;
    // The first type whose first pattern takes the name ("CSVﾌｧｲﾙ(*.csv)" before
    // "(*.qcsv;*.csv)"), else the first that takes it by any of its patterns.
    int any = 0;
    for (std::size_t i = 0; i < m_filters.size(); ++i) {
        const CString& patterns = m_filters[i].patterns;
        int start = 0;
        for (int k = 0; start <= patterns.GetLength(); ++k) {
            int end = patterns.Find(';', start);
            if (end < 0) end = patterns.GetLength();
            CString pattern = patterns.Mid(start, end - start);
            pattern.Trim();
            start = end + 1;
            if (pattern.IsEmpty() || ::fnmatch(pattern, name, FNM_CASEFOLD) != 0) continue;
            if (k == 0) return static_cast<int>(i) + 1;
            if (any == 0) any = static_cast<int>(i) + 1;
        }
    }
    return any;
}

QFileDialog* CFileDialog::Dialog() const { return qobject_cast<QFileDialog*>(GetWidget()); }

int CFileDialog::ChosenFilterIndex() const {
    QComboBox* types = TypeCombo(Dialog());
    const int i = types ? types->currentIndex() : -1;
    return i >= 0 && i < static_cast<int>(m_filters.size()) ? i + 1
                                                             : static_cast<int>(m_ofn.nFilterIndex);
}

BOOL CFileDialog::OnInitDialog() {
    QFileDialog* dlg = Dialog();
    auto* edit = dlg ? dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    if (!edit) return CCommonDialog::OnInitDialog();
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    return FALSE;
}

INT_PTR CFileDialog::DoModal() {
    m_paths.RemoveAll();
    QWidget* owner = OwnerWidget();
    auto* dlg = new FileDialogWidget(owner, this);
    dlg->setOption(QFileDialog::DontUseNativeDialog, true);
    // Before the first listing reaches the window: no listed file is ever opened.
    dlg->setIconProvider(FileNameIconProvider::Shared());
    dlg->setOption(QFileDialog::DontConfirmOverwrite, true);
    dlg->setOption(QFileDialog::HideNameFilterDetails, true);
    dlg->setProxyModel(new FileTimeModel(dlg));
    if (auto* files = dlg->findChild<QFileSystemModel*>())
        QObject::connect(files, &QFileSystemModel::directoryLoaded, dlg, [dlg] { FitDetailColumns(dlg); });
    // A folder read before the dialog opened tells nothing more.
    QTimer::singleShot(0, dlg, [dlg] { FitDetailColumns(dlg); });
    dlg->setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (m_bOpenFileDialog)
        dlg->setFileMode((m_ofn.Flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                                                              : QFileDialog::AnyFile);
    else
        dlg->setFileMode(QFileDialog::AnyFile);
    m_title = m_ofn.lpstrTitle ? CString(m_ofn.lpstrTitle) : CString();
    if (m_title.IsEmpty())
        m_title = m_bOpenFileDialog ? CStringFromUtf8("ファイルを開く")
                                    : CStringFromUtf8("名前を付けて保存");
    dlg->setWindowTitle(ToWindowText(m_title));

    QStringList filters;
    for (const Filter& f : m_filters) filters << ToolkitFilter(f);
    if (!filters.isEmpty()) {
        dlg->setNameFilters(filters);
        int index = static_cast<int>(m_ofn.nFilterIndex);
        // A save dialog whose type the caller left open (or named one it does not have) shows
        // the type of the proposed name, so that the folder's files of that type are listed.
        if ((index < 1 || index > filters.size()) && !m_bOpenFileDialog)
            index = FilterIndexOfName(CString(m_szFileName));
        if (index < 1 || index > filters.size()) index = 1;
        dlg->selectNameFilter(filters[index - 1]);
        m_ofn.nFilterIndex = static_cast<DWORD>(index);
    }
    const CString initialName(m_szFileName);
    QString folder = m_ofn.lpstrInitialDir && *m_ofn.lpstrInitialDir
                         ? FsString(m_ofn.lpstrInitialDir)
                         : QString();
    const QString name = FsString(initialName);
    if (folder.isEmpty() && name.contains(QLatin1Char('/')))
        folder = QFileInfo(name).absolutePath();
    if (!folder.isEmpty()) dlg->setDirectory(folder);
    if (!name.isEmpty()) dlg->selectFile(QFileInfo(name).fileName());
    if (auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        QObject::connect(edit, &QLineEdit::textEdited, dlg, [dlg] { ClearViewSelections(dlg); });

    // A type the user chooses, by mouse or keys. The combo box shows the descriptions only (its
    // texts are not the filters), so the choice is known by its position.
    if (QComboBox* types = TypeCombo(dlg)) {
        QObject::connect(types, &QComboBox::activated, dlg, [this](int i) {
            if (i < 0 || i >= static_cast<int>(m_filters.size())) return;
            m_ofn.nFilterIndex = static_cast<DWORD>(i + 1);
            OnTypeChange();
        });
    }

    if (m_extraTemplate) {
        // The extra area below the file name; its controls belong to this dialog.
        const DialogTemplate t = LoadDialogTemplate(m_extraTemplate, dlg);
        if (auto* grid = qobject_cast<QGridLayout*>(dlg->layout()); grid && t.form) {
            grid->addWidget(t.form, grid->rowCount(), 0, 1, grid->columnCount());
            RegisterDialogControls(t.form);
        } else if (!t.form) {
            AfxMessageBox(FromQString(t.error), MB_OK | MB_ICONERROR);
        }
    }
    GiveAcceptButtonItsOwnLetter(dlg);
    return RunToolkitDialog(dlg);
}

BOOL CFileDialog::AcceptNames(const QStringList& files) {
    QFileDialog* dlg = Dialog();
    // The type shown when the user accepts is the one chosen, however it came to be shown.
    if (!m_filters.empty()) m_ofn.nFilterIndex = static_cast<DWORD>(ChosenFilterIndex());
    CStringArray chosen;
    std::vector<CNameStamp> seen;
    for (QString file : files) {
        // A save dialog that has a default extension gives it to a new name typed without one:
        // the chosen type's extension, else the default one. A name that exists as typed, and
        // any name in an open dialog, stays as it is.
        if (!m_bOpenFileDialog && !m_defExt.IsEmpty() && QFileInfo(file).suffix().isEmpty() &&
            !QFileInfo::exists(file)) {
            CString ext;
            const int index = static_cast<int>(m_ofn.nFilterIndex) - 1;
            if (dlg && index >= 0 && index < static_cast<int>(m_filters.size())) {
                CString first = m_filters[static_cast<size_t>(index)].patterns.SpanExcluding(";");
                const int dot = first.ReverseFind('.');
                if (dot >= 0) ext = first.Mid(dot + 1);
                if (ext == "*" || ext.Find('*') >= 0 || ext.Find('?') >= 0) ext.Empty();
            }
            if (ext.IsEmpty()) ext = m_defExt;
            if (!ext.IsEmpty()) file += QLatin1Char('.') + ToQString(ext);
        }
        CString path;
        if (!FromFsPath(file.toStdString(), path)) {
            AfxMessageBox(FromQString(file) + CStringFromUtf8("\nこのファイル名は使えません。"),
                          MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        const bool exists = QFileInfo::exists(file);
        if (m_bOpenFileDialog && (m_ofn.Flags & OFN_FILEMUSTEXIST) && !exists) {
            AfxMessageBox(
                path +
                    CStringFromUtf8("\nファイルが見つかりません。\nファイル名を確認してください。"),
                MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        if (RefusesName(path)) return FALSE;
        // What stands at the name now is what a save may write to: a link of the user's own is
        // followed (the question names the file it leads to), anyone else's is replaced (the
        // question names the link).
        const CNameStamp there = m_bOpenFileDialog ? CNameStamp() : CNameStamp::Of(path);
        if (!m_bOpenFileDialog) {
            CString replaced = path;
            if (CNamedTargets::IsOwnLink(there))
                replaced = FromQString(QFileInfo(file).canonicalFilePath());
            if ((m_ofn.Flags & OFN_OVERWRITEPROMPT) && (exists || there.IsLink()) &&
                AfxMessageBox(replaced + CStringFromUtf8(" は既に存在します。\n上書きしますか?"),
                              MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
                return FALSE;
        }
        chosen.Add(path);
        seen.push_back(there);
    }
    // The names chosen to write to, as they were when the user answered.
    if (!m_bOpenFileDialog)
        for (int i = 0; i < chosen.GetSize(); ++i)
            CNamedTargets::Note(chosen[i], seen[static_cast<std::size_t>(i)]);
    m_paths.RemoveAll();
    for (int i = 0; i < chosen.GetSize(); ++i) m_paths.Add(chosen[i]);
    if (m_paths.GetSize() > 0) {
        std::strncpy(m_ofn.lpstrFile, m_paths[0], m_ofn.nMaxFile - 1);
        m_ofn.lpstrFile[m_ofn.nMaxFile - 1] = 0;
    }
    return TRUE;
}

CString CFileDialog::GetPathName() const {
    return m_paths.GetSize() > 0 ? m_paths[0] : CString(m_szFileName);
}

CString CFileDialog::GetFileName() const {
    const CString p = GetPathName();
    return p.Mid(p.ReverseFind('/') + 1);
}

CString CFileDialog::GetFileExt() const {
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const {
    const CString p = GetPathName();
    const int slash = p.ReverseFind('/');
    return slash <= 0 ? CString(slash == 0 ? "/" : "") : p.Left(slash);
}

POSITION CFileDialog::GetStartPosition() const {
    return m_paths.GetSize() > 0 ? reinterpret_cast<POSITION>(static_cast<uintptr_t>(1)) : nullptr;
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
    const auto i = static_cast<int>(reinterpret_cast<uintptr_t>(pos)) - 1;
    if (i < 0 || i >= m_paths.GetSize()) {
        pos = nullptr;
        return CString();
    }
    pos = i + 1 < m_paths.GetSize() ? reinterpret_cast<POSITION>(static_cast<uintptr_t>(i + 2))
                                    : nullptr;
    return m_paths[i];
}

CString CFileDialog::GetFileNameText() const {
    QFileDialog* dlg = Dialog();
    if (!dlg) return CString();
    if (auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        return FromQString(edit->text());
    const QStringList sel = dlg->selectedFiles();
    return sel.isEmpty() ? CString() : FromQString(QFileInfo(sel.first()).fileName());
}

void CFileDialog::SetFileNameText(LPCTSTR lpszName) {
    QFileDialog* dlg = Dialog();
    if (!dlg) return;
    const QString name = ToQString(lpszName);
    if (auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        ClearViewSelections(dlg);
        edit->setText(name);
    }
    else
        dlg->selectFile(name);
}

void CFileDialog::SelectFilterIndex(int nIndex) {
    QFileDialog* dlg = Dialog();
    if (!dlg || nIndex < 1 || nIndex > static_cast<int>(m_filters.size())) return;
    const QString f = dlg->nameFilters().value(nIndex - 1);
    dlg->selectNameFilter(f);
    // The toolkit tells of a type chosen by the user only; the program hears of this one too.
    m_ofn.nFilterIndex = static_cast<DWORD>(nIndex);
    OnTypeChange();
}

void CFileDialog::OnTypeChange() {}
