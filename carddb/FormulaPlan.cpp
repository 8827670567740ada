#include "FormulaPlan.h"

#include <algorithm>
#include <utility>

#include "FormulaText.h"
#include "Mbcs.h"
#include "QueltCalcState.h"
#include "QueltData.h"

namespace {

// Marker bytes: a zero byte, then the slot number in two bytes of 0xA1-0xDF (one-byte
// characters of the code page that mean nothing to the expansion).
constexpr int kDigitBase = 0xA1;
constexpr int kDigits = 63;

std::string Marker(std::size_t slot) {
    std::string m(3, '\0');
    m[1] = static_cast<char>(kDigitBase + static_cast<int>(slot) / kDigits);
    m[2] = static_cast<char>(kDigitBase + static_cast<int>(slot) % kDigits);
    return m;
}

// The slot of the marker at i; false when the bytes there are no marker of a slot below 'slots'.
bool SlotAt(const std::string& text, std::size_t i, std::size_t slots, std::size_t& slot) {
    if (i + 2 >= text.size()) return false;
    const int high = static_cast<unsigned char>(text[i + 1]) - kDigitBase;
    const int low = static_cast<unsigned char>(text[i + 2]) - kDigitBase;
    if (high < 0 || high >= kDigits || low < 0 || low >= kDigits) return false;
    slot = static_cast<std::size_t>(high * kDigits + low);
    return slot < slots;
}

// The expansion source of the compiler: markers for values, formulas as text.
class PlanSource : public IExpansionSource {
public:
    PlanSource(CQueltData& data, std::vector<CFormulaPlan::Step>& steps) : m_data(data), m_steps(steps) {}
    void Watch(const CFormulaExpansion* expansion) { m_expansion = expansion; }

    int ResolveName(std::string_view name) override { return m_data.CalcState().FindName(name); }

    ExpandStatus Aggregate(int kind, int item, std::string& value) override {
        value = Marker(m_steps.size());
        Add(CFormulaPlan::Step::kAggregate, item, kind, false);
        return ExpandStatus::kOk;
    }

    ExpandStatus Reference(std::string_view, int item, std::string& value) override {
        if (item < 0) {
            Add(CFormulaPlan::Step::kNoItem, -1, 0, false);
            return ExpandStatus::kNoItem;
        }
        const CItemProperty& prop = std::as_const(m_data.m_header).GetItemProperty(item);
        const bool linked = prop.m_type == CItemProperty::kTypeLinked;
        if (!linked && !prop.m_calcString.IsEmpty()) {
            // Another formula goes in as text, on every card the same. One holding a zero byte
            // would pass for markers: the plan cannot hold it.
            if (prop.m_calcString.View().find('\0') != std::string_view::npos) {
                holdsZeroByte = true;
                value.clear();
                return ExpandStatus::kOk;
            }
            value = CQueltCalcState::FormulaAsReference(prop.m_calcString.View());
            formula_text::UngroupNumber(value);
            return ExpandStatus::kOk;
        }
        value = Marker(m_steps.size());
        Add(CFormulaPlan::Step::kReference, item, 0, linked);
        return ExpandStatus::kOk;
    }

    void Dropping(std::string_view part) override {
        if (part.find('\0') != std::string_view::npos) valuesDropped = true;
    }

    std::size_t MarkerBytes(const std::string& text) override {
        std::size_t n = 0;
        for (std::size_t i = text.find('\0'); i != std::string::npos; i = text.find('\0', i + 3)) n += 3;
        return n;
    }

    void Add(CFormulaPlan::Step::Kind kind, int item, int aggregate, bool linked) {
        m_steps.push_back({kind, item, aggregate, linked, m_expansion->Progress()});
    }

    bool valuesDropped = false;
    bool holdsZeroByte = false;

private:
    CQueltData& m_data;
    std::vector<CFormulaPlan::Step>& m_steps;
    const CFormulaExpansion* m_expansion = nullptr;
};

// Whether every marker starts a character (no lead byte before it takes its zero byte).
bool MarkersStandAlone(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = formula_text::CharAt(text, i);
        if (n == 2 && text[i + 1] == '\0') return false;
        i += n;
    }
    return true;
}

// Whether the bytes on the two sides of a run of markers could make something of their own once
// the values between them are empty (or a number): "%" and "[" a reference, "SU" and "M(" an
// aggregate's name, "%[" and "]" a name, a lead byte and the byte after it a character. The
// expansion on the card would then take a course the plan did not.
bool MarkersMayJoin(const std::string& text) {
    auto ascii = [](unsigned char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    };
    for (std::size_t i = text.find('\0'); i != std::string::npos;) {
        std::size_t end = i;
        while (end < text.size() && text[end] == '\0') end += 3;
        if (i > 0 && end < text.size()) {
            const auto before = static_cast<unsigned char>(text[i - 1]);
            const auto after = static_cast<unsigned char>(text[end]);
            const bool opens = ascii(before) || before == '%' || before == '[' || before >= 0x80;
            const bool closes = ascii(after) || after == '[' || after == ']' || after == '(' ||
                                after >= 0x80 || (before >= 0x80 && after >= 0x40);
            if (opens && closes) return true;
        }
        i = end < text.size() ? text.find('\0', end) : std::string::npos;
    }
    return false;
}

}  // namespace

CFormulaPlan CFormulaPlan::Compile(CQueltData& data, const std::string& formula) {
    CFormulaPlan plan;
    // A zero byte of the formula itself would pass for a marker.
    if (formula.find('\0') != std::string::npos) return plan;
    PlanSource source(data, plan.m_steps);
    CFormulaExpansion expansion(source);
    source.Watch(&expansion);
    std::string text = formula;
    const ExpandStatus status = expansion.ExpandReferences(text);
    if (source.valuesDropped || source.holdsZeroByte ||
        plan.m_steps.size() > static_cast<std::size_t>(kMaxSlots))
        return plan;
    // Measured without markers, a bound met here is met with any values, at this step or before.
    if (status == ExpandStatus::kBounded) plan.m_steps.push_back({Step::kBounded, -1, 0, false, expansion.Progress()});
    // The markers in the text where the expansion stopped: none was ever dropped, so these are
    // the most that any earlier text held.
    if (!MarkersStandAlone(text) || MarkersMayJoin(text)) return plan;
    plan.m_slotCounts.assign(plan.m_steps.size(), 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\0') {
            std::size_t slot = 0;
            if (!SlotAt(text, i, plan.m_steps.size(), slot)) return plan;
            ++plan.m_slotCounts[slot];
            i += 2;
        }
    }
    if (status == ExpandStatus::kOk) plan.m_text = std::move(text);
    plan.m_end = expansion.Progress();
    plan.m_usable = true;
    return plan;
}

void CFormulaPlan::Fill(const std::vector<std::string>& values, std::string& out) const {
    out.clear();
    std::size_t done = 0;
    for (std::size_t i = m_text.find('\0'); i != std::string::npos; i = m_text.find('\0', done)) {
        out.append(m_text, done, i - done);
        std::size_t slot = 0;
        // Compiling checked every marker; a short table of values fills nothing.
        if (SlotAt(m_text, i, values.size(), slot)) out.append(values[slot]);
        done = std::min(i + 3, m_text.size());
    }
    out.append(m_text, done, std::string::npos);
}
