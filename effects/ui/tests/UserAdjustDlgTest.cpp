/*
 * Drives the user-defined color adjustment and image filter dialogs with simulated clicks and
 * keys, then checks pixels, list lines and stored settings. A test stores its records and settings
 * first, opens the dialog on a shared image world, sends commands, and compares the changed source
 * image with the untouched work image. What the dialog keeps is read back from storage after
 * closing. Message boxes are answered by the fixture, and the color adjustment editor is replaced
 * by scripted steps. Those steps are static, so they are cleared before a test starts and must be
 * queued before a click that opens the editor.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "colour/ui/tests/DialogDriving.h"
#include "common/OptionGroups.h"
#include "common/Settings.h"
#include "common/UserFilterSpec.h"
#include "common/ui/ColorAdjustSpecFactory.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/tests/PickListenerServices.h"
#include "effects/ui/AdjustPaletteFrame.h"
#include "effects/ui/UserAdjustmentsDlg.h"
#include "effects/ui/UserFiltersDlg.h"
#include "effects/ui/tests/EffectWorld.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"

namespace user_adjust_dlg_test {

namespace {

using effecttest::EffectWorld;
using effecttest::SameBits;

// Must match the position of "Dissolve" in the list that FakeHost fills.
constexpr int kDissolveIndex = 1;

// Three blending modes; the mode of an entry is its index (1 dissolves).
class FakeHost : public C_AdjustPaletteFrame {
public:
    // The selection goes in and out: a value outside 0..2 is clamped and written back to the
    // caller, so 7 becomes 2 and "Darken" is shown.
    void FillBlendModeCombo(QWidget* window, UINT controlId, const C_Image*, int& selection) override {
        auto* combo = FindDlgItem<QComboBox>(window, static_cast<int>(controlId));
        combo->addItems({"Normal", "Dissolve", "Darken"});
        selection = std::clamp(selection, 0, 2);
        combo->setCurrentIndex(selection);
    }
    // With index and mode equal, a test can compare the stored blend mode directly with a combo
    // index.
    int GetBlendModeByIndex(const C_Image*, int index) override { return index; }
};

// The colour adjustment dialog as the tests drive it: each opening runs the
// next step on the record it is given and answers with the step's result.
struct ScriptedEditor : C_ColorAdjustEditor {
    // Static because the factory makes a new editor for each request, while the queue has to last
    // across openings. An opening takes one step from the front, so a test must queue at least as
    // many steps as there are openings; front() on an empty vector is undefined.
    static std::vector<std::function<int(C_ColorAdjustSpec&)>> steps;
    static int opened;
    // Borrowed, not owned. SetSpec must have set it before RunModal, which dereferences it; a step
    // therefore writes straight into the record the caller passed.
    C_ColorAdjustSpec* record = nullptr;
    BOOL SetSpec(C_ColorAdjustSpec* r, ColorAdjustmentError*) override {
        record = r;
        return TRUE;
    }
    int RunModal() override {
        ++opened;
        // The step is copied out before the erase, since erasing destroys the element in the
        // vector and it still has to be called.
        auto step = steps.front();
        steps.erase(steps.begin());
        return step(*record);
    }
};
std::vector<std::function<int(C_ColorAdjustSpec&)>> ScriptedEditor::steps;
int ScriptedEditor::opened = 0;

std::unique_ptr<C_ColorAdjustEditor> MakeScripted(QWidget*) {
    return std::make_unique<ScriptedEditor>();
}

class UserAdjustDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        InstallDialogPlacement();
        previousFactory = SetColorAdjustSpecFactory(&MakeScripted);
        // The statics outlive a fixture, so steps left over from a test that stopped early would
        // otherwise run in the next one.
        ScriptedEditor::steps.clear();
        ScriptedEditor::opened = 0;
        // The answer is read when a box is shown, not when the responder is installed, so a test
        // can change it between two clicks.
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call.stringId);
            return answer;
        });
    }
    void TearDown() override {
        // The responder captures the fixture's this pointer and must be gone before the fixture is
        // destroyed.
        SetMessageBoxResponder({});
        SetColorAdjustSpecFactory(previousFactory);
    }

    // Opens the dialog as the view's session does.
    template <class Dialog>
    void Open(Dialog& dialog) {
        world.Give(dialog);
        ASSERT_TRUE(dialog.Create());
        dialog.activateWindow();
        // Keyboard focus needs an active window, and the tests rely on focus moving when they
        // press Tab. A failed ASSERT here returns from Open only; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    static QListWidget* List(CDialog& d) { return d.GetDlgItem<QListWidget>(IDC_PALETTE_LIST); }
    // The item rectangle is in viewport coordinates, so the click goes to the viewport and not to
    // the list widget itself. The line must exist, as item() returns null outside the list.
    static void ClickLine(CDialog& d, int line) {
        QListWidget* list = List(d);
        const QRect r = list->visualItemRect(list->item(line));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    static std::vector<std::string> Lines(CDialog& d) {
        std::vector<std::string> lines;
        for (int i = 0; i < List(d)->count(); ++i)
            lines.push_back(List(d)->item(i)->text().toStdString());
        return lines;
    }
    // Asks whether the control would be visible if the dialog were, so the result reflects hidden
    // controls and not the state of the dialog window.
    static bool Shown(CDialog& d, int id) { return d.GetDlgItem(id)->isVisibleTo(&d); }

    // Gives the filters distinct contents that still keep brightness: the third gets a centre
    // weight of 3 and a divisor of 3. Element 24 is the centre of the 7 x 7 kernel, 3 * 7 + 3.
    static void StoreFilters(const std::vector<std::string>& names) {
        for (size_t n = 0; n < names.size(); ++n) {
            C_UserFilterSpec f;
            f.name = names[n];
            f.kernel[24] = static_cast<int>(n) + 1;
            f.divisor = static_cast<int>(n) + 1;
            SaveUserImageFilter(static_cast<int>(n), f);
        }
        // A blank record closes the list one past the last name: three names fill positions 0 to 2
        // and the blank goes to 3.
        SaveUserImageFilter(static_cast<int>(names.size()), C_UserFilterSpec{});
    }
    // Reads from position 0 until a load fails, so the result shows the order as well as the
    // names.
    static std::vector<std::string> StoredFilters() {
        std::vector<std::string> names;
        C_UserFilterSpec f;
        for (int n = 0; LoadUserImageFilter(n, f); ++n)
            names.push_back(f.name);
        return names;
    }
    static void StoreAdjustments(const std::vector<C_ColorAdjustSpec>& records) {
        for (size_t n = 0; n < records.size(); ++n)
            SaveUserColorOperation(static_cast<int>(n), records[n]);
        C_ColorAdjustSpec end;
        SaveUserColorOperation(static_cast<int>(records.size()), end);
    }
    static std::vector<std::string> StoredAdjustments() {
        std::vector<std::string> names;
        C_ColorAdjustSpec r;
        for (int n = 0; LoadUserColorOperation(n, r); ++n)
            names.push_back(r.name);
        return names;
    }
    // Sets just the red formula of the three channels, which is why the tests that use it look at
    // byte 2 of a pixel.
    static C_ColorAdjustSpec Record(const char* name, const char* start, const char* red) {
        C_ColorAdjustSpec r;
        r.name = name;
        r.startFormula = start;
        r.redFormula = red;
        return r;
    }

    // Members are built in this order and destroyed in reverse, so env is there before world and
    // outlives it.
    TestEnv env;
    EffectWorld world;
    FakeHost host;
    PickListenerServices picks;  // the listener calls are kept
    // String ids of the boxes shown, in order; a test clears it to ignore boxes from its own
    // preparation.
    std::vector<UINT> boxes;
    int answer = IDYES;
    ColorAdjustSpecFactory previousFactory = nullptr;
};

}  // namespace

// First use: "Negative" inverts the layer; Close tells the view it applied.
TEST_F(UserAdjustDlgTest, FirstUseNegativeInvertsTheLayer) {
    C_UserAdjustmentsDlg dlg(&host);
    Open(dlg);
    EXPECT_EQ(dlg.windowTitle(), "User-defined Color Adjustments");
    EXPECT_EQ(Lines(dlg), std::vector<std::string>{"Negative"});
    EXPECT_EQ(dlg.GetSelectedRow(), 0);
    // Adjustments have no blending row, and "Negative" uses no factor, so the first factor row is
    // hidden too.
    for (int id : {IDC_PALETTE_BLEND, IDC_PALETTE_OPACITY, IDC_PALETTE_DISSOLVE, IDC_PALETTE_PARAM_EDIT1,
                   IDC_PALETTE_PARAM_LABEL1})
        EXPECT_FALSE(Shown(dlg, id)) << id;
    EXPECT_TRUE(Shown(dlg, IDC_PALETTE_NEW));
    dialogtest::Click(dlg, IDC_PALETTE_APPLY);
    // The work image still holds the pixels from before Apply, so a byte of 200 there must be 55
    // in the source.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{37, 50}}) {
        const BYTE* was = world.work.GetPixelAddress(x, y);
        const BYTE* now = world.source.GetPixelAddress(x, y);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(now[c], 255 - was[c]);
    }
    EXPECT_TRUE(SameBits(world.thumb, world.source));  // the thumbnail is the source here
    dialogtest::Click(dlg, IDOK);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(world.view.endedKind, 1976);
    EXPECT_TRUE(world.view.endedApplied);
    EXPECT_EQ(picks.listeners, std::vector<QWidget*>{nullptr});
    // The built-in entry is stored at closing even though the user defined nothing.
    EXPECT_EQ(StoredAdjustments(), std::vector<std::string>{"Negative"});
    EXPECT_TRUE(boxes.empty());
}

// First use of the filters: "Defocus" is the ring on the border of the
// central 5 x 5 square over 16, run through the mask with the chosen mode.
TEST_F(UserAdjustDlgTest, FirstUseDefocusBlursWithTheRing) {
    // The expected image is computed from a copy taken before the dialog can change the source.
    C_Image expected;
    ASSERT_TRUE(expected.Copy(&world.source));
    // The ring fills rows and columns 1 to 5 of the 7 x 7 kernel, leaving the outer cells 0. It
    // has 25 - 9 = 16 ones, so dividing by 16 keeps an even area unchanged: 16 * 100 / 16 = 100.
    int ring[7][7] = {};
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 5; ++c)
            ring[r][c] = (r == 1 || r == 5 || c == 1 || c == 5) ? 1 : 0;
    ASSERT_TRUE(expected.ApplyFilter(0, 255, 50, 0, 0, 120, 80, &world.mask, ring, 0, 16, 0, nullptr, 3, 3));

    C_UserFiltersDlg dlg(&host);
    Open(dlg);
    EXPECT_EQ(dlg.windowTitle(), "User-defined Image Filters");
    EXPECT_EQ(Lines(dlg), std::vector<std::string>{"Defocus"});
    for (int id : {IDC_PALETTE_PARAM_EDIT1, IDC_PALETTE_PARAM_LABEL1, IDC_PALETTE_DISSOLVE})
        EXPECT_FALSE(Shown(dlg, id)) << id;
    for (int id : {IDC_PALETTE_BLEND, IDC_PALETTE_OPACITY, IDC_PALETTE_NEW})
        EXPECT_TRUE(Shown(dlg, id)) << id;
    dialogtest::Click(dlg, IDC_PALETTE_APPLY);
    EXPECT_TRUE(SameBits(world.source, expected));
    // A second Apply with revert-before-apply blurs the original once again.
    dialogtest::Click(dlg, IDC_PALETTE_APPLY);
    EXPECT_TRUE(SameBits(world.source, expected));
    QTest::keyClick(&dlg, Qt::Key_Escape);  // Cancel reverts
    EXPECT_TRUE(SameBits(world.source, world.work));
    EXPECT_EQ(world.view.endedKind, 1977);
    // Two Applies were made, but the flag tells the view about the final state, which Cancel has
    // put back.
    EXPECT_FALSE(world.view.endedApplied);
}

// The dissolve controls show only for the dissolve mode; the settings of the
// blending row are stored at closing.
TEST_F(UserAdjustDlgTest, DissolveControlsFollowTheBlendingMode) {
    C_UserFiltersDlg dlg(&host);
    Open(dlg);
    auto* combo = dlg.GetDlgItem<QComboBox>(IDC_PALETTE_BLEND);
    const struct {
        int index;
        bool dissolve;
    } cases[] = {{kDissolveIndex, true}, {2, false}, {kDissolveIndex, true}};
    for (const auto& c : cases) {
        combo->setFocus();
        // Home goes to index 0 first, so the number of Down presses equals the wanted index
        // whatever was selected before.
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < c.index; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
        EXPECT_EQ(combo->currentIndex(), c.index);
        EXPECT_EQ(Shown(dlg, IDC_PALETTE_DISSOLVE), c.dissolve) << c.index;
    }
    dialogtest::Type(dlg, IDC_PALETTE_OPACITY, "250");
    // Leaving the field completes the entry; the typed 250 ends up stored as 100.
    QTest::keyClick(dlg.GetDlgItem(IDC_PALETTE_OPACITY), Qt::Key_Tab);
    dialogtest::Click(dlg, IDOK);
    // The default of -1 tells a missing setting from a stored 0.
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_IMAGEFILTERS, "FilterBlendMode", -1), kDissolveIndex);
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_IMAGEFILTERS, "FilterOpacity", -1), 100);
}

// The mend: the user filters are stored whether or not a line is selected;
// only the selected position needs one. A filter made in this session, then
// a Delete (no line selected after it), then Close keep both changes.
TEST_F(UserAdjustDlgTest, FiltersSavedAfterDeleteThenClose) {
    StoreFilters({"Sharp", "Soft", "Edge"});
    WriteSettingIntNamed(IDS_SEC_IMAGEFILTERS, "CurrentUserDef", 2);
    C_UserFiltersDlg dlg(&host);
    Open(dlg);
    EXPECT_EQ(dlg.GetSelectedRow(), 2);
    // New runs a modal dialog inside the click, so Click does not return until that dialog closes.
    // The timer is set beforehand and fires in the modal event loop, where it fills in the name
    // and presses OK.
    QTimer::singleShot(0, [] {
        auto* definition = dynamic_cast<CDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(definition, nullptr);
        dialogtest::Type(*definition, IDC_FILTER_NAME, "Mine");
        dialogtest::Click(*definition, IDOK);
    });
    dialogtest::Click(dlg, IDC_PALETTE_NEW);
    EXPECT_EQ(Lines(dlg), (std::vector<std::string>{"Sharp", "Soft", "Edge", "Mine"}));
    EXPECT_EQ(dlg.GetSelectedRow(), 3);
    ClickLine(dlg, 0);
    dialogtest::Click(dlg, IDC_PALETTE_DELETE);
    EXPECT_EQ(boxes, std::vector<UINT>{2085});
    EXPECT_EQ(dlg.GetSelectedRow(), -1);
    dialogtest::Click(dlg, IDOK);
    EXPECT_EQ(StoredFilters(), (std::vector<std::string>{"Soft", "Edge", "Mine"}));
    C_UserFilterSpec mine;
    // "Mine" was appended at position 3 and moved to 2 when "Sharp" was removed.
    ASSERT_TRUE(LoadUserImageFilter(2, mine));
    EXPECT_EQ(mine.kernel[24], 1);  // a new filter: the centre only
    EXPECT_EQ(mine.divisor, 1);
    // Without a selection the position stays as it was.
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_IMAGEFILTERS, "CurrentUserDef", -1), 2);
}

// Deleting a user adjustment and closing removes it; the position becomes 0.
TEST_F(UserAdjustDlgTest, AdjustmentDeleteThenClose) {
    StoreAdjustments({Record("One", "", "x"), Record("Two", "", "x*x")});
    WriteSettingIntNamed(IDS_SEC_COLOROPERATIONS, "CurrentUserDef", 1);
    C_UserAdjustmentsDlg dlg(&host);
    Open(dlg);
    EXPECT_EQ(dlg.GetSelectedRow(), 1);
    // Answering No must leave both lines in place; the same command then deletes "Two" once the
    // answer is Yes.
    answer = IDNO;
    dialogtest::Click(dlg, IDC_PALETTE_DELETE);
    EXPECT_EQ(Lines(dlg).size(), 2u);
    answer = IDYES;
    dialogtest::Click(dlg, IDC_PALETTE_DELETE);
    EXPECT_EQ(Lines(dlg), std::vector<std::string>{"One"});
    dialogtest::Click(dlg, IDOK);
    EXPECT_EQ(StoredAdjustments(), std::vector<std::string>{"One"});
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_COLOROPERATIONS, "CurrentUserDef", -1), 0);
}

// Commands that need a selected line show 2147 and do nothing else.
TEST_F(UserAdjustDlgTest, CommandsWithoutALineAsk) {
    for (int command : {IDC_PALETTE_APPLY, IDC_PALETTE_EDIT, IDC_PALETTE_DELETE}) {
        SCOPED_TRACE(command);
        C_UserFiltersDlg dlg(&host);
        Open(dlg);
        answer = IDYES;
        dialogtest::Click(dlg, IDC_PALETTE_DELETE);  // leaves no line selected
        // Drops the box shown by the preparing Delete, so that just the box of the tested command
        // is counted.
        boxes.clear();
        dialogtest::Click(dlg, command);
        EXPECT_EQ(boxes, std::vector<UINT>{2147});
        EXPECT_TRUE(SameBits(world.source, world.work));
        EXPECT_TRUE(Lines(dlg).empty());
        dialogtest::Click(dlg, IDOK);
        EXPECT_EQ(world.view.endedApplied, FALSE);
    }
}

// A factor row shows when a formula uses it (even at 0); typed factors are
// held to -255..255 and take effect on the preview.
TEST_F(UserAdjustDlgTest, FactorRowsAndClamps) {
    // The start formula changes nothing but mentions a1, which is enough to show its row. Since x
    // runs from 0 to 1, a1/255 moves a byte by a1 steps: 100 with a1 = 12 gives 112/255, that is
    // 112.
    StoreAdjustments({Record("Shift", "a1 = a1", "x + a1/255"), Record("Plain", "", "x")});
    C_UserAdjustmentsDlg dlg(&host);
    Open(dlg);
    EXPECT_TRUE(Shown(dlg, IDC_PALETTE_PARAM_EDIT1));
    EXPECT_EQ(dlg.GetDlgItemText(IDC_PALETTE_PARAM_LABEL1), "A&1");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_PALETTE_PARAM_EDIT1), "0");
    EXPECT_FALSE(Shown(dlg, IDC_PALETTE_PARAM_EDIT1 + 1));
    const struct {
        const char* typed;
        int factor;
    } cases[] = {{"300", 255}, {"-300", -255}, {"-40", -40}, {"12", 12}};
    for (const auto& c : cases) {
        dialogtest::Type(dlg, IDC_PALETTE_PARAM_EDIT1, c.typed);
        // Tab ends the entry: the clamped value goes into the record and is written back to the
        // field, so "300" then reads "255".
        QTest::keyClick(dlg.GetDlgItem(IDC_PALETTE_PARAM_EDIT1), Qt::Key_Tab);
        EXPECT_EQ(dlg.GetRecords()[0].a1, c.factor) << c.typed;
        EXPECT_EQ(dlg.GetDlgItemText(IDC_PALETTE_PARAM_EDIT1), std::to_string(c.factor));
        const int expected = std::clamp(world.thumbOriginal.GetPixelAddress(3, 3)[2] + c.factor, 0, 255);
        // One step of tolerance allows for rounding between bytes and fractions.
        EXPECT_NEAR(world.thumb.GetPixelAddress(3, 3)[2], expected, 1) << c.typed;
    }
    ClickLine(dlg, 1);
    EXPECT_FALSE(Shown(dlg, IDC_PALETTE_PARAM_EDIT1));
    dialogtest::Click(dlg, IDOK);
    C_ColorAdjustSpec stored;
    ASSERT_TRUE(LoadUserColorOperation(0, stored));
    EXPECT_EQ(stored.a1, 12);
    // The selected position comes back at the next opening.
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_COLOROPERATIONS, "CurrentUserDef", -1), 1);
    // Reopens the same dialog object, so Create must work again after the dialog was closed.
    Open(dlg);
    EXPECT_EQ(dlg.GetSelectedRow(), 1);
    dialogtest::Click(dlg, IDOK);
}

// New and Edit go through the colour adjustment dialog: OK appends or
// replaces the line, Cancel changes nothing, no dialog shows 42001.
TEST_F(UserAdjustDlgTest, NewAndEditThroughTheDefinitionDialog) {
    C_UserAdjustmentsDlg dlg(&host);
    Open(dlg);
    // Three openings in order: New with OK, Edit with Cancel, Edit with OK.
    ScriptedEditor::steps = {
        [](C_ColorAdjustSpec& r) {
            EXPECT_TRUE(r.name.empty());  // a cleared record
            r.name = "Dark";
            r.redFormula = "x/2";
            return IDOK;
        },
        [](C_ColorAdjustSpec& r) {
            EXPECT_EQ(r.name, "Dark");
            // Changes the record before cancelling, so the test would notice if the editor worked
            // on the stored record and not on a copy.
            r.name = "Changed";
            return IDCANCEL;
        },
        [](C_ColorAdjustSpec& r) {
            r.name = "Darker";
            r.redFormula = "x/4";
            return IDOK;
        },
    };
    dialogtest::Click(dlg, IDC_PALETTE_NEW);
    EXPECT_EQ(Lines(dlg), (std::vector<std::string>{"Negative", "Dark"}));
    EXPECT_EQ(dlg.GetSelectedRow(), 1);
    dialogtest::Click(dlg, IDC_PALETTE_EDIT);
    EXPECT_EQ(Lines(dlg), (std::vector<std::string>{"Negative", "Dark"}));
    EXPECT_EQ(dlg.GetRecords()[1].name, "Dark");
    dialogtest::Click(dlg, IDC_PALETTE_EDIT);
    EXPECT_EQ(Lines(dlg), (std::vector<std::string>{"Negative", "Darker"}));
    EXPECT_EQ(dlg.GetSelectedRow(), 1);
    // The new formula works on the original pixel, not on the result of the earlier x/2, and
    // rounds to nearest: 203 / 4 + 0.5 = 51.25 gives 51.
    EXPECT_EQ(world.thumb.GetPixelAddress(5, 5)[2],
              static_cast<int>(world.thumbOriginal.GetPixelAddress(5, 5)[2] / 4.0 + 0.5));
    EXPECT_EQ(ScriptedEditor::opened, 3);

    // With no factory there is no editor to open, so New must report it and leave the list alone.
    // TearDown still restores the previous factory.
    SetColorAdjustSpecFactory(nullptr);
    dialogtest::Click(dlg, IDC_PALETTE_NEW);
    EXPECT_EQ(boxes, std::vector<UINT>{42001});
    EXPECT_EQ(Lines(dlg).size(), 2u);
    dialogtest::Click(dlg, IDOK);
    EXPECT_EQ(StoredAdjustments(), (std::vector<std::string>{"Negative", "Darker"}));
}

// A record whose formulas fail leaves the image as it was and holds the
// error; Revert after Applies restores the source byte for byte.
TEST_F(UserAdjustDlgTest, FailingFormulaAndRevert) {
    // The first formula divides by zero just at byte 128, where floor(128 + 0.5 - 128) is 0; byte
    // 127 gives -1 and byte 129 gives 1. The added 0.5 keeps small rounding errors in x * 255 from
    // moving the failing byte.
    StoreAdjustments({Record("Bad", "", "1/floor(x*255+0.5-128)"), Record("Half", "", "x/2")});
    C_UserAdjustmentsDlg dlg(&host);
    Open(dlg);
    // The error is already held after opening, before any Apply.
    EXPECT_EQ(dlg.GetStatus().status, 60015);
    dialogtest::Click(dlg, IDC_PALETTE_APPLY);
    EXPECT_TRUE(SameBits(world.source, world.work));
    ClickLine(dlg, 1);
    // Selecting a line whose formulas work replaces the error held for the previous one.
    EXPECT_EQ(dlg.GetStatus().status, 60020);
    dialogtest::Click(dlg, IDC_PALETTE_REVERT_BEFORE_APPLY);  // applies stack now
    dialogtest::Click(dlg, IDC_PALETTE_APPLY);
    dialogtest::Click(dlg, IDC_PALETTE_APPLY);
    const auto half = [](int v) { return static_cast<int>(v / 2.0 + 0.5); };
    // Rounding takes place after each pass, so the halving is nested: 101 becomes 51 and then 26,
    // whereas a single division by 4 would give 25.
    EXPECT_EQ(world.source.GetPixelAddress(9, 9)[2], half(half(world.work.GetPixelAddress(9, 9)[2])));
    // Goes back past both stacked applies, not just the last one.
    dialogtest::Click(dlg, IDC_PALETTE_REVERT);
    EXPECT_TRUE(SameBits(world.source, world.work));
    EXPECT_TRUE(SameBits(world.thumbResult, world.thumbOriginal));
    dialogtest::Click(dlg, IDOK);
    // Closing with OK still reports nothing applied, because Revert undid the applies.
    EXPECT_FALSE(world.view.endedApplied);
    // The click that turned off revert-before-apply is kept as a preference.
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_PREFERENCES, "AutoRevert", -1), 0);
}

}  // namespace user_adjust_dlg_test
