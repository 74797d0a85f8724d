// The Path tool bar's painting operations on the image window's view, called
// as the frame calls them with the keys it reads held: Paint Path's dab walk
// and colours, Stroke Path's pen, Fill Path's rule and gradient layout, Fill
// Sub-Paths' one undo step, and Fill with Selection Fill's combine modes.

#include <QTest>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "document/ImageLayer.h"
#include "document/UndoManager.h"
#include "document/tests/PaintStrokeTestSupport.h"
#include "image/FillStyle.h"
#include "objects/CompoundPath.h"
#include "view/tests/ViewTestSupport.h"

namespace image_view_path_paint_test {

// Lays a path of straight segments into the document, calls one painting operation of the view
// directly and reads the result back from the layer's pixels, its mask or the selection.
// PathPaintHost supplies the keys, brush spacing and fill style from plain fields, so a test sets
// these before the call, and it logs the temporary tools that the operation takes and gives back.
// RedBlueImageHost fixes the drawing colours, which lets a pixel tell foreground from background
// and both from the grey ground. Undo is checked by the growth of the count and by the label,
// because steps pile up within a test.
constexpr int kW = 40, kH = 20;
constexpr COLORREF kGrey = RGB(200, 200, 200);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
// The high bit that Windows key state functions set for a key that is down.
constexpr int kHeld = 0x8000;

// The frame: a one-pixel brush, the keys the test holds, the fill style the
// test sets, and the tools made temporary.
struct PathPaintHost : OnePixelBrush<RecordingHost> {
    // Reports the keys from the test's own fields, so no real keyboard state can change which
    // variant of an operation runs.
    void GetToolAndKeyState(int& tool, BOOL& transform, int& c, int& s, int& a) override {
        tool = 304;
        transform = FALSE;
        c = ctrl ? kHeld : 0;
        s = shift ? kHeld : 0;
        a = alt ? kHeld : 0;
    }
    void GetPaintStrokeSettings(PaintStrokeSettings& settings, bool foreground) override {
        settings = OnePixelStrokeSettings(foreground);
    }
    // Counts the call and then answers as the base does, so a test can show that the spacing is
    // read once for a whole path and not once per dab.
    BOOL GetCurrentBrushSpacing(int& distance) override {
        ++spacingReads;
        return OnePixelBrush<RecordingHost>::GetCurrentBrushSpacing(distance);
    }
    void GetGlobalFillStyle(C_FillStyle& out, bool) override { out = style; }
    // Keeps both arguments so a test can check which view and image the reference was asked for,
    // then hands back the test's choice, which may be null.
    C_Image* GetFillImageReference(CView* window, C_Image* image) override {
        referenceAsked = {window, image};
        return reference;
    }
    void BeginTemporaryTool(int tool) override { temporary.push_back(tool); }
    // The -1 marks the return of a tool in the same list, so {310, -1} reads as tool 310 taken and
    // then given back.
    void EndTemporaryTool() override { temporary.push_back(-1); }
    bool ctrl = false, shift = false, alt = false;
    C_FillStyle style;
    std::vector<int> temporary;
    int spacingReads = 0;
    C_Image* reference = nullptr;
    std::pair<CView*, C_Image*> referenceAsked{nullptr, nullptr};
};

// Images draw in red on blue.
struct RedBlueImageHost : RecordingImageHost {
    void SetImageColors(C_Image* image) const override {
        image->SetForegroundColor(kRed);
        image->SetBackgroundColor(kBlue);
    }
};

// Anchors in drawing order; closed adds the side from the last anchor back to the first.
struct Sub {
    std::vector<POINT> anchors;
    bool closed;
};

class PathPaintTest : public ImageWindowWorld {
protected:
    void SetUp() override {
        // Both hosts go in before the window opens, so the window and its image meet them from
        // their first call.
        SetImageViewHost(&frame);
        SetLayeredImageHost(&colours);
        ASSERT_NO_FATAL_FAILURE(OpenImageWindow(kW, kH, kGrey));
    }
    void TearDown() override {
        // The window closes while this fixture's hosts still stand. The image host is then set
        // back to the one of the base, since colours ends with the fixture.
        CloseImageWindow();
        SetLayeredImageHost(&imageHost);
    }
    // The document's path becomes these sub-paths of straight segments.
    void SetPath(const std::vector<Sub>& subs) {
        C_CompoundPath* path = Image().GetPath();
        ASSERT_NE(path, nullptr);
        path->Clear();
        // New sub-paths go in at the head: add them last first.
        for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
            auto* sub = new C_BezierPath;
            // Inserting at the current node count appends, which keeps the anchors in the order
            // given.
            for (const POINT& p : it->anchors)
                ASSERT_TRUE(sub->InsertNodeAt(sub->GetNodeCount(), p.x, p.y));
            sub->ClearStates();
            sub->SetClosed(it->closed ? TRUE : FALSE);
            path->AddSubPath(sub);
        }
        path->ClearSelection();
    }
    static Sub Square(int left, int top, int right, int bottom) {
        // Goes top left, top right, bottom right, bottom left. With left below right and top below
        // bottom every square runs the same way round, so where two overlap the winding number is
        // 2, not 0.
        return {{{left, top}, {right, top}, {right, bottom}, {left, bottom}}, true};
    }
    C_Image& Pixels() { return *Image().GetActiveLayerImage(); }
    int UndoCount() { return Image().GetUndoManager().GetCount(); }
    // Lists the columns of row y that are no longer grey; an empty list means the row was left
    // alone.
    std::vector<int> PaintedColumns(int y) {
        std::vector<int> xs;
        for (int x = 0; x < kW; ++x)
            if (At(Pixels(), x, y) != kGrey)
                xs.push_back(x);
        return xs;
    }
    BYTE SelectedAt(int x, int y) {
        // Without a selection the answer is 0 and the mask isn't read.
        if (Image().GetSelectionState() == 0)
            return 0;
        const C_Image& mask = Image().GetSelectionMask();
        const POINT at = Image().GetSelectionOffset();
        int w = 0, h = 0;
        mask.GetSize(w, h);
        // The mask need not cover the image: it lies at the selection's offset. With an offset of
        // (10, 5) the image point (15, 10) is read at (5, 5) of the mask, and a point outside the
        // mask counts as unselected.
        x -= at.x;
        y -= at.y;
        return x >= 0 && y >= 0 && x < w && y < h ? Byte(mask, x, y) : 0;
    }
    static C_FillStyle Gradient() {
        C_FillStyle style;
        style.kind = kFillLinearGradient;
        style.angle = 90;  // running across
        return style;
    }

    PathPaintHost frame;
    RedBlueImageHost colours;
};

// ---- Paint Path ----

TEST_F(PathPaintTest, PaintPathWalksFromTheLastDabAtTheSpacingReadOnce) {
    struct Row {
        int spacing;
        std::vector<POINT> anchors;
        // In scan order, top row first and left to right within a row, because the painted pixels
        // are collected that way.
        std::vector<POINT> dabs;
    };
    const std::vector<POINT> straight{{0, 0}, {4, 0}, {8, 0}, {12, 0}};
    // With spacing 3 the dabs keep their own step across the anchors: from the dab at 3 the walk
    // to (8, 0) dabs at 6, and from there the walk to (12, 0) dabs at 9 and 12. In the corner row
    // (7, 7) is 9.9 from the start and (8, 7) is 10.6, so (8, 7) is the first to reach 10, and (8,
    // 8) is then too near for another.
    const Row rows[] = {
        // (4, 0) and (8, 0) are nearer than 10 to the dab at 0: the walk to
        // (12, 0) starts at that dab and dabs at 10.
        {10, straight, {{0, 0}, {10, 0}}},
        {3, straight, {{0, 0}, {3, 0}, {6, 0}, {9, 0}, {12, 0}}},
        // Without spacing every point dabs once.
        {0, straight, {{0, 0}, {4, 0}, {8, 0}, {12, 0}}},
        // Round a corner that got no dab the walk runs from the dab at the
        // start, a staircase reaching 10 at (8, 7), not down from (8, 0).
        {10, {{0, 0}, {8, 0}, {8, 8}}, {{0, 0}, {8, 7}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.spacing);
        ASSERT_NO_FATAL_FAILURE(SetPath({{row.anchors, false}}));
        Pixels().FillColor(kGrey);
        frame.spacing = row.spacing;
        // Counter and tool log start empty for each row, as the checks below compare them with
        // exact values.
        frame.spacingReads = 0;
        frame.temporary.clear();
        const int steps = UndoCount();
        view->StrokePathWithBrush();
        std::vector<POINT> painted;
        // The brush is one pixel wide, so each painted pixel is one dab and the list of pixels is
        // the list of dabs.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (At(Pixels(), x, y) != kGrey) {
                    EXPECT_EQ(kRed, At(Pixels(), x, y));
                    painted.push_back({x, y});
                }
        // Fatal on a mismatch, since the loop below indexes row.dabs by the number of painted
        // pixels.
        ASSERT_EQ(row.dabs.size(), painted.size());
        for (size_t i = 0; i < painted.size(); ++i) {
            EXPECT_EQ(row.dabs[i].x, painted[i].x);
            EXPECT_EQ(row.dabs[i].y, painted[i].y);
        }
        EXPECT_EQ(1, frame.spacingReads);
        EXPECT_EQ(steps + 1, UndoCount());
        EXPECT_EQ("Path paint on Image", Image().GetUndoLabel());
        EXPECT_EQ((std::vector<int>{308, -1}), frame.temporary);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PathPaintTest, PaintPathGoesAllRoundAClosedSubPathInTheColourOfShift) {
    // Spacing 1 leaves no gap, so each pixel along the sides can be checked.
    frame.spacing = 1;
    ASSERT_NO_FATAL_FAILURE(SetPath({Square(2, 2, 12, 12)}));
    for (bool shift : {false, true}) {
        SCOPED_TRACE(shift);
        Pixels().FillColor(kGrey);
        frame.shift = shift;
        view->StrokePathWithBrush();
        const COLORREF colour = shift ? kBlue : kRed;
        // One counter runs along the four sides at once: top, right, bottom and left, each from 2
        // to 12.
        for (int i = 2; i <= 12; ++i) {
            EXPECT_EQ(colour, At(Pixels(), i, 2)) << i;
            EXPECT_EQ(colour, At(Pixels(), 12, i)) << i;
            EXPECT_EQ(colour, At(Pixels(), i, 12)) << i;
            // The closing side, back to the first anchor.
            EXPECT_EQ(colour, At(Pixels(), 2, i)) << i;
        }
        // The middle and the pixels just outside the left and right sides stay grey: the outline
        // is neither filled nor thicker than the brush.
        EXPECT_EQ(kGrey, At(Pixels(), 7, 7));
        EXPECT_EQ(kGrey, At(Pixels(), 1, 7));
        EXPECT_EQ(kGrey, At(Pixels(), 13, 7));
    }
}

TEST_F(PathPaintTest, PaintPathOnTheMaskIsLabelledSo) {
    view->OnMaskNewOpaque();
    view->OnMaskPaintOn();
    ASSERT_TRUE(Image().IsActiveLayerPaintOnMask());
    C_Image& mask = *Image().GetActiveLayer()->GetMask();
    // Taken at x = 6, between the dabs expected at 0 and 10, so it also serves as the untouched
    // value afterwards.
    const BYTE opaque = Byte(mask, 6, 0);
    frame.spacing = 10;
    ASSERT_NO_FATAL_FAILURE(SetPath({{{{0, 0}, {4, 0}, {8, 0}, {12, 0}}, false}}));
    view->StrokePathWithBrush();
    EXPECT_EQ("Path Paint on Mask", Image().GetUndoLabel());
    EXPECT_NE(opaque, Byte(mask, 0, 0));
    EXPECT_NE(opaque, Byte(mask, 10, 0));
    EXPECT_EQ(opaque, Byte(mask, 6, 0));
    // The strokes went to the mask alone; the layer's own pixels in that row are still grey.
    EXPECT_TRUE(PaintedColumns(0).empty());
}

// ---- Stroke Path ----

TEST_F(PathPaintTest, StrokePathDrawsThePolylineWithTheLinePen) {
    ASSERT_NO_FATAL_FAILURE(SetPath({{{{2, 5}, {30, 5}, {30, 15}}, false}}));
    for (bool shift : {false, true}) {
        SCOPED_TRACE(shift);
        Pixels().FillColor(kGrey);
        frame.shift = shift;
        frame.temporary.clear();
        const int steps = UndoCount();
        view->StrokePathWithColor();
        const COLORREF colour = shift ? kBlue : kRed;
        EXPECT_EQ(colour, At(Pixels(), 2, 5));
        EXPECT_EQ(colour, At(Pixels(), 16, 5));
        EXPECT_EQ(colour, At(Pixels(), 30, 10));
        EXPECT_EQ(colour, At(Pixels(), 30, 15));
        // One row below the first segment is still grey, so the pen is one pixel wide here.
        EXPECT_EQ(kGrey, At(Pixels(), 16, 6));
        // (16, 10) is the midpoint between (30, 15) and (2, 5), where a closing side would pass.
        // It stays grey because the sub-path is open.
        EXPECT_EQ(kGrey, At(Pixels(), 16, 10));
        EXPECT_EQ(steps + 1, UndoCount());
        EXPECT_EQ("Path stroke operation", Image().GetUndoLabel());
        EXPECT_EQ((std::vector<int>{312, -1}), frame.temporary);
    }
}

// ---- Fill Path ----

TEST_F(PathPaintTest, TheWindingKeyFillsTheOverlapOfTwoSubPaths) {
    // Two squares traced the same way round: the alternate rule leaves their
    // overlap empty, the winding rule fills it. Fill Path takes Ctrl for it,
    // the selection fill Alt.
    struct Row {
        bool selection;
        int tool;
    };
    const Row rows[] = {{false, 310}, {true, 350}};
    ASSERT_NO_FATAL_FAILURE(SetPath({Square(2, 2, 14, 14), Square(8, 8, 20, 18)}));
    for (const Row& row : rows) {
        for (bool held : {false, true}) {
            SCOPED_TRACE(testing::Message() << row.tool << " " << held);
            Pixels().FillColor(kGrey);
            // Drops the selection the previous turn may have made, so that neither the fill nor
            // the next check meets it.
            view->SelectNone();
            // Only the key that belongs to the command is held: Ctrl for the pixel fill, Alt for
            // the selection fill.
            frame.ctrl = !row.selection && held;
            frame.alt = row.selection && held;
            frame.temporary.clear();
            if (row.selection)
                view->FillPathWithSelectionFill();
            else
                view->FillPath();
            // Reads the result where the command puts it: full selection for one, red pixels for
            // the other.
            auto filled = [&](int x, int y) {
                return row.selection ? SelectedAt(x, y) == 255 : At(Pixels(), x, y) == kRed;
            };
            EXPECT_TRUE(filled(4, 4));
            EXPECT_TRUE(filled(17, 16));
            // (11, 11) lies in both squares, so it is filled exactly when the key is held. (4, 4)
            // and (17, 16) lie in one square each and are filled either way.
            EXPECT_EQ(held, filled(11, 11));
            EXPECT_FALSE(filled(30, 4));
            EXPECT_EQ((std::vector<int>{row.tool, -1}), frame.temporary);
            if (!row.selection)
                EXPECT_EQ("Path fill operation", Image().GetUndoLabel());
        }
    }
}

TEST_F(PathPaintTest, FillPathWithAltLaysTheGradientOverTheFilledBox) {
    frame.style = Gradient();
    ASSERT_NO_FATAL_FAILURE(SetPath({Square(20, 5, 30, 15)}));
    for (bool alt : {false, true}) {
        SCOPED_TRACE(alt);
        Pixels().FillColor(kGrey);
        frame.alt = alt;
        view->FillPath();
        // The red channel's swing across the box: the whole ramp over the box
        // itself, a quarter of it over the 40 pixels of the image.
        const int swing = std::abs(GetRValue(At(Pixels(), 20, 10)) - GetRValue(At(Pixels(), 29, 10)));
        if (alt)
            EXPECT_GE(swing, 200);
        else
            EXPECT_TRUE(swing > 20 && swing < 90) << swing;
        EXPECT_EQ(kGrey, At(Pixels(), 19, 10));
        EXPECT_EQ(kGrey, At(Pixels(), 31, 10));
    }
}

TEST_F(PathPaintTest, FillPathImageKindPaintsThePendingReferenceElsePlainColour) {
    C_Image green;
    ASSERT_TRUE(green.Create(4, 4, true, nullptr, 0));
    // Green is neither the drawing colour, the background colour nor the ground, so it can only
    // come from the reference.
    green.FillColor(RGB(0, 255, 0));
    frame.style.kind = kFillTexture;
    ASSERT_NO_FATAL_FAILURE(SetPath({Square(4, 4, 12, 12)}));
    for (C_Image* reference : {&green, static_cast<C_Image*>(nullptr)}) {
        SCOPED_TRACE(reference != nullptr);
        Pixels().FillColor(kGrey);
        frame.reference = reference;
        // Cleared each time, so the second turn can't pass on the arguments recorded by the first.
        frame.referenceAsked = {nullptr, nullptr};
        view->FillPath();
        EXPECT_EQ(reference ? RGB(0, 255, 0) : kRed, At(Pixels(), 8, 8));
        // The reference is made of this view and its active layer's image.
        EXPECT_EQ(static_cast<CView*>(view), frame.referenceAsked.first);
        EXPECT_EQ(&Pixels(), frame.referenceAsked.second);
    }
}

TEST_F(PathPaintTest, FillPathPaintsAPaletteImagePlainColour) {
    RGBQUAD table[16] = {};
    for (int i = 0; i < 16; ++i)
        table[i] = {BYTE(i * 17), BYTE(0), BYTE(255 - i * 17), 0};
    C_Image palette;
    ASSERT_TRUE(palette.Create(kW, kH, false, table, 16));
    palette.FillBits(5);
    ASSERT_TRUE(Image().GetActiveLayer()->SetImage(palette, FALSE, nullptr));
    // The test depends on this: with an RGB or grey image the gradient would be painted and the
    // row wouldn't be one colour.
    ASSERT_FALSE(Pixels().IsRgbOrGrey());
    frame.style = Gradient();
    ASSERT_NO_FATAL_FAILURE(SetPath({Square(2, 2, 38, 18)}));
    view->FillPath();
    // A gradient needs RGB or grey: the fill is one colour.
    const BYTE first = Byte(Pixels(), 2, 10);
    // The fill's index isn't fixed here, only that it differs from the ground's 5; the loop then
    // compares the rest of the row with this first pixel.
    EXPECT_NE(5, first);
    for (int x = 3; x < 38; ++x)
        EXPECT_EQ(first, Byte(Pixels(), x, 10)) << x;
    EXPECT_EQ(5, Byte(Pixels(), 1, 10));
}

// ---- Fill Sub-Paths ----

TEST_F(PathPaintTest, FillSubPathsIsOneUndoStepWithEachGradientOverItsSubPath) {
    frame.style = Gradient();
    ASSERT_NO_FATAL_FAILURE(SetPath({Square(1, 2, 9, 12), Square(14, 2, 22, 12), Square(28, 6, 36, 16)}));
    C_Image before;
    ASSERT_TRUE(before.Copy(&Pixels()));
    const int steps = UndoCount();
    view->FillEachSubPath();
    EXPECT_EQ(steps + 1, UndoCount());
    EXPECT_EQ("Path fill sub-paths operation", Image().GetUndoLabel());
    EXPECT_EQ((std::vector<int>{310, -1}), frame.temporary);
    // Each sub-path takes the whole ramp across its own box.
    for (POINT leftMid : {POINT{1, 7}, POINT{14, 7}, POINT{28, 11}}) {
        SCOPED_TRACE(leftMid.x);
        // Seven pixels into a box 8 wide a ramp has covered about 223 of 255. One gradient
        // stretched over all three squares, 35 pixels, would change by only about 51, so 200 tells
        // the two apart.
        EXPECT_GE(std::abs(GetRValue(At(Pixels(), leftMid.x, leftMid.y)) -
                           GetRValue(At(Pixels(), leftMid.x + 7, leftMid.y))),
                  200);
    }
    EXPECT_EQ(kGrey, At(Pixels(), 11, 7));

    // A single Ctrl+Z has to take back all three fills.
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    Settle();
    EXPECT_TRUE(Image().GetUndoManager().CanRedo());
    int w = 0, h = 0;
    before.GetSize(w, h);
    // Compares row by row, 40 pixels of 3 bytes each, so that padding bytes at the end of a row
    // play no part.
    for (int y = 0; y < h; ++y)
        ASSERT_EQ(0, memcmp(before.GetPixelAddress(0, y), Pixels().GetPixelAddress(0, y), size_t(w) * 3))
            << y;
}

// ---- Fill with Selection Fill ----

TEST_F(PathPaintTest, SelectionFillShiftAddsCtrlSubtractsAndShiftWins) {
    struct Row {
        bool shift, ctrl;
        // The expected selection at x = 5, 15 and 25: in the old rectangle only, in both, and in
        // the path only.
        BYTE onlyOld, both, onlyNew;
    };
    const Row rows[] = {
        {false, false, 0, 255, 255},
        {true, false, 255, 255, 255},
        {false, true, 255, 0, 0},
        {true, true, 255, 255, 255},
    };
    ASSERT_NO_FATAL_FAILURE(SetPath({Square(10, 5, 30, 15)}));
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.shift << row.ctrl);
        Image().ClearUndo();
        // Replaces whatever selection the previous row left, so each row combines with the same 20
        // x 20 rectangle.
        ASSERT_TRUE(view->RectangleSelection(0, 0, 20, 20, kCombineNew));
        frame.shift = row.shift;
        frame.ctrl = row.ctrl;
        frame.temporary.clear();
        // Counted after the rectangle selection, so that only the fill's own step is measured.
        const int steps = UndoCount();
        view->FillPathWithSelectionFill();
        EXPECT_EQ(row.onlyOld, SelectedAt(5, 10));
        EXPECT_EQ(row.both, SelectedAt(15, 10));
        EXPECT_EQ(row.onlyNew, SelectedAt(25, 10));
        EXPECT_EQ(0, SelectedAt(35, 10));
        EXPECT_EQ(steps + 1, UndoCount());
        EXPECT_EQ((std::vector<int>{350, -1}), frame.temporary);
    }
}

// ---- Nothing to paint ----

TEST_F(PathPaintTest, APathOffTheImagePaintsAndRecordsNothing) {
    using Operation = void (CKZRView::*)();
    const Operation operations[] = {&CKZRView::StrokePathWithBrush, &CKZRView::StrokePathWithColor,
                                    &CKZRView::FillPath, &CKZRView::FillEachSubPath,
                                    &CKZRView::FillPathWithSelectionFill};
    // Starts at (60, 40), beyond the 40 x 20 image, so no part of the path can reach a pixel.
    ASSERT_NO_FATAL_FAILURE(SetPath({Square(60, 40, 70, 50)}));
    // Gives the selection fill something to spoil: without Shift or Ctrl it would replace this
    // selection, yet (5, 5) must stay selected.
    ASSERT_TRUE(view->RectangleSelection(0, 0, 10, 10, kCombineNew));
    for (Operation operation : operations) {
        const int steps = UndoCount();
        (view->*operation)();
        EXPECT_EQ(steps, UndoCount());
        EXPECT_TRUE(PaintedColumns(5).empty());
        EXPECT_EQ(255, SelectedAt(5, 5));
        // An operation that finds nothing to paint must not leave a paint session open for the
        // next one.
        EXPECT_FALSE(Image().GetPaintSession()->IsActive());
        // Each tool taken for the command is given back.
        ASSERT_FALSE(frame.temporary.empty());
        EXPECT_EQ(-1, frame.temporary.back());
    }
    EXPECT_TRUE(boxes.empty());
}

}  // namespace image_view_path_paint_test
