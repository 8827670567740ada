// CMainFrame: the version check (command ID_HELP_CHECK_VERSION).
#include "Codec932.h"
#include "DesktopShow.h"
#include "HostServices.h"
#include "MainFrame.h"
#include "Process.h"
#include "VerupDlg.h"
#include "VersionInfo.h"

// Nothing is checked unless the user answers Yes to the question.
void CMainFrame::OnCheckVersion() {
    if (AfxMessageBox(SJ("このソフトが最新版かどうか確認しますか？\r\n"
                         "注：インターネットに接続していることが必要です"),
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CVersionInfo info;
    // A failed check shows nothing here. Only a newer version opens the dialog, and only that
    // dialog's OK shows the product page.
    switch (info.CheckForNewVersion("QUELT")) {
        case CVersionInfo::kNewer: {
            CTime release;
            info.GetReleaseDate(release);
            CVerupDlg dlg(this);
            dlg.m_strVersion = info.GetLatestVersion();
            // The release date, formatted as zero-padded year/month/day.
            dlg.m_strDate = release.Format("%Y/%m/%d");
            dlg.m_strMessage = info.GetNotice();
            if (dlg.DoModal() == IDOK) ShowWithDesktop(CVersionInfo::ProductPageUrl(), CannotShowLead());
            break;
        }
        case CVersionInfo::kNotNewer:
            AfxMessageBox(SJ("現在お使いのバージョンが最新版です"), MB_OK | MB_ICONINFORMATION);
            break;
        case CVersionInfo::kFailed:
            break;
    }
}
