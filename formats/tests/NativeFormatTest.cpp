// The native layered file: a multi-layer document written and read back
// field for field, the stored images of every mode, header refusals, the
// plane encodings, and damaged files.

#include <cstring>
#include <memory>
#include <random>

#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "document/layers/LayerProps.h"
#include "formats/FormatRegistry.h"
#include "formats/NativeFormat.h"
#include "formats/tests/FormatTestUtil.h"
#include "image/BlendTables.h"
#include "platform/AtomicFile.h"

namespace native_format_test {

namespace {

// One layer as the tests pass it to Write and get it back from ReadBack. Image and props go
// through the layer calls, while duration, undraw, x, y and transparency travel separately through
// SetFrameAttributes and GetFrameAttributes.
struct LayerData {
    C_Image image;
    C_LayerProps props;
    WORD duration = 0, undraw = 0;
    int x = 0, y = 0, transparency = 0;
};

class NativeFormatTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitFormatTests();
        BuildLookupTables();
        dir = env.Root() / "native";
        std::filesystem::create_directories(dir);
    }

    // Writes the layers (and doc's print areas and background image) with a
    // composite of the first layer's image.
    int Write(const std::filesystem::path& p, std::vector<LayerData*> layers, C_LayeredImage& doc,
              int mode = 1, C_Image* composite = nullptr, LayerData* prepared = nullptr) {
        // Quality, mode, owner, composite, layer count and the document values are set before the
        // file is opened. The layers then follow one by one, and the document extension comes
        // last.
        C_KZRFormat format;
        NativeFormatOptions options;
        options.SetQuality(90);
        options.SetMode(mode);
        format.SetOptions(options.record);
        C_Image flat;
        // Without a composite of its own a test gets a 24 x 16 one, which is where the canvas size
        // and the width of 24 expected further down come from. flat is declared outside the branch
        // so that the pointer given to the format stays valid until the function returns.
        if (composite == nullptr) {
            MakeRgbImage(flat, 24, 16);
            composite = &flat;
        }
        format.SetOwner(&doc);
        format.SetCompositeImage(composite);
        format.SetLayerCount(static_cast<DWORD>(layers.size()));
        format.SetResolution(150, C_ImageFormat::kUnitCentimetre);
        format.SetLoopCount(3);
        format.SetBackgroundColor(RGB(10, 20, 30));
        CAtomicFile file;
        int result = format.OpenForWrite(file, p);
        // A layer to prepare is handed over after opening but before BeginLayeredWrite, so that
        // its plane can be coded while the stored images are being written.
        if (prepared != nullptr)
            format.PrepareLayer(prepared->image, prepared->props);
        if (result == FMT_OK)
            result = format.BeginLayeredWrite(file);
        // The first failing step ends the loop and its code is what the caller gets, because each
        // later step runs only while result is FMT_OK.
        for (LayerData* l : layers) {
            if (result != FMT_OK)
                break;
            // The frame attributes belong to the next WriteLayer call, so they are set again for
            // each layer before it is written.
            format.SetFrameAttributes(l->duration, l->undraw, l->x, l->y, l->transparency);
            result = format.WriteLayer(0, l->image, l->props, nullptr);
        }
        if (result == FMT_OK)
            result = format.WriteDocumentExtension(doc);
        // Reached after a failed step too, so the file is closed on both paths and result still
        // holds the first failure.
        format.CloseFile(file);
        return result;
    }

    // Reads every layer back; the result of the first failing step.
    int ReadBack(const std::filesystem::path& p, std::vector<std::unique_ptr<LayerData>>& out,
                 C_LayeredImage& doc, C_KZRFormat& format) {
        // Reading mirrors the order of Write: BeginLayeredRead, then the layers, then the document
        // extension. The format comes from the caller so that header values such as version,
        // canvas size and resolution can be queried after the read.
        CFile file;
        if (format.OpenForRead(file, p) != FMT_OK)
            return FMT_OPEN_ERROR;
        int result = format.BeginLayeredRead(&file);
        // The layer count is asked for only after BeginLayeredRead has succeeded, because result
        // is tested first in the condition.
        for (DWORD i = 0; result == FMT_OK && i < format.GetLayerCount(); ++i) {
            auto l = std::make_unique<LayerData>();
            result = format.ReadLayerWithProps(0, l->image, l->props, nullptr);
            format.GetFrameAttributes(l->duration, l->undraw, l->x, l->y, l->transparency);
            // A layer is appended even when reading it failed, so out may end with a partly filled
            // entry. Callers have to look at the result before they use the layers.
            out.push_back(std::move(l));
        }
        if (result == FMT_OK)
            result = format.ReadDocumentExtension(doc);
        format.CloseFile(file);
        return result;
    }

    TestEnv env;
    std::filesystem::path dir;
};

// Fills a set with values that depend on seed, so that sets stored in the wrong slot show up as
// differences. With seed 1, enabled starts 1, 0, 1 and order starts 1, 2, 3; the modulo makes
// order a rotation in which each kind occurs once.
void FillSet(C_AdjustmentSet& set, int seed) {
    for (int k = 0; k < kAdjustmentKinds; ++k) {
        set.enabled[k] = (k + seed) % 2;
        set.order[k] = (k + seed) % kAdjustmentKinds;
    }
    // Switched on whatever the seed's parity gave, so that the curve tables and the threshold
    // values are compared for each seed.
    set.enabled[kAdjustCurves] = 1;
    set.enabled[kAdjustThreshold] = 1;
    for (int c = 0; c < 3; ++c) {
        set.brightness[c] = seed + c;
        set.contrast[c] = -seed - c;
        set.invert[c] = c % 2;
        set.posterize[c] = 4 + c;
        set.thresholdLevel[c] = 100 + seed;
        set.thresholdOn[c] = 1;
    }
    for (int c = 0; c < 4; ++c) {
        // The four channels get 2, 3, 4 and 5 curve points, so a reader that assumed one fixed
        // count would lose its place.
        set.curveCount[c] = 2 + c;
        for (int i = 0; i < 256; ++i)
            set.curveTable[c][i] = BYTE(255 - i);
        set.curvePoints[c][1] = {200, 100 + c};
        set.levelsIn[c] = {5, 250};
        // 1.25 plus a whole number is exact in binary floating point, so the byte comparison in
        // ExpectSameSet does not trip over rounding.
        set.levelsMid[c] = 1.25 + seed;
        set.levelsOut[c] = {10, 240};
    }
}

// Compares the switches and the order in full, but the values of a kind only where it is enabled
// in a. The values of a disabled kind may therefore differ without failing the test.
void ExpectSameSet(const C_AdjustmentSet& a, const C_AdjustmentSet& b) {
    EXPECT_EQ(0, std::memcmp(a.enabled, b.enabled, sizeof a.enabled));
    EXPECT_EQ(0, std::memcmp(a.order, b.order, sizeof a.order));
    for (int k = 0; k < kAdjustmentKinds; ++k) {
        if (!a.enabled[k])
            continue;
        switch (k) {
            case kAdjustBrightness:
                EXPECT_EQ(0, std::memcmp(a.brightness, b.brightness, sizeof a.brightness));
                break;
            case kAdjustContrast:
                EXPECT_EQ(0, std::memcmp(a.contrast, b.contrast, sizeof a.contrast));
                break;
            case kAdjustCurves:
                EXPECT_EQ(0, std::memcmp(a.curveTable, b.curveTable, sizeof a.curveTable));
                EXPECT_EQ(0, std::memcmp(a.curveCount, b.curveCount, sizeof a.curveCount));
                EXPECT_EQ(0, std::memcmp(a.curvePoints, b.curvePoints, sizeof a.curvePoints));
                break;
            case kAdjustInvert:
                EXPECT_EQ(0, std::memcmp(a.invert, b.invert, sizeof a.invert));
                break;
            case kAdjustLevels:
                EXPECT_EQ(0, std::memcmp(a.levelsIn, b.levelsIn, sizeof a.levelsIn));
                EXPECT_EQ(0, std::memcmp(a.levelsMid, b.levelsMid, sizeof a.levelsMid));
                EXPECT_EQ(0, std::memcmp(a.levelsOut, b.levelsOut, sizeof a.levelsOut));
                break;
            case kAdjustPosterize:
                EXPECT_EQ(0, std::memcmp(a.posterize, b.posterize, sizeof a.posterize));
                break;
            // Threshold has no case of its own and is handled here.
            default:
                EXPECT_EQ(0, std::memcmp(a.thresholdOn, b.thresholdOn, sizeof a.thresholdOn));
                EXPECT_EQ(0, std::memcmp(a.thresholdLevel, b.thresholdLevel, sizeof a.thresholdLevel));
        }
    }
}

// Two invalid images count as equal, and a valid one differs from an invalid one. For the rest the
// size, the depth and the pixel bytes decide; palettes are not compared, so two palette images
// with equal indexes pass.
bool SamePixels(const C_Image& a, const C_Image& b) {
    if (!a.IsValid() || !b.IsValid())
        return a.IsValid() == b.IsValid();
    int aw, ah, bw, bh;
    a.GetSize(aw, ah);
    b.GetSize(bw, bh);
    if (aw != bw || ah != bh || a.Is24Bit() != b.Is24Bit())
        return false;
    // Only the bytes that hold pixels are compared, row by row, so padding at the end of a row
    // cannot cause a difference. A 24-bit row of 10 pixels gives 30 bytes, an 8-bit one gives 10.
    const int bytes = aw * (a.Is24Bit() ? 3 : 1);
    for (int y = 0; y < ah; ++y)
        if (std::memcmp(a.GetPixelAddress(0, y), b.GetPixelAddress(0, y), bytes) != 0)
            return false;
    return true;
}

// The corners run clockwise from the top left, so corners[2] is the bottom right. The right and
// bottom edges are exclusive: {0, 0, 12, 16} yields a stored image 12 pixels wide.
void AddArea(C_LayeredImage& doc, const char* name, RECT r) {
    auto* area = new C_PrintArea;
    area->name = name;
    area->corners[0] = {r.left, r.top};
    area->corners[1] = {r.right, r.top};
    area->corners[2] = {r.right, r.bottom};
    area->corners[3] = {r.left, r.bottom};
    doc.GetPrintAreas().Add(area);
}

// The two layers take different paths. The first is a 24-bit image with values in most property
// fields and is stored whole; the second is a palette image without a mask that gets cut to its
// alpha.
TEST_F(NativeFormatTest, MultiLayerDocumentRoundTripsFieldForField) {
    LayerData a, b;
    MakeRgbImage(a.image, 24, 16);
    MakeGreyImage(a.props.m_alpha, 24, 16);  // alpha with no zero rows: written whole
    a.props.m_alpha.FillBits(200);
    MakeGreyImage(a.props.m_mask, 30, 20);
    a.props.m_mask.FillBits(0);
    a.props.m_maskEnabled = 1;
    // A non-zero offset, so that the reset to (0, 0) for an all-zero mask can be seen after
    // reading.
    a.props.m_maskOffset = {-3, 4};
    a.props.m_name = "Bottom";
    a.props.m_opacity = 128;
    a.props.m_blendMode = kBlendScreen;
    a.props.m_linkGroup = 7;
    a.props.m_flags = 3;
    a.props.m_blendCurvesActive = 1;
    for (int i = 0; i < 256; ++i)
        a.props.m_blendCurveTables[1][2][i] = BYTE(i / 2);
    // The table ends at 127 (255 / 2) while the third and last point says 128. The two disagree on
    // purpose of the comparison: a reader that rebuilt one from the other would be noticed.
    a.props.m_blendCurveCounts[1][2] = 3;
    a.props.m_blendCurvePoints[1][2][2] = {255, 128};
    FillSet(a.props.m_adjust[0], 1);
    FillSet(a.props.m_adjust[1], 2);
    FillSet(a.props.m_adjust[2], 3);
    a.props.m_isAdjustmentLayer = 1;
    a.duration = 250;
    a.undraw = 2;
    a.x = 5;
    a.y = -6;
    a.transparency = 1;

    MakePaletteImage(b.image, 10, 8, 16);
    MakeGreyImage(b.props.m_alpha, 10, 8);
    b.props.m_alpha.FillBits(0);
    // Sets columns 3 to 6 and rows 2 to 4, a rectangle of 4 x 3. Together with the layer position
    // (100, 200) this gives the (103, 202) expected after reading.
    for (int y = 2; y < 5; ++y)
        for (int x = 3; x < 7; ++x)
            *b.props.m_alpha.GetPixelAddress(x, y) = 255;
    b.props.m_name = "Top";
    b.props.m_visible = 0;
    b.x = 100;
    b.y = 200;

    C_LayeredImage doc;
    AddArea(doc, "Left", {0, 0, 12, 16});
    AddArea(doc, "Right", {12, 0, 24, 16});
    doc.SetSelectedPrintArea(1);
    MakeRgbImage(doc.GetBackgroundImage(), 8, 8);

    const auto p = dir / "doc.kzr";
    ASSERT_EQ(Write(p, {&a, &b}, doc), FMT_OK);

    C_LayeredImage back;
    C_KZRFormat format;
    std::vector<std::unique_ptr<LayerData>> out;
    ASSERT_EQ(ReadBack(p, out, back, format), FMT_OK);
    EXPECT_EQ(format.GetFileVersion(), 8);
    int w, h;
    format.GetCanvasSize(w, h);
    // The canvas takes the size of the composite. The second layer lies at (100, 200), outside it,
    // and does not enlarge it.
    EXPECT_EQ(w, 24);
    EXPECT_EQ(h, 16);
    EXPECT_EQ(format.GetLoopCount(), 3);
    EXPECT_EQ(format.GetBackgroundColor(), RGB(10, 20, 30));
    double res;
    int unit;
    format.GetResolution(res, unit);
    EXPECT_DOUBLE_EQ(res, 150);
    EXPECT_EQ(unit, C_ImageFormat::kUnitCentimetre);
    ASSERT_EQ(out.size(), 2u);

    const LayerData& ra = *out[0];
    EXPECT_TRUE(SamePixels(ra.image, a.image));
    EXPECT_TRUE(SamePixels(ra.props.m_alpha, a.props.m_alpha));
    // The all-zero mask is stored as a 1 x 1 plane at offset (0, 0).
    int mw, mh;
    ra.props.m_mask.GetSize(mw, mh);
    EXPECT_EQ(mw, 1);
    EXPECT_EQ(mh, 1);
    EXPECT_EQ(ra.props.m_maskOffset.x, 0);
    EXPECT_EQ(ra.props.m_maskOffset.y, 0);
    EXPECT_EQ(ra.props.m_name, "Bottom");
    EXPECT_EQ(ra.props.m_opacity, 128);
    EXPECT_EQ(ra.props.m_blendMode, kBlendScreen);
    EXPECT_EQ(ra.props.m_linkGroup, 7);
    EXPECT_EQ(ra.props.m_flags, 3);
    EXPECT_EQ(ra.props.m_maskEnabled, 1);
    EXPECT_EQ(ra.props.m_isAdjustmentLayer, 1);
    EXPECT_EQ(0, std::memcmp(ra.props.m_blendCurveTables, a.props.m_blendCurveTables,
                             sizeof a.props.m_blendCurveTables));
    EXPECT_EQ(ra.props.m_blendCurveCounts[1][2], 3);
    EXPECT_EQ(ra.props.m_blendCurvePoints[1][2][2].y, 128);
    for (int s = 0; s < 3; ++s)
        ExpectSameSet(ra.props.m_adjust[s], a.props.m_adjust[s]);
    EXPECT_EQ(ra.duration, 250);
    EXPECT_EQ(ra.undraw, 2);
    EXPECT_EQ(ra.x, 5);
    EXPECT_EQ(ra.y, -6);
    EXPECT_EQ(ra.transparency, 1);

    // The second layer is cut to its alpha's non-zero rectangle.
    const LayerData& rb = *out[1];
    int bw, bh;
    rb.image.GetSize(bw, bh);
    EXPECT_EQ(bw, 4);
    EXPECT_EQ(bh, 3);
    EXPECT_EQ(rb.x, 103);
    EXPECT_EQ(rb.y, 202);
    EXPECT_EQ(rb.props.m_visible, 0);
    EXPECT_FALSE(rb.props.m_mask.IsValid());
    EXPECT_EQ(rb.image.GetColorCount(), 16);
    // Four one-byte pixels are the whole first row of the cut image, and they must come from
    // column 3, row 2 of the source.
    EXPECT_EQ(0, std::memcmp(rb.image.GetPixelAddress(0, 0), b.image.GetPixelAddress(3, 2), 4));

    ASSERT_EQ(back.GetPrintAreas().GetCount(), 2);
    EXPECT_EQ(back.GetPrintAreas().GetAt(1)->name, "Right");
    EXPECT_EQ(back.GetPrintAreas().GetAt(1)->corners[2].x, 24);
    EXPECT_EQ(back.GetSelectedPrintArea(), 1);
    ASSERT_TRUE(back.GetBackgroundImage().IsValid());
    int keptLength = 0;
    EXPECT_NE(back.GetBackgroundData(keptLength), nullptr);
    EXPECT_GT(keptLength, 0);

    // Stored images of mode 1: whole image, then both print areas.
    const auto bytes = ReadAll(p);
    EXPECT_EQ(bytes[53 + 4], 1);
    EXPECT_EQ(bytes[53 + 5], 2);
    EXPECT_EQ(bytes[53 + 6], 2);
    // A fresh reader opens the file for each index, so finding the second or third stored image
    // cannot depend on having read the ones before it.
    for (int index = 0; index < 3; ++index) {
        C_KZRFormat reader;
        CFile file;
        ASSERT_EQ(reader.OpenForRead(file, p), FMT_OK);
        C_Image stored;
        EXPECT_EQ(reader.ReadStoredImage(file, index, stored), FMT_OK) << index;
        int sw, sh;
        stored.GetSize(sw, sh);
        EXPECT_EQ(sw, index == 0 ? 24 : 12);
        reader.CloseFile(file);
    }

    // The document block and its print areas alone.
    C_LayeredImage info;
    C_KZRFormat infoReader;
    CFile file;
    ASSERT_EQ(infoReader.OpenForRead(file, p), FMT_OK);
    // The record's byte 5 is the same count of 2 that was checked in the file at 53 + 5. This path
    // fills the print areas without any layer being read.
    BYTE record[44];
    infoReader.ReadDocumentInfo(&info, record);
    infoReader.CloseFile(file);
    EXPECT_EQ(record[5], 2);
    EXPECT_EQ(info.GetPrintAreas().GetCount(), 2);
}

TEST_F(NativeFormatTest, StoredImageModes) {
    // byte4 is the stored mode, byte5 the number of images stored after the first, and byte6 the
    // selected area counted from one, with 0 for none. firstWidth tells whether the first stored
    // image is the whole composite (24) or one print area (12).
    struct Row {
        int mode;
        bool twoAreas;
        int selected;
        int byte4, byte5, byte6;
        int firstWidth;
    };
    // Mode 0 stores the whole image, mode 1 adds both areas, mode 2 adds the selected one, mode 3
    // stores the areas alone and mode 4 the selected area alone. Without a selection mode 4 falls
    // back to the whole image, and mode 3 without any areas is written as mode 0.
    const Row rows[] = {
        {0, true, 0, 0, 0, 0, 24},  {1, true, 0, 1, 2, 1, 24},   {2, true, 1, 2, 1, 2, 24},
        {2, true, -1, 2, 0, 0, 24}, {3, true, 0, 3, 1, 1, 12},   {4, true, 1, 4, 0, 2, 12},
        {4, true, -1, 4, 0, 0, 24}, {3, false, -1, 0, 0, 0, 24},
    };
    for (const Row& row : rows) {
        C_LayeredImage doc;
        if (row.twoAreas) {
            AddArea(doc, "A", {0, 0, 12, 16});
            AddArea(doc, "B", {12, 0, 24, 16});
        }
        doc.SetSelectedPrintArea(row.selected);
        LayerData l;
        MakeRgbImage(l.image, 4, 4);
        const auto p = dir / ("mode" + std::to_string(row.mode) + ".kzr");
        ASSERT_EQ(Write(p, {&l}, doc, row.mode), FMT_OK);
        const auto bytes = ReadAll(p);
        EXPECT_EQ(bytes[57], row.byte4) << row.mode;
        EXPECT_EQ(bytes[58], row.byte5) << row.mode;
        EXPECT_EQ(bytes[59], row.byte6) << row.mode;
        C_KZRFormat reader;
        CFile file;
        ASSERT_EQ(reader.OpenForRead(file, p), FMT_OK);
        C_Image stored;
        ASSERT_EQ(reader.Read(file, stored), FMT_OK);
        int sw, sh;
        stored.GetSize(sw, sh);
        EXPECT_EQ(sw, row.firstWidth) << row.mode;
        // Valid indexes run from 0 to byte5, so byte5 + 1 is the first one past the end. In mode 1
        // with two areas that is index 3.
        EXPECT_EQ(reader.ReadStoredImage(file, row.byte5 + 1, stored), FMT_UNSUPPORTED);
        BYTE* jpeg = nullptr;
        DWORD size = 0;
        ASSERT_EQ(reader.ReadStoredJpeg(file, &jpeg, &size), FMT_OK);
        // FF D8 is the start marker of a JPEG stream, so the call must return the encoded data
        // itself and not decoded pixels.
        EXPECT_EQ(jpeg[0], 0xFF);
        EXPECT_EQ(jpeg[1], 0xD8);
        // The buffer comes from ReadStoredJpeg, and the caller has to release it with FreePages.
        FreePages(jpeg);
        reader.CloseFile(file);
    }
}

TEST_F(NativeFormatTest, PlaneEncodings) {
    LayerData l;
    MakeGreyImage(l.image, 6, 5);
    l.image.FillBits(255);  // uniform: mode 1, value 255, no LZW data
    MakeGreyImage(l.props.m_alpha, 6, 5);
    l.props.m_alpha.FillBits(255);
    C_LayeredImage doc;
    const auto p = dir / "uniform.kzr";
    ASSERT_EQ(Write(p, {&l}, doc, 0), FMT_OK);
    C_LayeredImage back;
    C_KZRFormat format;
    std::vector<std::unique_ptr<LayerData>> out;
    ASSERT_EQ(ReadBack(p, out, back, format), FMT_OK);
    EXPECT_TRUE(SamePixels(out[0]->image, l.image));

    // A layer whose alpha is all zero is a 1 x 1 plane at (0, 0).
    LayerData empty;
    MakeRgbImage(empty.image, 6, 5);
    MakeGreyImage(empty.props.m_alpha, 6, 5);
    empty.props.m_alpha.FillBits(0);
    // A position other than zero, so that the check for x == 0 shows the empty layer losing its
    // place.
    empty.x = 40;
    const auto q = dir / "empty.kzr";
    ASSERT_EQ(Write(q, {&empty}, doc, 0), FMT_OK);
    // ReadBack appends to out, so without clearing it out[0] would still be the layer of the
    // previous file.
    out.clear();
    C_KZRFormat format2;
    ASSERT_EQ(ReadBack(q, out, back, format2), FMT_OK);
    int w, h;
    out[0]->image.GetSize(w, h);
    // Checks both sides at once: 1 * 100 + 1 is 101.
    EXPECT_EQ(w * 100 + h, 101);
    EXPECT_EQ(out[0]->x, 0);

    // Planes wider than the LZW framing allows are stored raw.
    LayerData wide;
    MakeRgbImage(wide.image, 70000, 2);
    MakeGreyImage(wide.props.m_alpha, 70000, 2);
    // Row 1 is non-zero across its full width and row 0 gets a single byte of 9, which is enough
    // to make the bounds 70000 x 2, so the layer is not cut. The changing values also keep the
    // alpha from being stored as a uniform plane.
    for (int x = 0; x < 70000; ++x)
        *wide.props.m_alpha.GetPixelAddress(x, 1) = BYTE(1 + x % 200);
    *wide.props.m_alpha.GetPixelAddress(5, 0) = 9;
    const auto r = dir / "wide.kzr";
    C_Image flat;
    MakeRgbImage(flat, 70000, 2);
    ASSERT_EQ(Write(r, {&wide}, doc, 0, &flat), FMT_OK);
    out.clear();
    C_KZRFormat format3;
    ASSERT_EQ(ReadBack(r, out, back, format3), FMT_OK);
    EXPECT_TRUE(SamePixels(out[0]->image, wide.image));
    EXPECT_TRUE(SamePixels(out[0]->props.m_alpha, wide.props.m_alpha));
    // The stored preview was reduced to fit JPEG.
    C_KZRFormat reader;
    CFile file;
    ASSERT_EQ(reader.OpenForRead(file, r), FMT_OK);
    C_Image stored;
    EXPECT_EQ(reader.Read(file, stored), FMT_OK);
    stored.GetSize(w, h);
    // JPEG keeps width and height in 16-bit fields, so a preview 70000 pixels wide cannot be
    // stored at its full size.
    EXPECT_LE(w, 65500);
    reader.CloseFile(file);
}

// A layer is stored cut to the rectangle of its alpha's non-zero bytes; an
// alpha touching all four edges keeps the layer whole.
TEST_F(NativeFormatTest, LayerCutToAlphaBounds) {
    // opaque lists the only non-zero alpha pixels, and bounds is the rectangle expected from them,
    // with right and bottom exclusive.
    struct Row {
        const char* name;
        std::vector<POINT> opaque;
        RECT bounds;
    };
    // The first rows touch all four edges with few pixels, so a bounds search that looked only at
    // the corners or at one diagonal would cut too much. In the last row the pixels (2, 1) and (5,
    // 4) give {2, 1, 6, 5}: a layer of 4 x 4 placed at (12, 21).
    const Row rows[] = {
        {"edge midpoints", {{4, 0}, {4, 5}, {0, 3}, {7, 2}}, {0, 0, 8, 6}},
        {"opposite corners", {{0, 0}, {7, 5}}, {0, 0, 8, 6}},
        {"other corners", {{7, 0}, {0, 5}}, {0, 0, 8, 6}},
        {"no right column", {{3, 0}, {3, 5}, {0, 2}}, {0, 0, 4, 6}},
        {"no left column", {{3, 0}, {3, 5}, {7, 2}}, {3, 0, 8, 6}},
        {"no top row", {{3, 1}, {3, 5}, {0, 2}, {7, 2}}, {0, 1, 8, 6}},
        {"no bottom row", {{3, 0}, {7, 4}, {0, 2}}, {0, 0, 8, 5}},
        {"inside only", {{2, 1}, {5, 4}}, {2, 1, 6, 5}},
    };
    C_LayeredImage doc;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LayerData l;
        MakeRgbImage(l.image, 8, 6);
        MakeGreyImage(l.props.m_alpha, 8, 6);
        l.props.m_alpha.FillBits(0);
        for (const POINT& at : row.opaque)
            *l.props.m_alpha.GetPixelAddress(at.x, at.y) = 200;
        l.x = 10;
        l.y = 20;
        const auto p = dir / "cut.kzr";
        ASSERT_EQ(Write(p, {&l}, doc, 0), FMT_OK);
        C_LayeredImage back;
        C_KZRFormat format;
        std::vector<std::unique_ptr<LayerData>> out;
        ASSERT_EQ(ReadBack(p, out, back, format), FMT_OK);
        int w = 0, h = 0;
        out[0]->image.GetSize(w, h);
        EXPECT_EQ(w, row.bounds.right - row.bounds.left);
        EXPECT_EQ(h, row.bounds.bottom - row.bounds.top);
        EXPECT_EQ(out[0]->x, 10 + row.bounds.left);
        EXPECT_EQ(out[0]->y, 20 + row.bounds.top);
        // Compares the first 24-bit pixel, which shows that the cut began at the right source
        // pixel and not merely that the size is right.
        EXPECT_EQ(0, std::memcmp(out[0]->image.GetPixelAddress(0, 0),
                                 l.image.GetPixelAddress(row.bounds.left, row.bounds.top), 3));
    }
}

// A layer's plane coded beside the stored images writes the same bytes as
// one coded in its turn; a preparation that does not fit the layer written
// is left unused.
TEST_F(NativeFormatTest, PreparedLayerPlaneWritesTheSameBytes) {
    // Builds a gradient with a little noise, wrapping at 256, so that the plane is neither uniform
    // nor trivially small. The seed makes two images of equal size differ in content.
    auto noisy = [](C_Image& image, unsigned seed) {
        ASSERT_TRUE(image.Create(640, 480, true, nullptr, 0));
        std::mt19937 random(seed);
        for (int y = 0; y < 480; ++y) {
            BYTE* p = image.GetPixelAddress(0, y);
            for (int x = 0; x < 640 * 3; ++x)
                p[x] = BYTE(x / 8 + y / 4 + random() % 6);
        }
    };
    LayerData layer, other;
    noisy(layer.image, 1);
    noisy(other.image, 2);
    MakeGreyImage(layer.props.m_alpha, 640, 480);
    layer.props.m_alpha.FillBits(255);
    C_LayeredImage doc;
    struct Row {
        const char* name;
        bool otherPrepared;
        bool alpha;            // false: the layer has none
        bool clearLeftColumn;  // the alpha cuts the layer
    };
    const Row rows[] = {
        {"same layer", false, true, false},
        {"no alpha", false, false, false},
        {"another layer prepared", true, true, false},
        {"alpha cuts the layer", false, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LayerData l;
        l.image.Copy(&layer.image);
        if (row.alpha)
            l.props.m_alpha.Copy(&layer.props.m_alpha);
        // Clearing column 0 moves the left bound to 1, so the layer is stored 639 pixels wide
        // instead of 640.
        if (row.clearLeftColumn)
            for (int y = 0; y < 480; ++y)
                *l.props.m_alpha.GetPixelAddress(0, y) = 0;
        const auto plain = dir / "plain.kzr";
        const auto prepared = dir / "prepared.kzr";
        ASSERT_EQ(Write(plain, {&l}, doc, 0, &layer.image), FMT_OK);
        // other has the same size as the layer but different pixels, so using its prepared plane
        // by mistake would change the file's bytes.
        ASSERT_EQ(Write(prepared, {&l}, doc, 0, &layer.image, row.otherPrepared ? &other : &l), FMT_OK);
        const auto expected = ReadAll(plain);
        // Makes sure that the files really hold a large coded plane before they are compared,
        // since two nearly empty files would also be equal.
        ASSERT_GT(expected.size(), 640u * 480u);
        EXPECT_TRUE(ReadAll(prepared) == expected);
    }
}

TEST_F(NativeFormatTest, HeaderRefusalsAndOlderVersions) {
    LayerData l;
    MakeRgbImage(l.image, 5, 4);
    C_LayeredImage doc;
    const auto p = dir / "h.kzr";
    ASSERT_EQ(Write(p, {&l}, doc, 0), FMT_OK);
    const auto good = ReadAll(p);
    // Writes a changed copy and returns what Probe says about it. Opening must succeed even for a
    // damaged header, because the refusal is expected from Probe, and the file position must be
    // back at 0 so that a following probe or read starts at the beginning.
    auto probe = [&](std::vector<BYTE> bytes) {
        WriteAll(dir / "x.kzr", bytes);
        C_KZRFormat format;
        CFile file;
        EXPECT_EQ(format.OpenForRead(file, dir / "x.kzr"), FMT_OK);
        int w = 0, h = 0;
        const int result = format.Probe(file, w, h);
        EXPECT_EQ(file.GetPosition(), 0u);
        format.CloseFile(file);
        return result;
    };
    EXPECT_EQ(probe(good), FMT_OK);
    auto title = good;
    title[10] ^= 1;
    EXPECT_EQ(probe(title), FMT_NOT_RECOGNIZED);
    auto version = good;
    // One above the version 8 that the writer produces, so a newer file is reported as a bad
    // version and not as an unknown format.
    version[25] = 9;
    EXPECT_EQ(probe(version), FMT_BAD_VERSION);
    auto size = good;
    std::memset(&size[29], 0, 4);
    EXPECT_EQ(probe(size), FMT_UNSUPPORTED);

    // The registry probes the native format first and opens it.
    C_FormatRegistry& registry = C_FormatRegistry::Instance();
    CFile file;
    int result = 0, w = 0, h = 0;
    std::unique_ptr<C_ImageFormat> opened = registry.OpenFile(p, file, result, w, h);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->GetType(), FORMAT_KZR);
    EXPECT_EQ(w, 24);  // the canvas: the composite's size
    // OpenFile leaves the file open for the returned format, so it still has to be closed here.
    opened->CloseFile(file);

    // Version 2 stores no objects, no extension and one adjustment set; the
    // same file with the version lowered and those parts removed reads.
    // Layout of a version 8 one-layer record's tail: set 1, set 2, object count.
    auto older = good;
    // The layer has no objects, and the document has neither print areas nor a background image.
    // Only this keeps the tail at a fixed 16 + 4 + 60 + 60 = 140 bytes that can be cut from the
    // end.
    older[25] = 2;
    // set 1 and set 2 of a fresh record are 60 bytes each (nothing enabled),
    // then u32 object count and the extension (tag 1000 record of 16 bytes).
    older.resize(older.size() - 16 - 4 - 60 - 60);
    WriteAll(dir / "v2.kzr", older);
    C_LayeredImage back;
    C_KZRFormat format;
    std::vector<std::unique_ptr<LayerData>> out;
    // ReadBack asks for the document extension in this case too, so that call has to succeed for a
    // version 2 file that ends right after its layer.
    EXPECT_EQ(ReadBack(dir / "v2.kzr", out, back, format), FMT_OK);
    EXPECT_EQ(format.GetFileVersion(), 2);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(SamePixels(out[0]->image, l.image));
}

TEST_F(NativeFormatTest, DamagedFilesGiveResultCodes) {
    LayerData a;
    MakeRgbImage(a.image, 12, 9);
    MakeGreyImage(a.props.m_alpha, 12, 9);
    MakeGreyImage(a.props.m_mask, 7, 5);
    a.props.m_name = "Layer";
    C_LayeredImage doc;
    AddArea(doc, "A", {0, 0, 5, 5});
    MakeRgbImage(doc.GetBackgroundImage(), 4, 4);
    const auto p = dir / "fuzz.kzr";
    ASSERT_EQ(Write(p, {&a, &a}, doc, 1), FMT_OK);
    const auto good = ReadAll(p);
    // A fixed seed gives the same damage on each run, so a failing round can be repeated.
    std::mt19937 random(15);
    // Embedded LZW planes that end early give FMT_TRUNCATED.
    const int valid[] = {FMT_OK,          FMT_NOT_RECOGNIZED, FMT_NO_MEMORY,  FMT_READ_ERROR,
                         FMT_UNSUPPORTED, FMT_BAD_VERSION,    FMT_SEEK_ERROR, FMT_TRUNCATED};
    // FMT_OPEN_ERROR is not in the list, so a copy that could not be opened fails the test instead
    // of passing as a damaged file.
    auto isValid = [&valid](int result) {
        return std::find(std::begin(valid), std::end(valid), result) != std::end(valid);
    };
    // Runs a damaged copy through the layered read, the flat read and the document block. Both
    // reads must end in a listed code, FMT_OK included; the value returned is that of the layered
    // read alone.
    auto tryRead = [&](const std::vector<BYTE>& bytes) {
        WriteAll(dir / "bad.kzr", bytes);
        C_LayeredImage back;
        C_KZRFormat format;
        std::vector<std::unique_ptr<LayerData>> out;
        const int result = ReadBack(dir / "bad.kzr", out, back, format);
        EXPECT_TRUE(isValid(result)) << result;
        C_KZRFormat flat;
        CFile file;
        if (flat.OpenForRead(file, dir / "bad.kzr") == FMT_OK) {
            C_Image image;
            const int flatResult = flat.Read(file, image);
            EXPECT_TRUE(isValid(flatResult)) << flatResult;
            BYTE record[44];
            flat.ReadDocumentInfo(&back, record);
            flat.CloseFile(file);
        }
        return result;
    };
    // The step grows with the position: cuts 0 to 8 are tried one by one, then 10, 12, 14, while
    // 80 is followed by 91. The header is covered densely and the long image data sparsely. Each
    // cut loses at least the end of the document extension, so none may read as FMT_OK.
    for (std::size_t cut = 0; cut < good.size(); cut += 1 + cut / 8) {
        std::vector<BYTE> bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_NE(tryRead(bytes), FMT_OK) << cut;
    }
    // Each round starts from the undamaged bytes and changes one to four of them, to 0xFF in every
    // third round and to random values otherwise. The result is not required to be a failure,
    // because a change may hit pixel data or leave a byte as it was.
    for (int round = 0; round < 300; ++round) {
        auto bytes = good;
        const int flips = 1 + round % 4;
        for (int i = 0; i < flips; ++i) {
            const std::size_t at = random() % bytes.size();
            bytes[at] = static_cast<BYTE>(round % 3 == 0 ? 0xFF : random());
        }
        tryRead(bytes);
    }
}

}  // namespace

}  // namespace native_format_test
