// C_ObjectEditor on the mouse: presses of every hit kind, the rubber band,
// moves and their undo record, on a one-layer document.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/editor/tests/EditorTestDoc.h"
#include "platform/gdi/DC.h"
#include "platform/testing/GuiApp.h"
#include "resources/StringTable.h"
#include "resources/ids/DocumentIds.h"

namespace object_editor_mouse_test {

// Leaves 1 and 2, and a group of leaves 3 and 4 on top.
class ObjectEditorMouseTest : public ::testing::Test {
protected:
    // The finished layer holds leaf 1 at position 0, leaf 2 at 1 and the group at 2. Tests address
    // objects by these positions, so the order of the Add calls matters.
    void SetUp() override {
        doc.Add({{10, 10, 30, 30}, {50, 10, 70, 30}});
        group = new C_VectorObject;
        for (C_VectorObject* member : {static_cast<C_VectorObject*>(new TestLeaf(3, {10, 50, 30, 70})),
                                       static_cast<C_VectorObject*>(new TestLeaf(4, {40, 50, 60, 70}))}) {
            // InsertChild does not stand in for SetParent: a real group needs both calls, while a
            // selection takes objects by InsertChild alone and leaves their parent as it is.
            ASSERT_TRUE(group->InsertChild(member));
            member->SetParent(group);
        }
        // The bounds are taken once both members are in, giving 10..60 by 50..70. The band test
        // relies on that box.
        group->UpdateBounds();
        doc.layer.Add(group);
    }
    // Adds to whatever is selected already, so callers clear the selection first when they need an
    // exact one. The order of positions becomes the child order. A failed assertion leaves this
    // helper but not the calling test.
    void Select(std::vector<int> positions) {
        for (int p : positions)
            ASSERT_TRUE(doc.editor.GetSelection()->InsertChild(doc.layer.GetAt(p)));
    }
    POINT At(int position) const { return PositionOf(*doc.layer.GetAt(position)); }

    ScopedFrame frame;
    OneLayerDoc doc;
    C_VectorObject* group = nullptr;
};

TEST_F(ObjectEditorMouseTest, PressesByHitKind) {
    struct Row {
        const char* name;
        // The order counts, because activeChild below is an index into the selection and not a
        // layer position.
        std::vector<int> selected;  // layer positions, in selection order
        POINT at;
        BOOL left, doubleClick, shift, ctrl, selector;
        BOOL taken;
        std::vector<int> after;  // layer positions
        int activeChild;
        int menus, sheets;
        int hitKind;  // 0: the pick is not taken
    };
    // In the first row (15, 55) lies inside leaf 3, a member, yet the expected selection is
    // position 2, the whole group. In the third row both leaves stay selected and the pressed one,
    // index 1, becomes active. The right button leaves the selection at {0} although it hits leaf
    // 2.
    const Row rows[] = {
        {"member of an unselected group", {0}, {15, 55}, 1, 0, 0, 0, 1, 1, {2}, 0, 0, 0, 1},
        {"unselected object replaces the selection", {0}, {55, 15}, 1, 0, 0, 0, 0, 1, {1}, 0, 0, 0, 1},
        {"selected object moves the selection", {0, 1}, {55, 15}, 1, 0, 0, 0, 0, 1, {0, 1}, 1, 0, 0, 4},
        {"Shift adds", {0}, {55, 15}, 1, 0, 1, 0, 0, 1, {0, 1}, 1, 0, 0, 2},
        {"Shift on a selected one makes it active", {0, 1}, {15, 15}, 1, 0, 1, 0, 0, 1, {0, 1}, 0, 0, 0, 2},
        {"Ctrl on an unselected one", {0}, {55, 15}, 1, 0, 0, 1, 0, 0, {0}, 0, 0, 0, 3},
        {"Ctrl on a selected one", {0, 1}, {15, 15}, 1, 0, 0, 1, 0, 0, {1}, 0, 0, 0, 3},
        {"empty canvas, another tool", {0}, {300, 300}, 1, 0, 0, 0, 0, 0, {0}, 0, 0, 0, 0},
        {"empty canvas, the selector", {0}, {300, 300}, 1, 0, 0, 0, 1, 1, {}, -1, 0, 0, 5},
        {"right button on an object", {0}, {55, 15}, 0, 0, 0, 0, 1, 0, {0}, 0, 1, 0, 1},
        {"double click, selector, empty canvas", {0}, {300, 300}, 1, 1, 0, 0, 1, 0, {0}, 0, 0, 1, 5},
        {"double click, other tool, empty canvas", {0}, {300, 300}, 1, 1, 0, 0, 0, 0, {0}, 0, 0, 0, 0},
        {"double click, nothing selected", {}, {300, 300}, 1, 1, 0, 0, 1, 0, {}, -1, 0, 0, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one document, so selection, menus and sheet count are reset here. The
        // undo history is not, which makes the count of 0 at the end of a row cover the earlier
        // rows as well.
        doc.editor.ClearSelection();
        doc.menus.clear();
        doc.propertySheets = 0;
        Select(row.selected);
        int cursor = -1;
        // The pick has to come before the press: OnMouseDown changes the selection, and the kind
        // of hit depends on what is selected at that moment.
        EXPECT_EQ(
            doc.editor.PickCursor(row.at.x, row.at.y, row.shift, FALSE, row.ctrl, row.selector, &cursor),
            row.hitKind != 0);
        if (row.hitKind != 0) {
            // The start values -1 and -2 differ on purpose: if neither call wrote its result, the
            // comparison would still fail.
            int expected = -2;
            doc.editor.GetSelection()->GetCursorForHit(row.hitKind, &expected);
            EXPECT_EQ(cursor, expected);
        }
        const BOOL taken = doc.editor.OnMouseDown(row.at.x, row.at.y, row.left, row.doubleClick, row.shift,
                                                  FALSE, row.ctrl, row.selector);
        EXPECT_EQ(taken, row.taken);
        // A taken press is one that starts a gesture, so the transforming state and the editor's
        // own cursor must both agree with the return value, for a band as well as for a move.
        EXPECT_EQ(doc.editor.IsTransforming(), row.taken);
        EXPECT_EQ(doc.editor.GetCursor(nullptr), row.taken);
        C_VectorObject* selection = doc.editor.GetSelection();
        // Has to stop the test on a mismatch, since the loop below indexes the children by the
        // expected size.
        ASSERT_EQ(selection->GetCount(), static_cast<int>(row.after.size()));
        for (std::size_t i = 0; i < row.after.size(); ++i)
            EXPECT_EQ(selection->GetChild(static_cast<int>(i)), doc.layer.GetAt(row.after[i])) << i;
        // With nothing selected the active child is not compared, so the -1 in those rows is
        // informative and not tested.
        if (!row.after.empty()) {
            EXPECT_EQ(selection->GetActiveChild(), row.activeChild);
        }
        ASSERT_EQ(static_cast<int>(doc.menus.size()), row.menus);
        if (row.menus) {
            // The press of that row is at x 55, so a menu placed from the press coordinates would
            // fail here.
            EXPECT_EQ(doc.menus[0].x, 300);  // where the pointer is
        }
        EXPECT_EQ(doc.propertySheets, row.sheets);
        // Sent for refused presses too, where it must do nothing. For taken ones it ends the
        // gesture at its starting point, leaving the editor idle for the next row.
        doc.editor.OnMouseUp(row.at.x, row.at.y);
        EXPECT_FALSE(doc.editor.IsTransforming());
        EXPECT_EQ(doc.undo.GetCount(), 0);  // nothing moved
    }
}

TEST_F(ObjectEditorMouseTest, BandSelectsWhatLiesWhollyInsideFromEitherCorner) {
    // Leaf 1 spans 10..30 both ways: a band on its edges holds it; leaf 2
    // (50..70) crosses the bands that end at 60.
    struct Row {
        RECT band;
        std::vector<int> selected;  // layer positions, topmost first
    };
    // The fourth band starts at x 11, one pixel inside leaf 1, and so loses it. The fifth also
    // holds the group's box 10..60 by 50..70. The last holds nothing and must leave the selection
    // empty.
    const Row rows[] = {
        {{10, 10, 30, 30}, {0}}, {{10, 10, 60, 30}, {0}},     {{10, 10, 70, 30}, {1, 0}},
        {{11, 10, 70, 30}, {1}}, {{5, 5, 80, 80}, {2, 1, 0}}, {{200, 200, 300, 300}, {}},
    };
    for (const Row& row : rows) {
        const RECT& b = row.band;
        // From each corner to the opposite one; a press on a corner that an
        // object's bounds hold would pick the object, so those are skipped.
        const POINT corners[4][2] = {{{b.left, b.top}, {b.right, b.bottom}},
                                     {{b.right, b.bottom}, {b.left, b.top}},
                                     {{b.right, b.top}, {b.left, b.bottom}},
                                     {{b.left, b.bottom}, {b.right, b.top}}};
        int tried = 0;
        for (const auto& corner : corners) {
            const POINT from = corner[0], to = corner[1];
            // Without this check a press on (10, 10) would pick leaf 1 and start a move in place
            // of a band.
            if (doc.editor.HitTestObjects(from.x, from.y, 0))
                continue;
            ++tried;
            SCOPED_TRACE(testing::Message() << "band " << b.left << "," << b.top << "," << b.right << ","
                                            << b.bottom << " from " << from.x << "," << from.y);
            // Something must be selected beforehand, or the check after the press that a new band
            // drops the old selection would prove nothing.
            Select({0});
            ASSERT_TRUE(doc.editor.OnMouseDown(from.x, from.y, TRUE, FALSE, FALSE, FALSE, FALSE, TRUE));
            EXPECT_FALSE(doc.editor.HasSelection());
            doc.editor.OnMouseMove(to.x, to.y);
            // GetDragRect fills right and bottom with a width and a height. The result does not
            // depend on the drag's direction: the band 10,10..70,30 pulled from (70, 30) up to
            // (10, 10) still reads 10, 10, 60, 20.
            RECT shown{};
            doc.editor.GetDragRect(&shown);
            EXPECT_EQ(shown.left, b.left);
            EXPECT_EQ(shown.top, b.top);
            EXPECT_EQ(shown.right, b.right - b.left);  // width
            EXPECT_EQ(shown.bottom, b.bottom - b.top);
            doc.editor.OnMouseUp(to.x, to.y);
            C_VectorObject* selection = doc.editor.GetSelection();
            ASSERT_EQ(selection->GetCount(), static_cast<int>(row.selected.size()));
            for (std::size_t i = 0; i < row.selected.size(); ++i)
                EXPECT_EQ(selection->GetChild(static_cast<int>(i)), doc.layer.GetAt(row.selected[i]));
            doc.editor.ClearSelection();
        }
        // The band ending at 60 sets this floor. Its top corners (10, 10) and (60, 10) lie in
        // leaves 1 and 2 and are skipped. Its bottom corners are on y 30, which must count as
        // outside the leaves for two drags to remain.
        EXPECT_GE(tried, 2);
    }
    // Changing the selection by band leaves no undo record.
    EXPECT_EQ(doc.undo.GetCount(), 0);
}

TEST_F(ObjectEditorMouseTest, MoveRecordsOneStepThatUndoAndRedoShare) {
    // A press and release on one spot selects leaf 1 without moving it. The second press then adds
    // leaf 2 and begins the drag of both.
    ASSERT_TRUE(doc.editor.OnMouseDown(15, 15, TRUE, FALSE, FALSE, FALSE, FALSE, TRUE));
    doc.editor.OnMouseUp(15, 15);
    ASSERT_TRUE(doc.editor.OnMouseDown(55, 15, TRUE, FALSE, TRUE, FALSE, FALSE, TRUE));  // Shift adds leaf 2
    doc.editor.OnMouseMove(60, 20);
    doc.editor.OnMouseMove(65, 40);
    // The offset runs from the press (55, 15) to the last move (65, 40), so it is 10, 25. The box
    // around both leaves started at 10, 10 and now shows at 20, 35.
    RECT shown{};
    doc.editor.GetDragRect(&shown);
    EXPECT_EQ(shown.left, 20);
    EXPECT_EQ(shown.top, 35);
    doc.editor.OnMouseUp(65, 40);
    EXPECT_EQ(At(0).x, 20);
    EXPECT_EQ(At(0).y, 35);
    EXPECT_EQ(At(1).x, 60);
    EXPECT_EQ(At(1).y, 35);

    // Two mouse moves and two moved objects still make a single record, pushed when the button is
    // released.
    ASSERT_EQ(doc.undo.GetCount(), 1);
    C_UndoSnapshot* record = doc.undo.GetRecord(0);
    std::string moveLabel;
    ASSERT_TRUE(LoadString(IDS_LABEL_OBJECT_MOVE, moveLabel));
    EXPECT_EQ(record->m_label, moveLabel);
    EXPECT_EQ(record->m_kind, StoredUndoKind(UndoKind::ObjectPositions));
    EXPECT_TRUE(doc.modified);
    // Kept as a bare address for comparison; the record owns the array. Undo and redo must hand
    // this same array on, so its address is checked again after both.
    const C_UndoObjectEntry* entries = record->m_pObjectEntries.get();
    ASSERT_NE(entries, nullptr);

    ASSERT_TRUE(doc.Undo());
    EXPECT_FALSE(doc.editor.HasSelection());
    EXPECT_EQ(At(0).x, 10);
    EXPECT_EQ(At(0).y, 10);
    EXPECT_EQ(At(1).x, 50);
    EXPECT_EQ(At(1).y, 10);
    // The record is fetched afresh, because undoing may have put another one in the slot that the
    // earlier pointer came from.
    EXPECT_EQ(doc.undo.GetRecord(0)->m_pObjectEntries.get(), entries);

    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(At(0).x, 20);
    EXPECT_EQ(At(1).y, 35);
    EXPECT_EQ(doc.undo.GetRecord(0)->m_pObjectEntries.get(), entries);
}

TEST_F(ObjectEditorMouseTest, ReleaseAtTheStartRecordsNothing) {
    ASSERT_TRUE(doc.editor.OnMouseDown(15, 15, TRUE, FALSE, FALSE, FALSE, FALSE, TRUE));
    // The drag goes 25 pixels away and returns, so what counts is the net offset at release, which
    // is zero, and not whether the mouse moved in between.
    doc.editor.OnMouseMove(40, 40);
    doc.editor.OnMouseMove(15, 15);
    doc.editor.OnMouseUp(15, 15);
    EXPECT_EQ(doc.undo.GetCount(), 0);
    EXPECT_FALSE(doc.modified);
    EXPECT_EQ(At(0).x, 10);
    EXPECT_EQ(doc.editor.GetSelection()->GetEditMode(), kObjectEditNone);
}

TEST_F(ObjectEditorMouseTest, MoveThatCannotBeRecordedIsTakenBack) {
    // Makes the document refuse the record, so the release finds a finished move that it cannot
    // store. The press at (15, 55) picks the group, and the drag offset is 10, 20.
    doc.failRecords = true;
    ASSERT_TRUE(doc.editor.OnMouseDown(15, 55, TRUE, FALSE, FALSE, FALSE, FALSE, TRUE));
    doc.editor.OnMouseMove(25, 75);
    doc.editor.OnMouseUp(25, 75);
    EXPECT_EQ(doc.undo.GetCount(), 0);
    // The failure is reported exactly once, through the frame.
    EXPECT_EQ(frame.frame.outOfMemory, 1);
    EXPECT_EQ(At(2).x, 10);
    EXPECT_EQ(At(2).y, 50);
    // The members must return along with the group: leaf 4 is back at x 40, not left at 50.
    EXPECT_EQ(PositionOf(*group->GetChild(1)).x, 40);
}

// Objects are painted first to last and hit from the last (topmost) down.
TEST_F(ObjectEditorMouseTest, PaintingOrderDecidesHitsAndRendering) {
    struct Painted : TestLeaf {
        Painted(int id, RECT area, std::vector<int>* log) : TestLeaf(id, area), log(log) {}
        int Composite(C_Image*, C_Image* mask, const RECT* area, int step, int arg) override {
            // Packs one call into a number: 1021 means object 1, no mask, step 2, arg 1 and an
            // area given. A mask would add 100, a missing area 5.
            log->push_back(m_id * 1000 + (mask ? 100 : 0) + step * 10 + arg + (area ? 0 : 5));
            return 1;
        }
        std::vector<int>* log;
    };
    // The painted objects keep a pointer to this local while the layer outlives it, so nothing may
    // composite the layer after the test body ends.
    std::vector<int> log;
    doc.layer.DeleteAll();
    doc.layer.Add(new Painted(1, {0, 0, 20, 20}, &log));
    doc.layer.Add(new Painted(2, {10, 10, 30, 30}, &log));
    doc.layer.Add(new Painted(3, {100, 100, 110, 110}, &log));
    EXPECT_EQ(doc.editor.HitTestObjects(15, 15, 0), doc.layer.GetAt(1));
    EXPECT_EQ(doc.editor.HitTestObjects(5, 5, 0), doc.layer.GetAt(0));
    EXPECT_EQ(doc.editor.HitTestObjects(50, 50, 0), nullptr);
    const RECT area{0, 0, 64, 64};
    doc.editor.RenderLayer(0, nullptr, &area, 2);
    // Object 3 lies at 100..110, outside the 64 by 64 area, and is still composited: RenderLayer
    // passes the area on and does not skip objects by it.
    EXPECT_EQ(log, (std::vector<int>{1021, 2021, 3021}));
}

// The band is drawn dotted in grey on whole screen pixels: at 1:n its
// corners first move onto multiples of n.
TEST_F(ObjectEditorMouseTest, BandIsDrawnSnappedToTheZoomDivisor) {
    TestGuiApp();
    // Scale and divisor are independent here, so a row has to keep them in step, scale being 1 /
    // divisor.
    struct Zoom : C_EditorViewZoom {
        Zoom(double s, int d) : scale(s), divisor(d) {}
        double GetZoomScale() const override { return scale; }
        int GetZoomDivisor() const override { return divisor; }
        double scale;
        int divisor;
    };
    struct Row {
        double scale;
        int divisor;
        RECT outline;  // on screen, right and bottom edges included
    };
    // In the second row the near corner moves up to even numbers, 101 to 102 and 103 to 104, and
    // the far one down, 117 to 116. Halving gives 51, 52, 60, 58.
    const Row rows[] = {
        {1.0, 1, {101, 103, 120, 117}},
        {0.5, 2, {51, 52, 60, 58}},  // the band 102..120 x 104..116 at half size
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.divisor);
        ASSERT_TRUE(doc.editor.OnMouseDown(101, 103, TRUE, FALSE, FALSE, FALSE, FALSE, TRUE));
        // Drawing has to happen between this move and the release, while the band exists.
        doc.editor.OnMouseMove(120, 117);
        CBitmap bitmap;
        bitmap.GetImage() = QImage(160, 160, QImage::Format_RGB32);
        bitmap.GetImage().fill(0xFFFFFF);
        {
            // The block ends the device context, with the bitmap deselected, before the pixels are
            // read.
            CDC dc;
            dc.SelectObject(&bitmap);
            const Zoom zoom(row.scale, row.divisor);
            EXPECT_NE(doc.editor.DrawSelection(&zoom, &dc, RECT{0, 0, 160, 160}), 0);
            dc.SelectObject(nullptr);
        }
        doc.editor.OnMouseUp(120, 117);
        const QImage& image = bitmap.GetImage();
        const RECT& o = row.outline;
        int grey = 0, stray = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y) & 0xFFFFFF;
                if (c == 0xFFFFFF)
                    continue;
                const bool onRow = (y == o.top || y == o.bottom) && x >= o.left && x <= o.right;
                const bool onColumn = (x == o.left || x == o.right) && y >= o.top && y <= o.bottom;
                // Grey off the outline counts as stray, as does another colour on it, so a blended
                // or misplaced line fails.
                if (c == 0x808080 && (onRow || onColumn))
                    ++grey;
                else
                    ++stray;
            }
        }
        // A loose lower bound that does not fix the dot pattern: the first row needs at least 10
        // grey pixels on the whole outline, the second at least 5.
        EXPECT_GT(grey, (o.right - o.left) / 2);
        EXPECT_EQ(stray, 0);
        // Dotted, not solid.
        int topRow = 0;
        for (int x = o.left; x <= o.right; ++x)
            topRow += (image.pixel(x, o.top) & 0xFFFFFF) == 0x808080 ? 1 : 0;
        // The first row's top edge is 20 pixels wide, so at least one of them must have stayed
        // white.
        EXPECT_LT(topRow, o.right - o.left + 1);
    }
}

}  // namespace object_editor_mouse_test
