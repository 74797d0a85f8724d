/*
 * Drives the resize, new-image and new-layer dialogs with simulated keys and clicks, then checks
 * the texts on show, the result handed back and what the choices record holds afterwards. A test
 * puts options into the record, builds the dialog, calls Setup where there is one, and gives Run a
 * function that works the controls and ends by closing the dialog. Results are read once Run has
 * returned. OK writes to the record and Cancel leaves it alone, so many checks read the record
 * back.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "colour/ui/NewImageDlg.h"
#include "colour/ui/NewLayerDlg.h"
#include "colour/ui/ResizeImageDlg.h"
#include "colour/ui/SizeChoices.h"
#include "colour/ui/tests/DialogDriving.h"
#include "colour/ui/tests/SizeChoicesFixture.h"

namespace {

class SizeDialogsTest : public SizeChoicesFixture {
protected:
    static void Type(QWidget* edit, const char* text) { dialogtest::Type(edit, text); }
    // Moves the selection by key presses, so the dialog reacts as it does to a user. The count
    // starts from the entry selected at that moment, not from the top of the list, and 0 leaves
    // the selection alone.
    static void KeyDown(CDialog& dialog, int id, int times = 1) {
        auto* combo = dialog.GetDlgItem<QComboBox>(id);
        for (int i = 0; i < times; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
    }
    static QString Text(const CDialog& dialog, int id) {
        return QString::fromStdString(dialog.GetDlgItemText(id));
    }
};

using R = C_ResizeImageDlg;

// The layer count is reduced to a flag, so 2 and 5 layers look alike to the dialog. The inch
// figures in the tests rest on the fixed density: 1000 pixels are 1000 / 72 = 13.889 inches.
ImageSizeInfo Info(int width, int height, int layers = 1) {
    ImageSizeInfo info;
    info.width = width;
    info.height = height;
    info.resolution = 72.0;
    info.resolutionUnit = kPerInch;
    info.severalLayers = layers > 1 ? 1 : 0;
    return info;
}

}  // namespace

// The record holds 50 and 80 percent with the aspect lock on. The dialog opens with the width's
// percentage on both sides, so a height of 800 shows as 400 and not as 640.
TEST_F(SizeDialogsTest, ResizeOpensOnTheRememberedPercentagesAndCancelKeepsThem) {
    ResizeOptions o;
    o.preserveAspect = 1;
    o.percentWidth = 50;
    o.percentHeight = 80;
    choices.SetResizeOptions(true, o);
    R dlg(choices);
    dlg.Setup(R::kModeResize, Info(1000, 800));
    const int answer = Run(dlg, [](CDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Resize Image");
        EXPECT_EQ(Text(d, IDC_PERCENT_WIDTH), "50");
        EXPECT_EQ(Text(d, IDC_PERCENT_HEIGHT), "50");
        EXPECT_EQ(Text(d, IDC_RESIZE_WIDTH), "500");
        EXPECT_EQ(Text(d, IDC_RESIZE_HEIGHT), "400");
        // Padding blanks of the number are kept.
        EXPECT_EQ(Text(d, IDC_OF_WIDTH), "% of   1000.000");
        EXPECT_EQ(Text(d, IDC_OF_HEIGHT), "% of    800.000");
        EXPECT_EQ(Text(d, IDC_RESIZE_RESOLUTION), "72.000 Pixels / Inch");
        // One layer: the all-layers choice is there but disabled.
        EXPECT_TRUE(d.GetDlgItem(IDC_RESIZE_ALL_LAYERS)->isVisible());
        EXPECT_FALSE(d.GetDlgItem(IDC_RESIZE_ALL_LAYERS)->isEnabled());
        EXPECT_FALSE(d.GetDlgItem(IDC_VISIBLE_AREAS)->isVisible());
        Type(d.GetDlgItem(IDC_PERCENT_WIDTH), "20");
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(answer, IDCANCEL);
    ResizeOptions kept;
    choices.GetResizeOptions(true, kept);
    EXPECT_EQ(kept.percentWidth, 50);
    // The stored 80 survives although the dialog showed 50 for the height: the lock's adjustment
    // stays inside the dialog until OK.
    EXPECT_EQ(kept.percentHeight, 80);
}

// A size and its percentage are kept in step whichever of the two is typed, and with the lock on
// the other side follows too. For 1000 x 800, 25 percent gives 250 x 200, and a typed height of
// 400 is 50 percent, which makes the width 500.
TEST_F(SizeDialogsTest, ResizePercentagesFollowTheAspectLock) {
    R dlg(choices);
    dlg.Setup(R::kModeResize, Info(1000, 800, 2));
    const int answer = Run(dlg, [](CDialog& d) {
        EXPECT_TRUE(d.GetDlgItem(IDC_RESIZE_ALL_LAYERS)->isEnabled());
        // Locked: a percentage moves both sides.
        Type(d.GetDlgItem(IDC_PERCENT_WIDTH), "25");
        EXPECT_EQ(Text(d, IDC_RESIZE_WIDTH), "250");
        EXPECT_EQ(Text(d, IDC_RESIZE_HEIGHT), "200");
        EXPECT_EQ(Text(d, IDC_PERCENT_HEIGHT), "25");
        // Locked: a typed height sets both percentages and the width.
        Type(d.GetDlgItem(IDC_RESIZE_HEIGHT), "400");
        EXPECT_EQ(Text(d, IDC_PERCENT_HEIGHT), "50");
        EXPECT_EQ(Text(d, IDC_PERCENT_WIDTH), "50");
        EXPECT_EQ(Text(d, IDC_RESIZE_WIDTH), "500");
        // Unlocked: the other side stays.
        Click(d, IDC_RESIZE_PRESERVE_ASPECT);
        Type(d.GetDlgItem(IDC_RESIZE_HEIGHT), "100");
        EXPECT_EQ(Text(d, IDC_PERCENT_HEIGHT), "12.5");
        EXPECT_EQ(Text(d, IDC_RESIZE_WIDTH), "500");
        EXPECT_EQ(Text(d, IDC_PERCENT_WIDTH), "50");
        KeyDown(d, IDC_RESIZE_METHOD, 3);
        Click(d, IDOK);
    });
    ASSERT_EQ(answer, IDOK);
    ResizeResult result;
    dlg.GetResult(result);
    EXPECT_EQ(result.width, 500);
    EXPECT_EQ(result.height, 100);
    EXPECT_DOUBLE_EQ(result.percentWidth, 50);
    EXPECT_DOUBLE_EQ(result.percentHeight, 12.5);
    EXPECT_EQ(result.resampleMethod, 3);
    EXPECT_EQ(result.allLayers, 1);
    EXPECT_EQ(result.resolution, 72.0);
    ResizeOptions stored;
    choices.GetResizeOptions(true, stored);
    EXPECT_EQ(stored.preserveAspect, 0);
    EXPECT_DOUBLE_EQ(stored.percentHeight, 12.5);
    EXPECT_EQ(stored.resample, 3);
    // The Redimension record is another.
    choices.GetResizeOptions(false, stored);
    // Still the default 100: the first argument selects one of two records, and an OK in Resize
    // must not touch the one Redimension uses.
    EXPECT_EQ(stored.percentHeight, 100);
}

// Typed pixel sizes go to the nearest whole number and stop at 32000. The lock is released so that
// a typed width leaves the height at 800.
TEST_F(SizeDialogsTest, ResizeRoundsAndClampsThePixelSize) {
    struct Case {
        const char* typed;
        int unitDowns;  // 0 pixels, 1 inches
        int width;
    };
    const Case cases[] = {
        {"640.4", 0, 640},
        {"640.6", 0, 641},
        {"40000", 0, 32000},
        // Below one inch the edit's range lifts it to one inch: 72 pixels.
        {"0.5", 1, 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each OK stores its percentages and unit, so the record is set afresh here. Otherwise a
        // case would open on what the one before it left, and the unit steps could start from
        // another entry.
        ResizeOptions unlocked;
        unlocked.preserveAspect = 0;
        choices.SetResizeOptions(true, unlocked);
        R dlg(choices);
        dlg.Setup(R::kModeResize, Info(1000, 800));
        Run(dlg, [&c](CDialog& d) {
            KeyDown(d, IDC_RESIZE_UNIT, c.unitDowns);
            Type(d.GetDlgItem(IDC_RESIZE_WIDTH), c.typed);
            Click(d, IDOK);
        });
        ResizeResult result;
        dlg.GetResult(result);
        EXPECT_EQ(result.width, c.width);
        EXPECT_EQ(result.height, 800);
    }
}

// Sizes show three decimals, so a unit change loses a little, yet the pixel size must survive.
// 13.889 inches are 1000.008 pixels and round to 1000; a width refitted to 35.276 centimetres
// would be 999.94 pixels, which needs rounding, not cutting, to give 1000.
TEST_F(SizeDialogsTest, ResizeUnitChangeConvertsTheSizes) {
    R dlg(choices);
    dlg.Setup(R::kModeResize, Info(1000, 500));
    Run(dlg, [](CDialog& d) {
        KeyDown(d, IDC_RESIZE_UNIT);  // inches at 72 per inch
        EXPECT_EQ(Text(d, IDC_RESIZE_WIDTH), "13.889");
        EXPECT_EQ(Text(d, IDC_RESIZE_HEIGHT), "6.944");
        EXPECT_EQ(Text(d, IDC_OF_WIDTH), "% of     13.889");
        // The rounded inches give back about the same percentages.
        EXPECT_NEAR(QLocale::c().toDouble(Text(d, IDC_PERCENT_WIDTH)), 100.0, 0.01);
        KeyDown(d, IDC_RESIZE_UNIT);  // centimetres
        // The aspect lock refits the width to the rounded height: within a rounding step.
        EXPECT_NEAR(QLocale::c().toDouble(Text(d, IDC_RESIZE_WIDTH)), 35.278, 0.005);
        Click(d, IDOK);
    });
    ResizeResult result;
    dlg.GetResult(result);
    EXPECT_EQ(result.width, 1000);
    EXPECT_EQ(result.height, 500);
    ResizeOptions stored;
    choices.GetResizeOptions(true, stored);
    EXPECT_EQ(stored.unit, kUnitCentimetres);
}

// The visible-areas button closes the dialog with the same answer as OK, so a caller has to ask
// UseVisibleAreas to tell them apart. The typed 600 is dropped and the stored percentage stays.
TEST_F(SizeDialogsTest, RedimensionVisibleAreasEndsWithOkAndStoresNothing) {
    ResizeOptions before;
    choices.GetResizeOptions(false, before);
    R dlg(choices);
    dlg.Setup(R::kModeRedimension, Info(300, 200, 2));
    const int answer = Run(dlg, [](CDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Redimension Image");
        EXPECT_FALSE(d.GetDlgItem(IDC_RESIZE_ALL_LAYERS)->isVisible());
        EXPECT_TRUE(d.GetDlgItem(IDC_VISIBLE_AREAS)->isVisible());
        Type(d.GetDlgItem(IDC_RESIZE_WIDTH), "600");
        Click(d, IDC_VISIBLE_AREAS);
    });
    EXPECT_EQ(answer, IDOK);
    EXPECT_NE(dlg.UseVisibleAreas(), 0);
    ResizeOptions after;
    choices.GetResizeOptions(false, after);
    EXPECT_EQ(after.percentWidth, before.percentWidth);

    // Without the button the size goes out and the record is stored.
    R again(choices);
    again.Setup(R::kModeRedimension, Info(300, 200, 2));
    EXPECT_EQ(Run(again,
                  [](CDialog& d) {
                      Type(d.GetDlgItem(IDC_RESIZE_WIDTH), "600");
                      Click(d, IDOK);
                  }),
              IDOK);
    EXPECT_EQ(again.UseVisibleAreas(), 0);
    ResizeResult result;
    again.GetResult(result);
    EXPECT_EQ(result.width, 600);
    EXPECT_EQ(result.height, 200);  // no aspect lock for Redimension by default
    choices.GetResizeOptions(false, after);
    EXPECT_DOUBLE_EQ(after.percentWidth, 200);
}

// The limit applies to pixels, not to the typed number: 100 inches at 600 per inch are 60000
// pixels and are refused, while 10 inches are 6000 and pass. A refusal shows a box, keeps the
// dialog open and puts the focus on the field at fault.
TEST_F(SizeDialogsTest, NewImageRefusesMoreThan32000Pixels) {
    NewImageSpec defaults;
    defaults.measureUnit = kUnitInches;
    defaults.density = 600;
    defaults.width = 100;  // 60000 pixels
    defaults.height = 10;
    choices.SetNewImageDefaults(defaults);
    C_NewImageDlg dlg(choices);
    bool stillOpen = false;
    QWidget* focused = nullptr;
    const int answer = Run(dlg, [&](CDialog& d) {
        Click(d, IDOK);
        // Taken right after the refused OK, because the steps below move the focus and close the
        // dialog.
        stillOpen = d.isVisible();
        focused = d.focusWidget();
        // A tall image is refused on its height.
        Type(d.GetDlgItem(IDC_NEW_IMAGE_WIDTH), "10");
        // 60 inches are 36000 pixels. The width was made valid first, so the height alone causes
        // this refusal.
        Type(d.GetDlgItem(IDC_NEW_IMAGE_HEIGHT), "60");
        Click(d, IDOK);
        EXPECT_EQ(d.focusWidget(), d.GetDlgItem(IDC_NEW_IMAGE_HEIGHT));
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(focused, dlg.GetDlgItem(IDC_NEW_IMAGE_WIDTH));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Maximum pixel dimension is 32000.\n\nPlease change this setting.");
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    NewImageSpec kept;
    choices.GetNewImageDefaults(kept);
    EXPECT_EQ(kept.width, 100);
}

// A COLORREF holds red in its lowest byte, so 0x00FFFF is yellow and 0xFF0000 is blue. The
// transparent flag wins over the colour: white with the flag set opens on entry 0. The counts 0
// and 7 both open on entry 0 of the colours.
TEST_F(SizeDialogsTest, NewImageOpensOnTheDefaultsAndConvertsUnits) {
    struct Case {
        COLORREF background;
        int transparent;
        int colors;
        int backgroundItem;
        int colorItem;
    };
    const Case cases[] = {
        {0x808080, 0, 0, 0, 0},  // not in the table: Transparent
        {0x000000, 0, 256, 2, 1}, {0x00FFFF, 0, 16, 8, 2}, {0xFFFFFF, 1, 2, 0, 3}, {0xFF0000, 0, 7, 5, 0},
    };
    for (const Case& c : cases) {
        NewImageSpec defaults;
        defaults.background = c.background;
        defaults.transparent = c.transparent;
        defaults.colorCount = c.colors;
        choices.SetNewImageDefaults(defaults);
        C_NewImageDlg dlg(choices);
        Run(dlg, [&c](CDialog& d) {
            EXPECT_EQ(d.GetDlgItem<QComboBox>(IDC_NEW_IMAGE_BACKGROUND)->currentIndex(), c.backgroundItem);
            EXPECT_EQ(d.GetDlgItem<QComboBox>(IDC_NEW_IMAGE_COLORS)->currentIndex(), c.colorItem);
            Click(d, IDCANCEL);
        });
    }

    // The loop leaves its last case in the record, so a default spec replaces it before the unit
    // steps.
    choices.SetNewImageDefaults(NewImageSpec{});
    C_NewImageDlg dlg(choices);
    Run(dlg, [](CDialog& d) {
        EXPECT_EQ(Text(d, IDC_NEW_IMAGE_WIDTH), "1000");
        EXPECT_EQ(Text(d, IDC_NEW_IMAGE_RESOLUTION), "72");
        KeyDown(d, IDC_NEW_IMAGE_UNIT);  // inches
        EXPECT_EQ(Text(d, IDC_NEW_IMAGE_WIDTH), "13.889");
        EXPECT_EQ(Text(d, IDC_NEW_IMAGE_HEIGHT), "13.889");
        KeyDown(d, IDC_NEW_IMAGE_RESOLUTION_UNIT);  // per centimetre
        EXPECT_EQ(Text(d, IDC_NEW_IMAGE_RESOLUTION), "28.346");
        KeyDown(d, IDC_NEW_IMAGE_BACKGROUND, 1);  // white to black
        KeyDown(d, IDC_NEW_IMAGE_COLORS, 1);      // 256 colours
        Click(d, IDOK);
    });
    NewImageSpec stored;
    choices.GetNewImageDefaults(stored);
    EXPECT_EQ(stored.measureUnit, kUnitInches);
    EXPECT_EQ(stored.densityUnit, kPerCentimetre);
    // The record takes the rounded numbers on show: 72 / 2.54 is 28.34646, and the tight tolerance
    // accepts 28.346 but not that.
    EXPECT_NEAR(stored.density, 28.346, 1e-9);
    EXPECT_NEAR(stored.width, 13.889, 1e-9);
    EXPECT_EQ(stored.background, 0x000000u);
    EXPECT_EQ(stored.transparent, 0);
    EXPECT_EQ(stored.colorCount, 256);
    int width = 0, height = 0;
    // 13.889 inches x 2.54 x 28.346 is 999.99, so the conversion has to round to the nearest
    // pixel; cutting would give 999.
    SizeSpecToPixels(stored, width, height);
    EXPECT_EQ(width, 1000);
}

// Entry 0 is transparent, entries 1 and 2 stand for the background and foreground given to
// SetColors, and fixed colours follow. Each case uses a new dialog that opens on entry 0, so the
// number of steps is also the entry's index.
TEST_F(SizeDialogsTest, NewLayerGivesTheChosenColour) {
    struct Case {
        int downs;
        const char* title;
        int transparent;
        COLORREF color;
    };
    const Case cases[] = {
        {0, nullptr, 1, 0xFFFFFF},  {1, "Sky", 0, 0x112233},  // current background
        {2, nullptr, 0, 0x445566},                            // current foreground
        {5, nullptr, 0, 0x0000FF},                            // red
        {10, nullptr, 0, 0x00FFFF},                           // yellow
    };
    for (const Case& c : cases) {
        C_NewLayerDlg dlg;
        dlg.SetColors(0x112233, 0x445566);
        const int answer = Run(dlg, [&c](CDialog& d) {
            EXPECT_EQ(Text(d, IDC_NEW_LAYER_TITLE), "New Layer");
            EXPECT_EQ(d.GetDlgItem<QComboBox>(IDC_NEW_LAYER_BACKGROUND)->currentIndex(), 0);
            if (c.title)
                Type(d.GetDlgItem(IDC_NEW_LAYER_TITLE), c.title);
            KeyDown(d, IDC_NEW_LAYER_BACKGROUND, c.downs);
            Click(d, IDOK);
        });
        ASSERT_EQ(answer, IDOK);
        std::string title;
        // Starts at a value that is neither 0 nor 1, so an output left unwritten fails the check.
        int transparent = -1;
        COLORREF color = 0;
        dlg.GetResult(title, transparent, color);
        EXPECT_EQ(title, c.title ? c.title : "New Layer");
        EXPECT_EQ(transparent, c.transparent);
        if (!c.transparent) {
            EXPECT_EQ(color, c.color);
        }
    }
}
