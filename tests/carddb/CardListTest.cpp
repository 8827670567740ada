// The chunked card list against a plain vector: random changes of two lists that share chunks
// keep each list's order, and every card goes exactly when no list holds it any longer.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "CardList.h"
#include "Quelt.h"

namespace {

// Cards that count how many of them are alive.
class CountedCard : public Quelt {
public:
    explicit CountedCard(int id, int& alive) : id(id), m_alive(alive) { ++m_alive; }
    ~CountedCard() override { --m_alive; }
    int id;

private:
    int& m_alive;
};

std::vector<int> Ids(const CCardList& list) {
    std::vector<int> ids;
    for (Quelt* card : list) ids.push_back(static_cast<CountedCard*>(card)->id);
    // Reading by index gives the same as walking.
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(static_cast<CountedCard*>(list[i])->id, ids[i]);
    return ids;
}

TEST(CardList, SharedListsChangeApartAndCardsGoWithTheirLastHolder) {
    int alive = 0;
    int next = 0;
    {
        CCardList a(true), b(true);
        CCardList view(false);  // at times a view of a or b, changed apart from it
        std::vector<int> ra, rb;  // the ids each list should hold, in order
        std::mt19937 rng(7);
        auto card = [&] { return new CountedCard(next++, alive); };
        for (int i = 0; i < 5000; ++i) {
            Quelt* c = card();
            ra.push_back(static_cast<CountedCard*>(c)->id);
            a.push_back(c);
        }
        for (int step = 0; step < 4000; ++step) {
            CCardList& list = rng() % 2 ? a : b;
            std::vector<int>& ref = &list == &a ? ra : rb;
            const std::size_t n = ref.size();
            switch (rng() % 10) {
                case 0:  // share the other list
                    list.ShareFrom(&list == &a ? b : a);
                    ref = &list == &a ? rb : ra;
                    break;
                case 1: {
                    Quelt* c = card();
                    const std::size_t at = n ? rng() % (n + 1) : 0;
                    list.insert(at, c);
                    ref.insert(ref.begin() + static_cast<std::ptrdiff_t>(at), static_cast<CountedCard*>(c)->id);
                    break;
                }
                case 2: {
                    std::vector<Quelt*> block;
                    const std::size_t k = 1 + rng() % 2500;
                    for (std::size_t i = 0; i < k; ++i) block.push_back(card());
                    const std::size_t at = n ? rng() % (n + 1) : 0;
                    list.insert(at, block.data(), block.size());
                    for (std::size_t i = 0; i < k; ++i)
                        ref.insert(ref.begin() + static_cast<std::ptrdiff_t>(at + i), static_cast<CountedCard*>(block[i])->id);
                    break;
                }
                case 3:
                    if (n) {
                        const std::size_t at = rng() % n;
                        list.erase(at);
                        ref.erase(ref.begin() + static_cast<std::ptrdiff_t>(at));
                    }
                    break;
                case 4:
                    if (n) {
                        Quelt* c = card();
                        const std::size_t at = rng() % n;
                        list.Set(at, c);
                        ref[at] = static_cast<CountedCard*>(c)->id;
                    }
                    break;
                case 5:
                    if (n) {
                        const std::size_t x = rng() % n, y = rng() % n;
                        list.SwapPositions(x, y);
                        std::swap(ref[x], ref[y]);
                    }
                    break;
                case 6: {
                    if (rng() % 2) {  // the same cards reversed
                        std::vector<Quelt*> reversed = list.ToVector();
                        std::reverse(reversed.begin(), reversed.end());
                        list.Reorder(reversed);
                        std::reverse(ref.begin(), ref.end());
                        break;
                    }
                    // Keep every third card, in reverse.
                    std::vector<Quelt*> kept;
                    std::vector<int> keptIds;
                    for (std::size_t i = n; i-- > 0;) {
                        if (i % 3 == 0) {
                            kept.push_back(list[i]);
                            keptIds.push_back(ref[i]);
                        }
                    }
                    list.Assign(kept);
                    ref = keptIds;
                    break;
                }
                case 7: {
                    Quelt* c = card();
                    list.push_back(c);
                    ref.push_back(static_cast<CountedCard*>(c)->id);
                    break;
                }
                case 8: {
                    // A view holds no card and changes apart: read it while the list is as it was.
                    view.ShareView(list);
                    std::vector<int> seen = ref;
                    if (n > 2) {
                        view.SwapPositions(0, n - 1);
                        std::swap(seen[0], seen[n - 1]);
                        view.erase(1);
                        seen.erase(seen.begin() + 1);
                    }
                    ASSERT_EQ(Ids(view), seen);
                    ASSERT_EQ(Ids(list), ref);
                    break;
                }
                default:
                    if (rng() % 20 == 0) {
                        list.clear();
                        ref.clear();
                    }
                    break;
            }
            if (step % 97 == 0) {
                ASSERT_EQ(Ids(a), ra);
                ASSERT_EQ(Ids(b), rb);
                // Alive: exactly the cards one of the lists holds.
                std::set<int> held(ra.begin(), ra.end());
                held.insert(rb.begin(), rb.end());
                ASSERT_EQ(alive, static_cast<int>(held.size()));
            }
        }
        ASSERT_EQ(Ids(a), ra);
        ASSERT_EQ(Ids(b), rb);
    }
    EXPECT_EQ(alive, 0);
}

TEST(CardList, ACardIsOwnOnlyWhileNoOtherListHoldsIt) {
    int alive = 0;
    CCardList a(true);
    for (int i = 0; i < 3000; ++i) a.push_back(new CountedCard(i, alive));
    EXPECT_TRUE(a.IsOwn(2500));
    {
        CCardList b(true);
        b.ShareFrom(a);
        EXPECT_FALSE(a.IsOwn(2500));
        EXPECT_TRUE(a.HasSharedChunks());
        // A change to one chunk copies that chunk only; its cards are now held twice.
        a.erase(0);
        EXPECT_FALSE(a.IsOwn(0));
        EXPECT_FALSE(a.IsOwn(2500));
        Quelt* fresh = new CountedCard(-1, alive);
        a.Set(2500, fresh);
        EXPECT_TRUE(a.IsOwn(2500));
        EXPECT_EQ(static_cast<CountedCard*>(b[2501])->id, 2501);
    }
    EXPECT_TRUE(a.IsOwn(0));
    EXPECT_FALSE(a.HasSharedChunks());
    a.clear();
    EXPECT_EQ(alive, 0);
}

TEST(CardList, AViewOfTheListLeavesItsCardsItsOwn) {
    int alive = 0;
    CCardList all(true), view(false);
    for (int i = 0; i < 3000; ++i) all.push_back(new CountedCard(i, alive));
    view.ShareView(all);
    EXPECT_TRUE(all.IsOwn(2500));
    EXPECT_FALSE(all.MayShare());
    EXPECT_FALSE(all.SharesChunksWithOwners());
    {
        CCardList undo(true);
        undo.ShareFrom(all);  // another owner: the cards are no longer all's own
        EXPECT_FALSE(all.IsOwn(2500));
        EXPECT_TRUE(all.SharesChunksWithOwners());
    }
    EXPECT_TRUE(all.IsOwn(2500));
    // A change of all copies the chunk it touches and leaves the view's order as it was; the
    // other cards stay held once, and a card all lets go goes.
    const Quelt* replaced = all[2500];
    all.Set(2500, new CountedCard(-1, alive));
    EXPECT_EQ(alive, 3000);
    EXPECT_TRUE(all.IsOwn(2499));
    EXPECT_TRUE(all.IsOwn(2500));
    EXPECT_EQ(view[2500], replaced);
    EXPECT_EQ(static_cast<CountedCard*>(view[2499])->id, 2499);
    all.erase(0);
    EXPECT_EQ(alive, 2999);
    EXPECT_EQ(static_cast<CountedCard*>(view[1])->id, 1);
    view.clear();
    EXPECT_EQ(alive, 2999);
    all.clear();
    EXPECT_EQ(alive, 0);
}

TEST(CardList, TheDisplayListHoldsNoCards) {
    int alive = 0;
    CCardList all(true), shown(false);
    for (int i = 0; i < 10; ++i) {
        Quelt* c = new CountedCard(i, alive);
        all.push_back(c);
        if (i % 2) shown.push_back(c);
    }
    shown.erase(0);
    EXPECT_EQ(alive, 10);
    shown.clear();
    all.erase(3);
    EXPECT_EQ(alive, 9);
    all.clear();
    EXPECT_EQ(alive, 0);
}

}  // namespace
