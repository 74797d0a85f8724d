// The Layer Palette and its layer list driven through real events: row
// layout, the cells' clicks, the opacity drag, the popups, reordering by
// drag and drop, the caption and the Keep Visible setting.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <vector>

#include "common/Settings.h"
#include "common/ui/FlatToolBar.h"
#include "common/ui/LayerDragData.h"
#include "document/tests/DocumentTestSupport.h"
#include "document/ui/LayerPalette.h"
#include "document/ui/LayerPaletteHost.h"
#include "document/ui/LayerTreeView.h"
#include "document/ui/tests/LayerPaletteTestSupport.h"
#include "document/ui/tests/UndoPanelsTestSupport.h"
#include "platform/ClipboardFormats.h"
#include "platform/testing/QtApp.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/ToolBar.h"

namespace {

using undopanels::WhenPopup;

class LayerPaletteTest : public LayerPaletteFixture {
protected:
    // The host and its frame must be ready before the palette opens, because the palette takes its
    // image and sends its commands through them. The frame's handlers for 789 to 792 just note the
    // id, so a test sees which command was sent without its being carried out.
    void SetUp() override {
        TestApp();
        DocumentTest::SetUp();
        SetLayerPaletteHost(&host);
        host.frame = std::make_unique<CFrameWnd>();
        for (UINT id : {789u, 790u, 791u, 792u})
            host.frame->OnCommandId(id, [this, id] { frameCommands.push_back(id); });
        OpenPalette(900, 400);
        list = palette->GetLayerTreeView();
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override {
        // The drag runner is static and would outlive the test, with a lambda that refers to the
        // destroyed fixture.
        C_LayerTreeView::SetDragRunner(nullptr);
        // The palette reports its destruction to the host, so it has to go while the host is still
        // installed.
        palette.reset();
        SetLayerPaletteHost(nullptr);
        host.frame.reset();
        DocumentTest::TearDown();
    }

    // The centre of a cell (or a link arrow) of a row.
    QPoint At(int row, int cell, int linkArrow = 0) const {
        // Works from the layout the list itself computes, so the clicks hit the cells whatever the
        // style's scroll bar width and the font. For the link cell a negative linkArrow aims at
        // the down arrow, a positive one at the up arrow, and 0 at the centre of the cell.
        const LayerRowLayout layout = list->ComputeRowLayout(list->GetRowRect(row));
        RECT r = layout.cell[cell];
        if (linkArrow < 0)
            r = layout.linkDown;
        else if (linkArrow > 0)
            r = layout.linkUp;
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // Sends the move directly with the buttons stated, so the same position can be tried as a drag
    // or as a plain move.
    void Move(const QPoint& at, Qt::MouseButtons buttons) {
        QMouseEvent move(QEvent::MouseMove, at, list->mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(list, &move);
    }
    C_LayerProps& Props(int layer) { return *image->GetLayerProps(layer); }

    C_LayerTreeView* list = nullptr;
    std::vector<UINT> frameCommands;
};

TEST_F(LayerPaletteTest, RowLayoutGivesSurplusOnlyToTheName) {
    const int t = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    // The scroll bar width rounded down to an even number: 17 becomes 16.
    const int e = t & ~1;
    const int blend = list->BlendNameWidth() + t + 10;
    const int link = list->DigitsWidth() + 2 * t + 10;
    // The width at which the cells just fit: the name at its minimum of 40, four cells of 22,
    // opacity, blend mode and link group.
    const int exact = 40 + 4 * 22 + 108 + e + blend + link;
    const struct {
        const char* what;
        int width;
        int name;
    } rows[] = {{"narrow", exact - 30, 40}, {"exact", exact, 40}, {"wide", exact + 57, 97}, {"tiny", 25, 25}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const LayerRowLayout layout = list->ComputeRowLayout(RECT{0, 10, row.width, 30});
        EXPECT_EQ(layout.cell[kCellName].right - layout.cell[kCellName].left, row.name);
        // In cell order; apart from the name, no width depends on the row.
        const int widths[kCellCount] = {row.name, 22, 22, 108 + e, blend, 22, 22, link};
        int x = 0;
        for (int i = 0; i < kCellCount; ++i) {
            EXPECT_EQ(layout.cell[i].left, x) << i;
            EXPECT_EQ(layout.cell[i].right, x + widths[i]) << i;
            // The content keeps 2 pixels free on the left and 4 on the right, so a cell of 22 has
            // 16 left to draw in. At the top and bottom it is 2 each, which turns 10..30 into
            // 12..28.
            EXPECT_EQ(layout.content[i].left, x + 2) << i;
            EXPECT_EQ(layout.content[i].right, x + widths[i] - 4) << i;
            EXPECT_EQ(layout.content[i].top, 12) << i;
            EXPECT_EQ(layout.content[i].bottom, 28) << i;
            x += widths[i];
        }
        // The right-hand cells end at the row's end only when nothing is clipped.
        if (row.width >= exact)
            EXPECT_EQ(layout.cell[kCellLinkGroup].right, row.width);
        else
            EXPECT_GT(layout.cell[kCellLinkGroup].right, row.width);
        EXPECT_EQ(layout.opacityTrack.right - layout.opacityTrack.left, 100);
        EXPECT_EQ(layout.opacityText.left, layout.opacityTrack.left + 2);
        EXPECT_EQ(layout.blendArrow.right - layout.blendArrow.left, t);
        EXPECT_EQ(layout.blendArrow.right, layout.content[kCellBlendMode].right);
        // The link content is 6 narrower than its cell: digits + 2t + 4. Two arrows of t + 2 and
        // the digits between them fill it exactly.
        EXPECT_EQ(layout.linkDown.right - layout.linkDown.left, t + 2);
        EXPECT_EQ(layout.linkUp.right, layout.content[kCellLinkGroup].right);
        EXPECT_EQ(layout.linkText.right - layout.linkText.left, list->DigitsWidth());
    }
}

TEST_F(LayerPaletteTest, RowsListTheTopLayerFirstAndSelectTheActiveOne) {
    ASSERT_EQ(list->GetRowCount(), 3);
    // Rows run against the layer order: with three layers, row r shows layer 2 - r. The active
    // layer 1 is therefore in row 1 either way, while rows 0 and 2 would reveal a mix-up.
    EXPECT_EQ(list->GetRowLayer(0), 2);
    EXPECT_EQ(list->GetRowLayer(2), 0);
    EXPECT_EQ(list->GetSelectedRow(), 1);
    // A click on another row's name makes its layer active.
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, At(0, kCellName));
    EXPECT_EQ(image->GetActiveLayerIndex(), 2);
    EXPECT_EQ(list->GetSelectedRow(), 0);
    // Without an image the rows go.
    host.image = nullptr;
    // The list does not notice by itself that the host's image has changed; the palette has to be
    // refreshed.
    palette->RefreshState();
    EXPECT_EQ(list->GetRowCount(), 0);
}

TEST_F(LayerPaletteTest, EyeTogglesShowsAllWithShiftAndOnlyThisWithCtrl) {
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, At(1, kCellVisibility));
    EXPECT_EQ(Props(1).m_visible, 0);
    EXPECT_EQ(Props(0).m_visible, 1);
    // Row 2 is layer 0. With Ctrl its own eye is not toggled: it stays visible, layer 2 is hidden,
    // and layer 1 remains hidden from the click before.
    QTest::mouseClick(list, Qt::LeftButton, Qt::ControlModifier, At(2, kCellVisibility));
    EXPECT_EQ(Props(0).m_visible, 1);
    EXPECT_EQ(Props(1).m_visible, 0);
    EXPECT_EQ(Props(2).m_visible, 0);
    // All three layers return, including the two that were hidden and are not in the clicked row.
    QTest::mouseClick(list, Qt::LeftButton, Qt::ShiftModifier, At(0, kCellVisibility));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Props(i).m_visible, 1) << i;
}

TEST_F(LayerPaletteTest, OpacityDragStopsAtBothEnds) {
    const LayerRowLayout layout = list->ComputeRowLayout(list->GetRowRect(0));
    // Row 0 is the top layer, index 2, whose opacity the whole drag must change.
    const QPoint start = At(0, kCellOpacity);
    QTest::mousePress(list, Qt::LeftButton, Qt::NoModifier, start);
    EXPECT_TRUE(list->IsOpacityDragging());
    Move(QPoint(layout.opacityTrack.left + 50, start.y()), Qt::LeftButton);
    // The track is 100 pixels wide, so 50 from its left end gives 50 * 255 / 100 = 127.5, stored
    // as 127.
    EXPECT_EQ(Props(2).m_opacity, 127);
    // The drag goes on outside the track and holds the value at the end it passed: 40 pixels too
    // far left is 0, not a negative opacity.
    Move(QPoint(layout.opacityTrack.left - 40, start.y()), Qt::LeftButton);
    EXPECT_EQ(Props(2).m_opacity, 0);
    EXPECT_EQ(C_LayerTreeView::OpacityText(Props(2).m_opacity), "0%");
    Move(QPoint(layout.opacityTrack.right + 200, start.y()), Qt::LeftButton);
    EXPECT_EQ(Props(2).m_opacity, 255);
    EXPECT_EQ(C_LayerTreeView::OpacityText(Props(2).m_opacity), "100%");
    QTest::mouseRelease(list, Qt::LeftButton, Qt::NoModifier,
                        QPoint(layout.opacityTrack.right + 200, start.y()));
    EXPECT_FALSE(list->IsOpacityDragging());
    // Were the drag still running, this position at the left end would set the opacity to 0.
    Move(QPoint(layout.opacityTrack.left, start.y()), Qt::NoButton);
    EXPECT_EQ(Props(2).m_opacity, 255);
    EXPECT_EQ(Props(1).m_opacity, 255);
}

TEST_F(LayerPaletteTest, BlendPopupChecksTheModeAndSetsTheChosenOne) {
    Props(1).m_blendMode = kBlendOverlay;
    bool checkedRight = false;
    // Armed before the click, because the popup runs its own event loop and the click does not
    // return until the menu has closed.
    WhenPopup([&](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), 12);
        // Menu items are indexed by blend mode, so the mode's constant finds its item directly.
        checkedRight = items[kBlendOverlay]->isChecked() && !items[kBlendNormal]->isChecked();
        menu->setActiveAction(items[kBlendDifference]);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, At(1, kCellBlendMode));
    // Still false if the popup did not appear or if a failed ASSERT left the callback early, as
    // that returns from the lambda and not from the test.
    EXPECT_TRUE(checkedRight);
    EXPECT_EQ(Props(1).m_blendMode, kBlendDifference);
    EXPECT_EQ(Props(2).m_blendMode, kBlendNormal);
}

TEST_F(LayerPaletteTest, MaskCellTogglesAMaskOrOffersToMakeOne) {
    // The top layer has no mask yet, so the click brings up a menu instead of toggling.
    WhenPopup([](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 4);
        menu->setActiveAction(menu->actions()[2]);  // New Gray Values Mask
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, At(0, kCellMask));
    // The palette just passes the choice on as a frame command. The handler here makes no mask, so
    // the layer's mask flag stays 0.
    EXPECT_EQ(frameCommands, std::vector<UINT>{790});
    EXPECT_EQ(Props(2).m_maskEnabled, 0);

    // With a mask in place the same cell switches it on and off. The count of frame commands below
    // shows that no further command was sent.
    FillGrey(Props(2).m_mask, 40, 30, 128);
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, At(0, kCellMask));
    EXPECT_EQ(Props(2).m_maskEnabled, 1);
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, At(0, kCellMask));
    EXPECT_EQ(Props(2).m_maskEnabled, 0);
    EXPECT_EQ(frameCommands.size(), 1u);
}

TEST_F(LayerPaletteTest, CurvesAndAdjustmentCellsToggle) {
    // Row 2 is layer 0. Its blend curves start switched on, so the first click turns them off.
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, At(2, kCellBlendCurves));
    EXPECT_EQ(Props(0).m_blendCurvesOn, 0);
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, At(2, kCellAdjustment));
    EXPECT_EQ(Props(0).m_isAdjustmentLayer, 1);
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, At(2, kCellAdjustment));
    EXPECT_EQ(Props(0).m_isAdjustmentLayer, 0);
}

TEST_F(LayerPaletteTest, LinkCounterWrapsBothWaysAndShowsDashesForNone) {
    EXPECT_EQ(C_LayerTreeView::LinkGroupText(0), "--");
    EXPECT_EQ(C_LayerTreeView::LinkGroupText(7), "7");
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, At(1, kCellLinkGroup, -1));
    // The group number wraps within 0..255: down from 0 gives 255, up from there gives 0 again,
    // then 1. Group 0 stands for no group and is shown as dashes.
    EXPECT_EQ(image->GetLayerLinkGroup(1), 255);
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, At(1, kCellLinkGroup, 1));
    EXPECT_EQ(image->GetLayerLinkGroup(1), 0);
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, At(1, kCellLinkGroup, 1));
    EXPECT_EQ(image->GetLayerLinkGroup(1), 1);
    // The number between the arrows changes nothing.
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, At(1, kCellLinkGroup, 0));
    EXPECT_EQ(image->GetLayerLinkGroup(1), 1);
    EXPECT_EQ(image->GetLayerLinkGroup(0), 0);
}

// Drags the active row to the point, delivering the drag's data as the window
// system would; afterImage runs once the drag has started.
class LayerDragTest : public LayerPaletteTest {
protected:
    void DragTo(const QPoint& to, std::function<void()> duringDrag = {}) {
        // Stands in for the real drag loop, which would wait for the window system. It is called
        // from inside the mouse move below and plays enter, move and drop at the target in that
        // order, as the list would receive them.
        C_LayerTreeView::SetDragRunner([this, to, duringDrag](QDrag& drag) {
            // While a drag runs the list remembers which image it came from; it forgets it again
            // once the drag is over.
            EXPECT_EQ(list->GetLayeredImage(), image.get());
            // Runs before the enter event, so the list already meets the changed situation when it
            // decides whether to take the drag.
            if (duringDrag)
                duringDrag();
            QMimeData* data = drag.mimeData();
            QDragEnterEvent enter(to, Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(list, &enter);
            QDragMoveEvent move(to, Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(list, &move);
            // Read between move and drop, the one moment at which the insert bar can be seen for
            // this target.
            barShown = list->IsInsertBarShown();
            QDropEvent drop(to, Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(list, &drop);
            accepted = drop.isAccepted();
            return drop.dropAction();
        });
        const QPoint from = At(1, kCellName);
        QTest::mousePress(list, Qt::LeftButton, Qt::NoModifier, from);
        // The list starts a drag once the mouse has gone beyond the system's drag distance, so the
        // move exceeds it by 2 pixels. The runner has finished when this call returns.
        Move(from + QPoint(QApplication::startDragDistance() + 2, 0), Qt::LeftButton);
        QTest::mouseRelease(list, Qt::LeftButton, Qt::NoModifier, from);
    }
    // In layer order, bottom first, which is the reverse of the rows on screen.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (int i = 0; i < image->GetLayerCount(); ++i)
            names.push_back(Props(i).m_name);
        return names;
    }
    bool barShown = false;
    bool accepted = false;
};

TEST_F(LayerDragTest, DroppingARowOnItselfChangesNothing) {
    // The target is another cell of the dragged row: the row decides, not the cell. A refused drop
    // must leave neither a new order nor an undo step.
    DragTo(At(1, kCellOpacity));
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(barShown);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Bottom", "Middle", "Top"}));
    EXPECT_FALSE(image->CanUndo());
    EXPECT_EQ(list->GetLayeredImage(), nullptr);
}

TEST_F(LayerDragTest, DroppingOnAnotherRowMovesTheLayerThereWithAnUndoStep) {
    DragTo(At(0, kCellName));
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(barShown);
    // Layer 1 was dropped on row 0, which shows layer 2. It takes that index, and "Top" moves down
    // to 1.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Bottom", "Top", "Middle"}));
    EXPECT_FALSE(list->IsDragging());
    ASSERT_TRUE(image->CanUndo());
    C_HistoryList history;
    image->GetUndoManager().FillHistory(history, FALSE);
    ASSERT_FALSE(history.items.empty());
    // The history lists the newest state first, so the move just made is at the front.
    EXPECT_EQ(history.items.front().label, "Layer order change");
    image->Undo();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Bottom", "Middle", "Top"}));
}

TEST_F(LayerDragTest, TheListRefusesADragWhenAnotherImageIsActive) {
    auto other = MakeImage(10, 10, {1, 2, 3});
    AddLayer(*other, 0, 0, 10, 10, {4, 5, 6});
    // The host switches to the other image after the drag has begun, so the remembered image and
    // the active one no longer match.
    DragTo(At(0, kCellName), [&] { host.image = other.get(); });
    EXPECT_FALSE(accepted);
    // The other image is destroyed when the test body ends, before TearDown closes the palette, so
    // the host must not go on pointing to it.
    host.image = image.get();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Bottom", "Middle", "Top"}));
}

TEST_F(LayerPaletteTest, CaptionShowsMaskPaintingAndTipsNameTheCells) {
    EXPECT_EQ(palette->windowTitle(), "Layer Palette");
    C_ImageLayer* layer = image->GetLayer(1);
    FillGrey(Props(1).m_mask, 40, 30, 200);
    // The caption follows this flag of the active layer, but not before the palette is refreshed.
    layer->SetPaintOnMask(1);
    palette->RefreshState();
    EXPECT_EQ(palette->windowTitle(), "Layer Palette { MASK }");
    layer->SetPaintOnMask(0);
    palette->RefreshState();
    EXPECT_EQ(palette->windowTitle(), "Layer Palette");

    bool thumb = false;
    const auto tip = [&](int row, int cell) {
        const QPoint at = At(row, cell);
        // The call answers with the tip's text and reports through thumb whether a thumbnail goes
        // with it.
        return list->OnNeedText(POINT{at.x(), at.y()}, thumb);
    };
    EXPECT_EQ(tip(0, kCellName), "Top");
    EXPECT_TRUE(thumb);
    // Asking for a name tip also prepares the thumbnail, which must not be empty.
    EXPECT_GT(list->GetThumb().width, 0);
    EXPECT_EQ(tip(0, kCellVisibility), "Visibility Toggle");
    EXPECT_FALSE(thumb);
    EXPECT_EQ(tip(0, kCellMask), "Mask Toggle");
    EXPECT_FALSE(thumb);  // the top layer has no mask
    EXPECT_EQ(tip(1, kCellMask), "Mask Toggle");
    // Layer 1 still has the mask filled at the start of the test, so the same cell that gave plain
    // text for the top layer now comes with a picture.
    EXPECT_TRUE(thumb);
    EXPECT_EQ(tip(1, kCellLinkGroup), "Layer Group");
    EXPECT_EQ(tip(1, kCellAdjustment), "Image/Adjustment Layer Toggle");
}

TEST_F(LayerPaletteTest, ToolBarForwardsAndDisablesWhatCannotRun) {
    CToolBar* bar = palette->GetLayersToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(palette->GetMaskToolBar()->isVisible());
    const auto enabled = [&](UINT id) {
        // Runs the update handlers first, because a button keeps its old state until they have
        // been asked.
        palette->OnUpdateFrameUI();
        return bar->GetButton(bar->CommandToIndex(id))->isEnabled();
    };
    host.image = nullptr;
    // These commands stay available without an image; those in the next loop need one.
    for (UINT id : {653u, 650u, 643u, 918u, 757u, 857u})
        EXPECT_TRUE(enabled(id)) << id;
    for (UINT id : {644u, 648u, 33489u, 33490u, 33485u, 33492u})
        EXPECT_FALSE(enabled(id)) << id;
    host.image = image.get();
    EXPECT_TRUE(enabled(644));
    QTest::mouseClick(bar->GetButton(bar->CommandToIndex(644)), Qt::LeftButton);
    QTest::mouseClick(bar->GetButton(bar->CommandToIndex(653)), Qt::LeftButton);
    // Both clicks reach the host in the order they were made, which shows that the bar forwards
    // commands rather than running them.
    EXPECT_EQ(host.calls, (std::vector<UINT>{644, 653}));
    SetLayerPaletteHost(nullptr);
    EXPECT_FALSE(enabled(653));
    // Put back because the palette still needs its host when TearDown destroys it.
    SetLayerPaletteHost(&host);
}

TEST_F(LayerPaletteTest, BackgroundColorOpensTheDialogOnlyForAnActiveImage) {
    std::string shown;
    undopanels::WhenModal([&](QWidget* modal) {
        shown = modal->windowTitle().toStdString();
        modal->close();
    });
    // Returns after the callback has closed the dialog, so the title is already there to compare.
    palette->RouteCommand(ID_BACKGROUND_COLOR);
    EXPECT_EQ(shown, "Background Color");

    host.image = nullptr;
    bool opened = false;
    undopanels::WhenModal(
        [&](QWidget* modal) {
            opened = true;
            modal->close();
        },
        20);
    palette->RouteCommand(ID_BACKGROUND_COLOR);
    // Keeps events running for a while, so that a dialog opening late would still be caught before
    // the check.
    QTest::qWait(300);
    EXPECT_FALSE(opened);
}

TEST_F(LayerPaletteTest, KeepVisibleSurvivesARestartAndCloseOnlyHides) {
    EXPECT_TRUE(palette->GetAutoCollapse());
    palette->RouteCommand(ID_KEEP_VISIBLE);
    // Keep Visible is the opposite of auto collapse: turning it on makes GetAutoCollapse false,
    // and it is stored as 1.
    EXPECT_FALSE(palette->GetAutoCollapse());
    palette->close();
    EXPECT_FALSE(palette->isVisible());
    // Closing tells the host to switch the show preference off but leaves the palette object
    // alive. The host hears that it is gone after the reset below.
    EXPECT_EQ(host.hiddenPrefs, 1);
    palette.reset();
    EXPECT_EQ(host.forgotten, 1);
    EXPECT_EQ(ReadSettingInt(45029, 45397, 0), 1);
    // A second palette stands for the next program start: it has nothing but the stored setting to
    // go by.
    C_LayerPalette again;
    EXPECT_FALSE(again.GetAutoCollapse());
}

}  // namespace
