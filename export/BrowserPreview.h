#pragma once
// CBrowserPreview: the current card in the user's browser through an HTML template of the
// user's own: the template is copied into a preview file with each marker "%%n%%" replaced by
// the card's value n (CR LF as "<br>"; values of items that are not HTML items HTML-escaped
// first), then the preview file opens with the desktop. Settings in the profile's section
// Template: the template path under the card file's full path, the preview path under
// "PreviewFile". Without a template path the default template is quelttemplate.html in the
// user's data folder; without a preview path the preview goes to a folder only this user may
// enter, which goes away (with the preview) at exit.
#include <string>
#include <string_view>

#include "CString.h"
#include "WinTypes.h"

class CQueltData;

class CBrowserPreview {
public:
    explicit CBrowserPreview(CQueltData& data);

    void SaveSettings();
    // The member, or the default file when it is empty.
    CString GetTemplatePath() const;
    CString GetPreviewPath() const;
    void SetTemplatePath(const CString& path) { m_templatePath = path; }
    void SetPreviewPath(const CString& path) { m_previewPath = path; }

    // The template filled with the displayed card at the index into the preview file: 1 written,
    // 0 after the file error was shown (an older preview file then stays).
    int WriteFromTemplate(int displayIndex);
    // A starter template at the template path: the title, and per item its name and marker.
    int WritePlainPage();

    // The default preview file in this run's private folder (made on first use).
    static CString DefaultPreviewPath();
    // Removes the default preview file and its folder (the program's end).
    static void RemoveDefaultPreview();

    // One template line with the card's markers filled in.
    std::string FillLine(std::string line, int displayIndex) const;

private:
    // A value as the page shows it: escaped unless an HTML item's, CR LF as "<br>".
    void AppendValue(std::string& out, int item, std::string_view raw) const;

    CQueltData& m_data;
    CString m_templatePath;
    CString m_previewPath;
};
