// Saving layered images: the native file keeps everything, frames, the
// flatten question, extensions, transparency on flattening, and saves that
// fail or are declined leaving the old file, the path and the flags alone.

#include <cstring>
#include <filesystem>

#include "document/tests/DocumentTestSupport.h"
#include "formats/FormatRegistry.h"
#include "formats/tests/FormatTestUtil.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringTable.h"

namespace {

// A frame format that writes its first frame and fails on the second.
class SecondFrameFails : public C_ImageFormat {
public:
    int GetType() override { return FORMAT_PNG; }
    bool CanWriteFrames() override { return true; }
    bool AcceptsTrueColor() override { return true; }
    // Succeeds and counts the call, so output already exists when a later frame fails. The counter
    // lets the test show that the failure came after a good start, and that the start was made
    // once.
    int BeginFrames(CFile&, C_Image&) override {
        ++begun;
        return RunWriteEntry([&] { WriteBytes("first frame", 11); });
    }
    // Four bytes go out before the error is raised, so a save that wrote straight into its target
    // would leave a damaged file there.
    int WriteFrame(CFile&, C_Image&) override {
        return RunWriteEntry([&] {
            WriteBytes("half", 4);
            RaiseFormatError(FMT_WRITE_ERROR);
        });
    }
    // Fails like WriteFrame, so the save breaks on whichever of the two calls receives the frame
    // after the first.
    int EndFrames(CFile& file, C_Image& image) override { return WriteFrame(file, image); }
    int begun = 0;
};

// A format whose target is taken by a folder while it writes, so the
// finished file cannot be moved into place.
class TargetTakenWhileWriting : public C_ImageFormat {
public:
    explicit TargetTakenWhileWriting(std::filesystem::path target) : m_target(std::move(target)) {}
    int GetType() override { return FORMAT_PNG; }
    bool AcceptsTrueColor() override { return true; }
    // The writing itself succeeds. The folder appears under the target's name only afterwards,
    // from inside the callback, so the one step left to fail is putting the finished file in its
    // place.
    int Write(CFile&, C_Image&) override {
        return RunWriteEntry([&] {
            WriteBytes("picture", 7);
            std::filesystem::create_directory(m_target);
        });
    }

private:
    std::filesystem::path m_target;
};

class LayeredImageSaveTest : public DocumentFileTest {
protected:
    // Names in the folder (temporary files would show here).
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        // A directory iterator gives its entries in no set order, so the names are sorted before
        // they can be compared with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(LayeredImageSaveTest, NativeFileKeepsLayersPropertiesAndExtensions) {
    auto doc = MakeImage(30, 20, {10, 20, 30});
    C_ImageLayer* top = AddLayer(*doc, 4, 3, 12, 8, {200, 100, 50});
    C_LayerProps& props = *top->GetProps();
    props.m_name = "Top";
    props.m_opacity = 128;
    props.m_blendMode = 3;
    props.SetAdjustmentEnabled(2, 1, 1);
    props.GetContrast(2)[0] = 17;

    // The mask is smaller than its 12 x 8 layer and its offset counts from the canvas origin. At
    // (5, 4) with 6 x 5 pixels it covers x 5 to 10 and y 4 to 8, so the checks below find 90 at
    // canvas (7, 6) and 0 at canvas (1, 1).
    ASSERT_TRUE(props.m_mask.CreateGrey(6, 5));
    props.m_mask.FillBits(90);
    props.m_maskOffset = {5, 4};
    props.m_maskEnabled = 1;
    top->SetDisplayDuration(70);
    top->SetUndrawMethod(2);
    // Allocated with new and handed to the image's list below; the test keeps no ownership and
    // does not delete it.
    auto* area = new C_PrintArea;
    area->name = "Print";
    area->corners[0] = {1, 1};
    area->corners[1] = {11, 1};
    area->corners[2] = {11, 9};
    area->corners[3] = {1, 9};
    doc->GetPrintAreas().Add(area);
    ASSERT_TRUE(doc->GetBackgroundImage().Create(30, 20, true, nullptr, 0));
    doc->GetBackgroundImage().FillColor(RGB(1, 2, 3));
    doc->SetLoopCount(4);
    doc->SetBackgroundColor(RGB(9, 8, 7));

    doc->SetFormatType(FORMAT_KZR);
    ASSERT_EQ(FMT_OK, doc->SaveAs(Path("doc.kzr"), FALSE));
    EXPECT_TRUE(host.boxes.empty());  // layered formats never ask

    // A new image starts with one empty layer. The count of two after the insert shows that this
    // placeholder does not stay beside the layers read from the file.
    C_LayeredImage back;
    ASSERT_TRUE(back.InsertLayersFromFile(Path("doc.kzr")));
    ASSERT_EQ(2, back.GetLayerCount());
    C_ImageLayer* readTop = back.GetLayer(1);
    const C_LayerProps& got = *readTop->GetProps();
    EXPECT_EQ("Top", got.m_name);
    EXPECT_EQ(128, got.m_opacity);
    EXPECT_EQ(3, got.m_blendMode);
    // The casts only reach accessors that cannot be called through a const reference. The object
    // itself is not const and nothing is changed through them.
    EXPECT_EQ(1, const_cast<C_LayerProps&>(got).IsAdjustmentEnabled(2, 1));
    EXPECT_EQ(17, const_cast<C_LayerProps&>(got).GetContrast(2)[0]);

    EXPECT_EQ(1, got.m_maskEnabled);
    ASSERT_TRUE(got.m_mask.IsValid());
    // The mask grew with the layer; its pixels stay at their canvas place.
    EXPECT_EQ(90, *got.m_mask.GetPixelAddress(7 - got.m_maskOffset.x, 6 - got.m_maskOffset.y));
    EXPECT_EQ(0, *got.m_mask.GetPixelAddress(1 - got.m_maskOffset.x, 1 - got.m_maskOffset.y));
    EXPECT_EQ(70, readTop->GetDisplayDuration());
    EXPECT_EQ(2, readTop->GetUndrawMethod());
    EXPECT_EQ(4, back.GetLoopCount());
    EXPECT_EQ(RGB(9, 8, 7), back.GetBackgroundColor());
    ASSERT_EQ(1, back.GetPrintAreas().GetCount());
    EXPECT_EQ("Print", back.GetPrintAreas().GetAt(0)->name);
    EXPECT_TRUE(back.GetBackgroundImage().IsValid());
    const RECT canvas = back.GetCanvasRect();
    EXPECT_EQ(30, canvas.right);
    EXPECT_EQ(20, canvas.bottom);
    // Pixels at their canvas places, the composite rebuilt.
    EXPECT_EQ((Bgr{200, 100, 50}), PixelAt(*readTop->GetImage(), 4 - readTop->GetPosition().x + 1,
                                           3 - readTop->GetPosition().y + 1));
    EXPECT_EQ((Bgr{10, 20, 30}), PixelAt(back.GetComposite(), 0, 0));
}

TEST_F(LayeredImageSaveTest, WriterFollowsFormatAndLayerCount) {
    struct Case {
        int type;
        const char* name;
        int answer;
        bool asks;
        int result;
        int layersBack;
    };
    // The two BMP cases share a file name and the declined one must run first: its check that no
    // file exists would fail on the file the accepted case leaves behind. GIF and the native type
    // answer IDNO as well, so a question asked by mistake would be noticed.
    const Case cases[] = {
        {FORMAT_BMP, "two.bmp", IDNO, true, FMT_DECLINED, 0},
        {FORMAT_BMP, "two.bmp", IDYES, true, FMT_OK, 1},
        {FORMAT_GIF, "two.gif", IDNO, false, FMT_OK, 2},
        {FORMAT_KZR, "two.kzr", IDNO, false, FMT_OK, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The host is shared by all cases, so the recorded boxes are emptied and the answer set
        // again before each save; otherwise the box count would include earlier questions.
        host.boxes.clear();
        host.answer = c.answer;
        auto doc = MakeImage(16, 12, {0, 0, 255});
        // The green layer covers x 3 to 7 and y 2 to 5, so canvas (4, 3) lies inside it and (0, 0)
        // shows the red layer below. The comparison further down reads both places.
        AddLayer(*doc, 3, 2, 5, 4, {0, 255, 0});
        doc->SetFormatType(c.type);
        EXPECT_EQ(c.result, doc->SaveAs(Path(c.name), FALSE));
        ASSERT_EQ(c.asks ? 1u : 0u, host.boxes.size());
        if (c.asks) {
            EXPECT_EQ(LoadStr(2082), host.boxes[0]);
            EXPECT_EQ(UINT(MB_YESNO | MB_ICONQUESTION), host.boxTypes[0]);
        }
        C_LayeredImage back;
        // Zero layers stands for a save that was declined, where there is nothing to read back.
        if (c.layersBack == 0) {
            EXPECT_FALSE(std::filesystem::exists(Path(c.name)));
            continue;
        }
        ASSERT_TRUE(back.InsertLayersFromFile(Path(c.name)));
        EXPECT_EQ(c.layersBack, back.GetLayerCount());
        // Flattened or not, the picture is the same (GIF within its palette's reach).
        const Bgr green = PixelAt(back.GetComposite(), 4, 3);
        const Bgr red = PixelAt(back.GetComposite(), 0, 0);
        // Channels run blue, green, red, so index 1 is the full one in the green pixel and index 2
        // in the red pixel. The tolerance of 8 leaves room for palette rounding.
        for (int ch = 0; ch < 3; ++ch) {
            EXPECT_NEAR(ch == 1 ? 255 : 0, green[ch], 8);
            EXPECT_NEAR(ch == 2 ? 255 : 0, red[ch], 8);
        }
    }
}

TEST_F(LayeredImageSaveTest, ObjectsOrBackgroundImageAskBeforeFlattening) {
    auto doc = MakeImage(10, 10, {50, 50, 50});
    // One layer alone gives no reason to ask; it is the object on it that would be lost as an
    // object. Its rectangle covers the pixel (5, 5) read back at the end.
    doc->GetLayer(0)->InsertObject(-1, new FakeObject({1, 1, 9, 9}, {0, 0, 200}));
    doc->SetFormatType(FORMAT_JPG);
    host.answer = IDNO;
    EXPECT_EQ(FMT_DECLINED, doc->SaveAs(Path("obj.jpg"), FALSE));
    EXPECT_EQ(1u, host.boxes.size());
    EXPECT_FALSE(std::filesystem::exists(Path("obj.jpg")));

    // The no-questions flag saves at once, the object drawn in.
    host.boxes.clear();
    // The host would still answer IDNO, so a question asked in spite of the flag would end in a
    // declined save and not just in an extra box.
    ASSERT_EQ(FMT_OK, doc->SaveAs(Path("obj.jpg"), TRUE));
    EXPECT_TRUE(host.boxes.empty());
    C_LayeredImage back;
    ASSERT_EQ(FMT_OK, back.OpenPlain(Path("obj.jpg")));
    // JPEG is lossy, so limits are tested and not exact values. The layer alone would give about
    // 50 in each channel; red above 150 can only come from the object, whose red is 200.
    const COLORREF c = back.GetLayer(0)->GetImage()->GetPixelColor(5, 5);
    EXPECT_GT(GetRValue(c), 150);
    EXPECT_LT(GetBValue(c), 100);
}

TEST_F(LayeredImageSaveTest, MissingExtensionComesFromTheFormat) {
    struct Case {
        const char* given;
        const char* saved;
    };
    // The format's extension is added when the last five characters hold no dot. In "photo.abcd"
    // they are ".abcd", so the name stays; in "my.photo_final" they are "final", so ".jpg" is
    // appended although the name has a dot further forward.
    const Case cases[] = {
        {"photo", "photo.jpg"},
        {"photo.abcd", "photo.abcd"},
        {"x/../photo2",
         "photo2.jpg"},  // kept as the full, normalised name  // a dot among the last five characters
        {"my.photo_final", "my.photo_final.jpg"},  // the only dot lies further back
    };
    // The third name passes through the folder x before stepping back out of it, so x has to exist
    // for the path to be resolved.
    std::filesystem::create_directories(dir / "x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        // Declared before the image so that it is destroyed after it; the image keeps a pointer to
        // the document it is attached to.
        FakeDocument document;
        auto doc = MakeImage(6, 4, {1, 2, 3});
        doc->AttachDocument(&document);
        document.modified = true;
        doc->SetFormatType(FORMAT_JPG);
        host.pathPosts = 0;
        ASSERT_EQ(FMT_OK, doc->SaveAs(Path(c.given), FALSE));
        EXPECT_TRUE(std::filesystem::exists(Path(c.saved)));
        EXPECT_FALSE(document.modified);
        // The stored path may still contain the "x/.." part, so it is normalised before the
        // comparison.
        EXPECT_EQ(Path(c.saved), std::filesystem::path(doc->GetExifInfo().GetPath()).lexically_normal());
        // Repeats the rule for the last five characters. The subtraction needs names of at least
        // five characters, since a shorter one would wrap the unsigned length; "photo" has exactly
        // five and is searched from index 0.
        const bool renamed = std::string(c.given).find('.', std::strlen(c.given) - 5) == std::string::npos;
        // A new path is posted once when the name was completed and not at all when it was used as
        // given. The counter was reset at the start of this round.
        EXPECT_EQ(renamed ? 1 : 0, host.pathPosts);
        if (renamed) {
            EXPECT_EQ(Path(c.saved), doc->GetFileName());
            EXPECT_EQ(Path(c.saved), document.pathName);
        }
    }
}

TEST_F(LayeredImageSaveTest, FailedOrDeclinedSaveChangesNothing) {
    // The same document and image go through all four failures below, so a flag or name changed by
    // one of them would also show up in the checks that follow.
    FakeDocument document;
    auto doc = MakeImage(8, 8, {1, 2, 3});
    doc->AttachDocument(&document);
    doc->SetFileName("/kept/name.kzr");
    document.modified = true;

    // Into a folder that does not exist: an error, and the name stays.
    doc->SetFormatType(FORMAT_PNG);
    // The name has no extension, so a successful save would have renamed the document. The old
    // name and the missing path post show that the rename waits until the file is written.
    EXPECT_EQ(FMT_OPEN_ERROR, doc->SaveAs(Path("nofolder/picture"), FALSE));
    EXPECT_EQ("/kept/name.kzr", doc->GetFileName());
    EXPECT_EQ(0, host.pathPosts);
    EXPECT_TRUE(document.modified);
    EXPECT_EQ("", doc->GetExifInfo().GetPath());

    // A frame that cannot be written after the first was: the old file stays
    // as it was and no temporary file is left behind.
    const std::vector<BYTE> old{'o', 'l', 'd'};
    WriteAll(dir / "anim.png", old);
    // Two more layers make three, so the save goes through the frame calls of the format set next
    // and gets beyond the first frame.
    AddLayer(*doc, 0, 0, 4, 4, {9, 9, 9});
    AddLayer(*doc, 1, 1, 4, 4, {9, 9, 9});
    // The document takes ownership; the raw pointer is kept just to read the counter and is valid
    // until another format is set further down.
    auto* failing = new SecondFrameFails;
    doc->SetFormat(std::unique_ptr<C_ImageFormat>(failing));
    EXPECT_EQ(FMT_WRITE_ERROR, doc->SaveAs(Path("anim.png"), FALSE));
    EXPECT_EQ(1, failing->begun);
    EXPECT_EQ(old, ReadAll(dir / "anim.png"));
    EXPECT_EQ(std::vector<std::string>{"anim.png"}, Listing());
    EXPECT_TRUE(document.modified);

    // The finished file cannot take the target's place: a failure, not a save.
    doc->SetFormat(std::make_unique<TargetTakenWhileWriting>(dir / "taken.png"));
    host.answer = IDYES;
    EXPECT_EQ(FMT_WRITE_ERROR, doc->SaveAs(Path("taken.png"), FALSE));
    EXPECT_TRUE(document.modified);
    EXPECT_EQ("", doc->GetExifInfo().GetPath());
    // The folder made by the format itself is the single new entry: the finished temporary file
    // was removed when it could not be moved.
    EXPECT_EQ((std::vector<std::string>{"anim.png", "taken.png"}), Listing());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.png"));

    // Declined: nothing written, still modified, not reported as success.
    doc->SetFormatType(FORMAT_BMP);
    host.answer = IDNO;
    EXPECT_EQ(FMT_DECLINED, doc->SaveAs(Path("flat.bmp"), FALSE));
    EXPECT_FALSE(std::filesystem::exists(Path("flat.bmp")));
    EXPECT_TRUE(document.modified);
    EXPECT_GT(host.exifUpdates, 0);
}

TEST_F(LayeredImageSaveTest, FramesAreCutToTheirVisiblePart) {
    auto doc = MakeImage(20, 16, {0, 0, 255});
    int w = 0, h = 0;
    // The visible block starts at (2, 1) inside a layer placed at (6, 5), so the frame must come
    // back as 2 x 2 pixels at canvas (8, 6).
    C_ImageLayer* middle = AddLayer(*doc, 6, 5, 6, 4, {0, 255, 0});
    // Only a 2 x 2 block of the middle layer is visible.
    C_Image& alpha = *middle->GetAlphaImage();
    ASSERT_TRUE(alpha.CreateGrey(6, 4));
    alpha.FillBits(0);
    for (int y = 1; y < 3; ++y)
        for (int x = 2; x < 4; ++x)
            *alpha.GetPixelAddress(x, y) = 255;
    // The top layer is fully transparent.
    C_ImageLayer* top = AddLayer(*doc, 9, 9, 3, 3, {255, 0, 0});
    ASSERT_TRUE(top->GetAlphaImage()->CreateGrey(3, 3));
    top->GetAlphaImage()->FillBits(0);
    // A layer without alpha whose enabled mask shows a 3 x 1 strip.
    C_ImageLayer* masked = AddLayer(*doc, 2, 2, 8, 8, {0, 0, 0});
    // With the alpha plane gone, the mask alone decides what is visible in this layer.
    masked->GetAlphaImage()->Free();
    C_Image& mask = *masked->GetMaskImage();
    ASSERT_TRUE(mask.CreateGrey(8, 8));
    mask.FillBits(0);
    for (int x = 3; x < 6; ++x)
        *mask.GetPixelAddress(x, 3) = 255;
    // The mask offset is a canvas position, here the same as the layer's. The strip begins at (3,
    // 3) in the mask, so its frame belongs at 2 + 3 = 5 in both directions; an offset counted from
    // the layer would give 7.
    masked->SetMaskOffset({2, 2});
    masked->SetMaskEnabled(1);
    doc->SetFormatType(FORMAT_GIF);
    ASSERT_EQ(FMT_OK, doc->SaveAs(Path("frames.gif"), FALSE));

    C_LayeredImage back;
    ASSERT_EQ(FMT_OK, back.OpenPlain(Path("frames.gif")));
    // Checked with an assertion because the layers up to index 3 are used below.
    ASSERT_EQ(4, back.GetLayerCount());
    back.GetLayer(3)->GetImage()->GetSize(w, h);
    EXPECT_EQ(3, w);
    EXPECT_EQ(1, h);
    EXPECT_EQ(5, back.GetLayer(3)->GetPosition().x);
    EXPECT_EQ(5, back.GetLayer(3)->GetPosition().y);
    back.GetLayer(1)->GetImage()->GetSize(w, h);
    EXPECT_EQ(2, w);
    EXPECT_EQ(2, h);
    EXPECT_EQ(8, back.GetLayer(1)->GetPosition().x);
    EXPECT_EQ(6, back.GetLayer(1)->GetPosition().y);
    back.GetLayer(2)->GetImage()->GetSize(w, h);
    EXPECT_EQ(1, w);
    EXPECT_EQ(1, h);
    EXPECT_EQ(0, back.GetLayer(2)->GetPosition().x);
    EXPECT_EQ(0, back.GetLayer(2)->GetPosition().y);
}

TEST_F(LayeredImageSaveTest, FlattenedTransparency) {
    // One layer with a transparent half.
    auto doc = MakeImage(8, 4, {0, 0, 255});
    C_Image& alpha = *doc->GetLayer(0)->GetAlphaImage();
    ASSERT_TRUE(alpha.CreateGrey(8, 4));
    alpha.FillBits(255);
    // Columns 4 to 7 become transparent. The checks read (6, 1) from this half and (1, 1) from the
    // opaque one.
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x)
            *alpha.GetPixelAddress(x, y) = 0;
    // Green differs from the red layer, so a filled pixel cannot be mistaken for the colour stored
    // beneath the transparent half.
    doc->SetBackgroundColor(RGB(0, 255, 0));

    // PNG keeps the alpha.
    doc->SetFormatType(FORMAT_PNG);
    ASSERT_EQ(FMT_OK, doc->SaveAs(Path("t.png"), FALSE));
    C_LayeredImage png;
    ASSERT_EQ(FMT_OK, png.OpenPlain(Path("t.png")));
    ASSERT_TRUE(png.GetLayer(0)->GetAlphaImage()->IsValid());
    EXPECT_EQ(0, *png.GetLayer(0)->GetAlphaImage()->GetPixelAddress(6, 1));
    EXPECT_EQ(255, *png.GetLayer(0)->GetAlphaImage()->GetPixelAddress(1, 1));

    // BMP fills the transparent part with the background colour.
    doc->SetFormatType(FORMAT_BMP);
    // The same document is saved a second time. The fill can only appear if the PNG save before it
    // left the layer's alpha unchanged.
    ASSERT_EQ(FMT_OK, doc->SaveAs(Path("t.bmp"), FALSE));
    C_LayeredImage bmp;
    ASSERT_EQ(FMT_OK, bmp.OpenPlain(Path("t.bmp")));
    EXPECT_EQ((Bgr{0, 255, 0}), PixelAt(*bmp.GetLayer(0)->GetImage(), 6, 1));
    EXPECT_EQ((Bgr{0, 0, 255}), PixelAt(*bmp.GetLayer(0)->GetImage(), 1, 1));
}

TEST_F(LayeredImageSaveTest, FormatTypeAndNativePreparation) {
    auto doc = MakeImage(10, 10, {1, 1, 1});
    doc->SetFormatType(FORMAT_JPG);
    C_ImageFormat* jpg = doc->GetFormat();
    ASSERT_NE(nullptr, jpg);
    // Setting the type already in use must keep the format object, which is why addresses are
    // compared; a new type replaces it.
    doc->SetFormatType(FORMAT_JPG);
    EXPECT_EQ(jpg, doc->GetFormat());
    doc->SetFormatType(FORMAT_PNG);
    EXPECT_EQ(FORMAT_PNG, doc->GetFormat()->GetType());

    // Type 4 grows every layer to the canvas, which covers them all.
    AddLayer(*doc, 12, -3, 4, 4, {2, 2, 2});
    // Run first with another type to show that the layer keeps its width of 4, so the growth
    // checked later comes from the native type.
    doc->PrepareForFormat(FORMAT_PNG);
    RECT b;
    doc->GetLayer(1)->GetBounds(b);
    EXPECT_EQ(4, b.right - b.left);
    doc->PrepareForFormat(FORMAT_KZR);
    const RECT canvas = doc->GetCanvasRect();
    EXPECT_EQ(16, canvas.right);
    EXPECT_EQ(13, canvas.bottom);
    for (int i = 0; i < 2; ++i) {
        doc->GetLayer(i)->GetBounds(b);
        EXPECT_LE(b.left, 0);
        EXPECT_GE(b.right, 16);
        EXPECT_GE(b.bottom, 13);
    }
    EXPECT_EQ(0, doc->GetActiveLayerIndex());
}

}  // namespace

namespace {

TEST_F(LayeredImageSaveTest, NativeFileWithADamagedLastLayerOpensWithAWarning) {
    auto doc = MakeImage(64, 64, {0, 0, 0});
    for (int i = 0; i < 2; ++i)
        AddLayer(*doc, 0, 0, 64, 64, {0, 0, 0});
    // Noise, so that every layer's stored planes are large.
    std::uint32_t seed = 7;
    // The fixed start value makes the same noise on every run. Unsigned arithmetic wraps, and the
    // top byte is taken because the low bits of such a generator repeat after short cycles.
    for (int i = 0; i < 3; ++i) {
        C_Image& image = *doc->GetLayer(i)->GetImage();
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                for (int c = 0; c < 3; ++c) {
                    seed = seed * 1664525u + 1013904223u;
                    image.GetPixelAddress(x, y)[c] = BYTE(seed >> 24);
                }
    }
    doc->SetFormatType(FORMAT_KZR);
    ASSERT_EQ(FMT_OK, doc->SaveAs(Path("noise.kzr"), TRUE));
    std::vector<BYTE> bytes = ReadAll(dir / "noise.kzr");
    // Each layer holds 64 * 64 * 3 = 12288 bytes of noise, which hardly compresses. Cutting 3000
    // bytes therefore damages the layer stored last and leaves the two before it whole.
    bytes.resize(bytes.size() - 3000);
    WriteAll(dir / "cut.kzr", bytes);

    C_LayeredImage back;
    ASSERT_TRUE(back.InsertLayersFromFile(Path("cut.kzr")));
    EXPECT_EQ(2, back.GetLayerCount());
    ASSERT_EQ(1u, host.boxes.size());
    // The result code also serves as the number of its message text. The box may say more than
    // that text, so it is searched for and not compared whole.
    EXPECT_NE(std::string::npos, host.boxes[0].find(LoadStr(FMT_FRAMES_MISSING)));
}

}  // namespace

// One-layer native files, against files saved before the lone opaque layer
// stopped being composed for its preview: that layer is stored as its own
// composite, every other case is still composed, and the bytes stay.
TEST_F(LayeredImageSaveTest, OneLayerNativeFilesKeepTheirBytes) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since none of the lambdas below captures anything.
        void (*change)(C_LayeredImage&);
    };
    const Case cases[] = {
        {"opaque", [](C_LayeredImage&) {}},
        {"half-opacity", [](C_LayeredImage& d) { d.GetLayer(0)->GetProps()->m_opacity = 128; }},
        {"hidden", [](C_LayeredImage& d) { d.GetLayer(0)->GetProps()->m_visible = 0; }},
        {"see-through-corner",
         [](C_LayeredImage& d) {
             // Makes a single pixel nearly transparent, which is enough for the layer to stop
             // counting as opaque.
             C_Image& alpha = d.GetLayer(0)->GetProps()->m_alpha;
             if (alpha.IsValid())
                 alpha.GetPixelAddress(0, 0)[0] = 10;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = MakeImage(40, 24, {0, 0, 0});
        C_Image& image = *doc->GetLayer(0)->GetImage();
        std::uint32_t seed = 11;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x)
                for (int ch = 0; ch < 3; ++ch) {
                    // A gradient with noise of 0 to 7 from the top three bits of the seed. Sums
                    // above 255 wrap: the largest possible, 234 + 69 + 80 + 7 = 390, is stored as
                    // 134. The reference files hold these very pixels, so neither the formula nor
                    // the start value can change without new references.
                    seed = seed * 1664525u + 1013904223u;
                    image.GetPixelAddress(x, y)[ch] = BYTE(x * 6 + y * 3 + ch * 40 + (seed >> 29));
                }
        // The background colour is stored in the native file, so it belongs to the bytes compared
        // below.
        doc->SetBackgroundColor(RGB(200, 30, 90));
        c.change(*doc);
        doc->SetFormatType(FORMAT_KZR);
        const std::string name = std::string("one-") + c.name + ".kzr";
        ASSERT_EQ(FMT_OK, doc->SaveAs(Path(name), TRUE));
        const std::vector<BYTE> got = ReadAll(dir / name);
        const std::filesystem::path reference = std::filesystem::path(QV_DOCUMENT_TEST_DATA) / name;
        // Compares the whole file, so any change to the order, the fields or the compression of
        // the native writer shows up here, even if the file would still load the same.
        EXPECT_EQ(got, ReadAll(reference));
    }
}
