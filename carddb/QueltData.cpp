// The card data's life cycle, display list and card operations.
#include <algorithm>
#include <utility>

#include "Codec932.h"
#include "HostServices.h"
#include "ProfileStore.h"
#include "QueltData.h"

CQueltData::CQueltData() {
    CProfileStore& profile = GetProfileStore();
    m_foldFlags = static_cast<int>(profile.GetProfileInt("System", "Compare", 255));
    m_calcComma = static_cast<int>(profile.GetProfileInt("View", "CalcComma", 0));
    m_calcNull = static_cast<int>(profile.GetProfileInt("System", "CalcNull", 0));
    m_sharedFile = static_cast<int>(profile.GetProfileInt("System", "SharedFile", 0));
    m_msCsvIn = static_cast<int>(profile.GetProfileInt("System", "MsCsvIn", 1));
    m_jsonProperty = static_cast<int>(profile.GetProfileInt("System", "JsonProperty", 0));
}

CQueltData::~CQueltData() { Reset(); }

void CQueltData::DestroyCards() {
    change_stamps::NoteStructureChanged();
    NoteChanged();
    for (Quelt* card : m_all) delete card;
    m_all.clear();
    m_display.clear();
    m_posStale = false;
    m_displayInFileOrder = true;
}

void CQueltData::Reset() {
    m_header.Clear();
    DestroyCards();
    m_selectSet.Select.RemoveAll();
}

void CQueltData::CopyFrom(CQueltData& other) {
    if (&other == this) return;
    other.StoreItemProperties();
    m_header = other.m_header;
    m_property = other.m_property;
    m_readOnly = other.m_readOnly;
    m_sharedFile = other.m_sharedFile;
    m_lock = other.m_lock;
    m_findItems.Copy(other.m_findItems);
    m_foldFlags = other.m_foldFlags;
    m_quoteMode = other.m_quoteMode;
    m_calcComma = other.m_calcComma;
    m_msCsvIn = other.m_msCsvIn;
    DestroyCards();
    m_all.reserve(other.m_all.size());
    for (const Quelt* card : other.m_all) AdoptCard(new Quelt(*card));
    RebuildDisplayList();
}

void CQueltData::Exchange(CQueltData& other) noexcept {
    if (&other == this) return;
    change_stamps::NoteStructureChanged();
    NoteChanged();
    other.NoteChanged();
    m_header.Swap(other.m_header);
    m_all.swap(other.m_all);
    m_display.swap(other.m_display);
    std::swap(m_posStale, other.m_posStale);
    std::swap(m_displayInFileOrder, other.m_displayInFileOrder);
    m_property.Swap(other.m_property);
    m_findItems.Vector().swap(other.m_findItems.Vector());
    std::swap(m_findType, other.m_findType);
    std::swap(m_findMark, other.m_findMark);
    std::swap(m_findText, other.m_findText);
    std::swap(m_findItemPos, other.m_findItemPos);
    std::swap(m_foundStart, other.m_foundStart);
    std::swap(m_foundEnd, other.m_foundEnd);
    std::swap(m_quoteMode, other.m_quoteMode);
    std::swap(m_foldFlags, other.m_foldFlags);
    std::swap(m_calcComma, other.m_calcComma);
    std::swap(m_msCsvIn, other.m_msCsvIn);
    std::swap(m_lineCount, other.m_lineCount);
}

BOOL CQueltData::ResetWithHeader(const CItemCard& header) {
    Reset();
    m_header = header;
    NewCard(-1);
    return TRUE;
}

// ---- Display list ------------------------------------------------------------------------------

int CQueltData::RebuildDisplayList() {
    change_stamps::NoteStructureChanged();
    NoteChanged();
    m_display.clear();
    m_display.reserve(m_all.size());
    for (Quelt* card : m_all) {
        if (card->IsSelected()) m_display.push_back(card);
    }
    m_displayInFileOrder = true;
    return GetAllCardCount();
}

void CQueltData::DisplayAppended(Quelt* card) {
    NoteChanged();
    if (m_displayInFileOrder) {
        if (card->IsSelected()) m_display.push_back(card);
    } else {
        RebuildDisplayList();
    }
}

void CQueltData::RenumberPositions() {
    const int n = GetAllCardCount();
    for (int i = 0; i < n; ++i) m_all[static_cast<std::size_t>(i)]->m_pos = i;
    m_posStale = false;
}

int CQueltData::GetAllCardIndex(int displayIndex) {
    const Quelt* card = CardAt(displayIndex);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (m_posStale) RenumberPositions();
        const int pos = card->m_pos;
        if (pos >= 0 && pos < GetAllCardCount() && m_all[static_cast<std::size_t>(pos)] == card)
            return pos;
        m_posStale = true;
    }
    AfxMessageBox(SJ("AllCardにありません"));
    return 0;
}

int CQueltData::GetVisibleCardIndices(CUIntArray& positions) const {
    const int n = GetAllCardCount();
    for (int i = 0; i < n; ++i) {
        if (m_all[static_cast<std::size_t>(i)]->IsSelected()) positions.Add(static_cast<UINT>(i));
    }
    return positions.GetSize();
}

int CQueltData::SetVisibleCardIndices(const CUIntArray& positions) {
    if (positions.IsEmpty()) return 0;
    for (Quelt* card : m_all) card->SetSelected(0);
    const UINT n = static_cast<UINT>(m_all.size());
    for (UINT pos : positions) {
        if (pos < n) m_all[pos]->SetSelected(1);
    }
    RebuildDisplayList();
    return DisplayCardCount();
}

// ---- Cards
// ---------------------------------------------------------------------------------------

void CQueltData::AddEmptyCard() {
    Quelt* card = new Quelt(m_header);
    card->EmptyAllValues();
    AdoptCard(card);
    DisplayAppended(card);
}

void CQueltData::AppendCard(const Quelt& card) {
    Quelt* copy = new Quelt(card);
    AdoptCard(copy);
    DisplayAppended(copy);
}

void CQueltData::AddCardBefore(int displayIndex, const Quelt& card) {
    change_stamps::NoteStructureChanged();
    Quelt* copy = new Quelt(card);
    NoteChanged();
    if (displayIndex >= DisplayCardCount()) {
        // Nothing shown there: the copy goes after the last card shown, or first when none is.
        const int pos = m_display.empty() ? 0 : GetAllCardIndex(DisplayCardCount() - 1) + 1;
        m_all.insert(m_all.begin() + pos, copy);
        m_display.push_back(copy);
        m_posStale = true;
        if (!copy->IsSelected()) m_displayInFileOrder = false;
        return;
    }
    const int pos = GetAllCardIndex(displayIndex);
    m_all.insert(m_all.begin() + pos, copy);
    m_display.insert(m_display.begin() + displayIndex, copy);
    m_posStale = true;
    if (!copy->IsSelected()) m_displayInFileOrder = false;
}

void CQueltData::DeleteCard(int displayIndex) {
    change_stamps::NoteStructureChanged();
    Quelt* card = CardAt(displayIndex);
    const int pos = GetAllCardIndex(displayIndex);
    NoteChanged();
    if (m_all[static_cast<std::size_t>(pos)] == card) {
        m_all.erase(m_all.begin() + pos);
        m_posStale = true;
    }
    m_display.erase(m_display.begin() + displayIndex);
    delete card;
}

void CQueltData::DuplicateCard(int displayIndex) {
    Quelt card;
    card.ParseLine(CardAt(displayIndex)->MakeCsvLine(), FALSE);
    if (displayIndex == DisplayCardCount() - 1) {
        AppendCard(card);
    } else {
        AddCardBefore(displayIndex + 1, card);
    }
}

void CQueltData::SwapCards(int a, int b) {
    if (a == b) return;
    change_stamps::NoteStructureChanged();
    NoteChanged();
    const int pa = GetAllCardIndex(a);
    const int pb = GetAllCardIndex(b);
    std::swap(m_all[static_cast<std::size_t>(pa)], m_all[static_cast<std::size_t>(pb)]);
    std::swap(m_all[static_cast<std::size_t>(pa)]->m_pos,
              m_all[static_cast<std::size_t>(pb)]->m_pos);
    std::swap(m_display[static_cast<std::size_t>(a)], m_display[static_cast<std::size_t>(b)]);
}

void CQueltData::DeleteDisplayedCards() {
    change_stamps::NoteStructureChanged();
    NoteChanged();
    // Mark the displayed cards, then compact AllCard in one pass.
    for (Quelt* card : m_display) card->m_pos = -1;
    std::size_t w = 0;
    for (Quelt* card : m_all) {
        if (card->m_pos == -1) {
            delete card;
        } else {
            m_all[w++] = card;
        }
    }
    m_all.resize(w);
    m_display.clear();
    RenumberPositions();
}

int CQueltData::AppendCardsFrom(const CQueltData& other) {
    const int n = other.DisplayCardCount();
    m_all.reserve(m_all.size() + static_cast<std::size_t>(n));
    for (const Quelt* card : other.m_display) AdoptCard(new Quelt(*card));
    RebuildDisplayList();
    return n;
}

void CQueltData::SetSerialsFromDisplay() {
    const int n = DisplayCardCount();
    for (int i = 0; i < n; ++i) m_display[static_cast<std::size_t>(i)]->SetSerial(i);
}
