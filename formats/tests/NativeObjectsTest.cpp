// Native files whose layers hold vector objects: every kind saved, read and
// saved again to the same bytes; objects of older file versions; cut and
// damaged object parts give result codes and leave no object behind; an
// object that cannot be written ends the save without touching the old file.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/LayeredImage.h"
#include "document/layers/LayerProps.h"
#include "formats/BrushPictureCodec.h"
#include "formats/NativeFormat.h"
#include "formats/tests/FormatTestUtil.h"
#include "image/BlendTables.h"
#include "objects/CompoundPath.h"
#include "objects/ImageObject.h"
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
        TestGuiApp();                // text layout uses the screen's context
        InstallBrushPictureCodec();  // pictures are stored as JPEG, as the program's start-up installs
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

// A 30 x 20 picture of soft gradients whose mask leaves out its left
// quarter and fades along its bottom row, rendered through its corners as a
// transform or a reader leaves it (a picture only set keeps its traced
// outline until then, which the reader's mapping rounds differently).
std::unique_ptr<C_ImageObject> Picture() {
    C_Image picture, mask;
    EXPECT_TRUE(picture.Create(30, 20, true, nullptr, 0));
    EXPECT_TRUE(mask.CreateGrey(30, 20));
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x) {
            BYTE* p = picture.GetPixelAddress(x, y);
            p[0] = BYTE(40 + x * 5);
            p[1] = BYTE(200 - y * 6);
            p[2] = BYTE(90 + x * 2 + y * 3);
            *mask.GetPixelAddress(x, y) = x < 8 ? 0 : y == 19 ? BYTE(x * 8) : 255;
        }
    }
    auto object = std::make_unique<C_ImageObject>();
    EXPECT_TRUE(object->SetPicture(12, 9, &picture, &mask, TRUE));
    StreamPaletteBrush(*object);
    EXPECT_TRUE(object->TransformAndRender());
    return object;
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

// Rewrites the newest form of group, shape and picture records into an
// older version's: no hover values, no HTML record, below version 4 no
// buttonize record, and a picture's embedded JPEG records replaced by image
// records of the given picture. The records' parts are measured with their
// own readers.
class OlderRecords {
public:
    OlderRecords(const std::vector<BYTE>& newest, int version, C_ImageObject* picture = nullptr)
        : m_in(newest), m_file(newest.data(), newest.size()), m_version(version), m_picture(picture) {}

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
        ASSERT_TRUE(tag == kObjectKindShape || tag == kObjectKindImage);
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
        if (tag == kObjectKindImage) {
            // Each embedded record starts with the stream position after it.
            for (int i = 0; i < 2; ++i)
                Drop(static_cast<std::size_t>(Peek()) - static_cast<std::size_t>(m_file.GetPosition()));
            ASSERT_NE(m_picture, nullptr);
            CMemFile images;
            EXPECT_TRUE(m_picture->GetPicture()->WriteStream(images));
            EXPECT_TRUE(m_picture->GetPictureMask()->WriteStream(images));
            const std::vector<BYTE> bytes = images.Detach();
            m_out.insert(m_out.end(), bytes.begin(), bytes.end());
        }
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
    C_ImageObject* m_picture;
    std::vector<BYTE> m_out;
};

}  // namespace

TEST_F(NativeObjectsTest, EveryKindSavesReadsAndSavesAgainToTheSameBytes) {
    Layer layer;
    MakeLayer(layer, "Objects");
    Add(layer.objects, Group());
    auto shape = Ellipse({8, 6, 50, 40});
    shape->SetName("Shadowed ellipse");
    shape->GetShadow()->use = TRUE;
    ASSERT_TRUE(shape->Render());
    Add(layer.objects, std::move(shape));
    Add(layer.objects, StreamLine({4, 40}, {60, 6}));
    Add(layer.objects, StreamText("Straight\nTwo lines", 16));
    auto transformed = StreamText("Slant", 18);
    StreamLean(*transformed);
    Add(layer.objects, std::move(transformed));
    Add(layer.objects, StreamFittedText("Along the curve"));
    Add(layer.objects, Picture());
    const auto first = dir / "first.kzr";
    ASSERT_EQ(Write(first, {&layer}), FMT_OK);

    std::vector<std::unique_ptr<Layer>> back;
    ASSERT_EQ(Read(first, back), FMT_OK);
    ASSERT_EQ(back.size(), 1u);
    C_ObjectArray& read = back[0]->objects;
    ASSERT_EQ(read.GetCount(), layer.objects.GetCount());
    for (int i = 0; i < read.GetCount(); ++i) {
        SCOPED_TRACE("object " + std::to_string(i));
        ExpectSameObject(*layer.objects.GetAt(i), *read.GetAt(i));
    }
    auto* straight = static_cast<C_TextObject*>(read.GetAt(3));
    EXPECT_EQ(straight->GetText(), "Straight\nTwo lines");
    EXPECT_EQ(straight->GetFontFace(), kStreamTestFace);
    EXPECT_EQ(straight->GetPointSize(), 16);
    EXPECT_FALSE(straight->IsTransformed());
    EXPECT_TRUE(static_cast<C_TextObject*>(read.GetAt(4))->IsTransformed());
    auto* fitted = static_cast<C_TextObject*>(read.GetAt(5));
    ASSERT_NE(fitted->GetCurve(), nullptr);
    EXPECT_EQ(fitted->GetCurve()->GetType(), kObjectKindShape);

    // The picture keeps the JPEG bytes it was read from; written again they
    // stand in the file unchanged (a picture encoded afresh would differ).
    auto* picture = static_cast<C_ImageObject*>(read.GetAt(6));
    EXPECT_GT(picture->GetPictureDataSize(), 0);
    EXPECT_GT(picture->GetMaskDataSize(), 0);
    const std::vector<BYTE> firstBytes = ReadAll(first);
    const std::vector<BYTE>& jpeg = picture->GetPictureData();
    EXPECT_NE(std::search(firstBytes.begin(), firstBytes.end(), jpeg.begin(), jpeg.end()), firstBytes.end());

    const auto second = dir / "second.kzr";
    ASSERT_EQ(Write(second, {back[0].get()}), FMT_OK);
    const std::vector<BYTE> secondBytes = ReadAll(second);
    EXPECT_EQ(firstBytes.size(), secondBytes.size());
    const auto [at, unused] =
        std::mismatch(firstBytes.begin(), firstBytes.end(), secondBytes.begin(), secondBytes.end());
    EXPECT_TRUE(at == firstBytes.end()) << "first difference at " << (at - firstBytes.begin());
}

TEST_F(NativeObjectsTest, CutOrDamagedObjectsGiveACodeAndLeaveNoObject) {
    Layer plain, withObjects, after;
    MakeLayer(plain, "Objects");
    MakeLayer(withObjects, "Objects");
    MakeLayer(after, "After");
    Add(withObjects.objects, Group());
    Add(withObjects.objects, StreamText("Cut", 12));
    Add(withObjects.objects, Picture());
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
    ASSERT_EQ(LoadU32LE(&bytes[countAt]), 3u);

    // A reader that keeps no objects still steps over them to the next layer.
    std::vector<std::unique_ptr<Layer>> dropped;
    ASSERT_EQ(Read(good, dropped, true), FMT_OK);
    ASSERT_EQ(dropped.size(), 2u);
    EXPECT_EQ(dropped[1]->props.m_name, "After");

    auto readsTo = [&](const std::vector<BYTE>& file) {
        WriteAll(dir / "bad.kzr", file);
        std::vector<std::unique_ptr<Layer>> out;
        const int result = Read(dir / "bad.kzr", out);
        const int codes[] = {FMT_OK,          FMT_NOT_RECOGNIZED, FMT_NO_MEMORY,  FMT_READ_ERROR,
                             FMT_UNSUPPORTED, FMT_BAD_VERSION,    FMT_SEEK_ERROR, FMT_TRUNCATED};
        EXPECT_NE(std::find(std::begin(codes), std::end(codes), result), std::end(codes)) << result;
        EXPECT_FALSE(out.empty());
        if (result != FMT_OK && out.size() == 1) {
            EXPECT_EQ(out[0]->objects.GetCount(), 0);
        }
        return result;
    };
    // In a file that ends with the layer's three objects, a count the bytes
    // left cannot hold is refused before anything is read; one more object
    // than the file holds is a short read.
    struct CountCase {
        DWORD count;
        int result;
    };
    const CountCase counts[] = {
        {0xFFFFFFFFu, FMT_UNSUPPORTED}, {0x7FFFFFFFu, FMT_UNSUPPORTED}, {4, FMT_READ_ERROR}};
    for (const CountCase& c : counts) {
        std::vector<BYTE> damaged(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(objectsEnd));
        StoreU32LE(&damaged[countAt], c.count);
        EXPECT_EQ(readsTo(damaged), c.result) << c.count;
    }
    std::vector<BYTE> oneMore = bytes;
    StoreU32LE(&oneMore[countAt], 4);
    EXPECT_NE(readsTo(oneMore), FMT_OK);

    // Cut anywhere in the objects: a code, never a crash, no object kept.
    for (std::size_t cut = countAt; cut < objectsEnd; cut += 1 + (cut - countAt) / 16) {
        const std::vector<BYTE> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        const int result = readsTo(part);
        EXPECT_NE(result, FMT_OK) << cut;
        if (HasFailure())
            break;
    }
    // Bytes changed in the objects: a read that fails keeps no object (the
    // read checks that); none crashes or allocates without bound.
    std::mt19937 random(7);
    for (int round = 0; round < 150 && !HasFailure(); ++round) {
        std::vector<BYTE> changed = bytes;
        for (int i = 0; i <= round % 3; ++i) {
            const std::size_t at = countAt + 4 + random() % (objectsEnd - countAt - 4);
            changed[at] = static_cast<BYTE>(round % 2 == 0 ? 0xFF : random());
        }
        readsTo(changed);
    }
}

// Files of versions 3 and 4 (written as the newest, then given the older
// version and the older object records): a shape, a group and a picture read
// with the rules of their version.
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
    auto picture = Picture();
    CMemFile shapeFile, groupFile, pictureFile;
    ASSERT_EQ(shape->Write(&shapeFile), FMT_OK);
    ASSERT_EQ(group->Write(&groupFile), FMT_OK);
    ASSERT_EQ(picture->Write(&pictureFile), FMT_OK);
    const std::vector<BYTE> records[] = {shapeFile.Detach(), groupFile.Detach(), pictureFile.Detach()};

    for (const int version : {3, 4}) {
        SCOPED_TRACE("version " + std::to_string(version));
        // Version 3 and 4 layer records hold one adjustment set (the other
        // two take 60 bytes each here) and the file no extension (16 bytes).
        std::vector<BYTE> older = plainBytes;
        StoreU32LE(&older[25], static_cast<DWORD>(version));
        older.resize(older.size() - 16 - 4 - 60 - 60);
        older.resize(older.size() + 4);
        StoreU32LE(&older[older.size() - 4], 3);
        for (const std::vector<BYTE>& record : records) {
            const std::vector<BYTE> converted = OlderRecords(record, version, picture.get()).Convert();
            older.insert(older.end(), converted.begin(), converted.end());
        }
        const auto p = dir / ("v" + std::to_string(version) + ".kzr");
        WriteAll(p, older);

        std::vector<std::unique_ptr<Layer>> back;
        ASSERT_EQ(Read(p, back), FMT_OK);
        ASSERT_EQ(back.size(), 1u);
        ASSERT_EQ(back[0]->objects.GetCount(), 3);
        C_VectorObject& readShape = *back[0]->objects.GetAt(0);
        EXPECT_EQ(readShape.GetFileVersion(), version);
        ExpectSameObject(*shape, readShape);
        ExpectSameObject(*group, *back[0]->objects.GetAt(1));
        // Image records hold the picture exactly, and no JPEG bytes are kept.
        auto& readPicture = static_cast<C_ImageObject&>(*back[0]->objects.GetAt(2));
        ExpectSameObject(*picture, readPicture);
        EXPECT_TRUE(SameImage(*readPicture.GetPicture(), *picture->GetPicture()));
        EXPECT_TRUE(SameImage(*readPicture.GetPictureMask(), *picture->GetPictureMask()));
        EXPECT_EQ(readPicture.GetPictureDataSize(), 0);
        // Without hover values the hover appearance is the normal one.
        EXPECT_EQ(readShape.GetOpacity(FALSE), 200);
        EXPECT_EQ(readShape.GetOpacity(TRUE), 200);
        EXPECT_EQ(readShape.GetBlendValue(TRUE), 3);
        EXPECT_EQ(readShape.GetShadow()->color, RGB(0, 120, 0));
        EXPECT_TRUE(readShape.GetAdjustments()->use);
        EXPECT_EQ(readShape.GetAdjustments()->brightness, 30);
    }
}

// An object that cannot store itself (a bare outline object, alone or
// inside a group) ends the save with its code, and the file saved before
// stays as it was.
TEST_F(NativeObjectsTest, AnObjectThatCannotBeWrittenEndsTheSaveAndKeepsTheOldFile) {
    Layer good;
    MakeLayer(good, "Good");
    Add(good.objects, Group());
    const auto p = dir / "kept.kzr";
    ASSERT_EQ(Write(p, {&good}), FMT_OK);
    const std::vector<BYTE> before = ReadAll(p);

    auto bareInGroup = std::make_unique<C_VectorObject>();
    auto* bare = new C_OutlineObject;
    bare->SetParent(bareInGroup.get());
    ASSERT_TRUE(bareInGroup->InsertChild(bare));
    struct Case {
        const char* name;
        std::unique_ptr<C_VectorObject> object;
    };
    Case cases[] = {{"alone", std::make_unique<C_OutlineObject>()}, {"in a group", std::move(bareInGroup)}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layer bad;
        MakeLayer(bad, "Bad");
        Add(bad.objects, Ellipse({1, 1, 20, 20}));
        Add(bad.objects, std::move(c.object));
        EXPECT_EQ(Write(p, {&good, &bad}), FMT_NO_MEMORY);
        EXPECT_EQ(ReadAll(p), before);
    }
}

}  // namespace native_objects_test
