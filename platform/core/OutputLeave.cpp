#include "OutputLeave.h"

#include <utility>
#include <vector>

#include "Exceptions.h"
#include "HostServices.h"

namespace {

// This thread's user action: how deep its scopes are, the values held (innermost last), and the
// answers given so far.
struct ActionState {
    int depth = 0;
    std::vector<const COutputLeave::Values*> held;
    std::vector<std::pair<CString, bool>> answers;
};

ActionState& State() {
    thread_local ActionState state;
    return state;
}

std::function<void(const CString&)>& Watcher() {
    static std::function<void(const CString&)> watcher;
    return watcher;
}

// The answer of the action to the question about the values: asked when it has none yet.
bool Answer(ActionState& state, const COutputLeave::Values& values) {
    for (const auto& [about, answer] : state.answers)
        if (about == values.about) return answer;
    const bool answer =
        AfxMessageBox(values.question, MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDOK;
    state.answers.emplace_back(values.about, answer);
    return answer;
}

}  // namespace

COutputLeave::Action::Action() { ++State().depth; }

COutputLeave::Action::~Action() {
    ActionState& state = State();
    if (--state.depth == 0) state.answers.clear();
}

COutputLeave::Holding::Holding(Values values) : m_values(std::move(values)) {
    State().held.push_back(&m_values);
}

COutputLeave::Holding::~Holding() { State().held.pop_back(); }

void COutputLeave::Ask(const CString& path) {
    ActionState& state = State();
    if (state.held.empty() || state.held.back()->question.IsEmpty()) return;
    if (!Answer(state, *state.held.back())) throw CUserException();
    if (Watcher()) Watcher()(path);
}

namespace platform_testing {
void SetOutputLeaveWatcher(std::function<void(const CString& path)> watcher) {
    Watcher() = std::move(watcher);
}
}  // namespace platform_testing
