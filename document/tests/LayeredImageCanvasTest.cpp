// Canvas operations: the sizes each one gives, one undo step each that
// takes the document back byte for byte and redoes it exactly, and the
// roll-back when an operation cannot finish.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/Sizes.h"
#include "document/LayeredImage.h"
#include "document/UndoManager.h"
#include "document/tests/DocumentTestSupport.h"
#include "document/tests/TestQuadTool.h"
#include "platform/Pages.h"
#include "platform/ui/MessageBox.h"

namespace layered_image_canvas_test {

namespace {

// ---- byte-exact pictures of a document --------------------------------------------

struct ImageBytes {
    // An image that is not valid keeps these zero values, so two missing images compare equal and
    // a missing one differs from one that has pixels.
    int width = 0;
    int height = 0;
    bool rgb = false;
    std::vector<BYTE> rows;  // row by row, without padding
    bool operator==(const ImageBytes&) const = default;
};

// Resize parameters: the pixel size asked for, the percentages it comes
// from, the filter, and whether every layer goes along.
ResizeResult ResizeOf(int width, int height, double percentWidth, double percentHeight, int method,
                      int allLayers = 1) {
    // When every layer goes along, the pixel size becomes the new canvas. For the active layer or
    // a floating selection the percentages alone count, which is why tests of those pass 0 x 0.
    return {.width = width,
            .height = height,
            .percentWidth = percentWidth,
            .percentHeight = percentHeight,
            .allLayers = allLayers,
            .resampleMethod = method};
}

// Copies size, depth and pixel bytes. Palettes are not copied, so a change to a grey image's
// palette alone would not be noticed.
ImageBytes BytesOf(const C_Image& image) {
    ImageBytes b;
    if (!image.IsValid())
        return b;
    image.GetSize(b.width, b.height);
    b.rgb = image.Is24Bit();
    // Counts just the bytes that hold pixels, for example 18 for six colour pixels, so whatever
    // lies in the row padding cannot make two equal images differ.
    const int rowLength = b.width * (b.rgb ? 3 : 1);
    for (int y = 0; y < b.height; ++y) {
        const BYTE* row = image.GetPixelAddress(0, y);
        b.rows.insert(b.rows.end(), row, row + rowLength);
    }
    return b;
}

// Holds what canvas operations move or rebuild in a layer. Names, flags, opacity and objects are
// not part of it, so a test that cares about them has to check them separately.
struct LayerPicture {
    ImageBytes image, alpha, mask;
    std::array<int, 4> places{};  // position, mask offset
    bool operator==(const LayerPicture&) const = default;
};

// The state that undo and redo must reproduce. The active layer index, the background image, the
// composite and the resolution are left out; tests that depend on those read them directly.
struct DocumentPicture {
    std::vector<LayerPicture> layers;
    std::array<int, 4> canvas{};
    std::array<int, 2> selectionOffset{};
    int selectionState = 0;
    ImageBytes floating, selectionMask;
    std::vector<std::string> printAreas;  // name and the ten numbers
    int selectedPrintArea = 0;
    bool operator==(const DocumentPicture&) const = default;
};

// Takes deep copies throughout, so a picture stays valid after the document has changed, or after
// undo has replaced its layers.
DocumentPicture PictureOf(C_LayeredImage& doc) {
    DocumentPicture p;
    for (int i = 0; i < doc.GetLayerCount(); ++i) {
        C_ImageLayer* layer = doc.GetLayer(i);
        LayerPicture l;
        l.image = BytesOf(*layer->GetImage());
        l.alpha = BytesOf(*layer->GetAlphaImage());
        l.mask = BytesOf(*layer->GetMaskImage());
        const POINT at = layer->GetPosition(), m = layer->GetMaskOffset();
        l.places = {at.x, at.y, m.x, m.y};
        p.layers.push_back(l);
    }
    const RECT c = doc.GetCanvasRect();
    p.canvas = {c.left, c.top, c.right, c.bottom};
    const POINT s = doc.GetSelectionOffset();
    p.selectionOffset = {s.x, s.y};
    p.selectionState = doc.GetSelectionState();
    p.floating = BytesOf(doc.GetSavedSelection());
    p.selectionMask = BytesOf(doc.GetSelectionMask());
    for (int i = 0; i < doc.GetPrintAreas().GetCount(); ++i) {
        const C_PrintArea& a = *doc.GetPrintAreas().GetAt(i);
        // Folding an area into one string makes the list comparable with a plain ==. The second
        // area of the rich document reads "Area 1 2,2 21,2 21,15 2,15 40x30".
        std::ostringstream text;
        text << a.name;
        for (const POINT& corner : a.corners)
            text << ' ' << corner.x << ',' << corner.y;
        text << ' ' << a.canvasWidth << 'x' << a.canvasHeight;
        p.printAreas.push_back(text.str());
    }
    p.selectedPrintArea = doc.GetSelectedPrintArea();
    return p;
}

// Names the first part that differs, so a failure says where to look.
std::string FirstDifference(const DocumentPicture& a, const DocumentPicture& b) {
    // The count has to be compared first, because the loop below indexes b with the size of a.
    if (a.layers.size() != b.layers.size())
        return "layer count";
    for (std::size_t i = 0; i < a.layers.size(); ++i) {
        const std::string at = "layer " + std::to_string(i) + " ";
        if (!(a.layers[i].image == b.layers[i].image))
            return at + "image";
        if (!(a.layers[i].alpha == b.layers[i].alpha))
            return at + "alpha";
        if (!(a.layers[i].mask == b.layers[i].mask))
            return at + "mask";
        if (a.layers[i].places != b.layers[i].places)
            return at + "position or mask offset";
    }
    if (a.canvas != b.canvas)
        return "canvas";
    if (a.selectionOffset != b.selectionOffset || a.selectionState != b.selectionState)
        return "selection offset or state";
    if (!(a.floating == b.floating) || !(a.selectionMask == b.selectionMask))
        return "floating pixels or selection mask";
    if (a.printAreas != b.printAreas || a.selectedPrintArea != b.selectedPrintArea)
        return "print areas";
    // The empty string means equal. Each field of the picture is covered above; a field added to
    // the structure needs its own test here, or a difference in it would pass unnoticed.
    return "";
}

// A picture that changes with x, y and the seed in every channel.
void FillPattern(C_Image& image, int width, int height, int seed) {
    // A failed ASSERT leaves just this helper, and the calling test goes on. The channel values
    // wrap at 256. With seed 1, pixel (1, 2) becomes 8, 25, 16: 7 + 1, 22 + 3 and 3 * 5 + 1.
    ASSERT_TRUE(image.Create(width, height, true, nullptr, 0));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE* p = image.GetPixelAddress(x, y);
            p[0] = BYTE(x * 7 + seed);
            p[1] = BYTE(y * 11 + seed * 3);
            p[2] = BYTE((x ^ y) * 5 + seed);
        }
}

// Values run from 40 to 239, so no byte is 0 and none is 255. The tests depend on the first point:
// the non-zero bounds of such an alpha or mask are its whole area, even after an operation has
// grown the image with empty pixels. Creating the image anew also lets a caller change its size.
void FillGreyPattern(C_Image& image, int width, int height, int seed) {
    ASSERT_TRUE(image.CreateGrey(width, height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *image.GetPixelAddress(x, y) = BYTE(40 + (x * 13 + y * 17 + seed) % 200);
}

// The bounds of the layer alpha's non-zero bytes in canvas coordinates.
RECT PaintedBounds(C_ImageLayer& layer) {
    // Needed because an operation may grow a layer with transparent pixels until it covers the
    // canvas, after which position and size no longer tell where the content lies. Right and
    // bottom are exclusive: 20 x 10 at (5, 6) gives (5, 6, 25, 16). An alpha that is empty
    // throughout fails the expectation.
    CRect b;
    EXPECT_TRUE(layer.GetAlphaImage()->GetMaskBounds(b));
    const POINT at = layer.GetPosition();
    return {b.left + at.x, b.top + at.y, b.right + at.x, b.bottom + at.y};
}

// Turns a rectangle into an array, so that one EXPECT_EQ compares the four edges and prints them
// on failure.
std::array<int, 4> Tuple(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// An invalid image counts as 0 x 0, so a missing image shows up as a wrong size.
std::array<int, 2> SizeOf(const C_Image& image) {
    int w = 0, h = 0;
    if (image.IsValid())
        image.GetSize(w, h);
    return {w, h};
}

// Stands in for the user and the frame. A test scripts the answers beforehand; an answer left
// unset acts like a cancelled dialog. The counters and recorded offers show afterwards what the
// document asked for.
class CountingHost : public FakeHost {
public:
    void NotifyActiveImageView() override { ++viewNotices; }
    void RefreshLayerPalette() override { ++paletteRefreshes; }
    bool PromptItemName(UINT titleId, std::string& name, int maxLength) override {
        // Recorded before the answer overwrites the name, so the entry keeps the text that the
        // caller offered.
        prompts.push_back({titleId, name, maxLength});
        if (!nameAnswer)
            return false;
        name = *nameAnswer;
        return true;
    }
    struct Prompt {
        UINT titleId;
        std::string initial;
        int maxLength;
    };
    int viewNotices = 0;
    int paletteRefreshes = 0;
    std::vector<Prompt> prompts;
    std::optional<std::string> nameAnswer;
    bool ChooseBackgroundImage(const std::string& fileName, const C_Image& image, const BYTE* data,
                               int length, C_Image& result, BYTE*& resultData, int& resultLength) override {
        offeredName = fileName;
        // The bytes carry no terminator, so the copy goes by length. No data gives an empty
        // string.
        offeredBytes = data != nullptr ? std::string(reinterpret_cast<const char*>(data), length) : "";
        offeredValid = image.IsValid();
        // With no function set this returns false and leaves the three results untouched.
        return chooseBackground && chooseBackground(result, resultData, resultLength);
    }
    std::function<bool(C_Image&, BYTE*&, int&)> chooseBackground;
    std::string offeredName, offeredBytes;
    bool offeredValid = false;
    // The Manage Print Areas dialog: what the user does in it.
    bool ManagePrintAreas(C_LayeredImage& image, PrintAreasChoice& choice) override {
        // Counts the call even when no answer is scripted.
        ++printAreaDialogs;
        return managePrintAreas && managePrintAreas(image, choice);
    }
    std::function<bool(C_LayeredImage&, PrintAreasChoice&)> managePrintAreas;
    int printAreaDialogs = 0;
};

class CanvasTest : public DocumentTest {
protected:
    // The counting host is installed after the base set-up, so it is the one in force when a test
    // makes its documents.
    void SetUp() override {
        DocumentTest::SetUp();
        SetLayeredImageHost(&counting);
    }

    // A document bound to a document stand-in (so undo is on) whose only
    // layer is a w x h pattern.
    std::unique_ptr<C_LayeredImage> MakeDocument(int w, int h) {
        // The document is attached before the image is set, yet making it records no step: the
        // tests count on an undo position of 0 here.
        auto doc = std::make_unique<C_LayeredImage>();
        doc->AttachDocument(&document);
        C_Image pixels;
        FillPattern(pixels, w, h, 1);
        EXPECT_TRUE(doc->SetFromImage(pixels, 72.0, 0, FALSE, nullptr));
        return doc;
    }

    // 40 x 30: the bottom layer covers the canvas; layer 1 (active) is a
    // 20 x 10 pattern at (5, 6) with a partly transparent alpha and an
    // unlinked 12 x 8 mask at (7, 8); a selection offset and two print areas
    // (the second selected).
    std::unique_ptr<C_LayeredImage> MakeRichDocument() {
        auto doc = MakeDocument(40, 30);
        C_ImageLayer* layer = AddLayer(*doc, 5, 6, 20, 10, {0, 0, 0});
        FillPattern(*layer->GetImage(), 20, 10, 9);
        FillGreyPattern(*layer->GetAlphaImage(), 20, 10, 3);
        FillGreyPattern(*layer->GetMaskImage(), 12, 8, 5);
        // The mask sits at its own canvas offset and is unlinked, so a test can tell whether an
        // operation moves it along with the layer's pixels or forgets it.
        layer->SetMaskOffset({7, 8});
        layer->GetProps()->m_maskEnabled = 1;
        layer->GetProps()->m_maskLinked = 0;
        doc->SetActiveLayerIndex(1);
        doc->SetSelectionOffset({3, 4});
        // The second area spans (2, 2) to (21, 15). Its corners are inclusive, so cropping to it
        // gives 21 - 2 + 1 = 20 by 15 - 2 + 1 = 14, the canvas expected in the dialog tests.
        for (int i = 0; i < 2; ++i) {
            auto* area = new C_PrintArea;
            area->name = "Area " + std::to_string(i);
            area->corners[0] = {1 + i, 2};
            area->corners[1] = {20 + i, 2};
            area->corners[2] = {20 + i, 15};
            area->corners[3] = {1 + i, 15};
            area->canvasWidth = 40;
            area->canvasHeight = 30;
            doc->GetPrintAreas().Add(area);
        }
        doc->SetSelectedPrintArea(1);
        return doc;
    }

    // A floating selection: 6 x 4 pixels and a mask at (10, 12).
    void MakeFloating(C_LayeredImage& doc) {
        FillPattern(doc.GetSavedSelection(), 6, 4, 21);
        FillGreyPattern(doc.GetSelectionMask(), 6, 4, 8);
        doc.SetSelectionOffset({10, 12});
        // State 2 makes resize and rotate act on the floating pixels instead of the layers. State
        // 1, which CropToSelection asks for, is a selection given by its mask alone.
        doc.SetSelectionState(2);
    }

    // Runs the operation and checks that it made exactly one undo step, that
    // undo gives the document back byte for byte and redo the state after.
    void ExpectOneUndoStep(C_LayeredImage& doc, const std::function<void()>& operation) {
        // The document is left in the redone state, so the caller can go on to check the result of
        // the operation.
        C_UndoManager& undo = doc.GetUndoManager();
        const int steps = undo.GetPosition();
        const DocumentPicture before = PictureOf(doc);
        operation();
        const DocumentPicture after = PictureOf(doc);
        // A failure here returns from the helper, not from the calling test. The position is
        // compared with the one read at the start, so a document may already have steps.
        ASSERT_EQ(undo.GetPosition(), steps + 1) << "one undo step";
        // Keeps the undo check from passing emptily: an operation that did nothing would also
        // match its starting picture. Something visible in the picture has to change.
        EXPECT_NE(FirstDifference(before, after), "") << "the operation changed nothing";
        ASSERT_TRUE(undo.Undo());
        EXPECT_EQ(FirstDifference(PictureOf(doc), before), "") << "after undo";
        ASSERT_TRUE(undo.Redo());
        EXPECT_EQ(FirstDifference(PictureOf(doc), after), "") << "after redo";
        // The counter belongs to the fixture, so a message from an earlier part of the same test
        // also fails here.
        EXPECT_EQ(counting.memoryMessages, 0);
    }

    CountingHost counting;
    FakeDocument document;
};

// ---- sizes --------------------------------------------------------------------------

TEST_F(CanvasTest, ResizeRoundsEachSideAndHoldsItTo1To32000) {
    struct Case {
        int width, height;
        double percentWidth, percentHeight;
        std::array<int, 2> expected;
    };
    const Case cases[] = {
        {3, 3, 50, 50, {2, 2}},             // 1.5 + 0.5 truncated
        {10, 10, 1, 1, {1, 1}},             // 0.1 rounds to 0, held to 1
        {10, 1, 1000000, 100, {32000, 1}},  // held to 32000
        {7, 9, 100, 300, {7, 27}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        auto doc = MakeDocument(c.width, c.height);
        // The canvas takes the pixel size passed in, and layer image, alpha and composite must
        // come out at that same size. In the third case 10 pixels at 1000000 percent would be
        // 100000 and are held to 32000.
        doc->Resize(ResizeOf(c.expected[0], c.expected[1], c.percentWidth, c.percentHeight, 1));
        EXPECT_EQ(SizeOf(*doc->GetLayer(0)->GetImage()), c.expected);
        EXPECT_EQ(SizeOf(*doc->GetLayer(0)->GetAlphaImage()), c.expected);
        EXPECT_EQ(Tuple(doc->GetCanvasRect()), (std::array<int, 4>{0, 0, c.expected[0], c.expected[1]}));
        EXPECT_EQ(SizeOf(doc->GetComposite()), c.expected);
        EXPECT_EQ(doc->GetUndoManager().GetPosition(), 1);
    }
}

TEST_F(CanvasTest, ResizeOfAllLayersScalesPositionsAndMasks) {
    auto doc = MakeRichDocument();
    // Halves the 40 x 30 canvas. Rounding goes upwards at one half: 5 becomes 2.5 and then 3, and
    // the mask's 7 becomes 3.5 and then 4.
    doc->Resize(ResizeOf(20, 15, 50, 50, 1));
    C_ImageLayer& layer = *doc->GetLayer(1);
    // 20 x 10 at (5, 6) becomes 10 x 5 at (3, 3); it then covers the canvas.
    const RECT canvas = doc->GetCanvasRect();
    EXPECT_EQ(Tuple(canvas), (std::array<int, 4>{0, 0, 20, 15}));
    RECT bounds;
    layer.GetBounds(bounds);
    // Inequalities, because the layer merely has to reach the canvas edges. The place of its
    // content is therefore read from the alpha below, not from the layer's bounds.
    EXPECT_LE(bounds.left, 0);
    EXPECT_GE(bounds.right, 20);
    const POINT at = layer.GetPosition();
    CRect painted;
    ASSERT_TRUE(layer.GetAlphaImage()->GetMaskBounds(painted));
    EXPECT_EQ(painted.left + at.x, 3);
    EXPECT_EQ(painted.top + at.y, 3);
    // The 12 x 8 mask at (7, 8) becomes 6 x 4 at (4, 4).
    const POINT m = layer.GetMaskOffset();
    CRect maskBounds;
    ASSERT_TRUE(layer.GetMaskImage()->GetMaskBounds(maskBounds));
    EXPECT_EQ(maskBounds.left + m.x, 4);
    EXPECT_EQ(maskBounds.top + m.y, 4);
    EXPECT_EQ(maskBounds.Width(), 6);
    EXPECT_EQ(maskBounds.Height(), 4);
    // The areas refer to the old canvas, so resizing it empties the list and sets the selection to
    // -1. Undo brings them back.
    EXPECT_EQ(doc->GetPrintAreas().GetCount(), 0) << "the record holds the print areas";
    EXPECT_EQ(doc->GetSelectedPrintArea(), -1);
}

TEST_F(CanvasTest, ResizeOfTheActiveLayerKeepsItsCentre) {
    auto doc = MakeRichDocument();
    // The shift is half the lost size, truncated: (20 - 10) / 2 = 5 and (10 - 5) / 2 = 2. The
    // corner moves from (5, 6) to (10, 8). The canvas and the print areas stay, unlike in a resize
    // of all layers.
    doc->Resize(ResizeOf(0, 0, 50, 50, 1, 0));
    // 20 x 10 at (5, 6) -> 10 x 5 moved by (5, 2).
    EXPECT_EQ(Tuple(PaintedBounds(*doc->GetLayer(1))), (std::array<int, 4>{10, 8, 20, 13}));
    EXPECT_EQ(Tuple(doc->GetCanvasRect()), (std::array<int, 4>{0, 0, 40, 30}));
    EXPECT_EQ(doc->GetPrintAreas().GetCount(), 2) << "only the layer changed";
}

TEST_F(CanvasTest, ResizeOfAFloatingSelectionKeepsItsCentre) {
    auto doc = MakeRichDocument();
    MakeFloating(*doc);
    const DocumentPicture before = PictureOf(*doc);
    // The request still says all layers, but the floating selection takes precedence. It goes from
    // 6 x 4 to 3 x 2, and its corner moves by (6 - 3) / 2 = 1 and (4 - 2) / 2 = 1, from (10, 12)
    // to (11, 13).
    doc->Resize(ResizeOf(0, 0, 50, 50, 1));
    EXPECT_EQ(SizeOf(doc->GetSavedSelection()), (std::array<int, 2>{3, 2}));
    EXPECT_EQ(SizeOf(doc->GetSelectionMask()), (std::array<int, 2>{3, 2}));
    EXPECT_EQ(doc->GetSelectionOffset().x, 11);
    EXPECT_EQ(doc->GetSelectionOffset().y, 13);
    EXPECT_EQ(PictureOf(*doc).layers, before.layers);
}

TEST_F(CanvasTest, ResizeToTheSameSizeRecordsNothing) {
    auto doc = MakeRichDocument();
    MakeFloating(*doc);
    // The last argument is the filter, so all layers is still on for the first call, which meets
    // the floating selection. The second call, with state 0 and all layers off, takes the path of
    // the active layer. At 100 percent neither may leave an empty step.
    ResizeResult p = ResizeOf(0, 0, 100, 100, 0);
    doc->Resize(p);
    p.allLayers = 0;
    doc->SetSelectionState(0);
    doc->Resize(p);
    EXPECT_EQ(doc->GetUndoManager().GetPosition(), 0);
}

TEST_F(CanvasTest, RedimensionCentresTheOldCanvasTruncatingHalves) {
    struct Case {
        int size;
        int shift;
    };
    // The shift is (size - 100) / 2 truncated towards zero: 1 / 2 = 0, 3 / 2 = 1, -3 / 2 = -1.
    // Rounding down would give -2 for size 97 and move the content by a pixel too many.
    for (const Case c : {Case{101, 0}, Case{103, 1}, Case{97, -1}}) {
        SCOPED_TRACE(c.size);
        auto doc = MakeDocument(100, 100);
        doc->SetSelectionOffset({5, 6});
        doc->RedimensionTo(c.size, c.size);
        EXPECT_EQ(Tuple(doc->GetCanvasRect()), (std::array<int, 4>{0, 0, c.size, c.size}));
        // For size 97 the painted area runs from -1 to 99, past both edges of the canvas, so
        // shrinking hides pixels without cutting them off.
        EXPECT_EQ(Tuple(PaintedBounds(*doc->GetLayer(0))),
                  (std::array<int, 4>{c.shift, c.shift, 100 + c.shift, 100 + c.shift}));
        // The selection must move by the same shift as the layers, or it would mark other pixels
        // than before.
        EXPECT_EQ(doc->GetSelectionOffset().x, 5 + c.shift);
        EXPECT_EQ(doc->GetSelectionOffset().y, 6 + c.shift);
        RECT bounds;
        doc->GetLayer(0)->GetBounds(bounds);
        EXPECT_TRUE(bounds.left <= 0 && bounds.top <= 0 && bounds.right >= c.size && bounds.bottom >= c.size)
            << "the layer covers the canvas";
    }
    auto same = MakeDocument(100, 100);
    same->RedimensionTo(100, 100);
    EXPECT_EQ(same->GetUndoManager().GetPosition(), 0);
}

TEST_F(CanvasTest, RedimensionToRectKeepsEveryPixel) {
    auto doc = MakeRichDocument();
    const ImageBytes pixels = BytesOf(*doc->GetLayer(1)->GetImage());
    // The rectangle's corner becomes the origin, so each position loses (8, 7): the layer goes
    // from (5, 6) to (-3, -1), the mask's x from 7 to -1 and the selection's from 3 to -5. Layer 1
    // still covers the new 10 x 5 canvas and need not grow, so its bytes can be compared directly.
    ASSERT_TRUE(doc->RedimensionToRect(RECT{8, 7, 18, 12}, 2209));
    EXPECT_EQ(Tuple(doc->GetCanvasRect()), (std::array<int, 4>{0, 0, 10, 5}));
    EXPECT_EQ(BytesOf(*doc->GetLayer(1)->GetImage()), pixels) << "pixels outside the canvas stay";
    EXPECT_EQ(doc->GetLayer(1)->GetPosition().x, -3);
    EXPECT_EQ(doc->GetLayer(1)->GetPosition().y, -1);
    EXPECT_EQ(doc->GetLayer(1)->GetMaskOffset().x, -1);
    EXPECT_EQ(doc->GetSelectionOffset().x, -5);
}

TEST_F(CanvasTest, RedimensionToQuadUsesTheInclusiveBoundsWithinTheCanvas) {
    auto doc = MakeDocument(40, 30);
    // Nothing of this quad lies on the canvas, so there is no area to keep and the call reports
    // failure.
    const POINT outside[4] = {{50, 50}, {60, 50}, {60, 60}, {50, 60}};
    EXPECT_FALSE(doc->RedimensionToQuad(outside, 2553));
    // Held to the canvas, this quad is the canvas itself. The call succeeds, but there is nothing
    // to change and so nothing to record.
    const POINT whole[4] = {{-5, -5}, {45, -5}, {45, 35}, {-5, 35}};
    EXPECT_TRUE(doc->RedimensionToQuad(whole, 2553));
    EXPECT_EQ(doc->GetUndoManager().GetPosition(), 0);
    C_PrintArea area;
    // Corners name pixels that belong to the area, so the size is 11 - 2 + 1 = 10 by 9 - 3 + 1 =
    // 7.
    area.corners[0] = {2, 3};
    area.corners[1] = {11, 3};
    area.corners[2] = {11, 9};
    area.corners[3] = {2, 9};
    EXPECT_TRUE(doc->RedimensionToPrintArea(area));
    EXPECT_EQ(Tuple(doc->GetCanvasRect()), (std::array<int, 4>{0, 0, 10, 7}));
}

TEST_F(CanvasTest, RedimensionToPaintedAreas) {
    auto doc = MakeDocument(40, 30);
    // The bottom layer is opaque over the whole canvas. Unless it is emptied, the painted area
    // would always be the full canvas.
    doc->GetLayer(0)->GetAlphaImage()->FillBits(0);
    doc->Redimension();
    EXPECT_EQ(doc->GetUndoManager().GetPosition(), 0) << "an empty layer and no background: nothing";

    C_ImageLayer* layer = AddLayer(*doc, 5, 6, 20, 10, {1, 2, 3});
    // A hidden layer and an adjustment layer, both as large as the canvas. If either were counted,
    // the canvas could not shrink to the small rectangle below.
    AddLayer(*doc, 0, 0, 40, 30, {9, 9, 9})->GetProps()->m_visible = 0;
    AddLayer(*doc, 0, 0, 40, 30, {9, 9, 9})->GetProps()->m_isAdjustmentLayer = 1;
    layer->GetAlphaImage()->FillBits(0);
    // Leaves 5 x 3 painted pixels. At layer position (5, 6) they lie on canvas (7, 7) to (12, 10),
    // and that corner becomes the new origin.
    layer->GetAlphaImage()->MaskFromRect(2, 1, 7, 4, 255);
    doc->Redimension();
    EXPECT_EQ(Tuple(doc->GetCanvasRect()), (std::array<int, 4>{0, 0, 5, 3}));
    EXPECT_EQ(Tuple(PaintedBounds(*doc->GetLayer(1))), (std::array<int, 4>{0, 0, 5, 3}));

    // The background counts from the origin. Together with the painted 5 x 3 at (0, 0) the 8 x 9
    // image sets the size, so the canvas can also grow here.
    ASSERT_TRUE(doc->GetBackgroundImage().Create(8, 9, true, nullptr, 0));
    doc->Redimension();
    EXPECT_EQ(Tuple(doc->GetCanvasRect()), (std::array<int, 4>{0, 0, 8, 9})) << "painted area and background";
}

TEST_F(CanvasTest, CropCutsEveryLayerToTheRectangle) {
    auto doc = MakeRichDocument();
    // A second document with the same content serves as the reference, because the crop throws the
    // outer pixels away.
    auto original = MakeRichDocument();
    ASSERT_TRUE(doc->CropToRect(RECT{8, 9, 15, 13}, 2103, FALSE));
    EXPECT_EQ(Tuple(doc->GetCanvasRect()), (std::array<int, 4>{0, 0, 7, 4}));
    // Unlike a redimension, a crop really cuts: each layer and its mask restart at the origin, and
    // image and alpha have exactly the size of the canvas.
    for (int i = 0; i < 2; ++i) {
        C_ImageLayer& layer = *doc->GetLayer(i);
        EXPECT_EQ(SizeOf(*layer.GetImage()), (std::array<int, 2>{7, 4}));
        EXPECT_EQ(SizeOf(*layer.GetAlphaImage()), (std::array<int, 2>{7, 4}));
        EXPECT_EQ(layer.GetPosition().x, 0);
        EXPECT_EQ(layer.GetMaskOffset().y, 0);
    }
    // Canvas (8, 9) was layer 1's pixel (3, 3) and its mask's (1, 1).
    C_ImageLayer& before = *original->GetLayer(1);
    C_ImageLayer& after = *doc->GetLayer(1);
    // The rectangle lies wholly inside both layer 1 and its mask, so each compared pixel has a
    // source and no filled edge enters the comparison.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x) {
            EXPECT_EQ(PixelAt(*after.GetImage(), x, y), PixelAt(*before.GetImage(), x + 3, y + 3));
            EXPECT_EQ(*after.GetAlphaImage()->GetPixelAddress(x, y),
                      *before.GetAlphaImage()->GetPixelAddress(x + 3, y + 3));
            EXPECT_EQ(*after.GetMaskImage()->GetPixelAddress(x, y),
                      *before.GetMaskImage()->GetPixelAddress(x + 1, y + 1));
        }
}

TEST_F(CanvasTest, CropToTheCanvasOfCoveringLayersRecordsNothingUnlessForced) {
    auto doc = MakeDocument(40, 30);
    // The crop rectangle is dropped even though the crop itself turns out to have nothing to do.
    doc->SetHasCropRect(TRUE);
    doc->GetCropRect() = RECT{0, 0, 40, 30};
    doc->ApplySimpleCrop();
    EXPECT_EQ(doc->GetUndoManager().GetPosition(), 0);
    EXPECT_FALSE(doc->HasCropRect());
    // The last argument forces a step where the same crop would otherwise be skipped.
    EXPECT_TRUE(doc->CropToRect(RECT{0, 0, 40, 30}, 2103, TRUE));
    EXPECT_EQ(doc->GetUndoManager().GetPosition(), 1);

    auto partial = MakeRichDocument();  // layer 1 does not cover the canvas
    // The canvas size stays the same, but layer 1 is rebuilt from 20 x 10 to the full 40 x 30.
    // That is a change, so it is recorded without being forced.
    EXPECT_TRUE(partial->CropToRect(RECT{0, 0, 40, 30}, 2103, FALSE));
    EXPECT_EQ(partial->GetUndoManager().GetPosition(), 1);
    RECT bounds;
    partial->GetLayer(1)->GetBounds(bounds);
    EXPECT_EQ(Tuple(bounds), (std::array<int, 4>{0, 0, 40, 30}));
}

TEST_F(CanvasTest, CropToSelectionCutsToTheSelectionAndClearsOutsideIt) {
    auto doc = MakeRichDocument();
    C_Image& mask = doc->GetSelectionMask();
    ASSERT_TRUE(mask.CreateGrey(10, 10));
    mask.ClearBits();
    mask.MaskFromRect(2, 3, 6, 8, 255);  // selected: canvas (12, 13)..(16, 18)
    *mask.GetPixelAddress(2, 3) = 0;     // a hole at the corner
    doc->SetSelectionOffset({10, 10});
    // The mask is complete at this point and just the state is wrong, so the state alone must stop
    // the crop.
    doc->SetSelectionState(0);
    doc->CropToSelection();
    EXPECT_EQ(doc->GetUndoManager().GetPosition(), 0) << "only with selection state 1";

    doc->SetSelectionState(1);
    doc->CropToSelection();
    EXPECT_EQ(Tuple(doc->GetCanvasRect()), (std::array<int, 4>{0, 0, 4, 5}));
    // The mask keeps its 10 x 10 size and is merely moved: 10 - 12 = -2 and 10 - 13 = -3. Its
    // selected part then starts at the new origin.
    EXPECT_EQ(doc->GetSelectionOffset().x, -2);
    EXPECT_EQ(doc->GetSelectionOffset().y, -3);
    // The hole does not shrink the bounds, as its neighbours in the same row and column are
    // selected. It becomes pixel (0, 0) of the result, where the layer must turn transparent.
    EXPECT_EQ(*doc->GetLayer(0)->GetAlphaImage()->GetPixelAddress(0, 0), 0) << "the hole";
    EXPECT_EQ(*doc->GetLayer(0)->GetAlphaImage()->GetPixelAddress(1, 0), 255);
}

TEST_F(CanvasTest, RotateAllLayersBy90TurnsTheCanvasAndHoldsThePrintAreas) {
    auto doc = MakeDocument(200, 100);
    doc->GetPrintAreas().Add(new C_PrintArea{"A", {{0, 0}, {9, 0}, {9, 9}, {0, 9}}, 200, 100});
    doc->RotateByAngle(90.0, TRUE);
    EXPECT_EQ(Tuple(doc->GetCanvasRect()), (std::array<int, 4>{0, 0, 100, 200}));
    EXPECT_EQ(SizeOf(*doc->GetLayer(0)->GetImage()), (std::array<int, 2>{100, 200}));
    EXPECT_EQ(doc->GetLayer(0)->GetPosition().x, 0);
    EXPECT_EQ(doc->GetPrintAreas().GetCount(), 0);
    // Clockwise: the old top-left pixel is now at the top right.
    auto original = MakeDocument(200, 100);
    // The canvas is now 100 wide, so its top right pixel has x = 99. Three bytes make up one
    // colour pixel.
    EXPECT_EQ(0, std::memcmp(doc->GetLayer(0)->GetImage()->GetPixelAddress(99, 0),
                             original->GetLayer(0)->GetImage()->GetPixelAddress(0, 0), 3));
    // The areas were held by the undo record, not lost with the old canvas.
    ASSERT_TRUE(doc->GetUndoManager().Undo());
    EXPECT_EQ(doc->GetPrintAreas().GetCount(), 1);
}

TEST_F(CanvasTest, RotateAllLayersTurnsEachLayerAndMaskAboutTheCanvasCentre) {
    auto doc = MakeRichDocument();
    doc->RotateByAngle(90.0, TRUE);
    EXPECT_EQ(Tuple(doc->GetCanvasRect()), (std::array<int, 4>{0, 0, 30, 40}));
    // Canvas (x, y) goes to (29 - y, x): the 20 x 10 layer at (5, 6) covers
    // (14, 5)..(24, 25), the 12 x 8 mask at (7, 8) covers (14, 7)..(22, 19).
    C_ImageLayer& layer = *doc->GetLayer(1);
    // Worked through: rows 6 to 15 become columns 29 - 15 = 14 to 29 - 6 = 23, and columns 5 to 24
    // become rows 5 to 24. With exclusive ends this is (14, 5, 24, 25).
    EXPECT_EQ(Tuple(PaintedBounds(layer)), (std::array<int, 4>{14, 5, 24, 25}));
    CRect mask;
    ASSERT_TRUE(layer.GetMaskImage()->GetMaskBounds(mask));
    const POINT m = layer.GetMaskOffset();
    EXPECT_EQ((std::array<int, 4>{int(mask.left) + m.x, int(mask.top) + m.y, int(mask.right) + m.x,
                                  int(mask.bottom) + m.y}),
              (std::array<int, 4>{14, 7, 22, 19}));
    auto original = MakeRichDocument();
    const POINT at = layer.GetPosition();
    // The layer's first pixel lay on canvas (5, 6) and goes to (29 - 6, 5) = (23, 5). The layer's
    // position is subtracted because the layer may have grown beyond its content.
    EXPECT_EQ(PixelAt(*layer.GetImage(), 23 - at.x, 5 - at.y),
              PixelAt(*original->GetLayer(1)->GetImage(), 0, 0));
}

TEST_F(CanvasTest, RotateByAnAngleGrowsTheCanvasAndLeavesTheCornersTransparent) {
    auto doc = MakeDocument(40, 30);
    doc->RotateByAngle(30.0, TRUE);
    const RECT canvas = doc->GetCanvasRect();
    // Just growth is asserted, so the test does not depend on how the turned size is rounded.
    EXPECT_GT(canvas.right, 40);
    EXPECT_GT(canvas.bottom, 30);
    C_ImageLayer& layer = *doc->GetLayer(0);
    const POINT at = layer.GetPosition();
    // Subtracting the position turns canvas (0, 0) into a layer pixel. This relies on the layer
    // covering the canvas, since the address would otherwise lie outside the image.
    EXPECT_EQ(*layer.GetAlphaImage()->GetPixelAddress(-at.x, -at.y), 0) << "the top-left corner";
    EXPECT_EQ(*layer.GetAlphaImage()->GetPixelAddress(-at.x + canvas.right / 2, -at.y + canvas.bottom / 2),
              255);
}

TEST_F(CanvasTest, RotateTheActiveLayerAboutItsCentre) {
    auto doc = MakeRichDocument();
    // The centre is (5 + 10, 6 + 5) = (15, 11). Half of the turned 10 x 20 is (5, 10), which puts
    // the corner at (10, 1).
    doc->RotateByAngle(90.0, FALSE);
    // 20 x 10 at (5, 6) becomes 10 x 20 at (10, 1).
    EXPECT_EQ(Tuple(PaintedBounds(*doc->GetLayer(1))), (std::array<int, 4>{10, 1, 20, 21}));
    EXPECT_EQ(Tuple(doc->GetCanvasRect()), (std::array<int, 4>{0, 0, 40, 30}));
}

TEST_F(CanvasTest, RotateAFloatingSelectionAboutItsCentre) {
    auto doc = MakeRichDocument();
    MakeFloating(*doc);
    // The request covers all layers, yet just the floating pixels turn and the canvas keeps its
    // size. Their centre (13, 14) stays: 4 x 6 around it starts at (11, 11).
    doc->RotateByAngle(90.0, TRUE);
    EXPECT_EQ(SizeOf(doc->GetSavedSelection()), (std::array<int, 2>{4, 6}));
    EXPECT_EQ(doc->GetSelectionOffset().x, 11);
    EXPECT_EQ(doc->GetSelectionOffset().y, 11);
    EXPECT_EQ(Tuple(doc->GetCanvasRect()), (std::array<int, 4>{0, 0, 40, 30}));
}

// ---- one undo step each ---------------------------------------------------------------

TEST_F(CanvasTest, EachOperationIsOneUndoStepThatRestoresTheDocumentExactly) {
    struct Case {
        const char* name;
        bool floating;
        std::function<void(C_LayeredImage&)> run;
        std::function<void(C_LayeredImage&)> prepare = [](C_LayeredImage&) {};
    };
    auto resize = [](int all, double percent) {
        // Captures by value, because percent and all are parameters of the outer lambda and are
        // gone once it has returned.
        return [=](C_LayeredImage& doc) {
            // The size is rounded as the percentages demand: 150 percent of 40 x 30 gives 60 x 45.
            doc.Resize(ResizeOf(int(40 * percent / 100 + 0.5), int(30 * percent / 100 + 0.5), percent,
                                percent, 2, all));
        };
    };
    const Case cases[] = {
        {"resize all layers", false, resize(1, 150)},
        {"resize the active layer", false, resize(0, 50)},
        {"resize the floating selection", true, resize(1, 200)},
        {"redimension larger", false, [](C_LayeredImage& d) { d.RedimensionTo(47, 33); }},
        {"redimension smaller", false, [](C_LayeredImage& d) { d.RedimensionTo(21, 17); }},
        {"redimension to a rectangle", false,
         [](C_LayeredImage& d) {
             // Cuts to 24 x 13 pixels, with the edges of layer 1 partly outside.
             d.RedimensionToRect({6, 7, 30, 20}, 2209);
         }},
        {"redimension to painted areas", false, [](C_LayeredImage& d) { d.Redimension(); },
         [](C_LayeredImage& d) { d.GetLayer(0)->GetAlphaImage()->FillBits(0); }},
        {"simple crop", false,
         [](C_LayeredImage& d) {
             // Rectangle and flag are both set, as the simple crop works from the document's
             // stored rectangle and takes no argument.
             d.GetCropRect() = {4, 5, 22, 17};
             d.SetHasCropRect(TRUE);
             d.ApplySimpleCrop();
         }},
        {"crop to selection", false, [](C_LayeredImage& d) { d.CropToSelection(); },
         [](C_LayeredImage& d) {
             // The mask lies at the rich document's selection offset (3, 4), so the crop keeps
             // canvas (3, 4) to (12, 11). The value 200 makes it a partial selection.
             ASSERT_TRUE(d.GetSelectionMask().CreateGrey(9, 7));
             d.GetSelectionMask().FillBits(200);
             d.SetSelectionState(1);
         }},
        {"rotate all layers 90", false, [](C_LayeredImage& d) { d.RotateByAngle(90.0, TRUE); }},
        {"rotate all layers 30", false, [](C_LayeredImage& d) { d.RotateByAngle(-30.0, TRUE); }},
        {"rotate the active layer", false, [](C_LayeredImage& d) { d.RotateByAngle(45.0, FALSE); }},
        {"rotate the floating selection", true, [](C_LayeredImage& d) { d.RotateByAngle(90.0, TRUE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = MakeRichDocument();
        if (c.floating)
            MakeFloating(*doc);
        // Runs before the picture is taken, so what it sets up belongs to the state that undo must
        // restore. The redimension to painted areas needs it: with the opaque bottom layer in
        // place, the painted area would equal the canvas and no step would be made.
        c.prepare(*doc);
        ExpectOneUndoStep(*doc, [&] { c.run(*doc); });
    }
}

// A paint step recorded before a canvas operation still finds its pixels once
// the operation is undone: growing the layers to the new canvas must not
// shift the older records' rectangles.
TEST_F(CanvasTest, PaintingRecordedBeforeAnOperationUndoesToItsOwnPixels) {
    struct Case {
        const char* name;
        std::function<void(C_LayeredImage&)> run;
    };
    const Case cases[] = {
        {"redimension larger", [](C_LayeredImage& d) { d.RedimensionTo(47, 33); }},
        {"resize the active layer", [](C_LayeredImage& d) { d.Resize(ResizeOf(20, 15, 50, 50, 2, 0)); }},
        {"rotate all layers", [](C_LayeredImage& d) { d.RotateByAngle(-30.0, TRUE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = MakeRichDocument();
        const DocumentPicture before = PictureOf(*doc);
        // The record saves the pixels as they are now, so it must be pushed before the loop
        // overwrites them. The rectangle counts in layer pixels, matching the loop's 2 to 7 and 2
        // to 5.
        ASSERT_TRUE(doc->PushUndoLayerPaintRect({2, 2, 8, 6}, nullptr, nullptr, nullptr));
        C_ImageLayer* layer = doc->GetActiveLayer();
        for (int y = 2; y < 6; ++y)
            for (int x = 2; x < 8; ++x) {
                std::memset(layer->GetImage()->GetPixelAddress(x, y), 0xEE, 3);
                *layer->GetAlphaImage()->GetPixelAddress(x, y) = 0x11;
            }
        c.run(*doc);
        ASSERT_EQ(doc->GetUndoManager().GetPosition(), 2);
        // The newest step, the canvas operation, goes first. It must also take back the growth of
        // the layer: the paint record would otherwise put its 6 x 4 pixels back in another place.
        ASSERT_TRUE(doc->GetUndoManager().Undo());
        ASSERT_TRUE(doc->GetUndoManager().Undo());
        EXPECT_EQ(FirstDifference(PictureOf(*doc), before), "");
    }
}

// ---- failure ------------------------------------------------------------------------------

TEST_F(CanvasTest, AResizeThatFailsLeavesTheDocumentAsItWas) {
    struct Case {
        const char* name;
        bool floating;
        int allLayers;
        int width;
        int method;  // 9 is no filter: every resampling fails
    };
    // Each row fails at a different depth: before a canvas exists, while the layers are rebuilt,
    // and on the two paths that touch a single image. The outcome asked for below is the same.
    const Case cases[] = {
        {"no canvas can be made", false, 1, 0, 1},
        {"the layers cannot be rebuilt", false, 1, 20, 9},
        {"the active layer cannot be resampled", false, 0, 20, 9},
        {"the floating selection cannot be resampled", true, 1, 20, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        counting.memoryMessages = 0;
        document.modified = false;
        auto doc = MakeRichDocument();
        if (c.floating)
            MakeFloating(*doc);
        const DocumentPicture before = PictureOf(*doc);
        doc->Resize(ResizeOf(c.width, 15, 50, 50, c.method, c.allLayers));
        EXPECT_EQ(FirstDifference(PictureOf(*doc), before), "");
        // The composite is not part of the picture, so its return to the old canvas size needs a
        // check of its own.
        EXPECT_EQ(SizeOf(doc->GetComposite()), (std::array<int, 2>{40, 30}));
        EXPECT_EQ(counting.memoryMessages, 1);
        // The user hears of the failure once. No step remains on the undo stack, and the document
        // does not count as modified.
        EXPECT_EQ(doc->GetUndoManager().GetPosition(), 0);
        EXPECT_FALSE(document.modified);
    }
}

// ---- background image ---------------------------------------------------------------------

TEST_F(CanvasTest, CopyToBackgroundAsksAboutObjectsOnlyWhenThereAreSome) {
    auto doc = MakeDocument(20, 10);
    // Without objects there is nothing to decide, so no question may appear.
    doc->CopyToBackground();
    EXPECT_TRUE(counting.boxes.empty());
    ASSERT_TRUE(doc->HasBackgroundImage());
    EXPECT_EQ(BytesOf(doc->GetBackgroundImage()), BytesOf(*doc->GetLayer(0)->GetImage()));
    EXPECT_EQ(doc->GetUndoManager().GetPosition(), 1);
    ASSERT_TRUE(doc->GetUndoManager().Undo());
    EXPECT_FALSE(doc->HasBackgroundImage());

    doc->GetLayer(0)->InsertObject(-1, new FakeObject({0, 0, 5, 5}, {1, 2, 3}));
    // Cancel stops the whole command and not just the inclusion of the objects, so no background
    // may appear.
    counting.answer = IDCANCEL;
    doc->CopyToBackground();
    ASSERT_EQ(counting.boxes.size(), 1u);
    EXPECT_EQ(counting.boxes[0], "Include Objects?");
    // The second button, No, is the default, so pressing Enter leaves the objects out.
    EXPECT_EQ(counting.boxTypes[0], MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
    EXPECT_FALSE(doc->HasBackgroundImage());
    counting.answer = IDYES;
    doc->CopyToBackground();
    ASSERT_TRUE(doc->HasBackgroundImage());
    // Pixel (2, 2) lies inside the object's 5 x 5 area and must have the object's colour, not that
    // of the pattern.
    EXPECT_EQ(PixelAt(doc->GetBackgroundImage(), 2, 2), (Bgr{1, 2, 3})) << "with the objects";
}

// The dialog's answer is one undo step that takes the old background with
// its bytes; a declined dialog changes nothing.
TEST_F(CanvasTest, SetBackgroundImageTakesTheChosenBackgroundAsOneStep) {
    // Makes a raw block without a terminator, so the length must always go with it. The test never
    // frees these blocks; they are handed over to the document.
    auto pagesOf = [](const std::string& text) {
        auto* block = static_cast<BYTE*>(AllocPages(text.size()));
        std::copy(text.begin(), text.end(), block);
        return block;
    };
    // Reports missing data as "none", which keeps it apart from an empty block.
    auto bytesOf = [](C_LayeredImage& doc) {
        int length = 0;
        const BYTE* data = doc.GetBackgroundData(length);
        return data != nullptr ? std::string(reinterpret_cast<const char*>(data), length)
                               : std::string("none");
    };
    struct Row {
        const char* name;
        bool answers;
        int newWidth;  // 0: the background is removed
        const char* newBytes;
    };
    // The last row removes the background but still hands over bytes. Those must not be kept,
    // since they would belong to no image.
    const Row rows[] = {{"declined", false, 0, nullptr},
                        {"a loaded background with its file", true, 12, "jpeg bytes"},
                        {"a loaded background without bytes", true, 8, nullptr},
                        {"removed", true, 0, "left over"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto doc = MakeDocument(20, 10);
        doc->SetFileName("/pictures/holiday.kzr");
        FillPattern(doc->GetBackgroundImage(), 20, 10, 5);
        doc->SetBackgroundData(pagesOf("old bytes"), 9);
        const ImageBytes oldBackground = BytesOf(doc->GetBackgroundImage());
        // Captures the current row by reference, so it is set anew in each pass. With width 0 the
        // result image is left as it came in.
        counting.chooseBackground = [&](C_Image& result, BYTE*& data, int& length) {
            if (row.newWidth > 0)
                FillPattern(result, row.newWidth, 6, 9);
            data = row.newBytes != nullptr ? pagesOf(row.newBytes) : nullptr;
            length = row.newBytes != nullptr ? static_cast<int>(std::strlen(row.newBytes)) : 0;
            return row.answers;
        };
        doc->SetBackgroundImage();
        // The dialog must be offered the present state: file name, valid image and the original
        // bytes.
        EXPECT_EQ(counting.offeredName, "/pictures/holiday.kzr");
        EXPECT_EQ(counting.offeredBytes, "old bytes");
        EXPECT_TRUE(counting.offeredValid);
        C_UndoManager& undo = doc->GetUndoManager();
        if (!row.answers) {
            EXPECT_EQ(undo.GetPosition(), 0);
            EXPECT_EQ(BytesOf(doc->GetBackgroundImage()), oldBackground);
            EXPECT_EQ(bytesOf(*doc), "old bytes");
            continue;
        }
        ASSERT_EQ(undo.GetPosition(), 1);
        EXPECT_EQ(doc->GetUndoLabel(), "Background Image Change");
        EXPECT_EQ(doc->HasBackgroundImage() != FALSE, row.newWidth > 0);
        if (row.newWidth > 0) {
            C_Image expected;
            FillPattern(expected, row.newWidth, 6, 9);
            EXPECT_EQ(BytesOf(doc->GetBackgroundImage()), BytesOf(expected));
        }
        // Bytes survive only together with a background image; without either of the two the
        // document must report none.
        EXPECT_EQ(bytesOf(*doc), row.newWidth > 0 && row.newBytes != nullptr ? row.newBytes : "none");
        ASSERT_TRUE(undo.Undo());
        // Pixels and bytes come back in the same undo step, so neither can describe a background
        // that the other does not.
        EXPECT_EQ(BytesOf(doc->GetBackgroundImage()), oldBackground);
        EXPECT_EQ(bytesOf(*doc), "old bytes");
    }
    EXPECT_EQ(counting.memoryMessages, 0);
}

TEST_F(CanvasTest, CopyFromBackgroundFillsTheLayerOverTheCanvas) {
    auto doc = MakeRichDocument();
    FillPattern(doc->GetBackgroundImage(), 40, 30, 77);
    doc->SetActiveLayerIndex(0);
    ExpectOneUndoStep(*doc, [&] { doc->CopyFromBackground(); });
    C_ImageLayer& layer = *doc->GetLayer(0);
    EXPECT_EQ(BytesOf(*layer.GetImage()), BytesOf(doc->GetBackgroundImage()));
    // One notice in total, although the helper has also undone and redone the step.
    EXPECT_EQ(counting.viewNotices, 1);

    // A layer reaching past the canvas gets the background where the canvas lies.
    C_ImageLayer* wide = AddLayer(*doc, -3, -2, 46, 35, {0, 0, 0});
    // Emptying the alpha first lets the painted bounds below show exactly which pixels the command
    // filled.
    wide->GetAlphaImage()->FillBits(0);
    doc->SetActiveLayerIndex(2);
    doc->CopyFromBackground();
    // The layer starts at (-3, -2), so canvas (0, 0) is its pixel (3, 2) and canvas (39, 29) its
    // pixel (42, 31).
    EXPECT_EQ(PixelAt(*wide->GetImage(), 3, 2), PixelAt(doc->GetBackgroundImage(), 0, 0));
    EXPECT_EQ(PixelAt(*wide->GetImage(), 42, 31), PixelAt(doc->GetBackgroundImage(), 39, 29));
    EXPECT_EQ(Tuple(PaintedBounds(*wide)), (std::array<int, 4>{0, 0, 40, 30}));

    auto noBackground = MakeDocument(10, 10);
    noBackground->CopyFromBackground();
    EXPECT_EQ(noBackground->GetUndoManager().GetPosition(), 0);
}

TEST_F(CanvasTest, NewLayerFromBackgroundGoesToTheBottomAndBecomesActive) {
    auto doc = MakeRichDocument();
    FillPattern(doc->GetBackgroundImage(), 30, 30, 5);  // narrower than the canvas
    ExpectOneUndoStep(*doc, [&] {
        doc->NewLayerFromBackground();
        // Checked inside the operation because the active index is not part of the picture, and
        // the helper's undo and redo run before control returns here.
        EXPECT_EQ(doc->GetActiveLayerIndex(), 0);
    });
    ASSERT_EQ(doc->GetLayerCount(), 3);
    C_ImageLayer& layer = *doc->GetLayer(0);
    EXPECT_EQ(layer.GetProps()->m_name, "New Layer");
    EXPECT_EQ(SizeOf(*layer.GetImage()), (std::array<int, 2>{40, 30}));
    EXPECT_TRUE(layer.GetImage()->Is24Bit());
    EXPECT_EQ(0, std::memcmp(layer.GetImage()->GetPixelAddress(29, 29),
                             doc->GetBackgroundImage().GetPixelAddress(29, 29), 3));
    // The background ends at x = 29, yet the new layer is opaque across the whole width of the
    // canvas.
    EXPECT_EQ(*layer.GetAlphaImage()->GetPixelAddress(39, 0), 255);
    // A lower bound, as undo and redo may refresh the palette too.
    EXPECT_GE(counting.paletteRefreshes, 1);
}

// ---- merge and adjustment layers ----------------------------------------------------------

TEST_F(CanvasTest, MergeAllVisibleFlattensTheVisibleLayersIntoOne) {
    auto doc = MakeRichDocument();
    AddLayer(*doc, 0, 0, 40, 30, {1, 1, 1})->GetProps()->m_visible = 0;
    ExpectOneUndoStep(*doc, [&] { doc->MergeAllVisible(); });
    // Of the three layers the two visible ones become one, which leaves the hidden layer at index
    // 1.
    ASSERT_EQ(doc->GetLayerCount(), 2);
    EXPECT_EQ(doc->GetLayer(1)->GetProps()->m_visible, 0) << "the hidden layer stays";

    // One visible layer beside a hidden one leaves nothing to merge, so no step may appear.
    auto single = MakeDocument(10, 10);
    AddLayer(*single, 0, 0, 10, 10, {1, 1, 1})->GetProps()->m_visible = 0;
    single->MergeAllVisible();
    EXPECT_EQ(single->GetUndoManager().GetPosition(), 0);
}

TEST_F(CanvasTest, AnAdjustmentLayerGoesAboveTheActiveLayer) {
    auto doc = MakeRichDocument();
    doc->SetActiveLayerIndex(0);
    C_Image image;
    FillPattern(image, 40, 30, 4);
    LevelPair input[4] = {}, output[4] = {};
    double mid[4] = {1.0, 1.0, 1.0, 1.0};
    for (int i = 0; i < 4; ++i) {
        input[i] = {10, 240};
        output[i] = {0, 255};
    }
    ExpectOneUndoStep(*doc, [&] {
        EXPECT_TRUE(doc->CommitHistogramAdjustment(image, input, mid, output));
        // The new layer goes in at index 1, but the active layer stays the one below it. This is
        // read straight after the command, before the helper undoes it.
        EXPECT_EQ(doc->GetActiveLayerIndex(), 0);
    });
    ASSERT_EQ(doc->GetLayerCount(), 3);
    C_ImageLayer& layer = *doc->GetLayer(1);
    EXPECT_EQ(layer.GetProps()->m_isAdjustmentLayer, 1);
    EXPECT_EQ(layer.GetTransparency(), 0);
    // The levels must reach the new layer's own record; its pixels are not what carries the
    // adjustment.
    EXPECT_EQ(layer.GetProps()->GetLevelsInput(0)[0].black, 10);
}

// ---- print areas, image info, enabling ----------------------------------------------------

TEST_F(CanvasTest, PrintAreaListSelectionCopyAndClear) {
    auto doc = MakeRichDocument();
    int selected = -5;
    // Compares addresses: the caller gets the live list, so edits made through it change the
    // document.
    EXPECT_EQ(&doc->GetPrintAreaList(&selected), &doc->GetPrintAreas());
    EXPECT_EQ(selected, 1);
    // With two areas the accepted range is -1 to 1, where -1 stands for no selected area.
    for (int index : {2, -2})
        doc->SelectPrintArea(index);
    EXPECT_EQ(doc->GetSelectedPrintArea(), 1) << "outside -1..count-1 is ignored";
    doc->SelectPrintArea(-1);
    EXPECT_EQ(doc->GetSelectedPrintArea(), -1);

    C_PtrArray<C_PrintArea> copy;
    // An entry already in the target must not remain, or the count below would be 3.
    copy.Add(new C_PrintArea{"stale", {}, 1, 1});
    doc->CopyPrintAreaList(copy);
    ASSERT_EQ(copy.GetCount(), 2);
    // The entries are separate objects, which is why they outlive the clearing of the document's
    // list and have to be deleted by the test.
    EXPECT_NE(copy.GetAt(0), doc->GetPrintAreas().GetAt(0));
    EXPECT_EQ(copy.GetAt(1)->name, "Area 1");
    EXPECT_EQ(copy.GetAt(1)->corners[2].x, 21);
    EXPECT_EQ(copy.GetAt(1)->canvasHeight, 30);
    doc->ClearPrintAreas();
    EXPECT_EQ(doc->GetPrintAreas().GetCount(), 0);
    EXPECT_EQ(copy.GetAt(0)->name, "Area 0") << "the copies stay";
    for (int i = 0; i < copy.GetCount(); ++i)
        delete copy.GetAt(i);
}

TEST_F(CanvasTest, ANewPrintAreaFromTheCropRectangleIsNamedAppendedAndSelected) {
    auto doc = MakeRichDocument();
    const int steps = doc->GetUndoManager().GetCount();
    // An unset answer makes the host behave as if the user had cancelled the name prompt.
    counting.nameAnswer.reset();
    doc->AddPrintAreaFromRect(3, 4, 13, 24);
    EXPECT_EQ(doc->GetPrintAreas().GetCount(), 2) << "cancelled: nothing added";
    EXPECT_FALSE(document.modified);
    ASSERT_EQ(counting.prompts.size(), 1u);
    EXPECT_EQ(counting.prompts[0].titleId, 57639u);
    EXPECT_EQ(counting.prompts[0].initial, "New print area");
    EXPECT_EQ(counting.prompts[0].maxLength, 40);

    counting.nameAnswer = "Cover";
    doc->AddPrintAreaFromRect(3, 4, 13, 24);
    ASSERT_EQ(doc->GetPrintAreas().GetCount(), 3);
    const C_PrintArea& area = *doc->GetPrintAreas().GetAt(2);
    EXPECT_EQ(area.name, "Cover");
    // The corners run clockwise from the top left and take the rectangle's edges as given, without
    // subtracting one from right and bottom.
    const std::array<POINT, 4> corners{POINT{3, 4}, POINT{13, 4}, POINT{13, 24}, POINT{3, 24}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(area.corners[i].x, corners[i].x) << i;
        EXPECT_EQ(area.corners[i].y, corners[i].y) << i;
    }
    EXPECT_EQ(area.canvasWidth, 40);
    EXPECT_EQ(area.canvasHeight, 30);
    EXPECT_EQ(doc->GetSelectedPrintArea(), 2);
    // Adding an area marks the document as modified, so it will be saved, although there is no
    // step to undo.
    EXPECT_TRUE(document.modified);
    EXPECT_EQ(doc->GetUndoManager().GetCount(), steps) << "no undo step";
}

TEST_F(CanvasTest, ImageInfoOffersAllLayersOnlyWithSeveralLayersAndNoFloatingSelection) {
    auto doc = MakeRichDocument();
    doc->SetResolutionValue(150.0, 1);
    ImageSizeInfo info;
    doc->GetImageInfo(info);
    EXPECT_EQ(info.width, 40);
    EXPECT_EQ(info.height, 30);
    EXPECT_EQ(info.resolution, 150.0);
    EXPECT_EQ(info.resolutionUnit, 1);
    EXPECT_EQ(info.severalLayers, 1);
    doc->SetSelectionState(2);
    // The same structure is filled again, so the flag must be written as 0 too and not just set
    // when it applies.
    doc->GetImageInfo(info);
    EXPECT_EQ(info.severalLayers, 0);
    auto one = MakeDocument(5, 5);
    one->GetImageInfo(info);
    EXPECT_EQ(info.severalLayers, 0);
}

TEST_F(CanvasTest, PaintingAndObjectConversionsFollowTheLatestUndoStep) {
    auto doc = MakeDocument(10, 10);
    EXPECT_FALSE(doc->CanPaintingToObject());
    auto* paint = new C_UndoSnapshot;
    // The kind is set through the raw pointer before ownership passes to the undo manager.
    paint->m_kind = 13;
    doc->GetUndoManager().Push(std::unique_ptr<C_UndoSnapshot>(paint));
    EXPECT_TRUE(doc->CanPaintingToObject());
    EXPECT_FALSE(doc->CanObjectToPainting());
    auto* withChildren = new C_UndoSnapshot;
    withChildren->m_kind = 28;
    // The child array is a page block of pointers and the child itself comes from new. Both are
    // handed to the record and not freed here.
    auto** children = static_cast<C_UndoSnapshot**>(AllocPages(sizeof(C_UndoSnapshot*)));
    children[0] = new C_UndoSnapshot;
    withChildren->SetChildRecords(children, 1);
    doc->GetUndoManager().Push(std::unique_ptr<C_UndoSnapshot>(withChildren));
    // Just the newest step counts: the record of kind 13 is still on the stack below, but no
    // longer decides the answer.
    EXPECT_FALSE(doc->CanPaintingToObject());
    EXPECT_TRUE(doc->CanObjectToPainting());
}
// ---- The Advanced Crop tool's results ----

class ModalCropTest : public CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        SetModalToolFactory(&tools);
    }
    void TearDown() override {
        // The factory is a member of this fixture, so the global pointer has to be cleared before
        // the fixture goes, or later tests would call into a dead object.
        SetModalToolFactory(nullptr);
        CanvasTest::TearDown();
    }
    // The document with a running Advanced Crop whose quad has the corners.
    TestQuadTool& CropWith(C_LayeredImage& doc, POINT a, POINT b, POINT c, POINT d, double rotation = 0,
                           bool mirror = false) {
        // Starting the crop is what creates the tool, so the factory's last tool is valid for the
        // quad only after this call.
        EXPECT_NE(doc.StartAdvancedCrop(), nullptr);
        tools.last->SetQuad(a, b, c, d, rotation, mirror);
        return *tools.last;
    }
    TestQuadToolFactory tools;
};

TEST_F(ModalCropTest, WithoutTheCropToolNothingHappens) {
    auto doc = MakeRichDocument();
    EXPECT_FALSE(doc->ApplyAdvancedCrop());
    EXPECT_FALSE(doc->RedimensionToCropRect());
    // A name is ready, so an empty prompt list shows that the command stopped before asking and
    // was not cancelled.
    counting.nameAnswer = "Never";
    doc->AddPrintAreaFromCropTool();
    EXPECT_TRUE(counting.prompts.empty());
    EXPECT_EQ(doc->GetUndoManager().GetPosition(), 0);
    EXPECT_EQ(Tuple(doc->GetCanvasRect()), (std::array<int, 4>{0, 0, 40, 30}));
}

TEST_F(ModalCropTest, AnUprightFrameCropsToItsCornersPlusOne) {
    auto doc = MakeRichDocument();
    const ImageBytes before = BytesOf(*doc->GetLayer(0)->GetImage());
    CropWith(*doc, {10, 5}, {30, 5}, {30, 15}, {10, 15});
    // The corners are inclusive pixels: 30 - 10 + 1 = 21 and 15 - 5 + 1 = 11.
    ExpectOneUndoStep(*doc, [&] { ASSERT_TRUE(doc->ApplyAdvancedCrop()); });
    EXPECT_EQ(Tuple(doc->GetCanvasRect()), (std::array<int, 4>{0, 0, 21, 11}));
    (void)before;
}

TEST_F(ModalCropTest, ARotatedOrMirroredFrameRebuildsEveryLayerAtTheOrigin) {
    struct Row {
        const char* name;
        double rotation;
        bool mirror;
    };
    for (const Row& r : {Row{"rotated", 90, false}, Row{"mirrored", 0, true}}) {
        SCOPED_TRACE(r.name);
        auto doc = MakeRichDocument();
        // The side from the first to the second corner is 20 long and the one to the fourth corner
        // 10, which gives 21 x 11. Taking the upright bounds instead would give 11 x 21.
        CropWith(*doc, {20, 5}, {20, 25}, {10, 25}, {10, 5}, r.rotation, r.mirror);
        ExpectOneUndoStep(*doc, [&] { ASSERT_TRUE(doc->ApplyAdvancedCrop()); });
        // |c1 - c0| + 1 by |c3 - c0| + 1.
        EXPECT_EQ(Tuple(doc->GetCanvasRect()), (std::array<int, 4>{0, 0, 21, 11}));
        for (int i = 0; i < doc->GetLayerCount(); ++i) {
            EXPECT_EQ(SizeOf(*doc->GetLayer(i)->GetImage()), (std::array<int, 2>{21, 11}));
            EXPECT_EQ(doc->GetLayer(i)->GetPosition().x, 0);
            EXPECT_EQ(doc->GetLayer(i)->GetMaskOffset().y, 0);
        }
        // The 12 x 8 mask is rebuilt as well and takes the full size of the canvas.
        EXPECT_EQ(SizeOf(*doc->GetLayer(1)->GetMaskImage()), (std::array<int, 2>{21, 11}));
    }
}

TEST_F(ModalCropTest, RedimensionAndPrintAreaTakeTheFramesQuad) {
    auto doc = MakeRichDocument();
    CropWith(*doc, {4, 3}, {14, 3}, {14, 9}, {4, 9});
    // Inclusive corners again: 14 - 4 + 1 = 11 by 9 - 3 + 1 = 7.
    ExpectOneUndoStep(*doc, [&] { ASSERT_TRUE(doc->RedimensionToCropRect()); });
    EXPECT_EQ(Tuple(doc->GetCanvasRect()), (std::array<int, 4>{0, 0, 11, 7}));

    auto other = MakeRichDocument();
    // A slightly turned quad. The print area must keep these corners as they are and not replace
    // them by an upright rectangle.
    CropWith(*other, {4, 3}, {14, 4}, {13, 9}, {3, 8});
    counting.nameAnswer = "Tilted";
    other->AddPrintAreaFromCropTool();
    ASSERT_EQ(other->GetPrintAreas().GetCount(), 3);
    const C_PrintArea& area = *other->GetPrintAreas().GetAt(2);
    EXPECT_EQ(area.name, "Tilted");
    const POINT corners[4] = {{4, 3}, {14, 4}, {13, 9}, {3, 8}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(area.corners[i].x, corners[i].x) << i;
        EXPECT_EQ(area.corners[i].y, corners[i].y) << i;
    }
    EXPECT_EQ(area.canvasWidth, 40);
    EXPECT_EQ(other->GetSelectedPrintArea(), 2);
    EXPECT_EQ(other->GetUndoManager().GetPosition(), 0) << "no undo step for a print area";
}

TEST_F(ModalCropTest, CropToPrintAreaMeasuresWithAFreshTransformTool) {
    C_PrintArea upright;
    upright.corners[0] = {2, 3};
    upright.corners[1] = {11, 3};
    upright.corners[2] = {11, 9};
    upright.corners[3] = {2, 9};
    auto doc = MakeRichDocument();
    ExpectOneUndoStep(*doc, [&] { doc->CropToPrintArea(upright); });
    EXPECT_EQ(Tuple(doc->GetCanvasRect()), (std::array<int, 4>{0, 0, 10, 7}));

    C_PrintArea turned;
    turned.corners[0] = {20, 5};
    turned.corners[1] = {20, 25};
    turned.corners[2] = {10, 25};
    turned.corners[3] = {10, 5};
    auto rotated = MakeRichDocument();
    // The first side runs downwards from (20, 5) to (20, 25), so the area is turned. Its length of
    // 20 becomes the width, giving 21 x 11.
    ExpectOneUndoStep(*rotated, [&] { rotated->CropToPrintArea(turned); });
    EXPECT_EQ(Tuple(rotated->GetCanvasRect()), (std::array<int, 4>{0, 0, 21, 11}));
    EXPECT_EQ(rotated->GetLayer(1)->GetPosition().x, 0);

    // Without a factory no tool can be made to measure the area. The command then changes nothing,
    // records nothing and reports the failure once.
    SetModalToolFactory(nullptr);
    auto none = MakeRichDocument();
    none->CropToPrintArea(upright);
    EXPECT_EQ(none->GetUndoManager().GetPosition(), 0);
    EXPECT_EQ(counting.memoryMessages, 1);
}

// ---- Manage Print Areas ----

// The dialog edits the live list; what it chose afterwards is one undo step:
// the canvas change of Crop To or Redimension To, else the list as it was.
TEST_F(ModalCropTest, EditPrintAreasMakesOneStepOfWhatTheDialogChose) {
    struct Row {
        const char* name;
        std::function<bool(C_LayeredImage&, PrintAreasChoice&)> dialog;
        std::string label;
        std::array<int, 4> canvas;
        std::vector<std::string> names;
        int selected;
    };
    const Row rows[] = {
        {"renamed and deleted",
         [](C_LayeredImage& doc, PrintAreasChoice& choice) {
             // Works on the live list, as the dialog does. The removed area is deleted by whoever
             // takes it out, and the renamed one moves down to index 0, which is then selected.
             C_PtrArray<C_PrintArea>& areas = doc.GetPrintAreaList(nullptr);
             areas.GetAt(1)->name = "Poster";
             delete areas.RemoveAt(0);
             doc.SelectPrintArea(0);
             choice.modified = true;
             return true;
         },
         "List of print areas changed",
         {0, 0, 40, 30},
         {"Poster"},
         0},
        {"redimension to the selected area",
         [](C_LayeredImage&, PrintAreasChoice& choice) {
             // The rich document has area 1 selected, so the new canvas is that area's inclusive
             // 20 x 14.
             choice.redimensionChosen = true;
             return true;
         },
         "Image redimension to print area",
         {0, 0, 20, 14},
         {},
         -1},
        {"crop to the selected area",
         [](C_LayeredImage&, PrintAreasChoice& choice) {
             choice.cropChosen = true;
             return true;
         },
         "Image crop",
         {0, 0, 20, 14},
         {},
         -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto doc = MakeRichDocument();
        document.updates.clear();
        counting.managePrintAreas = r.dialog;
        ExpectOneUndoStep(*doc, [&] { doc->EditPrintAreas(); });
        ASSERT_TRUE(doc->GetUndoManager().Undo());
        ASSERT_TRUE(doc->GetUndoManager().Redo());
        EXPECT_EQ(doc->GetUndoManager().GetCurrentRecord()->m_label, r.label);
        EXPECT_EQ(Tuple(doc->GetCanvasRect()), r.canvas);
        std::vector<std::string> names;
        for (int i = 0; i < doc->GetPrintAreas().GetCount(); ++i)
            names.push_back(doc->GetPrintAreas().GetAt(i)->name);
        EXPECT_EQ(names, r.names) << "a canvas change keeps the areas in its step";
        EXPECT_EQ(doc->GetSelectedPrintArea(), r.selected);
        // The rich canvas is 40 wide, so another width marks the rows that change it. A step that
        // holds just the list must not cause an update with hint 0, neither when made nor when
        // undone or redone.
        const bool canvasChanged = r.canvas[2] != 40;
        const bool viewsRefreshed = std::any_of(document.updates.begin(), document.updates.end(),
                                                [](const FakeDocument::Update& u) { return u.hint == 0; });
        EXPECT_EQ(viewsRefreshed, canvasChanged);
        // Each wait state begun must have been ended again, whichever path the command took.
        EXPECT_EQ(counting.waitDepth, 0);
    }
}

TEST_F(ModalCropTest, EditPrintAreasRecordsNothingWhenCancelledOrOnlyASelectionChanged) {
    struct Row {
        const char* name;
        std::function<bool(C_LayeredImage&, PrintAreasChoice&)> dialog;
        int selected;
    };
    const Row rows[] = {
        {"cancelled", [](C_LayeredImage&, PrintAreasChoice&) { return false; }, 1},
        {"another area selected",
         [](C_LayeredImage& doc, PrintAreasChoice&) {
             doc.SelectPrintArea(0);
             return true;
         },
         0},
        {"crop chosen with the whole image selected",
         [](C_LayeredImage& doc, PrintAreasChoice& choice) {
             // A crop was chosen, but with -1 there is no area to crop to, so just the new
             // selection remains.
             doc.SelectPrintArea(-1);
             choice.cropChosen = true;
             return true;
         },
         -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto doc = MakeRichDocument();
        counting.managePrintAreas = r.dialog;
        DocumentPicture expected = PictureOf(*doc);
        // Choosing another area takes effect at once and is kept, but it is not worth an undo
        // step. The rest of the picture must be unchanged.
        expected.selectedPrintArea = r.selected;
        doc->EditPrintAreas();
        EXPECT_EQ(FirstDifference(PictureOf(*doc), expected), "");
        EXPECT_EQ(doc->GetUndoManager().GetPosition(), 0);
    }
    // One dialog for each row, so the rows that recorded nothing did get as far as asking.
    EXPECT_EQ(counting.printAreaDialogs, 3);
    EXPECT_EQ(counting.memoryMessages, 0);
}

}  // namespace

}  // namespace layered_image_canvas_test
