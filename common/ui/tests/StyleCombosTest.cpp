// The gradient, style and style-preview combos over the real built-in
// gradients and pattern library, driven through clicks, drags and keys.

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "common/ui/ImageListWnd.h"
#include "common/ui/SimpleGradientCombo.h"
#include "common/ui/StyleCombo.h"
#include "common/ui/StylePreviewCombo.h"
#include "common/ui/tests/ControlServicesDouble.h"
#include "platform/testing/QtApp.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

namespace {

// Id of the control each fixture binds its combo to. The WM_COMMAND handler expects it in every
// notification, so a second combo on the same dialog needs another id or a cleared handler.
constexpr int kComboId = 1620;

// A dialog holding one combo of type T bound at a template control.
template <class T>
class ComboFixture : public ::testing::Test {
protected:
    // The store checks come first because the tests index into the built-in gradients and
    // patterns, up to item 3 in several places. The placeholder must have its id and geometry
    // before SubclassDlgItem looks it up by that id.
    void SetUp() override {
        TestApp();
        ASSERT_TRUE(services_.gradientsRead);
        ASSERT_TRUE(services_.patternsRead);
        ASSERT_GT(services_.patterns.GetCount(), 3);
        ASSERT_GT(services_.gradients.gradients.size(), 3u);
        dialog_ = std::make_unique<QWidget>();
        dialog_->setGeometry(0, 0, 400, 200);  // room for the drop-down on the right
        auto* placeholder = new QWidget(dialog_.get());
        SetDlgCtrlID(placeholder, kComboId);
        placeholder->setGeometry(10, 10, 160, 60);
        combo_ = new T;
        ASSERT_TRUE(combo_->SubclassDlgItem(kComboId, dialog_.get()));
        // MAKEWPARAM puts the control id in the low word and the notification code in the high
        // word, so one comparison checks both. A message with any other id or code fails the test
        // but is still counted.
        SetMessageHandler(dialog_.get(), WM_COMMAND, [this](WPARAM wParam, LPARAM) {
            EXPECT_EQ(wParam, MAKEWPARAM(kComboId, CBN_SELCHANGE));
            ++notifications_;
            return 0;
        });
        dialog_->show();
        dialog_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
    }
    // The popup is hidden while the combo can still be asked for it; combo_ must not be used once
    // the dialog has been reset.
    void TearDown() override {
        if (C_ImageListWnd* popup = combo_->GetDropDown())
            popup->hide();
        dialog_.reset();
    }
    // Delivers posted events first, so a notification still waiting in the queue is counted.
    // Reading also resets the counter, so each call reports what arrived since the one before;
    // tests call it to discard earlier notifications too.
    int TakeNotifications() {
        QCoreApplication::sendPostedEvents();
        return std::exchange(notifications_, 0);
    }
    // Opens the drop-down with a click and clicks the item's cell.
    void PickFromDropDown(int index) {
        QTest::mouseClick(combo_, Qt::LeftButton, {}, QPoint(5, 5));
        C_ImageListWnd* popup = combo_->GetDropDown();
        ASSERT_TRUE(popup->isVisible());
        // Items fill the grid row by row, and the scroll position is subtracted to get the visible
        // row. Item 5 in a two-column grid is column 1, row 5 / 2 = 2, if the top row is 0. The
        // helper doesn't scroll, so an item outside the visible rows fails the two checks below.
        // Half a cell is added to each coordinate to hit the middle.
        const int column = index % popup->GetColumns();
        const int row = index / popup->GetColumns() - popup->GetTopRow();
        ASSERT_GE(row, 0);
        ASSERT_LT(row, popup->GetRows());
        const QPoint cell(
            C_ImageListWnd::kBorder + column * popup->GetCellWidth() + popup->GetCellWidth() / 2,
            C_ImageListWnd::kBorder + row * popup->GetCellHeight() + popup->GetCellHeight() / 2);
        QTest::mouseClick(popup, Qt::LeftButton, {}, cell);
        ASSERT_FALSE(popup->isVisible());
    }
    // The right and bottom edges are exclusive, so plain differences give the size that preview
    // images are expected to have.
    int ImageWidth() const { return combo_->GetImageRect().right - combo_->GetImageRect().left; }
    int ImageHeight() const { return combo_->GetImageRect().bottom - combo_->GetImageRect().top; }

    // Declared before dialog_ so that it is destroyed after it: members go in reverse order, and
    // the combos draw on these stores and log their painting in services_.calls.
    ControlServicesDouble services_;
    std::unique_ptr<QWidget> dialog_;
    T* combo_ = nullptr;
    int notifications_ = 0;
};

// Expands a gradient into 256 entries of three bytes, blue first, in the same order as the strip's
// pixels. The table is built from a copy, which leaves the caller's const stops untouched.
std::vector<BYTE> TableOf(const C_GradientStops& stops, COLORREF fg, COLORREF bg) {
    C_GradientStops copy;
    copy.Copy(stops);
    std::vector<BYTE> table(256 * 3);
    copy.BuildTable(table.data(), fg, bg);
    return table;
}

// Compares what two gradients paint, not their fields, so stops that are stored differently but
// give the same 256 colours count as equal. Black and white stand in for the foreground and
// background on both sides, so the result doesn't depend on the combo's colours.
bool SameStops(const C_GradientStops& a, const C_GradientStops& b) {
    return TableOf(a, 0, 0xFFFFFF) == TableOf(b, 0, 0xFFFFFF);
}

// A two-stop custom gradient, green to yellow.
C_GradientStops CustomStops() {
    // Positions run from 0 to 255, the ends of the 256-entry table. Entry 0 is therefore pure
    // green, which a test reads back from the first pixel of the custom strip.
    C_GradientStops stops;
    stops.count = 2;
    stops.kinds[0] = stops.kinds[1] = 2;
    stops.colors[0] = RGB(0, 255, 0);
    stops.colors[1] = RGB(255, 255, 0);
    stops.positions[0] = 0;
    stops.positions[1] = 255;
    stops.midpoints[0] = 128;
    stops.midpoints[1] = 255;
    return stops;
}

// ---- Gradient combo -----------------------------------------------------

using SimpleGradientCombo = ComboFixture<C_SimpleGradientCombo>;

// The drop-down shows 2 columns by 6 rows, 12 strips at a time. Each cell is the 256-pixel strip
// plus 8 pixels, so one table entry maps to one pixel column without scaling.
TEST_F(SimpleGradientCombo, ListsTheStoreAsStripsWithTheWorkingGradientSelected) {
    const auto& records = services_.gradients.gradients;
    EXPECT_EQ(combo_->GetCount(), static_cast<int>(records.size()));
    EXPECT_EQ(combo_->GetCurSel(), services_.workingIndex);
    EXPECT_EQ(combo_->GetDropDown()->GetColumns(), 2);
    EXPECT_EQ(combo_->GetDropDown()->GetRows(), 6);
    EXPECT_EQ(combo_->GetDropDown()->GetCellWidth(), 256 + 8);
    EXPECT_EQ(combo_->GetItemName(1), records[1].name);

    // Every row of the strip holds the record's 256 table colours for the frame's two colours.
    C_Image* strip = combo_->GetItemImage(3);
    ASSERT_NE(strip, nullptr);
    int w = 0;
    int h = 0;
    strip->GetSize(w, h);
    ASSERT_EQ(w, 256);
    ASSERT_EQ(h, 64);
    const std::vector<BYTE> table =
        TableOf(records[3].colorStops, services_.foreground, services_.background);
    // Samples the first, a middle and the last row and column. Column x is compared with the three
    // table bytes from x * 3, so x = 100 reads bytes 300 to 302. The same table serves all three
    // rows, since the colour must not change down the strip.
    for (int y : {0, 31, 63}) {
        for (int x : {0, 100, 255}) {
            const BYTE* p = strip->GetPixelAddress(x, y);
            EXPECT_EQ(RGB(p[2], p[1], p[0]), RGB(table[x * 3 + 2], table[x * 3 + 1], table[x * 3]));
        }
    }

    // Out of range: no image and no name.
    EXPECT_EQ(combo_->GetItemImage(combo_->GetCount()), nullptr);
    EXPECT_EQ(combo_->GetItemName(-1), "");

    // A new pick through the drop-down reaches the dialog.
    PickFromDropDown(5);
    EXPECT_EQ(combo_->GetCurSel(), 5);
    EXPECT_EQ(TakeNotifications(), 1);
    C_GradientStops colors;
    C_GradientStops opacity;
    // Colour and opacity stops are separate outputs of one record, so both are compared with
    // record 5 to show that they were taken from the same entry.
    ASSERT_TRUE(combo_->GetGradients(&colors, &opacity));
    EXPECT_TRUE(SameStops(colors, records[5].colorStops));
    EXPECT_TRUE(SameStops(opacity, records[5].opacityStops));
}

// The custom entry takes index 0 and pushes each stored gradient up by one: item 1 is now
// records[0], and the last item is records[stored - 1]. The selected index keeps its number, so
// after the insertion it refers to the gradient one place earlier in the store.
TEST_F(SimpleGradientCombo, CustomGradientComesFirstAsCurrent) {
    const auto& records = services_.gradients.gradients;
    const int stored = combo_->GetCount();
    const C_GradientStops custom = CustomStops();
    combo_->AddCustomGradient(&custom, nullptr);
    combo_->AddCustomGradient(&custom, nullptr);  // a second one replaces it
    EXPECT_EQ(combo_->GetCount(), stored + 1);
    EXPECT_EQ(combo_->GetCurSel(), services_.workingIndex);  // not moved
    EXPECT_EQ(combo_->GetItemName(0), "Current");
    EXPECT_EQ(combo_->GetItemName(1), records[0].name);
    EXPECT_EQ(combo_->GetItemName(stored), records[static_cast<size_t>(stored - 1)].name);
    const BYTE* first = combo_->GetItemImage(0)->GetPixelAddress(0, 0);
    EXPECT_EQ(RGB(first[2], first[1], first[0]), RGB(0, 255, 0));

    // Home selects the custom entry and notifies like a pick with the mouse. Page Down then moves
    // on by a single item, to item 1, which is records[0]. Passing null for the second output asks
    // for the colour stops alone.
    QTest::keyClick(combo_, Qt::Key_Home);
    EXPECT_EQ(TakeNotifications(), 1);
    C_GradientStops colors;
    ASSERT_TRUE(combo_->GetGradients(&colors, nullptr));
    EXPECT_TRUE(SameStops(colors, custom));
    QTest::keyClick(combo_, Qt::Key_PageDown);
    ASSERT_TRUE(combo_->GetGradients(&colors, nullptr));
    EXPECT_TRUE(SameStops(colors, records[0].colorStops));
}

TEST_F(SimpleGradientCombo, ClosedComboShowsTheSelectedStrip) {
    // Fixed colours keep the strip independent of the colours held by the services. The strip is
    // scaled to fit the area, so its pixels get blended; hence the tolerance of 12 per channel in
    // place of an exact match.
    combo_->SetColors(RGB(0, 0, 0), RGB(255, 255, 255));
    const QImage shown = combo_->grab().toImage();
    const RECT& area = combo_->GetImageRect();
    C_Image* strip = combo_->GetCurImage();
    ASSERT_NE(strip, nullptr);
    // Fitted into the area keeping its 4:1 shape: the centre pixel is the strip's middle column.
    const QColor centre = shown.pixelColor((area.left + area.right) / 2, (area.top + area.bottom) / 2);
    const BYTE* mid = strip->GetPixelAddress(128, 32);
    EXPECT_NEAR(centre.red(), mid[2], 12);
    EXPECT_NEAR(centre.green(), mid[1], 12);
    EXPECT_NEAR(centre.blue(), mid[0], 12);
}

// ---- Style combo --------------------------------------------------------

using StyleCombo = ComboFixture<C_StyleCombo>;

// Kind 2 is never listed, kind 9 appears just when grayscale is wanted, and kinds 0 and 1 are
// dropped from the gradients-only tables. The grid follows the number of items: 7 or 8 use 4 by 2,
// 9 use 3 by 3 and 10 use 5 by 2.
TEST_F(StyleCombo, KindTablesAndDropDownGrids) {
    EXPECT_EQ(combo_->GetCount(), 0);  // before the first table
    EXPECT_EQ(combo_->GetDropDown()->GetColumns(), 4);
    EXPECT_EQ(combo_->GetDropDown()->GetRows(), 3);
    struct Case {
        bool gradientsOnly;
        bool withGrayscale;
        std::vector<int> kinds;
        int columns;
        int rows;
        const char* firstName;
    };
    const Case cases[] = {
        {true, true, {3, 4, 5, 6, 7, 8, 9, 10}, 4, 2, "Linear grad."},
        {true, false, {3, 4, 5, 6, 7, 8, 10}, 4, 2, "Linear grad."},
        {false, true, {0, 1, 3, 4, 5, 6, 7, 8, 9, 10}, 5, 2, "Solid"},
        {false, false, {0, 1, 3, 4, 5, 6, 7, 8, 10}, 3, 3, "Solid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gradientsOnly << c.withGrayscale);
        C_FillStyle style;
        // Starting from the last kind in the table makes the expected selection count - 1, which
        // shows that the index is found by searching the table. With kind 10 in a seven-item table
        // that is index 6.
        style.kind = static_cast<FillKind>(c.kinds.back());
        combo_->SetStyle(&style, c.gradientsOnly, c.withGrayscale, RGB(255, 0, 0), RGB(0, 0, 255));
        EXPECT_EQ(combo_->GetKinds(), c.kinds);
        EXPECT_EQ(combo_->GetCount(), static_cast<int>(c.kinds.size()));
        EXPECT_EQ(combo_->GetCurSel(), combo_->GetCount() - 1);
        EXPECT_EQ(combo_->GetDropDown()->GetColumns(), c.columns);
        EXPECT_EQ(combo_->GetDropDown()->GetRows(), c.rows);
        EXPECT_EQ(combo_->GetDropDown()->GetCellWidth(), ImageWidth() + 8);
        EXPECT_EQ(combo_->GetItemName(0), c.firstName);
        EXPECT_EQ(combo_->GetItemName(99), "Shape grad.");  // clamped to the last
    }
}

// The remembered gradient kind changes when one gradient kind replaces another: 8 to 3 stores 3.
// Choosing a solid or pattern style keeps it, and so does going from solid or pattern to a
// gradient: from kind 0 with 5 remembered, choosing 7 sets the kind to 7 and leaves 5.
TEST_F(StyleCombo, ChoosingAKindWritesTheStyleAndRemembersTheGradientKind) {
    struct Case {
        int kindBefore;
        int gradientKindBefore;
        int chosen;  // a kind
        int gradientKindAfter;
        const char* label;
    };
    const Case cases[] = {
        {8, 8, 1, 8, "Patterns &List:"},   // a pattern after a radial gradient keeps 8
        {8, 8, 3, 3, "Gradients &List:"},  // linear after radial
        {0, 5, 7, 5, "Gradients &List:"},  // from solid: the last gradient kind stays
        {4, 4, 0, 4, "Solid Color"},       //
        {1, 6, 10, 6, "Gradients &List:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kindBefore << " -> " << c.chosen);
        C_FillStyle style;
        style.kind = static_cast<FillKind>(static_cast<FillKind>(c.kindBefore));
        style.gradientKind = static_cast<FillKind>(static_cast<FillKind>(c.gradientKindBefore));
        // The combo holds on to the record it is given: the later pick writes kind and
        // gradientKind straight into this local, so it has to stay alive until the checks are
        // done.
        combo_->SetStyle(&style, false, false, RGB(255, 0, 0), RGB(0, 0, 255));
        EXPECT_EQ(TakeNotifications(), 0);  // set by the dialog: no notification
        const std::vector<int>& kinds = combo_->GetKinds();
        // A kind is not a list index, because the tables have gaps. Without kind 2, kind 7 sits at
        // index 6, and without 9 as well, kind 10 sits at index 8.
        const int index = static_cast<int>(std::find(kinds.begin(), kinds.end(), c.chosen) - kinds.begin());
        PickFromDropDown(index);
        EXPECT_EQ(TakeNotifications(), 1);
        EXPECT_EQ(style.kind, c.chosen);
        EXPECT_EQ(style.gradientKind, c.gradientKindAfter);
        EXPECT_EQ(combo_->GetLabel(), c.label);
    }
}

TEST_F(StyleCombo, UnlistedKindTakesTheFirstListedKindWhenIndexZeroIsSelected) {
    struct Case {
        bool gradientsOnly;
        int firstKind;
    };
    for (const Case& c : {Case{false, 0}, Case{true, 3}}) {
        C_FillStyle before;
        // A listed kind is set first so that the selection is known to be away from 0. Otherwise
        // the 0 expected below could be a leftover from the start and not the result of the second
        // SetStyle. That call also rewrites the caller's record at once, before any pick: the kind
        // becomes 0, or 3 when just gradients are offered.
        before.kind = static_cast<FillKind>(kFillOvalGradient);
        combo_->SetStyle(&before, c.gradientsOnly, true, 0, 0xFFFFFF);
        ASSERT_NE(combo_->GetCurSel(), 0);
        C_FillStyle image;
        image.kind = static_cast<FillKind>(kFillTexture);  // never offered
        combo_->SetStyle(&image, c.gradientsOnly, true, 0, 0xFFFFFF);
        EXPECT_EQ(combo_->GetCurSel(), 0);
        EXPECT_EQ(image.kind, c.firstKind);
    }
}

TEST_F(StyleCombo, PreviewsPaintTheStyleWithEachKindAndTheCustomEntries) {
    C_FillStyle style;
    style.kind = static_cast<FillKind>(kFillLinearGradient);
    style.gradientIndex = 2;
    style.patternIndex = 3;
    combo_->SetStyle(&style, false, false, RGB(255, 0, 0), RGB(0, 0, 255));
    const C_GradientStops custom = CustomStops();
    C_Image customPattern;
    ASSERT_TRUE(customPattern.Create(8, 8, true, nullptr, 0));
    customPattern.FillColor(RGB(10, 20, 30));

    // The solid item is the foreground colour everywhere.
    C_Image* solid = combo_->GetItemImage(0);
    ASSERT_NE(solid, nullptr);
    int w = 0;
    int h = 0;
    solid->GetSize(w, h);
    EXPECT_EQ(w, ImageWidth());
    EXPECT_EQ(h, ImageHeight());
    // Two opposite corners are enough to show that the fill reaches the edges of the preview.
    EXPECT_EQ(solid->GetPixelColor(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(solid->GetPixelColor(w - 1, h - 1), RGB(255, 0, 0));

    // Where a preview takes its gradient or pattern from. Store and Library pass an index and no
    // data of their own; the other three must hand the actual stops or image to the painting call.
    enum Source { Store, CustomGradient, Override, Library, CustomPattern };
    struct Case {
        const char* name;
        int item;  // list index: 1 pattern, 2 linear
        bool withCustom;
        bool withOverride;
        int styleIndex;  // gradientIndex or patternIndex of the style
        Source source;
        int paintedIndex;  // the index the painting used
    };
    // With a custom entry at index 0, the style's index counts that entry, so the painting uses
    // one less: 3 becomes stored item 2. Without it the index passes through as it is. An override
    // beats both, even when index 0 would select the custom gradient.
    const Case cases[] = {
        {"stored gradient", 2, false, false, 2, Store, 2},
        {"custom gradient at 0", 2, true, false, 0, CustomGradient, 0},
        {"stored after the custom", 2, true, false, 3, Store, 2},
        {"override wins", 2, true, true, 0, Override, 0},
        {"library pattern", 1, false, false, 3, Library, 3},
        {"custom pattern at 0", 1, true, false, 0, CustomPattern, 0},
        {"library after the custom", 1, true, false, 3, Library, 2},
    };
    C_GradientStops overrideStops = CustomStops();
    // One changed colour is enough for SameStops to tell the override from the custom gradient;
    // otherwise the "override wins" case would pass with either of them.
    overrideStops.colors[0] = RGB(1, 2, 3);
    C_GradientStops overrideOpacity = CustomStops();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new combo for each case keeps custom images, overrides and previews of one case out of
        // the next. It takes the next id because combo_ already has kComboId on this dialog.
        C_StyleCombo fresh;
        ASSERT_TRUE(fresh.Create(dialog_.get(), RECT{10, 100, 170, 160}, kComboId + 1));
        C_FillStyle edited;
        edited.kind = static_cast<FillKind>(kFillLinearGradient);
        edited.gradientIndex = edited.patternIndex = c.styleIndex;
        fresh.SetStyle(&edited, false, false, RGB(255, 0, 0), RGB(0, 0, 255));
        if (c.withCustom)
            fresh.SetImages(&customPattern, nullptr, &custom, &custom);
        if (c.withOverride)
            fresh.SetGradientOverride(&overrideStops, &overrideOpacity);
        // The log is emptied after the setup calls, so the single entry expected below belongs to
        // this GetItemImage. List item 1 must be painted as kind 1 and item 2 as kind 3, even
        // though the edited style is linear in every case.
        services_.calls.clear();
        ASSERT_NE(fresh.GetItemImage(c.item), nullptr);
        ASSERT_EQ(services_.calls.size(), 1u);
        const auto& call = services_.calls.back();
        EXPECT_EQ(call.style.kind, c.item == 1 ? 1 : 3);
        EXPECT_EQ(edited.kind, 3);  // previews paint a copy
        switch (c.source) {
            case Store:
                EXPECT_FALSE(call.colorStops.has_value());
                EXPECT_EQ(call.style.gradientIndex, c.paintedIndex);
                break;
            case CustomGradient:
                ASSERT_TRUE(call.colorStops.has_value());
                EXPECT_TRUE(SameStops(*call.colorStops, custom));
                break;
            case Override:
                ASSERT_TRUE(call.colorStops.has_value());
                EXPECT_TRUE(SameStops(*call.colorStops, overrideStops));
                break;
            case Library:
                EXPECT_EQ(call.pattern, nullptr);
                EXPECT_EQ(call.style.patternIndex, c.paintedIndex);
                break;
            case CustomPattern:
                ASSERT_NE(call.pattern, nullptr);
                EXPECT_EQ(call.pattern->GetPixelColor(0, 0), RGB(10, 20, 30));
                break;
        }
    }
}

// ---- Style-preview combo ------------------------------------------------

using StylePreviewCombo = ComboFixture<C_StylePreviewCombo>;

// With a solid fill there is nothing to choose, so the list shrinks to one item whose name spells
// out the colour being edited: the foreground or the background, depending on isForeground.
TEST_F(StylePreviewCombo, SolidStyleIsLockedWithOneItemNamedByItsColour) {
    struct Case {
        bool isForeground;
        const char* name;
        QColor shown;
    };
    C_FillStyle style;  // the dialog's record outlives the combo's use of it
    // Goes from foreground to background and back on the same combo, so a name or swatch kept from
    // the previous Attach would show up as a wrong colour.
    for (const Case& c : {Case{true, "Color: RGB(255,0,0)", QColor(255, 0, 0)},
                          Case{false, "Color: RGB(0,128,255)", QColor(0, 128, 255)},
                          Case{true, "Color: RGB(255,0,0)", QColor(255, 0, 0)}}) {
        SCOPED_TRACE(c.name);
        style.kind = static_cast<FillKind>(kFillColor);
        combo_->Attach(c.isForeground, &style, RGB(255, 0, 0), RGB(0, 128, 255));
        EXPECT_TRUE(combo_->IsLocked());
        EXPECT_EQ(combo_->GetCount(), 1);
        EXPECT_EQ(combo_->GetItemName(0), c.name);
        // Tries both ways of opening the list, mouse and F4, since the lock has to stop each. An
        // empty handle rectangle means there is nothing to drag either.
        QTest::mouseClick(combo_, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(combo_, Qt::Key_F4);
        EXPECT_FALSE(combo_->GetDropDown()->isVisible());
        EXPECT_TRUE(combo_->GetHandleRect().right == combo_->GetHandleRect().left);
        // The swatch is the edited side's colour, the one its name gives.
        combo_->repaint();
        const QImage shown = combo_->grab().toImage();
        const RECT& area = combo_->GetImageRect();
        const QPoint centre((area.left + area.right) / 2, (area.top + area.bottom) / 2);
        // Three points on a diagonal, a quarter of the size to each side of the centre, catch a
        // swatch that fills just part of the area.
        const QPoint quarter((area.right - area.left) / 4, (area.bottom - area.top) / 4);
        for (const QPoint& at : {centre - quarter, centre, centre + quarter})
            EXPECT_EQ(shown.pixelColor(at), c.shown) << at.x() << "," << at.y();
    }
}

// Runs the same checks for patterns and gradients, each with and without a custom entry. The
// custom entry adds one to the count, takes the name "Current" and moves the first stored name to
// item 1.
TEST_F(StylePreviewCombo, ListsFollowTheKindAndWriteTheIndex) {
    const int patterns = services_.patterns.GetCount();
    const int gradients = static_cast<int>(services_.gradients.gradients.size());
    struct Case {
        const char* name;
        int kind;
        bool withCustom;
        int count;
        std::string firstName;
        std::string secondName;
    };
    const Case cases[] = {
        {"patterns", 1, false, patterns, services_.patterns.GetName(0), services_.patterns.GetName(1)},
        {"patterns after Current", 1, true, patterns + 1, "Current", services_.patterns.GetName(0)},
        {"gradients", 7, false, gradients, services_.gradients.gradients[0].name,
         services_.gradients.gradients[1].name},
        {"gradients after Current", 7, true, gradients + 1, "Current", services_.gradients.gradients[0].name},
    };
    C_Image customPattern;
    ASSERT_TRUE(customPattern.Create(8, 8, true, nullptr, 0));
    customPattern.FillColor(RGB(10, 20, 30));
    const C_GradientStops custom = CustomStops();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C_StylePreviewCombo fresh;
        ASSERT_TRUE(fresh.Create(dialog_.get(), RECT{10, 100, 170, 160}, kComboId));
        // This combo reuses kComboId, so the handler is cleared to keep its End and Home
        // selections out of the fixture's count.
        SetMessageHandler(dialog_.get(), WM_COMMAND, {});
        if (c.withCustom)
            fresh.SetImages(&customPattern, nullptr, &custom, &custom);
        C_FillStyle style;
        style.kind = static_cast<FillKind>(static_cast<FillKind>(c.kind));
        // Both indexes get the same value, so the expected selection is 2 whichever of them the
        // kind makes the combo read.
        style.patternIndex = style.gradientIndex = 2;
        fresh.Attach(true, &style, RGB(255, 0, 0), RGB(0, 0, 255));
        EXPECT_FALSE(fresh.IsLocked());
        EXPECT_EQ(fresh.GetCount(), c.count);
        EXPECT_EQ(fresh.GetCurSel(), 2);
        EXPECT_EQ(fresh.GetItemName(0), c.firstName);
        EXPECT_EQ(fresh.GetItemName(1), c.secondName);
        // Cell 1 paints the second stored item, or the first after Current.
        services_.calls.clear();
        ASSERT_NE(fresh.GetItemImage(1), nullptr);
        ASSERT_EQ(services_.calls.size(), 1u);
        EXPECT_EQ(
            c.kind == 1 ? services_.calls[0].style.patternIndex : services_.calls[0].style.gradientIndex,
            c.withCustom ? 0 : 1);
        EXPECT_FALSE(services_.calls[0].colorStops.has_value());
        EXPECT_EQ(services_.calls[0].pattern, nullptr);
        fresh.setFocus();
        // The index written to the style is the list position, with Current included. With a
        // custom entry, End stores the number of stored items, one past the last store index, and
        // Home stores 0 for Current.
        QTest::keyClick(&fresh, Qt::Key_End);
        EXPECT_EQ(fresh.GetCurSel(), c.count - 1);
        EXPECT_EQ(c.kind == 1 ? style.patternIndex : style.gradientIndex, c.count - 1);
        QTest::keyClick(&fresh, Qt::Key_Home);
        EXPECT_EQ(c.kind == 1 ? style.patternIndex : style.gradientIndex, 0);
        if (c.kind == 1) {
            C_Image* mask = nullptr;
            C_Image* selected = fresh.GetPatternImage(&mask);
            ASSERT_NE(selected, nullptr);
            // Compares pointers: a stored pattern is handed out as the library's own image, not as
            // a copy. With the custom entry at 0 the pointer must differ, and the pixel colour
            // confirms which image it is.
            EXPECT_EQ(selected == services_.patterns.GetImage(0), !c.withCustom);
            EXPECT_EQ(selected->GetPixelColor(0, 0) == RGB(10, 20, 30), c.withCustom);
        } else {
            C_GradientStops colors;
            C_GradientStops opacity;
            ASSERT_TRUE(fresh.GetGradients(colors, opacity));
            EXPECT_TRUE(
                SameStops(colors, c.withCustom ? custom : services_.gradients.gradients[0].colorStops));
        }
    }
}

// A pattern style over one flat colour, so the handle's inverted pixels stand out.
class StyleHandles : public StylePreviewCombo {
protected:
    // The base SetUp has to run first because it creates combo_. The flat image is given to the
    // combo before any Attach, so that pattern index 0 already means the custom entry.
    void SetUp() override {
        StylePreviewCombo::SetUp();
        ASSERT_TRUE(flat_.Create(8, 8, true, nullptr, 0));
        flat_.FillColor(kFlat);
        combo_->SetImages(&flat_, nullptr, nullptr, nullptr);
    }
    // Repaints so that the handle rectangle matches the new style before a test reads it, then
    // discards pending notifications so that later counts start from zero.
    void Attach(int kind) {
        style_.kind = static_cast<FillKind>(static_cast<FillKind>(kind));
        style_.patternIndex = 0;  // the flat custom pattern
        combo_->Attach(true, &style_, RGB(255, 0, 0), RGB(0, 0, 255));
        combo_->repaint();
        TakeNotifications();
    }
    QImage Shown() { return combo_->grab().toImage(); }
    QPoint Centre() const {
        const RECT& r = combo_->GetArea();
        return {r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2};
    }
    // Press on the handle, move through the points, release at the last.
    void DragHandle(QPoint from, const std::vector<QPoint>& path) {
        // The moves are built by hand so that they report the left button as held while naming no
        // button as their cause, which is how Qt describes a drag. They are sent directly, so each
        // is handled before the next. The path must have at least one point, because the release
        // uses the last one.
        QTest::mousePress(combo_, Qt::LeftButton, {}, from);
        for (const QPoint& p : path) {
            QMouseEvent move(QEvent::MouseMove, QPointF(p), combo_->mapToGlobal(QPointF(p)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(combo_, &move);
        }
        QTest::mouseRelease(combo_, Qt::LeftButton, {}, path.back());
    }
    static constexpr COLORREF kFlat = RGB(200, 100, 50);
    // The handle flips the top bit of each channel: 200 becomes 72, 100 becomes 228 and 50 becomes
    // 178. That shifts every channel by 128, so a handle pixel can't be mistaken for the flat
    // colour.
    const QColor inverted_{200 ^ 0x80, 100 ^ 0x80, 50 ^ 0x80};
    C_Image flat_;
    C_FillStyle style_;
};

// Screen y grows downwards, so 90 degrees points down and -90 points up. The line is r long, a
// quarter of the shorter side. It is sampled halfway along, and the mirrored point must be flat,
// which shows that the line runs to one side of the centre.
TEST_F(StyleHandles, AngleHandleIsALineFromTheCentreDrawnInverted) {
    struct Case {
        int angle;
        QPoint direction;
    };
    for (const Case& c : {Case{0, {1, 0}}, Case{90, {0, 1}}, Case{180, {-1, 0}}, Case{-90, {0, -1}}}) {
        SCOPED_TRACE(c.angle);
        style_.patternAngle = c.angle;
        Attach(1);
        const QImage shown = Shown();
        const RECT& area = combo_->GetArea();
        const int r = std::min(area.right - area.left, area.bottom - area.top) / 4;
        const QPoint onLine = Centre() + c.direction * (r / 2);
        const QPoint offLine = Centre() - c.direction * (r / 2);
        EXPECT_EQ(shown.pixelColor(onLine), inverted_);
        EXPECT_EQ(shown.pixelColor(offLine), QColor(200, 100, 50));
        const RECT& handle = combo_->GetHandleRect();
        // The rectangle reaches r pixels to each side of the centre pixel, whatever the angle:
        // with r = 10 it is 21 wide.
        EXPECT_EQ(handle.right - handle.left, 2 * r + 1);
    }
}

TEST_F(StyleHandles, DraggingTheAngleHandleSetsTheAngleAndNotifiesEveryStep) {
    style_.patternAngle = 0;
    Attach(1);
    const QPoint c = Centre();
    struct Case {
        QPoint offset;
        int angle;
    };
    // The angle is measured from the centre and loses its fraction: (-10, 1) lies at about 174.3
    // degrees and gives 174. Points above the centre give negative angles, so straight up is -90
    // and not 270.
    const Case cases[] = {{{10, 0}, 0}, {{0, 10}, 90}, {{-10, 1}, 174}, {{0, -10}, -90}, {{10, 10}, 45}};
    std::vector<QPoint> path;
    for (const Case& step : cases)
        path.push_back(c + step.offset);
    DragHandle(c, path);
    EXPECT_EQ(style_.patternAngle, cases[4].angle);
    EXPECT_EQ(TakeNotifications(), 1 + 5);  // the press is a step too
    EXPECT_FALSE(combo_->IsDragging());
    EXPECT_FALSE(combo_->GetDropDown()->isVisible());
    // Repeats each point as a drag of its own, since the long drag checks just the final angle.
    // Pressing at the centre works every time because the handle rectangle surrounds it at any
    // angle.
    for (const Case& step : cases) {
        SCOPED_TRACE(step.angle);
        DragHandle(c, {c + step.offset});
        EXPECT_EQ(style_.patternAngle, step.angle);
    }
    // Linear gradients drag their own angle field.
    style_.angle = 0;
    // Kind 3 writes angle where kind 1 writes patternAngle, so the field is reset here and has to
    // be the one that changes.
    Attach(3);
    DragHandle(Centre(), {Centre() + QPoint(0, 10)});
    EXPECT_EQ(style_.angle, 90);
}

TEST_F(StyleHandles, DraggingTheCentreHandleSetsClampedPercentages) {
    Attach(7);
    const RECT area = combo_->GetArea();
    const int w = area.right - area.left;
    const int h = area.bottom - area.top;
    struct Case {
        const char* name;
        QPoint to;
        int x;
        int y;
    };
    // The percentage is the offset from the area's corner times 100 over its size, in whole
    // numbers and held to 0..100. For a width of 130, a quarter is 32 pixels and 32 * 100 / 130
    // gives 24, not 25, so the expected values repeat the same division.
    const Case cases[] = {
        {"bottom-right corner", {area.right, area.bottom}, 100, 100},
        {"beyond the bottom-right", {area.right + 40, area.bottom + 40}, 100, 100},
        {"beyond the top-left", {area.left - 40, area.top - 40}, 0, 0},
        {"a quarter in", {area.left + w / 4, area.top + h / 4}, (w / 4) * 100 / w, (h / 4) * 100 / h},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the centre back to the middle and repaints before the handle is looked up, as the
        // previous case moved it. The rectangle is copied, so the starting point stays fixed
        // during the drag. The press and the one move make the two notifications.
        style_.centreXPercent = style_.centreYPercent = 50;
        combo_->repaint();
        TakeNotifications();
        const RECT handle = combo_->GetHandleRect();
        const QPoint from((handle.left + handle.right) / 2, (handle.top + handle.bottom) / 2);
        DragHandle(from, {c.to});
        EXPECT_EQ(style_.centreXPercent, c.x);
        EXPECT_EQ(style_.centreYPercent, c.y);
        EXPECT_EQ(TakeNotifications(), 2);
    }
    // A press beside the handle opens the drop-down instead.
    combo_->repaint();
    const int before = style_.centreXPercent;
    // The last case left the handle a quarter in from the top left, so the top right corner is
    // clear of it. Such a click opens the list without changing the style or notifying the dialog.
    QTest::mouseClick(combo_, Qt::LeftButton, {}, QPoint(area.right - 2, area.top + 1));
    EXPECT_TRUE(combo_->GetDropDown()->isVisible());
    EXPECT_EQ(style_.centreXPercent, before);
    EXPECT_EQ(TakeNotifications(), 0);
}

}  // namespace
