/*
 * Checks C_ImageObject from setting a picture to cropping, rendering, transforming, cloning and
 * moving it. A test paints a small picture whose colours tell where a pixel came from, gives it to
 * an object with a grey mask and compares sizes, colours and hit tests afterwards. The object
 * holds the picture as set and a transformed one made from it; the rendered image and its masks
 * follow from these. Hit tests use document coordinates, while pixels are read relative to the
 * object's position, so tests subtract that position first. Rendering needs the appearance host
 * that the fixture installs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "image/Image.h"
#include "image/tests/PixelTestUtil.h"
#include "objects/CompoundPath.h"
#include "objects/ImageObject.h"
#include "objects/ObjectAppearanceHost.h"
#include "objects/ObjectKind.h"
#include "objects/ShapeObject.h"
#include "objects/tests/PlainAppearanceHost.h"

namespace image_object_test {

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// The image tables are set up once for the suite, the host anew for each test. The global host
// pointer refers to a member of the fixture, so TearDown clears it before that member is
// destroyed.
class PictureObjects : public testing::Test {
protected:
    static void SetUpTestSuite() { InitImageTables(); }
    void SetUp() override { SetObjectAppearanceHost(&m_host); }
    void TearDown() override { SetObjectAppearanceHost(nullptr); }

    PlainAppearanceHost m_host;
};

// A 24-bit picture whose every pixel tells where it is: red x, green y.
void MakeCoordinatePicture(C_Image& picture, int w, int h) {
    ASSERT_TRUE(picture.Create(w, h, true, nullptr, 0));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            BYTE* p = picture.GetPixelAddress(x, y);
            // Pixels are stored blue, green, red. A coordinate has to fit in a byte to stay
            // unique, so pictures up to 256 pixels a side work; the largest here is 100 x 80. The
            // constant blue tells a copied pixel from a black one.
            p[0] = 100;
            p[1] = static_cast<BYTE>(y);
            p[2] = static_cast<BYTE>(x);
        }
    }
}

// A 24-bit picture, its left half red, its right half blue.
void MakeHalvesPicture(C_Image& picture, int w, int h) {
    ASSERT_TRUE(picture.Create(w, h, true, nullptr, 0));
    picture.FillColor(kRed);
    // The right part is w - w / 2 wide, so an odd width is still filled up to its last column.
    picture.FillRectRgb(kBlue, w / 2, 0, w - w / 2, h);
}

// A grey mask of w x h, 255 in the rectangle and 0 elsewhere.
void MakeMask(C_Image& mask, int w, int h, RECT covered) {
    // Right and bottom of the rectangle are exclusive: {25, 20, 75, 60} covers 50 x 40 pixels. An
    // all-zero rectangle has no size and leaves the mask blank.
    ASSERT_TRUE(mask.CreateGrey(w, h));
    mask.FillBits(0);
    mask.FillRectIndex(255, covered.left, covered.top, covered.right - covered.left,
                       covered.bottom - covered.top);
}

COLORREF ColourOf(const C_Image& image, int x, int y) {
    // The bytes lie in blue, green, red order and RGB takes red first, hence the reversed indices.
    const BYTE* p = image.GetPixelAddress(x, y);
    return RGB(p[2], p[1], p[0]);
}

void ExpectSize(const C_Image& image, int w, int h) {
    ASSERT_TRUE(image.IsValid());
    int iw = 0;
    int ih = 0;
    image.GetSize(iw, ih);
    EXPECT_EQ(iw, w);
    EXPECT_EQ(ih, h);
}

// Comparing text instead of the structure makes a failed check print all four edges.
std::string Describe(const RECT& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) +
           ", " + std::to_string(r.bottom) + ")";
}

// A picture object of a whole w x h picture at (x, y).
std::unique_ptr<C_ImageObject> PictureAt(const C_Image& picture, int x, int y) {
    // The mask covers the whole picture, so nothing is cropped and the object's position is
    // exactly (x, y). The mask is a local that ends with this function; the object has to keep its
    // own copy for later renders.
    int w = 0;
    int h = 0;
    picture.GetSize(w, h);
    C_Image mask;
    MakeMask(mask, w, h, {0, 0, w, h});
    auto object = std::make_unique<C_ImageObject>();
    // This has to be an EXPECT: a fatal ASSERT returns without a value, which a function with a
    // result cannot do.
    EXPECT_TRUE(object->SetPicture(x, y, &picture, &mask, TRUE));
    return object;
}

}  // namespace

// ---- Setting the picture ------------------------------------------------

TEST_F(PictureObjects, MaskMarginsAreCroppedAwayAndThePixelsStayInPlace) {
    // The mask leaves margins of 25 columns and 20 rows, so the kept part is 50 x 40 and its pixel
    // (49, 39) is the original (74, 59). The position must move by the same margins, or the
    // picture would jump on the page when it is cropped.
    C_Image picture;
    MakeCoordinatePicture(picture, 100, 80);
    C_Image mask;
    MakeMask(mask, 100, 80, {25, 20, 75, 60});
    C_ImageObject object;
    ASSERT_TRUE(object.SetPicture(0, 0, &picture, &mask, TRUE));

    ExpectSize(*object.GetPicture(), 50, 40);
    ExpectSize(*object.GetPictureMask(), 50, 40);
    ExpectSize(*object.GetTransformedPicture(), 50, 40);
    // The kept picture starts at the mask's first covered pixel.
    EXPECT_EQ(ColourOf(*object.GetPicture(), 0, 0), RGB(25, 20, 100));
    EXPECT_EQ(ColourOf(*object.GetPicture(), 49, 39), RGB(74, 59, 100));
    EXPECT_EQ(object.GetPictureMask()->GetPixelIndex(0, 0), 255);
    // It is shown where those pixels were.
    EXPECT_EQ(PositionOf(object).x, 25);
    EXPECT_EQ(PositionOf(object).y, 20);
    // A hit test gives the mask's coverage at a point, 255 on the first kept column and 0 one
    // column to its left.
    EXPECT_EQ(object.HitTest(25, 20, FALSE), 255);
    EXPECT_EQ(object.HitTest(24, 20, FALSE), 0);
    EXPECT_EQ(std::string(object.GetName()), "Image object");
    EXPECT_EQ(object.GetType(), kObjectKindImage);
    EXPECT_EQ(object.GetPaintMode(), kObjectPaintFill);
}

TEST_F(PictureObjects, CroppedPictureIsPlacedWithItsOriginAtThePoint) {
    // Nothing is cropped here, so the bounds are the point plus the size: 30 + 50 = 80 and 20 + 40
    // = 60. Right and bottom are exclusive, so (79, 59) still hits and (80, 59) does not.
    C_Image picture;
    MakeCoordinatePicture(picture, 50, 40);
    auto object = PictureAt(picture, 30, 20);
    EXPECT_EQ(PositionOf(*object).x, 30);
    EXPECT_EQ(PositionOf(*object).y, 20);
    const RECT bounds = object->GetBounds();
    EXPECT_EQ(Describe(bounds), Describe({30, 20, 80, 60}));
    EXPECT_EQ(ColourOf(*object->GetImage(), 10, 5), RGB(10, 5, 100));

    // Rendering again keeps the place and the pixels.
    ASSERT_TRUE(object->TransformAndRender());
    // A second render starts from the kept picture and the same corners; any drift in place or
    // colour would add up with each further render.
    EXPECT_EQ(Describe(object->GetBounds()), Describe({30, 20, 80, 60}));
    EXPECT_EQ(ColourOf(*object->GetImage(), 10, 5), RGB(10, 5, 100));
    EXPECT_EQ(object->HitTest(79, 59, FALSE), 255);
    EXPECT_EQ(object->HitTest(80, 59, FALSE), 0);
}

TEST_F(PictureObjects, OtherDepthsAreConvertedBeforeUse) {
    // An 8-bit picture of two palette colours, a 24-bit mask.
    C_Image picture;
    // RGBQUAD lists blue, green, red and a reserved byte, so the entry with 255 in third place is
    // red.
    const RGBQUAD palette[2] = {{0, 0, 255, 0}, {255, 0, 0, 0}};  // red, blue
    ASSERT_TRUE(picture.Create(20, 10, false, palette, 2));
    picture.FillIndex(0);
    picture.FillRectIndex(1, 10, 0, 10, 10);
    C_Image mask;
    ASSERT_TRUE(mask.Create(20, 10, true, nullptr, 0));
    mask.FillColor(RGB(0, 0, 0));
    mask.FillRectRgb(RGB(255, 255, 255), 0, 0, 20, 10);
    // Equal channels give the same grey however they are weighted, so 128 has to arrive as exactly
    // 128. The left five columns are half covered but still count as covered: they are neither
    // cropped away nor left out of the outline.
    mask.FillRectRgb(RGB(128, 128, 128), 0, 0, 5, 10);

    C_ImageObject object;
    ASSERT_TRUE(object.SetPicture(0, 0, &picture, &mask, TRUE));
    EXPECT_TRUE(object.GetPicture()->Is24Bit());
    EXPECT_TRUE(object.GetPictureMask()->IsGrey());
    EXPECT_EQ(ColourOf(*object.GetPicture(), 2, 5), kRed);
    EXPECT_EQ(ColourOf(*object.GetPicture(), 15, 5), kBlue);
    EXPECT_EQ(object.GetPictureMask()->GetPixelIndex(2, 5), 128);
    EXPECT_EQ(object.GetPictureMask()->GetPixelIndex(15, 5), 255);
    // The traced outline covers the picture.
    RECT outline{};
    ASSERT_TRUE(object.GetOutlinePath()->GetBounds(&outline));
    // The outline runs along pixel coordinates, so a picture 20 wide and 10 high ends at 19 and 9,
    // unlike the object's bounds with their exclusive edges.
    EXPECT_EQ(Describe(outline), Describe({0, 0, 19, 9}));
}

TEST_F(PictureObjects, UnusablePicturesAreRefused) {
    // Each case breaks one condition for SetPicture: a mask must be given, match the picture's
    // size and cover at least one pixel, and the picture itself must hold an image. A new object
    // for each case makes sure that the invalid picture checked afterwards is not left over from
    // an earlier one.
    C_Image picture;
    MakeCoordinatePicture(picture, 30, 20);
    C_Image blank;
    MakeMask(blank, 30, 20, {0, 0, 0, 0});
    C_Image smaller;
    MakeMask(smaller, 20, 20, {0, 0, 20, 20});
    C_Image empty;
    const struct {
        const char* name;
        const C_Image* picture;
        const C_Image* mask;
    } cases[] = {
        {"all-zero mask", &picture, &blank},
        {"mask of another size", &picture, &smaller},
        {"no mask", &picture, nullptr},
        {"empty picture", &empty, &smaller},
    };
    for (const auto& c : cases) {
        C_ImageObject object;
        EXPECT_FALSE(object.SetPicture(10, 10, c.picture, c.mask, TRUE)) << c.name;
        EXPECT_FALSE(object.GetPicture()->IsValid()) << c.name;
    }
}

// ---- Rendering ------------------------------------------------------------

TEST_F(PictureObjects, FeatherSoftensThePictureEdge) {
    C_Image picture;
    MakeHalvesPicture(picture, 40, 40);
    auto object = PictureAt(picture, 100, 100);
    ASSERT_TRUE(object->Render());
    EXPECT_EQ(object->HitTest(100, 120, FALSE), 255);

    // A changed setting shows only after the next Render. The feather works inwards: column 99
    // stays empty, coverage climbs from column 100 on and is full again at 105.
    object->GetFillSettings()->feather = 4;
    ASSERT_TRUE(object->Render());
    // The picture stays where it was; the edge column is partly covered and
    // the coverage rises over the feather's width to full.
    EXPECT_EQ(object->HitTest(99, 120, FALSE), 0);
    const int edge = object->HitTest(100, 120, FALSE);
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 230);
    int previous = edge;
    // Neighbouring columns may be equal, but coverage must never fall on the way in.
    for (int x = 101; x < 105; ++x) {
        const int value = object->HitTest(x, 120, FALSE);
        EXPECT_GE(value, previous) << x;
        previous = value;
    }
    EXPECT_EQ(object->HitTest(105, 120, FALSE), 255);
    EXPECT_EQ(object->HitTest(120, 120, FALSE), 255);
    // The colours are the picture's.
    POINT origin = PositionOf(*object);
    // The position is read after the render because the image is addressed from its own corner.
    // The halves meet at x = 100 + 20 = 120, so 110 lies in the red one and 130 in the blue one.
    EXPECT_EQ(ColourOf(*object->GetImage(), 110 - origin.x, 120 - origin.y), kRed);
    EXPECT_EQ(ColourOf(*object->GetImage(), 130 - origin.x, 120 - origin.y), kBlue);
}

TEST_F(PictureObjects, BothAppearancesUseTheNormalInteriorOpacity) {
    C_Image picture;
    MakeHalvesPicture(picture, 20, 20);
    auto object = PictureAt(picture, 0, 0);
    // The two opacities differ on purpose: the hover mask also comes out near 128, so hoverOpacity
    // has no effect on a picture. The tolerance of 1 allows for rounding.
    object->GetFillSettings()->opacity = 128;
    object->GetFillSettings()->hoverOpacity = 255;
    ASSERT_TRUE(object->Render());
    EXPECT_NEAR(object->GetMaskImage()->GetPixelIndex(5, 5), 128, 1);
    EXPECT_NEAR(object->GetHoverMaskImage()->GetPixelIndex(5, 5), 128, 1);
}

// ---- Transforms -----------------------------------------------------------

TEST_F(PictureObjects, TransformThroughTheCornersMapsThePicture) {
    // A 40 x 20 picture at (10, 10): red left, blue right.
    const struct {
        const char* name;
        // The corners are the targets of the source's top left, top right, bottom right and bottom
        // left, in that order. In the mirrored case the top left goes to x = 50, so the red half
        // lands on the right and is looked for at x = 45.
        POINT quad[4];
        POINT redAt;
        POINT blueAt;
        int width;  // of the transformed picture, within a pixel
    } cases[] = {
        {"mirrored", {{50, 10}, {10, 10}, {10, 30}, {50, 30}}, {45, 20}, {15, 20}, 40},
        {"twice as wide", {{10, 10}, {90, 10}, {90, 30}, {10, 30}}, {30, 20}, {70, 20}, 80},
        {"moved", {{110, 60}, {150, 60}, {150, 80}, {110, 80}}, {115, 70}, {145, 70}, 40},
    };
    for (const auto& c : cases) {
        C_Image picture;
        MakeHalvesPicture(picture, 40, 20);
        auto object = PictureAt(picture, 10, 10);
        // The corners are saved before the mapping, which then takes the rectangle (10, 10) to
        // (50, 30), the place of the picture, to the quad. TRUE renders at once.
        object->SaveCorners();
        const POINT* q = c.quad;
        ASSERT_TRUE(object->TransformCorners(TRUE, 10, 10, 50, 30, q[0].x, q[0].y, q[1].x, q[1].y, q[2].x,
                                             q[2].y, q[3].x, q[3].y))
            << c.name;
        int w = 0;
        int h = 0;
        object->GetTransformedPicture()->GetSize(w, h);
        // Resampling may round the size by a pixel, so sizes are compared loosely while the
        // colours, read well inside each half, must match exactly.
        EXPECT_NEAR(w, c.width, 1) << c.name;
        EXPECT_NEAR(h, 20, 1) << c.name;
        const POINT origin = PositionOf(*object);
        EXPECT_EQ(ColourOf(*object->GetImage(), c.redAt.x - origin.x, c.redAt.y - origin.y), kRed) << c.name;
        EXPECT_EQ(ColourOf(*object->GetImage(), c.blueAt.x - origin.x, c.blueAt.y - origin.y), kBlue)
            << c.name;
        EXPECT_EQ(object->HitTest(c.redAt.x, c.redAt.y, FALSE), 255) << c.name;
        // The picture as set is never changed by a transform.
        ExpectSize(*object->GetPicture(), 40, 20);
        EXPECT_EQ(ColourOf(*object->GetPicture(), 0, 0), kRed);
    }
}

TEST_F(PictureObjects, CornersWithoutRenderMapOnlyTheOutline) {
    C_Image picture;
    MakeHalvesPicture(picture, 40, 20);
    auto object = PictureAt(picture, 10, 10);
    object->SaveCorners();
    // With FALSE the outline already follows the corners, but the transformed picture stays 40 x
    // 20. The new corners are kept, so the later TransformAndRender needs no arguments to reach a
    // width of 80.
    ASSERT_TRUE(object->TransformCorners(FALSE, 10, 10, 50, 30, 10, 10, 90, 10, 90, 30, 10, 30));
    RECT outline{};
    ASSERT_TRUE(object->GetOutlinePath()->GetBounds(&outline));
    // The mapped right edge is 90, and the outline may end on the last pixel, 89.
    EXPECT_GE(outline.right, 89);
    ExpectSize(*object->GetTransformedPicture(), 40, 20);
    // Rendering afterwards maps the picture.
    ASSERT_TRUE(object->TransformAndRender());
    int w = 0;
    int h = 0;
    object->GetTransformedPicture()->GetSize(w, h);
    EXPECT_NEAR(w, 80, 1);
}

TEST_F(PictureObjects, PictureWithoutAFittingMaskIsNotMapped) {
    // As a damaged stream could leave them: no mask, or one of another size.
    C_Image picture;
    MakeHalvesPicture(picture, 40, 20);
    auto missing = PictureAt(picture, 0, 0);
    // The mask is changed through the object's own accessor, since SetPicture would refuse such a
    // pair. Mapping reads picture and mask together, so a missing or smaller mask has to stop it
    // with FALSE, both in a direct corner transform and in a later render.
    missing->GetPictureMask()->Free();
    EXPECT_FALSE(missing->TransformAndRender());

    auto misfit = PictureAt(picture, 0, 0);
    MakeMask(*misfit->GetPictureMask(), 20, 20, {0, 0, 20, 20});
    misfit->SaveCorners();
    EXPECT_FALSE(misfit->TransformCorners(TRUE, 0, 0, 40, 20, 0, 0, 80, 0, 80, 20, 0, 20));
    EXPECT_FALSE(misfit->TransformAndRender());
}

// ---- Node editing ---------------------------------------------------------

TEST_F(PictureObjects, PicturesAreNeverNodeEdited) {
    // A root answers for its children: it can be node edited when a child can. The picture alone
    // gives no, a shape with an outline gives yes.
    C_Image picture;
    MakeHalvesPicture(picture, 20, 20);
    auto object = PictureAt(picture, 0, 0);
    EXPECT_FALSE(object->CanNodeEdit());

    // A root holding only the picture cannot start node editing; holding a
    // shape it can.
    C_VectorObject withPicture;
    // InsertChild takes a raw pointer and the root becomes the owner, so the unique_ptr has to let
    // go of it first.
    ASSERT_TRUE(withPicture.InsertChild(object.release()));
    EXPECT_FALSE(withPicture.CanNodeEdit());
    C_CompoundPath path;
    ASSERT_TRUE(path.MakeRectangle({0, 0, 20, 20}));
    auto shape = std::make_unique<C_ShapeObject>();
    ASSERT_TRUE(shape->SetOutline(&path, TRUE));
    C_VectorObject withShape;
    ASSERT_TRUE(withShape.InsertChild(shape.release()));
    EXPECT_TRUE(withShape.CanNodeEdit());
}

// ---- Copying and taking ---------------------------------------------------

TEST_F(PictureObjects, CloneCopiesTheImagesAndTheKeptBytes) {
    C_Image picture;
    MakeCoordinatePicture(picture, 30, 20);
    auto object = PictureAt(picture, 5, 6);
    // The kept bytes are stored beside the images and are not checked against them, so any short
    // sequence will do to see whether they are carried along.
    object->SetPictureData({0xFF, 0xD8, 1, 2, 3});
    object->SetMaskData({0xFF, 0xD8, 9});
    object->SetName("Kept");

    std::unique_ptr<C_VectorObject> copy(object->Clone());
    // Clone returns the base type. The cast only looks at the object; copy remains its owner.
    auto* clone = dynamic_cast<C_ImageObject*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetType(), kObjectKindImage);
    EXPECT_EQ(clone->GetPictureData(), (std::vector<BYTE>{0xFF, 0xD8, 1, 2, 3}));
    EXPECT_EQ(clone->GetMaskData(), (std::vector<BYTE>{0xFF, 0xD8, 9}));
    EXPECT_EQ(clone->GetPictureDataSize(), 5);
    EXPECT_EQ(std::string(clone->GetName()), "Kept");
    ExpectSize(*clone->GetPicture(), 30, 20);
    ExpectSize(*clone->GetTransformedPicture(), 30, 20);
    EXPECT_EQ(ColourOf(*clone->GetPicture(), 7, 3), RGB(7, 3, 100));
    // Different addresses show that the clone has pixels of its own. Sharing them would leave it
    // with a dangling buffer once the original is destroyed below.
    EXPECT_NE(clone->GetPicture()->GetBits(), object->GetPicture()->GetBits());
    EXPECT_EQ(Describe(clone->GetBounds()), Describe(object->GetBounds()));
    // The copy renders on its own.
    object.reset();
    ASSERT_TRUE(clone->TransformAndRender());
    EXPECT_EQ(clone->HitTest(5, 6, FALSE), 255);

    // Taking leaves the source without picture or bytes; another kind is refused.
    C_ImageObject taker;
    // MoveFrom hands over images and bytes and leaves the source an empty but usable object, which
    // copy still owns and deletes.
    ASSERT_TRUE(taker.MoveFrom(clone));
    EXPECT_EQ(taker.GetMaskDataSize(), 3);
    EXPECT_EQ(ColourOf(*taker.GetPicture(), 7, 3), RGB(7, 3, 100));
    EXPECT_EQ(clone->GetPictureDataSize(), 0);
    EXPECT_EQ(clone->GetMaskDataSize(), 0);
    EXPECT_FALSE(clone->GetPicture()->IsValid());
    EXPECT_FALSE(clone->GetTransformedMask()->IsValid());
    C_ShapeObject shape;
    // A shape has no picture to give, so the call returns FALSE; the taker still has its picture
    // afterwards.
    EXPECT_FALSE(taker.MoveFrom(&shape));

    // Frees only the kept bytes; the picture itself stays valid.
    taker.FreePictureData();
    EXPECT_EQ(taker.GetPictureDataSize(), 0);
    EXPECT_TRUE(taker.GetPicture()->IsValid());
}

}  // namespace image_object_test
