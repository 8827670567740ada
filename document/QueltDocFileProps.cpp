// CQueltDoc: the file-properties command.
#include "FilePropDlg.h"
#include "QueltDoc.h"
#include "QueltDocView.h"
#include "QueltHints.h"
#include "WinApp.h"
#include "Wnd.h"

void CQueltDoc::OnFileProperties() {
    // A pending edit of the card form goes into its card before the cards may move.
    WriteBackCardForms();
    CQueltProperty& settings = m_data.m_property;
    CFilePropDlg dlg(AfxGetMainWnd());
    dlg.m_strPath = GetPathName();
    dlg.m_nFirstLine = settings.m_isFirstLineItem != 0 ? 1 : 0;
    dlg.m_nFirstView = settings.m_firstView;
    dlg.m_strTitle = settings.m_title;
    dlg.m_strAuthor = settings.m_author;
    dlg.m_crBack = settings.m_backColor;
    dlg.m_nEncoding = settings.m_fileEncoding;
    dlg.m_nMsCsvFormat = settings.m_msCsvFormat;
    dlg.m_strXslFile = settings.m_xslFile;
    dlg.m_strReadDigest = settings.m_readPass;
    dlg.m_strWriteDigest = settings.m_writePass;
    if (dlg.DoModal() != IDOK) return;

    settings.m_firstView = dlg.m_nFirstView;
    settings.m_title = dlg.m_strTitle;
    settings.m_author = dlg.m_strAuthor;
    settings.m_backColor = dlg.m_crBack;
    settings.m_fileEncoding = dlg.m_nEncoding;
    settings.m_msCsvFormat = dlg.m_nMsCsvFormat;
    settings.m_xslFile = dlg.m_strXslFile;
    settings.m_readPass = dlg.m_strReadDigest;
    settings.m_writePass = dlg.m_strWriteDigest;
    // The setting is a flag: a stored value other than 0 or 1 that the check box left on is no
    // change (as a number it would differ, and the first card would become the item names).
    BOOL firstLineChanged = FALSE;
    if ((dlg.m_nFirstLine != 0) != (settings.m_isFirstLineItem != 0))
        firstLineChanged = m_data.SetFirstLineIsItemNames(dlg.m_nFirstLine != 0 ? 1 : 0);
    settings.m_property = 1;
    for (CView* view : FindViewsOfKind(IQueltDocView::kCardForm)) DocViewOf(view)->RemakeBackBrush();
    if (!settings.m_title.IsEmpty())
        if (CWnd* main = AfxGetMainWnd()) main->SetWindowText(settings.m_title);
    SetModifiedFlag(TRUE);
    if (firstLineChanged) {
        ClampCurrentCard();
        UpdateAllViews(nullptr, kHintFirstLine);
    } else {
        UpdateAllViews(nullptr, kHintRepaint);
    }
}
