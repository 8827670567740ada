/*
 * Keeps per-thread calculation state: the outermost CCalcSession on a thread takes the next value
 * of a process-wide epoch counter, nested ones share it. Frame objects push a (data, card, item,
 * kind) key onto a thread stack and flag a cycle when a key repeats or the depth reaches
 * kMaxDepth. Recording objects gather what a computation read (item stamps, settings signatures,
 * link targets, the day, the chain setting), and StillValid later compares these with the current
 * values. Frames and recordings pop in reverse order of creation, and an inner recording merges
 * into its parent. WorkerScope hides the thread's state from worker code and collects its stores
 * to apply later.
 */
#include "CalcSession.h"

#include <atomic>
#include <ctime>
#include <utility>

#include "ChangeStamps.h"
#include "Clock.h"
#include "QueltCalc.h"
#include "QueltCalcState.h"

namespace {

// A frame matches another only when all four of data, card, item and kind are equal; cyclic is set
// later by MarkCyclic, never in the constructor.
struct FrameKey {
    const CQueltData* data;
    const Quelt* card;
    int item;
    int kind;
    bool cyclic;
};

// Every frame from 'first' on is part of a cycle.
void MarkCyclic(std::size_t first);

// Every outermost session of any thread takes the next epoch.
std::atomic<std::uint64_t> g_epochs{0};
// The sessions of this thread.
thread_local int g_sessions = 0;
thread_local std::uint64_t g_epoch = 0;
thread_local std::vector<FrameKey> g_frames;
thread_local std::vector<CalcDependencies*> g_recordings;
// The worker scope of this thread, if any.
thread_local std::vector<CCalcSession::DeferredStore>* g_deferred = nullptr;
thread_local bool g_orderDependent = false;
bool g_cachesEnabled = true;
// Cards below this count are not computed in parallel; the testing setter clamps it to at least 1.
int g_parallelMinimum = 20000;
std::atomic<long long> g_parallelCards{0};
thread_local long long g_expansions = 0;

// Scans from the newest entry backwards and keeps the first entry that the `same` test matches, so
// a repeat is dropped, not updated; the cost is linear in the list's length.
template <class T, class Same>
void AddOnce(std::vector<T>& list, const T& entry, Same same) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (same(*it, entry)) return;
    }
    list.push_back(entry);
}

void AddRead(CalcDependencies& deps, const CalcDependencies::Read& read) {
    AddOnce(deps.reads, read, [](const auto& a, const auto& b) { return a.state == b.state && a.item == b.item; });
}

void AddSettings(CalcDependencies& deps, const CalcDependencies::Settings& s) {
    AddOnce(deps.settings, s, [](const auto& a, const auto& b) { return a.state == b.state; });
}

void AddLink(CalcDependencies& deps, const CalcDependencies::Link& link) {
    AddOnce(deps.links, link, [](const auto& a, const auto& b) {
        return a.state == b.state && a.linkedItem == b.linkedItem;
    });
}

// Every open recording is marked unstable, not only the frames' own, so no result computed inside
// a cycle can later pass StillValid.
void MarkCyclic(std::size_t first) {
    for (std::size_t i = first; i < g_frames.size(); ++i) g_frames[i].cyclic = true;
    CCalcSession::NoteUnstable();
}

}  // namespace

// ---- Dependencies --------------------------------------------------------------------------------

void CalcDependencies::Merge(const CalcDependencies& other) {
    for (const Read& r : other.reads) AddRead(*this, r);
    for (const Settings& s : other.settings) AddSettings(*this, s);
    for (const Link& l : other.links) AddLink(*this, l);
    // A zero day key in the other set leaves this one unchanged.
    if (other.today) today = other.today;
    readsChain = readsChain || other.readsChain;
    unstable = unstable || other.unstable;
}

bool CalcDependencies::StillValid() const {
    // Any structure change stamped after the recording began voids the whole set, whatever was
    // read.
    if (unstable || change_stamps::StructureStamp() > start) return false;
    for (const Read& r : reads) {
        const CQueltCalcState* state = CQueltCalcState::FromId(r.state);
        // A state that no longer resolves from its id counts as changed.
        if (!state || state->ItemStamp(r.item) > start) return false;
    }
    for (const Settings& s : settings) {
        CQueltCalcState* state = CQueltCalcState::FromId(s.state);
        if (!state || state->Signature() != s.signature) return false;
    }
    for (const Link& l : links) {
        CQueltCalcState* state = CQueltCalcState::FromId(l.state);
        if (!state || state->LinkTargetId(l.linkedItem) != l.target) return false;
    }
    if (today && CCalcSession::TodayKey() != today) return false;
    // Only results that read the chain setting depend on it: they fail when the setting now
    // differs from its value at start.
    if (readsChain && (IsChainRecalcEnabled() != FALSE) != chainAtStart) return false;
    return true;
}

// ---- Session ----------------------------------------------------------------------------------

CCalcSession::CCalcSession() {
    // Only the 0→1 step takes a new epoch: with the global counter at 4, the outer session gets 5
    // and sessions nested inside it keep 5.
    if (g_sessions++ == 0) g_epoch = ++g_epochs;
}

CCalcSession::~CCalcSession() { --g_sessions; }

std::uint64_t CCalcSession::Epoch() { return g_epoch; }

bool CCalcSession::InSession() { return g_sessions > 0; }

CCalcSession::Frame::Frame(const CQueltData* data, const Quelt* card, int item, FrameKind kind) : m_entered(false) {
    // At the depth limit the whole stack is marked cyclic and the frame is not pushed, so Cyclic
    // reports true and the destructor pops nothing.
    if (g_frames.size() >= static_cast<std::size_t>(kMaxDepth)) {
        MarkCyclic(0);
        return;
    }
    for (std::size_t i = 0; i < g_frames.size(); ++i) {
        const FrameKey& f = g_frames[i];
        // A repeated key marks the earlier frame and every frame above it, since all of them lie
        // on the loop; the new frame is not pushed.
        if (f.data == data && f.card == card && f.item == item && f.kind == kind) {
            MarkCyclic(i);
            return;
        }
    }
    m_index = g_frames.size();
    g_frames.push_back({data, card, item, kind, false});
    m_entered = true;
}

CCalcSession::Frame::~Frame() {
    // pop_back removes the top frame, which is this one only if frames end in reverse order of
    // creation.
    if (m_entered) g_frames.pop_back();
}

// A frame that was entered can still turn cyclic later, when a deeper frame runs into its key.
bool CCalcSession::Frame::Cyclic() const { return !m_entered || g_frames[m_index].cyclic; }

CCalcSession::Recording::Recording(CalcDependencies& deps) : m_deps(deps) {
    // The set is cleared first, so a reused CalcDependencies starts from nothing, with the current
    // stamp as its start.
    m_deps = CalcDependencies();
    m_deps.start = change_stamps::Current();
    m_deps.chainAtStart = IsChainRecalcEnabled() != FALSE;
    g_recordings.push_back(&m_deps);
}

CCalcSession::Recording::~Recording() {
    g_recordings.pop_back();
    // The inner set is merged into the enclosing one, so an outer result also depends on
    // everything the inner computation read.
    if (!g_recordings.empty()) g_recordings.back()->Merge(m_deps);
}

bool CCalcSession::IsRecording() { return !g_recordings.empty(); }

void CCalcSession::NoteRead(const CQueltCalcState& state, int item) {
    if (!g_recordings.empty()) AddRead(*g_recordings.back(), {state.Id(), item});
}

void CCalcSession::NoteSettings(CQueltCalcState& state) {
    if (g_recordings.empty()) return;
    CalcDependencies& deps = *g_recordings.back();
    // Repeated calls for the same state in a row stop here without scanning the whole list.
    if (!deps.settings.empty() && deps.settings.back().state == state.Id()) return;
    AddSettings(deps, {state.Id(), state.Signature()});
}

void CCalcSession::NoteLink(const CQueltCalcState& state, int linkedItem, std::uint64_t target) {
    if (!g_recordings.empty()) AddLink(*g_recordings.back(), {state.Id(), linkedItem, target});
}

void CCalcSession::NoteToday() {
    if (!g_recordings.empty()) g_recordings.back()->today = TodayKey();
}

void CCalcSession::NoteChain() {
    if (!g_recordings.empty()) g_recordings.back()->readsChain = true;
}

void CCalcSession::NoteUnstable() {
    for (CalcDependencies* deps : g_recordings) deps->unstable = true;
}

void CCalcSession::Absorb(const CalcDependencies& deps) {
    if (!g_recordings.empty()) g_recordings.back()->Merge(deps);
}

// Yields year*10000 + month*100 + day in local time, so the key changes at local midnight.
int CCalcSession::TodayKey() {
    const std::time_t now = platform_clock::Now();
    std::tm t{};
    localtime_r(&now, &t);
    return (t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday;
}

// ---- Worker scopes -------------------------------------------------------------------------------

namespace {
// What a worker scope hides of its thread's sessions while it lives.
struct SavedSessions {
    int sessions;
    std::uint64_t epoch;
    std::vector<FrameKey> frames;
    std::vector<CalcDependencies*> recordings;
};
thread_local SavedSessions g_saved;
}  // namespace

CCalcSession::WorkerScope::WorkerScope(std::uint64_t epoch, std::vector<DeferredStore>& stores) {
    // The session count is set to 1, so InSession is true in the worker and sessions opened there
    // keep the epoch passed in.
    g_saved.sessions = std::exchange(g_sessions, 1);
    g_saved.epoch = std::exchange(g_epoch, epoch);
    g_saved.frames = std::exchange(g_frames, {});
    g_saved.recordings = std::exchange(g_recordings, {});
    g_deferred = &stores;
    g_orderDependent = false;
}

// Restores from a single thread-local save, so only one WorkerScope can live on a thread at a
// time.
CCalcSession::WorkerScope::~WorkerScope() {
    g_deferred = nullptr;
    g_orderDependent = false;
    g_sessions = g_saved.sessions;
    g_epoch = g_saved.epoch;
    g_frames = std::move(g_saved.frames);
    g_recordings = std::move(g_saved.recordings);
}

bool CCalcSession::WorkerScope::OrderDependent() const { return g_orderDependent; }

bool CCalcSession::InWorker() { return g_deferred != nullptr; }

// Outside a worker it returns false, and the caller has to store the value itself.
bool CCalcSession::DeferStore(int pos, int item, const CString& value) {
    if (!g_deferred) return false;
    g_deferred->push_back({pos, item, value});
    return true;
}

void CCalcSession::NoteOrderDependent() {
    if (g_deferred) g_orderDependent = true;
}

namespace calc_testing {
void SetCachesEnabled(bool enabled) { g_cachesEnabled = enabled; }
bool CachesEnabled() { return g_cachesEnabled; }
void SetParallelMinimum(int cards) { g_parallelMinimum = cards < 1 ? 1 : cards; }
int ParallelMinimum() { return g_parallelMinimum; }
long long CardsComputedInParallel() { return g_parallelCards.load(); }
// The parallel card count is an atomic sum across threads; the expansion count is thread_local and
// covers only the calling thread.
void NoteCardsComputedInParallel(int cards) { g_parallelCards += cards; }
long long ExpansionsBegun() { return g_expansions; }
void NoteExpansionBegun() { ++g_expansions; }
}  // namespace calc_testing
