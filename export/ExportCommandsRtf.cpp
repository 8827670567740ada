// CExportCommands: the RTF export of the selected cards, one card per page, and the RTF
// template filled with the current card or with each selected card.
#include <cstdio>

#include "Codec932.h"
#include "DesktopShow.h"
#include "ExportCommands.h"
#include "HostServices.h"
#include "Process.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "RtfOutDlg.h"
#include "RtfTemplateDlg.h"
#include "RtfTemplateExporter.h"
#include "RtfWriter.h"
#include "SettingsOrigin.h"
#include "SysColors.h"
#include "WinApp.h"

int CExportCommands::PrintFontPoints(long height, BOOL zoom, int dpi) {
    long long h = height < 0 ? -static_cast<long long>(height) : height;
    if (zoom) h /= 3;
    if (dpi <= 0) dpi = 96;
    // 72 points to the inch, rounded to the nearest point.
    return static_cast<int>((h * 72 + dpi / 2) / dpi);
}

void CExportCommands::OpenOutputRtf(const CString& path) {
    CString ext = path.Mid(path.ReverseFind('.') + 1);
    ext.MakeLower();
    if (path.ReverseFind('.') <= path.ReverseFind('/') || ext != "rtf") return;
    ShowWithDesktop(path, CannotShowLead());
}

void CExportCommands::SetFileSetting(CString& setting, const CString& value) {
    if (setting == value) return;
    setting = value;
    // Kept in the settings file: written with the next save, which the modified mark asks for.
    m_pDoc->GetData().m_property.m_property = 1;
    m_pDoc->SetModifiedFlag();
}

bool CExportCommands::MayWriteOutput(CSettingsOrigin& origin, const CString& preset,
                                     const CString& given, const CString& path) {
    if (given != preset) {
        origin.Own(path);
        return true;
    }
    return origin.MayWrite(path);
}

void CExportCommands::OnRtfExport() {
    if (!m_pDoc) return;
    CQueltData& data = m_pDoc->GetData();
    CRtfOutDlg dlg(AfxGetMainWnd());
    const CString preset = data.m_property.m_rtfOutFile;
    dlg.m_strFile = preset;
    dlg.m_bOpenAfter = GetProfileStore().GetProfileInt("System", "RtfPreview", 1);
    if (dlg.DoModal() != IDOK) return;
    SetFileSetting(data.m_property.m_rtfOutFile, dlg.m_strFile);
    GetProfileStore().WriteProfileInt("System", "RtfPreview", dlg.m_bOpenAfter);
    // A relative name is the card file's folder's, as every name of the settings is.
    const CString path = data.NamedPath(dlg.m_strFile);
    if (!MayWriteOutput(data.m_property.m_settingsOrigin, preset, dlg.m_strFile, path)) return;

    CWaitCursor wait;
    CUIntArray cards;
    m_pDoc->GetSelectedCards(cards);
    const FontDescription& font = data.GetCurrentPrintProp().Font;
    RtfWriter rtf;
    rtf.SetFontName(font.faceName);
    CString reason;
    if (!rtf.Open(path, &reason)) {
        AfxMessageBox(
            MakeFileErrorMessage(SJ("書き込みファイルが開けません"), path, reason),
            MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    try {
        const BOOL zoom = GetProfileStore().GetProfileInt("Print", "FontZoom", 1) != 0;
        rtf.SetFontSize(PrintFontPoints(font.height, zoom, ScreenDpi()));
        const int items = data.GetItemCount();
        for (INT_PTR k = 0; k < cards.GetSize(); ++k) {
            if (cards[k] >= static_cast<UINT>(data.DisplayCardCount())) continue;
            const Quelt* card = data.CardAt(static_cast<int>(cards[k]));
            for (int i = 0; i < items; ++i) {
                rtf.SetBold(TRUE);
                rtf.WriteText(CString(data.m_header.ValueView(i)));
                rtf.SetBold(FALSE);
                const CString value = i < card->GetCount() ? CString(card->ValueView(i)) : CString();
                if (value.Find("\r\n") >= 0)
                    rtf.Par();
                else
                    rtf.WriteText("\t");
                rtf.WriteText(value);
                rtf.Par();
            }
            rtf.Page();
        }
        rtf.Close();
    } catch (const CHaskoFileException& e) {
        AfxMessageBox(e.GetText(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (dlg.m_bOpenAfter) OpenOutputRtf(path);
}

CString CExportCommands::NumberedPath(const CString& path, int k) {
    const int slash = path.ReverseFind('/');
    const int dot = path.ReverseFind('.');
    char number[16];
    std::snprintf(number, sizeof number, "-%d", k);
    if (dot <= slash + 1) return path + number;
    return path.Left(dot) + number + path.Mid(dot);
}

void CExportCommands::OnRtfTemplateOutput() {
    if (!m_pDoc) return;
    CView* view = m_pDoc->GetActiveView();
    m_pDoc->WriteBackCardForms();
    CQueltData& data = m_pDoc->GetData();
    const int current = m_pDoc->ActiveCardIndex();
    if (current >= 0 && current < data.DisplayCardCount()) data.RecalculateCard(data.GetAllCardIndex(current));
    CRtfTemplateDlg dlg(&data, current, AfxGetMainWnd());
    const int result = static_cast<int>(dlg.DoModal());
    if (dlg.m_bMarksChanged) {
        data.m_property.m_property = 1;
        m_pDoc->SetModifiedFlag();
    }
    CQueltDoc::FocusView(view);
    if (result != IDOK) return;
    // A name taken from a card's value is another account's choice where that account may write
    // the card file, or the settings that mark its item: outside the card file's folder, the
    // template is read and the output written only when the user says so. A name typed or chosen
    // in the dialog (or kept in the profile) is the user's own.
    const CSettingsOrigin cardOrigin = data.CardFileOrigin();
    const CSettingsOrigin& origin =
        cardOrigin.IsOthers() ? cardOrigin : data.m_property.m_settingsOrigin;
    // A relative name is the card file's folder's, as the names of the settings are.
    const CString templatePath = data.NamedPath(dlg.m_strTemplate);
    const CString output = data.NamedPath(dlg.m_strOutput);
    if (dlg.TemplateFromItem() && !origin.MayRead(templatePath)) return;
    RtfTemplateExporter exporter(data);
    CUIntArray cards;
    m_pDoc->GetSelectedCards(cards);
    const bool every =
        cards.GetSize() > 1 && AfxMessageBox(SJ("選択したカード全てを出力しますか？"),
                                             MB_YESNO | MB_ICONQUESTION) == IDYES;
    // Each card's file goes into the same folder: asked about once, by the first.
    if (dlg.OutputFromItem() &&
        !origin.MayWrite(every ? NumberedPath(output, 1) : output))
        return;
    if (every) {
        CWaitCursor wait;
        for (INT_PTR k = 0; k < cards.GetSize(); ++k)
            exporter.Fill(static_cast<int>(cards[k]), templatePath,
                          NumberedPath(output, static_cast<int>(k + 1)));
        return;
    }
    int filled;
    {
        CWaitCursor wait;
        filled = exporter.Fill(current, templatePath, output);
    }
    // Both actions open the file: the desktop has no verb that prints an RTF file.
    if (filled && dlg.m_nAfter != 0) OpenOutputRtf(output);
}
