// The archive's primitives: numbers, texts with their length prefixes, counts, classes and
// objects tagged with their class, read against an expected class from a table, and the records
// of the settings file read in place.
//
// Input: the number of steps (a byte, at most 16), a byte per step choosing what it reads, then
// the archive. Promises: every step reads or throws an archive exception, nothing else; what was
// read, written with the same steps, reads back and writes again to the same bytes.
#include <memory>

#include "Archive.h"
#include "File.h"
#include "FormSet.h"
#include "FuzzSupport.h"
#include "ItemProperty.h"
#include "PrintItemProp.h"
#include "PrintLabel.h"
#include "PrintProp.h"
#include "QueltProperty.h"
#include "QueltSelect.h"
#include "QueltSelectSet.h"
#include "QueltSort.h"
#include "QueltSortArray.h"
#include "QueltSortSet.h"

namespace {

// The expected classes; CObject takes any class the archive knows.
const CRuntimeClass* const kClasses[] = {
    RUNTIME_CLASS(CObject),       RUNTIME_CLASS(CQueltSelect),  RUNTIME_CLASS(CQueltSelectSet),
    RUNTIME_CLASS(CQueltSort),    RUNTIME_CLASS(CQueltSortArray), RUNTIME_CLASS(CQueltSortSet),
    RUNTIME_CLASS(CItemProperty), RUNTIME_CLASS(CPrintLabel),   RUNTIME_CLASS(CPrintProp),
    RUNTIME_CLASS(CPrintItemProp), RUNTIME_CLASS(CQueltProperty), RUNTIME_CLASS(CFormSet),
};
constexpr unsigned kClassCount = sizeof kClasses / sizeof kClasses[0];

enum Step : unsigned {
    kByte, kWord, kLong, kDword, kFloat, kDouble, kLongLong, kULongLong, kText, kCount,
    kObject,  // a tagged object of the step's class
    kClass,   // a class tag of the step's class
    kRecord,  // a record of the step's class (not CObject) read in place, without a tag
    kStepKinds
};

// What a step read, kept to be written again.
struct Value {
    unsigned step = 0;
    ULONGLONG number = 0;
    double real = 0;
    CString text;
    const CRuntimeClass* cls = nullptr;
    std::unique_ptr<CObject> object;
};

const CRuntimeClass* ClassOf(unsigned op) {
    const unsigned kind = op % 16;
    const unsigned k = op / 16;
    return kind == kRecord ? kClasses[1 + k % (kClassCount - 1)] : kClasses[k % kClassCount];
}

std::vector<Value> ReadSteps(const std::vector<unsigned>& steps, const std::string_view bytes, bool& whole) {
    std::vector<Value> values;
    CMemFile file(std::vector<unsigned char>(bytes.begin(), bytes.end()));
    CArchive ar(&file, CArchive::load);
    whole = false;
    try {
        for (const unsigned op : steps) {
            Value v;
            v.step = op;
            switch (op % 16 % kStepKinds) {
            case kByte: { BYTE b; ar >> b; v.number = b; break; }
            case kWord: { WORD w; ar >> w; v.number = w; break; }
            case kLong: { LONG l; ar >> l; v.number = static_cast<ULONGLONG>(l); break; }
            case kDword: { DWORD d; ar >> d; v.number = d; break; }
            case kFloat: { float f; ar >> f; v.real = f; break; }
            case kDouble: { double d; ar >> d; v.real = d; break; }
            case kLongLong: { LONGLONG l; ar >> l; v.number = static_cast<ULONGLONG>(l); break; }
            case kULongLong: { ar >> v.number; break; }
            case kText: { ar >> v.text; break; }
            case kCount: { v.number = ar.ReadCount(); break; }
            case kObject: {
                v.object.reset(ar.ReadObject(ClassOf(op)));
                FUZZ_CHECK(v.object && v.object->IsKindOf(ClassOf(op)), "an object of another class");
                break;
            }
            case kClass: {
                UINT schema = 0;
                v.cls = ar.ReadClass(ClassOf(op), &schema);
                FUZZ_CHECK(v.cls && v.cls->IsDerivedFrom(ClassOf(op)), "a class of another kind");
                break;
            }
            case kRecord: {
                v.object.reset(ClassOf(op)->CreateObject());
                v.object->Serialize(ar);
                break;
            }
            }
            values.push_back(std::move(v));
        }
        whole = true;
    } catch (CArchiveException& e) {
        // Refused: the steps read so far are still written below.
    }
    ar.Abort();
    return values;
}

std::string WriteSteps(const std::vector<Value>& values) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        for (const Value& v : values) {
            switch (v.step % 16 % kStepKinds) {
            case kByte: ar << static_cast<BYTE>(v.number); break;
            case kWord: ar << static_cast<WORD>(v.number); break;
            case kLong: ar << static_cast<LONG>(v.number); break;
            case kDword: ar << static_cast<DWORD>(v.number); break;
            case kFloat: ar << static_cast<float>(v.real); break;
            case kDouble: ar << v.real; break;
            case kLongLong: ar << static_cast<LONGLONG>(v.number); break;
            case kULongLong: ar << v.number; break;
            case kText: ar << v.text; break;
            case kCount: ar.WriteCount(static_cast<DWORD>(v.number)); break;
            case kObject: ar.WriteObject(v.object.get()); break;
            case kClass: ar.WriteClass(v.cls); break;
            case kRecord: v.object->Serialize(ar); break;
            }
        }
        ar.Close();
    }
    const std::vector<unsigned char>& bytes = file.Bytes();
    return std::string(bytes.begin(), bytes.end());
}

void FuzzArchive(const std::uint8_t* bytes, std::size_t size) {
    quelt_fuzz::Input in(bytes, size);
    std::vector<unsigned> steps(in.Pick(17));
    for (unsigned& s : steps) s = in.Byte();
    bool whole = false;
    std::vector<Value> values = ReadSteps(steps, in.Rest(), whole);
    // The steps that read something write it back, and the same steps read it again.
    steps.resize(values.size());
    const std::string first = WriteSteps(values);
    bool again = false;
    const std::vector<Value> reread = ReadSteps(steps, first, again);
    // A count is bounded by the bytes left when it is read: written back, fewer may follow it.
    if (!again && reread.size() < steps.size() && steps[reread.size()] % 16 % kStepKinds == kCount) return;
    FUZZ_CHECK(again && reread.size() == values.size(),
               "what was read does not read back after " + std::to_string(reread.size()) + " of " +
                   std::to_string(values.size()) + " steps: " + quelt_fuzz::Hex(first));
    const std::string second = WriteSteps(reread);
    FUZZ_CHECK(first == second, "written again differs:\n" + quelt_fuzz::Hex(first) + "\n" + quelt_fuzz::Hex(second));
}

// Every primitive, two objects of one class (the second by a class reference) and a class tag,
// as our writer stores them.
void MakeArchiveSeeds(std::vector<std::string>& seeds) {
    std::vector<Value> values;
    auto add = [&values](unsigned step) -> Value& {
        values.emplace_back();
        values.back().step = step;
        return values.back();
    };
    add(kByte).number = 0xA5;
    add(kWord).number = 0xFFFF;
    add(kLong).number = static_cast<ULONGLONG>(-2);
    add(kDword).number = 0x80000000u;
    add(kFloat).real = 1.5;
    add(kDouble).real = -0.1;
    add(kLongLong).number = 1ULL << 40;
    add(kULongLong).number = ~0ULL;
    add(kText).text = CString("\x8a\xbf\x8e\x9a text");
    add(kText).text = CString(std::string(300, 'x'));
    add(kCount).number = 3;
    auto sort = std::make_unique<CQueltSort>(2, 1);
    add(kObject | 3 << 4).object = std::move(sort);
    add(kObject | 0 << 4).object = std::make_unique<CQueltSort>(5, 3);
    add(kClass | 6 << 4).cls = RUNTIME_CLASS(CItemProperty);
    auto select = std::make_unique<CQueltSelect>();
    select->SelectString = "abc";
    add(kRecord | 1 << 4).object = std::move(select);
    std::string s(1, static_cast<char>(values.size()));
    for (const Value& v : values) s += static_cast<char>(v.step);
    seeds.push_back(s + WriteSteps(values));
}

}  // namespace

QUELT_FUZZ_TARGET(archive, FuzzArchive, MakeArchiveSeeds);
