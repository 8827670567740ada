/*
 * Round-trips values, strings and objects through CArchive over an in-memory CMemFile and checks
 * the exact bytes written, some against a fixture file. Store runs a write callback on a storing
 * archive and returns the file's bytes; loading tests rebuild a CMemFile from those bytes and read
 * them back with a loading archive. The second half feeds malformed or truncated byte sequences
 * and expects CArchiveException instead of a crash, covering object tags, class records, string
 * lengths and counts.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "Archive.h"
#include "Collections.h"
#include "File.h"

// A serializable class with one int, so an object record holds the class record followed by four
// bytes of value.
class CTestA : public CObject {
    DECLARE_SERIAL(CTestA)
public:
    int value = 0;
    // One method serves both directions; IsStoring picks writing or reading the same field in the
    // same order.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) ar << value;
        else ar >> value;
    }
};
IMPLEMENT_SERIAL(CTestA, CObject, 1)

class CTestB : public CObject {
    DECLARE_SERIAL(CTestB)
public:
    CString text;
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) ar << text;
        else ar >> text;
    }
};
IMPLEMENT_SERIAL(CTestB, CObject, 1)

namespace {

using Bytes = std::vector<unsigned char>;

template <class F>
Bytes Store(F write) {
    // The archive is scoped inside the block so Close runs before the bytes are taken; without it,
    // buffered writes might not have reached the file.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    return file.Bytes();
}

Bytes ReadFixture(const char* name) {
    // If the fixture file cannot be opened the stream reads nothing and an empty vector comes
    // back, so a comparison against it fails rather than crashing.
    std::ifstream in(std::string(QUELT_FIXTURES) + "/archive/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(Archive, StringLengthPrefixes) {
    struct Case {
        int length;
        Bytes prefix;
    };
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
    };
    // Each case builds a string of that many 'q' characters, so the stored size is the prefix size
    // plus the length; for example 255 characters with a three-byte prefix give 258 bytes.
    for (const auto& c : cases) {
        const CString s('q', c.length);
        const Bytes bytes = Store([&](CArchive& ar) { ar << s; });
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length);
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix) << c.length;
        CMemFile in(bytes);
        CArchive ar(&in, CArchive::load);
        CString back;
        ar >> back;
        EXPECT_EQ(back, s);
    }
}

TEST(Archive, CountsAndNumbers) {
    EXPECT_EQ(Store([](CArchive& ar) { ar.WriteCount(0xFFFE); }), (Bytes{0xFE, 0xFF}));
    EXPECT_EQ(Store([](CArchive& ar) { ar.WriteCount(0xFFFF); }),
              (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}));
    EXPECT_EQ(Store([](CArchive& ar) { ar << static_cast<WORD>(700) << -2 << 1.0; }),
              (Bytes{0xBC, 0x02, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
}

TEST(Archive, ObjectsMatchHandWorkedFixture) {
    CTestA a1, a2;
    a1.value = 7;
    a2.value = 8;
    CTestB b;
    b.text = "hi";
    const Bytes bytes = Store([&](CArchive& ar) { ar << &a1 << &a2 << &b; });
    EXPECT_EQ(bytes, ReadFixture("three_objects.bin"));

    CMemFile in(bytes);
    CArchive ar(&in, CArchive::load);
    // ReadObject returns a newly created object that the caller owns, so each result goes straight
    // into a unique_ptr.
    std::unique_ptr<CTestA> r1(static_cast<CTestA*>(ar.ReadObject(RUNTIME_CLASS(CTestA))));
    std::unique_ptr<CTestA> r2(static_cast<CTestA*>(ar.ReadObject(RUNTIME_CLASS(CTestA))));
    CTestB* rb = nullptr;
    // Extracting into a typed pointer reads the third object; ownership is taken on the next line.
    ar >> rb;
    std::unique_ptr<CTestB> owner(rb);
    EXPECT_EQ(r1->value, 7);
    EXPECT_EQ(r2->value, 8);
    EXPECT_EQ(rb->text, "hi");
}

TEST(Archive, ObjectWrittenTwiceIsWrittenWholeAndReadsBack) {
    // The reader refuses references to objects, so a second write of one object repeats it.
    CTestA a;
    a.value = 7;
    const Bytes once = Store([&](CArchive& ar) { ar << &a; });
    const Bytes twice = Store([&](CArchive& ar) { ar << &a << &a; });
    // The second write repeats the object whole rather than referring back to the first, yet the
    // two copies still read back as two equal objects.
    EXPECT_EQ(twice, Concat({once, {0x01, 0x80, 0x07, 0x00, 0x00, 0x00}}));  // class 1, value
    CMemFile in(twice);
    CArchive ar(&in, CArchive::load);
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<CTestA> r(static_cast<CTestA*>(ar.ReadObject(RUNTIME_CLASS(CTestA))));
        EXPECT_EQ(r->value, 7);
    }
}

// Reads up to the given number of objects, deleting each one at once, and passes only if some read
// throws CArchiveException; a read that succeeds every time fails the expectation.
void ExpectRefused(const Bytes& bytes, int objects = 1) {
    CMemFile in(bytes);
    CArchive ar(&in, CArchive::load);
    EXPECT_THROW(
        {
            for (int i = 0; i < objects; ++i)
                std::unique_ptr<CObject>(ar.ReadObject(RUNTIME_CLASS(CTestA)));
        },
        CArchiveException);
}

TEST(Archive, ReaderRefusesTamperedInput) {
    const Bytes newA = {0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00, 'C', 'T', 'e', 's', 't', 'A'};
    const Bytes seven = {0x07, 0, 0, 0};
    ExpectRefused({0x00, 0x00});                                    // null tag
    ExpectRefused(Concat({newA, seven, {0x02, 0x00}}), 2);          // back-reference to object 2
    ExpectRefused(Concat({newA, seven, {0x02, 0x80}}), 2);          // class tag naming an object
    ExpectRefused(Concat({newA, seven, {0x09, 0x80}}), 2);          // class index never given
    ExpectRefused({0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00, 'C', 'T', 'e', 's', 't', 'B', 'x', 0});
    ExpectRefused({0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00, 'C', 'E', 'v', 'i', 'l', '!', 0, 0});
    ExpectRefused({0xFF, 0xFF, 0x02, 0x00, 0x06, 0x00, 'C', 'T', 'e', 's', 't', 'A', 7, 0, 0, 0});
    ExpectRefused({0xFF, 0xFF, 0x01, 0x00, 0x50, 0x00});            // class name too long
    ExpectRefused({0xFF, 0x7F, 0x05, 0x00, 0x00, 0x00});            // big tag, object reference
    // Every truncation of a valid archive is refused, never a crash.
    const Bytes full = ReadFixture("three_objects.bin");
    // Every prefix shorter than 22 bytes is tried with two reads, so a prefix that holds a whole
    // first object must still fail on the second.
    for (std::size_t n = 0; n < 22; ++n) ExpectRefused(Bytes(full.begin(), full.begin() + n), 2);
}

TEST(Archive, StringsAndCountsAreBoundedByBytesLeft) {
    auto readString = [](const Bytes& b) {
        CMemFile in(b);
        CArchive ar(&in, CArchive::load);
        CString s;
        ar >> s;
    };
    // The length says five characters but only two bytes follow.
    EXPECT_THROW(readString({0x05, 'a', 'b'}), CArchiveException);
    EXPECT_THROW(readString({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), CArchiveException);
    EXPECT_THROW(readString({0xFF, 0xFE, 0xFF, 0x01, 'a', 0}), CArchiveException);  // Unicode
    CMemFile in(Bytes{0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00});
    CArchive ar(&in, CArchive::load);
    EXPECT_THROW(ar.ReadCount(), CArchiveException);
}

TEST(Archive, ObjectListsReadOnlyTheExpectedClassAndLeaveNothingBehind) {
    CObArray out;
    CTestA a;
    a.value = 1;
    CTestB b;
    out.Add(&a);
    out.Add(&b);
    const Bytes bytes = Store([&](CArchive& ar) { out.Serialize(ar); });
    CMemFile in(bytes);
    CArchive ar(&in, CArchive::load);
    CObArray back;
    // The second element is a CTestB, so reading with CTestA as the expected class throws, and the
    // array must stay empty afterwards rather than keep the element already read.
    EXPECT_THROW(back.SerializeElements(ar, RUNTIME_CLASS(CTestA)), CArchiveException);
    EXPECT_EQ(back.GetSize(), 0);

    CMemFile in2(bytes);
    CArchive ar2(&in2, CArchive::load);
    CObArray any;
    // With CObject as the expected class both elements are accepted; the read objects belong to
    // the caller and are deleted below, while the stored ones live on the stack.
    any.SerializeElements(ar2, RUNTIME_CLASS(CObject));
    ASSERT_EQ(any.GetSize(), 2);
    EXPECT_EQ(static_cast<CTestA*>(any[0])->value, 1);
    for (CObject* p : any) delete p;
}

TEST(Archive, StringArrayRoundTrip) {
    CStringArray arr;
    arr.Add("one");
    arr.Add(CString('x', 300));
    const Bytes bytes = Store([&](CArchive& ar) { arr.Serialize(ar); });
    // The element count comes first, then the first string with its own length prefix.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6), (Bytes{0x02, 0x00, 0x03, 'o', 'n', 'e'}));
    CMemFile in(bytes);
    CArchive ar(&in, CArchive::load);
    CStringArray back;
    back.Serialize(ar);
    ASSERT_EQ(back.GetSize(), 2);
    EXPECT_EQ(back[1].GetLength(), 300);
}

}  // namespace
