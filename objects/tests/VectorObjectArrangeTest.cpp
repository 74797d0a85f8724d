// The arrangement and property operations on a selection group: edges and
// alignment, places in the image, even spacing and tiling by position,
// copying each kind of property from the dominant object,
// applying the property sheet's values down a tree, fitting a text to a
// curve and separating it again, and merging outlines into one path.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "image/tests/PixelTestUtil.h"
#include "objects/BezierPath.h"
#include "objects/CompoundPath.h"
#include "objects/ObjectAppearance.h"
#include "objects/ObjectAppearanceHost.h"
#include "objects/ObjectKind.h"
#include "objects/ShapeObject.h"
#include "objects/TextObject.h"
#include "objects/VectorObject.h"
#include "objects/tests/PathTestUtil.h"
#include "objects/tests/PlacedLeaf.h"
#include "objects/tests/PlainAppearanceHost.h"
#include "platform/testing/GuiApp.h"

namespace vector_object_arrange_test {

namespace {

// The face that MakeText asks for and that the text copy test expects back, so both sides have to
// use this one constant.
constexpr char kFace[] = "DejaVu Sans";
// Stands for an untouched fill in the copy tests, since no colour set on a source equals it. Its
// three channels are the same, so comparisons with it would not notice red and blue changing
// places.
constexpr COLORREF kGrey = RGB(100, 100, 100);

// A placed leaf of any kind: kinds the tests need before a real object of
// that kind is at hand.
class KindLeaf : public PlacedLeaf {
public:
    // m_kind is written after the PlacedLeaf constructor has run, so the kind given here is the
    // one that holds. Nothing but the number changes: with the text kind the object is still no
    // C_TextObject, so it suits checks that go by kind and must not reach code that casts to a
    // real text.
    KindLeaf(int kind, RECT area) : PlacedLeaf(area) { m_kind = kind; }
};

// A group that owns placed leaves at the rectangles; the last is active.
std::unique_ptr<C_VectorObject> GroupOf(std::initializer_list<RECT> areas) {
    auto group = std::make_unique<C_VectorObject>();
    // List order becomes child index order, which the tests rely on when they read the children
    // back. A failed insertion is reported with EXPECT_TRUE because the ASSERT macros cannot be
    // used in a function that returns a value.
    for (const RECT& r : areas)
        EXPECT_TRUE(group->InsertChild(new PlacedLeaf(r)));
    return group;
}

// Gives the rectangles in index order, not in position order. The spacing and tiling tests need
// this: they check that each child moved to its place while its index in the group stayed the
// same.
std::vector<RECT> ChildBounds(const C_VectorObject& group) {
    std::vector<RECT> bounds;
    for (int i = 0; i < group.GetCount(); ++i)
        bounds.push_back(group.GetChild(i)->GetBounds());
    return bounds;
}

// Works out the expected bounds of a group from its children without asking the group. The list
// must not be empty, because the first rectangle is read without a check.
RECT Union(const std::vector<RECT>& rects) {
    // Starts from the first rectangle and not from zeros; otherwise children that all lie away
    // from the origin would give a union stretched to (0, 0).
    RECT u = rects.front();
    for (const RECT& r : rects) {
        u.left = std::min(u.left, r.left);
        u.top = std::min(u.top, r.top);
        u.right = std::max(u.right, r.right);
        u.bottom = std::max(u.bottom, r.bottom);
    }
    return u;
}

// Adds half the width to the left edge instead of halving left + right, which matters for negative
// edges. From -7 to -2 this gives -7 + 5 / 2 = -5, while -9 / 2 would be cut to -4.
int CentreX(const RECT& r) {
    return r.left + (r.right - r.left) / 2;
}

// A filled rectangle shape (no outline stroke, no feather) in grey.
std::unique_ptr<C_ShapeObject> RectangleShape(RECT r) {
    // The path is a local that ends with this function, so the returned shape must not depend on
    // it after SetOutline.
    C_CompoundPath path;
    EXPECT_TRUE(path.MakeRectangle(r));
    auto shape = std::make_unique<C_ShapeObject>();
    EXPECT_TRUE(shape->SetOutline(&path, TRUE));
    // Mode, feather and colour are set before Render, because the tests read the rendered pixels.
    // With feather 0 a point well inside the rectangle can be compared with the exact fill colour.
    shape->SetPaintMode(kObjectPaintFill);
    shape->GetFillSettings()->feather = 0;
    shape->GetFillSettings()->source.color = kGrey;
    EXPECT_TRUE(shape->Render());
    return shape;
}

// A shape of one open curve from (x0, y0) bending down to (x1, y1).
std::unique_ptr<C_ShapeObject> CurveShape(int x0, int y0, int x1, int y1, int bend) {
    // The zero handle values are on the outer sides of the two end nodes, where no segment
    // follows. The shape is not rendered here, unlike in RectangleShape: its users look at the
    // outline and the kind, not at pixels.
    C_CompoundPath path;
    path.AddSubPath(NewSubPath({{x0, y0, 0, 0, bend, -bend}, {x1, y1, -bend, -bend, 0, 0}}, false));
    auto shape = std::make_unique<C_ShapeObject>();
    EXPECT_TRUE(shape->SetOutline(&path, TRUE));
    return shape;
}

// Lays the text out at the origin. The layout needs the screen's context, so this may be called
// only after the fixture's suite setup has run.
std::unique_ptr<C_TextObject> MakeText(const std::string& text, int pointSize, BOOL bold = FALSE) {
    auto object = std::make_unique<C_TextObject>();
    FontSpec font;
    font.faceName = kFace;
    font.pointSize = pointSize;
    font.bold = bold;
    POINT origin{};
    EXPECT_TRUE(object->SetTextAndFont(&origin, text.c_str(), &font, FALSE, TRUE));
    return object;
}

// The colour of the object's rendered image at a document point.
COLORREF ColourAt(C_OutlineObject& object, int x, int y) {
    // The image's own pixels start at the object's position, so the document point is made
    // relative to it: with an origin of (10, 10), the point (30, 20) is pixel (20, 10). The result
    // is not checked for range, so the point must lie inside the image.
    POINT origin{};
    object.GetPosition(&origin);
    const BYTE* p = object.GetImage()->GetPixelAddress(x - origin.x, y - origin.y);
    // The bytes of a pixel lie in the order blue, green, red, so they are put in reverse into RGB.
    return RGB(p[2], p[1], p[0]);
}

// The colour at (x, y) of the object composited onto white.
COLORREF CompositedAt(C_VectorObject& object, int x, int y) {
    // Shows what a user would see, including effects that are added while compositing and are not
    // in the object's own image. ColourAt reads that image alone, so the two together tell painted
    // effects from composited ones.
    C_Image image;
    C_Image mask;
    // One more than the point in each direction is the smallest surface that contains it: for (80,
    // 20) it is 81 x 21 pixels.
    EXPECT_TRUE(image.Create(x + 1, y + 1, true, nullptr, 0));
    image.FillColor(RGB(255, 255, 255));
    EXPECT_TRUE(mask.CreateGrey(x + 1, y + 1));
    mask.FillBits(0);
    const RECT area{0, 0, x + 1, y + 1};
    object.Composite(&image, &mask, &area, 1, 0);
    const BYTE* p = image.GetPixelAddress(x, y);
    return RGB(p[2], p[1], p[0]);
}

// The image tables and the GUI application are set up per suite, the appearance host per test. The
// two aliases below make suites of their own in the test framework, so the suite setup runs again
// for each of them and both calls in it have to bear repetition.
class ObjectArrange : public testing::Test {
protected:
    static void SetUpTestSuite() {
        InitImageTables();
        TestGuiApp();  // text layout uses the screen's context
    }
    void SetUp() override { SetObjectAppearanceHost(&m_host); }
    // The host is a member and is destroyed with the test, so its pointer is withdrawn first. The
    // objects made in a test body are already gone by then, so they still had the host when they
    // were destroyed.
    void TearDown() override { SetObjectAppearanceHost(nullptr); }

    PlainAppearanceHost m_host;
};
using ObjectProperties = ObjectArrange;
using ObjectFitText = ObjectArrange;

}  // namespace

// ---- Edges and alignment --------------------------------------------------------------

TEST_F(ObjectArrange, ActiveEdgeReadsTheActiveChildOrTheObjectItself) {
    // The active child (the last inserted) is (10, 20, 41, 61).
    auto group = GroupOf({{0, 0, 5, 5}, {10, 20, 41, 61}});
    PlacedLeaf lone({-7, 3, -2, 10});
    // The sizes are odd and one rectangle is negative to fix how centres are rounded. The group's
    // child is 31 wide, so its centre is 10 + 15 = 25; the lone leaf is 5 wide and gives -7 + 2 =
    // -5. Averaging -7 and -2 would give -4.
    const struct {
        int edge;
        int ofGroup;
        int ofLone;
    } rows[] = {
        {kObjectEdgeLeft, 10, -7},   {kObjectEdgeRight, 41, -2},   {kObjectEdgeTop, 20, 3},
        {kObjectEdgeBottom, 61, 10}, {kObjectEdgeCentreX, 25, -5}, {kObjectEdgeCentreY, 40, 6},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.edge);
        EXPECT_EQ(group->GetActiveEdge(row.edge), row.ofGroup);
        EXPECT_EQ(lone.GetActiveEdge(row.edge), row.ofLone);
    }
}

// Aligning moves a child along one axis and keeps its size and its other coordinate. For a centre
// the child's own half size is taken off: at centre 100 the child 20 wide starts at 90 and the one
// 60 wide at 70.
TEST_F(ObjectArrange, AlignChildrenBringsEachChildsEdgeToTheValue) {
    const struct {
        int edge;
        int value;
        RECT narrow;  // from (10, 10, 30, 20)
        RECT wide;    // from (50, 40, 110, 70)
    } rows[] = {
        {kObjectEdgeLeft, 5, {5, 10, 25, 20}, {5, 40, 65, 70}},
        {kObjectEdgeRight, 200, {180, 10, 200, 20}, {140, 40, 200, 70}},
        {kObjectEdgeTop, 0, {10, 0, 30, 10}, {50, 0, 110, 30}},
        {kObjectEdgeBottom, 100, {10, 90, 30, 100}, {50, 70, 110, 100}},
        {kObjectEdgeCentreX, 100, {90, 10, 110, 20}, {70, 40, 130, 70}},
        {kObjectEdgeCentreY, 50, {10, 45, 30, 55}, {50, 35, 110, 65}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.edge);
        // AlignChildren moves the children in place, so each row needs a new group at the starting
        // rectangles.
        auto group = GroupOf({{10, 10, 30, 20}, {50, 40, 110, 70}});
        group->AlignChildren(row.edge, row.value);
        const std::vector<RECT> after = ChildBounds(*group);
        EXPECT_EQ(after[0], row.narrow);
        EXPECT_EQ(after[1], row.wide);
        EXPECT_EQ(group->GetBounds(), Union(after)) << "the group's bounds follow";
    }
    // Without children the object aligns itself.
    PlacedLeaf lone({10, 10, 30, 20});
    lone.AlignChildren(kObjectEdgeRight, 200);
    EXPECT_EQ(lone.GetBounds(), (RECT{180, 10, 200, 20}));
}

// The group is not placed as a block. Each child is placed by its own size, so children may end on
// top of each other. For the centre the first child gets (640 - 40) / 2 = 300 and (480 - 20) / 2 =
// 230, the second (640 - 10) / 2 = 315 and (480 - 30) / 2 = 225.
TEST_F(ObjectArrange, PositionInImagePlacesEveryChildAtItsPlace) {
    // Each child on its own: a 40 x 20 and a 10 x 30 child in a 640 x 480 image.
    const struct {
        int where;
        RECT first;   // from (100, 100, 140, 120)
        RECT second;  // from (300, 200, 310, 230)
    } rows[] = {
        {kObjectPlaceLeft, {0, 100, 40, 120}, {0, 200, 10, 230}},
        {kObjectPlaceRight, {600, 100, 640, 120}, {630, 200, 640, 230}},
        {kObjectPlaceTop, {100, 0, 140, 20}, {300, 0, 310, 30}},
        {kObjectPlaceBottom, {100, 460, 140, 480}, {300, 450, 310, 480}},
        {kObjectPlaceTopLeft, {0, 0, 40, 20}, {0, 0, 10, 30}},
        {kObjectPlaceTopRight, {600, 0, 640, 20}, {630, 0, 640, 30}},
        {kObjectPlaceBottomLeft, {0, 460, 40, 480}, {0, 450, 10, 480}},
        {kObjectPlaceBottomRight, {600, 460, 640, 480}, {630, 450, 640, 480}},
        {kObjectPlaceCentreY, {100, 230, 140, 250}, {300, 225, 310, 255}},
        {kObjectPlaceCentreX, {300, 100, 340, 120}, {315, 200, 325, 230}},
        {kObjectPlaceCentre, {300, 230, 340, 250}, {315, 225, 325, 255}},
        {99, {0, 100, 40, 120}, {0, 200, 10, 230}},  // unknown: the left edge
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.where);
        auto group = GroupOf({{100, 100, 140, 120}, {300, 200, 310, 230}});
        group->PositionInImage(row.where, 0, 0, 640, 480);
        EXPECT_EQ(ChildBounds(*group), (std::vector<RECT>{row.first, row.second}));
    }
    // The centre of an image that does not start at the origin.
    auto group = GroupOf({{0, 0, 40, 20}});
    // The last two numbers are the right and bottom edges, not a size. Across, the span is 301 -
    // 100 = 201, its half is cut to 100, so the centre is 200 and the child 40 wide starts at 180.
    // Down, it is 50 + 101 / 2 = 100, less 10, which gives 90.
    group->PositionInImage(kObjectPlaceCentre, 100, 50, 301, 151);
    EXPECT_EQ(group->GetBounds(), (RECT{180, 90, 220, 110}));
}

// ---- Spacing and tiling ---------------------------------------------------------------

TEST_F(ObjectArrange, SpaceEvenlyMovesTheInnerCentresInPositionOrder) {
    // Children listed out of position order: the one at index 0 lies between the others.
    {
        // The centres are 7, 0 and 100. In position order child 1 is the first and child 2 the
        // last, and both stay; child 0 goes halfway between them, to centre 50. Taking the
        // children in index order would move child 1 instead.
        auto group = GroupOf({{-3, 0, 17, 10}, {-10, 5, 10, 15}, {90, 40, 110, 50}});
        ASSERT_EQ(CentreX(group->GetChild(0)->GetBounds()), 7);
        group->SpaceEvenly(kObjectSpaceAcross);
        EXPECT_EQ(group->GetChild(0)->GetBounds(), (RECT{40, 0, 60, 10})) << "centre 50, y kept";
        EXPECT_EQ(group->GetChild(1)->GetBounds(), (RECT{-10, 5, 10, 15}));
        EXPECT_EQ(group->GetChild(2)->GetBounds(), (RECT{90, 40, 110, 50}));
        EXPECT_EQ(group->GetBounds(), (RECT{-10, 0, 110, 50}));
    }
    // Four down: centres 0, 1, 2 and 10 give the inner ones 3 and 6 (10 / 3 cut toward zero).
    {
        auto group = GroupOf({{0, -1, 4, 1}, {0, 0, 4, 2}, {0, 1, 4, 3}, {0, 9, 4, 11}});
        group->SpaceEvenly(kObjectSpaceDown);
        // The rectangles are 2 high, so centre 3 means a top of 2, and centre 6 in the next line a
        // top of 5.
        EXPECT_EQ(group->GetChild(1)->GetBounds(), (RECT{0, 2, 4, 4}));
        EXPECT_EQ(group->GetChild(2)->GetBounds(), (RECT{0, 5, 4, 7}));
    }
    // A span that runs backwards is cut toward zero too: 50 + trunc(-39 / 2) = 31.
    {
        // Position order goes by the left edges 0, 5 and 10, although the centres are 50, 6 and
        // 11. The span therefore runs from 50 down to 11. Ordered by centres, child 1 would be the
        // first and would stay at 6.
        auto group = GroupOf({{0, 0, 100, 10}, {5, 0, 7, 10}, {10, 0, 12, 10}});
        group->SpaceEvenly(kObjectSpaceAcross);
        EXPECT_EQ(CentreX(group->GetChild(1)->GetBounds()), 31);
    }
    // Both directions at once.
    {
        // The centres are (5, 5), (25, 75) and (105, 105). The middle child goes to 5 + 100 / 2 =
        // 55 on both axes, so its corner lands on (50, 50).
        auto group = GroupOf({{0, 0, 10, 10}, {20, 70, 30, 80}, {100, 100, 110, 110}});
        group->SpaceEvenly(kObjectSpaceBoth);
        EXPECT_EQ(group->GetChild(1)->GetBounds(), (RECT{50, 50, 60, 60}));
    }
    // Two children are left alone.
    {
        // The first and the last in position order keep their places, so with two children there
        // is no inner one to move.
        auto group = GroupOf({{0, 0, 10, 10}, {20, 70, 30, 80}});
        group->SpaceEvenly(kObjectSpaceBoth);
        EXPECT_EQ(ChildBounds(*group), (std::vector<RECT>{{0, 0, 10, 10}, {20, 70, 30, 80}}));
    }
}

// The edge names the side of the previous child on which the next one is put. Right and Bottom
// start from the child with the lowest position, Left and Top from the one with the highest. The
// starting child stays, and each later one touches its predecessor and shares its centre on the
// other axis.
TEST_F(ObjectArrange, TileWalksFromTheFirstOrLastInPositionOrder) {
    // A (300, 0) 20 x 10, B (10, 50) 30 x 40 and C (150, 100) 10 x 20, listed A, B, C.
    const struct {
        int edge;
        // Expected rectangles in list order, whatever order the walk takes. For Right, B has its
        // centre at y 70 and ends at x 40, so C (10 x 20) goes to (40, 60). A (20 x 10) starts
        // where C ends, at 50, with its top at 70 - 5 = 65.
        RECT a, b, c;
    } rows[] = {
        // Right: B stays; C to its right, then A to C's right, each centred on the one before.
        {kObjectEdgeRight, {50, 65, 70, 75}, {10, 50, 40, 90}, {40, 60, 50, 80}},
        // Left: A stays; C to its left, then B to C's left.
        {kObjectEdgeLeft, {300, 0, 320, 10}, {260, -15, 290, 25}, {290, -5, 300, 15}},
        // Bottom: A stays; B below it, then C below B, each centred across.
        {kObjectEdgeBottom, {300, 0, 320, 10}, {295, 10, 325, 50}, {305, 50, 315, 70}},
        // Top: C stays; B above it, then A above B.
        {kObjectEdgeTop, {145, 50, 165, 60}, {140, 60, 170, 100}, {150, 100, 160, 120}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.edge);
        auto group = GroupOf({{300, 0, 320, 10}, {10, 50, 40, 90}, {150, 100, 160, 120}});
        group->Tile(row.edge);
        const std::vector<RECT> after = ChildBounds(*group);
        EXPECT_EQ(after, (std::vector<RECT>{row.a, row.b, row.c}));
        EXPECT_EQ(group->GetBounds(), Union(after));
    }
    // A single child is the starting point of the walk and has no neighbour to join, so it stays.
    auto single = GroupOf({{300, 0, 320, 10}});
    single->Tile(kObjectEdgeRight);
    EXPECT_EQ(single->GetChild(0)->GetBounds(), (RECT{300, 0, 320, 10}));
}

// ---- Copying properties -------------------------------------------------------------------

TEST_F(ObjectProperties, TextPropertiesNeedTextsOnly) {
    const RECT r{0, 0, 10, 10};
    // Leaves that carry just a kind are enough, since the question is answered without real texts.
    // A lone shape passes for the text kind: what is turned down is a text next to another kind,
    // not the absence of a text.
    const struct {
        const char* name;
        std::vector<int> kinds;
        int copyKind;
        BOOL can;
    } rows[] = {
        {"text and shape, text kind", {kObjectKindText, kObjectKindShape}, kObjectCopyText, FALSE},
        {"text and picture", {kObjectKindText, kObjectKindImage}, kObjectCopyText, FALSE},
        {"two texts", {kObjectKindText, kObjectKindText}, kObjectCopyText, TRUE},
        {"a single shape", {kObjectKindShape}, kObjectCopyText, TRUE},
        {"text and shape, outline", {kObjectKindText, kObjectKindShape}, kObjectCopyOutline, TRUE},
        {"text and shape, general", {kObjectKindText, kObjectKindShape}, kObjectCopyGeneral, TRUE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        C_VectorObject group;
        for (int kind : row.kinds)
            ASSERT_TRUE(group.InsertChild(new KindLeaf(kind, r)));
        EXPECT_EQ(group.CanCopyProperties(row.copyKind), row.can);
    }
    // Copying is refused where it cannot be done.
    C_VectorObject group;
    // Real objects this time, because CopyProperties goes on to do the work. The text is inserted
    // last and so is the active one, the source of the copy. The text kind is refused in the mixed
    // group, while a shadow can pass from a text to a shape.
    ASSERT_TRUE(group.InsertChild(RectangleShape({0, 0, 20, 20}).release()));
    ASSERT_TRUE(group.InsertChild(MakeText("Mixed", 12).release()));
    EXPECT_FALSE(group.CopyProperties(kObjectCopyText));
    EXPECT_TRUE(group.CopyProperties(kObjectCopyShadow));
}

TEST_F(ObjectProperties, TextKindGivesTheFontButKeepsEachText) {
    C_VectorObject group;
    auto small = MakeText("small", 12);
    auto big = MakeText("Big", 36, TRUE);
    // Insertion hands the text over to the group, so a plain pointer is kept for the checks. It
    // stays valid as long as the group lives.
    C_TextObject* target = small.get();
    const RECT smallBefore = small->GetBounds();
    ASSERT_TRUE(group.InsertChild(small.release()));
    ASSERT_TRUE(group.InsertChild(big.release()));  // active
    ASSERT_TRUE(group.CanCopyProperties(kObjectCopyText));
    ASSERT_TRUE(group.CopyProperties(kObjectCopyText));
    // The target takes size and weight from the active text, 36 instead of 12 and bold, but not
    // its characters. GetText is checked first because a copy of the whole text record would pass
    // the font checks as well.
    EXPECT_EQ(target->GetText(), "small");
    EXPECT_EQ(target->GetFontFace(), kFace);
    EXPECT_EQ(target->GetPointSize(), 36);
    EXPECT_TRUE(target->IsBold());
    const RECT after = target->GetBounds();
    EXPECT_GT(after.bottom - after.top, smallBefore.bottom - smallBefore.top)
        << "laid out in the larger font";
    EXPECT_EQ(static_cast<C_TextObject*>(group.GetChild(1))->GetText(), "Big");
}

TEST_F(ObjectProperties, EachKindCopiesItsRecordAndNothingElse) {
    // One kind of property with a way to set it on the source and two questions to the target. The
    // members are plain function pointers, so the lambdas in the table cannot capture anything and
    // must work through their argument.
    struct Row {
        const char* name;
        int kind;
        void (*setSource)(C_VectorObject&);
        // Whether the target shows what was set on the source.
        bool (*copied)(C_VectorObject&);
        // A property of another kind that must not have come along.
        bool (*untouched)(C_VectorObject&);
    };
    const Row rows[] = {
        {"general", kObjectCopyGeneral,
         [](C_VectorObject& s) {
             s.SetOpacity(90, FALSE);
             s.SetOpacity(80, TRUE);
             s.SetBlendValue(3, FALSE);
             s.SetBlendValue(4, TRUE);
             s.SetPaintMode(kObjectPaintStrokeAndFill);
             s.SetVisible(FALSE);
             // The general kind carries fillFirst although it is kept in the fill settings, but
             // not the colour from the same record. A copy of the whole fill record would
             // therefore be wrong here, and the last question of this row catches it.
             s.GetFillSettings()->fillFirst = FALSE;
             s.GetFillSettings()->source.color = RGB(0, 200, 0);
             EXPECT_TRUE(s.SetInvertContour(TRUE));
         },
         [](C_VectorObject& t) {
             return t.GetOpacity(FALSE) == 90 && t.GetOpacity(TRUE) == 80 && t.GetBlendValue(FALSE) == 3 &&
                    t.GetBlendValue(TRUE) == 4 && t.GetPaintMode() == kObjectPaintStrokeAndFill &&
                    !t.IsVisible() && !t.GetFillSettings()->fillFirst && t.IsContourInverted();
         },
         [](C_VectorObject& t) { return t.GetFillSettings()->source.color == kGrey; }},
        {"outline", kObjectCopyOutline,
         [](C_VectorObject& s) {
             // The opacity set on the source below is bait: it belongs to the general kind, so the
             // target must still show its default of 255.
             s.GetStrokeSettings()->penWidth = 7;
             s.GetStrokeSettings()->source.color = RGB(1, 2, 3);
             s.SetOpacity(90, FALSE);
         },
         [](C_VectorObject& t) {
             return t.GetStrokeSettings()->penWidth == 7 &&
                    t.GetStrokeSettings()->source.color == RGB(1, 2, 3);
         },
         [](C_VectorObject& t) { return t.GetOpacity(FALSE) == 255; }},
        {"interior", kObjectCopyInterior,
         [](C_VectorObject& s) {
             s.GetFillSettings()->source.color = RGB(0, 200, 0);
             s.GetStrokeSettings()->penWidth = 7;
         },
         [](C_VectorObject& t) { return t.GetFillSettings()->source.color == RGB(0, 200, 0); },
         [](C_VectorObject& t) { return t.GetStrokeSettings()->penWidth != 7; }},
        {"buttonize all", kObjectCopyButtonizeAll,
         [](C_VectorObject& s) {
             // Of the three buttonize kinds in this table, this is the one that also carries the
             // use flag. The shadow is switched on to show that its record stays behind.
             s.GetButtonize()->use = TRUE;
             s.GetButtonize()->opacity = 33;
             s.GetButtonize()->extraWidth = 12;
             s.GetShadow()->use = TRUE;
         },
         [](C_VectorObject& t) {
             return t.GetButtonize()->use && t.GetButtonize()->opacity == 33 &&
                    t.GetButtonize()->extraWidth == 12;
         },
         [](C_VectorObject& t) { return !t.GetShadow()->use; }},
        {"buttonize without size", kObjectCopyButtonizeNonSize,
         [](C_VectorObject& s) {
             // The kind without size hands over the opacity but neither the use flag nor the extra
             // width. A target that has the effect switched off therefore stays off, with its
             // width of 0.
             s.GetButtonize()->use = TRUE;
             s.GetButtonize()->opacity = 33;
             s.GetButtonize()->extraWidth = 12;
         },
         [](C_VectorObject& t) { return t.GetButtonize()->opacity == 33; },
         [](C_VectorObject& t) { return !t.GetButtonize()->use && t.GetButtonize()->extraWidth == 0; }},
        {"buttonize size", kObjectCopyButtonizeSize,
         [](C_VectorObject& s) {
             // The counterpart of the row above: extra width and the percent flag come along, the
             // use flag and the opacity do not. The target keeps its default opacity of 255.
             s.GetButtonize()->use = TRUE;
             s.GetButtonize()->opacity = 33;
             s.GetButtonize()->extraWidth = 12;
             s.GetButtonize()->edgesInPercent = TRUE;
         },
         [](C_VectorObject& t) {
             return t.GetButtonize()->extraWidth == 12 && t.GetButtonize()->edgesInPercent;
         },
         [](C_VectorObject& t) { return !t.GetButtonize()->use && t.GetButtonize()->opacity == 255; }},
        {"shadow", kObjectCopyShadow,
         [](C_VectorObject& s) {
             s.GetShadow()->use = TRUE;
             s.GetShadow()->horizontalDistance = 4;
             s.GetShadow()->color = RGB(9, 9, 9);
             s.GetAdjustments()->use = TRUE;
         },
         [](C_VectorObject& t) {
             return t.GetShadow()->use && t.GetShadow()->horizontalDistance == 4 &&
                    t.GetShadow()->color == RGB(9, 9, 9);
         },
         [](C_VectorObject& t) { return !t.GetAdjustments()->use; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The target sits in a nested group: the copy reaches it there too.
        C_VectorObject group;
        auto inner = std::make_unique<C_VectorObject>();
        ASSERT_TRUE(inner->InsertChild(RectangleShape({100, 0, 130, 30}).release()));
        // The inner group is about to be handed over, so the leaf is remembered here and can be
        // asked after the copy.
        C_VectorObject* target = inner->GetChild(0);
        auto source = RectangleShape({0, 0, 20, 20});
        row.setSource(*source);
        ASSERT_TRUE(group.InsertChild(inner.release()));
        // The source goes in last, which makes it the active child that CopyProperties reads from.
        // With the order reversed the nested group would be the source.
        ASSERT_TRUE(group.InsertChild(source.release()));
        ASSERT_TRUE(group.CopyProperties(row.kind));
        EXPECT_TRUE(row.copied(*target));
        EXPECT_TRUE(row.untouched(*target));
        EXPECT_TRUE(row.copied(*group.GetChild(1))) << "the source keeps its own values";
        EXPECT_EQ(group.GetBounds(), Union(ChildBounds(group))) << "the group's bounds follow the renders";
    }
}

TEST_F(ObjectProperties, CopiedAdjustmentsShowAtOnce) {
    // Painted adjustments need the object rendered again; adjustments over
    // the shadow need its tables rebuilt for compositing.
    for (const BOOL adjustShadow : {FALSE, TRUE}) {
        SCOPED_TRACE(adjustShadow);
        C_VectorObject group;
        auto target = RectangleShape({10, 10, 50, 30});
        C_ShapeObject* plain = target.get();
        auto source = RectangleShape({60, 10, 100, 30});
        C_ObjAdjustments& adjust = *source->GetAdjustments();
        adjust.use = TRUE;
        adjust.adjustShadow = adjustShadow;
        adjust.brightness = 50;
        adjust.contrast = 20;
        // The new brightness and contrast take effect through the tables, so these are rebuilt
        // before the object is rendered and composited.
        source->UpdateAdjustmentTables();
        ASSERT_TRUE(source->Render());
        // The source's own look serves as the expected colour, so no computed value is written
        // into the test. Both shapes have the same grey fill, and both points are the centres of
        // their rectangles, away from the edges.
        const COLORREF sourceShown = CompositedAt(*source, 80, 20);
        // Guards the comparison after the copy: if the adjustments did not change the grey, target
        // and source would look alike with nothing copied.
        ASSERT_NE(sourceShown, kGrey);
        ASSERT_EQ(CompositedAt(*plain, 30, 20), kGrey);
        ASSERT_TRUE(group.InsertChild(target.release()));
        ASSERT_TRUE(group.InsertChild(source.release()));

        ASSERT_TRUE(group.CopyProperties(kObjectCopyAdjustments));
        EXPECT_EQ(plain->GetAdjustments()->brightness, 50);
        EXPECT_EQ(CompositedAt(*plain, 30, 20), sourceShown);
        // Adjustments over the shadow are applied while compositing, so the image itself is looked
        // at just in the painted case. The test never renders the target after the copy:
        // CopyProperties has to do that.
        if (!adjustShadow)
            EXPECT_EQ(ColourAt(*plain, 30, 20), sourceShown) << "painted into the image";
    }
}

TEST_F(ObjectProperties, ApplyAppearanceReachesEveryLeafOfTheTree) {
    C_VectorObject group;
    auto inner = std::make_unique<C_VectorObject>();
    ASSERT_TRUE(inner->InsertChild(RectangleShape({0, 0, 20, 20}).release()));
    ASSERT_TRUE(inner->InsertChild(RectangleShape({30, 0, 50, 20}).release()));
    ASSERT_TRUE(group.InsertChild(inner.release()));
    ASSERT_TRUE(group.InsertChild(RectangleShape({0, 40, 20, 60}).release()));

    // Each record gets a value that differs from what the leaves had, so every check below fails
    // if its record was not passed on.
    C_ObjStrokeSettings stroke;
    stroke.penWidth = 5;
    C_ObjFillSettings fill;
    fill.source.color = RGB(0, 0, 200);
    C_ObjShadow shadow;
    shadow.use = TRUE;
    C_ObjAdjustments adjustments;
    adjustments.use = TRUE;
    adjustments.brightness = 40;
    C_ObjButtonize buttonize;
    buttonize.use = TRUE;
    buttonize.extraWidth = 6;
    C_ObjHtml html;
    html.hyperlink = "page.html";
    // withUse and fullButtonize FALSE: a group still hands the whole record on.
    ASSERT_TRUE(group.ApplyAppearance(FALSE, FALSE, FALSE, 77, 66, 2, 5, kObjectPaintStrokeAndFill, TRUE,
                                      TRUE, &stroke, &fill, &shadow, &adjustments, &buttonize, &html));
    EXPECT_EQ(group.GetHtml()->hyperlink, "page.html");
    // The three leaves lie at two depths, so the values must pass through a nested group and not
    // stop at the direct children.
    const C_VectorObject* leaves[] = {group.GetChild(0)->GetChild(0), group.GetChild(0)->GetChild(1),
                                      group.GetChild(1)};
    for (const C_VectorObject* leaf : leaves) {
        EXPECT_FALSE(leaf->IsVisible());
        EXPECT_EQ(leaf->GetOpacity(FALSE), 77);
        EXPECT_EQ(leaf->GetOpacity(TRUE), 66);
        EXPECT_EQ(leaf->GetBlendValue(FALSE), 2);
        EXPECT_EQ(leaf->GetBlendValue(TRUE), 5);
        EXPECT_EQ(leaf->GetPaintMode(), kObjectPaintStrokeAndFill);
        EXPECT_TRUE(leaf->IsContourInverted());
        EXPECT_TRUE(leaf->IsHoverEnabled());
        EXPECT_EQ(leaf->GetStrokeSettings()->penWidth, 5);
        EXPECT_EQ(leaf->GetFillSettings()->source.color, RGB(0, 0, 200));
        EXPECT_TRUE(leaf->GetShadow()->use);
        EXPECT_EQ(leaf->GetAdjustments()->brightness, 40);
        EXPECT_TRUE(leaf->GetButtonize()->use);
        EXPECT_EQ(leaf->GetButtonize()->extraWidth, 6);
        EXPECT_TRUE(leaf->GetHtml()->hyperlink.empty()) << "the HTML record stays with the group";
    }

    // A leaf on its own takes only the buttonize appearance, with the use flag as asked.
    auto leaf = RectangleShape({0, 0, 20, 20});
    // The first two flags are FALSE, so a leaf takes neither the use flag nor the extra width of 6
    // from the buttonize record. The second call differs in the first flag alone and then does
    // take the use flag.
    ASSERT_TRUE(leaf->ApplyAppearance(FALSE, FALSE, TRUE, 255, 255, 0, 0, kObjectPaintFill, FALSE, FALSE,
                                      nullptr, nullptr, nullptr, nullptr, &buttonize, nullptr));
    EXPECT_FALSE(leaf->GetButtonize()->use);
    EXPECT_EQ(leaf->GetButtonize()->extraWidth, 0);
    EXPECT_EQ(leaf->GetFillSettings()->source.color, kGrey) << "a null record is not applied";
    ASSERT_TRUE(leaf->ApplyAppearance(TRUE, FALSE, TRUE, 255, 255, 0, 0, kObjectPaintFill, FALSE, FALSE,
                                      nullptr, nullptr, nullptr, nullptr, &buttonize, nullptr));
    EXPECT_TRUE(leaf->GetButtonize()->use);
}

// ---- Text on a curve ---------------------------------------------------------------------

TEST_F(ObjectFitText, FittingNeedsOneStraightTextAndOneShape) {
    const RECT r{0, 0, 10, 10};
    // The refusals cover both rules, the right kinds and exactly two objects. The leaves are no
    // real texts or shapes, so FitTextToCurve has to give null on kinds and count before it treats
    // a child as one.
    const struct {
        const char* name;
        std::vector<int> kinds;
    } refused[] = {
        // The picture object is stood in for by a leaf of its kind.
        {"text and picture", {kObjectKindText, kObjectKindImage}},
        {"two texts", {kObjectKindText, kObjectKindText}},
        {"two shapes", {kObjectKindShape, kObjectKindShape}},
        {"a text alone", {kObjectKindText}},
        {"three objects", {kObjectKindText, kObjectKindShape, kObjectKindShape}},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.name);
        C_VectorObject group;
        for (int kind : row.kinds)
            ASSERT_TRUE(group.InsertChild(new KindLeaf(kind, r)));
        EXPECT_FALSE(group.CanFitTextToCurve());
        EXPECT_TRUE(group.FitTextToCurve() == nullptr);
    }
    // Either order of a text and a shape.
    for (const bool textFirst : {true, false}) {
        SCOPED_TRACE(textFirst);
        C_VectorObject group;
        // The object inserted last is the active one, so the two orders also show that it does not
        // matter whether the text or the curve is active.
        auto text = MakeText("Curve", 14);
        auto curve = CurveShape(10, 100, 200, 120, 60);
        if (textFirst)
            ASSERT_TRUE(group.InsertChild(text.release()));
        ASSERT_TRUE(group.InsertChild(curve.release()));
        if (!textFirst)
            ASSERT_TRUE(group.InsertChild(text.release()));
        EXPECT_TRUE(group.CanFitTextToCurve());
        EXPECT_TRUE(group.FitTextToCurve() != nullptr);
    }
}

TEST_F(ObjectFitText, FitThenSeparateGivesTheCurveAndAStraightText) {
    auto straight = MakeText("Along", 18);
    // The size of the straight text once laid out again, as separating lays it out.
    RECT straightBounds{};
    {
        // The work is done on a clone so that the text used for fitting stays as it was made. The
        // snapshot comes first, then the pending values are applied, which lays the text out again
        // with its own properties.
        std::unique_ptr<C_TextObject> relaid(static_cast<C_TextObject*>(straight->Clone()));
        relaid->SnapshotTextProperties();
        ASSERT_TRUE(relaid->ApplyPendingTextProperties());
        straightBounds = relaid->GetBounds();
    }
    auto shape = CurveShape(20, 200, 260, 220, 80);
    // Inverted contour and hidden are both away from the defaults, so finding them in the fitted
    // text's curve settings shows that they were read from the shape.
    ASSERT_TRUE(shape->SetInvertContour(TRUE));
    shape->SetVisible(FALSE);
    C_VectorObject pair;
    ASSERT_TRUE(pair.InsertChild(straight.release()));
    ASSERT_TRUE(pair.InsertChild(shape.release()));

    std::unique_ptr<C_VectorObject> fittedObject = pair.FitTextToCurve();
    // This pointer is for looking at the result; fittedObject keeps the ownership until it is
    // released into the selection below.
    auto* fitted = dynamic_cast<C_TextObject*>(fittedObject.get());
    ASSERT_NE(fitted, nullptr);
    ASSERT_NE(fitted->GetCurve(), nullptr);
    EXPECT_NE(static_cast<C_VectorObject*>(fitted->GetCurve()), pair.GetChild(1)) << "a copy of the shape";
    EXPECT_EQ(pair.GetChild(0)->GetAttachedObject(), nullptr) << "the selected text stays straight";
    EXPECT_EQ(fitted->GetText(), "Along");
    // The settings and the curve agree with the shape as it was drawn.
    const C_ObjCurveSettings& settings = *fitted->GetCurveSettings();
    EXPECT_FALSE(settings.curveVisible);
    EXPECT_TRUE(settings.curveInvertedContour);
    EXPECT_TRUE(settings.rotateCharacters);
    EXPECT_EQ(settings.extraCharacterAngle, 0);
    EXPECT_EQ(settings.distanceFromCurve, 0);
    EXPECT_TRUE(fitted->GetCurve()->IsContourInverted());
    EXPECT_FALSE(fitted->GetCurve()->IsVisible());
    const C_TextGlyph* glyphs = fitted->GetWorkingLayout().GetGlyphs();
    // Has to stop the test when it fails, because the fifth glyph is read by index in the next
    // line. The text "Along" has five characters.
    ASSERT_GE(fitted->GetWorkingLayout().GetGlyphCount(), 5);
    EXPECT_NE(glyphs[0].angle, glyphs[4].angle) << "the glyphs turn along the curve";

    C_VectorObject selection;
    ASSERT_TRUE(selection.InsertChild(fittedObject.release()));
    EXPECT_TRUE(selection.IsFittedText());
    EXPECT_FALSE(pair.IsFittedText());
    // The parts form a new group: the curve as a shape at index 0 and active, the straight text at
    // index 1. The selection keeps its fitted text, so both results exist side by side and share
    // no object.
    std::unique_ptr<C_VectorObject> parts = selection.SeparateFittedText();
    ASSERT_TRUE(parts != nullptr);
    ASSERT_EQ(parts->GetCount(), 2);
    EXPECT_EQ(parts->GetActiveChild(), 0);
    EXPECT_EQ(parts->GetChild(0)->GetType(), kObjectKindShape);
    EXPECT_TRUE(parts->GetChild(0)->IsContourInverted());
    auto* text = dynamic_cast<C_TextObject*>(parts->GetChild(1));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "Along");
    EXPECT_EQ(text->GetAttachedObject(), nullptr);
    // Both parts must point to the new group as their parent and not to the object they came from.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(parts->GetChild(i)->GetParent(), parts.get());
    for (int i = 0; i < text->GetWorkingLayout().GetGlyphCount(); ++i)
        EXPECT_DOUBLE_EQ(text->GetWorkingLayout().GetGlyphs()[i].angle, 0.0) << i;
    // Sizes are compared, not places, with the text that was laid out again at the start. A text
    // still bent along the curve would have other bounds.
    const RECT textBounds = text->GetBounds();
    EXPECT_EQ(textBounds.right - textBounds.left, straightBounds.right - straightBounds.left)
        << "straight again";
    EXPECT_EQ(textBounds.bottom - textBounds.top, straightBounds.bottom - straightBounds.top);
    EXPECT_NE(selection.GetChild(0)->GetAttachedObject(), nullptr) << "the fitted text is left as it was";
    EXPECT_EQ(parts->GetBounds(), Union(ChildBounds(*parts)));

    // Only a single fitted text separates.
    EXPECT_TRUE(pair.SeparateFittedText() == nullptr);
}

// ---- Merged outlines ------------------------------------------------------------------

TEST_F(ObjectArrange, MergedPathHoldsEveryLeafsSubPaths) {
    C_VectorObject group;
    auto inner = std::make_unique<C_VectorObject>();
    auto text = MakeText("AB", 20);
    // Counted before the text is handed to the group. The number depends on the glyph outlines of
    // the font, so it is read from the text and not written as a constant.
    const int textSubPaths = text->GetOutlinePath()->GetSubPathCount();
    ASSERT_GE(textSubPaths, 3);  // A has a hole
    ASSERT_TRUE(inner->InsertChild(text.release()));
    ASSERT_TRUE(inner->InsertChild(CurveShape(0, 100, 50, 120, 20).release()));
    ASSERT_TRUE(group.InsertChild(RectangleShape({200, 0, 240, 30}).release()));
    ASSERT_TRUE(group.InsertChild(inner.release()));

    std::unique_ptr<C_CompoundPath> merged = group.MergeOutlinesToPath();
    ASSERT_TRUE(merged != nullptr);
    // One sub-path for the rectangle, those of the text, and one for the open curve. The text and
    // the curve are in a nested group, so the merge has to go down the tree.
    EXPECT_EQ(merged->GetSubPathCount(), 1 + textSubPaths + 1);
    std::vector<RECT> leafBounds;
    for (C_VectorObject* leaf :
         {group.GetChild(0), group.GetChild(1)->GetChild(0), group.GetChild(1)->GetChild(1)}) {
        RECT r{};
        ASSERT_TRUE(leaf->GetOutlinePath()->GetBounds(&r));
        leafBounds.push_back(r);
    }
    RECT bounds{};
    ASSERT_TRUE(merged->GetBounds(&bounds));
    // Equal bounds show that the outlines were joined where they lie in the document, without
    // being moved to a common origin.
    EXPECT_EQ(bounds, Union(leafBounds));
    EXPECT_EQ(group.GetChild(0)->GetOutlinePath()->GetSubPathCount(), 1) << "the leaves keep their own";
}

}  // namespace vector_object_arrange_test
