// The card data's life cycle, display list and card operations.
#include <algorithm>
#include <utility>

#include "Codec932.h"
#include "HostServices.h"
#include "PassDisplay.h"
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
    m_display.clear();
    m_all.clear();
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
    m_lost = other.m_lost;
    // The card lists are shared, chunk by chunk, and so are the cards: whichever side changes a
    // card first gets a copy of its own (WritableCardAt), so the copy costs no card.
    change_stamps::NoteStructureChanged();
    NoteChanged();
    m_display.clear();
    m_all.ShareFrom(other.m_all);
    if (other.m_displayInFileOrder) {
        m_display.ShareFrom(other.m_display);
        m_posStale = other.m_posStale;
        m_displayInFileOrder = true;
    } else {
        m_posStale = true;
        RebuildDisplayList();
    }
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
    std::swap(m_lost, other.m_lost);
}

BOOL CQueltData::ResetWithHeader(const CItemCard& header) {
    Reset();
    m_header = header;
    NewCard(-1);
    return TRUE;
}

// ---- Display list ------------------------------------------------------------------------------

int CQueltData::RebuildDisplayList() {
    std::size_t visible = 0;
    for (const Quelt* card : m_all) visible += card->IsSelected() ? 1 : 0;
    if (visible == m_all.size()) return SetDisplayList(nullptr);
    std::vector<Quelt*> shown;
    shown.reserve(visible);
    for (Quelt* card : m_all) {
        if (card->IsSelected()) shown.push_back(card);
    }
    return SetDisplayList(&shown);
}

int CQueltData::SetDisplayList(const std::vector<Quelt*>* shown) {
    change_stamps::NoteStructureChanged();
    NoteChanged();
    m_displayInFileOrder = true;
    if (!shown) {
        // Every card shown: the display list is a view of AllCard's chunks.
        m_display.ShareView(m_all);
    } else {
        m_display.Assign(*shown);
    }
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
    std::size_t i = 0;
    for (Quelt* card : m_all) card->m_pos = static_cast<int>(i++);
    m_posStale = false;
}

int CQueltData::GetAllCardIndex(int displayIndex) {
    const Quelt* card = CardAt(displayIndex);
    const auto fits = [&](int pos) {
        return pos >= 0 && pos < GetAllCardCount() && m_all[static_cast<std::size_t>(pos)] == card;
    };
    // The card's own note of its place, then the place it has when every card is shown.
    if (fits(card->m_pos)) return card->m_pos;
    if (fits(displayIndex)) return displayIndex;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (m_posStale) RenumberPositions();
        if (fits(card->m_pos)) return card->m_pos;
        m_posStale = true;
    }
    AfxMessageBox(SJ("AllCardにありません"));
    return 0;
}

int CQueltData::GetVisibleCardIndices(CUIntArray& positions) const {
    UINT i = 0;
    for (const Quelt* card : m_all) {
        if (card->IsSelected()) positions.Add(i);
        ++i;
    }
    return positions.GetSize();
}

int CQueltData::SetVisibleCardIndices(const CUIntArray& positions) {
    if (positions.IsEmpty()) return 0;
    const UINT n = static_cast<UINT>(m_all.size());
    std::vector<char> shown(n);
    for (UINT pos : positions) {
        if (pos < n) shown[pos] = 1;
    }
    for (UINT pos = 0; pos < n; ++pos) SetAllCardVisible(static_cast<int>(pos), shown[pos]);
    RebuildDisplayList();
    return DisplayCardCount();
}

// ---- Writing cards ------------------------------------------------------------------------------

Quelt* CQueltData::CopyOfCard(const Quelt& card) {
    Quelt* copy = new Quelt(card);
    copy->m_serial = card.m_serial;
    copy->m_pos = card.m_pos;
    return copy;
}

Quelt* CQueltData::OwnAllCardOnly(int pos) {
    const auto at = static_cast<std::size_t>(pos);
    Quelt* card = m_all[at];
    if (!m_all.MayShare() || m_all.IsOwn(at)) return card;
    Quelt* copy = CopyOfCard(*card);
    copy->m_pos = pos;
    m_all.Set(at, copy);
    change_stamps::NoteStructureChanged();
    NoteChanged();
    return copy;
}

Quelt* CQueltData::WritableCardAt(int displayIndex) {
    // Nothing was ever shared: every card is this data's own.
    if (!m_all.MayShare() && !m_display.MayShare()) return m_display[static_cast<std::size_t>(displayIndex)];
    const int pos = GetAllCardIndex(displayIndex);
    const auto at = static_cast<std::size_t>(displayIndex);
    Quelt* card = m_display[at];
    if (m_all[static_cast<std::size_t>(pos)] != card) return card;  // not in AllCard: no one shares it
    Quelt* own = OwnAllCardOnly(pos);
    if (own != card) m_display.Set(at, own);
    return own;
}

Quelt* CQueltData::WritableAllCard(int pos) {
    Quelt* card = m_all[static_cast<std::size_t>(pos)];
    Quelt* own = OwnAllCardOnly(pos);
    if (own == card || !card->IsSelected()) return own;
    // The display list names the old card: where every card is shown in file order it is at the
    // same place, else it is looked for.
    if (pos < DisplayCardCount() && m_display[static_cast<std::size_t>(pos)] == card) {
        m_display.Set(static_cast<std::size_t>(pos), own);
        return own;
    }
    std::size_t i = 0;
    for (const Quelt* shown : m_display) {
        if (shown == card) {
            m_display.Set(i, own);
            break;
        }
        ++i;
    }
    return own;
}

bool CQueltData::SharesAnyCard() const {
    if (!m_all.MayShare() && !m_display.MayShare()) return false;
    // The display list holds no cards: only other owning lists can share them.
    if (m_all.SharesChunksWithOwners()) return true;
    for (const Quelt* card : m_all) {
        if (card->m_refs > 1) return true;
    }
    return false;
}

void CQueltData::OwnAllCards() {
    if (SharesAnyCard()) CopyAllCards(nullptr, nullptr);
}

void CQueltData::ChangeEveryCard(const std::function<void(Quelt&)>& change) {
    if (SharesAnyCard()) {
        CPassDisplay display = LongPass(m_all.size());
        CopyAllCards(&change, &display);
        return;
    }
    for (Quelt* card : m_all) change(*card);
}

void CQueltData::CopyAllCards(const std::function<void(Quelt&)>* change, CPassDisplay* display) {
    // Every card is copied into fresh lists; the display list follows through each old card's
    // place in AllCard (noted afresh: another object sharing a card may have noted its own).
    RenumberPositions();
    std::vector<Quelt*> all = m_all.ToVector();
    std::vector<Quelt*> copies(all.size());
    // The lists keep the old cards until the end, so a repaint between two copies draws those.
    for (std::size_t i = 0; i < all.size(); ++i) {
        Quelt* copy = CopyOfCard(*all[i]);
        copy->m_pos = static_cast<int>(i);
        if (change) (*change)(*copy);
        copies[i] = copy;
        if (display && (i & 255) == 0) display->Step();
    }
    std::vector<Quelt*> shown;
    shown.reserve(m_display.size());
    for (Quelt* card : m_display) {
        const auto pos = static_cast<std::size_t>(card->m_pos);
        shown.push_back(pos < all.size() && all[pos] == card ? copies[pos] : card);
    }
    m_display.Assign(shown);
    m_all.Assign(copies);
    m_posStale = false;
    // Counted once the new cards are in place: the repaints before drew the old ones unchanged.
    change_stamps::NoteStructureChanged();
    NoteChanged();
}

void CQueltData::SetAllCardVisible(int pos, int visible) {
    if (m_all[static_cast<std::size_t>(pos)]->IsSelected() == visible) return;
    OwnAllCardOnly(pos)->SetSelected(visible);
}

void CQueltData::SetDisplayedVisible(int displayIndex, int visible) {
    if (CardAt(displayIndex)->IsSelected() == visible) return;
    WritableCardAt(displayIndex)->SetSelected(visible);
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
    std::vector<Quelt> one(1, card);
    AddCardsBefore(displayIndex, one);
}

void CQueltData::AddCardsBefore(int displayIndex, const std::vector<Quelt>& cards) {
    if (cards.empty()) return;
    change_stamps::NoteStructureChanged();
    NoteChanged();
    std::vector<Quelt*> copies;
    copies.reserve(cards.size());
    bool allVisible = true;
    for (const Quelt& card : cards) {
        copies.push_back(new Quelt(card));
        if (!card.IsSelected()) allVisible = false;
    }
    const int shown = DisplayCardCount();
    if (displayIndex >= shown) displayIndex = shown;
    // Nothing shown there: the copies go after the last card shown, or first when none is.
    const int pos = displayIndex < shown ? GetAllCardIndex(displayIndex)
                    : shown == 0        ? 0
                                        : GetAllCardIndex(shown - 1) + 1;
    m_all.insert(static_cast<std::size_t>(pos), copies.data(), copies.size());
    m_display.insert(static_cast<std::size_t>(displayIndex), copies.data(), copies.size());
    m_posStale = true;
    if (!allVisible) m_displayInFileOrder = false;
}

void CQueltData::DeleteCard(int displayIndex) {
    change_stamps::NoteStructureChanged();
    const Quelt* card = CardAt(displayIndex);
    const int pos = GetAllCardIndex(displayIndex);
    NoteChanged();
    m_display.erase(static_cast<std::size_t>(displayIndex));
    if (m_all[static_cast<std::size_t>(pos)] == card) {
        m_all.erase(static_cast<std::size_t>(pos));
        m_posStale = true;
    }
}

void CQueltData::DeleteCards(const CUIntArray& displayIndices) {
    const std::size_t n = m_display.size();
    std::vector<char> gone(n);
    std::size_t count = 0;
    for (UINT i : displayIndices) {
        if (i < n && !gone[i]) {
            gone[i] = 1;
            ++count;
        }
    }
    if (count == 0) return;
    change_stamps::NoteStructureChanged();
    NoteChanged();
    // The cards to go are known by their place in the display list; AllCard is then compacted
    // in one pass, without a search per card.
    std::vector<Quelt*> shown;
    shown.reserve(n - count);
    std::vector<const Quelt*> doomed;
    doomed.reserve(count);
    std::size_t i = 0;
    for (Quelt* card : m_display) {
        if (gone[i++]) {
            doomed.push_back(card);
        } else {
            shown.push_back(card);
        }
    }
    const std::size_t all = m_all.size();
    std::vector<Quelt*> kept;
    kept.reserve(all - count);
    // Shown in file order, the cards to go come in AllCard in the order they were found: a walk
    // of both together finds them all, without touching a card.
    bool found = false;
    if (m_displayInFileOrder) {
        std::size_t next = 0;
        for (Quelt* card : m_all) {
            if (next < doomed.size() && card == doomed[next]) {
                ++next;
            } else {
                kept.push_back(card);
            }
        }
        found = next == doomed.size();
    }
    if (!found) {
        // Else each card's noted place in AllCard marks the places to go (the notes renumbered
        // once when one is out of date, or was written by a snapshot sharing the card); a card
        // still not found is in no place of AllCard and leaves only the display.
        std::vector<char> goneAll(all);
        const auto markAll = [&] {
            std::fill(goneAll.begin(), goneAll.end(), 0);
            bool exact = true;
            for (const Quelt* card : doomed) {
                const auto pos = static_cast<std::size_t>(card->m_pos);
                if (card->m_pos >= 0 && pos < all && m_all[pos] == card) {
                    goneAll[pos] = 1;
                } else {
                    exact = false;
                }
            }
            return exact;
        };
        if (!markAll()) {
            RenumberPositions();
            markAll();
        }
        kept.clear();
        i = 0;
        for (Quelt* card : m_all) {
            if (!goneAll[i++]) kept.push_back(card);
        }
    }
    m_display.Assign(shown);
    m_all.Assign(kept);
    m_posStale = true;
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
    m_all.SwapPositions(static_cast<std::size_t>(pa), static_cast<std::size_t>(pb));
    m_display.SwapPositions(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
    // The cards' notes of their places are a cache that is checked before use.
    m_posStale = true;
}

void CQueltData::DeleteDisplayedCards() {
    change_stamps::NoteStructureChanged();
    NoteChanged();
    std::vector<const Quelt*> doomed(m_display.begin(), m_display.end());
    std::sort(doomed.begin(), doomed.end());
    std::vector<Quelt*> kept;
    for (Quelt* card : m_all) {
        if (!std::binary_search(doomed.begin(), doomed.end(), card)) kept.push_back(card);
    }
    m_display.clear();
    m_all.Assign(kept);
    RenumberPositions();
}

int CQueltData::AppendCardsFrom(const CQueltData& other) {
    const int n = other.DisplayCardCount();
    for (const Quelt* card : other.m_display) AdoptCard(new Quelt(*card));
    RebuildDisplayList();
    return n;
}

void CQueltData::SetSerialsFromDisplay() {
    OwnAllCards();
    std::size_t i = 0;
    for (Quelt* card : m_display) card->SetSerial(static_cast<int>(i++));
}
