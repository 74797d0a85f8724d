// The Layer Palette's three adjustment panels as the program installs them,
// driven through real events: the check square, selecting in linked panels,
// reordering by dragging, the curves page and its ".kzv" files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTest>
#include <filesystem>
#include <memory>
#include <vector>

#include "colour/ui/AdjustmentsView.h"
#include "colour/ui/CurveGraphCtrl.h"
#include "colour/ui/CurvesAdjustment.h"
#include "common/Settings.h"
#include "common/Sizes.h"
#include "common/ui/ColorButton.h"
#include "common/ui/DragListBox.h"
#include "document/layers/LayerProps.h"
#include "document/ui/AdjustmentsPanelFactory.h"
#include "document/ui/LayerPropertiesView.h"
#include "document/ui/LayerTreeView.h"
#include "document/ui/tests/LayerPaletteTestSupport.h"
#include "platform/testing/QtApp.h"
#include "platform/ui/tests/FrameworkFixture.h"

namespace adjustments_panel_test {

namespace {

// The curve control made 258 pixels square: client x = curve x + 1, client y = 256 - curve y.
QPoint At(int x, int y) {
    // Curve values 0 to 255 fall on client pixels 1 to 256 both ways, which leaves a border of one
    // pixel in the 258. Client y runs downwards, so At(128, 200) is (129, 56).
    return QPoint(x + 1, 256 - y);
}

// Entry i of the result is the kind applied at step i, not the position of kind i. With Curves (2)
// moved to the front it reads 2, 0, 1, 3 and so on.
std::vector<int> Order(C_LayerProps& props, int set) {
    std::vector<int> order;
    for (int i = 0; i < kAdjustmentKinds; ++i)
        order.push_back(props.GetAdjustmentOrder(set, i));
    return order;
}

class AdjustmentsPanelTest : public LayerPaletteFixture {
protected:
    void SetUp() override {
        TestApp();
        InitDragTolerance();
        DocumentTest::SetUp();
        // Passing null hands back the factory that was installed, which TearDown restores. The
        // real one is then registered before OpenPalette, as the panels are expected to exist as
        // soon as the palette is open.
        previous = SetAdjustmentsPanelFactory(nullptr);
        RegisterAdjustmentsPanel();
        SetLayerPaletteHost(&host);
        host.frame = std::make_unique<CFrameWnd>();
        OpenPalette(700, 700);
        pages = dynamic_cast<C_LayerPropertiesView*>(palette->GetView()->GetPropertiesView());
        ASSERT_NE(pages, nullptr);
        // A failed assertion in SetUp skips the test body, so the tests can use Panel(set) for
        // sets 0 to 2 without checking it.
        for (int set = 0; set < 3; ++set)
            ASSERT_NE(Panel(set), nullptr);
    }
    void TearDown() override {
        // The palette goes first, while the host, the factory and the frame it was opened with
        // still exist.
        palette.reset();
        SetLayerPaletteHost(nullptr);
        SetAdjustmentsPanelFactory(previous);
        host.frame.reset();
        DocumentTest::TearDown();
    }
    C_LayerProps& Props() { return *image->GetLayerProps(1); }
    C_AdjustmentsView* Panel(int set) {
        // The cast gives null both for a panel that is absent and for one of another type.
        return dynamic_cast<C_AdjustmentsView*>(pages->GetAdjustmentsPanel(set));
    }
    C_DragListBox* List(int set) { return Panel(set)->GetList()->GetListBox(); }
    void ClickTab(int index) {
        QTabBar* tabs = pages->GetTabs();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        // Lets the page switch and its layout finish before a caller works out row positions.
        QApplication::processEvents();
    }
    // The list is painted first: drawing gives the list its check squares.
    QRect Row(int set, int row) {
        C_DragListBox* list = List(set);
        list->viewport()->repaint();
        return list->visualItemRect(list->item(row));
    }
    void ClickSquare(int set, int row) {
        const QRect r = Row(set, row);
        // The check square is as wide as the row is high and sits at the left edge. With a row
        // height of 24 the click lands 12 pixels in and 12 down.
        const int side = Panel(set)->GetList()->GetMetrics().itemHeight;
        QTest::mouseClick(List(set)->viewport(), Qt::LeftButton, {},
                          r.topLeft() + QPoint(side / 2, side / 2));
    }
    void ClickText(int set, int row) {
        const QRect r = Row(set, row);
        // Near the right edge, well away from the check square, so the click selects the row and
        // does not toggle it.
        QTest::mouseClick(List(set)->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 8, r.center().y()));
    }
    static void ClickBox(QCheckBox* box) {
        // Aimed at the box at the left end: a Qt check box may react only over its square and
        // label, so the middle of a wide one could miss.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    }
    // Answers the next file prompt with the path (empty: cancel).
    static void Answer(const std::string& path) {
        // Has to be called before the click that opens the prompt, because that click does not
        // return until the prompt is closed. The path is captured by value, as the handler runs
        // after Answer has returned.
        fw::WhenModal([path](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            if (path.empty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(QString::fromStdString(path));
            // accept is a protected slot of QFileDialog, so it is invoked by name.
            QMetaObject::invokeMethod(dialog, "accept");
        });
    }
    // The curves page of the panel, shown, with its control 258 pixels square.
    C_CurvesAdjustment* ShowCurves(int set) {
        ClickTab(2 + set);
        // Row 2 is Curves only while the set has its default order, so this helper does not suit a
        // set that was reordered.
        ClickText(set, 2);
        auto* curves = dynamic_cast<C_CurvesAdjustment*>(Panel(set)->GetSettings()->GetPage(2));
        EXPECT_NE(curves, nullptr);
        // A function that returns a value cannot use ASSERT, so null is returned and the caller
        // has to assert on it.
        if (curves == nullptr || curves->GetCurveControl() == nullptr)
            return nullptr;
        EXPECT_TRUE(curves->isVisible());
        // Automatic squaring is turned off first, so that it cannot override the fixed size that
        // At relies on.
        curves->GetCurveControl()->SetAutoSquare(0);
        curves->GetCurveControl()->resize(258, 258);
        return curves;
    }

    AdjustmentsPanelFactory previous = nullptr;
    C_LayerPropertiesView* pages = nullptr;
};

TEST(AdjustmentsListMetrics, ItemsAreTextHeightPlusSixAndTheListSizedToTheWidestText) {
    // Item height is text height + 6, ideal width is item height + 2 + text width + 18, and ideal
    // height is seven items + 2 + 10. A text of 30 x 4 gives 10, 60 and 82; the fallback for
    // nothing measured gives 24, 94 and 180.
    const struct {
        int width, height;
        C_AdjustmentsList::Metrics expected;
    } rows[] = {
        {0, 0, {24, 24 + 2 + 50 + 18, 7 * 24 + 2 + 10}},  // nothing measured: 50 x 18
        {30, 4, {10, 10 + 2 + 30 + 18, 7 * 10 + 2 + 10}},
    };
    for (const auto& row : rows) {
        const C_AdjustmentsList::Metrics m = C_AdjustmentsList::ComputeMetrics(row.width, row.height);
        EXPECT_EQ(m.itemHeight, row.expected.itemHeight);
        EXPECT_EQ(m.idealWidth, row.expected.idealWidth);
        EXPECT_EQ(m.idealHeight, row.expected.idealHeight);
    }
    EXPECT_EQ(AdjustmentPageIndex(1919), 4);
    EXPECT_EQ(AdjustmentPageIndex(500), 0);
}

TEST_F(AdjustmentsPanelTest, EachPanelHoldsTheSevenPagesOfItsSetBesideTheList) {
    ClickTab(2);
    const char* texts[] = {"Brightness", "Contrast", "Curves", "Invert", "Levels", "Posterize", "Threshold"};
    for (int set = 0; set < 3; ++set) {
        SCOPED_TRACE(set);
        C_AdjustmentsView* panel = Panel(set);
        EXPECT_EQ(panel->GetAdjustmentSet(), set);
        ASSERT_EQ(List(set)->GetCount(), 7);
        // In the default order the row number equals the kind, so one index serves for both the
        // list and the pages.
        for (int kind = 0; kind < 7; ++kind) {
            EXPECT_EQ(List(set)->GetText(kind), texts[kind]);
            C_LayerAdjView* page = panel->GetSettings()->GetPage(kind);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->GetAdjustmentSet(), set);
            EXPECT_EQ(page->GetAdjustmentIndex(), kind);
            // Each panel owns a separate set of pages; none is shared between the sets.
            EXPECT_EQ(page->parentWidget(), panel->GetSettings());
        }
        EXPECT_EQ(panel->GetSettings()->GetShownPage(), 0);
    }
    // Rows are the layer list's text height plus 6; the column takes the list's ideal width.
    const C_AdjustmentsList::Metrics& metrics = Panel(0)->GetList()->GetMetrics();
    EXPECT_EQ(metrics.itemHeight, QFontMetrics(palette->GetLayerTreeView()->font()).height() + 6);
    EXPECT_EQ(Row(0, 3).height(), metrics.itemHeight);
    EXPECT_EQ(Panel(0)->GetSplitter()->sizes().value(0), metrics.idealWidth);
    // Visibility is checked on panel 0 alone because its tab is the open one. Widgets on a hidden
    // tab report false, so the other panels are checked through GetShownPage.
    EXPECT_TRUE(Panel(0)->GetSettings()->GetPage(0)->isVisible());
    EXPECT_FALSE(Panel(0)->GetSettings()->GetPage(1)->isVisible());
}

TEST_F(AdjustmentsPanelTest, CheckSquareTogglesAndTheTextSelectsInTheLinkedPanelToo) {
    ClickTab(2);
    // Emptied so that redraws requested while the palette opened are not taken for the effect of
    // the click.
    document.invalidated.clear();
    ClickSquare(0, 4);
    EXPECT_EQ(Props().IsAdjustmentEnabled(0, kAdjustLevels), 1);
    EXPECT_EQ(List(0)->GetCurSel(), 0);  // the selection stays
    EXPECT_EQ(Panel(0)->GetSettings()->GetShownPage(), 0);
    EXPECT_TRUE(document.invalidated.empty());  // set 0 of a plain layer does not show
    // The square is drawn with its tick.
    const QRect row = Row(0, 4);
    const int side = Panel(0)->GetList()->GetMetrics().itemHeight;
    const QImage shot = List(0)->viewport()->grab().toImage();
    // Counts dark pixels at least 5 pixels inside the square, so that its frame is left out and
    // only the tick can supply them.
    int dark = 0;
    for (int y = row.top() + 5; y < row.top() + side - 5; ++y)
        for (int x = row.left() + 5; x < row.left() + side - 5; ++x)
            dark += qGray(shot.pixel(x, y)) < 100;
    EXPECT_GT(dark, 3);

    ClickText(0, 4);
    EXPECT_EQ(List(0)->GetCurSel(), 4);
    EXPECT_EQ(Panel(0)->GetList()->GetCurrentAdjustment(), kAdjustLevels);
    C_LayerAdjView* levels = Panel(0)->GetSettings()->GetPage(4);
    EXPECT_TRUE(levels->isVisible());
    EXPECT_FALSE(Panel(0)->GetSettings()->GetPage(0)->isVisible());
    EXPECT_TRUE(levels->GetEnableCheck()->isChecked());
    // Sets 0 and 1 share their selection, while set 2 keeps its own and stays on the first row.
    EXPECT_EQ(List(1)->GetCurSel(), 4);
    EXPECT_EQ(Panel(1)->GetSettings()->GetShownPage(), 4);
    EXPECT_EQ(List(2)->GetCurSel(), 0);
    EXPECT_EQ(Panel(2)->GetSettings()->GetShownPage(), 0);

    // The page's own check box toggles through the panel; an adjustment layer shows set 0.
    Props().SetAdjustmentLayer(1);
    ClickBox(levels->GetEnableCheck());
    EXPECT_EQ(Props().IsAdjustmentEnabled(0, kAdjustLevels), 0);
    EXPECT_FALSE(levels->GetEnableCheck()->isChecked());
    // The same kind of toggle that requested no redraw above does so now, since set 0 is visible
    // on an adjustment layer.
    EXPECT_FALSE(document.invalidated.empty());

    // Without an active image the squares change nothing.
    host.image = nullptr;
    ClickSquare(0, 1);
    EXPECT_EQ(Props().IsAdjustmentEnabled(0, kAdjustContrast), 0);
}

TEST_F(AdjustmentsPanelTest, DraggingCurvesAboveBrightnessReordersTheSetAndRedraws) {
    // Brightness +100 and a master curve lifting 0 to 40: their order decides entry 0.
    C_LayerProps& props = Props();
    props.SetAdjustmentLayer(1);
    for (int c = 0; c < 3; ++c)
        props.GetBrightness(0)[c] = 100;
    props.GetCurveTable(0, 0)[0] = 40;
    props.SetAdjustmentEnabled(0, kAdjustBrightness, 1);
    props.SetAdjustmentEnabled(0, kAdjustCurves, 1);
    // The values above were written straight into the layer, so the lookup table has to be rebuilt
    // by hand.
    props.BuildAdjustmentLut(0);
    // With Brightness first, black stays 0 and the curve then lifts it to 40. With Curves first, 0
    // becomes 40 and the brightening takes it past 150, so this one entry shows which order was
    // used.
    ASSERT_EQ(props.GetAdjustmentLut(0, 0)[0], 40);
    ClickTab(2);
    document.invalidated.clear();

    QWidget* viewport = List(0)->viewport();
    const QPoint from(Row(0, 2).right() - 8, Row(0, 2).center().y());
    // Just below the top edge of the first row, so that the drop goes above Brightness and not
    // after it.
    const QPoint to(Row(0, 0).right() - 8, Row(0, 0).top() + 2);
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    // A short first move gets the drag going before the jump to the target.
    QTest::mouseMove(viewport, from - QPoint(0, 12));
    QTest::mouseMove(viewport, to);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);

    EXPECT_EQ(Order(props, 0), (std::vector<int>{2, 0, 1, 3, 4, 5, 6}));
    // Sets 0 and 1 share their selection but not their order.
    EXPECT_EQ(Order(props, 1), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_GT(props.GetAdjustmentLut(0, 0)[0], 150);  // 40 brightened
    EXPECT_FALSE(document.invalidated.empty());

    // The rows follow the layer's order on refresh; the dragged row stays selected.
    palette->Refresh();
    EXPECT_EQ(List(0)->GetText(0), "Curves");
    EXPECT_EQ(List(0)->GetText(1), "Brightness");
    EXPECT_EQ(List(0)->GetCurSel(), 0);
    EXPECT_EQ(Panel(0)->GetSettings()->GetShownPage(), kAdjustCurves);
}

TEST_F(AdjustmentsPanelTest, RedCurveChangesOnlyTheRedTableAndResetNeutralisesItAtOnce) {
    // Switched on beforehand, so that the changes to the curve show up in the lookup table.
    Props().SetAdjustmentEnabled(2, kAdjustCurves, 1);
    C_CurvesAdjustment* curves = ShowCurves(2);
    ASSERT_NE(curves, nullptr);
    C_CurveGraphCtrl* graph = curves->GetCurveControl();
    QTest::mouseClick(curves->GetChannelButton(1), Qt::LeftButton);
    EXPECT_EQ(curves->GetChannel(), 1);
    EXPECT_TRUE(curves->GetChannelButton(1)->GetCheck());
    EXPECT_FALSE(curves->GetChannelButton(0)->GetCheck());
    // The read-outs show the position under the cursor as percentages.
    const QPoint over = At(255, 128);
    // Sent directly as a move with no button held, so that it is plain hovering and not a drag.
    QMouseEvent move(QEvent::MouseMove, over, graph->mapToGlobal(over), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(graph, &move);
    // The read-outs are shares of 255: 255 gives 100%, and 128 / 255 = 0.502 gives 50%.
    EXPECT_EQ(curves->findChild<QLineEdit*>("1341")->text(), QStringLiteral("100%"));
    EXPECT_EQ(curves->findChild<QLineEdit*>("1505")->text(), QStringLiteral("50%"));

    document.invalidated.clear();
    // The curve is still the identity, so (128, 128) lies on it and the press adds a point, taking
    // the count from 4 to 5. The moves then carry that point up to 200.
    QTest::mousePress(graph, Qt::LeftButton, {}, At(128, 128));  // a point added on the curve
    QTest::mouseMove(graph, At(128, 170));
    QTest::mouseMove(graph, At(128, 200));
    QTest::mouseRelease(graph, Qt::LeftButton, {}, At(128, 200));
    QApplication::processEvents();  // the control's notices are posted
    EXPECT_EQ(Props().GetCurveTable(2, 1)[128], 200);
    EXPECT_EQ(Props().GetCurvePointCount(2, 1), 5);
    EXPECT_EQ(Props().GetCurveTable(2, 0)[128], 128);
    // Curve tables count the master as 0 and red as 1, but lookup tables have no master: red is 0,
    // green 1 and blue 2.
    EXPECT_EQ(Props().GetAdjustmentLut(2, 0)[128], 200);
    EXPECT_EQ(Props().GetAdjustmentLut(2, 1)[128], 128);
    EXPECT_EQ(Props().GetAdjustmentLut(2, 2)[128], 128);
    EXPECT_FALSE(document.invalidated.empty());
    // Drawn in red.
    const QImage shot = graph->grab().toImage();
    // The height is read from the table, so the sampled pixel lies on the drawn curve whatever
    // shape the spline takes.
    const int y64 = Props().GetCurveTable(2, 1)[64];
    EXPECT_EQ(QColor(shot.pixel(At(64, y64))), QColor(255, 0, 0));

    QTest::mouseClick(curves->GetResetButton(), Qt::LeftButton);
    EXPECT_EQ(Props().GetCurveTable(2, 1)[128], 128);
    EXPECT_EQ(Props().GetCurvePointCount(2, 1), 4);
    // Reset clears the curve but leaves the adjustment switched on.
    EXPECT_EQ(Props().IsAdjustmentEnabled(2, kAdjustCurves), 1);
    EXPECT_EQ(Props().GetAdjustmentLut(2, 0)[128], 128);
    BYTE table[256], freehand[256];
    int count = 0;
    POINT points[kCurveStatePoints];
    // The control holds its own copy of the curve, which has to be reset along with the layer's.
    graph->GetCurve(table, freehand, &count, points);
    EXPECT_EQ(table[128], 128);
    EXPECT_EQ(count, 4);
}

TEST_F(AdjustmentsPanelTest, CurvesFilesRoundTripAndArriveInFreehandMode) {
    // Points into the layer's own table, so the checks on green further down see what loading and
    // converting wrote there.
    BYTE* green = Props().GetCurveTable(0, 2);
    for (int i = 0; i < 256; ++i)
        green[i] = BYTE(255 - i);
    C_CurvesAdjustment* curves = ShowCurves(0);
    ASSERT_NE(curves, nullptr);
    // The page took the inverted curve over from the layer when it was shown: 255 - 10 = 245.
    EXPECT_EQ(curves->GetCurve(2).table[10], 245);
    const std::filesystem::path folder = env.Root() / "presets";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "inverse.kzv").string();
    Answer(path);
    QTest::mouseClick(curves->findChild<QPushButton*>("837"), Qt::LeftButton);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(ReadSettingStringNamed(45009, "CurvesIOFileName", ""), path);

    Props().ResetAdjustment(0, kAdjustCurves);
    // The reset went to the layer directly, and the page follows it only on a refresh.
    palette->Refresh();
    EXPECT_EQ(curves->GetCurve(2).table[10], 10);
    // A cancelled prompt must leave the page in point mode (1).
    Answer("");
    QTest::mouseClick(curves->findChild<QPushButton*>("836"), Qt::LeftButton);
    EXPECT_EQ(curves->GetMode(), 1);

    Answer(path);
    QTest::mouseClick(curves->findChild<QPushButton*>("836"), Qt::LeftButton);
    EXPECT_EQ(curves->GetMode(), 0);
    EXPECT_TRUE(curves->findChild<QRadioButton*>("1521")->isChecked());
    EXPECT_FALSE(curves->findChild<QRadioButton*>("1221")->isChecked());
    EXPECT_TRUE(curves->findChild<QPushButton*>("1751")->isVisible());
    // Loading writes through to the layer, not just to the page. The red curve was saved as the
    // identity, so its entry 10 comes back as 10.
    EXPECT_EQ(green[10], 245);
    EXPECT_EQ(Props().GetCurveTable(0, 1)[10], 10);

    // Back to point mode: the drawn curve becomes nine points of it.
    QRadioButton* points = curves->findChild<QRadioButton*>("1221");
    QTest::mouseClick(points, Qt::LeftButton, {}, QPoint(4, points->height() / 2));
    EXPECT_EQ(curves->GetMode(), 1);
    // The stored count is two higher than the nine points of the curve.
    EXPECT_EQ(Props().GetCurvePointCount(0, 2), 11);
    // 255 - 32 = 223: the inverted line keeps its value here after the conversion to points.
    EXPECT_EQ(green[32], 223);
}

}  // namespace

}  // namespace adjustments_panel_test
