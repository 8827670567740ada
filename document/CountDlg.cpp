/*
 * Shows a count table in a list that fetches each visible cell's text through a callback over
 * m_table. The CSV button writes CsvBytes to a chosen file, and the copy button puts ClipboardText
 * on the clipboard. The table is held by reference and must outlive the dialog.
 */
#include "CountDlg.h"

#include <cstring>

#include "Clipboard.h"
#include "Codec932.h"
#include "CountTable.h"
#include "DataExchange.h"
#include "Exceptions.h"
#include "File.h"
#include "FileDialogEx.h"
#include "HostServices.h"
#include "QueltDocHost.h"

IMPLEMENT_DYNAMIC(CCountDlg, CDialog)

BEGIN_MESSAGE_MAP(CCountDlg, CDialog)
ON_BN_CLICKED(CCountDlg::kCsvButton, OnCsvOutput)
ON_BN_CLICKED(CCountDlg::kCopyButton, OnTextCopy)
END_MESSAGE_MAP()

void CCountDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kList, m_list);
}

BOOL CCountDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    m_list.SetUpLook();
    m_list.AddColumn(SJ("順位"), 40);
    m_list.AddColumn(SJ("内容"), 200);
    m_list.AddColumn(SJ("数"), 40);
    m_list.AddColumn(SJ("割合"), 50);
    m_list.SetColumnRightAligned(0);
    m_list.SetColumnRightAligned(2);
    m_list.SetColumnRightAligned(3);
    const CCountTable& table = m_table;
    // The callback captures the table by reference, so a row's texts are built only when the list
    // asks for them; column 3 and any beyond give the ratio.
    m_list.SetOwnerData(table.GetSize(), [&table](int row, int column) {
        switch (column) {
            case 0:
                return table.RankText(row);
            case 1:
                return table.GetValue(row);
            case 2:
                return table.CountText(row);
            default:
                return table.RatioText(row);
        }
    });
    m_list.AutoSizeColumns(TRUE);
    return TRUE;
}

void CCountDlg::OnCsvOutput() {
    IQueltDocHost& host = GetQueltDocHost();
    const CString ext = host.GetDefaultExt();
    // The suggested name is Sum1 with the host's default extension, and an existing file is
    // replaced only after the user agrees.
    CFileDialogEx dialog(FALSE, ext, "Sum1." + ext, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         host.BuildSaveFilter(), this);
    const CString title = SJ("集計結果出力先ファイル名");
    // title must stay alive until DoModal returns, because lpstrTitle only points at its buffer.
    dialog.m_ofn.lpstrTitle = title;
    if (dialog.DoModal() != IDOK) return;
    WriteCsv(dialog.GetPathName());
}

BOOL CCountDlg::WriteCsv(const CString& path) {
    // The lines end in CR LF as they are; the values' own bytes (their line breaks too) go out
    // unchanged.
    const std::string bytes = m_table.CsvBytes();
    CStdioFile file;
    CFileException error;
    try {
        // A failed open throws the exception Open filled in, so it and a failed write reach the
        // same message.
        if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &error))
            throw error;
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        file.Close();
    } catch (const CFileException& e) {
        file.Abort();
        AfxMessageBox(SJ("出力ファイルを開けません") + "\n" + e.GetErrorMessage(), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

void CCountDlg::OnTextCopy() {
    CWaitCursor wait;
    const CString text = m_table.ClipboardText();
    SetClipboardTextBlock(m_hWnd, text);
}
