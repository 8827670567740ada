/*
 * Fills the user's HTML template with one displayed card and writes the preview file, and can also
 * write a starter template. The constructor loads the template and preview paths from the profile,
 * and SaveSettings stores them. An empty path falls back to the data-folder template, or to a
 * private per-run folder held by a function-local static. WriteFromTemplate reads the template
 * line by line, FillLine replaces valid markers, and AppendValue escapes each value and turns its
 * line breaks into "<br>".
 */
#include "BrowserPreview.h"

#include <unistd.h>

#include "Codec932.h"
#include "Escaping.h"
#include "FileSystem.h"
#include "Folders.h"
#include "Paths.h"
#include "HostServices.h"
#include "ProfileStore.h"
#include "QueltData.h"
#include "StreamFile.h"

namespace {

constexpr char kSection[] = "Template";
constexpr char kPreviewKey[] = "PreviewFile";
constexpr char kPreviewName[] = "queltpreview.html";

// The private folder of the default preview file, made on first use; it and the preview go
// away when the program ends.
class PreviewFolder {
public:
    ~PreviewFolder() { Remove(); }
    void Remove() {
        if (m_folder.IsEmpty()) return;
        DeleteFile(m_folder + kPreviewName);
        std::string fs;
        // rmdir removes only an empty folder, which is why the preview file is deleted first.
        if (ToFsPath(m_folder, fs)) ::rmdir(fs.c_str());
        m_folder.Empty();
    }
    CString File() {
        // The folder is made once and then reused. A failed creation gives an empty path and is
        // tried again on the next call.
        if (m_folder.IsEmpty() && !MakePrivateTempFolder("quelt-preview-", m_folder)) return CString();
        return m_folder + kPreviewName;
    }

private:
    CString m_folder;
};

PreviewFolder& ThePreviewFolder() {
    // A function-local static: the folder is made lazily and removed by the destructor at program
    // exit.
    static PreviewFolder folder;
    return folder;
}

}  // namespace

void CBrowserPreview::RemoveDefaultPreview() { ThePreviewFolder().Remove(); }

CBrowserPreview::CBrowserPreview(CQueltData& data) : m_data(data) {
    CProfileStore& profile = GetProfileStore();
    // The template path is keyed by the card file's full path, so each file keeps its own
    // template.
    m_templatePath = profile.GetProfileString(kSection, data.GetFilePath(), "");
    m_previewPath = profile.GetProfileString(kSection, kPreviewKey, "");
}

void CBrowserPreview::SaveSettings() {
    CProfileStore& profile = GetProfileStore();
    profile.WriteProfileString(kSection, m_data.GetFilePath(), m_templatePath);
    profile.WriteProfileString(kSection, kPreviewKey, m_previewPath);
}

CString CBrowserPreview::GetTemplatePath() const {
    if (!m_templatePath.IsEmpty()) return m_templatePath;
    CString folder;
    if (!GetUserDataFolder(folder)) return CString();
    return folder + "/quelttemplate.html";
}

CString CBrowserPreview::DefaultPreviewPath() { return ThePreviewFolder().File(); }

CString CBrowserPreview::GetPreviewPath() const {
    if (!m_previewPath.IsEmpty()) return m_previewPath;
    return DefaultPreviewPath();
}

std::string CBrowserPreview::FillLine(std::string line, int displayIndex) const {
    // A line without "%%" passes through unchanged and needs no card.
    if (line.find("%%") == std::string::npos) return line;
    const Quelt* card = m_data.CardAt(displayIndex);
    // One pass from left to right: a marker is replaced where it stands in the template, and
    // what a value brings in is never read as a marker again.
    std::string out;
    out.reserve(line.size());
    std::size_t from = 0;
    // The search restarts at at+1, so overlapping runs of '%' are tried. In "%%%1%%" the try at 0
    // finds no digit, and the try at 1 matches, giving "%" followed by value 1.
    for (std::size_t at = line.find("%%"); at != std::string::npos; at = line.find("%%", at + 1)) {
        // Skips a "%%" that lies inside a marker already replaced, such as that marker's closing
        // pair.
        if (at < from) continue;
        std::size_t end = at + 2;
        int item = 0;
        // "%%n%%" with n from 1 to the item count, written without leading zeros.
        while (end < line.size() && line[end] >= '0' && line[end] <= '9' && item <= card->GetCount())
            item = item * 10 + (line[end++] - '0');
        // A marker is rejected when it has no digits, a leading zero, a number out of range or no
        // closing "%%". For example, "%%0%%" and "%%05%%" stay as written.
        if (end == at + 2 || line[at + 2] == '0' || item < 1 || item > card->GetCount() ||
            line.compare(end, 2, "%%") != 0)
            continue;
        out.append(line, from, at - from);
        // Markers count items from 1, and the card counts them from 0.
        AppendValue(out, item - 1, card->ValueView(item - 1));
        from = end + 2;
    }
    out.append(line, from, std::string::npos);
    return out;
}

void CBrowserPreview::AppendValue(std::string& out, int item, std::string_view raw) const {
    std::string escaped;
    // An index past the header's items counts as a non-HTML item and is escaped.
    const bool html = item < m_data.GetItemCount() &&
                      m_data.m_header.GetItemProperty(item).m_type == CItemProperty::kTypeHtml;
    if (!html) AppendHtmlEscaped(escaped, raw);
    const std::string_view text = html ? raw : std::string_view(escaped);
    // Each CR LF becomes "<br>"; a lone CR or LF is copied as it is.
    for (std::size_t from = 0;;) {
        const std::size_t br = text.find("\r\n", from);
        out.append(text.substr(from, br == std::string_view::npos ? std::string_view::npos : br - from));
        if (br == std::string_view::npos) break;
        out.append("<br>");
        from = br + 2;
    }
}

int CBrowserPreview::WriteFromTemplate(int displayIndex) {
    // An index outside the displayed cards writes nothing and returns 0 without a message.
    if (displayIndex < 0 || displayIndex >= m_data.DisplayCardCount()) return 0;
    const CString templatePath = GetTemplatePath();
    const CString previewPath = GetPreviewPath();
    CStreamFile in;
    CStreamFile out;
    try {
        in.Open(templatePath, "rb");
        // The browser's preview, not a file of the user's values: written without the question
        // about characters the reading lost.
        out.Open(previewPath, "wb", CFile::modeNoLeave);
        CString line;
        while (in.ReadLine(line)) {
            const std::string filled = FillLine(std::string(line.View()), displayIndex);
            out.Write(filled.data(), filled.size());
        }
        out.Close();
        in.Close();
    } catch (const CHaskoFileException& e) {
        AfxMessageBox(e.GetText(), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    return 1;
}

int CBrowserPreview::WritePlainPage() {
    try {
        CStreamFile out;
        // Writes to the template path and replaces any file already there.
        out.Open(GetTemplatePath(), "wb", CFile::modeNoLeave);
        // The title and the item names are text in the page: escaped like the values.
        std::string page = "<html>\r\n<head>\r\n<title>";
        AppendHtmlEscaped(page, m_data.m_property.m_title.View());
        page.append("</title>\r\n</head>\r\n<body>\r\n");
        for (int i = 0; i < m_data.GetItemCount(); ++i) {
            page.append("<h3>");
            AppendHtmlEscaped(page, m_data.m_header.ValueView(i));
            // Markers are numbered from 1 to match FillLine, so the third item gets "%%3%%".
            page.append("</h3>\r\n<p>\r\n%%" + std::to_string(i + 1) + "%%\r\n</p>\r\n");
        }
        page.append("</body>\r\n</html>\r\n");
        out.Write(page.data(), page.size());
        out.Close();
    } catch (const CHaskoFileException& e) {
        AfxMessageBox(e.GetText(), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    return 1;
}
