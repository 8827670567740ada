#include "CardBlockWriter.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "CardList.h"
#include "Parallel.h"
#include "Quelt.h"
#include "QueltData.h"
#include "TextFile.h"

namespace {

constexpr std::size_t kBlockBytes = 512 << 10;

// Cards per block for blocks of about kBlockBytes, judged from up to 256 cards spread over the
// list, so that a file of large cards keeps as little waiting in memory as one of small cards.
std::size_t ChooseBlockCards(const CCardList& cards) {
    if (cards.empty()) return 1;
    const std::size_t samples = std::min<std::size_t>(cards.size(), 256);
    std::size_t bytes = 0;
    for (std::size_t s = 0; s < samples; ++s) {
        const Quelt& card = *cards[s * cards.size() / samples];
        bytes += static_cast<std::size_t>(card.GetTotalLength()) + 2 * card.GetCount() + 2;
    }
    return std::clamp<std::size_t>(kBlockBytes * samples / std::max<std::size_t>(bytes, 1), 1, 8192);
}

// A flag that writing raises: the card's place in the written order and the item.
using Raise = std::pair<std::size_t, int>;

}  // namespace

// One block's text on its way to the file.
struct CCardBlockWriter::Slot {
    std::string text;   // code page 932, with the file's line ends
    std::string bytes;  // the text in the file's encoding, unless written as it is
    std::string_view out;  // what goes to the file
    int lost = 0;
};

CCardBlockWriter::CCardBlockWriter(CTextFile& file, BOOL multiLine, BOOL tab,
                                   std::size_t blockCards)
    : m_file(file), m_multiLine(multiLine), m_tab(tab), m_blockCards(blockCards) {}

bool CCardBlockWriter::Write(Quelt* header, const CCardList& cards, const RaiseFn& raise) {
    const std::size_t first = header ? 1 : 0;  // written places before the first card
    const std::size_t total = cards.size() + first;
    if (total == 0) return true;
    const std::size_t per = m_blockCards ? m_blockCards : ChooseBlockCards(cards);
    const std::size_t blocks = (total + per - 1) / per;
    const bool crLf = !m_file.HasLfLineEnds();
    std::vector<std::vector<Raise>> raises(blocks);
    auto cardAt = [&](std::size_t k) -> Quelt& { return k < first ? *header : *cards[k - first]; };

    // Formats block i into the slot, reading the cards only; false when a card failed the
    // check.
    auto format = [&](std::size_t i, Slot& slot) {
        static thread_local std::vector<int> items;
        slot.text.clear();
        const std::size_t end = std::min(total, (i + 1) * per);
        for (std::size_t k = i * per; k < end; ++k) {
            if (k >= first) CQueltData::PrefetchCards(cards, k - first);
            const Quelt& card = cardAt(k);
            if (k >= first && m_check && !m_check(card)) return false;
            items.clear();
            card.AppendLine(slot.text, m_multiLine, m_tab, items, crLf);
            for (const int item : items) raises[i].emplace_back(k, item);
        }
        slot.lost = 0;
        slot.out = m_file.ConvertText(slot.text, slot.bytes, slot.lost)
                       ? std::string_view(slot.bytes)
                       : std::string_view(slot.text);
        return true;
    };
    // Raises the flags in the order sequential writing raises them.
    auto applyRaises = [&] {
        for (const std::vector<Raise>& block : raises) {
            for (const auto& [k, item] : block) {
                if (k >= first && raise) {
                    raise(k - first, item);
                } else {
                    cardAt(k).SetQuoted(item, 1);
                }
            }
        }
    };

    // Blocks are formatted on the pass's threads into a ring of slots and written in order on
    // this one. Each side waits on the one word the other changes for it (a block formatted, a
    // slot written), so that no thread wakes for another's block.
    const std::size_t window = std::min<std::size_t>(blocks, 2 * ParallelWorkers() + 2);
    std::vector<Slot> slots(blocks > 1 && ParallelWorkers() > 1 ? window : 1);
    // Per block: 0 not yet formatted, 1 formatted, 2 never to be (formatting has stopped).
    std::vector<std::atomic<int>> ready(blocks);
    // Per slot: the block that may be formatted into it next (block i uses slot i % window once
    // block i - window is written); -1 once the writing has stopped.
    std::vector<std::atomic<int>> turn(slots.size());
    for (std::size_t s = 0; s < turn.size(); ++s) turn[s].store(static_cast<int>(s));
    std::atomic<bool> stop{false};
    std::atomic<bool> turnedDown{false};  // a card failed the check
    std::exception_ptr formatError;
    std::mutex errorLock;
    // Stops both sides: no slot is handed out any more and no block is waited for.
    auto halt = [&] {
        stop.store(true);
        for (std::atomic<int>& t : turn) {
            t.store(-1);
            t.notify_all();
        }
        for (std::atomic<int>& r : ready) {
            int pending = 0;
            if (r.compare_exchange_strong(pending, 2)) r.notify_all();
        }
    };
    // Called where formatting has thrown: keeps the first exception and stops.
    auto failFormat = [&] {
        {
            std::lock_guard<std::mutex> hold(errorLock);
            if (!formatError) formatError = std::current_exception();
        }
        halt();
    };
    std::thread formatter;
    if (slots.size() > 1) {
        try {
            formatter = std::thread([&] {
                try {
                    RunParallel(blocks, [&](std::size_t i) {
                        std::atomic<int>& slotTurn = turn[i % window];
                        for (;;) {
                            const int at = slotTurn.load(std::memory_order_acquire);
                            if (at == static_cast<int>(i)) break;
                            if (stop.load()) return;
                            slotTurn.wait(at, std::memory_order_acquire);
                        }
                        try {
                            if (!format(i, slots[i % window])) {
                                turnedDown.store(true);
                                halt();
                                return;
                            }
                        } catch (...) {
                            failFormat();
                            return;
                        }
                        ready[i].store(1, std::memory_order_release);
                        ready[i].notify_all();
                    });
                } catch (...) {
                    failFormat();
                }
            });
        } catch (const std::system_error&) {
            slots.resize(1);  // no thread to spare: everything on this one
        }
    }

    std::exception_ptr writeError;
    try {
        for (std::size_t i = 0; i < blocks; ++i) {
            Slot* slot = &slots[0];
            if (formatter.joinable()) {
                slot = &slots[i % window];
                int state = ready[i].load(std::memory_order_acquire);
                while (state == 0) {
                    ready[i].wait(0, std::memory_order_acquire);
                    state = ready[i].load(std::memory_order_acquire);
                }
                if (state != 1 || stop.load()) break;  // formatting failed
            } else if (!format(i, *slot)) {
                turnedDown.store(true);
                break;
            }
            m_file.WriteEncoded(slot->out, slot->lost);
            if (formatter.joinable() && i + window < blocks) {
                std::atomic<int>& slotTurn = turn[i % window];
                int expected = static_cast<int>(i);
                // Not after a halt, which has taken every slot back.
                if (slotTurn.compare_exchange_strong(expected, static_cast<int>(i + window),
                                                     std::memory_order_acq_rel))
                    slotTurn.notify_all();
            }
        }
    } catch (...) {
        writeError = std::current_exception();
    }
    if (formatter.joinable()) {
        halt();
        formatter.join();
    }
    // The writing is to be done again another way, which raises the flags it needs.
    if (turnedDown.load()) return false;
    applyRaises();
    if (writeError) std::rethrow_exception(writeError);
    if (formatError) std::rethrow_exception(formatError);
    return true;
}
