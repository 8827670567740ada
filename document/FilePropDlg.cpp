/*
 * Runs the card file's properties dialog. Data exchange carries the caller's copies of the
 * settings between the controls and the members; the buttons open a colour picker, a style sheet
 * picker, a password dialog, the desktop's view of the file or its folder, or this dialog's own
 * description of the file. The style sheet's path is turned into a relative, percent-encoded link
 * by XslLinkFor. When the desktop cannot show the file's properties, DescribeFile builds a text
 * from stat and access.
 */
#include "DesktopShow.h"
#include "FilePropDlg.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QTimeZone>
#include <string>

#include "Codec932.h"
#include "ColorDialog.h"
#include "DesktopTime.h"
#include "FileDialogEx.h"
#include "FileManager.h"
#include "HostServices.h"
#include "Mbcs.h"
#include "PasswordDlg.h"
#include "PathUtil.h"
#include "Paths.h"
#include "QtText.h"

IMPLEMENT_DYNAMIC(CFilePropDlg, CDialog)

namespace {

// The folder part of a path: the text before its last '/' ("/" for a file at the root).
CString FolderOfPath(const CString& path) {
    // Returns "." for a path with no '/' at all. For example "/a/b.xsl" gives "/a" and "/b.xsl"
    // gives "/".
    const int slash = path.ReverseFind('/');
    if (slash < 0) return ".";
    return slash == 0 ? CString("/") : path.Left(slash);
}

// The file's time as the desktop shows file times: in the desktop's zone, not the program's.
CString FileTimeText(const struct stat& st) {
    // Only the whole seconds of the modification time are used. They are read as UTC, so
    // DesktopTimeText can convert them to the zone it shows.
    const QDateTime written = QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec, QTimeZone::utc());
    return FromQString(DesktopTimeText(written, true));
}
}  // namespace

BEGIN_MESSAGE_MAP(CFilePropDlg, CDialog)
ON_BN_CLICKED(kBackColorButton, OnBackColor)
ON_BN_CLICKED(kXslButton, OnXslFile)
ON_BN_CLICKED(kFilePropertiesButton, OnFileProperties)
ON_BN_CLICKED(kPasswordButton, OnPasswords)
ON_BN_CLICKED(kOpenFolderButton, OnOpenFolder)
END_MESSAGE_MAP()

CString CFilePropDlg::XslLinkFor(const CString& cardFilePath, const CString& chosenPath) {
    const CString link = MakeRelativeUrl(cardFilePath, chosenPath);
    CString out;
    const char* p = link.GetString();
    const int n = link.GetLength();
    // Steps one character at a time rather than one byte. A trail byte of a double-byte character
    // that equals one of the listed bytes is therefore copied with its character and not encoded.
    for (int i = 0; i < n;) {
        const int len = CharLen932(p + i, n - i);
        const char c = p[i];
        // Only a one-byte character is encoded. For example a blank becomes "%20" and '%' becomes
        // "%25".
        if (len == 1 && (c == ' ' || c == '"' || c == '#' || c == '%' || c == '?' || c == '\\')) {
            CString code;
            code.Format("%%%02X", static_cast<unsigned char>(c));
            out += code;
        } else {
            out.Append(p + i, len);
        }
        i += len;
    }
    return out;
}

CString CFilePropDlg::DescribeFile(const CString& path) {
    std::string fsPath;
    struct stat st {};
    // A path that cannot be converted, or that stat fails on, gives a one-line message naming the
    // path instead of the details.
    if (!ToFsPath(path, fsPath) || ::stat(fsPath.c_str(), &st) != 0)
        return SJ("ファイルの情報を読めません - ") + path;
    CString size;
    size.Format("%llu", static_cast<unsigned long long>(st.st_size));
    // Asks access whether this process may write the file; the file's mode bits alone are not the
    // test.
    const bool writable = ::access(fsPath.c_str(), W_OK) == 0;
    return SJ("ファイル: ") + path + "\n" + SJ("サイズ: ") + size + SJ(" バイト") + "\n" +
           SJ("更新日時: ") + FileTimeText(st) + "\n" + SJ("書き込み: ") +
           (writable ? SJ("できます") : SJ("できません"));
}

BOOL CFilePropDlg::OnInitDialog() {
    // Copied before the base class's initialisation, so the first data exchange already shows the
    // path.
    m_strShownPath = m_strPath;
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}

void CFilePropDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kAuthorEdit, m_strAuthor);
    DDX_Text(pDX, kTitleEdit, m_strTitle);
    DDX_Check(pDX, kFirstLineCheck, m_nFirstLine);
    DDX_CBIndex(pDX, kFirstViewCombo, m_nFirstView);
    DDX_Text(pDX, kXslEdit, m_strXslFile);
    DDX_CBIndex(pDX, kEncodingCombo, m_nEncoding);
    DDX_Check(pDX, kMsCsvCheck, m_nMsCsvFormat);
    DDX_Text(pDX, kPathText, m_strShownPath);
}

void CFilePropDlg::OnBackColor() {
    // Reads the controls into the members first; otherwise the UpdateData(FALSE) below would wipe
    // out edits typed before the button was pressed.
    UpdateData(TRUE);
    CColorDialog dlg(m_crBack, CC_RGBINIT, this);
    // A cancelled picker leaves the colour as it was.
    if (dlg.DoModal() == IDOK) m_crBack = dlg.GetColor();
    UpdateData(FALSE);
}

void CFilePropDlg::OnXslFile() {
    CFileDialogEx dlg(TRUE, "xsl", "*.xsl", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                      SJ("XSLﾌｧｲﾙ(*.xsl) |*.xsl| 全てのﾌｧｲﾙ(*.*) |*.*||"), this);
    const CString title = SJ("XSLファイル");
    // The file dialog keeps only a pointer, so the title and folder strings must live until
    // DoModal returns.
    dlg.m_ofn.lpstrTitle = title;
    // The card file's own folder first, where the style sheet usually lies.
    const CString folder = m_strPath.IsEmpty() ? CString() : FolderOfPath(m_strPath);
    // A file never saved has no folder, and the picker starts wherever it would by default.
    if (!folder.IsEmpty()) dlg.m_ofn.lpstrInitialDir = folder;
    if (dlg.DoModal() != IDOK) return;
    // Saves the other fields' typed values before the link is put in and all fields are written
    // back.
    UpdateData(TRUE);
    m_strXslFile = XslLinkFor(m_strPath, dlg.GetPathName());
    UpdateData(FALSE);
}

void CFilePropDlg::OnFileProperties() {
    if (m_strPath.IsEmpty()) {
        AfxMessageBox(SJ("新規ファイルです"), MB_OK);
        return;
    }
    // Falls back to this dialog's own box only when the desktop could not show the properties.
    if (!ShowFileProperties(m_strPath)) AfxMessageBox(DescribeFile(m_strPath), MB_OK | MB_ICONINFORMATION);
}

void CFilePropDlg::OnPasswords() {
    CPasswordDlg dlg(this);
    dlg.m_strReadDigest = m_strReadDigest;
    dlg.m_strWriteDigest = m_strWriteDigest;
    // The digests are handed to the password dialog as copies, and the members change only after
    // OK.
    if (dlg.DoModal() == IDOK) dlg.TakeBack(m_strReadDigest, m_strWriteDigest);
}

void CFilePropDlg::OnOpenFolder() {
    // A file never saved has no folder to open.
    if (m_strPath.IsEmpty()) {
        AfxMessageBox(SJ("新規ファイルです"), MB_OK);
        return;
    }
    const CString folder = FolderOfPath(m_strPath);
    ShowWithDesktop(folder, SJ("フォルダを開けません - "));
}
