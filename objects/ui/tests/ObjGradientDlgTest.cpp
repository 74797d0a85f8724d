// The object gradient dialogs through real clicks and keys: the kind buttons
// on a selected stop, the two bars clearing each other's selection, the
// opacity of a transparency stop, OK writing both stop sets, Cancel leaving
// them exactly as handed in, the pages' titles and the colour-only variant.
#include "objects/ui/ObjGradientDlg.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "colour/ui/tests/DialogDriving.h"
#include "common/Numbers.h"
#include "common/help/HelpFile.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/DialogPlacement.h"
#include "image/BlendTables.h"
#include "image/tests/ImageTestUtil.h"
#include "paint/GradientModel.h"
#include "paint/ui/GradientBarCtrl.h"
#include "paint/ui/tests/GradientBarSpots.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "resources/ids/GradientEditorIds.h"

namespace obj_gradient_dlg_test {

namespace {

// COLORREF holds red in its lowest byte, so this is pure red and the next one pure green. Red is
// also the custom colour of the fixture's first stop, so the kind, not the colour, tells a
// foreground stop from that one.
constexpr COLORREF kFore = 0x0000FF;
constexpr COLORREF kBack = 0x00FF00;

// Lets a test write stops as colour, kind, position in percent and midpoint, and has
// C_GradientStopArray convert them to the stored form. The kinds used here are 0 foreground, 1
// background and 2 a colour of the stop's own.
C_GradientStops Stops(std::vector<C_GradientStopDef> defs) {
    C_GradientStops stops;
    C_GradientStopArray array;
    array.Assign(defs.data(), static_cast<int>(defs.size()), stops);
    return stops;
}

bool SameStops(const C_GradientStops& a, const C_GradientStops& b) {
    if (a.count != b.count)
        return false;
    // Compares the entries in use and ignores whatever lies past count. Positions and midpoints
    // take one byte per entry, hence the plain n.
    const auto n = static_cast<size_t>(a.count);
    return std::memcmp(a.colors, b.colors, n * sizeof a.colors[0]) == 0 &&
           std::memcmp(a.kinds, b.kinds, n * sizeof a.kinds[0]) == 0 &&
           std::memcmp(a.positions, b.positions, n) == 0 && std::memcmp(a.midpoints, b.midpoints, n) == 0;
}

C_GradientBarCtrl* Bar(const CDialog& d, int id) {
    return d.GetDlgItem<C_GradientBarCtrl>(id);
}

// A press on the marker of stop index.
void ClickStop(C_GradientBarCtrl* bar, int index) {
    // Asks the bar's own hit test pixel by pixel, from the bottom row up, so the tests need no
    // knowledge of marker geometry. The first matching pixel gets the single click.
    for (int y = bar->height() - 1; y >= 0; --y)
        for (int x = 0; x < bar->width(); ++x) {
            int hit = -1;
            if (bar->HitTest(QPoint(x, y), &hit) == C_GradientBarCtrl::Hit::Stop && hit == index) {
                QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(x, y));
                // Delivers what the click posted, so the caller sees the bar and the dialog's
                // other controls up to date.
                QCoreApplication::sendPostedEvents();
                return;
            }
        }
    // Records a failure without stopping the test; the caller's later checks still run.
    ADD_FAILURE() << "no marker of stop " << index;
}

// A click that adds a stop to the bar and selects it.
void AddStop(C_GradientBarCtrl* bar) {
    // The spot must be free: a press on an existing marker would select that stop instead of
    // adding one.
    QTest::mouseClick(bar, Qt::LeftButton, {}, gradienttest::FreeSpotUnderStrip(*bar));
    QCoreApplication::sendPostedEvents();
}

// GoogleTest makes a new fixture for every test, so changes that OK writes into the stop sets do
// not reach the next one.
class ObjGradientDlg : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        InitImageCore();
        // A function-local static is initialised once, so the tables are built for the first test
        // and reused; the comma expression just gives the static a value.
        static const bool tables = (BuildLookupTables(), true);  // as the program does at start
        (void)tables;
        // Turns on the saving of dialog positions, which the Cancel test reads back.
        InstallDialogPlacement();
    }

    TestEnv env;
    // Red own colour to the background colour; opaque to half transparent.
    C_GradientStops colors = Stops({{0x0000FF, 2, 0, 50}, {0, 1, 100, 50}});
    // Opacity is held as a grey with three equal bytes: 0xFFFFFF is opaque and 0x808080 about
    // half.
    C_GradientStops transparency = Stops({{0xFFFFFF, 2, 0, 50}, {0x808080, 2, 100, 50}});
};

TEST_F(ObjGradientDlg, BackgroundOnTheSelectedStopMakesItABackgroundStop) {
    C_InteriorGradientDlg dlg;
    // The dialog gets the addresses of the fixture's sets, so the checks after Run look at the
    // very objects OK writes to.
    dlg.SetGradients(&colors, &transparency, kFore, kBack);
    // The function passed to Run drives the dialog while it is open; Run returns once a button has
    // closed it.
    dialogtest::Run(dlg, [&](CDialog& d) {
        C_GradientBarCtrl* bar = Bar(d, IDC_GRADIENT_COLOR_BAR);
        // Stop 0 is selected on load: its own colour shows in the swatch and "Custom:" is pushed.
        ASSERT_EQ(bar->GetSelectedStop(), 0);
        EXPECT_EQ(dlg.GetCurrentKind(), 2);
        EXPECT_EQ(dlg.GetCustomColor(), 0x0000FFu);
        auto* background = d.GetDlgItem<QAbstractButton>(IDC_GRADIENT_BACKGROUND);
        // Taken before the click, to compare with the button's pushed look afterwards.
        const QImage raised = background->grab().toImage();
        dialogtest::Click(d, IDC_GRADIENT_BACKGROUND);
        EXPECT_EQ(bar->GetStops().stops[0].kind, 1);
        // Changing the kind also replaces the stop's red with the background colour.
        EXPECT_EQ(bar->GetStops().stops[0].color, kBack);
        EXPECT_EQ(dlg.GetCurrentKind(), 1);
        // Drawn pushed: its triangle moved by a pixel.
        EXPECT_NE(background->grab().toImage(), raised);
        // A stop added now takes the background colour too.
        AddStop(bar);
        // AddStop leaves the new stop selected, so the selected index finds it wherever it landed
        // among the others.
        EXPECT_EQ(bar->GetStops().stops[bar->GetSelectedStop()].kind, 1);
        dialogtest::Click(d, IDOK);
    });
    // The two stops of the fixture plus the added one.
    ASSERT_EQ(colors.count, 3);
    EXPECT_EQ(colors.kinds[0], 1);
    EXPECT_EQ(colors.kinds[1], 1);
}

TEST_F(ObjGradientDlg, EachBarsSelectionClearsTheOthers) {
    C_InteriorGradientDlg dlg;
    dlg.SetGradients(&colors, &transparency, kFore, kBack);
    dialogtest::Run(dlg, [&](CDialog& d) {
        C_GradientBarCtrl* colorBar = Bar(d, IDC_GRADIENT_COLOR_BAR);
        C_GradientBarCtrl* transparencyBar = Bar(d, IDC_GRADIENT_OPACITY_BAR);
        auto* opacity = d.GetDlgItem<QLineEdit>(IDC_GRADIENT_OPACITY);
        auto* colorLocation = d.GetDlgItem<QLineEdit>(IDC_GRADIENT_COLOR_LOCATION);
        auto* transparencyLocation = d.GetDlgItem<QLineEdit>(IDC_GRADIENT_OPACITY_LOCATION);
        // On opening no transparency stop is selected.
        EXPECT_EQ(transparencyBar->GetSelectedStop(), -1);
        // With no stop selected there is nothing for the opacity and location fields to edit, so
        // they are disabled; the colour side starts with stop 0 and is enabled.
        EXPECT_FALSE(opacity->isEnabled());
        EXPECT_FALSE(transparencyLocation->isEnabled());
        EXPECT_TRUE(colorLocation->isEnabled());

        ClickStop(transparencyBar, 1);
        EXPECT_EQ(colorBar->GetSelectedStop(), -1);
        EXPECT_FALSE(colorLocation->isEnabled());
        ASSERT_TRUE(opacity->isEnabled());
        // The stop's grey byte 0x80 is 128 of 255, about half. The expectation uses the same
        // conversion as the program, so the test does not fix the rounding.
        EXPECT_EQ(opacity->text(), QString::number(ByteToPercent(0x80)));
        EXPECT_EQ(transparencyLocation->text(), QStringLiteral("100"));

        ClickStop(colorBar, 1);
        EXPECT_EQ(transparencyBar->GetSelectedStop(), -1);
        EXPECT_FALSE(opacity->isEnabled());
        EXPECT_FALSE(transparencyLocation->isEnabled());
        // Both sets have their second stop at 100, so the same number is expected on this side.
        EXPECT_EQ(colorLocation->text(), QStringLiteral("100"));

        // The dialog's background clears both.
        QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(d.width() - 2, d.height() - 2));
        EXPECT_EQ(colorBar->GetSelectedStop(), -1);
        EXPECT_FALSE(colorLocation->isEnabled());
        // Run waits for the dialog to close, so each script has to end with a button that does so.
        dialogtest::Click(d, IDCANCEL);
    });
}

TEST_F(ObjGradientDlg, OkWritesTheTypedOpacityAndLocationIntoTheStopSets) {
    C_InteriorGradientDlg dlg;
    dlg.SetGradients(&colors, &transparency, kFore, kBack);
    dialogtest::Run(dlg, [&](CDialog& d) {
        // Selecting a stop comes first, since the opacity and location fields are disabled without
        // one.
        ClickStop(Bar(d, IDC_GRADIENT_OPACITY_BAR), 1);
        dialogtest::Type(d, IDC_GRADIENT_OPACITY, "40");
        // Tab takes the focus out of the field, as a user would, before the next one is typed
        // into.
        QTest::keyClick(d.GetDlgItem(IDC_GRADIENT_OPACITY), Qt::Key_Tab);
        dialogtest::Type(d, IDC_GRADIENT_OPACITY_LOCATION, "70");
        QTest::keyClick(d.GetDlgItem(IDC_GRADIENT_OPACITY_LOCATION), Qt::Key_Tab);
        dialogtest::Click(d, IDOK);
    });
    ASSERT_EQ(transparency.count, 2);
    // Multiplying by 0x010101 copies one byte into all three channels, for example 0x66 into
    // 0x666666.
    EXPECT_EQ(transparency.colors[1], static_cast<COLORREF>(PercentToByte(40)) * 0x010101u);
    C_GradientStopArray shown;
    // Converts the stored positions back to the percent scale the location was typed in.
    shown.FromStops(transparency);
    EXPECT_EQ(shown.stops[1].position, 70);
    // The colour stops untouched but for the background colour the background-kind stop shows.
    ASSERT_EQ(colors.count, 2);
    EXPECT_EQ(colors.colors[0], 0x0000FFu);
    EXPECT_EQ((std::vector<int>{colors.kinds[0], colors.kinds[1]}), (std::vector<int>{2, 1}));
}

TEST_F(ObjGradientDlg, CancelLeavesBothStopSetsAsHandedIn) {
    // Full copies, taken before the dialog gets the pointers; the originals are compared with them
    // at the end.
    const C_GradientStops colorsBefore = colors;
    const C_GradientStops transparencyBefore = transparency;
    C_InteriorGradientDlg dlg;
    dlg.SetGradients(&colors, &transparency, kFore, kBack);
    const int result = dialogtest::Run(dlg, [&](CDialog& d) {
        // Changes both sets inside the dialog, with an added stop in each, a new kind and a typed
        // opacity, so Cancel has something to discard.
        AddStop(Bar(d, IDC_GRADIENT_COLOR_BAR));
        dialogtest::Click(d, IDC_GRADIENT_FOREGROUND);
        AddStop(Bar(d, IDC_GRADIENT_OPACITY_BAR));
        dialogtest::Type(d, IDC_GRADIENT_OPACITY, "10");
        // Escape in the edit may close the dialog or merely leave the field; the visibility test
        // below presses Cancel in the second case.
        QTest::keyClick(d.GetDlgItem(IDC_GRADIENT_OPACITY), Qt::Key_Escape);
        if (d.isVisible())
            dialogtest::Click(d, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    int x = 0, y = 0;
    // A position is found under the dialog's id, so cancelling saves the placement even though it
    // discards the stops.
    EXPECT_TRUE(ReadDialogPos(&dlg, IDD_INTERIOR_GRADIENT, x, y));
    EXPECT_TRUE(SameStops(colors, colorsBefore));
    EXPECT_TRUE(SameStops(transparency, transparencyBefore));
}

TEST_F(ObjGradientDlg, TheTitleComesFromTheStringTheCallerNames) {
    struct Case {
        int titleId;
        const char* title;
    };
    // Id 0 stands for no title set by the caller and gives the interior gradient's own title.
    for (const Case& c : {Case{0, "Interior Color Gradient"},
                          Case{IDS_BUTTONIZE_GRADIENT_TITLE, "Object Buttonize Color Gradient"},
                          Case{IDS_OUTLINE_GRADIENT_TITLE, "Outline Color Gradient"}}) {
        C_InteriorGradientDlg dlg;
        dlg.SetGradients(&colors, &transparency, kFore, kBack);
        dlg.SetTitleId(c.titleId);
        dialogtest::Run(dlg, [&](CDialog& d) {
            EXPECT_EQ(d.windowTitle().toStdString(), c.title);
            dialogtest::Click(d, IDCANCEL);
        });
    }
}

TEST_F(ObjGradientDlg, TheColourOnlyVariantEditsOneStopSet) {
    const C_GradientStops before = colors;
    for (const int button : {IDOK, IDCANCEL}) {
        // The OK round leaves three stops in the set, so it is restored before each round to start
        // from two.
        colors = before;
        C_GradientSettingsDlg dlg;
        dlg.SetGradient(&colors, kFore, kBack);
        dialogtest::Run(dlg, [&](CDialog& d) {
            // The lookup returns null because this variant has no transparency bar.
            EXPECT_EQ(d.GetDlgItem(IDC_GRADIENT_OPACITY_BAR), nullptr);
            AddStop(Bar(d, IDC_GRADIENT_COLOR_BAR));
            dialogtest::Click(d, button);
        });
        // OK keeps the added stop, 2 + 1 = 3, and Cancel leaves 2. The new stop lies between
        // positions 0 and 100, which makes it index 1 in the check below.
        EXPECT_EQ(colors.count, button == IDOK ? 3 : 2);
        if (button == IDOK)
            EXPECT_EQ(colors.kinds[1], 0);  // new stops take the foreground colour
    }
}

TEST_F(ObjGradientDlg, HelpShowsEachDialogsTopic) {
    // Finds the help file beside the running test program through Linux's /proc, so the current
    // directory does not matter.
    const auto chm = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Quorvist.chm";
    SetHelpFilePath(chm);
    C_HelpFile help;
    ASSERT_TRUE(help.Open(chm));
    for (const UINT id : {IDD_INTERIOR_GRADIENT, IDD_GRADIENT_SETTINGS}) {
        // The expected topic is looked up in the help file by dialog id, so renamed topics do not
        // break the test.
        const auto topic = help.FindContext(id);
        ASSERT_TRUE(topic.has_value()) << id;
        // The two dialogs take their stops through different setters, so each is set up under its
        // own type and then moved to the base pointer for the shared steps.
        std::unique_ptr<C_ObjGradientDlgBase> dlg;
        if (id == IDD_INTERIOR_GRADIENT) {
            auto interior = std::make_unique<C_InteriorGradientDlg>();
            interior->SetGradients(&colors, &transparency, kFore, kBack);
            dlg = std::move(interior);
        } else {
            auto settings = std::make_unique<C_GradientSettingsDlg>();
            settings->SetGradient(&colors, kFore, kBack);
            dlg = std::move(settings);
        }
        dialogtest::Run(*dlg, [](CDialog& d) {
            // Help leaves the dialog open, so Cancel is still needed to end Run; the viewer stays
            // after that and is examined below.
            dialogtest::Click(d, ID_HELP);
            dialogtest::Click(d, IDCANCEL);
        });
        // Fatal on failure, because the next line dereferences the viewer.
        ASSERT_NE(GetHelpViewer(), nullptr);
        EXPECT_EQ(GetHelpViewer()->source().path().toStdString(), *topic) << id;
        // Closed in each round so that the second dialog has to open its own topic and cannot pass
        // on the first one's viewer.
        CloseHelpViewer();
    }
}

}  // namespace

}  // namespace obj_gradient_dlg_test
