/*
 * Lists the installed families in sorted order without duplicates, taken from the font database or
 * from a source set for tests. It selects the remembered face and shows the sample text in the
 * family the selected entry maps to. Select and Append put the chosen entry into the font-name
 * text, replacing it or adding it after a comma, and store it in the profile as the face to select
 * next time. The vertical switch and the sample text are kept in the profile too. Each handler
 * reads the controls with UpdateData(TRUE) before acting, so text the user typed is not lost.
 */
#include "FontFaceDlg.h"

#include <QFont>
#include <QWidget>
#include <algorithm>

#include "Codec932.h"
#include "Font.h"
#include "FontFamilies.h"
#include "ListBox.h"
#include "ProfileStore.h"
#include "QtText.h"

IMPLEMENT_DYNAMIC(CFontFaceDlg, CDialog)

namespace {
constexpr int kFaceNameEdit = 1001;
constexpr int kFaceSelect = 1002;
constexpr int kFaceAppend = 1003;
constexpr int kFaceFaceList = 1004;
constexpr int kFaceShowVertical = 1005;
constexpr int kFaceSampleEdit = 1006;
const char kFaceSection[] = "FontFace";

// The installed family a face name stands for: a Windows face's IPA family, else the name.
CString FaceFamily(const CString& face) {
    const char* mapped = MapFaceName(face);
    // A name with no mapping is used as it stands.
    return mapped ? CString(mapped) : face;
}

CFontFaceDlg::FaceSource& Source() {
    // One source for all dialogs; while it is empty, the font database is used.
    static CFontFaceDlg::FaceSource source;
    return source;
}
}  // namespace

BEGIN_MESSAGE_MAP(CFontFaceDlg, CDialog)
ON_BN_CLICKED(kFaceSelect, SelectFace)
ON_LBN_DBLCLK(kFaceFaceList, SelectFace)
ON_BN_CLICKED(kFaceAppend, AppendFace)
ON_LBN_SELCHANGE(kFaceFaceList, UpdateSampleFont)
ON_BN_CLICKED(kFaceShowVertical, OnShowVertical)
END_MESSAGE_MAP()

CFontFaceDlg::CFontFaceDlg(CWnd* pParent) : CDialog(1707, pParent) {}

void CFontFaceDlg::SetFaceSource(FaceSource source) { Source() = std::move(source); }

std::vector<CString> CFontFaceDlg::InstalledFaces() {
    // A set source replaces the font database entirely, with no filtering.
    if (Source()) return Source()();
    std::vector<CString> faces;
    for (const std::string& family : InstalledFontFamilies()) {
        int unmapped = 0;
        const CString face = FromQString(QString::fromStdString(family), &unmapped);
        // A name code page 932 cannot hold could not be written back as typed.
        if (unmapped == 0 && !face.IsEmpty()) faces.push_back(face);
    }
    return faces;
}

void CFontFaceDlg::FillFaceList() {
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(kFaceFaceList));
    if (!list) return;
    std::vector<CString> faces = InstalledFaces();
    // Sorting first lets unique drop every repeat, so each family appears once.
    std::sort(faces.begin(), faces.end());
    faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
    list->ResetContent();
    for (const CString& face : faces)
        if (m_nShowVertical || face.Left(1) != "@") list->AddString(face);
}

CString CFontFaceDlg::SelectedEntry() const {
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(kFaceFaceList));
    const int row = list ? list->GetCurSel() : -1;
    CString text;
    // Text stays empty when nothing is selected or the list is missing.
    if (row >= 0) list->GetText(row, text);
    return text;
}

void CFontFaceDlg::SelectFaceInList() {
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(kFaceFaceList));
    if (!list) return;
    // A Windows face name stands for the family it maps to here.
    const CString wanted = FaceFamily(m_strSelected);
    int found = -1;
    // Picks the first row that begins with the wanted name, ignoring case. Example: with "Arial"
    // wanted, "Arial" sorts before "Arial Black" and wins when both are listed. An empty name or
    // no match clears the selection through -1.
    for (int i = 0; i < list->GetCount() && found < 0 && !wanted.IsEmpty(); ++i) {
        CString text;
        list->GetText(i, text);
        if (text.Left(wanted.GetLength()).CompareNoCase(wanted) == 0) found = i;
    }
    list->SetCurSel(found);
}

BOOL CFontFaceDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    CProfileStore& profile = GetProfileStore();
    // Any non-zero stored value counts as on, so the check holds only 0 or 1.
    m_nShowVertical = profile.GetProfileInt(kFaceSection, "Tatgeki", 0) ? 1 : 0;
    // Filled after the switch is read and before the remembered face is looked up in the list.
    FillFaceList();
    m_strSelected = profile.GetProfileString(kFaceSection, "Init", SJ("ＭＳ ゴシック"));
    m_strSample = profile.GetProfileString(kFaceSection, "TestStr", SJ("てすとtest"));
    // Pushed before the selection and sample are set. UpdateSampleFont reads the controls back,
    // and would otherwise overwrite the sample text with the empty edit.
    UpdateData(FALSE);
    SelectFaceInList();
    UpdateSampleFont();
    return TRUE;
}

void CFontFaceDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kFaceNameEdit, m_strFontName);
    DDX_Text(pDX, kFaceSampleEdit, m_strSample);
    DDX_Check(pDX, kFaceShowVertical, m_nShowVertical);
    // When reading, the list's current entry becomes the remembered face; with no entry selected,
    // the previous one stays.
    if (pDX->m_bSaveAndValidate) {
        const CString entry = SelectedEntry();
        if (!entry.IsEmpty()) m_strSelected = entry;
    }
}

void CFontFaceDlg::UpdateSampleFont() {
    UpdateData(TRUE);
    CWnd* sample = GetDlgItem(kFaceSampleEdit);
    QWidget* widget = sample ? sample->GetWidget() : nullptr;
    if (widget) {
        QFont font = widget->font();
        // The entry under the cursor wins; before one is chosen, the remembered face is shown.
        font.setFamily(ToQString(FaceFamily(SelectedEntry().IsEmpty() ? m_strSelected
                                                                        : SelectedEntry())));
        widget->setFont(font);
        widget->update();
    }
}

void CFontFaceDlg::SelectFace() {
    UpdateData(TRUE);
    const CString entry = SelectedEntry();
    if (entry.IsEmpty()) return;
    m_strFontName = entry;
    // Stored as the face to select when the dialog next opens.
    GetProfileStore().WriteProfileString(kFaceSection, "Init", entry);
    UpdateData(FALSE);
}

void CFontFaceDlg::AppendFace() {
    UpdateData(TRUE);
    const CString entry = SelectedEntry();
    if (entry.IsEmpty()) return;
    // Example: text "A" and entry "B" give "A,B"; an empty text gets just "B".
    m_strFontName = m_strFontName.IsEmpty() ? entry : m_strFontName + "," + entry;
    GetProfileStore().WriteProfileString(kFaceSection, "Init", entry);
    UpdateData(FALSE);
}

void CFontFaceDlg::OnShowVertical() {
    UpdateData(TRUE);
    GetProfileStore().WriteProfileInt(kFaceSection, "Tatgeki", m_nShowVertical);
    const CString keep = m_strSelected;
    // The list is rebuilt for the new switch, and the face selected before is looked up again in
    // it.
    FillFaceList();
    m_strSelected = keep;
    SelectFaceInList();
    UpdateData(FALSE);
}

void CFontFaceDlg::OnOK() {
    UpdateData(TRUE);
    GetProfileStore().WriteProfileString(kFaceSection, "TestStr", m_strSample);
    // With no name typed or picked, OK returns the selected entry or, failing that, the remembered
    // face.
    if (m_strFontName.IsEmpty()) m_strFontName = SelectedEntry().IsEmpty() ? m_strSelected : SelectedEntry();
    UpdateData(FALSE);
    EndDialog(IDOK);
}
