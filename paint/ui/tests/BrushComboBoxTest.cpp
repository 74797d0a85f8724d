// The brush combo box over a palette's brushes: its own brush first, the
// count fixed when it is made, picking by click and keys, and the 36 x 36
// cells it shows.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <memory>
#include <vector>

#include "common/ui/ImageListWnd.h"
#include "image/Image.h"
#include "image/tests/ImageTestUtil.h"
#include "paint/BrushSet.h"
#include "paint/ui/BrushComboBox.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

namespace brush_combo_box_test {

// Drives a real combo inside a small window and checks its items, the messages it sends and the
// pixels it draws. The fixture fills a brush set, makes that set the combo's source and only then
// creates the combo, because the list is fixed at that point. Item 0 is the combo's own brush, so
// item n above it stands for palette brush n - 1. The tests then work through the combo's public
// calls, simulated mouse and key input, and the images it returns.
constexpr int kComboId = 1152;

class BrushCombo : public ::testing::Test {
protected:
    // The order matters: the three brushes and the source must be in place before the combo is
    // created, or its count would not be 4.
    void SetUp() override {
        TestApp();
        InitImageCore();
        for (int diameter : {20, 100, 30})
            AddBrush(diameter);
        previous_ = SetBrushComboSource(&set_);
        dialog_ = std::make_unique<QWidget>();
        dialog_->setGeometry(40, 60, 300, 200);
        // Records each WM_COMMAND reaching the dialog without looking at its id or code, so the
        // counts below cover all command traffic.
        SetMessageHandler(dialog_.get(), WM_COMMAND, [this](WPARAM wParam, LPARAM) {
            commands_.push_back(wParam);
            return 0;
        });
        dialog_->show();
        dialog_->activateWindow();
        // The key test gives the combo the focus, which Qt grants only within an active window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
        // SubclassDlgItem finds its control by id, so a plain widget carrying the id must exist
        // first for the combo to take over.
        auto* placeholder = new QWidget(dialog_.get());
        placeholder->setGeometry(10, 10, 80, 44);
        SetDlgCtrlID(placeholder, kComboId);
        combo_ = new C_BrushComboBox;
        EXPECT_TRUE(combo_->SubclassDlgItem(kComboId, dialog_.get()));
    }
    // The dialog goes first, while set_ is still the source; then the earlier source is put back
    // so that no pointer to this fixture's set remains there.
    void TearDown() override {
        dialog_.reset();
        SetBrushComboSource(previous_);
    }
    void AddBrush(int diameter) {
        auto brush = std::make_unique<C_BrushDefinition>();
        brush->SetShape(diameter, 100, 1, 25, 0, 100, 100);
        set_.Append(std::move(brush));
    }
    // Delivers posted events before counting, then clears the record, so each call reports only
    // the commands since the previous one.
    int Notifications() {
        QCoreApplication::sendPostedEvents();
        const int count = static_cast<int>(commands_.size());
        commands_.clear();
        return count;
    }

    TestEnv env_;
    C_BrushSet set_;
    C_BrushSet* previous_ = nullptr;
    std::unique_ptr<QWidget> dialog_;
    // Not deleted by the fixture, and not to be used once dialog_ is reset.
    C_BrushComboBox* combo_ = nullptr;
    std::vector<WPARAM> commands_;
};

TEST_F(BrushCombo, ListsItsOwnBrushThenThePalettes) {
    // One own brush plus the three palette brushes.
    EXPECT_EQ(combo_->GetCount(), 4);
    EXPECT_EQ(combo_->GetCurSel(), 0);
    EXPECT_FALSE(combo_->HasItemNames());
    C_BrushDefinition* own = combo_->GetBrushForItem(0);
    ASSERT_NE(own, nullptr);
    struct Case {
        int item;
        C_BrushDefinition* brush;
    };
    // Indexes outside 0 to 3 are clamped: -3 gives the own brush and 9 gives item 3, which is
    // palette brush 2.
    const Case cases[] = {
        {-3, own}, {0, own}, {1, set_.GetBrushAt(0)}, {3, set_.GetBrushAt(2)}, {9, set_.GetBrushAt(2)}};
    for (const Case& c : cases)
        EXPECT_EQ(combo_->GetBrushForItem(c.item), c.brush) << c.item;
    EXPECT_EQ(combo_->GetSelectedBrush(), own);

    // Brushes added later are not listed.
    AddBrush(50);
    EXPECT_EQ(combo_->GetCount(), 4);
    // Item 4 is clamped to item 3, so it yields palette brush 2 and not the new one at palette
    // index 3.
    EXPECT_EQ(combo_->GetBrushForItem(4), set_.GetBrushAt(2));

    // The own brush takes copies; the name stays its own.
    C_BrushDefinition source;
    source.SetShape(12, 10, 0, 70, 45, 30, 80);
    EXPECT_TRUE(combo_->CopyBrush(source));
    // own was fetched before the copy, so these checks also show that CopyBrush writes into the
    // same object and does not replace it.
    EXPECT_EQ(own->m_diameter, 12);
    EXPECT_EQ(own->m_angle, 45);
    EXPECT_EQ(own->m_spacingOn, 0);
}

TEST_F(BrushCombo, PicksByClickAndKeys) {
    C_ImageListWnd* popup = combo_->GetDropDown();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetColumns(), 6);
    EXPECT_EQ(popup->GetRows(), 4);
    EXPECT_EQ(popup->GetCellWidth(), kBrushComboCell + 8);
    EXPECT_EQ(popup->GetCellHeight(), kBrushComboCell + 8);

    QTest::mouseClick(combo_, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(popup->isVisible());
    // Item 2 (the palette's second brush) is the third cell of the first row.
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(1 + 2 * popup->GetCellWidth() + 20, 1 + 20));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(combo_->GetCurSel(), 2);
    EXPECT_EQ(combo_->GetSelectedBrush(), set_.GetBrushAt(1));
    // Opening the list, picking and closing it add up to a single command.
    EXPECT_EQ(Notifications(), 1);

    struct Case {
        Qt::Key key;
        int selection;
    };
    // The rows depend on each other, starting from item 2 left by the click. The second PageDown
    // stays at the last item, 3, yet still has to send one command.
    const Case cases[] = {{Qt::Key_PageDown, 3},
                          {Qt::Key_PageDown, 3},
                          {Qt::Key_Home, 0},
                          {Qt::Key_End, 3},
                          {Qt::Key_PageUp, 2}};
    combo_->setFocus();
    for (const Case& c : cases) {
        QTest::keyClick(combo_, c.key);
        EXPECT_EQ(combo_->GetCurSel(), c.selection) << c.key;
        EXPECT_EQ(Notifications(), 1);
    }
    EXPECT_EQ(combo_->GetSelectedBrush(), set_.GetBrushAt(1));
}

TEST_F(BrushCombo, CellsShowTheTipCentredOnWhite) {
    // Diameter 20 at its own size: black within 10 of the centre, white beyond.
    C_Image* cell = combo_->GetItemImage(1);
    ASSERT_NE(cell, nullptr);
    int width = 0, height = 0;
    cell->GetSize(width, height);
    EXPECT_EQ(width, kBrushComboCell);
    EXPECT_EQ(height, kBrushComboCell);
    EXPECT_TRUE(cell->Is24Bit());
    struct Case {
        int x, y;
        COLORREF colour;
    };
    // The disc is centred at 18 with radius 10. Column 10 lies 8 from the centre and is black;
    // columns 5 and 31 lie 13 away and are white.
    const Case cases[] = {{18, 18, RGB(0, 0, 0)},       {10, 18, RGB(0, 0, 0)},
                          {25, 18, RGB(0, 0, 0)},       {18, 11, RGB(0, 0, 0)},
                          {1, 1, RGB(255, 255, 255)},   {5, 18, RGB(255, 255, 255)},
                          {31, 18, RGB(255, 255, 255)}, {18, 33, RGB(255, 255, 255)}};
    for (const Case& c : cases)
        EXPECT_EQ(cell->GetPixelColor(c.x, c.y), c.colour) << c.x << ", " << c.y;

    // A soft tip wider than the cell (34 plus its soft edge: 54) is scaled down to it whole.
    C_BrushDefinition soft;
    soft.SetShape(34, 0, 1, 25, 0, 100, 100);
    ASSERT_TRUE(combo_->CopyBrush(soft));
    cell = combo_->GetItemImage(0);
    ASSERT_NE(cell, nullptr);
    cell->GetSize(width, height);
    EXPECT_EQ(width, kBrushComboCell);
    EXPECT_EQ(height, kBrushComboCell);
    auto grey = [&](int x, int y) { return GetRValue(cell->GetPixelColor(x, y)); };
    EXPECT_LT(grey(18, 18), 60);
    EXPECT_EQ(grey(0, 0), 255);
    EXPECT_EQ(grey(35, 35), 255);
    // Columns 6 and 29 mirror each other in a cell numbered 0 to 35, so a centred tip gives them
    // nearly equal greys.
    EXPECT_NEAR(grey(6, 18), grey(29, 18), 12);  // centred, not cut at a corner
    EXPECT_NEAR(grey(18, 6), grey(18, 29), 12);
    // Scaled from 54 to 36, column 6 lies 12 from the centre, which is 18 at full size and inside
    // the tip's radius of 27, so it must not be plain white.
    EXPECT_LT(grey(6, 18), 250);

    // The closed combo shows the selection, or the shown brush in its place.
    const RECT area = combo_->GetImageRect();
    auto centre = [&] {
        const QImage shot = combo_->grab().toImage();
        return shot.pixel((area.left + area.right) / 2, (area.top + area.bottom) / 2);
    };
    combo_->SetCurSel(1);
    EXPECT_EQ(centre(), qRgb(0, 0, 0));
    C_BrushDefinition tiny;
    // One pixel across at density 1, this brush leaves column 10 white where the selected 20-pixel
    // disc would be black, which tells the two apart.
    tiny.SetShape(1, 100, 1, 25, 0, 100, 100);
    tiny.m_density = 1;
    combo_->SetShownBrush(&tiny);
    // Selecting item 1 again must not displace the shown brush.
    combo_->SetCurSel(1);
    C_Image* shown = combo_->GetCurImage();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetPixelColor(5, 18), RGB(255, 255, 255));
    EXPECT_EQ(shown->GetPixelColor(10, 18), RGB(255, 255, 255));  // not the selection's disc
    // Null brings the selection's picture back. The combo outlives the local brush, so the shown
    // brush is cleared before this scope ends.
    combo_->SetShownBrush(nullptr);
    EXPECT_EQ(combo_->GetCurImage()->GetPixelColor(10, 18), RGB(0, 0, 0));
}

TEST_F(BrushCombo, PictureTipShowsAtItsFullSizeWhateverItsScale) {
    // A 100 x 100 picture, red on the left, blue on the right, at a small scale.
    C_Image picture, mask;
    ASSERT_TRUE(picture.Create(100, 100, true, nullptr, 0));
    ASSERT_TRUE(mask.CreateGrey(100, 100));
    picture.FillColor(RGB(0, 0, 255));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 50; ++x) {
            // Pixels are stored blue, green, red: clearing byte 0 and setting byte 2 turns the
            // blue fill red, with green already 0.
            BYTE* pixel = picture.GetPixelAddress(x, y);
            pixel[0] = 0;
            pixel[2] = 255;
        }
    mask.FillBits(255);
    C_BrushDefinition brush;
    ASSERT_TRUE(brush.MakePictureBrush(picture, mask, 0, 0, 100, 100, true, 1, 30));
    // Set after the brush is made, so that a cell drawn by this scale would differ clearly from a
    // fitted one.
    brush.m_scale = 20;
    ASSERT_TRUE(combo_->CopyBrush(brush));
    C_Image* cell = combo_->GetItemImage(0);
    ASSERT_NE(cell, nullptr);
    int width = 0, height = 0;
    cell->GetSize(width, height);
    EXPECT_EQ(width, kBrushComboCell);
    EXPECT_EQ(height, kBrushComboCell);
    // Fitted as the previews fit it (100 halved twice: 25, not 8 as the scale would give),
    // in the middle of a white cell.
    struct Case {
        int x, y;
        COLORREF colour;
    };
    // A 25-pixel picture starts at (36 - 25) / 2 = 5 and ends at 29, so 6 and 28 are inside, 3 and
    // 32 outside. The colours meet near column 17, and the samples at 15 and 22 keep clear of any
    // blending there.
    const Case cases[] = {{6, 18, RGB(255, 0, 0)},     {15, 7, RGB(255, 0, 0)},
                          {22, 28, RGB(0, 0, 255)},    {28, 18, RGB(0, 0, 255)},
                          {3, 18, RGB(255, 255, 255)}, {32, 18, RGB(255, 255, 255)},
                          {18, 3, RGB(255, 255, 255)}, {18, 32, RGB(255, 255, 255)}};
    for (const Case& c : cases)
        EXPECT_EQ(cell->GetPixelColor(c.x, c.y), c.colour) << c.x << ", " << c.y;
    EXPECT_EQ(combo_->GetBrushForItem(0)->m_scale, 20);  // the scale is put back
}

}  // namespace brush_combo_box_test
