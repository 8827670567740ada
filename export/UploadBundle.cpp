/*
 * Writes the upload bundle. WriteUploadBundle puts the XML from BuildSearchFormXml first, then the
 * separator, then the card file copied in 64 KiB pieces, the separator again, and last the
 * settings bytes prepared by SettingsBytesForUpload. The helpers in the unnamed namespace supply
 * the choice lists of the XML, the stream copy and the whole-file read of the settings file.
 */
#include "UploadBundle.h"

#include <string>
#include <vector>

#include "Archive.h"
#include "Escaping.h"
#include "File.h"
#include "PasswordVerifier.h"
#include "PropertyFileNames.h"
#include "QueltData.h"
#include "StreamFile.h"
#include "TextFold.h"

// The same separator comes before and after the card file's bytes.
const char* const kUploadSeparator =
    "\n------------VGHWW-DQELANUZ-bmdddyyenuaiq5ukzrcrn94pwcbu--------------\n";

namespace {

// The choices of a choice-list item: its own list, or the distinct values of the displayed
// cards in folded order.
void AppendChoices(CQueltData& data, int item, CString& xml) {
    const CItemProperty& prop = data.m_header.GetItemProperty(item);
    auto line = [&](const CString& choice) {
        xml += "\t<selectitem>" + EscapeXmlEntities(choice) + "</selectitem>\n";
    };
    // A choice-type item sends its own option list unchanged, with its empty entries and
    // duplicates.
    if (prop.m_type == CItemProperty::kTypeChoice) {
        for (int i = 0; i < prop.m_optionArray.GetSize(); ++i) line(prop.m_optionArray[i]);
        return;
    }
    CStringArray values;
    for (int c = 0; c < data.DisplayCardCount(); ++c)
        values.Add(CString(data.CardAt(c)->ValueView(item)));
    // Only neighbouring equal values are dropped after sorting, and empty values are always
    // dropped. For example "b", "", "a", "a" sort to "", "a", "a", "b" and give the lines a and b.
    // Equality here is exact, so two values that differ only in bytes both appear.
    SortStringArrayFolded(values, 255);
    CString last;
    bool any = false;
    for (int i = 0; i < values.GetSize(); ++i) {
        const CString& v = values[i];
        if (v.IsEmpty() || (any && v == last)) continue;
        line(v);
        last = v;
        any = true;
    }
}

// Every byte of a file, in pieces, from one stream to the other.
void CopyStream(CStreamFile& from, CStreamFile& to) {
    std::vector<char> piece(65536);
    // The loop ends when Read gives 0 bytes.
    for (std::size_t n; (n = from.Read(piece.data(), piece.size())) > 0;) to.Write(piece.data(), n);
}

// False when the file cannot be opened or read (CException) or the read comes back short. An empty
// file gives true with empty bytes.
bool ReadWholeFile(const CString& path, std::string& bytes) {
    try {
        CFile file(path, CFile::modeRead | CFile::typeBinary | CFile::shareDenyNone);
        bytes.assign(static_cast<std::size_t>(file.GetLength()), '\0');
        return bytes.empty() || file.Read(bytes.data(), static_cast<UINT>(bytes.size())) == bytes.size();
    } catch (const CException&) {
        return false;
    }
}

}  // namespace

CString BuildSearchFormXml(CQueltData& data) {
    CString xml = "<queltcgi>\n";
    CString line;
    line.Format("<pagemax>%d</pagemax>\n<noall>%d</noall>\n", data.m_property.m_cgiPageMax,
                data.m_property.IsCgiNoAll());
    xml += line + "<items>\n";
    for (int i = 0; i < data.GetItemCount(); ++i) {
        const CItemProperty& prop = data.m_header.GetItemProperty(i);
        line.Format("<item no=\"%d\"", i);
        xml += line;
        // These attributes are written only when a flag is off, so an absent attribute means on.
        // numeric is marked only for items that are numeric and not a choice list.
        if (prop.m_isCgiListView == 0) xml += " list=\"0\"";
        if (prop.m_isCgiItemView == 0) xml += " form=\"0\"";
        if (prop.m_isCgiSelect == 0 && data.IsNumericItem(i)) xml += " numeric=\"1\"";
        xml += ">\n";
        // The name is escaped as the choices are, so that it cannot break the markup.
        xml += "<name>" + EscapeXmlEntities(CString(data.m_header.ValueView(i))) + "</name>\n";
        // Only the exact value 1 gives a choice list, although the numeric test above treats any
        // nonzero value as one.
        if (prop.m_isCgiSelect == 1) {
            xml += "<select>\n";
            AppendChoices(data, i, xml);
            xml += "</select>\n";
        }
        xml += "</item>\n";
    }
    return xml + "</items>\n</queltcgi>\n";
}

// Any exception while reading the archive gives false. A property without a CGI password goes out
// byte for byte as read.
bool SettingsBytesForUpload(const std::string& bytes, std::string& out) {
    CQueltProperty property;
    try {
        CMemFile in(std::vector<unsigned char>(bytes.begin(), bytes.end()));
        CArchive load(&in, CArchive::load);
        property.Serialize(load);
    } catch (...) {
        return false;
    }
    if (property.m_cgiPassword.IsEmpty()) {
        out = bytes;
        return true;
    }
    // Reading made a clear password of an older file its verifier: the bytes are written anew.
    if (!IsPasswordVerifier(property.m_cgiPassword)) return false;
    // The archive is closed inside its own scope so that everything it stores is in file before
    // the bytes are taken.
    CMemFile file;
    {
        CArchive store(&file, CArchive::store);
        property.Serialize(store);
        store.Close();
    }
    const std::vector<unsigned char>& written = file.Bytes();
    out.assign(written.begin(), written.end());
    return true;
}

BOOL WriteUploadBundle(CQueltData& data, const CString& cardPath, const CString& path) {
    CStreamFile bundle;
    bundle.Open(path, "wb");
    const CString xml = BuildSearchFormXml(data);
    bundle.Write(xml.GetString(), static_cast<std::size_t>(xml.GetLength()));
    bundle << kUploadSeparator;
    {
        CStreamFile card;
        card.Open(cardPath, "rb");
        CopyStream(card, bundle);
    }
    bundle << kUploadSeparator;
    std::string settings, sent;
    // When the settings file is missing, unreadable or not a settings file, nothing follows the
    // second separator, and the bundle is still closed before 0 is returned.
    const bool found = ReadWholeFile(MakePropertyFileName(cardPath), settings) &&
                       SettingsBytesForUpload(settings, sent);
    if (found) bundle.Write(sent.data(), sent.size());
    bundle.Close();
    return found ? TRUE : FALSE;
}
