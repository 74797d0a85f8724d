// Native files whose layers hold vector objects: every kind saved, read and
// saved again to the same bytes; objects of an older file version; cut and
// damaged object parts give result codes and leave no object behind.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document/LayeredImage.h"
#include "document/layers/LayerProps.h"
#include "formats/NativeFormat.h"
#include "formats/tests/FormatTestUtil.h"
#include "image/BlendTables.h"
#include "objects/CompoundPath.h"
#include "objects/ObjectAppearanceHost.h"
#include "objects/ObjectArray.h"
#include "objects/ObjectKind.h"
#include "objects/ShapeObject.h"
#include "objects/TextObject.h"
#include "objects/tests/ObjectStreamTestUtil.h"
#include "paint/BrushDefinition.h"
#include "paint/GradientModel.h"
#include "platform/AtomicFile.h"
#include "platform/LittleEndian.h"
#include "platform/MemFile.h"
#include "platform/testing/GuiApp.h"

namespace native_objects_test {

namespace {

// A layer's object list that owns what it holds, as a layer does.
struct OwnedObjects : C_ObjectArray {
    OwnedObjects() = default;
    OwnedObjects(const OwnedObjects&) = delete;
    OwnedObjects& operator=(const OwnedObjects&) = delete;
    ~OwnedObjects() { DeleteAll(); }
};

struct Layer {
    C_Image image;
    C_LayerProps props;
    OwnedObjects objects;
};

class NativeObjectsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitFormatTests();
        BuildLookupTables();
        TestGuiApp();  // text layout uses the screen's context
    }
    void SetUp() override {
        SetObjectAppearanceHost(&host);
        dir = env.Root() / "native-objects";
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { SetObjectAppearanceHost(nullptr); }

    // One file of the layers (objects included) over a fixed composite.
    int Write(const std::filesystem::path& p, std::vector<Layer*> layers) {
        C_KZRFormat format;
        C_Image composite;
        MakeRgbImage(composite, 24, 16);
        C_LayeredImage doc;
        format.SetOwner(&doc);
        format.SetCompositeImage(&composite);
        format.SetLayerCount(static_cast<DWORD>(layers.size()));
        CAtomicFile file;
        int result = format.OpenForWrite(file, p);
        if (result == FMT_OK)
            result = format.BeginLayeredWrite(file);
        for (Layer* l : layers) {
            if (result != FMT_OK)
                break;
            format.SetFrameAttributes(0, 0, 0, 0, 0);
            result = format.WriteLayer(0, l->image, l->props, &l->objects);
        }
        if (result == FMT_OK)
            result = format.WriteDocumentExtension(doc);
        format.CloseFile(file);
        return result;
    }

    // Reads the layers back (objects into each layer's list unless
    // dropObjects); the result of the first failing step.
    int Read(const std::filesystem::path& p, std::vector<std::unique_ptr<Layer>>& out,
             bool dropObjects = false) {
        C_KZRFormat format;
        CFile file;
        if (format.OpenForRead(file, p) != FMT_OK)
            return FMT_OPEN_ERROR;
        int result = format.BeginLayeredRead(&file);
        for (DWORD i = 0; result == FMT_OK && i < format.GetLayerCount(); ++i) {
            auto l = std::make_unique<Layer>();
            result = format.ReadLayerWithProps(0, l->image, l->props, dropObjects ? nullptr : &l->objects);
            out.push_back(std::move(l));
        }
        format.CloseFile(file);
        return result;
    }

    StreamTestHost host;
    TestEnv env;
    std::filesystem::path dir;
};

void MakeLayer(Layer& layer, const char* name) {
    MakeRgbImage(layer.image, 64, 48);
    ASSERT_TRUE(layer.props.m_alpha.CreateGrey(64, 48));
    layer.props.m_alpha.FillBits(255);
    layer.props.m_name = name;
}

std::unique_ptr<C_ShapeObject> Ellipse(RECT r) {
    C_CompoundPath path;
    EXPECT_TRUE(path.MakeEllipse(r.left, r.top, r.right, r.bottom));
    auto shape = std::make_unique<C_ShapeObject>();
    EXPECT_TRUE(shape->SetOutline(&path, TRUE));
    StreamPaletteBrush(*shape);
    return shape;
}

// A group of a rectangle and an ellipse, the ellipse active.
std::unique_ptr<C_VectorObject> Group() {
    std::vector<std::unique_ptr<C_VectorObject>> children;
    children.push_back(StreamRectangle({2, 2, 30, 20}));
    children.push_back(Ellipse({20, 10, 60, 40}));
    return StreamGroup(std::move(children));
}

void Add(C_ObjectArray& objects, std::unique_ptr<C_VectorObject> object) {
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(objects.Add(object.get()));
    object.release();
}

// Whether both images are alike within a mean byte difference (0: equal).
bool SameImage(const C_Image& a, const C_Image& b, double meanTolerance = 0) {
    if (!a.IsValid() || !b.IsValid())
        return a.IsValid() == b.IsValid();
    int aw = 0, ah = 0, bw = 0, bh = 0;
    a.GetSize(aw, ah);
    b.GetSize(bw, bh);
    if (aw != bw || ah != bh || a.Is24Bit() != b.Is24Bit())
        return false;
    const int bytes = aw * (a.Is24Bit() ? 3 : 1);
    double total = 0;
    for (int y = 0; y < ah; ++y) {
        const BYTE* p = a.GetPixelAddress(0, y);
        const BYTE* q = b.GetPixelAddress(0, y);
        for (int i = 0; i < bytes; ++i)
            total += std::abs(p[i] - q[i]);
    }
    return total <= meanTolerance * bytes * ah;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The object read matches the one written: kind, name, bounds, children
// and, for leaves, the rendered pictures.
void ExpectSameObject(C_VectorObject& written, C_VectorObject& read) {
    ASSERT_EQ(written.GetType(), read.GetType());
    EXPECT_STREQ(written.GetName(), read.GetName());
    EXPECT_TRUE(SameRect(written.GetBounds(), read.GetBounds()));
    ASSERT_EQ(written.GetCount(), read.GetCount());
    EXPECT_EQ(written.GetActiveChild(), read.GetActiveChild());
    for (int i = 0; i < written.GetCount(); ++i) {
        SCOPED_TRACE("child " + std::to_string(i));
        EXPECT_EQ(read.GetChild(i)->GetParent(), &read);
        ExpectSameObject(*written.GetChild(i), *read.GetChild(i));
    }
    if (written.GetCount() == 0) {
        // A picture comes back through JPEG: alike, not equal.
        const double tolerance = written.GetType() == kObjectKindImage ? 3 : 0;
        auto& a = static_cast<C_OutlineObject&>(written);
        auto& b = static_cast<C_OutlineObject&>(read);
        EXPECT_TRUE(SameImage(*a.GetImage(), *b.GetImage(), tolerance));
        EXPECT_TRUE(SameImage(*a.GetMaskImage(), *b.GetMaskImage(), tolerance));
    }
}

// The offset of the first layer's object count: the first byte after the
// stored-image block (which holds the extension's offset) where the file
// with objects differs from the same file without them.
std::size_t FirstDifference(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
    const auto from = static_cast<std::ptrdiff_t>(C_KZRFormat::kBlockPosition + C_KZRFormat::kBlockSize);
    if (a.size() < static_cast<std::size_t>(from) || b.size() < static_cast<std::size_t>(from))
        return 0;
    const auto [at, unused] = std::mismatch(a.begin() + from, a.end(), b.begin() + from, b.end());
    return static_cast<std::size_t>(at - a.begin());
}

// Rewrites the newest form of group and shape records into an older
// version's: no hover values, no HTML record, and below version 4 no
// buttonize record. The records' parts are measured with their own readers.
class OlderRecords {
public:
    OlderRecords(const std::vector<BYTE>& newest, int version)
        : m_in(newest), m_file(newest.data(), newest.size()), m_version(version) {}

    std::vector<BYTE> Convert() {
        Object();
        EXPECT_EQ(m_file.GetPosition(), m_in.size());
        return m_out;
    }

private:
    void Object() {
        const std::int32_t tag = Peek();
        Keep(4);
        if (tag == kObjectKindGroup) {
            const std::int32_t count = Peek();
            Keep(8);
            for (std::int32_t i = 0; i < count; ++i)
                Object();
            return;
        }
        ASSERT_EQ(tag, kObjectKindShape);
        // Common properties: hover opacity and hover blend mode go.
        Keep(4 + static_cast<std::size_t>(Peek()) + 8);
        Drop(4);
        Keep(4);
        Drop(4);
        Keep(8 + 24);
        // Outline settings, then the hover part.
        Keep(8 + 52 + 20 + 16);
        Keep(Measure([](CFile& f) { return C_GradientModel().Read(f) != 0; }));
        Keep(Measure([](CFile& f) { return C_BrushDefinition().Read(f); }));
        Images(true);
        Drop(8 + 52 + 4);
        Drop(Measure([](CFile& f) { return C_GradientModel().Read(f) != 0; }));
        Images(false);
        // Interior settings, then the hover part.
        Keep(8 + 52 + 12);
        Keep(Measure([](CFile& f) { return C_GradientModel().Read(f) != 0; }));
        Images(true);
        Drop(8 + 52 + 4 + 4);
        Drop(Measure([](CFile& f) { return C_GradientModel().Read(f) != 0; }));
        Images(false);
        // Shadow and adjustments, each without its hover values.
        if (Peek() != 0) {
            Keep(4 + 20);
            Drop(8);
        } else {
            Keep(4);
        }
        if (Peek() != 0) {
            Keep(4 + 12);
            const bool hoverUse = Peek() != 0;
            Drop(4 + (hoverUse ? 12 : 0));
        } else {
            Keep(4);
        }
        // The buttonize record (version 4 keeps it without hover values), then HTML.
        const std::size_t button = 15 * 4;
        if (m_version >= 4)
            Keep(button);
        else
            Drop(button);
        const std::size_t stops = Measure([](CFile& f) { return C_GradientModel().Read(f) != 0; });
        if (m_version >= 4)
            Keep(stops);
        else
            Drop(stops);
        Drop(11 * 4);
        Drop(Measure([](CFile& f) { return C_GradientModel().Read(f) != 0; }));
        for (int i = 0; i < 4; ++i)
            Drop(4 + static_cast<std::size_t>(Peek()));
        Drop(4);
        // Paint mode to the paths: up to the next record, which the paths' own reader finds.
        Keep(Measure([](CFile& f) {
            BYTE fixed[4 + 8 + 8 + 16 + 32 + 4];
            if (f.Read(fixed, sizeof fixed) != sizeof fixed)
                return false;
            C_CompoundPath outline, contour;
            return LoadU32LE(fixed + sizeof fixed - 4) == 0 || (outline.Read(f) && contour.Read(f));
        }));
    }

    void Images(bool keep) {
        for (int i = 0; i < 3; ++i) {
            const std::size_t size = Measure([](CFile& f) { return C_Image().ReadStream(f); });
            if (keep)
                Keep(size);
            else
                Drop(size);
        }
    }

    std::int32_t Peek() {
        const std::size_t at = static_cast<std::size_t>(m_file.GetPosition());
        EXPECT_LE(at + 4, m_in.size());
        return at + 4 <= m_in.size() ? static_cast<std::int32_t>(LoadU32LE(&m_in[at])) : 0;
    }
    // The bytes a reader takes from here; the position stays.
    template <typename Reader>
    std::size_t Measure(Reader read) {
        const ULONGLONG at = m_file.GetPosition();
        EXPECT_TRUE(read(m_file));
        const ULONGLONG end = m_file.GetPosition();
        m_file.Seek(static_cast<LONGLONG>(at), CFile::begin);
        return static_cast<std::size_t>(end - at);
    }
    void Keep(std::size_t count) {
        const auto at = static_cast<std::ptrdiff_t>(m_file.GetPosition());
        ASSERT_LE(static_cast<std::size_t>(at) + count, m_in.size());
        m_out.insert(m_out.end(), m_in.begin() + at, m_in.begin() + at + static_cast<std::ptrdiff_t>(count));
        m_file.Seek(static_cast<LONGLONG>(count), CFile::current);
    }
    void Drop(std::size_t count) { m_file.Seek(static_cast<LONGLONG>(count), CFile::current); }

    const std::vector<BYTE>& m_in;
    CMemFile m_file;
    int m_version;
    std::vector<BYTE> m_out;
};

}  // namespace

TEST_F(NativeObjectsTest, CutOrDamagedObjectsGiveACodeAndLeaveNoObject) {
    Layer plain, withObjects, after;
    MakeLayer(plain, "Objects");
    MakeLayer(withObjects, "Objects");
    MakeLayer(after, "After");
    Add(withObjects.objects, Group());
    Add(withObjects.objects, StreamText("Cut", 12));
    const auto good = dir / "good.kzr";
    ASSERT_EQ(Write(good, {&withObjects, &after}), FMT_OK);
    ASSERT_EQ(Write(dir / "plain.kzr", {&plain, &after}), FMT_OK);
    const std::vector<BYTE> bytes = ReadAll(good);
    const std::vector<BYTE> plainBytes = ReadAll(dir / "plain.kzr");
    const std::size_t countAt = FirstDifference(bytes, plainBytes);
    ASSERT_LT(countAt + 4, plainBytes.size());
    // The objects end where the rest of the plain file (the next layer and
    // the extension) begins.
    const std::size_t objectsEnd = bytes.size() - (plainBytes.size() - countAt - 4);
    ASSERT_EQ(LoadU32LE(&bytes[countAt]), 2u);

    // A reader that keeps no objects still steps over them to the next layer.
    std::vector<std::unique_ptr<Layer>> dropped;
    ASSERT_EQ(Read(good, dropped, true), FMT_OK);
    ASSERT_EQ(dropped.size(), 2u);
    EXPECT_EQ(dropped[1]->props.m_name, "After");

    auto readsTo = [&](const std::vector<BYTE>& file) {
        WriteAll(dir / "bad.kzr", file);
        std::vector<std::unique_ptr<Layer>> out;
        const int result = Read(dir / "bad.kzr", out);
        EXPECT_FALSE(out.empty());
        if (!out.empty()) {
            EXPECT_EQ(out[0]->objects.GetCount(), 0);
        }
        return result;
    };
    // Counts the bytes left cannot hold are refused before anything is read;
    // one more object than the file holds runs into the next layer's bytes.
    struct CountCase {
        DWORD count;
        int result;
    };
    const CountCase counts[] = {{0xFFFFFFFFu, FMT_UNSUPPORTED}, {0x7FFFFFFFu, FMT_UNSUPPORTED}};
    for (const CountCase& c : counts) {
        std::vector<BYTE> damaged = bytes;
        StoreU32LE(&damaged[countAt], c.count);
        EXPECT_EQ(readsTo(damaged), c.result) << c.count;
    }
    std::vector<BYTE> oneMore = bytes;
    StoreU32LE(&oneMore[countAt], 3);
    EXPECT_NE(readsTo(oneMore), FMT_OK);

    // Cut anywhere in the objects: a code, never a crash, no object kept.
    for (std::size_t cut = countAt; cut < objectsEnd; cut += 1 + (cut - countAt) / 16) {
        const std::vector<BYTE> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        const int result = readsTo(part);
        EXPECT_NE(result, FMT_OK) << cut;
        if (HasFailure())
            break;
    }
}

// Files of versions 3 and 4 (written as the newest, then given the older
// version and the older object records): a shape and a group read with the
// rules of their version.
TEST_F(NativeObjectsTest, OlderVersionFilesReadTheirObjects) {
    Layer plain;
    MakeLayer(plain, "Old");
    ASSERT_EQ(Write(dir / "plain.kzr", {&plain}), FMT_OK);
    const std::vector<BYTE> plainBytes = ReadAll(dir / "plain.kzr");

    auto shape = Ellipse({6, 4, 44, 30});
    shape->SetName("Old ellipse");
    shape->SetOpacity(200, FALSE);
    shape->SetOpacity(90, TRUE);
    shape->SetBlendValue(3, FALSE);
    shape->SetBlendValue(5, TRUE);
    shape->GetShadow()->use = TRUE;
    shape->GetShadow()->color = RGB(0, 120, 0);
    shape->GetAdjustments()->use = TRUE;
    shape->GetAdjustments()->brightness = 30;
    shape->GetAdjustments()->hoverUse = TRUE;
    shape->UpdateAdjustmentTables();
    ASSERT_TRUE(shape->Render());
    auto group = Group();
    CMemFile shapeFile, groupFile;
    ASSERT_EQ(shape->Write(&shapeFile), FMT_OK);
    ASSERT_EQ(group->Write(&groupFile), FMT_OK);
    const std::vector<BYTE> records[] = {shapeFile.Detach(), groupFile.Detach()};

    for (const int version : {3, 4}) {
        SCOPED_TRACE("version " + std::to_string(version));
        // Version 3 and 4 layer records hold one adjustment set (the other
        // two take 60 bytes each here) and the file no extension (16 bytes).
        std::vector<BYTE> older = plainBytes;
        StoreU32LE(&older[25], static_cast<DWORD>(version));
        older.resize(older.size() - 16 - 4 - 60 - 60);
        older.resize(older.size() + 4);
        StoreU32LE(&older[older.size() - 4], 2);
        for (const std::vector<BYTE>& record : records) {
            const std::vector<BYTE> converted = OlderRecords(record, version).Convert();
            EXPECT_LT(converted.size(), record.size());
            older.insert(older.end(), converted.begin(), converted.end());
        }
        const auto p = dir / ("v" + std::to_string(version) + ".kzr");
        WriteAll(p, older);

        std::vector<std::unique_ptr<Layer>> back;
        ASSERT_EQ(Read(p, back), FMT_OK);
        ASSERT_EQ(back.size(), 1u);
        ASSERT_EQ(back[0]->objects.GetCount(), 2);
        C_VectorObject& readShape = *back[0]->objects.GetAt(0);
        EXPECT_EQ(readShape.GetFileVersion(), version);
        ExpectSameObject(*shape, readShape);
        ExpectSameObject(*group, *back[0]->objects.GetAt(1));
        // Without hover values the hover appearance is the normal one.
        EXPECT_EQ(readShape.GetOpacity(FALSE), 200);
        EXPECT_EQ(readShape.GetOpacity(TRUE), 200);
        EXPECT_EQ(readShape.GetBlendValue(TRUE), 3);
        EXPECT_EQ(readShape.GetShadow()->color, RGB(0, 120, 0));
        EXPECT_TRUE(readShape.GetAdjustments()->use);
        EXPECT_EQ(readShape.GetAdjustments()->brightness, 30);
    }
}

}  // namespace native_objects_test
