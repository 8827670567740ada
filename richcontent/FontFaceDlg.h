#pragma once
// CFontFaceDlg: "フォント名", the font family picker of the font page. The user picks installed
// families into the font-name text, replacing it or appending to it as a comma-separated list,
// and sees a sample in the selected face. Faces for vertical writing (names beginning with "@")
// are listed only on request; Linux has none, the filter stays for faces that do.
#include <functional>
#include <vector>

#include "CString.h"
#include "Dialog.h"

class CFontFaceDlg : public CDialog {
    DECLARE_DYNAMIC(CFontFaceDlg)
public:
    explicit CFontFaceDlg(CWnd* pParent = nullptr);

    CString m_strFontName;  // the result
    CString m_strSample;
    CString m_strSelected;
    int m_nShowVertical = 0;

    // Where the installed families come from (the font database; tests give their own list).
    using FaceSource = std::function<std::vector<CString>()>;
    static void SetFaceSource(FaceSource source);
    static std::vector<CString> InstalledFaces();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void UpdateSampleFont();
    void SelectFace();
    void AppendFace();
    void OnShowVertical();

private:
    void FillFaceList();
    void SelectFaceInList();
    CString SelectedEntry() const;

    DECLARE_MESSAGE_MAP()
};
