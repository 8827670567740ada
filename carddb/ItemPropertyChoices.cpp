// The choices of a choice item: its own list, or the values of an item of another card file.
#include <string>

#include "CardDbHost.h"
#include "Codec932.h"
#include "HostServices.h"
#include "ItemProperty.h"
#include "QueltData.h"

namespace {

// Reads the referenced card file into the fresh card data, when the settings that name it may
// lead there; one that is another user's link, or whose reading lost characters, is refused,
// and said. False when it was refused or the user chose not to read it.
bool LoadReferenced(CQueltData& data, const CString& path, const CSettingsOrigin& origin) {
    if (!origin.MayRead(path)) {
        data.SetFilePath(path);
        return false;
    }
    if (data.LoadOtherFile(path) != 0 || data.Refusal().IsEmpty()) return true;
    AfxMessageBox(data.WithRefusal(SJ("参照ファイルを読み込めません - ") + path),
                  MB_OK | MB_ICONEXCLAMATION);
    return false;
}

}  // namespace

void CItemProperty::ReferencedCache::Deleter::operator()(CQueltData* data) const { delete data; }

CString CItemProperty::GetResolvedReferencePath() const {
    return CSettingsOrigin::NamedPath(m_propertyFilePath, GetReferenceFilePath());
}

CQueltData* CItemProperty::GetReferencedData() {
    const CString path = GetResolvedReferencePath();
    if (CQueltData* open = GetCardDbHost().FindOpenDocument(path)) {
        m_referencedData.data.reset();
        return open;
    }
    std::unique_ptr<CQueltData, ReferencedCache::Deleter>& cache = m_referencedData.data;
    // A refused file is not read again (nor asked about or said again) until it is reloaded.
    if (!cache || cache->GetFilePath() != path ||
        (cache->DisplayCardCount() == 0 && !m_referencedData.refused)) {
        // A fresh object, so that nothing of another file's settings is carried over.
        cache.reset(new CQueltData);
        m_referencedData.refused = !LoadReferenced(*cache, path, m_settingsOrigin);
    }
    return cache.get();
}

void CItemProperty::ReloadReferencedData() {
    const CString path = GetResolvedReferencePath();
    if (GetCardDbHost().FindOpenDocument(path)) {
        m_referencedData.data.reset();
        return;
    }
    m_referencedData.data.reset(new CQueltData);
    m_referencedData.refused = !LoadReferenced(*m_referencedData.data, path, m_settingsOrigin);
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
