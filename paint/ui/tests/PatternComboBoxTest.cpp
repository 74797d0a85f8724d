// The pattern and texture pickers over the real built-in libraries.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "common/ui/ControlServices.h"
#include "common/ui/ImageListWnd.h"
#include "common/ui/tests/ControlServicesDouble.h"
#include "image/tests/ImageTestUtil.h"
#include "paint/ImageLibrary.h"
#include "paint/ui/PatternComboBox.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

namespace pattern_combo_box_test {

namespace {

// Binds pattern and texture combos onto a live dialog, drives them with real mouse and key events,
// and compares pixels of the grabbed widgets with the library images. The fixture creates the
// library double before any combo is bound, because a combo takes its library from there. The
// dialog's command handler records what the combos report, and the tests drain that record to
// count selection notices. Each combo belongs to the dialog once bound, so the dialog has to go
// before the libraries do.
constexpr int kPickerId = 1152;

// A COLORREF keeps red in its low byte and a QRgb keeps blue there, so a plain cast would swap the
// two. The result is opaque, which is what reading a pixel of the grabbed widget gives.
QRgb Rgb(COLORREF color) {
    return qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
}

class PatternCombo : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        InitImageCore();
        libraries_ = std::make_unique<ControlServicesDouble>();
        ASSERT_TRUE(libraries_->patternsRead);
        ASSERT_TRUE(libraries_->texturesRead);
        dialog_ = std::make_unique<QWidget>();
        dialog_->setGeometry(40, 60, 300, 200);
        // Only wParam is kept: it carries the control id in its low word and the notification code
        // in its high word, enough to tell who reported what.
        SetMessageHandler(dialog_.get(), WM_COMMAND, [this](WPARAM wParam, LPARAM) {
            commands_.push_back(wParam);
            return 0;
        });
        dialog_->show();
        dialog_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
    }
    // Destroying the dialog also destroys the combos bound to it, while the library images they
    // hand out still exist. The reverse order would leave them pointing at freed images.
    void TearDown() override {
        dialog_.reset();
        libraries_.reset();
    }

    // Binds the combo onto a fresh template control of the dialog.
    template <class Combo>
    Combo* Bind(std::unique_ptr<Combo> combo, int id = kPickerId) {
        auto* placeholder = new QWidget(dialog_.get());
        placeholder->setGeometry(10, 10, 140, 44);
        // The id must be set before SubclassDlgItem, which finds the placeholder among the
        // dialog's children by that id.
        SetDlgCtrlID(placeholder, id);
        EXPECT_TRUE(combo->SubclassDlgItem(id, dialog_.get()));
        return combo.release();  // owned by the dialog
    }
    // Delivers queued events first, so a notice that was posted rather than sent is counted too.
    // Each recorded command must be a selection change from the picker. The list is cleared
    // afterwards, so the next call counts only what came later.
    int TakeNotifications() {
        QCoreApplication::sendPostedEvents();
        const int count = static_cast<int>(commands_.size());
        for (WPARAM wParam : commands_)
            EXPECT_EQ(wParam, MAKEWPARAM(kPickerId, CBN_SELCHANGE));
        commands_.clear();
        return count;
    }
    // The closed combo's picture is the tile repeated from the area's top-left corner.
    static void ExpectTiled(const QImage& shot, const RECT& area, const C_Image* tile) {
        int tileWidth = 0;
        int tileHeight = 0;
        if (tile)
            tile->GetSize(tileWidth, tileHeight);
        // The third point lies in the second repeat of the tile, and the last is the bottom right
        // pixel, since a RECT excludes its right and bottom edges. For a 10 by 6 tile the third
        // point is (12, 7) and must match tile pixel (2, 1).
        for (const auto& [x, y] :
             std::vector<std::pair<int, int>>{{0, 0},
                                              {5, 3},
                                              {tileWidth + 2, 7},
                                              {area.right - area.left - 1, area.bottom - area.top - 1}}) {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            // Without a tile the sizes stay 0. The conditional then skips the modulo, so nothing
            // is divided by zero and white is expected.
            const QRgb expected =
                tile ? Rgb(tile->GetPixelColor(x % tileWidth, y % tileHeight)) : qRgb(255, 255, 255);
            EXPECT_EQ(shot.pixel(area.left + x, area.top + y), expected);
        }
    }

    TestEnv env_;
    std::unique_ptr<ControlServicesDouble> libraries_;
    std::unique_ptr<QWidget> dialog_;
    std::vector<WPARAM> commands_;
};

TEST_F(PatternCombo, ListsItsLibraryWithNamesAndTiledPictures) {
    struct Case {
        bool texture;
        C_ImageLibrary* library;
        int count;
        const char* first;
        int shown;  // the item the picture check selects
    };
    const Case cases[] = {
        {false, &libraries_->patterns, 16, "Arcade", 2},
        {true, &libraries_->textures, 12, "No texture", 3},
        {true, &libraries_->textures, 12, "No texture", 0},  // no image: a white cell
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "texture " << c.texture << " item " << c.shown);
        // The texture combo's pointer converts to its base class, so both branches yield one
        // pointer type and the checks below serve both pickers.
        C_PatternComboBox* combo = c.texture ? Bind(std::make_unique<C_TextureComboBox>())
                                             : Bind(std::make_unique<C_PatternComboBox>());
        EXPECT_EQ(combo->GetLibrary(), c.library);
        EXPECT_EQ(combo->GetCount(), c.count);
        EXPECT_EQ(combo->GetCurSel(), 0);
        EXPECT_EQ(combo->GetImageDrawMode(), 3);
        EXPECT_EQ(combo->GetItemName(0), c.first);
        EXPECT_EQ(combo->GetItemName(c.count - 1), c.library->GetName(c.count - 1));
        EXPECT_EQ(combo->GetItemName(c.count), "");
        EXPECT_EQ(combo->GetItemImage(c.count), nullptr);

        // The preview is a cell of the image area's size.
        const RECT area = combo->GetImageRect();
        int width = 0;
        int height = 0;
        // Item 0 of the texture picker has no library image, yet it still needs a preview here,
        // because the pointer is used without a check.
        combo->GetItemImage(0)->GetSize(width, height);
        EXPECT_EQ(width, area.right - area.left);
        EXPECT_EQ(height, area.bottom - area.top);

        combo->SetCurSel(c.shown);
        // The selected image is the library's own object, not the resized preview, and is null for
        // the entry without a texture.
        EXPECT_EQ(combo->GetSelectedImage(), c.library->GetImage(c.shown));
        ExpectTiled(combo->grab().toImage(), area, c.library->GetImage(c.shown));
        // Deleting the combo detaches it from the dialog, so the next case binds another one under
        // the same id.
        delete combo;
    }
}

TEST_F(PatternCombo, DropDownShowsFourByThreeNamedCellsAndPicks) {
    auto* combo = Bind(std::make_unique<C_PatternComboBox>());
    const RECT area = combo->GetImageRect();
    C_ImageListWnd* popup = combo->GetDropDown();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetColumns(), 4);
    EXPECT_EQ(popup->GetRows(), 3);
    // The cell leaves 4 pixels on each side of the picture, 8 in all. An image area 100 wide gives
    // a cell 108 wide. The height also takes the text line and 4 more pixels.
    EXPECT_EQ(popup->GetCellWidth(), area.right - area.left + 8);
    EXPECT_EQ(popup->GetCellHeight(), area.bottom - area.top + 8 + combo->GetTextHeight() + 4);

    QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(popup->isVisible());
    // Cell 5, not selected: its picture is the tile, centred in the cell's image area.
    const QImage shot = popup->grab().toImage();
    const C_Image* tile = libraries_->patterns.GetImage(5);
    // With four columns, cell 5 sits in column 1 (5 % 4) of row 1 (5 / 4). The leading 1 skips the
    // popup's border and the final 4 skips the cell's margin.
    const int left = 1 + 1 * popup->GetCellWidth() + 4;
    const int top = 1 + 1 * popup->GetCellHeight() + 4;
    EXPECT_EQ(shot.pixel(left + 3, top + 2), Rgb(tile->GetPixelColor(3, 2)));
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(left + 3, top + 2));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(combo->GetCurSel(), 5);
    EXPECT_EQ(combo->GetSelectedImage(), tile);
    EXPECT_EQ(TakeNotifications(), 1);
}

TEST_F(PatternCombo, CurrentEntryComesFirst) {
    auto* combo = Bind(std::make_unique<C_PatternComboBox>());
    auto custom = std::make_unique<C_Image>();
    ASSERT_TRUE(custom->Create(10, 6, true, nullptr, 0));
    custom->FillColor(RGB(12, 34, 56));
    combo->SetCurSel(4);
    // The custom entry takes position 0 and shifts the library by one, so item i now shows library
    // image i - 1. Selection 4 therefore goes from library image 4 to image 3.
    combo->SetCustomImage(*custom);
    custom->FillColor(RGB(0, 0, 0));  // the combo holds its own copy
    EXPECT_TRUE(combo->HasCustomImage());
    EXPECT_EQ(combo->GetCount(), 17);
    EXPECT_EQ(combo->GetCurSel(), 4);  // the index does not move

    struct Case {
        int selection;
        int libraryIndex;  // -1: the custom image
        const char* name;
    };
    const Case cases[] = {{0, -1, "Current"}, {1, 0, "Arcade"}, {4, 3, "Circles"}, {16, 15, "ZigZag"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        combo->SetCurSel(c.selection);
        EXPECT_EQ(combo->GetItemName(c.selection), c.name);
        C_Image* selected = combo->GetSelectedImage();
        ASSERT_NE(selected, nullptr);
        if (c.libraryIndex >= 0) {
            EXPECT_EQ(selected, libraries_->patterns.GetImage(c.libraryIndex));
        } else {
            EXPECT_NE(selected, custom.get());
            // Pixel (9, 5) is the last one of the 10 by 6 image. It must still have the first
            // colour although the source has since been filled black.
            EXPECT_EQ(selected->GetPixelColor(9, 5), RGB(12, 34, 56));
        }
        ExpectTiled(combo->grab().toImage(), combo->GetImageRect(), selected);
    }

    // Setting it again replaces it; the count stays.
    combo->SetCustomImage(*custom);
    EXPECT_EQ(combo->GetCount(), 17);
    // A smaller library keeps the selection inside the list; the entry stays first.
    combo->SetCurSel(16);
    // The last pattern goes first, because index 15 would no longer exist once 14 had been
    // removed. That leaves 14 patterns plus the custom entry, 15 items, so selection 16 is pulled
    // back to 14, which is library image 13.
    ASSERT_TRUE(libraries_->patterns.Delete(15));
    ASSERT_TRUE(libraries_->patterns.Delete(14));
    combo->RefreshList();
    EXPECT_EQ(combo->GetCount(), 15);
    EXPECT_EQ(combo->GetCurSel(), 14);
    EXPECT_EQ(combo->GetItemName(0), "Current");
    EXPECT_EQ(combo->GetSelectedImage(), libraries_->patterns.GetImage(13));
    // FillList drops it and starts over at item 0.
    combo->FillList();
    EXPECT_FALSE(combo->HasCustomImage());
    EXPECT_EQ(combo->GetCount(), 14);
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_EQ(combo->GetItemName(0), "Arcade");
    // An empty image removes the entry.
    combo->SetCustomImage(*custom);
    EXPECT_EQ(combo->GetCount(), 15);
    combo->SetCustomImage(C_Image());
    EXPECT_FALSE(combo->HasCustomImage());
    EXPECT_EQ(combo->GetCount(), 14);
}

TEST_F(PatternCombo, WithoutLibrariesTheListIsEmpty) {
    // Detaches the services before the combo is bound, so it finds no library to list.
    SetControlServices(nullptr);
    auto* combo = Bind(std::make_unique<C_TextureComboBox>());
    EXPECT_EQ(combo->GetCount(), 0);
    EXPECT_EQ(combo->GetSelectedImage(), nullptr);
    EXPECT_EQ(combo->GetCurImage(), nullptr);
    // The End key reports one selection change even though the list has no item to move to.
    QTest::keyClick(combo, Qt::Key_End);
    EXPECT_EQ(TakeNotifications(), 1);
    const QImage shot = combo->grab().toImage();
    const RECT area = combo->GetImageRect();
    // The empty cell's background depends on whether the combo has the focus, so the expected
    // colour is chosen from its actual state.
    const QPalette::ColorRole fill = combo->hasFocus() ? QPalette::Highlight : QPalette::Base;
    EXPECT_EQ(shot.pixelColor(area.left + 3, area.top + 3), combo->palette().color(fill));
}

}  // namespace

}  // namespace pattern_combo_box_test
