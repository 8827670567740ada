#pragma once
// CCalcSession: what one evaluation of the formula engine keeps while it runs. The outermost
// call into the engine opens a session (every public entry point holds one; nested calls share
// it), and the session keeps
// - the values being computed, as (card data, card, item) frames: meeting one of them again is
//   a circular reference, and so is going deeper than kMaxDepth;
// - the dependencies of the aggregates being computed, so that their caches know what their
//   results were made of (CalcDependencies).
// Each thread has its own sessions. A pass that computes cards on several threads runs each
// share of the work in a WorkerScope, which joins the pass's session: the caches filled for it
// are read but not filled again, stores into the cards are kept for the pass to make afterwards,
// and what depends on the order of the cards stops the share (see WorkerScope).
#include <cstdint>
#include <vector>

#include "CString.h"

class CQueltCalcState;
class CQueltData;
class Quelt;

// What a cached result was computed from, and the test whether it is still good.
struct CalcDependencies {
    struct Read {
        std::uint64_t state;  // the card data (CQueltCalcState::Id)
        int item;             // whose stored values were read
    };
    struct Settings {
        std::uint64_t state;
        std::uint64_t signature;  // the card data's settings at the time
    };
    struct Link {
        std::uint64_t state;   // the card data of a linked item
        int linkedItem;
        std::uint64_t target;  // the card data its key item referred to
    };

    std::uint64_t start = 0;  // the change counter when the computation began
    std::vector<Read> reads;
    std::vector<Settings> settings;
    std::vector<Link> links;
    int today = 0;             // the date (yyyymmdd) when the result read today's date, else 0
    bool chainAtStart = true;  // the chain-recalculation flag when the computation began
    bool readsChain = false;   // BEFORE looked at the flag
    bool unstable = false;     // a circular reference or the frames' depth bound was met

    void Merge(const CalcDependencies& other);
    // Nothing the result was made of has changed since it was computed.
    bool StillValid() const;
};

class CCalcSession {
public:
    static constexpr int kMaxDepth = 48;

    CCalcSession();
    ~CCalcSession();
    CCalcSession(const CCalcSession&) = delete;
    CCalcSession& operator=(const CCalcSession&) = delete;

    // The number of the current outermost session (settings are read once per session).
    static std::uint64_t Epoch();
    static bool InSession();

    // What a frame computes: the value of an item in a card, or the statistics of an item over
    // the displayed cards.
    enum FrameKind { kValueFrame, kStatisticsFrame };

    // A value being computed for the lifetime of the frame. Meeting a frame again closes a
    // cycle: that frame and every frame opened after it are part of it, and each gives the
    // circular-reference text instead of its value. Frames deeper than kMaxDepth count as a
    // cycle through all of them.
    class Frame {
    public:
        Frame(const CQueltData* data, const Quelt* card, int item, FrameKind kind = kValueFrame);
        ~Frame();
        Frame(const Frame&) = delete;
        Frame& operator=(const Frame&) = delete;
        // False when the value is already being computed: the caller gives the circular text.
        bool Entered() const { return m_entered; }
        // The frame turned out to be part of a cycle.
        bool Cyclic() const;

    private:
        bool m_entered;
        std::size_t m_index = 0;
    };

    // Records the dependencies of a computation into 'deps' for its lifetime; they are also
    // added to the recording around it.
    class Recording {
    public:
        explicit Recording(CalcDependencies& deps);
        ~Recording();
        Recording(const Recording&) = delete;
        Recording& operator=(const Recording&) = delete;

    private:
        CalcDependencies& m_deps;
    };

    static bool IsRecording();
    static void NoteRead(const CQueltCalcState& state, int item);
    static void NoteSettings(CQueltCalcState& state);
    static void NoteLink(const CQueltCalcState& state, int linkedItem, std::uint64_t target);
    static void NoteToday();
    static void NoteChain();
    static void NoteUnstable();
    // A cached result is used: what it was made of becomes part of the recording.
    static void Absorb(const CalcDependencies& deps);

    // Today's date as yyyymmdd from the program's clock.
    static int TodayKey();

    // A value computed on a worker thread, to be stored into the card at all-cards position pos.
    struct DeferredStore {
        int pos;
        int item;
        CString value;
    };

    // One share of a pass on a worker thread (or on the pass's own thread, which works too): the
    // thread joins the session whose epoch is given, with no frames and no recordings of its own.
    // While it lives,
    // - the engine stores nothing into cards: stores go to 'stores', in the order they were made;
    // - the engine fills no cache shared between threads: it only reads what the pass prepared;
    // - meeting something that depends on other cards' stored values or on a cache the pass did
    //   not prepare marks the share order-dependent (OrderDependent): its results are no good,
    //   and the pass computes from that card on one card after another.
    class WorkerScope {
    public:
        WorkerScope(std::uint64_t epoch, std::vector<DeferredStore>& stores);
        ~WorkerScope();
        WorkerScope(const WorkerScope&) = delete;
        WorkerScope& operator=(const WorkerScope&) = delete;
        // Something met since the scope began depends on the order of the cards.
        bool OrderDependent() const;
    };
    static bool InWorker();
    // Keeps a store for later when a worker scope is active; false when the caller stores itself.
    static bool DeferStore(int pos, int item, const CString& value);
    // The value being computed depends on other cards or on an unprepared cache.
    static void NoteOrderDependent();
};

// Tests compare the engine with its caches against the engine without them.
namespace calc_testing {
// Off: aggregates are computed anew every time, formulas are expanded the long way on every card,
// and linked lookups use an index only when a full recalculation built it.
void SetCachesEnabled(bool enabled);
bool CachesEnabled();
// A full recalculation of at least this many cards computes them on several threads when it may
// (the smallest files would gain nothing); tests lower it, and INT_MAX keeps every pass on one.
void SetParallelMinimum(int cards);
int ParallelMinimum();
// How many cards full recalculations have computed on several threads so far.
long long CardsComputedInParallel();
void NoteCardsComputedInParallel(int cards);
// How many formula expansions this thread has begun so far (every level of nesting counts).
long long ExpansionsBegun();
void NoteExpansionBegun();
}  // namespace calc_testing
