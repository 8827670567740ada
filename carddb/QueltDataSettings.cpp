// The settings file beside a card file: its names, reading it before the cards (the ".qcj"
// JSON form first, then the ".qcv" archive form), applying it to the items after them, and
// writing it after the card file.
//
// Beyond the plain rules: a settings name equal to the card file's own path is never read or
// written; a JSON card file (".qcj") has no settings file; a ".qcj" beside a card file that is
// itself a JSON card file ("cards" and no "prop") is neither read nor written over, the ".qcv"
// serving instead; and a settings file that exists but cannot be read is never written over.
#include <memory>
#include <new>
#include <string>

#include "Archive.h"
#include "Codec932.h"
#include "File.h"
#include "FileSystem.h"
#include "HostServices.h"
#include "JsonPersistence.h"
#include "Mbcs.h"
#include "NameStamp.h"
#include "PropertyFileNames.h"
#include "QueltData.h"
#include "StandInHost.h"

namespace {

enum class SettingsRead { Read, Empty, NotSettings, Failed };

bool IsJsonCardFileRoot(const JsonNode& root) {
    return root.IsObject() && root.HasMember("cards") && !root.HasMember("prop");
}

// The whole content of a file; false when it cannot be read. The name's stamp, when asked for,
// is what the open found (another user's link too, where othersLink does not let it be read).
bool ReadWhole(const CString& path, std::string& bytes, CNameStamp* stamp = nullptr,
               UINT othersLink = 0) {
    try {
        CFile file;
        const bool open =
            file.Open(path, CFile::modeRead | CFile::typeBinary | CFile::shareDenyNone | othersLink);
        if (stamp) *stamp = file.GetReadName();
        if (!open) return false;
        const ULONGLONG length = file.GetLength();
        bytes.assign(static_cast<std::size_t>(length), '\0');
        return (length == 0 || file.Read(bytes.data(), static_cast<UINT>(length)) == length) &&
               file.ConfirmRead();
    } catch (const CException&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Whether the file is a JSON card file rather than a settings file.
bool IsJsonCardFile(const CString& path) {
    if (!PathFileExists(path)) return false;
    std::string bytes;
    CJsonTree tree;
    return ReadWhole(path, bytes) && !bytes.empty() && tree.Parse(std::move(bytes)) &&
           IsJsonCardFileRoot(tree.Root());
}

SettingsRead ReadJsonSettings(const CString& path, CQueltProperty& property, CNameStamp& stamp,
                              UINT othersLink) {
    std::string bytes;
    if (!ReadWhole(path, bytes, &stamp, othersLink)) return SettingsRead::Failed;
    if (bytes.empty()) return SettingsRead::Empty;
    CJsonTree tree;
    std::string reason;
    if (!tree.Parse(std::move(bytes), &reason)) {
        // With the file and the parser's reason.
        CString message = SJ("JSON解析失敗") + " - " + path;
        if (!reason.empty()) message += "\n" + CStringFromUtf8(reason);
        AfxMessageBox(message, MB_OK);
        return SettingsRead::Failed;
    }
    const JsonNode root = tree.Root();
    if (IsJsonCardFileRoot(root)) return SettingsRead::NotSettings;
    const JsonNode prop = JsonMember(root, "prop");
    // A text that code page 932 cannot hold would come back changed from a save.
    if (tree.CountUnmappedTexts(prop) > 0) return SettingsRead::Failed;
    try {
        property.ClearItemProps();
        property.FromJson(prop);
    } catch (const std::bad_alloc&) {
        property.EnsurePrintProps();
        return SettingsRead::Failed;
    }
    property.SetItemPropsFilePath(path, CSettingsOrigin::Of(path, stamp));
    return SettingsRead::Read;
}

SettingsRead ReadArchiveSettings(const CString& path, CQueltProperty& property, CNameStamp& stamp,
                                 UINT othersLink) {
    CFile file;
    const bool open =
        file.Open(path, CFile::modeRead | CFile::typeBinary | CFile::shareDenyNone | othersLink);
    stamp = file.GetReadName();
    if (!open) return SettingsRead::Failed;
    SettingsRead result = SettingsRead::Failed;
    try {
        if (file.GetLength() == 0) return SettingsRead::Empty;
        property.ClearItemProps();
        // Read in large blocks: a settings file may hold many records.
        CArchive ar(&file, CArchive::load, 1 << 16);
        property.Serialize(ar);
        if (file.ConfirmRead()) result = SettingsRead::Read;
    } catch (const CException&) {
    } catch (const std::exception&) {
    }
    // Whatever was read stays; the record keeps its rules.
    property.EnsurePrintProps();
    property.SetItemPropsFilePath(path, CSettingsOrigin::Of(path, stamp));
    return result;
}

// While it lives, the messages of a reading are not shown (each gets its default answer); the
// rest goes to the host it stands in for.
class SilentHost : public CStandInHost {
public:
    int MessageBox(const CString&, const CString&, UINT type) override {
        return DefaultMessageBoxButton(type);
    }
    void ShowReadOnlyNotice(int, const CString&, const CString&) override {}
};

// The system's description of a failure, at most 255 bytes, never cut inside a character.
CString FailureText(const CException& e) {
    const CString text = e.GetErrorMessage();
    int keep = 0;
    while (keep < text.GetLength()) {
        const int step = CharLen932(text.GetString() + keep, text.GetLength() - keep);
        if (keep + step > 255) break;
        keep += step;
    }
    return text.Left(keep);
}

}  // namespace

int CQueltData::HasBinaryPropertyFile(const CString& path) const {
    return PathFileExists(MakePropertyFileName(path)) ? 1 : 0;
}

int CQueltData::HasJsonPropertyFile(const CString& path) const {
    return PathFileExists(MakeJsonPropertyFileName(path)) ? 1 : 0;
}

bool CQueltData::HasPropertyFileFor(const CString& path) const {
    return !m_settingsFoundFor.IsEmpty() && m_settingsFoundFor == path;
}

CString CQueltData::NamedPath(const CString& name) const {
    return CSettingsOrigin::NamedPath(m_filePath, name);
}

CSettingsOrigin CQueltData::CardFileOrigin() const {
    if (m_stampPath.IsEmpty() || m_stampPath != m_filePath) return CSettingsOrigin();
    return CSettingsOrigin::OfCardFile(m_stampPath, m_stampName);
}

int CQueltData::LoadPropertyFile(LPCTSTR path, int tell) {
    std::unique_ptr<SilentHost> silent(tell ? nullptr : new SilentHost);
    const CString cardPath(path ? path : "");
    m_settingsFoundFor.Empty();
    m_unreadSettingsFile.Empty();
    if (cardPath.IsEmpty() || CardFileExtension(cardPath) == "qcj") return 1;
    StampSideFiles(cardPath);
    // As the card file: read through another user's link only by the card file's own open.
    const UINT othersLink = m_bringingIn ? 0u : UINT{CFile::modeOthersLink};

    const CString jsonName = MakeJsonPropertyFileName(cardPath);
    if (jsonName != cardPath && PathFileExists(jsonName)) {
        // A link at the name is written through later only where it led to the file read.
        const SettingsRead read =
            ReadJsonSettings(jsonName, m_property, m_jsonSideStamp, othersLink);
        if (read != SettingsRead::NotSettings) {
            m_settingsFoundFor = cardPath;
            if (read == SettingsRead::Empty) return 1;  // an empty file: nothing, and no fallback
            // Unreadable or not, the settings are in JSON form: a later save writes them so.
            m_jsonProperty = 1;
            if (read == SettingsRead::Read) return 1;
            m_unreadSettingsFile = jsonName;
            return 0;
        }
    }
    const CString archiveName = MakePropertyFileName(cardPath);
    if (archiveName != cardPath && PathFileExists(archiveName)) {
        m_settingsFoundFor = cardPath;
        const SettingsRead read =
            ReadArchiveSettings(archiveName, m_property, m_archiveSideStamp, othersLink);
        if (read == SettingsRead::Empty) return 1;
        m_jsonProperty = 0;
        if (read == SettingsRead::Read) return 1;
        m_unreadSettingsFile = archiveName;
        return 0;
    }
    return 1;
}

void CQueltData::ApplyLoadedSettings() {
    const int count = GetItemCount();
    m_property.RemoveMissingPrintItems(count);
    const int stored = m_property.GetItemPropCount();
    for (int i = 0; i < count && i < stored; ++i) SetItemProperty(i, m_property.GetItemProp(i));
}

void CQueltData::StampSideFiles(const CString& cardPath) {
    m_sideStampPath = cardPath;
    m_jsonSideStamp = CNameStamp::Of(MakeJsonPropertyFileName(cardPath));
    m_archiveSideStamp = CNameStamp::Of(MakePropertyFileName(cardPath));
}

const CNameStamp* CQueltData::SideStampOf(const CString& cardPath, bool json) const {
    if (cardPath.IsEmpty() || cardPath != m_sideStampPath) return nullptr;
    return json ? &m_jsonSideStamp : &m_archiveSideStamp;
}

CString CQueltData::SettingsFileToWrite(const CString& cardPath, bool& json) {
    StoreItemProperties();
    json = false;
    if (!m_property.NeedsSaving() || cardPath.IsEmpty()) return CString();
    // A JSON card file has no settings file.
    if (CardFileExtension(cardPath) == "qcj") return CString();
    json = m_jsonProperty == 1;
    CString name = json ? MakeJsonPropertyFileName(cardPath) : MakePropertyFileName(cardPath);
    if (json && IsJsonCardFile(name)) {
        // The JSON name is taken by a JSON card file: the settings go to the archive form.
        json = false;
        m_jsonProperty = 0;
        name = MakePropertyFileName(cardPath);
    }
    if (name == cardPath || name == m_unreadSettingsFile) return CString();
    return name;
}

bool CQueltData::ConfirmSettingsFileChanged(const CString& cardPath) {
    bool json = false;
    const CString name = SettingsFileToWrite(cardPath, json);
    const CNameStamp* found = SideStampOf(cardPath, json);
    if (name.IsEmpty() || !found || CNameStamp::Of(name) == *found) return true;
    const int slash = name.ReverseFind('/');
    const CString text = name.Mid(slash + 1) + SJ(" は他で変更されています。上書きしますか？");
    return AfxMessageBox(text, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
}

int CQueltData::SavePropertyFile(LPCTSTR path) {
    const CString cardPath(path ? path : "");
    bool json = false;
    const CString name = SettingsFileToWrite(cardPath, json);
    if (name.IsEmpty()) return 1;
    // A link is written through only where it is the one found at that name before, leading to
    // the same file; anything else that has taken the name (a link or a pipe planted in a
    // folder others can write) is replaced.
    const CNameStamp* found = SideStampOf(cardPath, json);
    CFile::Saved saved;
    try {
        CFile file;
        if (found) file.SetSeenAtName(*found);
        // A new settings file is made like its card file: its mode and group (not a pipe's or a
        // device's, which the card file was written into in place).
        if (m_saved.known && !m_saved.inPlace) file.SetNewFileLike(m_saved.mode, m_saved.gid);
        CFileException error;
        if (!file.Open(name, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary | CFile::modeNoFollow,
                       &error))
            throw error;
        if (json) {
            for (const std::string& block : m_property.JsonDocument())
                file.Write(block.data(), static_cast<UINT>(block.size()));
        } else {
            CArchive ar(&file, CArchive::store);
            m_property.Serialize(ar);
            ar.Close();
        }
        file.Close();
        saved = file.GetSaved();
        m_property.SetItemPropsFilePath(name);
    } catch (const CException& e) {
        AfxMessageBox(SJ("プロパティファイルの保存に失敗しました。再度保存してください。 - ") +
                          FailureText(e),
                      MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    if (cardPath != m_sideStampPath) StampSideFiles(cardPath);
    // The name as this save left it, from the file written.
    if (saved.known) (json ? m_jsonSideStamp : m_archiveSideStamp) = saved.name;
    TellGroupChange(name, saved);
    return 1;
}
