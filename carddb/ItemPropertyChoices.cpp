// The choices of a choice item: its own list, or the values of an item of another card file.
#include <string>

#include "Codec932.h"
#include "HostServices.h"
#include "ItemProperty.h"
#include "QueltData.h"

namespace {

// The referenced file is not taken, and why.
void SayRefused(const CString& path, const CString& why) {
    AfxMessageBox(SJ("参照ファイルを読み込めません - ") + path + "\n" + why,
                  MB_OK | MB_ICONEXCLAMATION);
}

// Reads the referenced card file into the fresh card data, when the settings that name it may
// lead there; one that is another user's link, or whose reading lost characters, is refused,
// and said. False when it was refused or the user chose not to read it.
bool LoadReferenced(CQueltData& data, const CString& path, const CSettingsOrigin& origin) {
    if (!origin.MayRead(path)) {
        data.SetFilePath(path);
        return false;
    }
    if (data.LoadOtherFile(path) != 0 || data.Refusal().IsEmpty()) return true;
    SayRefused(path, data.Refusal());
    return false;
}

}  // namespace

void CItemProperty::ReferencedCache::Deleter::operator()(CQueltData* data) const { delete data; }

CString CItemProperty::GetResolvedReferencePath() const {
    return CSettingsOrigin::NamedPath(m_propertyFilePath, GetReferenceFilePath());
}

CQueltData* CItemProperty::GetReferencedData() {
    const CString path = GetResolvedReferencePath();
    ReferencedCache& cache = m_referencedData;
    CString refusal;
    if (CQueltData* open = CQueltData::OpenDocumentOf(path, refusal)) {
        cache.data.reset();
        return open;
    }
    // A refused file is not taken again (nor asked about or said again) until it is reloaded.
    const bool refused = cache.data && cache.refused && cache.data->GetFilePath() == path;
    if (!refused && !refusal.IsEmpty()) {
        // Open as a document whose cards may not be taken: refused as its file would be.
        cache.data.reset(new CQueltData);
        cache.data->SetFilePath(path);
        cache.refused = true;
        SayRefused(path, refusal);
    } else if (!refused && (!cache.data || cache.data->GetFilePath() != path ||
                            cache.data->DisplayCardCount() == 0)) {
        // A fresh object, so that nothing of another file's settings is carried over.
        cache.data.reset(new CQueltData);
        cache.refused = !LoadReferenced(*cache.data, path, m_settingsOrigin);
    }
    return cache.data.get();
}

void CItemProperty::ReloadReferencedData() {
    m_referencedData.data.reset();
    m_referencedData.refused = false;
    GetReferencedData();
}

namespace {

// Calls put(value) for every choice; false when there is none to give.
template <class Put>
void ForEachChoice(CItemProperty& prop, Put put) {
    if (!prop.IsFileReferenceChoice()) {
        for (const CString& choice : prop.m_optionArray) put(choice.View());
        return;
    }
    CQueltData* data = prop.GetReferencedData();
    if (!data || data->DisplayCardCount() == 0) return;
    const int item = data->m_header.FindValue(prop.GetReferencedItemName());
    if (item < 0) return;
    const int count = data->DisplayCardCount();
    for (int i = 0; i < count; ++i) {
        const Quelt* card = data->CardAt(i);
        put(item < card->GetCount() ? card->ValueView(item) : std::string_view());
    }
}

}  // namespace

CString CItemProperty::GetChoicesText() {
    std::string text;
    ForEachChoice(*this, [&](std::string_view value) {
        text.append(value);
        text += '\n';
    });
    return CString(text);
}

void CItemProperty::FillChoiceList(CStringArray& list) {
    ForEachChoice(*this, [&](std::string_view value) { list.Add(CString(value)); });
}
