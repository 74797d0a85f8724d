/*
 * Pins down the byte format of CArchive and how it fails. Most tests store values into a memory
 * file, compare the bytes with a literal list and read them back; others load hand-written bytes
 * and check the cause of the exception. Small CObject classes exercise object graphs, in which
 * classes and objects draw their indices from one shared counter that starts at 1. The last test
 * stores through an atomic file on disk and looks at what a failure leaves behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/MemFile.h"
#include "platform/testing/TestEnv.h"

namespace archive_test {

namespace {

using Bytes = std::vector<BYTE>;

// A small bufSize makes the data cross buffer boundaries, which the default of 4096 would hide for
// short input.
Bytes Store(const std::function<void(CArchive&)>& write, int bufSize = 4096) {
    CMemFile file;
    {
        CArchive ar(file, CArchive::store, bufSize);
        write(ar);
        // Closing hands the buffered bytes to the file, and the inner scope ends the archive
        // before the file gives its bytes away.
        ar.Close();
    }
    return file.Detach();
}

// Nothing here checks that read took all the data. Tests that care read one more value, such as
// "ok", to show where the previous read stopped.
void Load(const Bytes& data, const std::function<void(CArchive&)>& read, int bufSize = 4096) {
    CMemFile file(data.data(), data.size());
    CArchive ar(file, CArchive::load, bufSize);
    read(ar);
}

// The archive exception cause of loading the bytes, or -1 when none.
int LoadCause(const Bytes& data, const std::function<void(CArchive&)>& read) {
    // Exceptions of another type are not caught, so they fail the test instead of passing for a
    // cause.
    try {
        Load(data, read);
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return -1;
}

// Lets a case mix byte lists and names, as in Cat({{9}, Text("Quorvista")}).
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// The bare characters, with no length and no terminator; the caller puts the prefix in front.
Bytes Text(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

// A stored node: a name and a link to another node (or itself, or null).
class C_ArchNode : public CObject {
    QV_DECLARE_SERIAL(C_ArchNode)
public:
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            // Loading must take the two fields in this same order, since nothing in the stream
            // names them.
            ar << m_name;
            ar << m_next;
        } else {
            ar >> m_name;
            ar >> m_next;  // a C_ArchNode or null, else badClass
        }
    }
    std::string m_name;
    // Nodes may point at each other in a ring, so deleting through the link would free a node
    // twice; the tests own each node separately.
    C_ArchNode* m_next = nullptr;  // not owned
};

// Has no data of its own, so an object is just its tag. That keeps tens of thousands of them
// small, and it serves as the wrong class where a node is asked for.
class C_ArchOther : public CObject {
    QV_DECLARE_SERIAL(C_ArchOther)
};

// Reads objects stored with any schema and remembers which one.
class C_ArchVersioned : public CObject {
    QV_DECLARE_SERIAL(C_ArchVersioned)
public:
    void Serialize(CArchive& ar) override {
        if (ar.IsLoading()) {
            // Asked twice on purpose: the first call gives the stored schema, the second shows
            // that it is handed out once per object.
            m_loadedSchema = ar.GetObjectSchema();
            m_schemaAfter = ar.GetObjectSchema();
        }
    }
    UINT m_loadedSchema = 0;
    UINT m_schemaAfter = 0;
};

// Owns what it reads, so a failed read shows up as a leak or a double free.
class C_ArchOwner : public CObject {
    QV_DECLARE_SERIAL(C_ArchOwner)
public:
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << m_child.get();
        } else {
            // The pointer goes to m_child only after the read has returned, so a read that throws
            // leaves m_child as it was.
            CObject* child = nullptr;
            ar >> child;
            m_child.reset(child);
        }
    }
    std::unique_ptr<CObject> m_child;
};

}  // namespace

// The last argument is the schema written after a new class tag: 2 for C_ArchNode gives the bytes
// 2, 0, and a stream with 1 there is refused. VERSIONABLE_SCHEMA lets C_ArchVersioned take a
// stored schema other than its own 3.
QV_IMPLEMENT_SERIAL(C_ArchNode, CObject, 2)
QV_IMPLEMENT_SERIAL(C_ArchOther, CObject, 1)
QV_IMPLEMENT_SERIAL(C_ArchVersioned, CObject, VERSIONABLE_SCHEMA | 3)
QV_IMPLEMENT_SERIAL(C_ArchOwner, CObject, 1)

TEST(Archive, NumbersRoundTripLittleEndian) {
    const Bytes data = Store([](CArchive& ar) {
        // The casts and braces choose the overload, and with it the stored width: -3 as a short
        // takes two bytes, -5 as an int takes four.
        ar << true << 'c' << static_cast<signed char>(-2) << BYTE{0xAB} << static_cast<short>(-3)
           << WORD{0x1234};
        ar << -5 << DWORD{0x89ABCDEF} << LONG{-7} << std::int64_t{-9} << std::uint64_t{0x0102030405060708ULL};
        ar << 1.5f << 1.0 << std::numeric_limits<double>::infinity() << -0.0;
    });
    // 64 bytes in the order written, low byte first: the short -3 is FD FF, WORD 0x1234 is 34 12,
    // and 1.5f is 00 00 C0 3F. LONG takes four bytes even on platforms where long has eight.
    const Bytes expected = {1,    'c',  0xFE, 0xAB, 0xFD, 0xFF, 0x34, 0x12, 0xFB, 0xFF, 0xFF, 0xFF, 0xEF,
                            0xCD, 0xAB, 0x89, 0xF9, 0xFF, 0xFF, 0xFF, 0xF7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                            0xFF, 0xFF, 8,    7,    6,    5,    4,    3,    2,    1,    0,    0,    0xC0,
                            0x3F, 0,    0,    0,    0,    0,    0,    0xF0, 0x3F, 0,    0,    0,    0,
                            0,    0,    0xF0, 0x7F, 0,    0,    0,    0,    0,    0,    0,    0x80};
    EXPECT_EQ(data, expected);

    Load(data, [](CArchive& ar) {
        bool b = false;
        char c = 0;
        signed char sc = 0;
        BYTE by = 0;
        short s = 0;
        WORD w = 0;
        int i = 0;
        DWORD d = 0;
        LONG l = 0;
        std::int64_t i64 = 0;
        std::uint64_t u64 = 0;
        float f = 0;
        double d1 = 0, d2 = 0, d3 = 0;
        ar >> b >> c >> sc >> by >> s >> w >> i >> d >> l >> i64 >> u64 >> f >> d1 >> d2 >> d3;
        EXPECT_TRUE(b);
        EXPECT_EQ(c, 'c');
        EXPECT_EQ(sc, -2);
        EXPECT_EQ(by, 0xAB);
        EXPECT_EQ(s, -3);
        EXPECT_EQ(w, 0x1234);
        EXPECT_EQ(i, -5);
        EXPECT_EQ(d, 0x89ABCDEFu);
        EXPECT_EQ(l, -7);
        EXPECT_EQ(i64, -9);
        EXPECT_EQ(u64, 0x0102030405060708ULL);
        EXPECT_EQ(f, 1.5f);
        EXPECT_EQ(d1, 1.0);
        EXPECT_TRUE(std::isinf(d2));
        // Negative zero compares equal to zero, so only the sign bit shows that it survived.
        EXPECT_TRUE(std::signbit(d3));
    });
}

TEST(Archive, StringPrefixForms) {
    struct Case {
        size_t length;
        Bytes prefix;
    };
    // Lengths on both sides of each step. One byte serves up to 254; 0xFF and a WORD serve up to
    // 0xFFFD; beyond that 0xFF, 0xFFFF and a DWORD follow. 0xFFFE cannot use the WORD form,
    // because its bytes FF FE FF are the marker of a wide string.
    const Case cases[] = {
        {0, {0}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {0x12345, {0xFF, 0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        std::string s(c.length, 'q');
        if (!s.empty()) {
            s.back() = '\xE9';  // bytes pass unchanged
        }
        // At 128 bytes the buffer is smaller than all but the empty string, so the text is stored
        // and read in pieces.
        const Bytes data = Store([&](CArchive& ar) { ar << s; }, 128);
        ASSERT_EQ(data.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(Bytes(data.begin(), data.begin() + static_cast<long>(c.prefix.size())), c.prefix)
            << c.length;
        Load(
            data,
            [&](CArchive& ar) {
                std::string back;
                ar >> back;
                EXPECT_EQ(back, s) << c.length;
            },
            128);
    }
    EXPECT_EQ(Store([](CArchive& ar) { ar << "Quorvista"; }), Cat({{9}, Text("Quorvista")}));
}

TEST(Archive, ReadsWideStringsAsCp1252) {
    // "A€" then a character outside the code page, in the wide form.
    const Bytes wide = {0xFF, 0xFE, 0xFF, 3, 'A', 0, 0xAC, 0x20, 0x2D, 0x4E, 2, 'o', 'k'};
    // The length 3 counts 16-bit units. 0x20AC is the euro sign, 0x80 in the code page; 0x4E2D has
    // no place there and becomes a question mark. Reading "ok" next proves that exactly six bytes
    // of text were taken.
    Load(wide, [](CArchive& ar) {
        std::string s, next;
        ar >> s >> next;
        EXPECT_EQ(s, "A\x80?");
        EXPECT_EQ(next, "ok");
    });
    // A 16-bit wide length after the marker.
    Bytes longer = {0xFF, 0xFE, 0xFF, 0xFF, 0x00, 0x01};
    // The fourth 0xFF says that a WORD length follows, here 0x0100, so 256 units of two bytes each
    // are needed.
    for (int i = 0; i < 0x100; ++i) {
        longer.push_back('w');
        longer.push_back(0);
    }
    Load(longer, [](CArchive& ar) {
        std::string s;
        ar >> s;
        EXPECT_EQ(s, std::string(0x100, 'w'));
    });
}

TEST(Archive, Utf8StringsAreNarrowWhenTheCodePageHoldsThemElseWide) {
    struct Case {
        const char* what;
        std::string utf8;
        Bytes stored;
    } cases[] = {
        {"code page", "\xE2\x82\xAC\xC3\xA4", {2, 0x80, 0xE4}},
        {"outside it", "A\xE5\x86\x99", {0xFF, 0xFE, 0xFF, 2, 'A', 0, 0x99, 0x51}},
        {"beyond the basic plane", "\xF0\x9F\x98\x80", {0xFF, 0xFE, 0xFF, 2, 0x3D, 0xD8, 0x00, 0xDE}},
        {"empty", "", {0}},
    };
    // The euro sign and the a with dots fit the code page and take one byte each. One character
    // outside it makes the whole string wide, the letter A included. A character beyond the basic
    // plane becomes a surrogate pair, so its stored length is 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes bytes = Store([&](CArchive& ar) { ar.WriteUtf8String(c.utf8); });
        EXPECT_EQ(bytes, c.stored);
        Load(bytes, [&](CArchive& ar) { EXPECT_EQ(ar.ReadUtf8String(), c.utf8); });
    }
    // A wide string of 255 units or more takes the WORD length after the marker.
    const std::string wide = std::string(300, 'a') + "\xE5\x86\x99";
    const Bytes bytes = Store([&](CArchive& ar) {
        ar.WriteUtf8String(wide);
        ar << "ok";
    });
    ASSERT_GE(bytes.size(), 6u);
    // 300 letters and one wide character make 301 units, 0x012D, stored as 2D 01 after the extra
    // 0xFF.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6), (Bytes{0xFF, 0xFE, 0xFF, 0xFF, 0x2D, 0x01}));
    Load(bytes, [&](CArchive& ar) {
        EXPECT_EQ(ar.ReadUtf8String(), wide);
        std::string next;
        ar >> next;
        EXPECT_EQ(next, "ok");
    });
}

TEST(Archive, TruncatedAndHostileLengthsThrowEndOfFile) {
    const auto readString = [](CArchive& ar) {
        std::string s;
        ar >> s;
    };
    const auto readDword = [](CArchive& ar) {
        DWORD d;
        ar >> d;
    };
    const auto readCount = [](CArchive& ar) { ar.ReadCount(); };
    struct Case {
        const char* name;
        Bytes data;
        std::function<void(CArchive&)> read;
    };
    // The large lengths are well formed but promise far more than follows: FE FF FF 7F is
    // 0x7FFFFFFE with one byte left, and the wide case claims 0x40000000 units. The count case
    // claims 0x10000000 items with three bytes left, so ReadCount has to fail before a caller
    // reserves room for them.
    const Case cases[] = {
        {"short number", {1, 2}, readDword},
        {"empty", {}, readDword},
        {"short string", {5, 'a', 'b'}, readString},
        {"string prefix cut", {0xFF, 0xFF}, readString},
        {"32-bit hostile length", {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0x7F, 'x'}, readString},
        {"64-bit hostile length",
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'x'},
         readString},
        {"wide hostile length",
         {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x40, 'x', 0},
         readString},
        {"hostile count", {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x10, 1, 2, 3}, readCount},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadCause(c.data, c.read), CArchiveException::endOfFile) << c.name;
    }

    // Raw reads return what there is instead.
    Load({1, 2, 3}, [](CArchive& ar) {
        BYTE buf[8];
        // A raw read reports a short result by its return value, so callers must compare it with
        // what they asked for.
        EXPECT_EQ(ar.Read(buf, 8), 3u);
        EXPECT_EQ(ar.Read(buf, 8), 0u);
    });
}

TEST(Archive, DirectionIsEnforced) {
    CMemFile file;
    CArchive out(file, CArchive::store);
    int v = 0;
    try {
        out >> v;
        // Reached only when the read did not throw; it marks the test failed and leaves it.
        FAIL();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::writeOnly);
    }
    // The single byte is just filler, since the write must fail before any data matters.
    EXPECT_EQ(LoadCause({0}, [](CArchive& ar) { ar << 1; }), CArchiveException::readOnly);
}

TEST(Archive, CountsAndTextLines) {
    const Bytes data = Store([](CArchive& ar) {
        ar.WriteCount(3);
        // 0xFFFF is the escape for a longer count, so this value cannot be stored as a plain WORD
        // and takes the escape and a DWORD.
        ar.WriteCount(0xFFFF);
        // WriteString puts out the characters alone, without the length that << writes.
        ar.WriteString("one\r\ntwo\n\nlast");
    });
    // Two bytes for 3, then the escape FF FF and the DWORD FF FF 00 00.
    EXPECT_EQ(Bytes(data.begin(), data.begin() + 8), Bytes({3, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}));
    Bytes withItems = data;
    withItems.resize(data.size() + 0x10000, 'x');  // enough bytes for the large count
    Load(withItems, [](CArchive& ar) {
        EXPECT_EQ(ar.ReadCount(), 3u);
        EXPECT_EQ(ar.ReadCount(), 0xFFFFu);
        std::string line;
        EXPECT_TRUE(ar.ReadString(line));
        EXPECT_EQ(line, "one");
        EXPECT_TRUE(ar.ReadString(line));
        EXPECT_EQ(line, "two");
        EXPECT_TRUE(ar.ReadString(line));
        EXPECT_EQ(line, "");
        EXPECT_TRUE(ar.ReadString(line));
        // The last line has no line end, so it runs into the padding up to the end of the file. It
        // still counts as a line; false comes only when nothing is left.
        EXPECT_EQ(line.substr(0, 5), "lastx");
        EXPECT_FALSE(ar.ReadString(line));
    });
}

TEST(Archive, LargeDataThroughSmallBuffers) {
    std::string big(10000, '\0');
    for (size_t i = 0; i < big.size(); ++i) {
        // The pattern repeats every 256 bytes, not every 128, so a buffer that is lost, repeated
        // or swapped changes the contents.
        big[i] = static_cast<char>(i * 7);
    }
    const Bytes data = Store(
        [&](CArchive& ar) {
            // One byte in front puts the large block out of step with the buffer's boundaries.
            ar << BYTE{1};
            ar.Write(big.data(), 10000);
            ar << big << DWORD{42};
        },
        128);
    // The 3 is the string's prefix: 10000 is over 254, so it takes 0xFF and a WORD.
    ASSERT_EQ(data.size(), 1u + 10000 + 3 + 10000 + 4);
    Load(
        data,
        [&](CArchive& ar) {
            BYTE b;
            ar >> b;
            std::string raw(10000, '\0');
            EXPECT_EQ(ar.Read(raw.data(), 10000), 10000u);
            std::string s;
            DWORD d;
            ar >> s >> d;
            EXPECT_EQ(raw, big);
            EXPECT_EQ(s, big);
            EXPECT_EQ(d, 42u);
        },
        128);
}

TEST(Archive, LoadingFlushPutsTheFileJustAfterWhatWasTaken) {
    const Bytes data = {1, 2, 3, 4, 5, 6};
    CMemFile file(data.data(), data.size());
    CArchive ar(file, CArchive::load);
    WORD w;
    ar >> w;
    // The archive fills its buffer ahead of what is asked for; the flush has to move the file back
    // to just after the two bytes taken, so that other code can read on from there.
    ar.Flush();
    EXPECT_EQ(file.GetPosition(), 2u);
    ar.Close();
    EXPECT_EQ(ar.GetFile(), nullptr);
}

TEST(Archive, StoringArchiveFlushesOnDestruction) {
    CMemFile file;
    {
        CArchive ar(file, CArchive::store);
        // No Close follows: the destructor alone must bring these four bytes to the file.
        ar << DWORD{7};
    }
    EXPECT_EQ(file.GetLength(), 4u);
    {
        CArchive ar(file, CArchive::store);
        ar << DWORD{7};
        // The second archive would append at position 4. The length staying 4 shows that Abort
        // threw its buffered bytes away; otherwise it would be 8.
        ar.Abort();
    }
    EXPECT_EQ(file.GetLength(), 4u);
}

TEST(ArchiveObjects, TagsAndReferences) {
    C_ArchNode a, b;
    a.m_name = "a";
    a.m_next = &b;
    b.m_name = "b";
    b.m_next = &a;
    const Bytes data = Store([&](CArchive& ar) {
        // Storing the first node pulls in the second through its link, which is why the second is
        // written inside the first and later needs only its index.
        ar << &a;
        ar << static_cast<CObject*>(nullptr);
        ar << &b;
    });
    // a: new class (index 1), object index 2; b: class reference 0x8001,
    // index 3; b's link back to a and the later b are object indices.
    const Bytes expected = Cat({{0xFF, 0xFF, 2, 0, 10, 0},
                                Text("C_ArchNode"),
                                {1, 'a'},
                                {0x01, 0x80, 1, 'b', 0x02, 0x00},
                                {0x00, 0x00},
                                {0x03, 0x00}});
    EXPECT_EQ(data, expected);

    Load(data, [](CArchive& ar) {
        C_ArchNode* ra = nullptr;
        // Starts as a value that is not null, so the check below proves that the null tag was
        // written to it.
        CObject* null = reinterpret_cast<CObject*>(1);
        C_ArchNode* rb = nullptr;
        ar >> ra >> null >> rb;
        // Both nodes get an owner before the first assertion, which may leave the function.
        // Neither node frees the other.
        std::unique_ptr<C_ArchNode> own1(ra), own2(rb);
        ASSERT_NE(ra, nullptr);
        EXPECT_EQ(null, nullptr);
        EXPECT_EQ(ra->m_name, "a");
        EXPECT_EQ(rb->m_name, "b");
        // Pointer equality, not equal contents: the ring must come back as the same two objects.
        EXPECT_EQ(ra->m_next, rb);
        EXPECT_EQ(rb->m_next, ra);
    });
}

TEST(ArchiveObjects, BigIndexForms) {
    // Enough objects that indices pass 0x7FFF.
    constexpr int kCount = 0x7FFF;
    // Sized once, so the addresses stay put. The archive tells objects apart by address, and a
    // moved element would look like a new one.
    std::vector<C_ArchOther> many(kCount);
    C_ArchNode late;
    late.m_name = "late";
    const Bytes data = Store([&](CArchive& ar) {
        for (const C_ArchOther& o : many) {
            ar << &o;
        }
        ar << &many.back() << &late << &late;
    });
    // Object indices 2..0x8000; the node's class gets 0x8001, the node 0x8002.
    const size_t tail = data.size() - (6 + 6 + 10 + 5 + 2 + 6);
    // The tail is 35 bytes: a 6-byte reference to the last small object, 6 and 10 for the new
    // class, 5 for the name, 2 for the null link and 6 for the final reference. In the big form FF
    // 7F is an escape, and a DWORD index follows, 0x8000 and 0x8002 here.
    const Bytes big = Cat({{0xFF, 0x7F, 0x00, 0x80, 0x00, 0x00},
                           {0xFF, 0xFF, 2, 0, 10, 0},
                           Text("C_ArchNode"),
                           {4},
                           Text("late"),
                           {0, 0},
                           {0xFF, 0x7F, 0x02, 0x80, 0x00, 0x00}});
    ASSERT_EQ(Bytes(data.begin() + static_cast<long>(tail), data.end()), big);

    // A class stored after index 0x7FFF is referred to in the big form.
    const Bytes classRef = Store([&](CArchive& ar) {
        for (const C_ArchOther& o : many) {
            ar << &o;
        }
        ar.WriteClass(&C_ArchNode::classC_ArchNode);
        ar.WriteClass(&C_ArchNode::classC_ArchNode);
    });
    // After the escape comes 0x80008001: the top bit marks a class, the rest is its index 0x8001.
    EXPECT_EQ(Bytes(classRef.end() - 6, classRef.end()), Bytes({0xFF, 0x7F, 0x01, 0x80, 0x00, 0x80}));

    Load(data, [&](CArchive& ar) {
        std::vector<std::unique_ptr<CObject>> owned;
        for (int i = 0; i < kCount; ++i) {
            CObject* o = nullptr;
            ar >> o;
            owned.emplace_back(o);
        }
        CObject* again = nullptr;
        C_ArchNode *node = nullptr, *node2 = nullptr;
        ar >> again >> node >> node2;
        // The other two pointers name objects that already have an owner, so only the node gets
        // one here.
        std::unique_ptr<C_ArchNode> own(node);
        EXPECT_EQ(again, owned.back().get());
        EXPECT_EQ(node->m_name, "late");
        EXPECT_EQ(node2, node);
    });
    Load(classRef, [&](CArchive& ar) {
        for (int i = 0; i < kCount; ++i) {
            // The objects are read only to move the index counter on; without them the class would
            // get a low index and the later reference would not match.
            std::unique_ptr<CObject> o(ar.ReadObject(nullptr));
        }
        EXPECT_EQ(ar.ReadClass(), &C_ArchNode::classC_ArchNode);
        EXPECT_EQ(ar.ReadClass(), &C_ArchNode::classC_ArchNode);
    });
}

TEST(ArchiveObjects, BadTagsClassesAndSchemas) {
    // The name's length is a WORD whose high byte is fixed at 0, so names must stay under 256
    // characters.
    const auto newClass = [](WORD schema, std::string_view name) {
        return Cat({{0xFF, 0xFF, static_cast<BYTE>(schema), static_cast<BYTE>(schema >> 8),
                     static_cast<BYTE>(name.size()), 0},
                    Text(name)});
    };
    // A null class accepts an object of whatever class the stream names; readNode below asks for a
    // C_ArchNode.
    const auto readAny = [](CArchive& ar) { std::unique_ptr<CObject> o(ar.ReadObject(nullptr)); };
    const auto readNode = [](CArchive& ar) {
        C_ArchNode* n = nullptr;
        ar >> n;
        delete n;
    };
    struct Case {
        const char* name;
        Bytes data;
        std::function<void(CArchive&)> read;
        int cause;
    };
    // Each case starts a fresh archive with nothing registered, so index 5 cannot exist. The wrong
    // schema is 1 against the 2 of C_ArchNode. An index must also be of the right kind: a class
    // used as an object, or an object used as a class, is badIndex, not badClass.
    const Case cases[] = {
        {"unknown class", newClass(1, "C_Nowhere"), readAny, CArchiveException::badClass},
        {"class of the root", newClass(0xFFFF, "CObject"), readAny, CArchiveException::badClass},
        {"name too long", Cat({{0xFF, 0xFF, 1, 0, 64, 0}, Bytes(64, 'x')}), readAny,
         CArchiveException::badClass},
        {"name cut short", Cat({{0xFF, 0xFF, 2, 0, 10, 0}, Text("C_Arch")}), readAny,
         CArchiveException::endOfFile},
        {"not the class asked for", newClass(1, "C_ArchOther"), readNode, CArchiveException::badClass},
        {"other schema", Cat({newClass(1, "C_ArchNode"), {0, 0}}), readAny, CArchiveException::badSchema},
        {"object index never stored", {0x05, 0x00}, readAny, CArchiveException::badIndex},
        {"class index never stored", {0x05, 0x80}, readAny, CArchiveException::badIndex},
        {"class index 0", {0x00, 0x80}, readAny, CArchiveException::badIndex},
        {"big object index never stored",
         {0xFF, 0x7F, 0x00, 0x00, 0x01, 0x00},
         readAny,
         CArchiveException::badIndex},
        // The class at index 1 is read as an object.
        {"object index naming a class", Cat({newClass(1, "C_ArchOther"), {0x01, 0x00}}),
         [](CArchive& ar) {
             // This read registers the class as 1 and the object as 2. The next tag names index 1,
             // which is a class, so the second read throws and the first object is freed on the
             // way out.
             std::unique_ptr<CObject> first(ar.ReadObject(nullptr));
             std::unique_ptr<CObject> second(ar.ReadObject(nullptr));
         },
         CArchiveException::badIndex},
        // The object at index 2 is named as a class.
        {"class index naming an object", Cat({newClass(1, "C_ArchOther"), {0x02, 0x80}}),
         [](CArchive& ar) {
             // Here the second tag is 0x8002: the high bit asks for a class, but index 2 is the
             // object just read.
             std::unique_ptr<CObject> first(ar.ReadObject(nullptr));
             std::unique_ptr<CObject> second(ar.ReadObject(nullptr));
         },
         CArchiveException::badIndex},
        {"object tag where a class must stand",
         {0x00, 0x00},
         [](CArchive& ar) { ar.ReadClass(); },
         CArchiveException::badClass},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadCause(c.data, c.read), c.cause) << c.name;
    }
}

TEST(ArchiveObjects, VersionableClassesReportTheStoredSchema) {
    // Schema 1 is stored although the class is at 3, then a second object follows with only the
    // class reference 0x8001.
    const Bytes data = Cat({{0xFF, 0xFF, 1, 0, 15, 0}, Text("C_ArchVersioned"), {0x01, 0x80}});
    Load(data, [](CArchive& ar) {
        std::unique_ptr<C_ArchVersioned> old(static_cast<C_ArchVersioned*>(ar.ReadObject(nullptr)));
        std::unique_ptr<C_ArchVersioned> next(static_cast<C_ArchVersioned*>(ar.ReadObject(nullptr)));
        EXPECT_EQ(old->m_loadedSchema, 1u);
        // Asking again within the same object gives -1, so Serialize has to keep the first answer.
        EXPECT_EQ(old->m_schemaAfter, static_cast<UINT>(-1));
        EXPECT_EQ(next->m_loadedSchema, 1u);  // same class, same stored schema
    });
    // Stored with the class's own schema, without the versionable bit.
    const Bytes current = Store([](CArchive& ar) {
        C_ArchVersioned v;
        ar << &v;
        // In a storing archive this writes the class alone, without an object. Loading makes the
        // same call in the same place, after which the schema can be asked for.
        ar.SerializeClass(&C_ArchVersioned::classC_ArchVersioned);
    });
    EXPECT_EQ(Bytes(current.begin(), current.begin() + 4), Bytes({0xFF, 0xFF, 3, 0}));
    Load(current, [](CArchive& ar) {
        std::unique_ptr<CObject> v(ar.ReadObject(nullptr));
        ar.SerializeClass(&C_ArchVersioned::classC_ArchVersioned);
        EXPECT_EQ(ar.GetObjectSchema(), 3u);
    });
}

TEST(ArchiveObjects, FailedReadsFreeWhatTheyMade) {
    // An owner whose child is cut short: both are freed (the sanitizer's leak
    // check watches), and the error still comes out.
    C_ArchOwner owner;
    owner.m_child = std::make_unique<C_ArchNode>();
    Bytes data = Store([&](CArchive& ar) { ar << &owner; });
    // The child is stored last and ends with its two-byte null link, so dropping one byte cuts
    // that tag in half while both objects already exist.
    data.resize(data.size() - 1);
    EXPECT_EQ(LoadCause(data,
                        [](CArchive& ar) {
                            CObject* o = ar.ReadObject(nullptr);
                            delete o;
                        }),
              CArchiveException::endOfFile);
}

TEST(ArchiveObjects, HostileNestingStopsBeforeTheStackDoes) {
    // Owner inside owner, far deeper than any document.
    Bytes data = Cat({{0xFF, 0xFF, 1, 0, 11, 0}, Text("C_ArchOwner")});
    // Each pair 01 80 means another object of class 1, and each owner reads its child at once, so
    // every two bytes go one call deeper. The cause must be genericException: endOfFile would mean
    // that the whole chain had been followed down.
    for (int i = 0; i < 100000; ++i) {
        data.push_back(0x01);
        data.push_back(0x80);
    }
    EXPECT_EQ(LoadCause(data,
                        [](CArchive& ar) {
                            CObject* o = ar.ReadObject(nullptr);
                            delete o;
                        }),
              CArchiveException::genericException);
}

TEST_F(TempFolderTest, ArchiveIntoAnAtomicFileLeavesTheOldFileOnFailure) {
    const auto target = Path("doc.bin");
    WriteText(target, "old");
    try {
        CAtomicFile file;
        ASSERT_TRUE(file.Open(target, CFile::modeCreate | CFile::modeWrite));
        CArchive ar(file, CArchive::store);
        ar << std::string(10000, 'n');
        // Moves the data out of the archive's buffer, so the old contents survive even though the
        // file has already been given new bytes.
        ar.Flush();
        // Stands for a failure halfway through saving. The archive is destroyed first, then the
        // file, which was never closed and so must leave the target alone.
        AfxThrowArchiveException(CArchiveException::genericException);
    } catch (const CArchiveException&) {
    }
    EXPECT_EQ(ReadText(target), "old");

    {
        CAtomicFile file;
        ASSERT_TRUE(file.Open(target, CFile::modeCreate | CFile::modeWrite));
        CArchive ar(file, CArchive::store);
        ar << "new";
        // The archive is closed first so that its buffered bytes reach the file; the file's own
        // Close then puts the new contents in place.
        ar.Close();
        file.Close();
    }
    // The string is stored with its length 3 in front. The escape ends before the n, which is not
    // a hex digit.
    EXPECT_EQ(ReadText(target), "\x03new");
}

}  // namespace archive_test
