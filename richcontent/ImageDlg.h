#pragma once
// Images (IMG): source, text, alignment, spacing, border and size, with a preview of the picture
// beside the fields, the size read from the file, browse and open.
#include "PreviewWnd.h"
#include "RecordTagDlg.h"

class CImageDlg : public CRecordTagDlg<ImageFields> {
public:
    CImageDlg();

    // The path of the card file that holds the HTML item: the base of relative sources.
    CString m_basePath;
    int m_preview = TRUE;  // System\ImgPreview
    CPreviewWnd m_previewWnd;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnPreviewSwitch();
    void OnRefresh();
    void OnBrowse();
    void OnSizeFromFile();
    void OnOpen();
    void OnBorderCheck();
    // Loads the picture of SRC into the preview, or hides the preview area.
    void UpdatePreview();
    // SRC resolved against the base path (as it is without one).
    CString SourcePath() const;
    // WIDTH and HEIGHT from the file; a message when it cannot be opened.
    void ReadSizeFromFile();

protected:
    DECLARE_MESSAGE_MAP()
};
